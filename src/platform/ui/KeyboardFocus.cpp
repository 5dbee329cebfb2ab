#include "platform/ui/KeyboardFocus.h"

#include "platform/ui/AccessibilityTree.h"
#include "platform/ui/Control.h"
#include "platform/ui/LayoutLoader.h"
#include "platform/ui/SegmentedControl.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextField.h"
#include "platform/ui/ViewActivation.h"
#include "platform/views/AccessibilityNotice.h"
#include "platform/views/ScrollView.h"

#include "platform/base/NoDestructor.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace zx {

namespace {

    constexpr double kRingWidth = 2;
    constexpr double kRingCornerRadius = 4;

    using Arrow = KeyboardFocus::Arrow;

    // How far an arrow steps on a row drawn left to right; 0 across it.
    int horizontalStep(Arrow arrow)
    {
        return arrow == Arrow::Right ? 1 : arrow == Arrow::Left ? -1 : 0;
    }

    int verticalStep(Arrow arrow)
    {
        return arrow == Arrow::Down ? 1 : arrow == Arrow::Up ? -1 : 0;
    }

    bool isRightToLeft()
    {
        return LayoutLoader::direction() == LayoutLoader::Direction::RightToLeft;
    }

    // The container whose elements the arrows walk, and the step an arrow
    // takes through them in reading order; nullptr for an element that
    // stands alone.
    std::pair<const View*, int> containerOf(const View& view, Arrow arrow)
    {
        switch (view.accessibilityRole()) {
        case AccessibilityRole::TableCell:
            for (const View* up = view.superview(); up; up = up->superview()) {
                if (up->accessibilityRole() == AccessibilityRole::Table)
                    return { up, verticalStep(arrow) };
            }
            return { view.superview(), verticalStep(arrow) };
        case AccessibilityRole::ListItem:
        case AccessibilityRole::PageTab: {
            // Where reading order runs right to left, the arrows go as drawn.
            bool backwards = AccessibilityTree::readsRightToLeft(view, isRightToLeft());
            return { view.superview(), horizontalStep(arrow) * (backwards ? -1 : 1) };
        }
        default:
            return { nullptr, 0 };
        }
    }

    // Scrolls each scroll view the view lies in until all of it shows: the
    // focus never rests where the eye cannot follow it.
    void reveal(View& view)
    {
        for (View* up = view.superview(); up; up = up->superview()) {
            auto* scroll = dynamic_cast<ScrollView*>(up);
            if (!scroll || !scroll->isScrollEnabled())
                continue;
            scroll->scrollRectToVisible(view.convertRectToView(view.bounds(), scroll), false);
            // The rows it brings in (a table's cells) are made now, for the next arrow.
            scroll->layoutIfNeeded();
        }
    }

    // At the visible end of a list that scrolls, shows the place one
    // element beyond the view the way the arrow points; false when the list
    // cannot go further.
    bool scrollBeyond(View& view, Arrow arrow)
    {
        for (View* up = view.superview(); up; up = up->superview()) {
            auto* scroll = dynamic_cast<ScrollView*>(up);
            if (!scroll || !scroll->isScrollEnabled())
                continue;
            Rect place = view.convertRectToView(view.bounds(), scroll);
            Point before = scroll->contentOffset();
            scroll->scrollRectToVisible(
                place.offsetBy(horizontalStep(arrow) * place.width(), verticalStep(arrow) * place.height()), false);
            scroll->layoutIfNeeded();
            return scroll->contentOffset() != before;
        }
        return false;
    }

    bool isWithin(const View& view, const View& container)
    {
        for (const View* up = &view; up; up = up->superview()) {
            if (up == &container)
                return true;
        }
        return false;
    }

    // Where the focus goes in a screen that came up: the field being
    // edited there, else its first element in reading order.
    View* firstIn(const View& screen)
    {
        auto order = AccessibilityTree::focusOrder(isRightToLeft());
        for (View* each : order) {
            auto* field = dynamic_cast<TextField*>(each);
            if (field && field->isEditing() && isWithin(*each, screen))
                return each;
        }
        for (View* each : order) {
            if (isWithin(*each, screen))
                return each;
        }
        return nullptr;
    }

    // The table cell the view is or lies in, with its table.
    std::pair<TableViewCell*, TableView*> rowOf(View& view)
    {
        TableViewCell* cell = nullptr;
        for (View* up = &view; up; up = up->superview()) {
            if (!cell)
                cell = dynamic_cast<TableViewCell*>(up);
            else if (auto* table = dynamic_cast<TableView*>(up))
                return { cell, table };
        }
        return { nullptr, nullptr };
    }

} // namespace

