#pragma once

#include <functional>

namespace zx {
class View;
}

// Blinks any view: its alpha goes to 0 and back in steps of a given length
// until the duration is used up; then it is shown again and the block runs.
class UIViewBlink {
public:
    static void blinkWithDuration(zx::View& view, double duration, double speed, std::function<void()> completion);
    static void privateBlinkWithDuration(zx::View& view, double duration, double speed, double accumulatedTime,
        bool hide, std::function<void()> completion);
};
