/*
 * Draws a blurred copy of what is already on the target under the layer, reusing the last blur
 * while those pixels stay the same. Each draw copies the pixels first and compares them with the
 * kept ones; only a difference in pixels or scale makes a new blur. All layers share one byte
 * count and one list ordered by last use, and a layer is in that list exactly while it holds a
 * kept blur.
 */
#include "platform/layers/BackdropLayer.h"

#include "platform/base/NoDestructor.h"
#include "platform/gfx/CairoHandles.h"
#include "platform/gfx/GraphicsContext.h"

#include <algorithm>
#include <cairo.h>
#include <cmath>
#include <cstring>
#include <list>

namespace zx {

namespace {

    uint64_t s_blursMade = 0;
    size_t s_keptBytes = 0;
    // The layers keeping a blur, the one drawn last at the back (main thread
    // only, as drawing is).
    std::list<BackdropLayer*>& keepers()
    {
        // Not destroyed at exit, since a layer that goes late still removes itself from the list.
        static NoDestructor<std::list<BackdropLayer*>> list;
        return *list;
    }

    size_t bytesOf(const ImagePtr& image)
    {
        if (!image || !image->surface())
            return 0;
        return size_t(cairo_image_surface_get_stride(image->surface())) * size_t(image->pixelHeight());
    }

    // Whether two pictures of the same format hold the same pixels.
    bool samePixels(cairo_surface_t* a, cairo_surface_t* b)
    {
        int width = cairo_image_surface_get_width(a), height = cairo_image_surface_get_height(a);
        if (width != cairo_image_surface_get_width(b) || height != cairo_image_surface_get_height(b)
            || cairo_image_surface_get_format(a) != cairo_image_surface_get_format(b))
            return false;
        int strideA = cairo_image_surface_get_stride(a), strideB = cairo_image_surface_get_stride(b);
        const unsigned char* rowA = cairo_image_surface_get_data(a);
        const unsigned char* rowB = cairo_image_surface_get_data(b);
        // Four bytes per pixel, as in the ARGB32 copies compared here; padding at the end of a row
        // is left out, as it may differ.
        auto rowBytes = size_t(width) * 4;
        for (int y = 0; y < height; ++y, rowA += strideA, rowB += strideB)
            if (std::memcmp(rowA, rowB, rowBytes) != 0)
                return false;
        return true;
    }

}

BackdropLayer::~BackdropLayer()
{
    // The list holds plain pointers, so a layer must leave it before it dies.
    forgetKept();
}

uint64_t BackdropLayer::blursMade()
{
    return s_blursMade;
}

size_t BackdropLayer::keptBytes()
{
    return s_keptBytes;
}

void BackdropLayer::forgetKept()
{
    if (!m_keptBlur)
        return;
    // Counted before the resets, because a null image counts as 0 bytes.
    s_keptBytes -= bytesOf(m_keptUnder) + bytesOf(m_keptBlur);
    m_keptUnder.reset();
    m_keptBlur.reset();
    keepers().remove(this);
}

void BackdropLayer::setBlurStyle(std::optional<BlurEffectStyle> style)
{
    m_style = style;
    // The style is not part of the comparison when drawing, so a blur made in the old style must
    // go.
    forgetKept();
    markChanged();
}

void BackdropLayer::drawDirectContent(GraphicsContext& context, double)
{
    if (!m_style)
        return;
    cairo_t* cr = context.cairo();
    cairo_surface_t* target = cairo_get_group_target(cr);
    Rect device = context.userToDevice().apply(bounds()).integral();
    int width = int(device.width());
    int height = int(device.height());
    if (width <= 0 || height <= 0)
        return;
    cairo_surface_flush(target);
    // A copy of the pixels already drawn under this layer, in device space.
    CairoSurface copy(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height));
    {
        CairoContext c(cairo_create(copy.get()));
        // Shifts the target so that the layer's device corner lands at (0, 0) of the copy.
        cairo_set_source_surface(c.get(), target, -device.x(), -device.y());
        cairo_set_operator(c.get(), CAIRO_OPERATOR_SOURCE);
        cairo_paint(c.get());
    }
    cairo_surface_flush(copy.get());
    // Device pixels per unit of width: 400 pixels for 200 units give 2. The floor of 1 avoids
    // dividing by zero.
    double scale = width / std::max(1.0, bounds().width());
    ImagePtr blurred;
    if (m_keptBlur && m_keptUnder->scale() == scale && samePixels(m_keptUnder->surface(), copy.get())) {
        blurred = m_keptBlur;
        keepers().remove(this);
        keepers().push_back(this);
    } else {
        // Dropped first, so that this layer's old bytes do not count against the new blur.
        forgetKept();
        auto backdrop = Image::adopt(copy.release(), scale);
        ++s_blursMade;
        switch (*m_style) {
        case BlurEffectStyle::ExtraLight:
            blurred = backdrop->extraLightEffect();
            break;
        case BlurEffectStyle::Light:
            blurred = backdrop->lightEffect();
            break;
        case BlurEffectStyle::Dark:
            blurred = backdrop->darkEffect();
            break;
        }
        size_t bytes = bytesOf(backdrop) + bytesOf(blurred);
        // A pair larger than the whole limit is drawn but not kept, and so pushes out no other
        // layer's blur.
        if (blurred && bytes <= kMostKeptBytes) {
            // The blurs drawn longest ago make room.
            while (s_keptBytes + bytes > kMostKeptBytes && !keepers().empty())
                keepers().front()->forgetKept();
            m_keptUnder = std::move(backdrop);
            m_keptBlur = blurred;
            s_keptBytes += bytes;
            keepers().push_back(this);
        }
    }
    if (blurred)
        context.drawImage(*blurred, bounds());
}

}
