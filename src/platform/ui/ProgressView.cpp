/*
 * Draws a progress bar as a track with a filled part over it, and registers the view for use in
 * layout files. m_progress holds the value asked for and m_shown the fraction painted; an animated
 * change lets a timer move the second towards the first. The layout setters go through the same
 * public methods as code does.
 */
#include "platform/ui/ProgressView.h"

#include "platform/ui/LayoutSetters.h"

#include "platform/ui/Control.h"

#include "platform/base/Clock.h"
#include "platform/gfx/GraphicsContext.h"
#include "platform/runtime/Timer.h"

#include <algorithm>

namespace zx {

ProgressView::ProgressView(ProgressViewStyle style)
    : View(Rect(0, 0, 150, 2))
    , m_style(style)
{
    // The fill is a fraction of the width, so a new size needs a new drawing.
    layer().setNeedsDisplayOnBoundsChange(true);
}

void ProgressView::setProgressViewStyle(ProgressViewStyle style)
{
    m_style = style;
    setNeedsDisplay();
}

// Values outside 0 to 1 are clamped, and progress() returns the new value at once even while the
// bar is still moving.
void ProgressView::setProgress(double progress, bool animated)
{
    m_progress = std::clamp(progress, 0.0, 1.0);
    // Stops the running timer first, or two timers would write m_shown in turn.
    if (m_animation)
        m_animation->invalidate();
    if (!animated) {
        m_shown = m_progress;
        setNeedsDisplay();
        return;
    }
    // Starts from what is on screen, so a change in the middle of an animation does not make the
    // bar jump.
    double from = m_shown;
    double to = m_progress;
    double start = Clock::timeNow();
    std::weak_ptr<View> weak = shared_from_this();
    m_animation = Timer::scheduled(1.0 / 60, true, [this, weak, from, to, start](Timer& t) {
        // The timer holds a plain this pointer, so the weak pointer must be checked before any
        // member is touched.
        if (weak.expired())
            return t.invalidate();
        // Taken from elapsed time, not from a count of ticks, so late ticks do not stretch the
        // 0.25 seconds. Going from 0.2 to 0.6, after 0.1 seconds f is 0.4 and the bar shows 0.36.
        double f = std::clamp((Clock::timeNow() - start) / 0.25, 0.0, 1.0);
        m_shown = from + (to - from) * f;
        setNeedsDisplay();
        if (f >= 1)
            t.invalidate();
    });
}

void ProgressView::setProgressTintColor(std::optional<Color> color)
{
    m_progressTint = color;
    setNeedsDisplay();
}

void ProgressView::setTrackTintColor(std::optional<Color> color)
{
    m_trackTint = color;
    setNeedsDisplay();
}

void ProgressView::setProgressImage(ImagePtr image)
{
    m_progressImage = std::move(image);
    setNeedsDisplay();
}

void ProgressView::setTrackImage(ImagePtr image)
{
    m_trackImage = std::move(image);
    setNeedsDisplay();
}

void ProgressView::drawRect(const Rect&)
{
    auto* ctx = currentContext();
    if (!ctx)
        return;
    Rect b = bounds();
    Rect filled(b.x(), b.y(), b.width() * m_shown, b.height());
    // An image wins over a tint. Without either, the default style gets a grey track and the bar
    // style none.
    if (m_trackImage)
        ctx->drawImage(*m_trackImage, b);
    else if (m_style == ProgressViewStyle::Default || m_trackTint)
        ctx->fillRect(b, m_trackTint.value_or(Color::fromHex(0xb8b8b8)));
    if (m_progressImage) {
        ctx->save();
        // The image is drawn at full width and cut off at the fill, so progress uncovers it
        // instead of stretching it.
        ctx->clipToRect(filled);
        ctx->drawImage(*m_progressImage, b);
        ctx->restore();
    } else {
        ctx->fillRect(filled, m_progressTint.value_or(Control::defaultTintColor()));
    }
}

}

namespace zx {

namespace layout {

    namespace {

        // Any style but "bar" gives the default one, and an empty frame leaves the constructor's
        // 150 by 2.
        std::shared_ptr<View> makeProgressView(const Rect& frame, const json& properties)
        {
            bool bar = stringOr(properties, "style", "default") == "bar";
            auto view = ProgressView::create(bar ? ProgressViewStyle::Bar : ProgressViewStyle::Default);
            if (!frame.isEmpty())
                view->setFrame(frame);
            return view;
        }

        SetterTable<ProgressView> progressSetters()
        {
            return {
                { "style", madeByFactory<ProgressView>() },
                { "progress",
                    [](ProgressView& v, const json& x) { return number(x, [&](double d) { v.setProgress(d); }); } },
                { "progressTintColor",
                    [](ProgressView& v, const json& x) {
                        return color(x, [&](auto c) { v.setProgressTintColor(c); });
                    } },
                { "trackTintColor",
                    [](ProgressView& v, const json& x) { return color(x, [&](auto c) { v.setTrackTintColor(c); }); } },
                { "progressImage",
                    [](ProgressView& v, const json& x) {
                        return read(x, LayoutValues::image, [&](auto i) { v.setProgressImage(i); });
                    } },
                { "trackImage",
                    [](ProgressView& v, const json& x) {
                        return read(x, LayoutValues::image, [&](auto i) { v.setTrackImage(i); });
                    } },
            };
        }

    } // namespace

} // namespace layout

void ProgressView::declareLayoutClass(ViewClassRegistry& registry)
{
    using namespace layout;
    registry.registerClass("ProgressView",
        ViewClassRegistry::ViewClass { makeProgressView, table<ProgressView>(progressSetters()), {}, "View", {} });
}

} // namespace zx
