/*
 * Shows columns of rows as wheels that turn under a fixed middle band. After the data source or
 * delegate is set, the next layout reloads the wheels, shares out their widths and places row
 * views; wheels without views have their titles drawn in drawRect. A wheel's position is its
 * `offset`, the distance scrolled from row 0, so the centre of row r lies at mid + r * rowHeight -
 * offset. Drags write the offset directly, while settle() records a glide that step() plays from a
 * timer, storing the row reached and telling the delegate if asked to.
 */
#include "platform/ui/PickerView.h"

#include "platform/ui/LayoutSetters.h"

#include "platform/views/PanGestureRecognizer.h"

#include "platform/base/Clock.h"
#include "platform/gfx/GraphicsContext.h"
#include "platform/gfx/TextLayout.h"
#include "platform/runtime/Timer.h"

#include <algorithm>
#include <cmath>

namespace zx {

namespace {
    constexpr double wheelGap = 4;
    constexpr double defaultRowHeight = 32;
}

// An empty frame keeps its origin but takes a size of 320 by 216.
PickerView::PickerView(const Rect& frame)
    : View(frame.isEmpty() ? Rect(frame.origin, Size(320, 216)) : frame)
{
    setClipsToBounds(true);
    layer().setNeedsDisplayOnBoundsChange(true);
    m_pan = PanGestureRecognizer::create(
        [this](GestureRecognizer& g) { handlePan(static_cast<PanGestureRecognizer&>(g)); });
    addGestureRecognizer(m_pan);
}

PickerView::~PickerView()
{
    // The timer repeats and its callback uses this object, so it must stop here.
    if (m_timer)
        m_timer->invalidate();
}

void PickerView::setDataSource(PickerViewDataSource* dataSource)
{
    m_dataSource = dataSource;
    // Only marks the wheels stale. The reload waits for layout, so setting the source and the
    // delegate together costs one reload.
    m_loaded = false;
    setNeedsLayout();
}

void PickerView::setDelegate(PickerViewDelegate* delegate)
{
    m_delegate = delegate;
    m_loaded = false;
    setNeedsLayout();
}

void PickerView::setShowsSelectionIndicator(bool shows)
{
    m_showsSelectionIndicator = shows;
    setNeedsDisplay();
}

int PickerView::numberOfRowsInComponent(int component) const
{
    return component >= 0 && component < int(m_wheels.size()) ? m_wheels[size_t(component)].rows : 0;
}

Size PickerView::rowSizeForComponent(int component) const
{
    if (component < 0 || component >= int(m_wheels.size()))
        return {};
    auto& w = m_wheels[size_t(component)];
    return Size(w.width, w.rowHeight);
}

void PickerView::loadWheel(int component)
{
    auto& wheel = m_wheels[size_t(component)];
    for (auto& [row, view] : wheel.views)
        view->removeFromSuperview();
    wheel.views.clear();
    // Spare views go too, so that a new delegate isn't handed views made by the old one.
    wheel.reusable.clear();
    wheel.rows = m_dataSource ? std::max(0, m_dataSource->numberOfRowsInComponent(*this, component)) : 0;
    double h = m_delegate ? m_delegate->rowHeightForComponent(*this, component) : -1;
    wheel.rowHeight = h > 0 ? h : defaultRowHeight;
    // The selection survives a reload where it can: row 8 stays 8 with 20 rows but becomes 4 with
    // 5.
    wheel.selected = std::clamp(wheel.selected, 0, std::max(0, wheel.rows - 1));
    wheel.offset = wheel.selected * wheel.rowHeight;
    wheel.moving = false;
}

void PickerView::reloadAllComponents()
{
    // Set before the callbacks below, so that a source or delegate calling selectRow from one
    // doesn't start another reload.
    m_loaded = true;
    int count = m_dataSource ? std::max(0, m_dataSource->numberOfComponentsInPickerView(*this)) : 0;
    // Must come before the resize: dropping a wheel forgets its views but doesn't take them out of
    // the picker.
    for (auto& wheel : m_wheels)
        for (auto& [row, view] : wheel.views)
            view->removeFromSuperview();
    m_wheels.resize(size_t(count));
    for (int c = 0; c < count; ++c)
        loadWheel(c);
    layoutWheels();
}

void PickerView::reloadComponent(int component)
{
    if (!m_loaded) {
        reloadAllComponents();
        return;
    }
    if (component < 0 || component >= int(m_wheels.size()))
        return;
    loadWheel(component);
    layoutRowViews(component);
    setNeedsDisplay();
}

void PickerView::layoutWheels()
{
    Rect b = bounds();
    size_t n = m_wheels.size();
    if (n == 0) {
        setNeedsDisplay();
        return;
    }
    // Wheels given a positive width keep it and the others share the rest. In a width of 320 with
    // three wheels, one fixed at 100, the gaps take 8 and the margins 8, so the other two get (320
    // - 8 - 100 - 8) / 2 = 102 each, and the row starts at x = 4.
    double fixed = 0;
    int flexible = 0;
    std::vector<double> widths(n, -1);
    for (size_t c = 0; c < n; ++c) {
        if (m_delegate)
            widths[c] = m_delegate->widthForComponent(*this, int(c));
        if (widths[c] > 0)
            fixed += widths[c];
        else
            ++flexible;
    }
    double gaps = wheelGap * double(n - 1);
    double share = flexible ? std::max(0.0, b.width() - 2 * wheelGap - fixed - gaps) / flexible : 0;
    double total = fixed + share * flexible + gaps;
    double x = b.x() + (b.width() - total) / 2;
    for (size_t c = 0; c < n; ++c) {
        m_wheels[c].x = x;
        m_wheels[c].width = widths[c] > 0 ? widths[c] : share;
        x += m_wheels[c].width + wheelGap;
        layoutRowViews(int(c));
    }
    setNeedsDisplay();
}

void PickerView::layoutRowViews(int component)
{
    if (!m_delegate)
        return;
    auto& wheel = m_wheels[size_t(component)];
    Rect b = bounds();
    double mid = b.midY();
    // The rows in sight, plus at least one spare at each end. With a height of 216, rows of 32 and
    // offset 320 (row 10 in the band), first is floor(212 / 32) - 1 = 5 and last is ceil(428 / 32)
    // + 1 = 15.
    int first = int(std::floor((wheel.offset - mid) / wheel.rowHeight)) - 1;
    int last = int(std::ceil((wheel.offset + mid) / wheel.rowHeight)) + 1;
    first = std::max(first, 0);
    last = std::min(last, wheel.rows - 1);
    // Rows out of range are retired first, so that the loop below can offer their views for reuse.
    for (auto it = wheel.views.begin(); it != wheel.views.end();) {
        if (it->first < first || it->first > last) {
            it->second->removeFromSuperview();
            wheel.reusable.push_back(it->second);
            it = wheel.views.erase(it);
        } else {
            ++it;
        }
    }
    for (int row = first; row <= last; ++row) {
        auto it = wheel.views.find(row);
        if (it == wheel.views.end()) {
            std::shared_ptr<View> reuse;
            if (!wheel.reusable.empty()) {
                reuse = wheel.reusable.back();
                wheel.reusable.pop_back();
            }
            // `reuse` is null when no spare is left. A delegate that gives no view for the first
            // row leaves `views` empty, which is how drawRect knows to draw this wheel's titles.
            auto view = m_delegate->viewForRow(*this, row, component, reuse);
            if (!view)
                return; // titles, drawn by the picker itself
            view->setUserInteractionEnabled(false);
            addSubview(view);
            it = wheel.views.emplace(row, view).first;
        }
        double y = mid + row * wheel.rowHeight - wheel.offset;
        // Rows further from the band turn away, as on a drum.
        double distance = std::clamp((y - mid) / (b.height() / 2), -1.0, 1.0);
        it->second->setFrame(Rect(wheel.x, y - wheel.rowHeight / 2, wheel.width, wheel.rowHeight));
        it->second->setAlpha(1 - 0.6 * std::fabs(distance));
    }
}

void PickerView::layoutSubviews()
{
    if (!m_loaded && m_dataSource)
        reloadAllComponents();
    else
        layoutWheels();
}

void PickerView::selectRow(int row, int component, bool animated)
{
    // Without this, a row selected before the first layout would find no wheels and be lost.
    if (!m_loaded)
        reloadAllComponents();
    if (component < 0 || component >= int(m_wheels.size()))
        return;
    auto& wheel = m_wheels[size_t(component)];
    if (wheel.rows == 0)
        return;
    row = std::clamp(row, 0, wheel.rows - 1);
    // Stored before a glide begins, so selectedRowInComponent answers the new row at once.
    wheel.selected = row;
    if (animated) {
        settle(component, row * wheel.rowHeight, 0.3, false);
        return;
    }
    // Ends a glide under way; otherwise the next step() would overwrite the offset set here.
    wheel.moving = false;
    wheel.offset = row * wheel.rowHeight;
    layoutRowViews(component);
    setNeedsDisplay();
}

int PickerView::selectedRowInComponent(int component) const
{
    if (component < 0 || component >= int(m_wheels.size()) || m_wheels[size_t(component)].rows == 0)
        return -1;
    return m_wheels[size_t(component)].selected;
}

View* PickerView::viewForRow(int row, int component) const
{
    if (component < 0 || component >= int(m_wheels.size()))
        return nullptr;
    auto& views = m_wheels[size_t(component)].views;
    auto it = views.find(row);
    return it == views.end() ? nullptr : it->second.get();
}

int PickerView::componentAtPoint(Point p) const
{
    // Each wheel also owns half the gap on either side, so a touch between two wheels still finds
    // one.
    for (size_t c = 0; c < m_wheels.size(); ++c)
        if (p.x >= m_wheels[c].x - wheelGap / 2 && p.x < m_wheels[c].x + m_wheels[c].width + wheelGap / 2)
            return int(c);
    return -1;
}

bool PickerView::isSpinning() const
{
    return std::any_of(m_wheels.begin(), m_wheels.end(), [](const Wheel& w) { return w.moving; }) || m_dragged >= 0;
}

double PickerView::clampOffset(const Wheel& wheel, double offset) const
{
    // An empty wheel would give a limit of -rowHeight; the max makes it 0.
    return std::clamp(offset, 0.0, std::max(0.0, (wheel.rows - 1) * wheel.rowHeight));
}

void PickerView::handlePan(PanGestureRecognizer& pan)
{
    switch (pan.state()) {
    case GestureRecognizerState::Began: {
        m_dragged = componentAtPoint(pan.locationInView(this));
        if (m_dragged < 0)
            return;
        auto& wheel = m_wheels[size_t(m_dragged)];
        // Catches a gliding wheel where it is, and the drag goes on from that offset.
        wheel.moving = false;
        m_dragStart = wheel.offset;
        [[fallthrough]];
    }
    case GestureRecognizerState::Changed: {
        if (m_dragged < 0)
            return;
        auto& wheel = m_wheels[size_t(m_dragged)];
        double wanted = m_dragStart - pan.translationInView(this).y;
        double clamped = clampOffset(wheel, wanted);
        // Past either end the wheel follows at a third of the finger's pace: a wanted offset of
        // -30 gives 0 + (-30 - 0) / 3 = -10.
        wheel.offset = clamped + (wanted - clamped) / 3;
        layoutRowViews(m_dragged);
        setNeedsDisplay();
        break;
    }
    case GestureRecognizerState::Ended:
    case GestureRecognizerState::Cancelled: {
        int component = std::exchange(m_dragged, -1);
        if (component < 0)
            return;
        auto& wheel = m_wheels[size_t(component)];
        double velocity = -pan.velocityInView(this).y;
        // The wheel glides on for a moment, then stops on the nearest row.
        double target = clampOffset(wheel, wheel.offset + velocity * 0.25);
        // Rounding to a whole row leaves one exactly in the band. From offset 100 at velocity 400
        // the target is 200, which is 6.25 rows of 32, so the wheel stops at row 6, offset 192.
        target = std::round(target / wheel.rowHeight) * wheel.rowHeight;
        double duration = std::clamp(std::fabs(velocity) / 1500, 0.25, 1.0);
        settle(component, target, duration, true);
        break;
    }
    default:
        break;
    }
}

void PickerView::settle(int component, double target, double duration, bool notify)
{
    auto& wheel = m_wheels[size_t(component)];
    // Starts from the present offset, so a glide that replaces another doesn't jump.
    wheel.from = wheel.offset;
    wheel.to = target;
    wheel.start = Clock::timeNow();
    wheel.duration = duration;
    wheel.moving = true;
    wheel.notify = notify;
    // One timer serves all the wheels; if it is already running, its next tick picks this glide
    // up.
    if (m_timer)
        return;
    // The picker holds the timer, so a strong pointer in the callback would keep both alive.
    // shared_from_this also means the picker must be owned by a shared_ptr before it can glide.
    std::weak_ptr<View> weak = shared_from_this();
    m_timer = Timer::scheduled(1.0 / 60, true, [this, weak](Timer& t) {
        if (weak.expired())
            return t.invalidate();
        step();
    });
}

void PickerView::step()
{
    // The delegate may drop the last outside reference to the picker during didSelectRow; this
    // keeps it alive to the end of the pass.
    auto keep = shared_from_this();
    bool any = false;
    for (size_t c = 0; c < m_wheels.size(); ++c) {
        auto& wheel = m_wheels[c];
        if (!wheel.moving)
            continue;
        double t = wheel.duration > 0 ? std::clamp((Clock::timeNow() - wheel.start) / wheel.duration, 0.0, 1.0) : 1;
        // Fast at first, then slowing: halfway through the time, 1 - 0.5^3 = 87.5% of the way is
        // done.
        wheel.offset = wheel.from + (wheel.to - wheel.from) * (1 - std::pow(1 - t, 3));
        layoutRowViews(int(c));
        if (t < 1) {
            any = true;
            continue;
        }
        wheel.moving = false;
        int row = std::clamp(int(std::lround(wheel.to / wheel.rowHeight)), 0, std::max(0, wheel.rows - 1));
        // Compared before the store. A glide that comes back to the row already selected tells the
        // delegate nothing.
        bool changed = row != wheel.selected;
        wheel.selected = row;
        // Comes after the wheel's state is stored, and `wheel` isn't used again: a reload from the
        // callback can resize m_wheels and leave the reference dangling.
        if (wheel.notify && changed && m_delegate)
            m_delegate->didSelectRow(*this, row, int(c));
    }
    setNeedsDisplay();
    if (!any && m_timer) {
        m_timer->invalidate();
        m_timer.reset();
    }
}

void PickerView::touchesBegan(const TouchSet& touches, const Event*)
{
    if (!touches.empty())
        m_touchStart = touches.front()->locationInView(this);
}

void PickerView::touchesEnded(const TouchSet& touches, const Event*)
{
    if (touches.empty())
        return;
    Point p = touches.front()->locationInView(this);
    // Further than 10 points from where it began, the touch counts as a drag, not a tap.
    if (p.distanceTo(m_touchStart) > 10)
        return;
    // A tap on a row off the band turns that row in.
    int component = componentAtPoint(p);
    if (component < 0)
        return;
    auto& wheel = m_wheels[size_t(component)];
    if (wheel.rows == 0)
        return;
    // Inverts the row placement: with offset 320 and the middle at 108, a tap at y = 170 gives
    // (320 + 62) / 32 = 11.9, so row 12.
    double rowAt = (wheel.offset + p.y - bounds().midY()) / wheel.rowHeight;
    int row = std::clamp(int(std::lround(rowAt)), 0, wheel.rows - 1);
    if (row == wheel.selected)
        return;
    settle(component, row * wheel.rowHeight, 0.3, true);
}

void PickerView::drawRect(const Rect&)
{
    auto* ctx = currentContext();
    if (!ctx)
        return;
    Rect b = bounds();
    double mid = b.midY();
    for (size_t c = 0; c < m_wheels.size(); ++c) {
        auto& wheel = m_wheels[c];
        if (!wheel.views.empty() || !m_delegate)
            continue;
        // The same range as in layoutRowViews; the two should change together.
        int first = std::max(0, int(std::floor((wheel.offset - mid) / wheel.rowHeight)) - 1);
        int last = std::min(wheel.rows - 1, int(std::ceil((wheel.offset + mid) / wheel.rowHeight)) + 1);
        for (int row = first; row <= last; ++row) {
            auto title = m_delegate->titleForRow(*this, row, int(c));
            if (!title)
                continue;
            double y = mid + row * wheel.rowHeight - wheel.offset;
            double distance = std::clamp(std::fabs(y - mid) / (b.height() / 2), 0.0, 1.0);
            // Titles shrink from 21 points in the band to 15.75 at the edge.
            Font font = Font::systemFont(std::max(8.0, 21 * (1 - 0.25 * distance)));
            TextLayout layout(*title, font);
            layout.setWidth(std::max(1.0, wheel.width - 8));
            layout.setMaxLines(1);
            layout.setAlignment(TextAlignment::Center);
            layout.setLineBreakMode(LineBreakMode::TruncateTail);
            Size s = layout.size();
            // In a height of 216, black reaches to just under 13 points from the middle (0.12 *
            // 108); beyond that, titles fade with distance.
            Color color = distance < 0.12 ? Color::black() : Color::white(0.6, 1 - 0.5 * distance);
            layout.draw(*ctx, Point(wheel.x + 4, y - s.height / 2), color);
        }
    }
    if (m_showsSelectionIndicator && !m_wheels.empty()) {
        // The first wheel's row height sets the band for the whole picker.
        double h = m_wheels.front().rowHeight;
        ctx->setFillColor(Color::fromHex(0xc8c7cc));
        ctx->fillRect(Rect(b.x(), mid - h / 2, b.width(), 0.5));
        ctx->fillRect(Rect(b.x(), mid + h / 2, b.width(), 0.5));
    }
}

}

namespace zx {

void PickerView::declareLayoutClass(ViewClassRegistry& registry)
{
    using namespace layout;
    registry.registerClass<PickerView>(
        "PickerView", table<PickerView>({ { "showsSelectionIndicator", [](PickerView& v, const json& x) {
                                               return boolean(x, [&](bool b) { v.setShowsSelectionIndicator(b); });
                                           } } }));
}

} // namespace zx
