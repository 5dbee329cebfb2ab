/*
 * Runs the state machine behind a gesture. Window's calls to handleTouchesBegan and its siblings
 * keep track of the fingers and pass them to the touches hooks, which a gesture answers through
 * setState. setState decides whether a start is allowed, refused or put off until the required
 * recognisers have failed; enterState then makes the change, takes the touches from rivals and
 * views, wakes waiting recognisers and runs the actions. Once the gesture is over and its fingers
 * are up, resetIfFinished returns it to Possible.
 */
#include "platform/views/GestureRecognizer.h"

#include "platform/views/Event.h"
#include "platform/views/Touch.h"
#include "platform/views/View.h"

#include "platform/base/Log.h"
#include "platform/runtime/RunLoop.h"
#include "platform/runtime/Timer.h"

#include <algorithm>

namespace zx {

GestureRecognizer::GestureRecognizer(Action action)
{
    // An empty function is left out, since calling one throws.
    if (action)
        m_actions.push_back(std::move(action));
}

GestureRecognizer::~GestureRecognizer()
{
    cancelScheduled();
}

void GestureRecognizer::setEnabled(bool enabled)
{
    m_enabled = enabled;
    // A running gesture is cancelled so that its actions hear the end; its touches stay recorded
    // until they lift.
    if (!enabled && (m_state == GestureRecognizerState::Began || m_state == GestureRecognizerState::Changed))
        enterState(GestureRecognizerState::Cancelled);
}

void GestureRecognizer::requireGestureRecognizerToFail(const std::shared_ptr<GestureRecognizer>& other)
{
    if (!other || other.get() == this)
        return;
    // Both links are weak, so neither recogniser keeps the other alive: m_required is read when
    // this one wants to start, m_waiting when the other starts or fails.
    m_required.push_back(other);
    other->m_waiting.push_back(weak_from_this());
}

Point GestureRecognizer::locationInView(const View* view) const
{
    // With no fingers left, the last centre that noteLocation kept stands in; otherwise it is the
    // mean, so touches at (10, 20) and (30, 40) give (20, 30).
    if (m_touches.empty())
        return view ? view->convertPointFromView(m_lastLocation, nullptr) : m_lastLocation;
    Point sum;
    for (const auto& t : m_touches)
        sum += t->locationInView(view);
    return sum / double(m_touches.size());
}

Point GestureRecognizer::locationOfTouch(size_t index, const View* view) const
{
    if (index >= m_touches.size())
        return {};
    return m_touches[index]->locationInView(view);
}

void GestureRecognizer::noteLocation()
{
    if (m_touches.empty())
        return;
    Point sum;
    for (const auto& t : m_touches)
        sum += t->windowLocation();
    m_lastLocation = sum / double(m_touches.size());
}

bool GestureRecognizer::isFinished() const
{
    return m_state == GestureRecognizerState::Ended || m_state == GestureRecognizerState::Cancelled
        || m_state == GestureRecognizerState::Failed;
}

bool GestureRecognizer::isActive() const
{
    if (m_state == GestureRecognizerState::Began || m_state == GestureRecognizerState::Changed)
        return true;
    // A recogniser still in Possible counts only while a finger, a deferred start or a running
    // timer could carry it further; an idle one holds nobody back in waitsForFailure.
    return m_state == GestureRecognizerState::Possible
        && (!m_touches.empty() || m_deferred || (m_timer && m_timer->isValid()));
}

void GestureRecognizer::handleTouchesBegan(const TouchSet& touches, const Event& event)
{
    if (!m_enabled)
        return;
    // Fingers are recorded even after the gesture is over, so that resetIfFinished waits for them
    // too.
    for (const auto& t : touches)
        if (std::find(m_touches.begin(), m_touches.end(), t) == m_touches.end())
            m_touches.push_back(t);
    noteLocation();
    if (isFinished() || m_deferred)
        return;
    touchesBegan(touches, event);
}

void GestureRecognizer::handleTouchesMoved(const TouchSet& touches, const Event& event)
{
    if (!m_enabled)
        return;
    noteLocation();
    if (isFinished() || m_deferred)
        return;
    touchesMoved(touches, event);
}

// A recogniser disabled while its fingers were down still lets go of them
// when they lift: each touch holds its recognisers, so a touch kept here
// would keep both alive for good.
void GestureRecognizer::handleTouchesEnded(const TouchSet& touches, const Event& event)
{
    if (m_enabled) {
        noteLocation();
        if (!isFinished() && !m_deferred)
            touchesEnded(touches, event);
    }
    // The fingers go last: the location and touchesEnded still count them, so a gesture ending in
    // that hook is reset later by Window::sendEvent.
    forgetTouches(touches);
}

void GestureRecognizer::handleTouchesCancelled(const TouchSet& touches, const Event& event)
{
    if (m_enabled && !isFinished())
        touchesCancelled(touches, event);
    forgetTouches(touches);
}

void GestureRecognizer::forgetTouches(const TouchSet& touches)
{
    std::erase_if(
        m_touches, [&](const auto& t) { return std::find(touches.begin(), touches.end(), t) != touches.end(); });
}

bool GestureRecognizer::canRecognizeTogetherWith(GestureRecognizer& other)
{
    if (m_delegate && m_delegate->gestureRecognizerShouldRecognizeSimultaneouslyWithGestureRecognizer(*this, other))
        return true;
    if (other.m_delegate
        && other.m_delegate->gestureRecognizerShouldRecognizeSimultaneouslyWithGestureRecognizer(other, *this))
        return true;
    return false;
}

bool GestureRecognizer::waitsForFailure() const
{
    for (const auto& weak : m_required)
        if (auto other = weak.lock(); other && other->m_state != GestureRecognizerState::Failed && other->isActive())
            return true;
    return false;
}

void GestureRecognizer::setState(GestureRecognizerState state)
{
    bool starting = m_state == GestureRecognizerState::Possible
        && (state == GestureRecognizerState::Began || state == GestureRecognizerState::Ended);
    if (starting) {
        if (m_delegate && !m_delegate->gestureRecognizerShouldBegin(*this)) {
            enterState(GestureRecognizerState::Failed);
            return;
        }
        for (const auto& weak : m_required) {
            auto other = weak.lock();
            if (!other)
                continue;
            // Checked before waitsForFailure, which would take a begun recogniser as still
            // undecided and defer instead of failing.
            if (other->m_state == GestureRecognizerState::Began || other->m_state == GestureRecognizerState::Changed
                || other->m_state == GestureRecognizerState::Ended) {
                enterState(GestureRecognizerState::Failed);
                return;
            }
        }
        if (waitsForFailure()) {
            // The state stays Possible, and the touch hooks other than touchesCancelled are held
            // off, until failureOfRequiredChanged enters the kept state or something else ends the
            // wait.
            m_deferred = state;
            return;
        }
    }
    enterState(state);
}

// Begun on a window's touches: recognisers that may not run together with
// this one give way, and the views under the touches lose them when this
// one cancels touches in its view.
void GestureRecognizer::takeOverTouches()
{
    auto touches = currentTouches();
    std::vector<std::shared_ptr<GestureRecognizer>> others;
    for (const auto& touch : touches)
        for (const auto& other : touch->gestureRecognizers())
            if (other.get() != this)
                appendUnique(others, other);
    for (const auto& other : others)
        if ((other->isActive() || other->state() == GestureRecognizerState::Possible)
            && !canRecognizeTogetherWith(*other))
            other->preventedByOther();
    if (!cancelsTouchesInView())
        return;
    for (const auto& touch : touches) {
        if (!touch->isDeliveredToView() || !touch->view())
            continue;
        // Cleared before the call, so a handler that leads back here does not cancel the same
        // touch twice.
        touch->setDeliveredToView(false);
        Event cancel({ touch }, touch->timestamp());
        touch->view()->touchesCancelled({ touch }, &cancel);
    }
}

void GestureRecognizer::enterState(GestureRecognizerState state)
{
    // Indexed by the state's value, so the order must follow the enum.
    static const char* const kStateNames[] = { "possible", "began", "changed", "ended", "cancelled", "failed" };
    if (zx::logWanted(zx::LogLevel::Debug)) {
        zx::logDebug("a gesture on %@ went from %@ to %@",
            m_view ? m_view->accessibilityLabel() : std::string("no view"), kStateNames[int(m_state)],
            kStateNames[int(state)]);
    }
    // Worked out before m_state changes. A one-shot gesture goes straight from Possible to Ended
    // and counts as a start too.
    bool starting = m_state == GestureRecognizerState::Possible
        && (state == GestureRecognizerState::Began || state == GestureRecognizerState::Ended);
    m_state = state;
    m_deferred.reset();
    // An action may drop the last owner; this keeps the object alive to the end. It throws if no
    // shared_ptr owns the recogniser.
    auto self = shared_from_this();
    if (starting) {
        if (m_view && m_view->window())
            takeOverTouches();
        // Whoever waited for this one to fail fails now.
        for (const auto& weak : m_waiting)
            if (auto other = weak.lock(); other && other->m_deferred)
                other->enterState(GestureRecognizerState::Failed);
    }
    if (state != GestureRecognizerState::Possible && state != GestureRecognizerState::Failed)
        sendActions();
    if (state == GestureRecognizerState::Failed) {
        for (const auto& weak : m_waiting)
            if (auto other = weak.lock())
                other->failureOfRequiredChanged();
    }
    // With no finger down, as when a timer ends the gesture, no lift will follow to reset it.
    if (isFinished() && m_touches.empty())
        resetIfFinished();
}

void GestureRecognizer::preventedByOther()
{
    // A gesture that already ended is left as it is; one not yet started fails without its
    // actions, a running one is cancelled with them.
    cancelScheduled();
    if (m_state == GestureRecognizerState::Possible)
        enterState(GestureRecognizerState::Failed);
    else if (m_state == GestureRecognizerState::Began || m_state == GestureRecognizerState::Changed)
        enterState(GestureRecognizerState::Cancelled);
}

void GestureRecognizer::failureOfRequiredChanged()
{
    // With two requirements, the failure of one still leaves the other to wait for.
    if (!m_deferred || waitsForFailure())
        return;
    enterState(*m_deferred);
}

void GestureRecognizer::sendActions()
{
    // A copy, so an action may add or remove actions while they run.
    auto actions = m_actions;
    for (auto& action : actions)
        action(*this);
}

void GestureRecognizer::resetIfFinished()
{
    if (!isFinished() || !m_touches.empty())
        return;
    cancelScheduled();
    m_state = GestureRecognizerState::Possible;
    m_deferred.reset();
    reset();
}

void GestureRecognizer::schedule(double seconds, std::function<void()> fn)
{
    cancelScheduled();
    // The timer holds only a weak reference, so a pending one does not keep the recogniser alive.
    std::weak_ptr<GestureRecognizer> weak = weak_from_this();
    m_timer = RunLoop::main().postAfter(seconds, [weak, fn = std::move(fn)] {
        if (auto self = weak.lock()) {
            // Cleared before fn runs, or a timer that fn schedules anew would be lost.
            self->m_timer.reset();
            fn();
        }
    });
}

void GestureRecognizer::cancelScheduled()
{
    if (m_timer)
        m_timer->invalidate();
    m_timer.reset();
}

void appendUnique(
    std::vector<std::shared_ptr<GestureRecognizer>>& list, const std::shared_ptr<GestureRecognizer>& recognizer)
{
    // The order of first appearance is kept, and a recogniser reached through several touches is
    // listed once.
    if (std::find(list.begin(), list.end(), recognizer) == list.end())
        list.push_back(recognizer);
}

}
