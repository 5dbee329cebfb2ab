#include "platform/layers/BackdropLayer.h"

#include "platform/gfx/CairoHandles.h"
#include "platform/gfx/GraphicsContext.h"

#include <cairo.h>
#include <cmath>

namespace zx {

void BackdropLayer::setBlurStyle(std::optional<BlurEffectStyle> style)
{
    m_style = style;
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
        cairo_set_source_surface(c.get(), target, -device.x(), -device.y());
        cairo_set_operator(c.get(), CAIRO_OPERATOR_SOURCE);
        cairo_paint(c.get());
    }
    double scale = width / std::max(1.0, bounds().width());
    auto backdrop = Image::adopt(copy.release(), scale);
    ImagePtr blurred;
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
    if (blurred)
        context.drawImage(*blurred, bounds());
}

}
