/*
 * Styles layers, runs a frame animation on an image view and shows short text bezels over a view.
 * The two bezel calls share one guard and build the overlay through the same helper, but differ in
 * who ends it: one schedules the hide itself, the other returns the overlay and leaves hiding it
 * to the caller. A missing layer, view or text makes the call do nothing.
 */
#include "settings/screen/cfgScreen.h"

#include "settings/cfgService.h"

#include "platform/base/Format.h"
#include "platform/gfx/Image.h"
#include "platform/layers/Layer.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/ProgressOverlay.h"

#include <vector>

namespace {

constexpr int kProgressFrames = 10;
constexpr double kProgressCycleSeconds = 0.75;
constexpr double kBezelSeconds = 2.0;
constexpr double kBezelMargin = 10.0;

bool hasOverlays()
{
    return cfgService::screenFacts().systemVersion >= 5.0;
}

std::shared_ptr<zx::ProgressOverlay> showBezel(const std::string& text, zx::View* view)
{
    auto overlay = zx::ProgressOverlay::showOnView(view, true);
    overlay->setMode(zx::ProgressOverlay::Mode::Text);
    overlay->setLabelText(text);
    overlay->setMargin(kBezelMargin);
    overlay->setRemoveFromSuperViewOnHide(true);
    return overlay;
}

} // namespace

void cfgScreen::roundedLayer(zx::Layer* layer, float radius, bool shadow)
{
    if (!layer)
        return;
    layer->setMasksToBounds(true);
    if (radius > 0) {
        layer->setCornerRadius(radius);
        layer->setBorderColor(zx::Color(180 / 255.0, 180 / 255.0, 180 / 255.0, 1.0));
        layer->setBorderWidth(1.0);
    }
    if (shadow) {
        // A shadow falls outside the layer's bounds, so the clipping set above has to go off again
        // or the shadow would be cut away.
        layer->setMasksToBounds(false);
        layer->setShadowColor(zx::Color::darkGray());
        layer->setShadowOffset(zx::Size(cfgService::scaleX(5.0f), cfgService::scaleX(5.0f)));
        layer->setShadowOpacity(1.0);
        layer->setShadowRadius(2.0);
    }
}

void cfgScreen::setupProgressBar(zx::ImageView* view, bool started)
{
    if (!view)
        return;
    if (!started) {
        view->stopAnimating();
        return;
    }
    std::vector<zx::ImagePtr> frames;
    for (int frame = 1; frame <= kProgressFrames; ++frame) {
        // A frame whose image is not found is skipped; the rest still share the full cycle time.
        if (auto image = zx::Image::named(zx::format("pbar%04d.png", frame)))
            frames.push_back(image);
    }
    view->setAnimationImages(std::move(frames));
    view->setAnimationDuration(kProgressCycleSeconds);
    // Zero means no limit: the frames cycle until a call with started false.
    view->setAnimationRepeatCount(0);
    view->startAnimating();
}

void cfgScreen::showPopupBezel(const Text& text, zx::View* view)
{
    if (cfgService::isWidgetType(ewtAnyWidget) || !hasOverlays() || !text || !view)
        return;
    showBezel(*text, view)->hideAfterDelay(true, kBezelSeconds);
}

std::shared_ptr<zx::ProgressOverlay> cfgScreen::showPopupBezelEx(const Text& text, zx::View* view)
{
    if (cfgService::isWidgetType(ewtAnyWidget) || !hasOverlays() || !text || !view)
        return nullptr;
    return showBezel(*text, view);
}
