#include "locations/LocationServiceGeocoder.h"

#include "settings/cfgService.h"

#include "platform/base/BidiControls.h"
#include "platform/base/Clock.h"
#include "platform/runtime/RunLoop.h"
#include "platform/runtime/Timer.h"

#include <cstdlib>
#include <initializer_list>
#include <utility>

namespace {

// The first of the keys with a value that is not empty, as it may be shown.
std::optional<std::string> firstOf(const GeoNameRecord& record, std::initializer_list<const char*> keys)
{
    for (const char* key : keys) {
        auto it = record.find(key);
        if (it != record.end() && !it->second.empty())
            return zx::withoutBidiControls(it->second);
    }
    return std::nullopt;
}

std::optional<double> numberOf(const GeoNameRecord& record, std::initializer_list<const char*> keys)
{
    auto text = firstOf(record, keys);
    if (!text)
        return std::nullopt;
    char* end = nullptr;
    double value = std::strtod(text->c_str(), &end);
    if (end == text->c_str() || *end != '\0')
        return std::nullopt;
    return value;
}

zx::LocationError serviceError(zx::LocationErrorCode code, std::string description)
{
    return zx::LocationError { code, std::move(description) };
}

} // namespace

// One request: the lookup it sends and the answer it owes. While it runs, the
// deadline timer on the main loop is what holds it, so a loop that is reset
// (or a program that ends) takes it and its lookup's worker down.
class LocationServiceGeocoder::Request : public XPGeoNamesLookupDelegate, public std::enable_shared_from_this<Request> {
public:
    Request(std::string userID, Answer answer)
        : m_lookup(std::move(userID))
        , m_answer(std::move(answer))
    {
        m_lookup.setDelegate(this);
    }
    // The lookup tells its delegate that it ends when it goes.
    ~Request() override { m_lookup.setDelegate(nullptr); }

    void start(const zx::Location& location)
    {
        m_deadline = zx::Timer::scheduled(kTimeLimit, false, [self = shared_from_this()] {
            self->finish(
                {}, serviceError(zx::LocationErrorCode::Network, "The location service did not answer in time"));
        });
        // The lookup sends neither the row count nor the radius.
        m_lookup.findNearbyForLatitude(location.coordinate().latitude, location.coordinate().longitude, 1, 0, {});
    }

    // Ends the request without an answer.
    void cancel() { end(); }

    using XPGeoNamesLookupDelegate::geoNamesLookup;

    void geoNamesLookup(XPGeoNamesLookup&, const GeoNamesResult& places, int, bool, int, bool) override
    {
        for (auto& record : places.records) {
            if (auto placemark = placemarkOf(record)) {
                finish({ std::move(*placemark) }, std::nullopt);
                return;
            }
        }
        finish(
            {}, serviceError(zx::LocationErrorCode::GeocodeFoundNoResult, "The location service knows no place here"));
    }

    void geoNamesLookup(XPGeoNamesLookup&, const std::optional<zx::NetError>& error) override
    {
        finish({},
            serviceError(zx::LocationErrorCode::Network,
                error ? error->description : std::string("The location service sent no readable answer")));
    }

private:
    void finish(std::vector<zx::Placemark> placemarks, std::optional<zx::LocationError> error)
    {
        auto answer = std::exchange(m_answer, nullptr);
        end();
        if (answer)
            answer(std::move(placemarks), std::move(error));
    }

    void end()
    {
        auto self = shared_from_this();
        m_answer = nullptr;
        m_lookup.setDelegate(nullptr);
        m_lookup.cancel();
        if (auto deadline = m_deadline.lock())
            deadline->invalidate();
        // It may be inside a call of its own lookup now: it goes in a later turn.
        zx::RunLoop::main().post([self] {});
    }

    XPGeoNamesLookup m_lookup;
    Answer m_answer;
    std::weak_ptr<zx::Timer> m_deadline;
};

LocationServiceGeocoder::LocationServiceGeocoder(std::optional<std::string> userID)
    : m_userID(userID ? std::move(*userID) : cfgService::getAppID())
{ }

void LocationServiceGeocoder::reverseGeocode(const zx::Location& location, Answer answer)
{
    startReverseGeocode(location, std::move(answer));
}

zx::ReverseGeocodingProvider::Cancel LocationServiceGeocoder::startReverseGeocode(
    const zx::Location& location, Answer answer)
{
    auto request = std::make_shared<Request>(m_userID, std::move(answer));
    request->start(location);
    return [weak = std::weak_ptr<Request>(request)] {
        if (auto running = weak.lock())
            running->cancel();
    };
}

std::optional<zx::Placemark> LocationServiceGeocoder::placemarkOf(const GeoNameRecord& record)
{
    auto name = firstOf(record, { "N", "name" });
    if (!name)
        return std::nullopt;
    zx::Placemark placemark;
    placemark.name = name;
    placemark.locality = name;
    placemark.administrativeArea = firstOf(record, { "S", "state" });
    placemark.country = firstOf(record, { "C", "country", "cnt" });
    // The service names countries, not their codes; a U.S. place shows by its
    // location code, and the U.S. is the one country whose names carry a state.
    if (cfgService::isUS(firstOf(record, { "W", "code" })))
        placemark.ISOcountryCode = "US";
    auto latitude = numberOf(record, { "Lat", "lat" });
    auto longitude = numberOf(record, { "Lon", "lon" });
    if (latitude && longitude)
        placemark.location = zx::Location({ *latitude, *longitude }, 0, 0, 0, zx::Clock::timeNow());
    return placemark;
}
