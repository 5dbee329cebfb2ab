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
    // The view the touch began on.
    View* view() const { return m_view; }
    Window* window() const { return m_window; }
    const std::vector<std::shared_ptr<GestureRecognizer>>& gestureRecognizers() const { return m_recognizers; }

    // Set by the host and the window as the touch moves.
    void setPhase(TouchPhase phase) { m_phase = phase; }
    void setTapCount(int count) { m_tapCount = count; }
    void setTimestamp(double t) { m_timestamp = t; }
    void moveTo(Point windowLocation);
    void startAt(Point windowLocation) { m_location = m_previous = windowLocation; }
    Point windowLocation() const { return m_location; }
    void setView(View* view) { m_view = view; }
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
    Window* m_window { nullptr };
    std::vector<std::shared_ptr<GestureRecognizer>> m_recognizers;
    bool m_deliveredToView { true };
};

using TouchSet = std::vector<std::shared_ptr<Touch>>;

}
