/*
 * Paints an enlarged ARGB32 picture onto a cairo image surface by doing the bilinear filtering
 * directly on the pixels. paint first checks the operator, surfaces, transform and clip, and
 * returns false with the target untouched if they don't fit. Otherwise it turns the clip into
 * boxes of whole device pixels. For each box, paintBox has WidenedRows stretch the two picture
 * rows around a device row horizontally, and blendRow mixes them vertically, fades them and lays
 * them over the target. The vector loops do as many columns as fit and leave the rest to the next
 * narrower loop.
 */
#include "platform/gfx/PictureMagnifier.h"

#include "platform/gfx/PixelArithmetic.h"
#include "platform/gfx/PixelSampling.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
// The AVX2 functions carry their own target attribute, so the rest of the code needs no AVX2
// compiler flag, and hasWideRegisters picks them at run time.
#define ZX_MAGNIFIER_AVX2 1
#endif

namespace zx {

namespace {

    // cairo's bilinear arithmetic, its positions stepped from pixel to pixel.
    using pixels::Box;
    using pixels::kFixedBits;
    using pixels::kOne;
    using pixels::kWeightBits;

    // Where the samples of a run of device pixels fall along one axis of the
    // picture: a device pixel's centre, half a picture pixel back.
    struct Axis {
        // Fixed-point picture position of the run's first device pixel, with 65536 to a picture
        // pixel. It can be negative near the left or top edge.
        int64_t start { 0 };
        int64_t step { 0 };
        int64_t at(int index) const { return start + step * index; }
        // The shift rounds down, also below zero, and the mask in weight keeps the fraction
        // positive: position -32768 is pixel -1 with weight 64, halfway to pixel 0.
        static int pixel(int64_t position) { return int(position >> kFixedBits); }
        static int weight(int64_t position) { return int(position >> (kFixedBits - kWeightBits)) & (kOne - 1); }
    };

    // The positions as cairo hands them to pixman: the step rounded to fixed
    // point, and the positions held to the exact ones at the centre of the
    // drawing's extents, from where the rounded step carries them outwards.
    Axis axisFor(double origin, double scale, int first, double centre)
    {
        // With origin 0, scale 2, first 0 and centre 10, the step is 32768 and the centre lies at
        // 327680. Going back 9.5 steps and half a picture pixel gives a start of -16384, a quarter
        // pixel before pixel 0's centre.
        int64_t step = std::llround(65536.0 / scale);
        auto atCentre = int64_t(std::floor((centre - origin) / scale * 65536.0 + 0.5));
        auto start = atCentre + int64_t(std::floor(double(step) * (first + 0.5 - centre) + 0.5)) - 32768;
        return { start, step };
    }

    using pixels::fadeOf;
    using pixels::multiply255;
    using pixels::Picture;

    // A picture row widened to a box's columns: per device pixel and channel,
    // the two neighbouring picture pixels weighed, a * (128 - w) + b * w, made
    // as a * 128 + (b - a) * w from each pair of neighbours taken apart once.
    // One for all the boxes of a drawing, so its buffers are made once.
    class WidenedRows {
    public:
        explicit WidenedRows(const Picture& picture)
            : m_picture(picture)
        { }

        // Has to run before row() for each box, with at least one column, as the pair range is
        // read from the first and last entries.
        void startBox(const Axis& axis, int columns)
        {
            m_columns = columns;
            m_pair.resize(size_t(columns));
            m_weights.resize(size_t(columns) * 4);
            for (int i = 0; i < columns; ++i) {
                int64_t at = axis.at(i);
                // Pair -1 is the first pixel twice, as is every pair beyond
                // the last: the picture's edges padded outwards.
                m_pair[size_t(i)] = std::clamp(Axis::pixel(at), -1, m_picture.width - 1) + 1;
                // Repeated once per channel, so a vector load lines the weights up with the
                // channel values.
                std::fill_n(m_weights.begin() + i * 4, 4, int16_t(Axis::weight(at)));
            }
            // Positions grow from left to right, so the first and last columns bound the pairs in
            // use and only that span is taken apart.
            m_firstPair = m_pair.front();
            m_pairs.resize(size_t(m_pair.back() - m_firstPair + 1) * 8);
            for (auto& slot : m_slots) {
                // Rows widened for the previous box belong to other columns. No clamped row number
                // equals -1, so both slots count as empty.
                slot.y = -1;
                slot.values.resize(size_t(columns) * 4);
            }
        }

