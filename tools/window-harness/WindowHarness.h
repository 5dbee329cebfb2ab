#pragma once

#include "window-harness/ChildProcess.h"
#include "window-harness/Screenshot.h"

#include "sample-service/SampleService.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace zx {

// Time enough for what a window test waits for (a program starting, a screen
// drawn, a tool answering) on a loaded two-core machine. A wait ends as soon
// as what it waits for has come; only one that expects nothing to happen
// needs a shorter time of its own.
inline constexpr double kWindowWaitSeconds = 60;

// What to start in the harness's display.
struct LaunchOptions {
    std::string program {}; // a path; empty: the zephyrixclock program of this build
    std::vector<std::string> arguments {};
    std::string home {}; // ZEPHYRIX_HOME; empty: the harness's own home folder
    std::string device {}; // ZEPHYRIX_DEVICE; empty: the default device profile
    ChildProcess::Environment environment {}; // more variables (an empty value removes one)
};

// One program running in the harness's display, with its window. Window
// coordinates are desktop pixels from the window's top-left corner (one pixel
// a point, as the harness starts programs with ZX_WINDOW_SCALE=1). The
// program is killed when the handle goes.
class AppWindow {
public:
    AppWindow(std::string display, std::string logPath);

    pid_t pid() const { return m_process.pid(); }
    bool running() { return m_process.running(); }
    // What the program printed so far (standard output and errors).
    std::string output() const;
    // Waits until the program has printed `text` (a state it reports, for
    // the tests); false when the time ran out first.
    bool waitForOutput(const std::string& text, double timeout = kWindowWaitSeconds);

    // Waits until the program shows a window; false when it ended first or
    // the time ran out.
    bool waitForWindow(double timeout = kWindowWaitSeconds);
    unsigned long windowId() const { return m_window; }
    // The window's place on the screen.
    PixelRect frame();

    // Real input through the X server (xdotool): a left click, a press-move-
    // release drag, keys by X key name ("Escape", "ctrl+r", "b", "Return")
    // and typed text. The window gets the keyboard focus first.
    bool click(int x, int y);
    bool drag(int fromX, int fromY, int toX, int toY, int steps = 8);
    // Turns the mouse wheel over a point: positive notches away from the user
    // (X button 4), negative towards the user (button 5).
    bool scroll(int x, int y, int notches);
    bool key(const std::string& keys);
    bool type(const std::string& text);
    // Gives the window the keyboard focus and waits until it has it.
    bool focus();
    // Whether the window's class (X11's WM_CLASS, what the desktop matches to
    // a desktop entry) is exactly `windowClass`.
    bool hasWindowClass(const std::string& windowClass);
    // Unmaps and maps the window, as a desktop does when it is minimised and restored.
    bool hide();
    bool show();
    // With a window manager (WindowHarness::Options::windowManager): asks it
    // to minimise the window; whether the window is minimised (ICCCM's
    // iconic state) and whether it is the active one (EWMH's
    // _NET_ACTIVE_WINDOW), as the window manager tells.
    bool minimize();
    bool isMinimized();
    bool isActive();
    // Asks the window to close the way a desktop's close button does.
    bool close();

    std::optional<Screenshot> screenshot();
    // Takes screenshots until `check` accepts one (answered) or the time runs
    // out (the last one, so that a failing test can look at it).
    std::optional<Screenshot> waitForScreen(const std::function<bool(const Screenshot&)>& check,
        double timeout = kWindowWaitSeconds, bool* accepted = nullptr);
    // Takes screenshots until `region` has stayed the same (at most
    // `tolerated` of its pixels changed) for `quiet` seconds: an animation
    // (a push, a popover, a scroll) has ended. The last screenshot either way;
    // `settled` tells which.
    std::optional<Screenshot> waitForStill(PixelRect region, double timeout = kWindowWaitSeconds, double quiet = 0.6,
        double tolerated = 0.002, bool* settled = nullptr);
    std::optional<Screenshot> waitForStill(double timeout = kWindowWaitSeconds)
    {
        return waitForStill({ 0, 0, 1 << 16, 1 << 16 }, timeout);
    }

