#pragma once

#include "platform/location/LocationError.h"
#include "platform/location/Placemark.h"

#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace zx {

// A service that names places. It may answer on any thread, once per request.
class ReverseGeocodingProvider {
public:
    using Answer = std::function<void(std::vector<Placemark>, std::optional<LocationError>)>;
    // Ends one request early. Called at most once, on the thread that started
    // the request; afterwards the answer is not wanted (it may still come), so
    // a provider can drop the request and the work behind it.
    using Cancel = std::function<void()>;

    virtual ~ReverseGeocodingProvider() = default;
    virtual void reverseGeocode(const Location& location, Answer answer) = 0;
    // The same request, for a requester that may stop wanting the answer.
    // None (the default) when the provider cannot end a request early.
    virtual Cancel startReverseGeocode(const Location& location, Answer answer)
    {
        reverseGeocode(location, std::move(answer));
        return {};
    }
};

} // namespace zx
