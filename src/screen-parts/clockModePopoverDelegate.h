#pragma once

// What the clock-mode list tells the clock that opened it: the mode chosen.
class clockModePopoverDelegate {
public:
    virtual ~clockModePopoverDelegate() = default;
    virtual void selectedValueType(int mode) = 0;
};