    std::optional<int> waitForExit(double timeout = kWindowWaitSeconds) { return m_process.wait(timeout); }
    void kill() { m_process.kill(); }

private:
    friend class WindowHarness;
    ToolResult xdotool(std::vector<std::string> arguments, double timeout = kWindowWaitSeconds);
    // The window manager's delete request, sent once; false when it could not be.
    bool sendDeleteRequest();
    // Makes a request of the server about the window again while it is
    // refused, for some seconds; true once one is taken.
    bool askAgainIfRefused(const std::function<bool()>& request);
    ChildProcess::Environment toolEnvironment() const;

    std::string m_display;
    std::string m_logPath;
    ChildProcess m_process;
    unsigned long m_window { 0 };
    int m_shots { 0 };
};

// A private X display (Xvfb on a free display number), the sample weather
// service on a free port of 127.0.0.1 and a temporary folder for homes,
// logs and screenshots: what a test needs to run real programs in real
// windows on a machine without a display. Everything it started stops when
// it goes; set ZX_KEEP_WINDOW_FILES=1 to keep the folder (logs, screenshots).
//
//     WindowHarness harness;
//     ZX_REQUIRE_WINDOW_HARNESS(harness);
//     auto app = harness.launch({});
//     ASSERT_TRUE(app->waitForWindow()) << app->output();
//     app->click(100, 200);
//     auto shot = app->waitForScreen([](const Screenshot& s) { return s.varied(s.bounds()) > 0.1; });
class WindowHarness {
public:
    struct Options {
        int screenWidth { 1600 };
        int screenHeight { 1600 };
        bool startService { true };
        // Runs openbox on the display, for tests of what a window manager
        // does with the program's windows (minimise, raise, focus).
        bool windowManager { false };
    };

    WindowHarness();
    explicit WindowHarness(Options options);
    ~WindowHarness();
    WindowHarness(const WindowHarness&) = delete;
    WindowHarness& operator=(const WindowHarness&) = delete;

    // The programs the harness needs that this machine lacks ("" when none is
    // missing); tools/setup installs them.
    static std::string missingTools();
    // "openbox" when the window manager the tests use is missing, else "".
    static std::string missingWindowManager();
    // A program of this build by name (zephyrixclock, zx-uidemo, zx-sample-service, zx-bare-window, ...).
    static std::string builtProgram(const std::string& name);

    bool ready() const { return m_error.empty(); }
    const std::string& error() const { return m_error; }
    const std::string& display() const { return m_display; }
    SampleService& service() { return m_service; }
    const std::string& folder() const { return m_folder; }
    // The default ZEPHYRIX_HOME of launched programs (shared by every launch,
    // so a second run sees what the first saved).
    std::string home() const { return m_folder + "/home"; }
    // A path in the harness's folder for a file the test makes.
    std::string path(const std::string& name) const { return m_folder + "/" + name; }

    // Starts a program in the display (see LaunchOptions); it gets the
    // service's port, the home, the device, its own XDG_RUNTIME_DIR (shared
    // by every launch of this harness) and the display.
    std::unique_ptr<AppWindow> launch(const LaunchOptions& options);
    std::optional<Screenshot> screenshot(); // the whole screen
    // The application's settings file under home(), and its text (empty
    // while there is none).
    std::string settingsPath() const;
    std::string readSettings() const;
    // The environment launch() gives a program (for one that something else
    // starts, such as the session bus): an empty value removes a variable.
    ChildProcess::Environment launchEnvironment(const LaunchOptions& options) const;

private:
    bool startDisplay(const Options& options);
    bool startWindowManager();

    std::string m_error;
    std::string m_folder;
    std::string m_display;
    ChildProcess m_xvfb;
    ChildProcess m_windowManager;
    SampleService m_service;
    int m_launches { 0 };
};

// Asks `done` every tenth of a second until it answers true or `seconds` pass;
// answers its last answer (for what a program writes: files, output, requests).
bool waitUntil(const std::function<bool()>& done, double seconds);

}

// Skips the test on a machine without Xvfb, xdotool or ImageMagick, and
// fails it when the harness could not start.
#define ZX_REQUIRE_WINDOW_HARNESS(harness)                                                                             \
    do {                                                                                                               \
        if (std::string missing = zx::WindowHarness::missingTools(); !missing.empty())                                 \
            GTEST_SKIP() << "window tests need " << missing << " (tools/setup installs them)";                         \
        ASSERT_TRUE((harness).ready()) << (harness).error();                                                           \
    } while (0)