KeyboardFocus::Place KeyboardFocus::placeOf(View& view)
{
    Place place { view.weak_from_this(), {}, std::nullopt };
    auto [cell, table] = rowOf(view);
    if (table) {
        place.row = table->indexPathForCell(cell);
        if (place.row)
            place.table = table->weak_from_this();
    }
    return place;
}

View* KeyboardFocus::find(const Place& place)
{
    auto view = place.view.lock();
    if (auto table = std::dynamic_pointer_cast<TableView>(place.table.lock()); table && place.row) {
        table->layoutIfNeeded();
        // The row's cell now, when the one remembered went or shows another row.
        if (auto* cell = table->cellForRowAtIndexPath(*place.row); cell && AccessibilityTree::isExposed(*cell)) {
            if (view && isWithin(*view, *cell) && AccessibilityTree::isExposed(*view))
                return view.get();
            return cell;
        }
    }
    return view && AccessibilityTree::isExposed(*view) ? view.get() : nullptr;
}

std::optional<IndexPath> KeyboardFocus::rowBeforeReload(const TableView& table) const
{
    View* view = focused();
    if (!view)
        return std::nullopt;
    auto [cell, in] = rowOf(*view);
    return in == &table ? table.indexPathForCell(cell) : std::nullopt;
}

void KeyboardFocus::rowAfterReload(TableView& table, std::optional<IndexPath> row)
{
    if (!row || row->section >= table.numberOfSections() || row->row >= table.numberOfRowsInSection(row->section))
        return;
    if (auto* cell = table.cellForRowAtIndexPath(*row)) {
        focus(cell);
        // The same cell again for the row: its ring went with its old content.
        showRing(cell);
    }
}

KeyboardFocus& KeyboardFocus::shared()
{
    static NoDestructor<KeyboardFocus> focus;
    return *focus;
}

bool KeyboardFocus::move(bool forward)
{
    bool rightToLeft = LayoutLoader::direction() == LayoutLoader::Direction::RightToLeft;
    auto order = AccessibilityTree::focusOrder(rightToLeft);
    if (order.empty()) {
        clear();
        return false;
    }
    auto at = std::find(order.begin(), order.end(), focused());
    size_t next;
    if (at == order.end())
        next = forward ? 0 : order.size() - 1;
    else
        next = (size_t(at - order.begin()) + (forward ? 1 : order.size() - 1)) % order.size();
    focus(order[next]);
    return true;
}

bool KeyboardFocus::moveWithin(Arrow arrow)
{
    View* view = focused();
    if (!view || !AccessibilityTree::isExposed(*view))
        return false;
    if (auto* segments = dynamic_cast<SegmentedControl*>(view)) {
        int step = horizontalStep(arrow);
        if (step != 0)
            segments->selectNeighbour(step);
        return step != 0;
    }
    return moveAmongSiblings(*view, arrow);
}

std::optional<View*> KeyboardFocus::neighbour(View& view, Arrow arrow)
{
    auto [container, step] = containerOf(view, arrow);
    std::vector<View*> siblings;
    for (View* each : AccessibilityTree::focusOrder(isRightToLeft())) {
        if (containerOf(*each, arrow).first == container)
            siblings.push_back(each);
    }
    auto at = std::find(siblings.begin(), siblings.end(), &view);
    if (at == siblings.end())
        return std::nullopt;
    auto index = (at - siblings.begin()) + step;
    return index >= 0 && index < std::ssize(siblings) ? siblings[size_t(index)] : nullptr;
}

bool KeyboardFocus::moveAmongSiblings(View& view, Arrow arrow)
{
    auto [container, step] = containerOf(view, arrow);
    if (!container || step == 0)
        return false;
    auto next = neighbour(view, arrow);
    if (!next)
        return false;
    if (!*next && scrollBeyond(view, arrow))
        next = neighbour(view, arrow);
    // At an end the arrow stays taken: it would otherwise page the screen.
    if (next && *next)
        focus(*next);
    return true;
}

void KeyboardFocus::focus(View* view)
{
    View* previous = focused();
    if (previous == view)
        return;
    m_focused = view ? view->weak_from_this() : std::weak_ptr<View>();
    if (view)
        reveal(*view);
    showRing(view);
    if (m_observer)
        m_observer(previous, view);
}

