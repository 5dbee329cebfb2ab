#pragma once

// The screen shown in a share popover asks its opener to close the popover.
class SharingPopoverDelegate {
public:
    virtual ~SharingPopoverDelegate() = default;
    virtual void dismissPopover() = 0;
};
