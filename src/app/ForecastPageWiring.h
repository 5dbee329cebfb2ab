#pragma once

#include "platform/runtime/AppContext.h"
#include "platform/runtime/WiringHook.h"

#include <vector>

// What a program that shows forecast pages plugs into them at start: the
// clocks reload through the weather service, every forecast page carries the
// detail pager, the pager's events page holds the events panel, and the
// panel's tide tab shows the tide page. Those screens know each other only
// through these hooks, so the wiring stands above them all, with the program.
// What goes into the program's context is filled into `context`; the caller
// makes it current.
class ForecastPageWiring {
public:
    ForecastPageWiring() = delete;

    static void install(zx::AppContext& context);
    // The hooks install() sets, read from the current context (main thread: a
    // page is made to ask one).
    static std::vector<zx::WiringHook> hooks();
};
