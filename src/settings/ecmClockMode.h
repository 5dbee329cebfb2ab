#pragma once

// The clock dial's modes as the "clockmode" setting stores them: what the
// sectors show.
enum ecmClockMode : int {
    ecmTemperature = 0,
    ecmFeltTemperature = 1,
    ecmPrecipitationChance = 2,
    ecmUV = 3,
    ecmWind = 4,
    ecmGeomagnetic = 5,
    ecmPrecipitationAmount = 6, // only for the second provider's forecasts
    ecmHumidity = 7,
    ecmDewPoint = 8,
    ecmNext = 9, // given to the setter: step to the following mode
};
