#pragma once

#include "platform/location/LocationError.h"
#include "platform/location/Placemark.h"

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace zx {

// Reverse geocoding: the places at a position. Each request's completion runs
// exactly once, later, on the main thread: with placemarks, or with an error
// (no geocoding service, no result, cancelled). There is no built-in place
// database, so without a provider in LocationServices every request answers
// LocationErrorCode::Network and never a made-up place.
class Geocoder {
public:
    using Completion = std::function<void(const std::vector<Placemark>&, const std::optional<LocationError>&)>;

    Geocoder() = default;
    // Requests still running when the geocoder goes are dropped without a
    // call, and the provider is told to stop them.
    ~Geocoder();
    Geocoder(const Geocoder&) = delete;
    Geocoder& operator=(const Geocoder&) = delete;

    void reverseGeocodeLocation(const Location& location, Completion completion);
    // Every running request completes with LocationErrorCode::GeocodeCanceled
    // and the provider is told to stop it.
    void cancelGeocode();
    bool isGeocoding() const;

private:
    struct Request;
    // Drops the requests whose completion has run.
    void forgetToldRequests();
    static void finish(
        const std::shared_ptr<Request>& request, std::vector<Placemark> placemarks, std::optional<LocationError> error);

    std::vector<std::shared_ptr<Request>> m_requests;
};

} // namespace zx
