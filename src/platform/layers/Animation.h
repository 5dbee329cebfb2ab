#pragma once

#include "platform/layers/AnimationDelegate.h"
#include "platform/layers/MediaTiming.h"
#include "platform/layers/MediaTimingFunction.h"

#include <any>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <string>

namespace zx {

class AnimationTarget;

// The base of every animation: timing (begin time, duration, speed, offset,
// repetition, autoreverse, fill), pacing, removal on completion, a delegate
// and free key-value entries. A layer keeps its own copy of what it is given.
class Animation {
public:
    static constexpr double repeatForever = std::numeric_limits<double>::infinity();

    virtual ~Animation() = default;
    virtual std::shared_ptr<Animation> copy() const = 0;

    double beginTime() const { return m_beginTime; }
    void setBeginTime(double t) { m_beginTime = t; }
    // A duration of 0 means the default of a quarter of a second.
    double duration() const { return m_duration; }
    void setDuration(double d) { m_duration = d; }
    double speed() const { return m_speed; }
    void setSpeed(double s) { m_speed = s; }
    double timeOffset() const { return m_timeOffset; }
    void setTimeOffset(double t) { m_timeOffset = t; }
    double repeatCount() const { return m_repeatCount; }
    void setRepeatCount(double c) { m_repeatCount = c; }
    double repeatDuration() const { return m_repeatDuration; }
    void setRepeatDuration(double d) { m_repeatDuration = d; }
    bool autoreverses() const { return m_autoreverses; }
    void setAutoreverses(bool a) { m_autoreverses = a; }
    FillMode fillMode() const { return m_fillMode; }
    void setFillMode(FillMode f) { m_fillMode = f; }
    bool isRemovedOnCompletion() const { return m_removedOnCompletion; }
    void setRemovedOnCompletion(bool r) { m_removedOnCompletion = r; }
    const std::optional<MediaTimingFunction>& timingFunction() const { return m_timingFunction; }
    void setTimingFunction(std::optional<MediaTimingFunction> f) { m_timingFunction = f; }

    AnimationDelegate* delegate() const { return m_delegate; }
    void setDelegate(AnimationDelegate* d) { m_delegate = d; }
    // Closures called beside the delegate, for callers that have no delegate object.
    void setDidStartHandler(std::function<void(Animation&)> f) { m_didStart = std::move(f); }
    void setDidStopHandler(std::function<void(Animation&, bool)> f) { m_didStop = std::move(f); }

    void setValue(const std::string& key, std::any value) { m_values[key] = std::move(value); }
    const std::any* valueForKey(const std::string& key) const;
    template<typename T> std::optional<T> valueForKeyAs(const std::string& key) const
    {
        auto* v = valueForKey(key);
        if (!v)
            return std::nullopt;
        if (auto* t = std::any_cast<T>(v))
            return *t;
        return std::nullopt;
    }

    // Timing evaluation, in the time of the object the animation is attached to.
    double effectiveDuration() const { return m_duration > 0 ? m_duration : 0.25; }
    double activeDuration() const;
    // Parent time at which the active period ends (infinity for endless animations).
    double endTime() const;
    bool hasBegun(double parentTime) const { return parentTime >= m_beginTime; }
    bool isOver(double parentTime) const;

    struct LocalTime {
        double time { 0 }; // 0 .. effectiveDuration
        int iteration { 0 };
    };
    // The time within one cycle at the parent time, or nothing when the animation has no effect then.
    std::optional<LocalTime> localTime(double parentTime) const;

    // Changes the presented properties of the layer at the parent time.
    virtual void apply(AnimationTarget& layer, double parentTime) const = 0;
    // The parent time from which what the animation applies may next differ
    // from what it applies at parentTime: parentTime itself while it changes,
    // nullopt when it never changes again (over and filled, or over and gone).
    virtual std::optional<double> nextChange(double parentTime) const;

    void notifyDidStart();
    void notifyDidStop(bool finished);

protected:
    Animation() = default;
    // Whether what it applies stays the same all through its active time
    // (a value held from one step to the next).
    virtual bool holdsStillWhileActive() const { return false; }
    Animation(const Animation&) = default;

    double pacedFraction(double localTime) const;

private:
    double m_beginTime { 0 };
    double m_duration { 0 };
    double m_speed { 1 };
    double m_timeOffset { 0 };
    double m_repeatCount { 0 };
    double m_repeatDuration { 0 };
    bool m_autoreverses { false };
    FillMode m_fillMode { FillMode::Removed };
    bool m_removedOnCompletion { true };
    std::optional<MediaTimingFunction> m_timingFunction;
    AnimationDelegate* m_delegate { nullptr };
    std::function<void(Animation&)> m_didStart;
    std::function<void(Animation&, bool)> m_didStop;
    std::map<std::string, std::any> m_values;
};

}
