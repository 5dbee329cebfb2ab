#include "platform/gfx/PictureTurner.h"

#include "platform/gfx/GraphicsContext.h"
#include "platform/gfx/PixelArithmetic.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace zx {

namespace {

    // Positions in 16.16 fixed point and bilinear weights in 128ths: the
    // arithmetic of cairo's own bilinear drawing.
    constexpr int kFixedBits = 16;
    constexpr int64_t kFixedOne = int64_t(1) << kFixedBits;
    constexpr int64_t kFixedHalf = kFixedOne / 2;
    constexpr int kWeightBits = 7;
    constexpr int kOne = 1 << kWeightBits;

    struct Box {
        int x0, y0, x1, y1;
        bool isEmpty() const { return x1 <= x0 || y1 <= y0; }
        Box intersected(const Box& o) const
        {
            return { std::max(x0, o.x0), std::max(y0, o.y0), std::min(x1, o.x1), std::min(y1, o.y1) };
        }
    };

    struct Picture {
        const unsigned char* data { nullptr };
        int stride { 0 };
        int width { 0 };
        int height { 0 };
    };

    // Where a device pixel's centre falls on the picture, as cairo hands it to
    // pixman: a 16.16 fixed-point matrix from the device to the picture, its
    // translation set so that it agrees with the exact one at a centre point
    // of the drawing, from where the rounded steps carry it outwards.
    struct Mapping {
        int64_t a, b, c, d, e, f; // u = a x + c y + e, v = b x + d y + f

        static int64_t fixed(double v) { return int64_t(std::llround(v * double(kFixedOne))); }

        Mapping(const cairo_matrix_t& inverse, double centreX, double centreY)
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

#if defined(__SSE2__)
    // Two samples of four neighbours each, faded by `fade` and laid over their
    // target pixels: per channel the top and bottom pairs weighed across
    // (128ths), then the two down (128ths), truncated, the same as cairo's
    // weights of 256ths multiplied out and shifted by 16; then cairo's
    // rounded multiplications by 255ths and its saturated sum.
    struct Sample {
        uint64_t upper, lower; // (left, right) neighbours above and below
        int wx, wy;
        uint32_t* at;
    };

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
    inline uint32_t sampleOver(uint64_t top, uint64_t bottom, int wx, int wy, int fade, uint32_t target)
    {
        uint32_t tl = uint32_t(top), tr = uint32_t(top >> 32), bl = uint32_t(bottom), br = uint32_t(bottom >> 32);
        int channel[4];
        for (int c = 0; c < 4; ++c) {
            int shift = 8 * c;
            int upper = int((tl >> shift) & 0xff) * (kOne - wx) + int((tr >> shift) & 0xff) * wx;
            int lower = int((bl >> shift) & 0xff) * (kOne - wx) + int((br >> shift) & 0xff) * wx;
            int v = (upper * (kOne - wy) + lower * wy) >> (2 * kWeightBits);
            channel[c] = fade < 255 ? pixels::multiply255(v, fade) : v;
        }
        uint32_t out = 0;
        for (int c = 0; c < 4; ++c) {
            int shift = 8 * c;
            int v = channel[c] + pixels::multiply255(int((target >> shift) & 0xff), 255 - channel[3]);
            out |= uint32_t(std::min(v, 255)) << shift;
        }
        return out;
    }
#endif

    // Two neighbouring pixels of a picture row as one 64-bit unit, the first
    // in the low half; clear beyond the picture.
    inline uint64_t pairAt(const Picture& picture, int x, int y)
    {
        if (y < 0 || y >= picture.height)
            return 0;
        const auto* row = reinterpret_cast<const uint32_t*>(picture.data + size_t(y) * size_t(picture.stride));
        if (x >= 0 && x + 1 < picture.width) {
            uint64_t pair;
            std::memcpy(&pair, row + x, sizeof pair);
            return pair;
        }
        uint64_t first = x >= 0 && x < picture.width ? row[x] : 0;
        uint64_t second = x + 1 >= 0 && x + 1 < picture.width ? row[x + 1] : 0;
        return first | second << 32;
    }

