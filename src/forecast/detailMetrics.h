#pragma once

// Device-dependent sizes of the forecast page's detail area, in points. Each
// asks the settings store's device tests anew, so a rotation counts from the
// caller's next layout pass.

// The detail page's weather icon height (the icon is 4/3 of it wide).
double getDefaultDetailIconHeight();
// One row of two-value tiles (sun, moon, pressure rows).
double getDefaultDetail2WayHeight();
// One bar tile row.
double getDefaultDetailBarHeight();
// One detail page, the header allowance included; whole points.
double getDefaultDetailHeight();
// The drawing area of the trend graph (lower in the widget programs).
double getDefaultTrendHeight();
