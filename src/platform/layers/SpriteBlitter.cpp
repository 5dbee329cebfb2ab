#include "platform/layers/SpriteBlitter.h"

#include "platform/gfx/PixelArithmetic.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace zx {

namespace {

    // pixman's fixed-point coordinates: 16 fraction bits.
    inline int64_t toFixed(double v)
    {
        double f = v * 65536.0;
        auto t = int64_t(f);
        return t > f ? t - 1 : t;
    }

    constexpr uint64_t kLanes = 0x000000ff000000ffull;

    // Bytes 0 and 2 of a pixel, each in 32 bits of a word.
    inline uint64_t spread(uint32_t p)
    {
        return uint64_t(p & 0xff) | (uint64_t((p >> 16) & 0xff) << 32);
    }

    inline uint32_t gather(uint64_t lanes)
    {
        return uint32_t(lanes & 0xff) | (uint32_t((lanes >> 32) & 0xff) << 16);
    }

    // mul8 on both lanes.
    inline uint64_t mul8x2(uint64_t lanes, uint64_t b)
    {
        uint64_t t = lanes * b + 0x0000008000000080ull;
        return (((t >> 8) & kLanes) + t) >> 8 & kLanes;
    }

    inline uint32_t addSaturated(uint32_t a, uint32_t b)
    {
        uint32_t out = 0;
        for (int shift = 0; shift < 32; shift += 8)
            out |= std::min(255u, ((a >> shift) & 0xff) + ((b >> shift) & 0xff)) << shift;
        return out;
    }

    // The texels weighed by the fractions, scaled by the alpha and laid over
    // (or added to) the destination pixel d, two channels a word.
    inline uint32_t blendPixelScalar(uint32_t tl, uint32_t tr, uint32_t bl, uint32_t br, uint32_t dx32, uint32_t dy32,
        uint32_t a, uint32_t d, bool additive)
    {
        uint64_t dx = dx32, dy = dy32;
        uint64_t wtl = (128 - dx) * (128 - dy), wtr = dx * (128 - dy), wbl = (128 - dx) * dy, wbr = dx * dy;
        uint64_t rb = spread(tl) * wtl + spread(tr) * wtr + spread(bl) * wbl + spread(br) * wbr;
        uint64_t ag = spread(tl >> 8) * wtl + spread(tr >> 8) * wtr + spread(bl >> 8) * wbl + spread(br >> 8) * wbr;
        rb = mul8x2((rb >> 14) & kLanes, a);
        ag = mul8x2((ag >> 14) & kLanes, a);
        uint32_t source = gather(rb) | (gather(ag) << 8);
        if (additive)
            return addSaturated(source, d);
        uint64_t inverse = 255 - (source >> 24);
        uint64_t under = gather(mul8x2(spread(d), inverse)) | (gather(mul8x2(spread(d >> 8), inverse)) << 8);
        // No channel exceeds its alpha, so the sum does not carry.
        return source + uint32_t(under);
    }

#if defined(__SSE2__)
    // The blend of one pixel below on four 16-bit channels at once, the same
    // arithmetic as the scalar code: the four texels weighed (two weights a
    // 32-bit sum), shifted down, scaled by the alpha and laid over (or added
    // to) the destination.
    inline uint32_t blendPixelVector(uint32_t tl, uint32_t tr, uint32_t bl, uint32_t br, uint32_t dx, uint32_t dy,
        uint32_t a, uint32_t d, bool additive)
    {
        const __m128i zero = _mm_setzero_si128();
        auto widen = [&](uint32_t p) { return _mm_unpacklo_epi8(_mm_cvtsi32_si128(int(p)), zero); };
        auto mul8 = [](__m128i v, __m128i b) {
            __m128i t = _mm_add_epi16(_mm_mullo_epi16(v, b), _mm_set1_epi16(0x80));
            return _mm_srli_epi16(_mm_add_epi16(_mm_srli_epi16(t, 8), t), 8);
        };
        uint32_t wtl = (128 - dx) * (128 - dy), wtr = dx * (128 - dy), wbl = (128 - dx) * dy, wbr = dx * dy;
        __m128i top = _mm_unpacklo_epi16(widen(tl), widen(tr));
        __m128i bottom = _mm_unpacklo_epi16(widen(bl), widen(br));
        __m128i sum = _mm_add_epi32(_mm_madd_epi16(top, _mm_set1_epi32(int(wtr << 16 | wtl))),
            _mm_madd_epi16(bottom, _mm_set1_epi32(int(wbr << 16 | wbl))));
        __m128i source = _mm_packs_epi32(_mm_srli_epi32(sum, 14), zero);
        source = mul8(source, _mm_set1_epi16(short(a)));
        if (additive) {
            __m128i packed = _mm_packus_epi16(source, zero);
            return uint32_t(_mm_cvtsi128_si32(_mm_adds_epu8(packed, _mm_cvtsi32_si128(int(d)))));
        }
        __m128i inverse = _mm_sub_epi16(_mm_set1_epi16(255), _mm_shufflelo_epi16(source, _MM_SHUFFLE(3, 3, 3, 3)));
        __m128i out = _mm_add_epi16(source, mul8(widen(d), inverse));
        return uint32_t(_mm_cvtsi128_si32(_mm_packus_epi16(out, zero)));
    }
#endif

    inline uint32_t blendPixel(uint32_t tl, uint32_t tr, uint32_t bl, uint32_t br, uint32_t dx, uint32_t dy, uint32_t a,
        uint32_t d, bool additive)
    {
#if defined(__SSE2__)
        return blendPixelVector(tl, tr, bl, br, dx, dy, a, d, additive);
#else
        return blendPixelScalar(tl, tr, bl, br, dx, dy, a, d, additive);
#endif
    }

