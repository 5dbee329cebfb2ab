#pragma once

// Told that the user swiped for the next (or previous) location.
class scrollNotify {
public:
    virtual ~scrollNotify() = default;
    virtual void showNextView(int direction) = 0;
};
