#pragma once

#include "locations/XPGeoNamesLookup.h"

#include "platform/location/ReverseGeocodingProvider.h"

#include <optional>
#include <string>

// Names a position through the program's own location service: the place its
// nearest-place lookup answers first (the lookup the place search uses, sent
// to the place hosts of the settings), as one placemark. A reply without a
// named place is LocationErrorCode::GeocodeFoundNoResult; a service that
// cannot be reached or read, or that has not answered within kTimeLimit, is
// LocationErrorCode::Network.
//
// Start requests on the main thread: the hosts are read from the settings
// there, the request runs on a worker of its own, and the answer comes on the
// main thread, once. A cancelled request ends its worker's request and never
// answers. Each request lives until it is answered or cancelled, so the
// provider may be replaced or go while requests run.
class LocationServiceGeocoder : public zx::ReverseGeocodingProvider {
public:
    // A position's name is worth waiting for this long (seconds); the service
    // itself allows each of its hosts far longer.
    static constexpr double kTimeLimit = 60.0;

    // userID: the identity the service is asked with (the program's by default).
    explicit LocationServiceGeocoder(std::optional<std::string> userID = std::nullopt);

    void reverseGeocode(const zx::Location& location, Answer answer) override;
    Cancel startReverseGeocode(const zx::Location& location, Answer answer) override;

    // The placemark of one place of the service's reply; none without a name.
    static std::optional<zx::Placemark> placemarkOf(const GeoNameRecord& record);

private:
    class Request;

    std::string m_userID;
};
