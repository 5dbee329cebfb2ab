#pragma once

// The screens of this library, registered by class name with the settings
// screen registry so that screens of other libraries open them by name.
class SettingsScreens {
public:
    SettingsScreens() = delete;

    // Registers the options list, units, update interval, advanced, language,
    // icon sets, health alerts, widgets, watch, Siri, About and alert screens,
    // and the location panel, push-only options and location picker the
    // location screens open. Safe to call more than once.
    static void registerAll();
};