    // The picture drawn over `box` of the target (pixel (x, y) at device
    // (x - offsetX, y - offsetY)).
    void turnBox(const Picture& picture, const PictureTurner::InkBlocks* ink, const Mapping& map, unsigned char* data,
        int stride, int offsetX, int offsetY, const Box& box, int fade)
    {
        // A sample has a neighbour inside the picture when its first tap, half
        // a pixel back, lies from -1 to the last pixel.
        const int64_t lowU = -kFixedOne + kFixedHalf, highU = int64_t(picture.width) * kFixedOne + kFixedHalf;
        const int64_t lowV = -kFixedOne + kFixedHalf, highV = int64_t(picture.height) * kFixedOne + kFixedHalf;
        const int blockShift = ink ? __builtin_ctz(unsigned(ink->block)) : 0;
#if defined(__SSE2__)
        Sample waiting {};
        bool pending = false;
        uint32_t spare = 0;
#endif
        for (int y = box.y0; y < box.y1; ++y) {
            int64_t deviceY = int64_t(y - offsetY) * kFixedOne + kFixedHalf;
            int64_t firstX = int64_t(box.x0 - offsetX) * kFixedOne + kFixedHalf;
            int64_t rowU = map.u(firstX, deviceY), rowV = map.v(firstX, deviceY);
            // The run of the row whose samples can reach the picture, widened
            // by a pixel against rounding; each pixel is checked again below.
            int from = 0, to = box.x1 - box.x0;
            auto narrow = [&](int64_t step, int64_t at, int64_t low, int64_t high) {
                if (step == 0) {
                    if (at < low || at >= high)
                        to = from;
                    return;
                }
                double xa = double(low - at) / double(step), xb = double(high - at) / double(step);
                if (xa > xb)
                    std::swap(xa, xb);
                from = std::max(from, int(std::clamp(std::floor(xa) - 1, -1.0, 1e8)));
                to = std::min(to, int(std::clamp(std::ceil(xb) + 1, -1.0, 1e8)));
            };
            narrow(map.a, rowU, lowU, highU);
            narrow(map.b, rowV, lowV, highV);
            if (to <= from)
                continue;
            int64_t u = rowU + map.a * from - kFixedHalf, v = rowV + map.b * from - kFixedHalf;
            auto* out = reinterpret_cast<uint32_t*>(data + size_t(y) * size_t(stride)) + box.x0;
            const int lastLeft = picture.width - 2, lastTop = picture.height - 2;
            for (int x = from; x < to; ++x, u += map.a, v += map.b) {
                int left = int(u >> kFixedBits), top = int(v >> kFixedBits);
#if defined(__SSE2__)
                // Two neighbours on the row, both with all four of their
                // samples inside the picture: read straight, blended together.
                if (x + 1 < to) {
                    int64_t u2 = u + map.a, v2 = v + map.b;
                    int left2 = int(u2 >> kFixedBits), top2 = int(v2 >> kFixedBits);
                    if (unsigned(left) <= unsigned(lastLeft) && unsigned(top) <= unsigned(lastTop)
                        && unsigned(left2) <= unsigned(lastLeft) && unsigned(top2) <= unsigned(lastTop)) {
                        auto inked = [&](int px, int py) {
                            return !ink
                                || ink->inked[size_t(py >> blockShift) * size_t(ink->columns)
                                    + size_t(px >> blockShift)];
                        };
                        bool first = inked(left, top), second = inked(left2, top2);
                        if (first || second) {
                            auto pair = [&](int px, int py) {
                                uint64_t value;
                                std::memcpy(&value,
                                    picture.data + size_t(py) * size_t(picture.stride) + size_t(px) * sizeof(uint32_t),
                                    sizeof value);
                                return value;
                            };
                            auto weight = [](int64_t at) { return int(at >> (kFixedBits - kWeightBits)) & (kOne - 1); };
                            Sample a { first ? pair(left, top) : 0, first ? pair(left, top + 1) : 0, weight(u),
                                weight(v), out + x };
                            Sample b { second ? pair(left2, top2) : 0, second ? pair(left2, top2 + 1) : 0, weight(u2),
                                weight(v2), out + x + 1 };
                            if ((a.upper | a.lower | b.upper | b.lower) != 0)
                                sampleOverTwo(a, b, fade);
                        }
                        ++x;
                        u = u2;
                        v = v2;
                        continue;
                    }
                }
#endif
                if (left < -1 || top < -1 || left >= picture.width || top >= picture.height)
                    continue;
                if (ink
                    && !ink->inked[size_t(std::max(top, 0) >> blockShift) * size_t(ink->columns)
                        + size_t(std::max(left, 0) >> blockShift)])
                    continue;
                uint64_t upper = pairAt(picture, left, top), lower = pairAt(picture, left, top + 1);
                if ((upper | lower) == 0)
                    continue;
                int wx = int(u >> (kFixedBits - kWeightBits)) & (kOne - 1);
                int wy = int(v >> (kFixedBits - kWeightBits)) & (kOne - 1);
#if defined(__SSE2__)
                // Taken two at a time.
                Sample sample { upper, lower, wx, wy, out + x };
                if (pending) {
                    sampleOverTwo(waiting, sample, fade);
                    pending = false;
                } else {
                    waiting = sample;
                    pending = true;
                }
#else
                out[x] = sampleOver(upper, lower, wx, wy, fade, out[x]);
#endif
            }
        }
#if defined(__SSE2__)
        // The last one alone, with a clear sample beside it.
        if (pending)
            sampleOverTwo(waiting, Sample { 0, 0, 0, 0, &spare }, fade);
#endif
    }

