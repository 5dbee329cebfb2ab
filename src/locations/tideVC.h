#pragma once

#include "locations/stationLinkVC.h"

// Tide predictions: the tide part of every forecast on or off, and the tide
// station a saved location's forecast asks for (found with the place search
// in its tide-station kind).
class tideVC : public stationLinkVC {
public:
    tideVC();

    // Registers this screen with the settings screens, for the options list.
    static void registerScreen();

protected:
    std::optional<std::string> stationCode(const sLocation& location) const override;
    std::optional<std::string> stationName(const sLocation& location) const override;
    void linkStation(sLocation& location, const sLocation* station) override;
    std::optional<bool> globallyEnabled() const override;
    void setGloballyEnabled(bool enabled) override;
};
