#pragma once

// The values of the settings that choose between a few ways of showing
// something, as the settings store keeps them.

// The weather map's time frame (getWXMapTimeMode).
enum ewmTimeMode : int {
    ewmDays = 1,
    ewmHours = 2,
    ewmNow = 3,
};

// What the weather map's points show (getWXMapDataMode).
enum ewdDataMode : int {
    ewdWeather = 0,
    ewdWind = 1,
};

// The "Animations" switch (getAnimationMode) and the night theme
// (getThemeNightMode): on is 1; any other value reads as off.
enum eswSwitch : int {
    eswOff = 0,
    eswOn = 1,
};

// What the badge and the push notices show (getPushValueType).
enum epvPushValue : int {
    epvTemperature = 1,
    epvFeelsLike = 2,
};

// The kind of connection (getConnectionType): three minus the network
// monitor's status.
enum ectConnection : int {
    ectCellular = 1,
    ectWiFi = 2,
    ectNone = 3,
};

// Which row the forecast strip selects at start (getSelectionOption).
enum essSelection : int {
    essCurrentConditions = 0,
    essToday = 1,
};