        // Picture row y (clamped) widened; `keep` names a row the call must not
        // drop, as the other row of the same blend.
        const int16_t* row(int y, const int16_t* keep)
        {
            // Beyond the top or bottom edge both rows of a blend clamp to the same number and
            // share one slot.
            y = std::clamp(y, 0, m_picture.height - 1);
            for (auto& slot : m_slots) {
                if (slot.y == y)
                    return slot.values.data();
            }
            // Moving from rows 3 and 4 to rows 4 and 5 finds row 4 in its slot and overwrites only
            // row 3. While the picture rows advance one at a time, each is widened just once per
            // box. A returned pointer holds its row until its slot is reused.
            Slot& slot = m_slots[0].values.data() == keep ? m_slots[1] : m_slots[0];
            slot.y = y;
            widen(m_picture.row(y), slot.values.data());
            return slot.values.data();
        }

    private:
        struct Slot {
            int y { -1 };
            std::vector<int16_t> values;
        };

        // Each pair of the box's neighbours as a * 128 and b - a per channel.
        void takeApart(const uint32_t* source)
        {
            int last = m_picture.width - 1;
            int pairs = int(m_pairs.size() / 8);
            auto one = [&](int k, uint32_t a, uint32_t b) {
                int16_t* pair = m_pairs.data() + size_t(k) * 8;
                for (int c = 0; c < 4; ++c) {
                    int ac = int(a >> (8 * c)) & 0xff, bc = int(b >> (8 * c)) & 0xff;
                    // The largest value, 255 * 128 = 32640, fits a signed 16-bit number. Any blend
                    // of two neighbours stays between 0 and that, so widen can work in 16 bits.
                    pair[c] = int16_t(ac << kWeightBits);
                    pair[4 + c] = int16_t(bc - ac);
                }
            };
            // Pairs whose pixels are both inside the picture: x from 0 to last - 1.
            int from = std::max(0, 1 - m_firstPair), to = std::min(pairs, last + 1 - m_firstPair);
            // At most one pair comes before the inside range: pair 0, where the clamp repeats the
            // first pixel.
            for (int k = 0; k < std::min(from, pairs); ++k) {
                int x = m_firstPair + k - 1;
                one(k, source[std::clamp(x, 0, last)], source[std::clamp(x + 1, 0, last)]);
            }
            int k = from;
#if defined(__SSE2__)
            const __m128i zero = _mm_setzero_si128();
            for (; k < to; ++k) {
                int x = m_firstPair + k - 1;
                // Interleaving with zero widens the four channel bytes to 16 bits. The store below
                // puts a * 128 in the low half and b - a in the high half, the layout `one`
                // writes.
                __m128i a = _mm_unpacklo_epi8(_mm_cvtsi32_si128(int(source[x])), zero);
                __m128i b = _mm_unpacklo_epi8(_mm_cvtsi32_si128(int(source[x + 1])), zero);
                _mm_storeu_si128(reinterpret_cast<__m128i*>(m_pairs.data() + size_t(k) * 8),
                    _mm_unpacklo_epi64(_mm_slli_epi16(a, kWeightBits), _mm_sub_epi16(b, a)));
            }
#endif
            // Takes the pair past the right edge, whose second pixel would lie outside the row
            // without the clamp. Without SSE2 it takes the inside pairs too.
            for (; k < pairs; ++k) {
                int x = m_firstPair + k - 1;
                one(k, source[std::clamp(x, 0, last)], source[std::clamp(x + 1, 0, last)]);
            }
        }

