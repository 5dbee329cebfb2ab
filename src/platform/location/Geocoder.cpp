#include "platform/location/Geocoder.h"

#include "platform/location/LocationServices.h"
#include "platform/location/ReverseGeocodingProvider.h"

#include "platform/runtime/RunLoop.h"

#include <algorithm>
#include <atomic>
#include <utility>

namespace zx {

struct Geocoder::Request {
    Completion completion;
    // Set once the completion has been claimed (answer, cancel or drop).
    std::atomic<bool> finished { false };
    // Set when the geocoder goes: an answer already on its way is not told.
    std::atomic<bool> dropped { false };
    // Lets the provider stop work nobody waits for any more (main thread).
    ReverseGeocodingProvider::Cancel cancel;

    void cancelProvider()
    {
        if (auto ending = std::exchange(cancel, nullptr))
            ending();
    }
};

Geocoder::~Geocoder()
{
    // Every request not yet told, answered or not: an answer already posted
    // would otherwise reach an owner that went with the geocoder.
    for (auto& request : m_requests) {
        request->dropped = true;
        if (!request->finished.exchange(true))
            request->cancelProvider();
    }
}

void Geocoder::forgetToldRequests()
{
    std::erase_if(m_requests, [](const auto& request) { return request->finished.load() && !request->completion; });
}

void Geocoder::finish(
    const std::shared_ptr<Request>& request, std::vector<Placemark> placemarks, std::optional<LocationError> error)
{
    if (request->finished.exchange(true))
        return;
    RunLoop::main().post([request, placemarks = std::move(placemarks), error = std::move(error)] {
        auto completion = std::exchange(request->completion, nullptr);
        if (completion && !request->dropped)
            completion(placemarks, error);
    });
}

void Geocoder::reverseGeocodeLocation(const Location& location, Completion completion)
{
    forgetToldRequests();
    auto request = std::make_shared<Request>();
    request->completion = std::move(completion);
    m_requests.push_back(request);

    auto provider = LocationServices::shared().reverseGeocodingProvider();
    if (!provider) {
        finish(request, {}, LocationError { LocationErrorCode::Network, "No reverse geocoding service is available" });
        return;
    }
    auto cancel = provider->startReverseGeocode(
        location, [request](std::vector<Placemark> placemarks, std::optional<LocationError> error) {
            finish(request, std::move(placemarks), std::move(error));
        });
    // A provider that answered at once has nothing left to stop.
    if (!request->finished)
        request->cancel = std::move(cancel);
}

void Geocoder::cancelGeocode()
{
    for (auto& request : m_requests) {
        bool running = !request->finished;
        finish(request, {}, LocationError { LocationErrorCode::GeocodeCanceled, "The geocoding was cancelled" });
        if (running)
            request->cancelProvider();
    }
    // Kept until told, so that a geocoder going now still drops the answers.
    forgetToldRequests();
}

bool Geocoder::isGeocoding() const
{
    return std::any_of(
        m_requests.begin(), m_requests.end(), [](const auto& request) { return !request->finished.load(); });
}

} // namespace zx
