#pragma once

// A screen that lists alert types: told when the map's alert options changed
// the excluded types, so that it shows them again when it comes back on top.
class IAlertTypesView {
public:
    virtual ~IAlertTypesView() = default;
    virtual void updateAlertTypes() = 0;
};