        void widen(const uint32_t* source, int16_t* out)
        {
            takeApart(source);
            const int16_t* pairs = m_pairs.data() - size_t(m_firstPair) * 8;
            int i = 0;
#if defined(__SSE2__)
            // Two columns fill one register: the first halves of their pairs form the base, the
            // second halves the difference to be weighed.
            for (; i + 2 <= m_columns; i += 2) {
                const int16_t* first = pairs + size_t(m_pair[size_t(i)]) * 8;
                const int16_t* second = pairs + size_t(m_pair[size_t(i + 1)]) * 8;
                __m128i base = _mm_unpacklo_epi64(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(first)),
                    _mm_loadl_epi64(reinterpret_cast<const __m128i*>(second)));
                __m128i step = _mm_unpacklo_epi64(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(first + 4)),
                    _mm_loadl_epi64(reinterpret_cast<const __m128i*>(second + 4)));
                __m128i weights = _mm_loadu_si128(reinterpret_cast<const __m128i*>(m_weights.data() + i * 4));
                _mm_storeu_si128(
                    reinterpret_cast<__m128i*>(out + i * 4), _mm_add_epi16(base, _mm_mullo_epi16(step, weights)));
            }
#endif
            // The odd last column, or all of them without SSE2.
            for (; i < m_columns; ++i) {
                const int16_t* pair = pairs + size_t(m_pair[size_t(i)]) * 8;
                int w = m_weights[size_t(i) * 4];
                for (int c = 0; c < 4; ++c)
                    out[i * 4 + c] = int16_t(pair[c] + pair[4 + c] * w);
            }
        }

        // Held by reference, so the picture must outlive this object.
        const Picture& m_picture;
        int m_columns { 0 };
        int m_firstPair { 0 };
        std::vector<int> m_pair;
        std::vector<int16_t> m_weights;
        // Eight values per pair, rebuilt for each row that is widened and counted from
        // m_firstPair.
        std::vector<int16_t> m_pairs;
        Slot m_slots[2];
    };

#if defined(ZX_MAGNIFIER_AVX2)
    // blendRow's work eight device pixels at a time, on processors that can;
    // returns how many columns it did (a multiple of 8). Each 128-bit half of
    // the registers works as blendRow's own, so the target's pixels are
    // reordered to meet them: 64-bit units 0 2 1 3, and back after.
#define ZX_WIDE __attribute__((target("avx2"), always_inline)) inline

    // Division by 255, rounded to nearest, without a divide: (x + 128) * 257 / 65536. For x =
    // 32640 that is 128.5, cut to 128. Products of two bytes stay at or below 65025, so adding 128
    // doesn't saturate.
    ZX_WIDE __m256i divide255Wide(__m256i x)
    {
        return _mm256_mulhi_epu16(_mm256_adds_epu16(x, _mm256_set1_epi16(0x80)), _mm256_set1_epi16(0x101));
    }

    // Interleaving puts each upper value beside its lower one, and the multiply-add forms a * (128
    // - w) + b * w in 32 bits. The shift removes both factors of 128: two rows at 32640 give
    // 4177920, which comes back as 255.
    ZX_WIDE __m256i blendFourWide(__m256i a, __m256i b, __m256i weights, int fade)
    {
        __m256i first = _mm256_srli_epi32(_mm256_madd_epi16(_mm256_unpacklo_epi16(a, b), weights), 2 * kWeightBits);
        __m256i second = _mm256_srli_epi32(_mm256_madd_epi16(_mm256_unpackhi_epi16(a, b), weights), 2 * kWeightBits);
        __m256i four = _mm256_packs_epi32(first, second);
        return fade < 255 ? divide255Wide(_mm256_mullo_epi16(four, _mm256_set1_epi16(int16_t(fade)))) : four;
    }

    // Source-over for premultiplied pixels: the source plus the target times (255 - alpha) / 255.
    ZX_WIDE __m256i overWide(__m256i source, __m256i target)
    {
        // Copies channel 3, the alpha, over all four channels of its pixel.
        __m256i alpha = _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(source, 0xff), 0xff);
        // For values from 0 to 255, flipping the low eight bits equals subtracting from 255.
        __m256i clear = _mm256_xor_si256(alpha, _mm256_set1_epi16(0xff));
        return _mm256_adds_epu16(source, divide255Wide(_mm256_mullo_epi16(target, clear)));
    }

    __attribute__((target("avx2"))) int blendRowWide(
        const int16_t* upper, const int16_t* lower, int w, int fade, uint32_t* out, int columns)
    {
        // The low half of each 32-bit unit weighs the upper row and the high half the lower row,
        // in the order the interleaving pairs them.
        const __m256i weights = _mm256_set1_epi32((w << 16) | (kOne - w));
        const __m256i zero = _mm256_setzero_si256();
        int i = 0;
        for (; i + 8 <= columns; i += 8) {
            __m256i a0 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(upper + i * 4));
            __m256i a1 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(upper + i * 4 + 16));
            __m256i b0 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(lower + i * 4));
            __m256i b1 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(lower + i * 4 + 16));
            // Clear pixels leave the target as it is.
            __m256i any = _mm256_or_si256(_mm256_or_si256(a0, a1), _mm256_or_si256(b0, b1));
            if (_mm256_testz_si256(any, any))
                continue;
            __m256i front = blendFourWide(a0, b0, weights, fade), back = blendFourWide(a1, b1, weights, fade);
            auto* at = reinterpret_cast<__m256i*>(out + i);
            // Unpacking works within each 128-bit half. After this reordering the low unpack
            // yields pixels 0 to 3, matching `front`, and the high one pixels 4 to 7. The same
            // permutation undoes itself after packing.
            __m256i target = _mm256_permute4x64_epi64(_mm256_loadu_si256(at), 0xd8);
            __m256i low = overWide(front, _mm256_unpacklo_epi8(target, zero));
            __m256i high = overWide(back, _mm256_unpackhi_epi8(target, zero));
            _mm256_storeu_si256(at, _mm256_permute4x64_epi64(_mm256_packus_epi16(low, high), 0xd8));
        }
        return i;
    }

    std::atomic<bool> s_wideAllowed { true };

    // The processor is asked once, the switch at every row. Relaxed order is enough because the
    // flag guards no other data.
    bool hasWideRegisters()
    {
        static const bool has = __builtin_cpu_supports("avx2");
        return has && s_wideAllowed.load(std::memory_order_relaxed);
    }
