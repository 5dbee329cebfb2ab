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
enum epuPressureUnits : int {
    epuInchesOfMercury = 1,
    epuMillimetresOfMercury = 2,
    epuMillibar = 3,
    epuHectopascal = 4,
    epuKilopascal = 5,
    epuPSI = 6,
    epuAtmosphere = 7,
    epuTechnicalAtmosphere = 8,
    epuTorr = 9,
};
// Which pressure a forecast shows: reduced to sea level or at the station.
enum eplPressureLocation : int {
    eplSeaLevel = 1,
    eplStation = 2,
};
// What the humidity tile shows.
enum ehoHumidityOption : int {
    ehoHumidity = 0,
    ehoDewPoint = 1,
};
