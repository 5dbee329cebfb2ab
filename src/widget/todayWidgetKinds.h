#pragma once

#include "settings/ewtWidgetType.h"

// The now strip's display modes (forecastCtrl::widgetActiveDisplayModeDidChange):
// its trend graphs show only in expanded display.
constexpr int kNowCompact = 1;
constexpr int kNowExpanded = 2;