    bool nearWhole(double value)
    {
        return std::fabs(value - std::round(value)) < 1e-6;
    }

    // The device pixels a bilinear paint of the picture can touch.
    Box reachOnDevice(const cairo_matrix_t& m, int width, int height)
    {
        double xs[] = { -0.5, width + 0.5, -0.5, width + 0.5 }, ys[] = { -0.5, -0.5, height + 0.5, height + 0.5 };
        double x0 = HUGE_VAL, y0 = HUGE_VAL, x1 = -HUGE_VAL, y1 = -HUGE_VAL;
        for (int i = 0; i < 4; ++i) {
            double x = xs[i], y = ys[i];
            cairo_matrix_transform_point(&m, &x, &y);
            x0 = std::min(x0, x);
            y0 = std::min(y0, y);
            x1 = std::max(x1, x);
            y1 = std::max(y1, y);
        }
        auto clamp = [](double v) { return int(std::clamp(v, -1e8, 1e8)); };
        return { clamp(std::floor(x0) - 1), clamp(std::floor(y0) - 1), clamp(std::ceil(x1) + 1),
            clamp(std::ceil(y1) + 1) };
    }

    // The clip as boxes of whole device pixels, or false when it is not one.
    bool clipBoxes(cairo_t* cr, std::vector<Box>& boxes)
    {
        cairo_save(cr);
        cairo_identity_matrix(cr);
        cairo_rectangle_list_t* clip = cairo_copy_clip_rectangle_list(cr);
        cairo_restore(cr);
        bool whole = clip->status == CAIRO_STATUS_SUCCESS;
        for (int i = 0; whole && i < clip->num_rectangles; ++i) {
            const cairo_rectangle_t& r = clip->rectangles[i];
            whole = nearWhole(r.x) && nearWhole(r.y) && nearWhole(r.width) && nearWhole(r.height);
            Box box { int(std::lround(r.x)), int(std::lround(r.y)), int(std::lround(r.x + r.width)),
                int(std::lround(r.y + r.height)) };
            if (!box.isEmpty())
                boxes.push_back(box);
        }
        cairo_rectangle_list_destroy(clip);
        return whole;
    }

