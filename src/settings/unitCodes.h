#pragma once

// The unit codes the settings store keeps and the forecast items carry. The
// codes are stored and parsed as integers, so these name the values rather
// than replace the integer fields.
enum etuTempUnits : int {
    etuNone = 0,
    etuCelsius = 1,
    etuFahrenheit = 2,
};

enum ewuWindUnits : int {
    ewuMph = 1,
    ewuKmh = 2,
    ewuMetresPerSecond = 3,
    ewuKnots = 4,
    ewuBeaufort = 5,
};

enum esuSizeUnits : int {
    esuAutomatic = 0, // follows the wind units: inches with mph
    esuMillimetres = 1,
    esuInches = 2,
};
