#include "platform/ui/AccessibilityTree.h"

#include "platform/ui/Window.h"

#include <algorithm>

namespace zx {

namespace {

    // Below this a view is as good as invisible (a fade's end, a hidden pane).
    constexpr double kVisibleAlpha = 0.01;

    // Roles whose elements are read whole: what they hold is their name.
    bool isReadWhole(AccessibilityRole role)
    {
        switch (role) {
        case AccessibilityRole::None:
        case AccessibilityRole::Table:
        case AccessibilityRole::PageTabList:
        case AccessibilityRole::Dialog:
        case AccessibilityRole::PopupMenu:
        case AccessibilityRole::Frame:
        // A field's text is its own; the buttons inside it are elements.
        case AccessibilityRole::TextEntry:
            return false;
        default:
            return true;
        }
    }

    bool isShownAlone(const View& view)
    {
        return !view.isHidden() && view.alpha() >= kVisibleAlpha && !view.isAccessibilityHidden();
    }

    bool holdsModal(const View& view)
    {
        if (!isShownAlone(view))
            return false;
        if (view.accessibilityViewIsModal())
            return true;
        return std::any_of(
            view.subviews().begin(), view.subviews().end(), [](const auto& sub) { return holdsModal(*sub); });
    }

    bool liesOpaqueOver(const View& top, const View& below)
    {
        auto colour = top.backgroundColor();
        bool opaque = colour && colour->a >= 0.99 && top.alpha() >= 0.99;
        return opaque && top.transform().isIdentity() && top.frame().contains(below.frame());
    }

    // A container that does not clip may lie off the window while what it
    // holds shows (a pager's page placed by its content's offset); its
    // elements are judged each by their own place.
    bool liesOutside(const View& view)
    {
        bool judgedByContent = view.accessibilityRole() == AccessibilityRole::None && !view.clipsToBounds();
        return !judgedByContent && AccessibilityTree::screenRect(view).isEmpty();
    }

    // A control drawn over the point within the view's subtree (a corner
    // button over a map): a tap there reaches it, not what lies under it.
    bool holdsAControlOver(const View& view, Point middle)
    {
        if (!isShownAlone(view))
            return false;
        if (view.accessibilityRole() != AccessibilityRole::None && view.isUserInteractionEnabled())
            return AccessibilityTree::screenRect(view).contains(middle);
        return std::any_of(view.subviews().begin(), view.subviews().end(),
            [&](const auto& sub) { return holdsAControlOver(*sub, middle); });
    }

