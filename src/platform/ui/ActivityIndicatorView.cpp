/*
 * Draws a ring of fading spokes and turns it with a repeating timer. The timer's existence is the
 * animating state: startAnimating creates it, each tick moves m_phase on by one spoke and asks for
 * a redraw, and stopAnimating drops it. drawRect works out each spoke's fade from m_phase alone.
 * The second half lets a layout file create the view and set its properties.
 */
#include "platform/ui/ActivityIndicatorView.h"

#include "platform/ui/LayoutSetters.h"

#include "platform/gfx/GraphicsContext.h"
#include "platform/runtime/Timer.h"

#include <cmath>
#include <numbers>

namespace zx {

namespace {
    constexpr int spokes = 12;
}

ActivityIndicatorView::ActivityIndicatorView(ActivityIndicatorViewStyle style)
    : m_style(style)
{
    setUserInteractionEnabled(false);
    sizeToFit();
    // A new indicator is not animating and m_hidesWhenStopped starts as true, so it begins hidden
    // until startAnimating shows it.
    setHidden(true);
}

ActivityIndicatorView::~ActivityIndicatorView()
{
    if (m_timer)
        m_timer->invalidate();
}

void ActivityIndicatorView::setActivityIndicatorViewStyle(ActivityIndicatorViewStyle style)
{
    m_style = style;
    setNeedsDisplay();
}

void ActivityIndicatorView::setColor(std::optional<Color> color)
{
    m_color = color;
    setNeedsDisplay();
}

void ActivityIndicatorView::setHidesWhenStopped(bool hides)
{
    m_hidesWhenStopped = hides;
    // Takes effect at once on a stopped indicator: passing false shows it standing still. A
    // turning one stays visible and meets the new setting when it stops.
    if (!isAnimating())
        setHidden(hides);
}

Size ActivityIndicatorView::sizeThatFits(Size) const
{
    return m_style == ActivityIndicatorViewStyle::WhiteLarge ? Size(37, 37) : Size(20, 20);
}

void ActivityIndicatorView::startAnimating()
{
    setHidden(false);
    // A second start while turning keeps the running timer, so the speed does not double and the
    // phase does not jump.
    if (m_timer)
        return;
    std::weak_ptr<View> weak = shared_from_this();
    // Twelve ticks of 1/12 second make one full turn per second. The callback holds the view
    // weakly, so the timer does not keep it alive, and the expiry check comes before any use of
    // this.
    m_timer = Timer::scheduled(1.0 / spokes, true, [this, weak](Timer& t) {
        if (weak.expired())
            return t.invalidate();
        m_phase = (m_phase + 1) % spokes;
        setNeedsDisplay();
    });
}

void ActivityIndicatorView::stopAnimating()
{
    if (m_timer)
        m_timer->invalidate();
    // Dropping the pointer is what makes isAnimating false. m_phase is kept, so the next start
    // goes on from the same spoke.
    m_timer.reset();
    if (m_hidesWhenStopped)
        setHidden(true);
}

void ActivityIndicatorView::drawRect(const Rect&)
{
    auto* ctx = currentContext();
    if (!ctx)
        return;
    Rect b = bounds();
    Color base = m_color.value_or(m_style == ActivityIndicatorViewStyle::Gray ? Color::gray() : Color::white());
    double radius = std::min(b.width(), b.height()) / 2;
    Point c = b.center();
    ctx->setLineWidth(radius * 0.18);
    ctx->setLineCap(LineCap::Round);
    for (int i = 0; i < spokes; ++i) {
        // Age counts how many ticks ago a spoke was the leading one. With m_phase 2, spoke 2 has
        // age 0 and full alpha, spoke 1 has age 1 and 0.93 of it, and spoke 3 has (2 - 3 + 12) %
        // 12 = 11 and 0.23. Adding spokes keeps the remainder from going negative.
        int age = (m_phase - i + spokes) % spokes;
        ctx->setStrokeColor(base.withAlpha(base.a * (1 - age * 0.07)));
        // Spoke 0 points straight up and, as y grows downwards, the numbers run clockwise: spoke 3
        // points right.
        double a = -std::numbers::pi / 2 + i * 2 * std::numbers::pi / spokes;
        ctx->strokeLine(Point(c.x + std::cos(a) * radius * 0.5, c.y + std::sin(a) * radius * 0.5),
            Point(c.x + std::cos(a) * radius * 0.9, c.y + std::sin(a) * radius * 0.9));
    }
}

}

namespace zx {

namespace layout {

    namespace {

        std::shared_ptr<View> makeActivityIndicator(const Rect& frame, const json& properties)
        {
            static const std::map<std::string, ActivityIndicatorViewStyle> styles {
                { "whiteLarge", ActivityIndicatorViewStyle::WhiteLarge },
                { "white", ActivityIndicatorViewStyle::White },
                { "gray", ActivityIndicatorViewStyle::Gray },
            };
            // A missing style reads as "white", and a name that yields no style falls back to
            // White as well.
            auto style = LayoutValues::named(properties.value("style", json("white")), styles);
            auto view = ActivityIndicatorView::create(style.value_or(ActivityIndicatorViewStyle::White));
            // An empty frame leaves the size the constructor gave the view.
            if (!frame.isEmpty())
                view->setFrame(frame);
            return view;
        }

        SetterTable<ActivityIndicatorView> activitySetters()
        {
            return {
                { "style", madeByFactory<ActivityIndicatorView>() },
                { "color",
                    [](ActivityIndicatorView& v, const json& x) { return color(x, [&](auto c) { v.setColor(c); }); } },
                { "hidesWhenStopped",
                    [](ActivityIndicatorView& v, const json& x) {
                        return boolean(x, [&](bool b) { v.setHidesWhenStopped(b); });
                    } },
                { "animating",
                    [](ActivityIndicatorView& v, const json& x) {
                        // Goes through start and stop rather than a flag, so the timer and the
                        // hidden state change together.
                        return boolean(x, [&](bool b) { b ? v.startAnimating() : v.stopAnimating(); });
                    } },
            };
        }

    } // namespace

} // namespace layout

void ActivityIndicatorView::declareLayoutClass(ViewClassRegistry& registry)
{
    using namespace layout;
    registry.registerClass("ActivityIndicatorView",
        ViewClassRegistry::ViewClass {
            makeActivityIndicator, table<ActivityIndicatorView>(activitySetters()), {}, "View", {} });
}

} // namespace zx
