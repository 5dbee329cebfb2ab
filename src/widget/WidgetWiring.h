#pragma once

#include "platform/runtime/AppContext.h"
#include "platform/runtime/WiringHook.h"

#include <string>
#include <vector>

// Everything a widget program plugs into its libraries, once at start before
// its panel loads: its own folders and its build kind (the clock widget 1,
// the day widget 2, the now widget 4) for the settings store; the translator
// following the language chosen in the application's settings; positions
// named by the program's location service; the clock and forecast views
// reloading through the weather service, the forecast view with its detail
// pager; and the application program opening the widget's links.
class WidgetWiring {
public:
    WidgetWiring() = delete;

    // The program's name for its folders and its window ("ZephyrixWidget", ...).
    static const char* programName(int widgetType);
    // `application` is the command that starts the application with a URL.
    // What goes into the program's context is filled into `context`; the
    // caller makes it current for as long as the program runs.
    static void install(zx::AppContext& context, int widgetType, std::string application);
    // The hooks install() sets, read from the current context (main thread: a
    // page is made to ask one).
    static std::vector<zx::WiringHook> hooks(int widgetType);
};
