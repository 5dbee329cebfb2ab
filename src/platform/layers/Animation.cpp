/*
 * Turns a parent time into a position within an animation's cycle. Elapsed time is the distance
 * from the begin time multiplied by the speed, and activeDuration bounds it. localTime folds it
 * into one cycle, and pacedFraction bends such a time by the timing curve.
 */
#include "platform/layers/Animation.h"

#include "platform/base/Clock.h"

#include <algorithm>
#include <cmath>

namespace zx {

double currentMediaTime()
{
    return Clock::timeNow();
}

// The pointer leads into the map, so setting the same key again changes the value behind it.
const std::any* Animation::valueForKey(const std::string& key) const
{
    auto it = m_values.find(key);
    return it == m_values.end() ? nullptr : &it->second;
}

// A repeat duration wins over a repeat count. The count may be fractional and counts whole
// periods: 1.5 repeats of an autoreversing 2 second animation last 6 seconds.
double Animation::activeDuration() const
{
    double period = effectiveDuration() * (m_autoreverses ? 2 : 1);
    if (m_repeatDuration > 0)
        return m_repeatDuration;
    if (m_repeatCount > 0)
        return std::isinf(m_repeatCount) ? repeatForever : m_repeatCount * period;
    return period;
}

double Animation::endTime() const
{
    double active = activeDuration();
    if (std::isinf(active))
        return repeatForever;
    // At speed 0 local time stands still, so the end is never reached; this also avoids dividing
    // by zero.
    if (m_speed == 0)
        return repeatForever;
    return m_beginTime + active / std::fabs(m_speed);
}

bool Animation::isOver(double parentTime) const
{
    // Reckoned as localTime reckons it: a time rounded past the end there
    // but not here would present the last frame a hair short of the end
    // value, after which nothing would draw the end value itself.
    if (m_speed > 0 && !std::isinf(activeDuration()))
        return (parentTime - m_beginTime) * m_speed >= activeDuration();
    return parentTime >= endTime();
}

std::optional<Animation::LocalTime> Animation::localTime(double parentTime) const
{
    double duration = effectiveDuration();
    double period = duration * (m_autoreverses ? 2 : 1);
    double active = activeDuration();
    double elapsed = (parentTime - m_beginTime) * m_speed;
    bool fillsBackwards = m_fillMode == FillMode::Backwards || m_fillMode == FillMode::Both;
    bool fillsForwards = m_fillMode == FillMode::Forwards || m_fillMode == FillMode::Both;

    if (elapsed < 0) {
        if (!fillsBackwards)
            return std::nullopt;
        elapsed = 0;
    }
    double cycleTime;
    int iteration;
    if (elapsed >= active) {
        if (!fillsForwards)
            return std::nullopt;
        // The end state: where the last (possibly partial) cycle stops.
        double cycles = active / period;
        double whole = std::floor(cycles);
        // A whole number of cycles must end at the close of the last one, not at the start of
        // another: 2 cycles give iteration 1 at a full period, while 2.5 give iteration 2 at half
        // a period. The tolerance absorbs rounding in the division.
        if (cycles - whole < 1e-9 && whole > 0) {
            iteration = int(whole) - 1;
            cycleTime = period;
        } else {
            iteration = int(whole);
            cycleTime = (cycles - whole) * period;
        }
    } else {
        double t = elapsed + m_timeOffset;
        // The offset shifts the starting point and wraps: with 1 second active and an offset of
        // 0.25, elapsed 0.9 becomes 0.15.
        if (!std::isinf(active) && active > 0)
            t = std::fmod(t, active);
        double cycle = std::floor(t / period);
        iteration = int(cycle);
        cycleTime = t - cycle * period;
    }
    // The second half of the period runs backwards: with a duration of 1, 1.25 becomes 0.75.
    if (m_autoreverses && cycleTime > duration)
        cycleTime = 2 * duration - cycleTime;
    return LocalTime { std::clamp(cycleTime, 0.0, duration), iteration };
}

std::optional<double> Animation::nextChange(double parentTime) const
{
    if (m_speed == 0)
        return std::nullopt;
    double elapsed = (parentTime - m_beginTime) * m_speed;
    if (elapsed < 0)
        return m_beginTime;
    if (elapsed >= activeDuration() || holdsStillWhileActive())
        return std::nullopt;
    return parentTime;
}

double Animation::pacedFraction(double localTime) const
{
    // The divisor is never zero, since effectiveDuration replaces a duration of 0.
    double fraction = localTime / effectiveDuration();
    return m_timingFunction ? m_timingFunction->solve(fraction) : fraction;
}

// The delegate is a plain pointer that is not owned here, so it must outlive its use or be
// cleared.
void Animation::notifyDidStart()
{
    if (m_delegate)
        m_delegate->animationDidStart(*this);
    if (m_didStart)
        m_didStart(*this);
}

void Animation::notifyDidStop(bool finished)
{
    if (m_delegate)
        m_delegate->animationDidStop(*this, finished);
    if (m_didStop)
        m_didStop(*this, finished);
}

}
