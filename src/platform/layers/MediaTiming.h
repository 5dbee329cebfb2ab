#pragma once

namespace zx {

// What an animation shows outside its active time: nothing (Removed), its
// final state afterwards (Forwards), its first state before it begins
// (Backwards), or both.
enum class FillMode { Removed, Forwards, Backwards, Both };

// The time of an object that has a begin time, a speed and an offset relative to
// its parent's time. Layers and animations share these rules.
struct MediaTiming {
    double beginTime { 0 };
    double speed { 1 };
    double timeOffset { 0 };

    // parent time -> local time
    double localTime(double parentTime) const { return (parentTime - beginTime) * speed + timeOffset; }
};

// The media time of the whole program: the run loop's clock.
double currentMediaTime();

}
