#pragma once

// The display modes of the forecast page. Each owner hands its mode down as
// an integer through the page's children (and the weather-map popover takes
// it from its stored forecast-mode setting), so these name its values rather
// than replace the integer.
enum efcMode : int {
    efcMainScreen = 0,
    efcMapDays = 1, // weather-map popover, day by day
    efcMapNow = 2, // weather-map popover, current conditions
    efcAlertMap = 3, // alert-map popover
    efcMapHours = 4, // weather-map popover, hour by hour
    efcDayWidget = 5, // the day widget's strip
    efcStations = 6, // station pages
    efcMultiViewWidget = 7, // the clock widget's multi-view
    efcNowWidget = 8,
};
