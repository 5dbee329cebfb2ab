#pragma once

// The feeds step their times by whole days of 24 hours.
namespace feedTime {

inline constexpr double kSecondsPerDay = 86400;

} // namespace feedTime
