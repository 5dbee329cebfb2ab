/*
 * Computes and strokes the rounded frame of the notification panel, with separate measures for
 * iPad and phone.
 */
#include "settings-ui/LocationSettingsView.h"

#include "settings/cfgService.h"

#include "platform/gfx/GraphicsContext.h"
#include "platform/gfx/Path.h"

zx::Rect LocationSettingsView::frameRect()
{
    // At a scale of 1 this is 214 by 105 at (4, 4): taking 8 off 222 leaves a margin of 4 on
    // either side.
    if (cfgService::isIPad())
        return zx::Rect(cfgService::scaleX(4), cfgService::scaleX(4), cfgService::scaleX(222) - cfgService::scaleX(8),
            cfgService::scaleX(35) + cfgService::scaleX(70));
    return zx::Rect(cfgService::scaleX(4), cfgService::scaleX(5), cfgService::scaleX(276),
        cfgService::scaleX(45) + cfgService::scaleX(78));
}

void LocationSettingsView::drawRect(const zx::Rect&)
{
    auto* context = zx::View::currentContext();
    if (!context)
        return;
    zx::Rect frame = frameRect();
    constexpr double radius = 5;
    zx::Path path;
    // Starting halfway up the left edge keeps the start and end of the path away from the rounded
    // corners.
    path.moveTo(zx::Point(frame.minX(), frame.midY()));
    path.arcTo(zx::Point(frame.minX(), frame.minY()), zx::Point(frame.midX(), frame.minY()), radius);
    path.arcTo(zx::Point(frame.maxX(), frame.minY()), zx::Point(frame.maxX(), frame.midY()), radius);
    path.arcTo(zx::Point(frame.maxX(), frame.maxY()), zx::Point(frame.midX(), frame.maxY()), radius);
    path.arcTo(zx::Point(frame.minX(), frame.maxY()), zx::Point(frame.minX(), frame.midY()), radius);
    path.close();
    // Save and restore keep the shadow and stroke settings from affecting later drawing.
    context->save();
    context->setStrokeColor(zx::Color::gray());
    context->setLineWidth(cfgService::scaleX(1));
    context->setShadow(zx::Point(4, -5), 10);
    context->strokePath(path);
    context->restore();
}