void KeyboardFocus::screenOpened(View& screen, const View* titled)
{
    m_lost = Place();
    screen.layoutIfNeeded();
    std::string title = AccessibilityTree::title(titled ? *titled : screen);
    AccessibilityNotice::post(AccessibilityNotice::Kind::ScreenChanged, title);
    View* opener = focused();
    // Without a focus the screen came by the pointer: no ring appears for it.
    if (!opener || !screen.window())
        return;
    std::erase_if(m_opened, [](const Opened& each) { return each.screen.expired(); });
    // Come to rest again (a panel moved on), it keeps the focus where it is.
    bool again = std::any_of(
        m_opened.begin(), m_opened.end(), [&](const Opened& each) { return each.screen.lock().get() == &screen; });
    if (again && isWithin(*opener, screen))
        return;
    if (View* first = firstIn(screen)) {
        m_opened.push_back({ screen.weak_from_this(), placeOf(*opener) });
        focus(first);
    }
}

void KeyboardFocus::screenClosed(View& screen, const std::vector<View*>& others)
{
    View* opener = nullptr;
    auto closes = [&](const Opened& each) {
        auto shown = each.screen.lock();
        return shown.get() == &screen || std::find(others.begin(), others.end(), shown.get()) != others.end();
    };
    auto first = std::find_if(m_opened.begin(), m_opened.end(), closes);
    bool known = first != m_opened.end();
    Place lost;
    if (known) {
        lost = first->opener;
        opener = find(first->opener);
        // Those opened on top of it went with it.
        m_opened.erase(first, m_opened.end());
    }
    auto windows = AccessibilityTree::windows();
    std::string title = windows.empty() ? std::string() : AccessibilityTree::title(*windows.back());
    AccessibilityNotice::post(AccessibilityNotice::Kind::ScreenChanged, title);
    if (opener) {
        focus(opener);
        return;
    }
    if (known)
        m_lost = lost;
    View* now = focused();
    if ((!now && !known) || (now && AccessibilityTree::isExposed(*now)))
        return;
    auto order = AccessibilityTree::focusOrder(isRightToLeft());
    focus(order.empty() ? nullptr : order.front());
}

void KeyboardFocus::screenReplaced(View& shown)
{
    shown.layoutIfNeeded();
    AccessibilityNotice::post(AccessibilityNotice::Kind::ScreenChanged, AccessibilityTree::title(shown));
    // The screen that went, oldest first: gone, or off the window.
    auto first = std::find_if(m_opened.begin(), m_opened.end(), [&](const Opened& each) {
        auto screen = each.screen.lock();
        return !screen || !screen->window();
    });
    if (first != m_opened.end()) {
        View* opener = find(first->opener);
        m_opened.erase(first, m_opened.end());
        if (opener) {
            focus(opener);
            return;
        }
    }
    View* now = focused();
    if (!now)
        return;
    bool inside = AccessibilityTree::isExposed(*now) && isWithin(*now, shown);
    if (!inside) {
        View* entry = firstIn(shown);
        if (!entry)
            return;
        focus(entry);
    }
    // The way back from the new screen leads where the lost opener stood.
    if (m_lost.view.lock() || m_lost.table.lock())
        m_opened.push_back({ shown.weak_from_this(), std::exchange(m_lost, Place()) });
}

bool KeyboardFocus::activateFocused()
{
    View* view = focused();
    if (!view || !AccessibilityTree::isExposed(*view))
        return false;
    return ViewActivation::activate(*view);
}

bool KeyboardFocus::returnInFocusedField()
{
    auto* field = dynamic_cast<TextField*>(focused());
    if (!field || !AccessibilityTree::isExposed(*field) || !field->becomeFirstResponder())
        return false;
    field->returnKeyPressed();
    return true;
}

void KeyboardFocus::showRing(View* view)
{
    if (m_ring)
        m_ring->removeFromSuperview();
    if (!view)
        return;
    if (!m_ring) {
        m_ring = View::create();
        m_ring->setUserInteractionEnabled(false);
        m_ring->setAutoresizingMask(AutoresizingFlexibleWidth | AutoresizingFlexibleHeight);
        m_ring->layer().setBorderWidth(kRingWidth);
        m_ring->layer().setBorderColor(Control::defaultTintColor());
        m_ring->layer().setCornerRadius(kRingCornerRadius);
    }
    // Inside the view's bounds, so that a clipping view still shows it.
    m_ring->setFrame(view->bounds());
    view->addSubview(m_ring);
}

}
