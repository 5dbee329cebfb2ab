#pragma once

#include "settings/cfgService.h"

#include <optional>
#include <string>

// The status line of a follow-me location that has never had a position: its
// page loaded nothing, and the line says so instead of "Updated". A failed
// fix still says "Cannot determine your location".
inline constexpr const char* kPositionUnknownText = "Position unknown";

// Whether the location shown at `index` follows the device and no position is
// known yet.
inline bool followMePositionUnknown(cfgService& cfg, int index)
{
    auto shown = cfg.getLocation(index);
    return shown && cfgService::isFollowByLocation(shown->m_pCode()) && !cfg.getLastKnownLocationRetained();
}
