/*
 * Serves one configured coordinate as if it were a location fix. Text from the environment goes
 * through parse(), which splits it at commas and checks the result, and a source is made only from
 * a valid position. start() then reports the stored position with the current time.
 */
#include "platform/location/FixedLocationSource.h"

#include "platform/base/Clock.h"
#include "platform/base/Log.h"

#include <charconv>
#include <cstdlib>
#include <vector>

namespace zx {

namespace {

    std::optional<double> parseNumber(std::string_view text)
    {
        // Only spaces are trimmed; a tab makes the number fail.
        while (!text.empty() && text.front() == ' ')
            text.remove_prefix(1);
        while (!text.empty() && text.back() == ' ')
            text.remove_suffix(1);
        // std::from_chars does not accept a leading plus sign.
        if (!text.empty() && text.front() == '+')
            text.remove_prefix(1);
        double value = 0;
        auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
        // The whole text must be used up, so "12abc" is refused rather than read as 12.
        if (error != std::errc() || end != text.data() + text.size() || text.empty())
            return std::nullopt;
        return value;
    }

} // namespace

FixedLocationSource::FixedLocationSource(const LocationCoordinate2D& coordinate, double accuracy)
    : m_coordinate(coordinate)
    , m_accuracy(accuracy)
{ }

std::optional<FixedLocationSource> FixedLocationSource::parse(std::string_view text)
{
    std::vector<double> numbers;
    while (true) {
        auto comma = text.find(',');
        // At the last part comma is npos and substr() takes all that remains. A trailing comma
        // leaves an empty part, which fails.
        auto number = parseNumber(text.substr(0, comma));
        if (!number)
            return std::nullopt;
        numbers.push_back(*number);
        if (comma == std::string_view::npos)
            break;
        text.remove_prefix(comma + 1);
    }
    if (numbers.size() < 2 || numbers.size() > 3)
        return std::nullopt;
    LocationCoordinate2D coordinate { numbers[0], numbers[1] };
    double accuracy = numbers.size() == 3 ? numbers[2] : kLocationAccuracyNearestTenMeters;
    // Written as a negation so that a NaN accuracy is refused too.
    if (!coordinate.isValid() || !(accuracy > 0))
        return std::nullopt;
    return FixedLocationSource(coordinate, accuracy);
}

std::shared_ptr<FixedLocationSource> FixedLocationSource::fromEnvironment()
{
    const char* text = std::getenv("ZEPHYRIX_POSITION");
    // Unset and empty both count as no position and give no warning; only malformed text is
    // logged.
    if (!text || !*text)
        return nullptr;
    auto parsed = parse(text);
    if (!parsed) {
        logWarning("ZEPHYRIX_POSITION is not \"lat,lon[,accuracy]\"");
        return nullptr;
    }
    return std::make_shared<FixedLocationSource>(*parsed);
}

void FixedLocationSource::start(const Request&, Sink sink)
{
    // The time is read at each start, so a restart gives a newer fix at the same place.
    Location fix(m_coordinate, 0, m_accuracy, -1, Clock::timeNow());
    // Called before start() returns, so the receiver must be ready by then.
    if (sink.locations)
        sink.locations({ fix });
}

} // namespace zx
