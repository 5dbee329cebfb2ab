#pragma once

// Which program this build is: the application or one of the widgets. The
// widget values are bits, so isWidgetType takes several of them at once.
enum ewtWidgetType : int {
    ewtApplication = 0,
    ewtClockWidget = 1,
    ewtDayWidget = 2,
    ewtNowWidget = 4,
    ewtDayOrNowWidget = ewtDayWidget | ewtNowWidget,
    ewtAnyWidget = ewtClockWidget | ewtDayWidget | ewtNowWidget,
};
