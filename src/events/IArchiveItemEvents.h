#pragma once

class sArchiveItem;

// Hears which day of the 365-day chart is selected; nullptr when none is.
class IArchiveItemEvents {
public:
    virtual ~IArchiveItemEvents() = default;
    virtual void itemSelected(const sArchiveItem* item) = 0;
};
