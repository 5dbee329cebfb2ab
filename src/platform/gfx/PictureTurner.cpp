#include "platform/gfx/PictureTurner.h"

#include "platform/gfx/CairoHandles.h"
#include "platform/gfx/GraphicsContext.h"
#include "platform/gfx/PixelArithmetic.h"
#include "platform/gfx/PixelSampling.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace zx {

namespace {

    using pixels::Box;
    using pixels::kFixedBits;
    using pixels::kOne;
    using pixels::kWeightBits;
    using pixels::Picture;

    // A whole pixel and half of one in 16.16 fixed point.
    constexpr int64_t kFixedOne = int64_t(1) << kFixedBits;
    constexpr int64_t kFixedHalf = kFixedOne / 2;

    // Where a device pixel's centre falls on the picture, as cairo hands it to
    // pixman: a 16.16 fixed-point matrix from the device to the picture, its
    // translation set so that it agrees with the exact one at a centre point
    // of the drawing, from where the rounded steps carry it outwards.
    struct TurnMapping {
        int64_t a, b, c, d, e, f; // u = a x + c y + e, v = b x + d y + f

        static int64_t fixed(double v) { return int64_t(std::llround(v * double(kFixedOne))); }

        TurnMapping(const cairo_matrix_t& inverse, double centreX, double centreY)
            : a(fixed(inverse.xx))
            , b(fixed(inverse.yx))
            , c(fixed(inverse.xy))
            , d(fixed(inverse.yy))
            , e(fixed(inverse.x0))
            , f(fixed(inverse.y0))
        {
            int64_t x = fixed(centreX), y = fixed(centreY);
            double exactX = centreX, exactY = centreY;
            cairo_matrix_transform_point(&inverse, &exactX, &exactY);
            e += fixed(exactX) - u(x, y);
            f += fixed(exactY) - v(x, y);
        }
        // The position of a device point given in fixed point, rounded as pixman rounds it.
        int64_t u(int64_t x, int64_t y) const { return (a * x + c * y + (e << kFixedBits) + kFixedHalf) >> kFixedBits; }
        int64_t v(int64_t x, int64_t y) const { return (b * x + d * y + (f << kFixedBits) + kFixedHalf) >> kFixedBits; }
    };

    // A sample: the four picture pixels around where a device pixel's centre
    // falls, as (left, right) pairs above and below, their weights across and
    // down (128ths), and the target pixel it is laid over.
    struct Sample {
        uint64_t upper, lower;
        int wx, wy;
        uint32_t* at;
    };

    // The weight of the right or lower neighbours at a position, in 128ths.
    inline int weightOf(int64_t position)
    {
        return int(position >> (kFixedBits - kWeightBits)) & (kOne - 1);
    }

