#pragma once

#include <cstdint>
#include <span>

// The Canadian codes inside the radar coverage: station numbers of the first
// provider (the number after "CAXX") and place identifiers of the second. The
// tables hold only the entries that could be established; a code missing from
// them reads as outside the coverage.
namespace cfgCanadaRadar {

std::span<const std::int32_t> firstProviderStations();
std::span<const std::int32_t> secondProviderPlaces();

bool hasFirstProviderStation(std::int32_t number);
bool hasSecondProviderPlace(std::int32_t identifier);

} // namespace cfgCanadaRadar
