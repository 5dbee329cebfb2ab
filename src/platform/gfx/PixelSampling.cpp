/*
 * Works out, in whole device pixels, which part of a target image a painter has to visit. A placed
 * picture becomes one box around its mapped corners, cairo's clip becomes a list of boxes inside
 * the image, and a single row is then cut to the run whose samples meet the picture. Boxes and
 * runs err on the wide side, while a target or clip that does not fit whole pixels is refused.
 */
#include "platform/gfx/PixelSampling.h"

#include <cmath>

namespace zx::pixels {

namespace {

    // Leaves room for rounding in cairo's doubles: 2.9999999 counts as whole, 3.001 does not.
    bool nearWhole(double value)
    {
        return std::fabs(value - std::round(value)) < 1e-6;
    }

} // namespace

std::optional<Box> boxOnDevice(const cairo_matrix_t& m, double left, double top, double right, double bottom)
{
    // Farther than any surface reaches, and short of where pixels overflow an int.
    constexpr double kFar = 1e7;
    double xs[] = { left, right, left, right }, ys[] = { top, top, bottom, bottom };
    double x0 = HUGE_VAL, y0 = HUGE_VAL, x1 = -HUGE_VAL, y1 = -HUGE_VAL;
    // All four corners are mapped because a rotation or skew can make any of them the outermost
    // one.
    for (int i = 0; i < 4; ++i) {
        cairo_matrix_transform_point(&m, &xs[i], &ys[i]);
        x0 = std::min(x0, xs[i]);
        x1 = std::max(x1, xs[i]);
        y0 = std::min(y0, ys[i]);
        y1 = std::max(y1, ys[i]);
    }
    if (!(x0 > -kFar && y0 > -kFar && x1 < kFar && y1 < kFar))
        return std::nullopt;
    // Corners spanning 1.2 to 3.5 give pixels 1 to 4, the end being exclusive.
    return Box { int(std::floor(x0)), int(std::floor(y0)), int(std::ceil(x1)), int(std::ceil(y1)) };
}

bool clipInPixels(cairo_t* cr, std::vector<Box>& boxes, int& offsetX, int& offsetY)
{
    cairo_surface_t* target = cairo_get_group_target(cr);
    if (!target || cairo_surface_get_type(target) != CAIRO_SURFACE_TYPE_IMAGE
        || cairo_image_surface_get_format(target) != CAIRO_FORMAT_ARGB32)
        return false;
    double scaleX = 1, scaleY = 1, ox = 0, oy = 0;
    cairo_surface_get_device_scale(target, &scaleX, &scaleY);
    cairo_surface_get_device_offset(target, &ox, &oy);
    if (scaleX != 1 || scaleY != 1 || !nearWhole(ox) || !nearWhole(oy))
        return false;
    offsetX = int(std::lround(ox));
    offsetY = int(std::lround(oy));
    Box image { 0, 0, cairo_image_surface_get_width(target), cairo_image_surface_get_height(target) };
    cairo_save(cr);
    // cairo reports the clip in user space, so the identity matrix makes it come back in device
    // units; the restore gives the caller its matrix back.
    cairo_identity_matrix(cr);
    cairo_rectangle_list_t* clip = cairo_copy_clip_rectangle_list(cr);
    cairo_restore(cr);
    // A clip that is not made of rectangles comes back as a list with an error status, which still
    // has to be destroyed.
    bool whole = clip->status == CAIRO_STATUS_SUCCESS;
    for (int i = 0; whole && i < clip->num_rectangles; ++i) {
        const cairo_rectangle_t& r = clip->rectangles[i];
        whole = nearWhole(r.x) && nearWhole(r.y) && nearWhole(r.width) && nearWhole(r.height);
        // Both edges are rounded, then moved from device to pixel positions: a left edge at 10
        // with an offset of -4 starts at pixel 6.
        Box box = Box { int(std::lround(r.x)), int(std::lround(r.y)), int(std::lround(r.x + r.width)),
            int(std::lround(r.y + r.height)) }
                      .offsetBy(offsetX, offsetY)
                      .intersected(image);
        if (!box.isEmpty())
            boxes.push_back(box);
    }
    cairo_rectangle_list_destroy(clip);
    // One unfit rectangle voids the boxes gathered before it, along with whatever the caller had
    // in the vector.
    if (!whole)
        boxes.clear();
    return whole;
}

void narrowRow(int64_t f, int64_t step, int64_t limit, int x0, int x1, int& from, int& to)
{
    constexpr int64_t low = -0x10000;
    int64_t high = limit << 16;
    // With no step the whole row samples one position, so it is kept or dropped entire, and the
    // division below is avoided.
    if (step == 0) {
        if (f < low || f >= high)
            to = from;
        return;
    }
    // The steps along the row at which the sample crosses each bound; a negative step meets them
    // in reverse, hence the swap. With f 0, step 0x8000, limit 4 and x0 10 they are -2 and 8, so a
    // long row is cut to [9, 19).
    double k0 = double(low - f) / double(step), k1 = double(high - f) / double(step);
    if (k0 > k1)
        std::swap(k0, k1);
    from = std::max(from, x0 + int(std::max(-1.0, std::floor(k0))));
    to = std::min(to, x0 + int(std::min(double(x1 - x0), std::ceil(k1) + 1)));
}

} // namespace zx::pixels
