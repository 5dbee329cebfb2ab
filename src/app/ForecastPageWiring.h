#pragma once

#include "platform/runtime/WiringHook.h"

#include <vector>

// What a program that shows forecast pages plugs into them at start: the
// clocks reload through the weather service, every forecast page carries the
// detail pager, the pager's events page holds the events panel, and the
// panel's tide tab shows the tide page. Those screens know each other only
// through these hooks, so the wiring stands above them all, with the program.
class ForecastPageWiring {
public:
    ForecastPageWiring() = delete;

    static void install();
    // The hooks install() sets (main thread: a page is made to ask one).
    static std::vector<zx::WiringHook> hooks();
};