    // Two samples blended, faded by `fade` and laid over their target pixels:
    // per channel the top and bottom pairs weighed across, then the two down,
    // truncated, the same as cairo's weights of 256ths multiplied out and
    // shifted by 16; then cairo's rounded multiplications by 255ths and its
    // saturated sum.
#if defined(__SSE2__)
    inline void sampleOverTwo(const Sample& p, const Sample& q, int fade)
    {
        const __m128i zero = _mm_setzero_si128();
        auto split = [&](uint64_t first, uint64_t second, __m128i& lefts, __m128i& rights) {
            __m128i both = _mm_unpacklo_epi32(
                _mm_cvtsi64_si128(int64_t(first)), _mm_cvtsi64_si128(int64_t(second))); // l0 l1 r0 r1
            lefts = _mm_unpacklo_epi8(both, zero);
            rights = _mm_unpackhi_epi8(both, zero);
        };
        __m128i tl, tr, bl, br;
        split(p.upper, q.upper, tl, tr);
        split(p.lower, q.lower, bl, br);
        __m128i right = _mm_set_epi16(int16_t(q.wx), int16_t(q.wx), int16_t(q.wx), int16_t(q.wx), int16_t(p.wx),
            int16_t(p.wx), int16_t(p.wx), int16_t(p.wx));
        __m128i left = _mm_sub_epi16(_mm_set1_epi16(kOne), right);
        __m128i upper = _mm_add_epi16(_mm_mullo_epi16(tl, left), _mm_mullo_epi16(tr, right));
        __m128i lower = _mm_add_epi16(_mm_mullo_epi16(bl, left), _mm_mullo_epi16(br, right));
        __m128i first = _mm_srli_epi32(
            _mm_madd_epi16(_mm_unpacklo_epi16(upper, lower), _mm_set1_epi32((p.wy << 16) | (kOne - p.wy))),
            2 * kWeightBits);
        __m128i second = _mm_srli_epi32(
            _mm_madd_epi16(_mm_unpackhi_epi16(upper, lower), _mm_set1_epi32((q.wy << 16) | (kOne - q.wy))),
            2 * kWeightBits);
        __m128i source = _mm_packs_epi32(first, second);
        auto divide255
            = [](__m128i x) { return _mm_mulhi_epu16(_mm_adds_epu16(x, _mm_set1_epi16(0x80)), _mm_set1_epi16(0x101)); };
        if (fade < 255)
            source = divide255(_mm_mullo_epi16(source, _mm_set1_epi16(int16_t(fade))));
        __m128i alpha = _mm_shufflehi_epi16(_mm_shufflelo_epi16(source, 0xff), 0xff);
        __m128i clear = _mm_xor_si128(alpha, _mm_set1_epi16(0xff));
        __m128i below
            = _mm_unpacklo_epi8(_mm_unpacklo_epi32(_mm_cvtsi32_si128(int(*p.at)), _mm_cvtsi32_si128(int(*q.at))), zero);
        __m128i result = _mm_packus_epi16(_mm_adds_epu16(source, divide255(_mm_mullo_epi16(below, clear))), zero);
        *p.at = uint32_t(_mm_cvtsi128_si32(result));
        *q.at = uint32_t(_mm_cvtsi128_si32(_mm_srli_si128(result, 4)));
    }
#else
    inline void sampleOverTwo(const Sample& p, const Sample& q, int fade)
    {
        for (const Sample* sample : { &p, &q }) {
            uint32_t neighbours[4] = { uint32_t(sample->upper), uint32_t(sample->upper >> 32), uint32_t(sample->lower),
                uint32_t(sample->lower >> 32) };
            int channel[4];
            for (int c = 0; c < 4; ++c) {
                auto at = [&](int k) { return int(neighbours[k] >> (8 * c)) & 0xff; };
                int upper = at(0) * (kOne - sample->wx) + at(1) * sample->wx;
                int lower = at(2) * (kOne - sample->wx) + at(3) * sample->wx;
                int v = (upper * (kOne - sample->wy) + lower * sample->wy) >> (2 * kWeightBits);
                channel[c] = fade < 255 ? pixels::multiply255(v, fade) : v;
            }
            uint32_t target = *sample->at, out = 0;
            for (int c = 0; c < 4; ++c) {
                int v = channel[c] + pixels::multiply255(int(target >> (8 * c)) & 0xff, 255 - channel[3]);
                out |= uint32_t(std::min(v, 255)) << (8 * c);
            }
            *sample->at = out;
        }
    }
#endif

    // Two neighbouring pixels of a picture row as one 64-bit unit, the first
    // in the low half: pixels x and x + 1 both inside the picture.
    inline uint64_t pairInside(const Picture& picture, int x, int y)
    {
        uint64_t pair;
        std::memcpy(
            &pair, picture.data + size_t(y) * size_t(picture.stride) + size_t(x) * sizeof(uint32_t), sizeof pair);
        return pair;
    }

    // The same anywhere, clear beyond the picture.
    inline uint64_t pairAt(const Picture& picture, int x, int y)
    {
        if (y < 0 || y >= picture.height)
            return 0;
        if (x >= 0 && x + 1 < picture.width)
            return pairInside(picture, x, y);
        const auto* row = reinterpret_cast<const uint32_t*>(picture.data + size_t(y) * size_t(picture.stride));
        uint64_t first = x >= 0 && x < picture.width ? row[x] : 0;
        uint64_t second = x + 1 >= 0 && x + 1 < picture.width ? row[x + 1] : 0;
        return first | second << 32;
    }

