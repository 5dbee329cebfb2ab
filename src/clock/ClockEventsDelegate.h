#pragma once

class CSector;

// What a dial reports to its clock view: selections (by touch or by default,
// the current hour), deselections and mode changes.
class ClockEventsDelegate {
public:
    virtual ~ClockEventsDelegate() = default;
    virtual void selectedSector(CSector* sector, bool byDefault, bool isMove) = 0;
    virtual void unselectedSector(CSector* sector) = 0;
    virtual void clockModeChanged(int mode) = 0;
};
