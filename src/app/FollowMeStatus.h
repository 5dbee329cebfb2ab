#pragma once

#include "settings/cfgService.h"

#include <optional>
#include <string>

// The status line of a follow-me location that has never had a position: no
// source answered (none is configured, or it failed), so there is nothing to
// forecast for and the line says so instead of "Updated" or a source's error.
inline constexpr const char* kPositionUnknownText = "Position unknown";

// Whether the location shown at `index` follows the device and no position is
// known yet.
inline bool followMePositionUnknown(cfgService& cfg, int index)
{
    auto shown = cfg.getLocation(index);
    return shown && cfgService::isFollowByLocation(shown->m_pCode()) && !cfg.getLastKnownLocationRetained();
}