    // The picture drawn over `box` of the target (pixel (x, y) at device
    // (x - offsetX, y - offsetY)).
    void turnBox(const Picture& picture, const PictureTurner::InkBlocks* ink, const TurnMapping& map,
        unsigned char* data, int stride, int offsetX, int offsetY, const Box& box, int fade)
    {
        const int blockShift = ink ? __builtin_ctz(unsigned(ink->block)) : 0;
        // Whether the block of the sample's first pixel (its top left one, -1
        // taken as 0) may have ink within reach.
        auto inked = [&](int left, int top) {
            return !ink
                || ink->inked[size_t(std::max(top, 0) >> blockShift) * size_t(ink->columns)
                    + size_t(std::max(left, 0) >> blockShift)];
        };
        const int lastLeft = picture.width - 2, lastTop = picture.height - 2;
        // Samples are blended two at a time; one waits for the next.
        Sample waiting {};
        bool pending = false;
        uint32_t spare = 0;
        for (int y = box.y0; y < box.y1; ++y) {
            int64_t deviceY = int64_t(y - offsetY) * kFixedOne + kFixedHalf;
            int64_t firstX = int64_t(box.x0 - offsetX) * kFixedOne + kFixedHalf;
            // Half a pixel back from where the row's first pixel centre falls.
            int64_t rowU = map.u(firstX, deviceY) - kFixedHalf, rowV = map.v(firstX, deviceY) - kFixedHalf;
            // The run of the row whose samples can reach the picture; each
            // pixel is checked again below.
            int from = 0, to = box.x1 - box.x0;
            pixels::narrowRow(rowU, map.a, picture.width, 0, to, from, to);
            pixels::narrowRow(rowV, map.b, picture.height, 0, to, from, to);
            if (to <= from)
                continue;
            int64_t u = rowU + map.a * from, v = rowV + map.b * from;
            auto* out = reinterpret_cast<uint32_t*>(data + size_t(y) * size_t(stride)) + box.x0;
            for (int x = from; x < to; ++x, u += map.a, v += map.b) {
                int left = int(u >> kFixedBits), top = int(v >> kFixedBits);
                // Two neighbours on the row, both with all four of their
                // samples inside the picture: read straight, blended together
                // unless all clear. (Reading them costs less than asking the
                // blocks first: the areas visited lie near ink already.)
                if (x + 1 < to) {
                    int64_t u2 = u + map.a, v2 = v + map.b;
                    int left2 = int(u2 >> kFixedBits), top2 = int(v2 >> kFixedBits);
                    if (unsigned(left) <= unsigned(lastLeft) && unsigned(top) <= unsigned(lastTop)
                        && unsigned(left2) <= unsigned(lastLeft) && unsigned(top2) <= unsigned(lastTop)) {
                        Sample a { pairInside(picture, left, top), pairInside(picture, left, top + 1), weightOf(u),
                            weightOf(v), out + x };
                        Sample b { pairInside(picture, left2, top2), pairInside(picture, left2, top2 + 1), weightOf(u2),
                            weightOf(v2), out + x + 1 };
                        if ((a.upper | a.lower | b.upper | b.lower) != 0)
                            sampleOverTwo(a, b, fade);
                        ++x;
                        u = u2;
                        v = v2;
                        continue;
                    }
                }
                if (left < -1 || top < -1 || left >= picture.width || top >= picture.height || !inked(left, top))
                    continue;
                Sample sample { pairAt(picture, left, top), pairAt(picture, left, top + 1), weightOf(u), weightOf(v),
                    out + x };
                if ((sample.upper | sample.lower) == 0)
                    continue;
                if (pending) {
                    sampleOverTwo(waiting, sample, fade);
                    pending = false;
                } else {
                    waiting = sample;
                    pending = true;
                }
            }
        }
        // The last one alone, with a clear sample beside it.
        if (pending)
            sampleOverTwo(waiting, Sample { 0, 0, 0, 0, &spare }, fade);
    }

