#pragma once

#include "platform/views/Event.h"
#include "platform/views/GestureRecognizerDelegate.h"

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace zx {

class GestureRecognizer;
class Timer;
class View;

// The numbering the callers compare against: 3 is ended (recognised).
enum class GestureRecognizerState {
    Possible = 0,
    Began = 1,
    Changed = 2,
    Ended = 3,
    Cancelled = 4,
    Failed = 5,
    Recognized = 3
};

// Watches the touches of its view (and the view's subviews) and turns them
// into a gesture. Discrete gestures (tap, swipe) go from possible straight to
// recognised; continuous ones (long press, pan, pinch) begin, change and end.
// Each state change past possible calls the actions.
class GestureRecognizer : public std::enable_shared_from_this<GestureRecognizer> {
public:
    using Action = std::function<void(GestureRecognizer&)>;

    explicit GestureRecognizer(Action action = {});
    virtual ~GestureRecognizer();

    void addTarget(Action action) { m_actions.push_back(std::move(action)); }
    void removeAllTargets() { m_actions.clear(); }

    GestureRecognizerState state() const { return m_state; }
    View* view() const { return m_view; }
    bool isEnabled() const { return m_enabled; }
    void setEnabled(bool enabled);
    GestureRecognizerDelegate* delegate() const { return m_delegate; }
    void setDelegate(GestureRecognizerDelegate* delegate) { m_delegate = delegate; }
    // When the gesture is recognised the view's touches are cancelled.
    bool cancelsTouchesInView() const { return m_cancelsTouchesInView; }
    void setCancelsTouchesInView(bool cancels) { m_cancelsTouchesInView = cancels; }
    bool delaysTouchesBegan() const { return m_delaysTouchesBegan; }
    void setDelaysTouchesBegan(bool delays) { m_delaysTouchesBegan = delays; }
    bool delaysTouchesEnded() const { return m_delaysTouchesEnded; }
    void setDelaysTouchesEnded(bool delays) { m_delaysTouchesEnded = delays; }
    // This recogniser waits until the other has failed, and fails if it succeeds.
    void requireGestureRecognizerToFail(const std::shared_ptr<GestureRecognizer>& other);

    // The centroid of the gesture's touches.
    Point locationInView(const View* view) const;
    size_t numberOfTouches() const { return m_touches.size(); }
    Point locationOfTouch(size_t index, const View* view) const;

    // Fed by the window.
    void handleTouchesBegan(const TouchSet& touches, const Event& event);
    void handleTouchesMoved(const TouchSet& touches, const Event& event);
    void handleTouchesEnded(const TouchSet& touches, const Event& event);
    void handleTouchesCancelled(const TouchSet& touches, const Event& event);
    void setView(View* view) { m_view = view; }
    bool isActive() const;
    bool isFinished() const;
    // Answers whether this recogniser and the other may both recognise.
    bool canRecognizeTogetherWith(GestureRecognizer& other);
    // Back to possible, ready for the next gesture.
    void resetIfFinished();
    // Another recogniser took the touches: a possible gesture fails, a running one is cancelled.
    void preventedByOther();
    const TouchSet& currentTouches() const { return m_touches; }

protected:
    virtual void touchesBegan(const TouchSet& touches, const Event& event) { }
    virtual void touchesMoved(const TouchSet& touches, const Event& event) { }
    virtual void touchesEnded(const TouchSet& touches, const Event& event) { }
    virtual void touchesCancelled(const TouchSet& touches, const Event& event)
    {
        setState(GestureRecognizerState::Cancelled);
    }
    virtual void reset() { }

    void setState(GestureRecognizerState state);
    const TouchSet& touches() const { return m_touches; }
    // Runs fn after the given seconds unless the recogniser is reset first.
    void schedule(double seconds, std::function<void()> fn);
    void cancelScheduled();

private:
    void sendActions();
    bool waitsForFailure() const;
    void failureOfRequiredChanged();
    void enterState(GestureRecognizerState state);
    void takeOverTouches();
    void noteLocation();
    void forgetTouches(const TouchSet& touches);

    std::vector<Action> m_actions;
    GestureRecognizerState m_state { GestureRecognizerState::Possible };
    std::optional<GestureRecognizerState> m_deferred;
    View* m_view { nullptr };
    GestureRecognizerDelegate* m_delegate { nullptr };
    bool m_enabled { true };
    bool m_cancelsTouchesInView { true };
    bool m_delaysTouchesBegan { false };
    bool m_delaysTouchesEnded { true };
    TouchSet m_touches;
    Point m_lastLocation;
    std::vector<std::weak_ptr<GestureRecognizer>> m_required;
    std::vector<std::weak_ptr<GestureRecognizer>> m_waiting;
    std::shared_ptr<Timer> m_timer;
};

// Adds the recogniser unless the list has it already, so that one watching
// several touches is fed, or told to give way, once.
void appendUnique(
    std::vector<std::shared_ptr<GestureRecognizer>>& list, const std::shared_ptr<GestureRecognizer>& recognizer);

}
