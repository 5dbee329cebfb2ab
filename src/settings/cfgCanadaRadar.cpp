#include "settings/cfgCanadaRadar.h"

#include <algorithm>

namespace {

// The full lists are far longer (station numbers run from 1 to 2558, place
// identifiers from 105881791 to 106696260); only the entries known for certain
// are listed, so that no place is wrongly shown as covered.
constexpr std::int32_t kFirstProviderStations[] = { 1, 2, 3, 5, 8, 9, 12, 2556, 2557, 2558 };
constexpr std::int32_t kSecondProviderPlaces[] = { 106167865, 106077243, 106173331 };

bool listed(std::span<const std::int32_t> table, std::int32_t value)
{
    return std::find(table.begin(), table.end(), value) != table.end();
}

} // namespace

namespace cfgCanadaRadar {

std::span<const std::int32_t> firstProviderStations()
{
    return kFirstProviderStations;
}

std::span<const std::int32_t> secondProviderPlaces()
{
    return kSecondProviderPlaces;
}

bool hasFirstProviderStation(std::int32_t number)
{
    return listed(firstProviderStations(), number);
}

bool hasSecondProviderPlace(std::int32_t identifier)
{
    return listed(secondProviderPlaces(), identifier);
}

} // namespace cfgCanadaRadar