    // The device pixels whose samples may fall on ink: each inked block,
    // widened by a picture pixel, turned onto the device, within `reach`; as
    // disjoint boxes. Without blocks, all of reach. The turned blocks are
    // cut into bands of a few device rows, where each crosses them, and in
    // each band their runs across are joined where they meet (a band keeps a
    // few runs; past that the two nearest become one), which costs far less
    // than a region made of boxes that overlap.
    std::vector<Box> inkedAreas(
        const cairo_matrix_t& m, const PictureTurner::InkBlocks* ink, int width, int height, const Box& reach)
    {
        if (!ink)
            return { reach };
        constexpr int kBandRows = 4, kMostRuns = 6;
        struct Run {
            int x0, x1;
        };
        struct Band {
            int count { 0 };
            Run runs[kMostRuns];
            // Takes [x0, x1) in, keeping the runs in order and apart.
            void add(int x0, int x1)
            {
                int i = 0;
                while (i < count && runs[i].x1 < x0)
                    ++i;
                int j = i;
                while (j < count && runs[j].x0 <= x1) {
                    x0 = std::min(x0, runs[j].x0);
                    x1 = std::max(x1, runs[j].x1);
                    ++j;
                }
                if (j > i) {
                    runs[i] = { x0, x1 };
                    std::copy(runs + j, runs + count, runs + i + 1);
                    count -= j - i - 1;
                    return;
                }
                if (count == kMostRuns) {
                    // The two runs with the narrowest gap between them become one.
                    int nearest = 0;
                    for (int k = 1; k + 1 < count; ++k)
                        if (runs[k + 1].x0 - runs[k].x1 < runs[nearest + 1].x0 - runs[nearest].x1)
                            nearest = k;
                    runs[nearest].x1 = runs[nearest + 1].x1;
                    std::copy(runs + nearest + 2, runs + count, runs + nearest + 1);
                    --count;
                    add(x0, x1);
                    return;
                }
                std::copy_backward(runs + i, runs + count, runs + count + 1);
                runs[i] = { x0, x1 };
                ++count;
            }
        };
        std::vector<Band> bands(size_t((reach.y1 - reach.y0 + kBandRows - 1) / kBandRows));
        // The inked blocks as rectangles of blocks: the runs of each row of
        // blocks, joined with the same run of the rows below (a hand's thin
        // picture is one or a few), each laid as one.
        struct Blocks {
            int c0, c1, r0, r1;
        };
        std::vector<Blocks> rects, open, next;
        for (int by = 0; by < ink->rows; ++by) {
            next.clear();
            const uint8_t* row = ink->inked + size_t(by) * size_t(ink->columns);
            for (int bx = 0; bx < ink->columns;) {
                if (!row[bx]) {
                    ++bx;
                    continue;
                }
                int c0 = bx;
                while (bx < ink->columns && row[bx])
                    ++bx;
                auto above
                    = std::find_if(open.begin(), open.end(), [&](const Blocks& r) { return r.c0 == c0 && r.c1 == bx; });
                if (above != open.end()) {
                    next.push_back({ c0, bx, above->r0, by + 1 });
                    above->c1 = -1;
                } else {
                    next.push_back({ c0, bx, by, by + 1 });
                }
            }
            for (const Blocks& r : open)
                if (r.c1 >= 0)
                    rects.push_back(r);
            std::swap(open, next);
        }
        rects.insert(rects.end(), open.begin(), open.end());
        for (const Blocks& r : rects) {
            double left = r.c0 * ink->block - 1.0, top = r.r0 * ink->block - 1.0;
            double right = std::min(r.c1 * ink->block, width) + 1.0;
            double bottom = std::min(r.r1 * ink->block, height) + 1.0;
            auto box = pixels::boxOnDevice(m, left, top, right, bottom);
            if (!box)
                continue;
            box = box->intersected(reach);
            if (box->isEmpty())
                continue;
            // The turned rectangle's corners, in order round it.
            double xs[4] = { left, right, right, left }, ys[4] = { top, top, bottom, bottom };
            for (int i = 0; i < 4; ++i)
                cairo_matrix_transform_point(&m, &xs[i], &ys[i]);
            for (int b = (box->y0 - reach.y0) / kBandRows, last = (box->y1 - 1 - reach.y0) / kBandRows; b <= last;
                 ++b) {
                // Where the rectangle crosses the band's rows: its
                // corners within them and its edges where they cross the
                // rows' top and bottom.
                double from = reach.y0 + b * kBandRows, to = from + kBandRows;
                double x0 = HUGE_VAL, x1 = -HUGE_VAL;
                for (int i = 0; i < 4; ++i) {
                    if (ys[i] >= from && ys[i] <= to) {
                        x0 = std::min(x0, xs[i]);
                        x1 = std::max(x1, xs[i]);
                    }
                    int j = (i + 1) % 4;
                    for (double at : { from, to }) {
                        if ((ys[i] < at) == (ys[j] < at) || ys[i] == ys[j])
                            continue;
                        double x = xs[i] + (xs[j] - xs[i]) * (at - ys[i]) / (ys[j] - ys[i]);
                        x0 = std::min(x0, x);
                        x1 = std::max(x1, x);
                    }
                }
                if (!(x0 <= x1))
                    continue;
                int run0 = std::max(box->x0, int(std::floor(x0))), run1 = std::min(box->x1, int(std::ceil(x1)));
                if (run0 < run1)
                    bands[size_t(b)].add(run0, run1);
            }
        }
        std::vector<Box> areas;
        for (size_t b = 0; b < bands.size(); ++b) {
            int top = reach.y0 + int(b) * kBandRows, bottom = std::min(reach.y1, top + kBandRows);
            for (int i = 0; i < bands[b].count; ++i)
                areas.push_back({ bands[b].runs[i].x0, top, bands[b].runs[i].x1, bottom });
        }
        return areas;
    }

