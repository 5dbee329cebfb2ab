#pragma once

// The forecast providers a location code belongs to, as the settings store
// answers them (getProviderFromLocation) and the forecasts record them.
enum ewpProvider : int {
    ewpNone = 0,
    ewpUS = 1, // codes of the U.S. provider
    ewpForeca = 2, // codes of the second provider
};
