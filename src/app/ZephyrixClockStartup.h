#pragma once

// The start-up wiring every run of the application does once, before any
// screen or request: the translator follows the language chosen in the
// settings, the settings store knows the alert-type table, a saved change of
// the location list rebuilds the search index, and the tide requests go to
// the tide host of the service-domain table, and the settings screens are
// known by class name (the clock's mode popover shows the settings' list).
class ZephyrixClockStartup {
public:
    static void connectServices();
};