#endif

    // One device row: the two widened rows blended with weight `w` (of the
    // lower one), faded by `fade` (0-255; 255 leaves it) and laid over `out`.
    void blendRow(const int16_t* upper, const int16_t* lower, int w, int fade, uint32_t* out, int columns)
    {
        // Carried from loop to loop: with 15 columns, AVX2 does 8, SSE2 the next 4 and the plain
        // loop the last 3.
        int i = 0;
#if defined(ZX_MAGNIFIER_AVX2)
        if (hasWideRegisters())
            i = blendRowWide(upper, lower, w, fade, out, columns);
#endif
#if defined(__SSE2__)
        const __m128i weights = _mm_set1_epi32((w << 16) | (kOne - w));
        const __m128i zero = _mm_setzero_si128();
        const __m128i half = _mm_set1_epi16(0x80);
        const __m128i by255 = _mm_set1_epi16(0x101);
        const __m128i full = _mm_set1_epi16(0xff);
        const __m128i faded = _mm_set1_epi16(int16_t(fade));
        auto divide255 = [&](__m128i x) { return _mm_mulhi_epu16(_mm_adds_epu16(x, half), by255); };
        // Two device pixels as 8 channels of 16 bits.
        auto blendTwo = [&](__m128i a, __m128i b) {
            __m128i first = _mm_srli_epi32(_mm_madd_epi16(_mm_unpacklo_epi16(a, b), weights), 2 * kWeightBits);
            __m128i second = _mm_srli_epi32(_mm_madd_epi16(_mm_unpackhi_epi16(a, b), weights), 2 * kWeightBits);
            __m128i two = _mm_packs_epi32(first, second);
            return fade < 255 ? divide255(_mm_mullo_epi16(two, faded)) : two;
        };
        auto over = [&](__m128i source, __m128i target) {
            __m128i alpha = _mm_shufflehi_epi16(_mm_shufflelo_epi16(source, 0xff), 0xff);
            return _mm_adds_epu16(source, divide255(_mm_mullo_epi16(target, _mm_xor_si128(alpha, full))));
        };
        auto load = [](const int16_t* at) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(at)); };
        for (; i + 4 <= columns; i += 4) {
            __m128i a0 = load(upper + i * 4), a1 = load(upper + i * 4 + 8);
            __m128i b0 = load(lower + i * 4), b1 = load(lower + i * 4 + 8);
            // Clear pixels leave the target as it is.
            __m128i any = _mm_or_si128(_mm_or_si128(a0, a1), _mm_or_si128(b0, b1));
            // The mask is full only when all 16 channel values are zero in both picture rows.
            // Skipping saves the blend and the write, which is common around transparent parts.
            if (_mm_movemask_epi8(_mm_cmpeq_epi16(any, zero)) == 0xffff)
                continue;
            __m128i front = blendTwo(a0, b0), back = blendTwo(a1, b1);
            auto* at = reinterpret_cast<__m128i*>(out + i);
            __m128i target = _mm_loadu_si128(at);
            __m128i low = over(front, _mm_unpacklo_epi8(target, zero));
            __m128i high = over(back, _mm_unpackhi_epi8(target, zero));
            _mm_storeu_si128(at, _mm_packus_epi16(low, high));
        }
