#pragma once

// The force of the Beaufort scale (0 to 12) for a wind speed in km/h: the
// highest force whose lower bound the speed reaches. Speeds below 1 km/h,
// negative speeds and the unknown mark -10000 give 0.
int beaufortFromKmh(double kmh);
