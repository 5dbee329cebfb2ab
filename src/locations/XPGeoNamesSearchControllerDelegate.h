#pragma once

#include "locations/XPGeoNamesLookup.h"

#include <optional>
#include <string>

class XPGeoNamesSearchController;

// The owner of a place search screen: names the program toward the service,
// says what to search for, and takes the record the user chose (none when the
// user cancelled). It dismisses the screen.
class XPGeoNamesSearchControllerDelegate {
public:
    virtual ~XPGeoNamesSearchControllerDelegate() = default;
    virtual std::string geoNamesUserIDForSearchController(XPGeoNamesSearchController& screen) = 0;
    // The screen is none when the report does not come from a search screen.
    virtual void geoNamesSearchController(
        XPGeoNamesSearchController* screen, const std::optional<GeoNameRecord>& result)
        = 0;
    // -1 places (and U.S. ZIP codes), 1 buoy and sea-temperature stations, 2 tide stations.
    virtual int m_eltOverrideLocationType() const = 0;
};