    // Whether every pixel along the picture's four edges is clear.
    bool edgesClear(cairo_surface_t* picture)
    {
        cairo_surface_flush(picture);
        const unsigned char* data = cairo_image_surface_get_data(picture);
        int width = cairo_image_surface_get_width(picture), height = cairo_image_surface_get_height(picture);
        int stride = cairo_image_surface_get_stride(picture);
        if (!data || width <= 0 || height <= 0)
            return false;
        auto row = [&](int y) { return reinterpret_cast<const uint32_t*>(data + size_t(y) * size_t(stride)); };
        auto clear = [](uint32_t v) { return v == 0; };
        if (!std::all_of(row(0), row(0) + width, clear)
            || !std::all_of(row(height - 1), row(height - 1) + width, clear))
            return false;
        for (int y = 1; y < height - 1; ++y)
            if (row(y)[0] != 0 || row(y)[width - 1] != 0)
                return false;
        return true;
    }

} // namespace

bool PictureTurner::paint(cairo_t* cr, cairo_surface_t* picture, double alpha, const InkBlocks* ink)
{
    if (cairo_get_operator(cr) != CAIRO_OPERATOR_OVER || cairo_surface_get_type(picture) != CAIRO_SURFACE_TYPE_IMAGE
        || cairo_image_surface_get_format(picture) != CAIRO_FORMAT_ARGB32)
        return false;
    cairo_matrix_t m;
    cairo_get_matrix(cr, &m);
    bool turned = m.xy != 0 || m.yx != 0 || m.xx < 0 || m.yy < 0;
    // Shown at least as large as its pixels along both of its axes: cairo
    // samples it bilinearly then, as here.
    double alongX = std::hypot(m.xx, m.yx), alongY = std::hypot(m.xy, m.yy);
    if (!turned || !(alongX >= 1 - 1e-9) || !(alongY >= 1 - 1e-9))
        return false;
    cairo_surface_t* target = cairo_get_group_target(cr);
    double surfaceScaleX = 1, surfaceScaleY = 1;
    cairo_surface_get_device_scale(target, &surfaceScaleX, &surfaceScaleY);
    if (surfaceScaleX != 1 || surfaceScaleY != 1)
        return false;
    cairo_matrix_t inverse = m;
    if (cairo_matrix_invert(&inverse) != CAIRO_STATUS_SUCCESS)
        return false;
    Picture source { cairo_image_surface_get_data(picture), cairo_image_surface_get_stride(picture),
        cairo_image_surface_get_width(picture), cairo_image_surface_get_height(picture) };
    if (!source.data || source.width <= 0 || source.height <= 0 || !edgesClear(picture))
        return false;
    if (ink
        && (ink->block <= 0 || (ink->block & (ink->block - 1)) != 0 || !ink->inked
            || ink->columns * ink->block < source.width || ink->rows * ink->block < source.height))
        ink = nullptr;
    if (alpha <= 0)
        return true;
    int fade = pixels::fadeOf(alpha);
    // What the drawing can reach: the picture's device box within the clip.
    auto [cx0, cy0, cx1, cy1] = GraphicsContext::clipExtentsOnDevice(cr);
    auto reachable = pixels::reachOf(m, source.width, source.height);
    if (!reachable)
        return true;
    auto whole = [](double v) { return int(std::clamp(v, -1e8, 1e8)); };
    Box reach = reachable->intersected(
        { whole(std::floor(cx0)), whole(std::floor(cy0)), whole(std::ceil(cx1)), whole(std::ceil(cy1)) });
    if (reach.isEmpty())
        return true;
    // Rounded from the middle of the whole picture, not of the part the clip
    // lets through: cut anywhere, it draws the same pixels.
    TurnMapping map(inverse, reachable->x0 + (reachable->x1 - reachable->x0) / 2.0,
        reachable->y0 + (reachable->y1 - reachable->y0) / 2.0);
    std::vector<Box> areas = inkedAreas(m, ink, source.width, source.height, reach);
    if (areas.empty())
        return true;

    std::vector<Box> boxes;
    int dx = 0, dy = 0;
    if (pixels::clipInPixels(cr, boxes, dx, dy)) {
        cairo_surface_flush(target);
        unsigned char* data = cairo_image_surface_get_data(target);
        if (!data)
            return false;
        int stride = cairo_image_surface_get_stride(target);
        for (const Box& clip : boxes)
            for (const Box& area : areas) {
                Box box = clip.intersected(area.offsetBy(dx, dy));
                if (!box.isEmpty())
                    turnBox(source, ink, map, data, stride, dx, dy, box, fade);
            }
        cairo_surface_mark_dirty(target);
        return true;
    }

    // Anything else: the turned picture is made of the device pixels it
    // reaches within the clip, and painted there on whole pixels.
    Box covered = areas.front();
    for (const Box& area : areas)
        covered = { std::min(covered.x0, area.x0), std::min(covered.y0, area.y0), std::max(covered.x1, area.x1),
            std::max(covered.y1, area.y1) };
    CairoSurface made(
        cairo_image_surface_create(CAIRO_FORMAT_ARGB32, covered.x1 - covered.x0, covered.y1 - covered.y0));
    if (cairo_surface_status(made.get()) != CAIRO_STATUS_SUCCESS)
        return false;
    cairo_surface_flush(made.get());
    for (const Box& area : areas)
        turnBox(source, ink, map, cairo_image_surface_get_data(made.get()), cairo_image_surface_get_stride(made.get()),
            -covered.x0, -covered.y0,
            { area.x0 - covered.x0, area.y0 - covered.y0, area.x1 - covered.x0, area.y1 - covered.y0 }, fade);
    cairo_surface_mark_dirty(made.get());
    cairo_save(cr);
    cairo_identity_matrix(cr);
    cairo_set_source_surface(cr, made.get(), covered.x0, covered.y0);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
    cairo_paint(cr);
    cairo_restore(cr);
    return true;
}

} // namespace zx
