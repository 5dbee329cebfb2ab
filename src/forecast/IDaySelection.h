#pragma once

// Told by the day strip which tile is selected: an index, or -1 to keep the
// current selection or choose the default tile.
class IDaySelection {
public:
    virtual ~IDaySelection() = default;
    virtual void selectedItem(int index) = 0;
};
