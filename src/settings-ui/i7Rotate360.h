#pragma once

namespace zx {
class Button;
}

// A button's turn about its vertical axis (shown as the button narrowing to
// its edge and widening mirrored, then back), for drawing the eye to it.
class i7Rotate360 {
public:
    i7Rotate360() = delete;

    // Mode 0 eases in over the first half and out over the second; any other mode runs evenly.
    static void rotate360WithDuration(zx::Button& button, double duration, double repeatCount, int timingMode);
    static void rotate360WithDuration(zx::Button& button, double duration, int timingMode);
    static void rotate360WithDuration(zx::Button& button, double duration);
};