#endif
        for (; i < columns; ++i) {
            int channel[4];
            for (int c = 0; c < 4; ++c) {
                // Same order of rounding as the vector loops, so a pixel's result doesn't depend
                // on which loop handles it.
                int v = (upper[i * 4 + c] * (kOne - w) + lower[i * 4 + c] * w) >> (2 * kWeightBits);
                channel[c] = fade < 255 ? multiply255(v, fade) : v;
            }
            if ((channel[0] | channel[1] | channel[2] | channel[3]) == 0)
                continue;
            uint32_t target = out[i], result = 0;
            for (int c = 0; c < 4; ++c) {
                int t = int(target >> (8 * c)) & 0xff;
                // The cap matches the saturating pack of the vector loops. Without it, a channel
                // above 255 would spill into its neighbour.
                int v = std::min(255, channel[c] + multiply255(t, 255 - channel[3]));
                result |= uint32_t(v) << (8 * c);
            }
            out[i] = result;
        }
    }

    // The picture's origin in target pixels, the target pixels per picture pixel, and the centre
    // of all boxes together.
    struct Mapping {
        double originX, originY, scaleX, scaleY, centreX, centreY;
    };

    // Both axes are anchored at the shared centre, not at the box, so the same device pixel
    // samples the same position however the clip is divided, and adjoining boxes show no seam.
    void paintBox(WidenedRows& rows, unsigned char* target, int stride, const Box& box, const Mapping& map, int fade)
    {
        int columns = box.x1 - box.x0;
        rows.startBox(axisFor(map.originX, map.scaleX, box.x0, map.centreX), columns);
        Axis down = axisFor(map.originY, map.scaleY, box.y0, map.centreY);
        for (int y = box.y0; y < box.y1; ++y) {
            int64_t at = down.at(y - box.y0);
            int top = Axis::pixel(at);
            const int16_t* upper = rows.row(top, nullptr);
            // Passing `upper` stops this call from overwriting the row just fetched.
            const int16_t* lower = rows.row(top + 1, upper);
            auto* out = reinterpret_cast<uint32_t*>(target + size_t(y) * stride) + box.x0;
            blendRow(upper, lower, Axis::weight(at), fade, out, columns);
        }
    }

    bool nearWhole(double value)
    {
        return std::fabs(value - std::round(value)) < 1e-6;
    }

} // namespace

// Applies to the whole process and takes effect from the next row drawn; it does nothing where the
// AVX2 code isn't built.
void PictureMagnifier::allowWideRegisters(bool allowed)
{
#if defined(ZX_MAGNIFIER_AVX2)
    s_wideAllowed.store(allowed);
#else
    (void)allowed;
#endif
}

