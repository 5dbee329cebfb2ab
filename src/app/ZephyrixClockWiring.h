#pragma once

#include "platform/runtime/AppContext.h"
#include "platform/runtime/WiringHook.h"

#include <vector>

// Everything the application plugs into its libraries, once at start before
// any screen or request: the translator follows the language chosen in the
// settings and layout files read the way that language does; the settings
// store knows the alert-type table and rebuilds the search index when the
// location list changes; tide requests go to the tide host of the
// service-domain table; positions are named by the program's location
// service; the settings screens (and the clock's mode list, which is theirs)
// and the side menu's screens are known by class name; the forecast pages get
// their pager, events panel and tide tab; the map's popovers get the
// forecast, buoy, tide, air and alert cards; and the application answers its
// own URL scheme. The libraries know each other only through these hooks.
// What goes into the program's context is filled into `context`; the caller
// makes it current for as long as the program runs.
class ZephyrixClockWiring {
public:
    ZephyrixClockWiring() = delete;

    static void install(zx::AppContext& context);
    // The hooks install() sets, read from the current context (main thread: a
    // page is made to ask one).
    static std::vector<zx::WiringHook> hooks();
};
