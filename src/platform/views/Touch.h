#pragma once

#include "platform/gfx/Point.h"

#include <memory>
#include <vector>

namespace zx {

class GestureRecognizer;
class View;
class Window;

enum class TouchPhase { Began, Moved, Stationary, Ended, Cancelled };

// One finger on the screen, from touch-down to lift-off. Locations are kept in
// window coordinates and converted on request.
class Touch {
public:
    Point locationInView(const View* view) const;
    Point previousLocationInView(const View* view) const;
    TouchPhase phase() const { return m_phase; }
    int tapCount() const { return m_tapCount; }
    double timestamp() const { return m_timestamp; }
    // The view the touch began on. While the finger is down the touch keeps
    // that view alive, as a finger keeps the view it landed on even when the
    // view is taken off the screen; after lift-off it only watches it and
    // answers nullptr once the view is gone.
    View* view() const;
    Window* window() const { return m_window; }
    const std::vector<std::shared_ptr<GestureRecognizer>>& gestureRecognizers() const { return m_recognizers; }

    // Set by the host and the window as the touch moves.
    void setPhase(TouchPhase phase) { m_phase = phase; }
    void setTapCount(int count) { m_tapCount = count; }
    void setTimestamp(double t) { m_timestamp = t; }
    void moveTo(Point windowLocation);
    void startAt(Point windowLocation) { m_location = m_previous = windowLocation; }
    Point windowLocation() const { return m_location; }
    void setView(View* view);
    // The finger is up: the touch no longer keeps its view alive.
    void letGoOfView() { m_heldView.reset(); }
    void setWindow(Window* window) { m_window = window; }
    void setGestureRecognizers(std::vector<std::shared_ptr<GestureRecognizer>> r) { m_recognizers = std::move(r); }
    // The touch stays with its view but the view hears no more of it (a recogniser took it over).
    bool isDeliveredToView() const { return m_deliveredToView; }
    void setDeliveredToView(bool delivered) { m_deliveredToView = delivered; }

private:
    Point m_location;
    Point m_previous;
    TouchPhase m_phase { TouchPhase::Began };
    int m_tapCount { 1 };
    double m_timestamp { 0 };
    View* m_view { nullptr };
    std::shared_ptr<View> m_heldView;
    std::weak_ptr<View> m_watchedView;
    // The view is owned by shared pointers, so m_watchedView tells whether it is still there.
    bool m_viewIsShared { false };
    Window* m_window { nullptr };
    std::vector<std::shared_ptr<GestureRecognizer>> m_recognizers;
    bool m_deliveredToView { true };
};

using TouchSet = std::vector<std::shared_ptr<Touch>>;

}
