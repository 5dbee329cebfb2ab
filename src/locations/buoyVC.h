#pragma once

#include "locations/stationLinkVC.h"

// The sea or ocean buoy station a saved location's forecast asks for (found
// with the place search in its buoy kind). Buoy data have no switch of their
// own.
class buoyVC : public stationLinkVC {
public:
    buoyVC();

    // Registers this screen with the settings screens, for the options list.
    static void registerScreen();

protected:
    std::optional<std::string> stationCode(const sLocation& location) const override;
    std::optional<std::string> stationName(const sLocation& location) const override;
    void linkStation(sLocation& location, const sLocation* station) override;
};