    // What is laid over the point, drawn after the view: a bar (a header over
    // a map), tinted at least half opaque, that takes no touches of its own,
    // or a control that would take the tap meant for the view.
    bool liesUnderSomethingDrawnOver(const View& view, Point middle)
    {
        for (const View* at = &view; at->superview(); at = at->superview()) {
            const auto& siblings = at->superview()->subviews();
            auto self
                = std::find_if(siblings.begin(), siblings.end(), [&](const auto& each) { return each.get() == at; });
            for (auto later = self == siblings.end() ? self : self + 1; later != siblings.end(); ++later) {
                const View& over = **later;
                if (holdsAControlOver(over, middle))
                    return true;
                auto colour = over.backgroundColor();
                if (!isShownAlone(over) || over.isUserInteractionEnabled() || !colour || colour->a * over.alpha() < 0.5)
                    continue;
                if (AccessibilityTree::screenRect(over).contains(middle))
                    return true;
            }
        }
        return false;
    }

} // namespace

std::vector<Window*> AccessibilityTree::windows()
{
    std::vector<Window*> shown;
    for (Window* window : Window::windows()) {
        if (isShownAlone(*window))
            shown.push_back(window);
    }
    return shown;
}

bool AccessibilityTree::holdsElementsOnly(const View& view)
{
    return !isReadWhole(view.accessibilityRole());
}

std::vector<View*> AccessibilityTree::shownSubviews(const View& view)
{
    const auto& all = view.subviews();
    // A modal view covers everything drawn before the subview that holds it.
    size_t first = 0;
    for (size_t i = all.size(); i-- > 0;) {
        if (holdsModal(*all[i])) {
            first = i;
            break;
        }
    }
    std::vector<View*> shown;
    for (size_t i = first; i < all.size(); ++i) {
        View& sub = *all[i];
        if (!isShownAlone(sub) || liesOutside(sub))
            continue;
        bool covered = std::any_of(all.begin() + i + 1, all.end(),
            [&](const auto& later) { return isShownAlone(*later) && liesOpaqueOver(*later, sub); });
        if (!covered)
            shown.push_back(&sub);
    }
    return shown;
}

void AccessibilityTree::collect(const View& view, std::vector<View*>& out)
{
    std::vector<View*> found;
    for (View* sub : shownSubviews(view)) {
        if (sub->accessibilityRole() != AccessibilityRole::None)
            found.push_back(sub);
        else
            collect(*sub, found);
    }
    view.orderAccessibilityElements(found);
    out.insert(out.end(), found.begin(), found.end());
}

// A part cut off by a clipping ancestor still names the element: a strip's
// tile at the strip's edge is read whole, as the reader reaches all of it.
void AccessibilityTree::collectNamingParts(const View& view, std::vector<View*>& out)
{
    for (const auto& each : view.subviews()) {
        View& sub = *each;
        if (!isShownAlone(sub))
            continue;
        if (sub.accessibilityRole() != AccessibilityRole::None)
            out.push_back(&sub);
        else
            collectNamingParts(sub, out);
    }
}

std::vector<View*> AccessibilityTree::children(const View& view)
{
    std::vector<View*> out;
    if (holdsElementsOnly(view))
        collect(view, out);
    // A table draws its reused cells in whatever order it made them; a
    // reader reads its rows from the top.
    if (view.accessibilityRole() == AccessibilityRole::Table)
        std::stable_sort(out.begin(), out.end(),
            [](const View* a, const View* b) { return screenRect(*a).minY() < screenRect(*b).minY(); });
    return out;
}

View* AccessibilityTree::parent(const View& view)
{
    for (View* up = view.superview(); up; up = up->superview()) {
        if (up->accessibilityRole() != AccessibilityRole::None)
            return up;
    }
    return nullptr;
}

bool AccessibilityTree::isExposed(const View& view)
{
    Window* window = view.window();
    if (!window || !isShownAlone(*window))
        return false;
    if (&view == window)
        return true;
    View* container = parent(view);
    if (!container)
        return false;
    auto siblings = children(*container);
    return std::find(siblings.begin(), siblings.end(), &view) != siblings.end() && isExposed(*container);
}

std::string AccessibilityTree::name(const View& view)
{
    std::string own = view.accessibilityName();
    if (!own.empty() || holdsElementsOnly(view))
        return own;
    std::vector<View*> inside;
    collectNamingParts(view, inside);
    std::string joined;
    for (View* each : inside) {
        std::string part = name(*each);
        if (part.empty())
            continue;
        joined += (joined.empty() ? "" : ", ") + part;
    }
    return joined;
}

std::string AccessibilityTree::title(const View& within)
{
    if (!within.window() || (within.accessibilityRole() != AccessibilityRole::None && !isExposed(within)))
        return {};
    std::vector<View*> elements;
    if (within.accessibilityRole() == AccessibilityRole::None)
        collect(within, elements);
    else
        elements = children(within);
    for (View* each : elements) {
        if (each->accessibilityRole() == AccessibilityRole::Heading)
            return name(*each);
        std::string inside = title(*each);
        if (!inside.empty())
            return inside;
    }
    return {};
}

Rect AccessibilityTree::screenRect(const View& view)
{
    Window* window = view.window();
    if (!window)
        return {};
    Rect visible = view.convertRectToView(view.bounds(), nullptr);
    for (const View* up = view.superview(); up; up = up->superview()) {
        if (up->clipsToBounds() || up == window)
            visible = visible.intersection(up->convertRectToView(up->bounds(), nullptr));
    }
    if (visible.isEmpty())
        return {};
    return visible.offsetBy(window->frame().origin.x, window->frame().origin.y);
}

void AccessibilityTree::collectFocusable(const View& view, std::vector<View*>& out)
{
    for (View* child : children(view)) {
        // The focus never rests where a bar or a control laid over hides the element.
        if (child->isAccessibilityFocusable() && !liesUnderSomethingDrawnOver(*child, screenRect(*child).center()))
            out.push_back(child);
        collectFocusable(*child, out);
    }
}

bool AccessibilityTree::readsRightToLeft(const View& view, bool rightToLeft)
{
    if (!rightToLeft)
        return false;
    for (const View* up = &view; up; up = up->superview()) {
        if (dynamic_cast<const LaidOutLeftToRight*>(up))
            return false;
    }
    return true;
}

std::vector<View*> AccessibilityTree::focusOrder(bool rightToLeft)
{
    auto shown = windows();
    std::vector<View*> order;
    for (auto it = shown.rbegin(); it != shown.rend() && order.empty(); ++it)
        collectFocusable(**it, order);
    std::vector<std::pair<View*, Rect>> placed;
    for (View* each : order)
        placed.emplace_back(each, screenRect(*each));
    std::stable_sort(
        placed.begin(), placed.end(), [](const auto& a, const auto& b) { return a.second.minY() < b.second.minY(); });
    // A row takes every element whose middle lies within the first one's height.
    std::vector<View*> sorted;
    for (size_t start = 0; start < placed.size();) {
        double rowBottom = placed[start].second.maxY();
        size_t end = start + 1;
        while (end < placed.size() && placed[end].second.midY() < rowBottom)
            ++end;
        bool backwards = std::any_of(placed.begin() + start, placed.begin() + end,
            [rightToLeft](const auto& each) { return readsRightToLeft(*each.first, rightToLeft); });
        std::stable_sort(placed.begin() + start, placed.begin() + end, [backwards](const auto& a, const auto& b) {
            return backwards ? a.second.maxX() > b.second.maxX() : a.second.minX() < b.second.minX();
        });
        for (size_t i = start; i < end; ++i)
            sorted.push_back(placed[i].first);
        start = end;
    }
    return sorted;
}

}
