#pragma once

// The widget kinds the today view's parts tell apart: masks of the settings
// store's widget type (cfgService::isWidgetType).
constexpr int kClockWidget = 1;
constexpr int kDayWidget = 2;
constexpr int kNowWidget = 4;
constexpr int kDayOrNowWidget = kDayWidget | kNowWidget;

// The now strip's display modes (forecastCtrl::widgetActiveDisplayModeDidChange):
// its trend graphs show only in expanded display.
constexpr int kNowCompact = 1;
constexpr int kNowExpanded = 2;