// True means the drawing is done, including when alpha leaves nothing to draw. The picture's size
// doesn't bound the result: the whole clip is covered, with the edge pixels continued outwards.
bool PictureMagnifier::paint(cairo_t* cr, cairo_surface_t* picture, double alpha)
{
    if (alpha <= 0)
        return true;
    if (cairo_get_operator(cr) != CAIRO_OPERATOR_OVER || cairo_surface_get_type(picture) != CAIRO_SURFACE_TYPE_IMAGE
        || cairo_image_surface_get_format(picture) != CAIRO_FORMAT_ARGB32)
        return false;
    // Inside a pushed group this is the group's own surface, where drawing currently lands.
    cairo_surface_t* target = cairo_get_group_target(cr);
    if (cairo_surface_get_type(target) != CAIRO_SURFACE_TYPE_IMAGE
        || cairo_image_surface_get_format(target) != CAIRO_FORMAT_ARGB32)
        return false;
    // The starting values are the inputs: the point (0,0) and the unit vectors (1,0) and (0,1),
    // which the calls below replace with their device-space images.
    double originX = 0, originY = 0, scaleX = 1, turnY = 0, turnX = 0, scaleY = 1;
    cairo_user_to_device(cr, &originX, &originY);
    cairo_user_to_device_distance(cr, &scaleX, &turnY);
    cairo_user_to_device_distance(cr, &turnX, &scaleY);
    // Device space is the original target's: a group's pixels lie at its
    // device offset, and a surface's own device scale comes on top.
    double offsetX = 0, offsetY = 0, surfaceScaleX = 1, surfaceScaleY = 1;
    cairo_surface_get_device_offset(target, &offsetX, &offsetY);
    cairo_surface_get_device_scale(target, &surfaceScaleX, &surfaceScaleY);
    // An origin of 10 with surface scale 2 and offset -5 becomes pixel 15. Scaling has to come
    // before the offset, which is already in the surface's pixels.
    originX = originX * surfaceScaleX + offsetX;
    originY = originY * surfaceScaleY + offsetY;
    scaleX *= surfaceScaleX;
    scaleY *= surfaceScaleY;
    // Rotation and skew would break the split into rows and columns. The comparisons are written
    // negated so that a NaN scale is refused as well.
    if (turnX != 0 || turnY != 0 || !(scaleX >= kLeastMagnification) || !(scaleY >= kLeastMagnification))
        return false;

    cairo_rectangle_list_t* clip = cairo_copy_clip_rectangle_list(cr);
    // Cairo reports failure here when the clip can't be expressed as rectangles. The list has to
    // be destroyed in that case too.
    if (clip->status != CAIRO_STATUS_SUCCESS) {
        cairo_rectangle_list_destroy(clip);
        return false;
    }
    int targetWidth = cairo_image_surface_get_width(target), targetHeight = cairo_image_surface_get_height(target);
    std::vector<Box> boxes;
    bool whole = true;
    for (int i = 0; i < clip->num_rectangles && whole; ++i) {
        const cairo_rectangle_t& r = clip->rectangles[i];
        double left = originX + r.x * scaleX, top = originY + r.y * scaleY;
        double right = left + r.width * scaleX, bottom = top + r.height * scaleY;
        // An edge inside a pixel would need partial coverage, which the box loops don't have, so
        // one such rectangle turns the whole drawing down.
        whole = nearWhole(left) && nearWhole(top) && nearWhole(right) && nearWhole(bottom);
        Box box { std::max(0, int(std::lround(left))), std::max(0, int(std::lround(top))),
            std::min(targetWidth, int(std::lround(right))), std::min(targetHeight, int(std::lround(bottom))) };
        // Rectangles wholly outside the target come out empty once cut to its size, and startBox
        // needs at least one column.
        if (box.x1 > box.x0 && box.y1 > box.y0)
            boxes.push_back(box);
    }
    cairo_rectangle_list_destroy(clip);
    if (!whole)
        return false;

    // Pending drawing has to reach memory before the pixels are read or written directly; the
    // mark_dirty call at the end tells cairo the target changed behind its back.
    cairo_surface_flush(picture);
    cairo_surface_flush(target);
    Picture source { cairo_image_surface_get_data(picture), cairo_image_surface_get_stride(picture),
        cairo_image_surface_get_width(picture), cairo_image_surface_get_height(picture) };
    unsigned char* data = cairo_image_surface_get_data(target);
    if (!source.data || !data || source.width <= 0 || source.height <= 0)
        return false;
    int stride = cairo_image_surface_get_stride(target);
    int fade = fadeOf(alpha);
    // The box around all clip boxes, whose middle anchors the sampling positions. With no boxes it
    // stays zero, the loop below draws nothing and the call still succeeds.
    Box extents = boxes.empty() ? Box { 0, 0, 0, 0 } : boxes.front();
    for (const Box& box : boxes)
        extents = { std::min(extents.x0, box.x0), std::min(extents.y0, box.y0), std::max(extents.x1, box.x1),
            std::max(extents.y1, box.y1) };
    Mapping map { originX, originY, scaleX, scaleY, extents.x0 + (extents.x1 - extents.x0) / 2.0,
        extents.y0 + (extents.y1 - extents.y0) / 2.0 };
    // Shared by all boxes so the buffers are reused; startBox discards the previous box's rows.
    WidenedRows rows(source);
    for (const Box& box : boxes)
        paintBox(rows, data, stride, box, map, fade);
    cairo_surface_mark_dirty(target);
    return true;
}

} // namespace zx

#undef ZX_WIDE
#undef ZX_MAGNIFIER_AVX2
