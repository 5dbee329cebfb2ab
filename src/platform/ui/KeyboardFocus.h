#pragma once

#include "platform/ui/IndexPath.h"

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace zx {

class TableView;
class View;

// The keyboard's focus among the elements of the top screen (see
// AccessibilityTree::focusOrder): Tab and Shift+Tab move it in reading
// order, Enter and Space activate the element as a click would
// (ViewActivation). A ring drawn inside the focused view shows it, and goes
// with the view wherever the view goes. One focus for the program, on the
// main thread.
class KeyboardFocus {
public:
    using Observer = std::function<void(View* previous, View* focused)>;
    enum class Arrow { Left, Right, Up, Down };

    static KeyboardFocus& shared();

    // The focused view, or nullptr when there is none or it went away.
    View* focused() const { return m_focused.lock().get(); }
    // Moves to the next element (forward) or the previous one, wrapping
    // round; starts at the first (last) when the focused view is no longer
    // on show. False when the top screen has nothing to focus.
    bool move(bool forward);
    void focus(View* view);
    // Moves within the focused element's container: along a table's cells
    // (up, down), a strip's or tab bar's items and a segmented control's
    // segments (left, right, as they are drawn, so mirrored in right-to-left
    // reading), stopping at the ends. False when the focus is in no such
    // container or the arrow runs across it, so the key keeps its other use.
    bool moveWithin(Arrow arrow);
    // Activates the focused view; false when none is on show.
    bool activateFocused();
    // Enter on a focused text field is the field's own return key (a search
    // field searches), editing it first if it was not; false when the focus
    // is on no field on show.
    bool returnInFocusedField();
    void clear() { focus(nullptr); }
    // The table reloads its rows: the focus on one of its cells, or inside
    // one, stays on that row, in the cell that shows it after the reload.
    // The table asks for the row ahead of the reload and hands it back after.
    std::optional<IndexPath> rowBeforeReload(const TableView& table) const;
    void rowAfterReload(TableView& table, std::optional<IndexPath> row);
    // A screen, popover or panel came up (its view, on show): it is told as
    // a screen change named by its title (the first heading in `titled`,
    // else in the screen). While the keyboard is in use (something has the
    // focus) the focus goes into it: to the field being edited there, else
    // to its first element; the element that had it is kept for the screen's
    // closing. Screen changes are seen here alone, so that every kind of
    // screen hands the focus on alike.
    void screenOpened(View& screen, const View* titled = nullptr);
    // The screen went (its view, off the window now or covered): told as a
    // screen change named by the title of what shows now, and the focus goes
    // back to the element that had it when the screen came, else, when the
    // focus is left on nothing shown, to the first element on show.
    // `others`: screens that went with it (a navigation stack popped by several).
    void screenClosed(View& screen, const std::vector<View*>& others = {});
    // A screen took the place of the one shown before (the side panel's top
    // screen swapped; the one before may be gone already): told as a screen
    // change named by the new one's title. The focus goes back to the
    // element that opened a screen gone, else into the new screen; an opener
    // lost on the way (the screen the new one came from closed while that
    // opener was hidden) is where the new one's closing leads.
    void screenReplaced(View& shown);
    // Hears every change of focus (the accessibility bus tells the reader).
    void setObserver(Observer observer) { m_observer = std::move(observer); }

private:
    void showRing(View* view);
    bool moveAmongSiblings(View& focused, Arrow arrow);
    // The element the arrow steps to among the view's siblings in its
    // container (nullptr at an end); nullopt when the view is not among them.
    std::optional<View*> neighbour(View& view, Arrow arrow);

    // Where an element stands: itself, and for a table's row the row, whose
    // cell a reload of the table may replace or hand to another row.
    struct Place {
        std::weak_ptr<View> view;
        std::weak_ptr<View> table;
        std::optional<IndexPath> row;
    };
    static Place placeOf(View& view);
    // The element standing there now, on show; nullptr when none is.
    static View* find(const Place& place);

    // Screens opened from a focused element, oldest first, with that element.
    struct Opened {
        std::weak_ptr<View> screen;
        Place opener;
    };
    std::vector<Opened> m_opened;
    // The opener of a screen that closed while it was hidden, for the
    // screen the focus went to instead.
    Place m_lost;
    std::weak_ptr<View> m_focused;
    std::shared_ptr<View> m_ring;
    Observer m_observer;
};

}