    // The device pixels whose samples may fall on ink: each inked block (`span`
    // blocks a side at a time), widened by a picture pixel, turned onto the
    // device, within `reach`; as disjoint boxes. Without blocks, all of reach.
    std::vector<Box> inkedAreas(
        const cairo_matrix_t& m, const PictureTurner::InkBlocks* ink, int width, int height, const Box& reach)
    {
        if (!ink)
            return { reach };
        auto boxesFor = [&](int span) {
            std::vector<cairo_rectangle_int_t> boxes;
            int size = ink->block * span;
            for (int by = 0; by < ink->rows; by += span) {
                for (int bx = 0; bx < ink->columns; bx += span) {
                    bool inked = false;
                    for (int y = by; y < std::min(by + span, ink->rows) && !inked; ++y)
                        for (int x = bx; x < std::min(bx + span, ink->columns) && !inked; ++x)
                            inked = ink->inked[size_t(y) * size_t(ink->columns) + size_t(x)] != 0;
                    if (!inked)
                        continue;
                    double left = bx * ink->block - 1.0, top = by * ink->block - 1.0;
                    double right = std::min(bx * ink->block + size, width) + 1.0;
                    double bottom = std::min(by * ink->block + size, height) + 1.0;
                    double xs[] = { left, right, left, right }, ys[] = { top, top, bottom, bottom };
                    double x0 = HUGE_VAL, y0 = HUGE_VAL, x1 = -HUGE_VAL, y1 = -HUGE_VAL;
                    for (int i = 0; i < 4; ++i) {
                        cairo_matrix_transform_point(&m, &xs[i], &ys[i]);
                        x0 = std::min(x0, xs[i]);
                        y0 = std::min(y0, ys[i]);
                        x1 = std::max(x1, xs[i]);
                        y1 = std::max(y1, ys[i]);
                    }
                    Box box
                        = Box { int(std::clamp(std::floor(x0), -1e8, 1e8)), int(std::clamp(std::floor(y0), -1e8, 1e8)),
                              int(std::clamp(std::ceil(x1), -1e8, 1e8)), int(std::clamp(std::ceil(y1), -1e8, 1e8)) }
                              .intersected(reach);
                    if (!box.isEmpty())
                        boxes.push_back({ box.x0, box.y0, box.x1 - box.x0, box.y1 - box.y0 });
                }
            }
            return boxes;
        };
        // Blocks two a side when that covers fewer pixels in all, or about as
        // many in fewer boxes.
        std::vector<Box> best;
        int64_t bestCost = INT64_MAX;
        for (int span : { 1, 2 }) {
            auto boxes = boxesFor(span);
            cairo_region_t* region = cairo_region_create_rectangles(boxes.data(), int(boxes.size()));
            std::vector<Box> areas;
            int64_t cost = 0;
            for (int i = 0, n = cairo_region_num_rectangles(region); i < n; ++i) {
                cairo_rectangle_int_t r;
                cairo_region_get_rectangle(region, i, &r);
                areas.push_back({ r.x, r.y, r.x + r.width, r.y + r.height });
                cost += int64_t(r.width) * r.height + 64;
            }
            cairo_region_destroy(region);
            if (cost < bestCost) {
                bestCost = cost;
                best = std::move(areas);
            }
        }
        return best;
    }

} // namespace

bool PictureTurner::edgesClear(cairo_surface_t* picture)
{
    cairo_surface_flush(picture);
    const unsigned char* data = cairo_image_surface_get_data(picture);
    int width = cairo_image_surface_get_width(picture), height = cairo_image_surface_get_height(picture);
    int stride = cairo_image_surface_get_stride(picture);
    if (!data || width <= 0 || height <= 0)
        return false;
    auto row = [&](int y) { return reinterpret_cast<const uint32_t*>(data + size_t(y) * size_t(stride)); };
    auto clear = [](uint32_t v) { return v == 0; };
    if (!std::all_of(row(0), row(0) + width, clear) || !std::all_of(row(height - 1), row(height - 1) + width, clear))
        return false;
    for (int y = 1; y < height - 1; ++y)
        if (row(y)[0] != 0 || row(y)[width - 1] != 0)
            return false;
    return true;
}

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
    auto whole = [](double v) { return int(std::clamp(v, -1e8, 1e8)); };
    Box reach = reachOnDevice(m, source.width, source.height)
                    .intersected({ whole(std::floor(cx0)), whole(std::floor(cy0)), whole(std::ceil(cx1)),
                        whole(std::ceil(cy1)) });
    if (reach.isEmpty())
        return true;
    Mapping map(inverse, reach.x0 + (reach.x1 - reach.x0) / 2.0, reach.y0 + (reach.y1 - reach.y0) / 2.0);
    std::vector<Box> areas = inkedAreas(m, ink, source.width, source.height, reach);
    if (areas.empty())
        return true;

    std::vector<Box> boxes;
    double offsetX = 0, offsetY = 0;
    cairo_surface_get_device_offset(target, &offsetX, &offsetY);
    if (cairo_surface_get_type(target) == CAIRO_SURFACE_TYPE_IMAGE
        && cairo_image_surface_get_format(target) == CAIRO_FORMAT_ARGB32 && nearWhole(offsetX) && nearWhole(offsetY)
        && clipBoxes(cr, boxes)) {
        int dx = int(std::lround(offsetX)), dy = int(std::lround(offsetY));
        Box bounds { 0, 0, cairo_image_surface_get_width(target), cairo_image_surface_get_height(target) };
        cairo_surface_flush(target);
        unsigned char* data = cairo_image_surface_get_data(target);
        if (!data)
            return false;
        int stride = cairo_image_surface_get_stride(target);
        for (const Box& clip : boxes)
            for (const Box& area : areas) {
                Box box = clip.intersected(area);
                box = Box { box.x0 + dx, box.y0 + dy, box.x1 + dx, box.y1 + dy }.intersected(bounds);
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
    cairo_surface_t* made
        = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, covered.x1 - covered.x0, covered.y1 - covered.y0);
    if (cairo_surface_status(made) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(made);
        return false;
    }
    cairo_surface_flush(made);
    for (const Box& area : areas)
        turnBox(source, ink, map, cairo_image_surface_get_data(made), cairo_image_surface_get_stride(made), -covered.x0,
            -covered.y0, { area.x0 - covered.x0, area.y0 - covered.y0, area.x1 - covered.x0, area.y1 - covered.y0 },
            fade);
    cairo_surface_mark_dirty(made);
    cairo_save(cr);
    cairo_identity_matrix(cr);
    cairo_set_source_surface(cr, made, covered.x0, covered.y0);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
    cairo_paint(cr);
    cairo_restore(cr);
    cairo_surface_destroy(made);
    return true;
}

} // namespace zx
