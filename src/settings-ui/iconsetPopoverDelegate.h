#pragma once

// Told which icon set the user picked in the widget icon-set popover (1
// standard, 2 symbols, 3 photo).
class iconsetPopoverDelegate {
public:
    virtual ~iconsetPopoverDelegate() = default;
    virtual void selectedIconset(int iconset) = 0;
};
