#pragma once

#include "platform/ui/AccessibilityTree.h"
#include "platform/views/View.h"

#include <functional>

// The main screen's own view: it takes the wheel turns its pages leave (a map
// keeps them to zoom), so that the wheel pages through the locations like a swipe.
class MainScreenView : public zx::View, public zx::LaidOutLeftToRight {
public:
    // Answers whether the turn was used (notches as the host gives them).
    using WheelHandler = std::function<bool(double notchesX, double notchesY)>;

    explicit MainScreenView(const zx::Rect& frame)
        : View(frame)
    { }

    void setWheelHandler(WheelHandler handler) { m_wheelHandler = std::move(handler); }
    bool wheelTurned(zx::Point point, double notchesX, double notchesY) override;

private:
    WheelHandler m_wheelHandler;
};