    // A texel of the image, clear outside it.
    inline uint32_t texel(const unsigned char* data, int stride, int width, int height, int x, int y)
    {
        if (x < 0 || y < 0 || x >= width || y >= height)
            return 0;
        return reinterpret_cast<const uint32_t*>(data + size_t(y) * size_t(stride))[x];
    }

}

SpriteBlitter::SpriteBlitter(cairo_t* cr, bool additive)
    : m_additive(additive)
{
    if (cairo_get_operator(cr) != CAIRO_OPERATOR_OVER)
        return;
    int ox = 0, oy = 0;
    if (!pixels::clipInPixels(cr, m_clip, ox, oy))
        return;
    cairo_surface_t* target = cairo_get_group_target(cr);
    cairo_get_matrix(cr, &m_userToPixel);
    m_userToPixel.x0 += ox;
    m_userToPixel.y0 += oy;
    cairo_surface_flush(target);
    m_target = target;
    m_pixels = cairo_image_surface_get_data(target);
    m_stride = cairo_image_surface_get_stride(target);
    if (!m_pixels)
        m_target = nullptr;
}

SpriteBlitter::~SpriteBlitter()
{
    if (m_target)
        cairo_surface_mark_dirty(m_target);
}

bool SpriteBlitter::draw(cairo_surface_t* image, const cairo_matrix_t& placement, double alpha)
{
    if (!isOpen() || cairo_surface_get_type(image) != CAIRO_SURFACE_TYPE_IMAGE
        || cairo_image_surface_get_format(image) != CAIRO_FORMAT_ARGB32)
        return false;
    cairo_matrix_t toPixel;
    cairo_matrix_multiply(&toPixel, &placement, &m_userToPixel);
    cairo_matrix_t back = toPixel;
    if (cairo_matrix_invert(&back) != CAIRO_STATUS_SUCCESS)
        return false;
    uint32_t a = uint32_t(pixels::fadeOf(alpha));
    if (a == 0)
        return true;
    cairo_surface_flush(image);
    const unsigned char* data = cairo_image_surface_get_data(image);
    int width = cairo_image_surface_get_width(image), height = cairo_image_surface_get_height(image);
    int stride = cairo_image_surface_get_stride(image);
    if (!data || width <= 0 || height <= 0)
        return true;

    // The pixels whose samples can reach the image: its rectangle widened by
    // the filter's half pixel, placed.
    auto reach = pixels::reachOf(toPixel, width, height);
    if (!reach || !(reach->x1 - reach->x0 < 1e6 && reach->y1 - reach->y0 < 1e6))
        return true;

    // Where a pixel centre samples the image, in fixed point, and the step per pixel along a row.
    int64_t dux = toFixed(back.xx), dvx = toFixed(back.yx);
    // Not turned: every row samples the same columns of the image.
    bool upright = back.xy == 0 && back.yx == 0;
    for (const pixels::Box& clip : m_clip) {
        int x0 = std::max(reach->x0, clip.x0), x1 = std::min(reach->x1, clip.x1);
        int y0 = std::max(reach->y0, clip.y0), y1 = std::min(reach->y1, clip.y1);
        int uprightFrom = x0, uprightTo = x1;
        int64_t uprightU = toFixed(back.xx * (x0 + 0.5) + back.x0) - 0x8000;
        if (upright)
            pixels::narrowRow(uprightU, dux, width, x0, x1, uprightFrom, uprightTo);
        for (int y = y0; y < y1; ++y) {
            int from = x0, to = x1;
            int64_t fu = 0, fv = 0;
            if (upright) {
                from = uprightFrom;
                to = uprightTo;
                fu = uprightU;
                fv = toFixed(back.yy * (y + 0.5) + back.y0) - 0x8000;
                if ((fv >> 16) < -1 || (fv >> 16) >= height)
                    continue;
            } else {
                double u = x0 + 0.5, v = y + 0.5;
                cairo_matrix_transform_point(&back, &u, &v);
                // The bilinear filter samples around the pixel centre half a texel up and left.
                fu = toFixed(u) - 0x8000;
                fv = toFixed(v) - 0x8000;
                pixels::narrowRow(fu, dux, width, x0, x1, from, to);
                pixels::narrowRow(fv, dvx, height, x0, x1, from, to);
            }
            if (from >= to)
                continue;
            fu += dux * (from - x0);
            fv += dvx * (from - x0);
            auto* row = reinterpret_cast<uint32_t*>(m_pixels + size_t(y) * size_t(m_stride));
            for (int x = from; x < to; ++x, fu += dux, fv += dvx) {
                int tx = int(fu >> 16), ty = int(fv >> 16);
                if (tx < -1 || ty < -1 || tx >= width || ty >= height)
                    continue;
                uint32_t tl = texel(data, stride, width, height, tx, ty);
                uint32_t tr = texel(data, stride, width, height, tx + 1, ty);
                uint32_t bl = texel(data, stride, width, height, tx, ty + 1);
                uint32_t br = texel(data, stride, width, height, tx + 1, ty + 1);
                if ((tl | tr | bl | br) == 0)
                    continue;
                // Seven bits of the fractions weigh the four texels, as pixman's bilinear filter does.
                uint32_t dx = uint32_t((fu >> 9) & 0x7f), dy = uint32_t((fv >> 9) & 0x7f);
                row[x] = blendPixel(tl, tr, bl, br, dx, dy, a, row[x], m_additive);
            }
        }
    }
    return true;
}

}
