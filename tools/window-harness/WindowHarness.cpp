/*
 * Runs graphical programs on a private virtual X display and drives them from tests. The harness
 * constructor makes a temporary folder, starts Xvfb and, if asked, openbox and a sample service;
 * launch() then starts a program whose environment points at all of these. The AppWindow it
 * returns must find its window with waitForWindow() before input is sent, since the other calls
 * use the window id stored there. Input and pictures go through short xdotool and import runs,
 * while window properties and the close request use Xlib directly. Results are awaited by polling
 * against a deadline.
 */
#include "window-harness/WindowHarness.h"

#include <X11/Xlib.h>

#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

namespace zx {

namespace {

    using SteadyClock = std::chrono::steady_clock;

    // How long a request the X server refuses (a window just shown, a busy
    // machine) is asked again.
    constexpr double kRefusedSeconds = 15;

    // Looks for an executable file in the PATH folders in turn, skipping empty entries. Without a
    // PATH, the two usual system folders are searched.
    bool inPath(const std::string& name)
    {
        const char* path = std::getenv("PATH");
        std::stringstream folders(path ? path : "/usr/bin:/bin");
        std::string folder;
        while (std::getline(folders, folder, ':')) {
            if (!folder.empty() && access((folder + "/" + name).c_str(), X_OK) == 0)
                return true;
        }
        return false;
    }

    // Reads the display number Xvfb writes once it accepts clients.
    std::optional<std::string> readDisplayNumber(int fd, double timeout)
    {
        std::string text;
        auto deadline = SteadyClock::now() + std::chrono::duration<double>(timeout);
        // The number may arrive in pieces, so reading goes on to the newline: "9" and then "9\n"
        // give "99".
        while (text.find('\n') == std::string::npos) {
            auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - SteadyClock::now()).count();
            if (left <= 0)
                return std::nullopt;
            pollfd readable { fd, POLLIN, 0 };
            // A timeout or an interrupted poll goes round again, and the deadline check above
            // decides whether to give up.
            if (poll(&readable, 1, int(left)) <= 0)
                continue;
            char buffer[32];
            ssize_t count = read(fd, buffer, sizeof buffer);
            // End of file means that no process holds the write end any more, so no number will
            // come. This relies on startDisplay() having closed its own copy.
            if (count <= 0)
                return std::nullopt;
            text.append(buffer, size_t(count));
        }
        return text.substr(0, text.find('\n'));
    }

    std::string makeFolder()
    {
        const char* tmp = std::getenv("TMPDIR");
        std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/zx-window-XXXXXX";
        // mkdtemp replaces the six X's in place, so the pattern itself becomes the name of the new
        // folder. An empty answer means failure, which the constructor reports.
        if (!mkdtemp(pattern.data()))
            return {};
        return pattern;
    }

}

// --- AppWindow

AppWindow::AppWindow(std::string display, std::string logPath)
    : m_display(std::move(display))
    , m_logPath(std::move(logPath))
{ }

// Reads the whole log anew at every call, so text written since the last call is included. A log
// that cannot be opened reads as empty.
std::string AppWindow::output() const
{
    std::ifstream file(m_logPath);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

ChildProcess::Environment AppWindow::toolEnvironment() const
{
    return { { "DISPLAY", m_display }, { "WAYLAND_DISPLAY", "" } };
}

// One argument list may chain several xdotool commands, which run in order in a single process;
// click(), scroll() and drag() rely on this.
ToolResult AppWindow::xdotool(std::vector<std::string> arguments, double timeout)
{
    arguments.insert(arguments.begin(), "xdotool");
    return runTool(arguments, toolEnvironment(), timeout);
}

bool AppWindow::waitForOutput(const std::string& text, double timeout)
{
    return waitUntil([&] { return output().find(text) != std::string::npos; }, timeout);
}

// Asks xdotool every 50 ms for visible windows of the program's process and stores the id found in
// m_window. It gives up early when the program has ended. As hidden windows are not listed, a
// window taken off the screen by hide() is not found here until it is shown again.
bool AppWindow::waitForWindow(double timeout)
{
    auto deadline = SteadyClock::now() + std::chrono::duration<double>(timeout);
    while (SteadyClock::now() < deadline) {
        if (!running())
            return false;
        auto found = xdotool({ "search", "--onlyvisible", "--pid", std::to_string(pid()) }, 5);
        if (found.ok() && !found.output.empty()) {
            // The last one listed is the newest window.
            std::stringstream lines(found.output);
            std::string line;
            while (std::getline(lines, line)) {
                if (!line.empty())
                    m_window = std::stoul(line);
            }
            return m_window != 0;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}

// Parses the NAME=value lines that --shell prints, so "WIDTH=800" sets the width to 800. Lines
// with other names are skipped, and values that are not reported stay 0.
PixelRect AppWindow::frame()
{
    auto geometry = xdotool({ "getwindowgeometry", "--shell", std::to_string(m_window) });
    PixelRect rect;
    std::stringstream lines(geometry.output);
    std::string line;
    while (std::getline(lines, line)) {
        auto equals = line.find('=');
        if (equals == std::string::npos)
            continue;
        std::string name = line.substr(0, equals);
        int value = std::atoi(line.c_str() + equals + 1);
        if (name == "X")
            rect.x = value;
        else if (name == "Y")
            rect.y = value;
        else if (name == "WIDTH")
            rect.width = value;
        else if (name == "HEIGHT")
            rect.height = value;
    }
    return rect;
}

// The position is relative to the window. --sync waits for the pointer to arrive, so that the
// press does not land at the old place.
bool AppWindow::click(int x, int y)
{
    return xdotool({ "mousemove", "--sync", "--window", std::to_string(m_window), std::to_string(x), std::to_string(y),
                       "click", "1" })
        .ok();
}

bool AppWindow::scroll(int x, int y, int notches)
{
    if (notches == 0)
        return true;
    // X reports the wheel as buttons, 4 for up and 5 for down, with one click a notch. So -3
    // notches are three clicks of button 5, each after a pause of 0.05 seconds.
    std::string button = notches > 0 ? "4" : "5";
    std::vector<std::string> arguments { "mousemove", "--sync", "--window", std::to_string(m_window), std::to_string(x),
        std::to_string(y) };
    for (int notch = 0; notch < std::abs(notches); ++notch)
        arguments.insert(arguments.end(), { "sleep", "0.05", "click", button });
    return xdotool(arguments).ok();
}

bool AppWindow::drag(int fromX, int fromY, int toX, int toY, int steps)
{
    std::string window = std::to_string(m_window);
    std::vector<std::string> arguments { "mousemove", "--sync", "--window", window, std::to_string(fromX),
        std::to_string(fromY), "mousedown", "1" };
    // At least one step is needed, both to reach the end point and to avoid dividing by zero
    // below.
    steps = std::max(steps, 1);
    for (int step = 1; step <= steps; ++step) {
        // Multiplying before dividing makes the last step land exactly on the end point. From 10
        // to 25 in 4 steps, x goes through 13, 17, 21 and 25.
        int x = fromX + (toX - fromX) * step / steps;
        int y = fromY + (toY - fromY) * step / steps;
        for (const char* part : { "sleep", "0.02", "mousemove", "--sync", "--window" })
            arguments.push_back(part);
        arguments.insert(arguments.end(), { window, std::to_string(x), std::to_string(y) });
    }
    arguments.insert(arguments.end(), { "mouseup", "1" });
    return xdotool(arguments).ok();
}

bool AppWindow::focus()
{
    // Keys go wherever the focus is when they arrive: they are sent only once
    // the server says the window has it. Asking twice is harmless; sending a
    // key twice would not be.
    return askAgainIfRefused([this] { return xdotool({ "windowfocus", "--sync", std::to_string(m_window) }).ok(); });
}

// Answers whether this window is among those xdotool lists for the class. The search takes a
// regular expression, so special characters are escaped and the ends anchored to match the whole
// name literally: "a.b" is searched as "^a\.b$".
bool AppWindow::hasWindowClass(const std::string& windowClass)
{
    std::string pattern = "^";
    for (char c : windowClass) {
        if (std::strchr(".[]()*+?^$|\\", c))
            pattern += '\\';
        pattern += c;
    }
    auto found = xdotool({ "search", "--class", pattern + "$" });
    return found.ok() && found.output.find(std::to_string(m_window)) != std::string::npos;
}

bool AppWindow::key(const std::string& keys)
{
    // --clearmodifiers lifts modifier keys that are held down at that moment, so they do not mix
    // into the combination sent.
    return focus() && xdotool({ "key", "--clearmodifiers", keys }).ok();
}

bool AppWindow::type(const std::string& text)
{
    // The delay is 20 ms a character, so 100 characters take about 2 seconds, which must fit into
    // the time allowed for the xdotool run.
    return focus() && xdotool({ "type", "--delay", "20", text }).ok();
}

// Unmaps the window without destroying it: its id stays valid, and show() maps the same window
// again. This differs from minimize(), which goes through the window manager.
bool AppWindow::hide()
{
    return xdotool({ "windowunmap", "--sync", std::to_string(m_window) }).ok();
}

bool AppWindow::show()
{
    return xdotool({ "windowmap", "--sync", std::to_string(m_window) }).ok();
}

bool AppWindow::close()
{
    return askAgainIfRefused([this] { return sendDeleteRequest(); });
}

bool AppWindow::askAgainIfRefused(const std::function<bool()>& request)
{
    // A server busy with a loaded machine may refuse a request, or the
    // window found may have made way for a newer one: asked again, with the
    // window looked up anew, while the program runs.
    auto deadline = SteadyClock::now() + std::chrono::duration<double>(kRefusedSeconds);
    // The first request goes out at once, without a pause or a new lookup. The deadline is checked
    // after a request has failed, so at least one is made, and the last one may end after the
    // limit.
    for (bool first = true;; first = false) {
        if (!first) {
            std::this_thread::sleep_for(std::chrono::milliseconds(250));
            if (!running() || !waitForWindow(5))
                return false;
        }
        if (request())
            return true;
        if (SteadyClock::now() >= deadline)
            return false;
    }
}

// Answers whether the request was delivered, not whether the window closed: the program may still
// take its time or ask the user first.
bool AppWindow::sendDeleteRequest()
{
    // xdotool of this generation can only destroy a window; a close button
    // sends the window manager's delete request, which the program handles.
    Display* display = XOpenDisplay(m_display.c_str());
    if (!display)
        return false;
    // A window that is already gone is a failed close, not the end of the
    // test program (Xlib's default handler exits the process).
    static bool failed = false;
    // The handler is a plain function pointer and cannot capture a local, hence the static flag.
    // It outlives the call and must be reset each time.
    failed = false;
    auto previous = XSetErrorHandler([](Display*, XErrorEvent*) {
        failed = true;
        return 0;
    });
    XEvent event {};
    event.xclient.type = ClientMessage;
    event.xclient.window = m_window;
    // The form of a delete request: a WM_PROTOCOLS message of 32-bit items, with the
    // WM_DELETE_WINDOW atom first and a time second.
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = long(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    bool sent = XSendEvent(display, m_window, False, NoEventMask, &event) != 0;
    // X errors arrive later than the call that caused them. Waiting for the server here lets an
    // error for a vanished window reach our handler before the previous one is put back.
    XSync(display, False);
    XSetErrorHandler(previous);
    XCloseDisplay(display);
    return sent && !failed;
}

namespace {

    // A property of 32-bit items of a window (the root's or a client's), or
    // nothing when the window lacks it.
    std::optional<std::vector<unsigned long>> windowProperty(
        const std::string& displayName, unsigned long window, const char* name)
    {
        Display* display = XOpenDisplay(displayName.c_str());
        if (!display)
            return std::nullopt;
        ::Window target = window ? window : DefaultRootWindow(display);
        Atom type = None;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        std::optional<std::vector<unsigned long>> values;
        static bool failed = false;
        // Reset for the same reason as in sendDeleteRequest(): the flag is static because the
        // error handler cannot capture a local.
        failed = false;
        auto previous = XSetErrorHandler([](Display*, XErrorEvent*) {
            failed = true;
            return 0;
        });
        // Reads at most 64 items from the start of the property and accepts whatever type it has.
        int status = XGetWindowProperty(display, target, XInternAtom(display, name, False), 0, 64, False,
            AnyPropertyType, &type, &format, &count, &after, &data);
        XSync(display, False);
        // A missing property is reported as success with type None, so the status alone is not
        // enough. Xlib delivers 32-bit items as an array of long, even where long has 64 bits, so
        // they are read as unsigned long.
        if (status == Success && !failed && type != None && format == 32) {
            auto* items = reinterpret_cast<unsigned long*>(data);
            values.emplace(items, items + count);
        }
        if (data)
            XFree(data);
        XSetErrorHandler(previous);
        XCloseDisplay(display);
        return values;
    }

} // namespace

// Minimising is a request to the window manager, so it needs one on the display.
bool AppWindow::minimize()
{
    return xdotool({ "windowminimize", "--sync", std::to_string(m_window) }).ok();
}

bool AppWindow::isMinimized()
{
    constexpr unsigned long kIconicState = 3;
    // The window manager keeps this property, and its first item is the state. Without the
    // property the window counts as not minimised.
    auto state = windowProperty(m_display, m_window, "WM_STATE");
    return state && !state->empty() && state->front() == kIconicState;
}

bool AppWindow::isActive()
{
    // Window 0 stands for the root window here, where the window manager publishes the id of the
    // active window.
    auto active = windowProperty(m_display, 0, "_NET_ACTIVE_WINDOW");
    return active && !active->empty() && active->front() == m_window;
}

std::optional<Screenshot> AppWindow::screenshot()
{
    // Two file names take turns, so repeated pictures do not fill the folder. Overwriting one does
    // not disturb an earlier Screenshot, whose pixels are already in memory.
    std::string path = m_logPath + "-shot" + std::to_string(m_shots++ % 2) + ".png";
    // A window just shown, or one the server is busy with on a loaded
    // machine, can refuse a first reading: try again for a while, with the
    // window looked up anew in case the program made way for a newer one.
    auto deadline = SteadyClock::now() + std::chrono::duration<double>(kRefusedSeconds);
    for (bool first = true;; first = false) {
        if (!first) {
            if (SteadyClock::now() >= deadline)
                return std::nullopt;
            std::this_thread::sleep_for(std::chrono::milliseconds(250));
            // The result is not needed: if no window turned up, the old id is tried again, and a
            // program that has ended is caught just below.
            waitForWindow(5);
        }
        if (!running())
            return std::nullopt;
        auto taken = runTool(
            { "import", "-window", std::to_string(m_window), "png:" + path }, toolEnvironment(), kWindowWaitSeconds);
        if (!taken.ok())
            continue;
        if (auto shot = Screenshot::load(path))
            return shot;
    }
}

// Takes pictures until the check accepts one. When time runs out or the program ends, the last
// rejected picture is returned, so a caller that must know the outcome has to pass `accepted`.
// Nothing is returned only if no picture could be taken. One round runs even with a timeout of 0,
// and a slow picture can carry the wait past its limit.
std::optional<Screenshot> AppWindow::waitForScreen(
    const std::function<bool(const Screenshot&)>& check, double timeout, bool* accepted)
{
    auto deadline = SteadyClock::now() + std::chrono::duration<double>(timeout);
    std::optional<Screenshot> last;
    if (accepted)
        *accepted = false;
    do {
        if (auto shot = screenshot()) {
            if (check(*shot)) {
                if (accepted)
                    *accepted = true;
                return shot;
            }
            last = std::move(shot);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    } while (SteadyClock::now() < deadline && running());
    return last;
}

// Waits until the region has stayed the same for `quiet` seconds, where a changed share of up to
// `tolerated` still counts as the same. On a timeout or when the program ends, the current
// reference picture is returned and `settled` stays false.
std::optional<Screenshot> AppWindow::waitForStill(
    PixelRect region, double timeout, double quiet, double tolerated, bool* settled)
{
    auto deadline = SteadyClock::now() + std::chrono::duration<double>(timeout);
    auto quietFor = std::chrono::duration<double>(quiet);
    std::optional<Screenshot> reference;
    auto since = SteadyClock::now();
    if (settled)
        *settled = false;
    do {
        auto shot = screenshot();
        auto now = SteadyClock::now();
        if (shot) {
            // Pictures are compared with the reference, not with the one just before, so slow
            // changes add up until they count. With quiet at 0.5, a change seen at 0.2 seconds
            // makes that picture the new reference, and the region can settle from 0.7 seconds on.
            if (!reference || reference->changed(*shot, region) > tolerated) {
                reference = std::move(shot);
                since = now;
            } else if (now - since >= quietFor) {
                if (settled)
                    *settled = true;
                return shot;
            }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    } while (SteadyClock::now() < deadline && running());
    return reference;
}

// --- WindowHarness

WindowHarness::WindowHarness()
    : WindowHarness(Options {})
{ }

// The steps build on one another: the tools, the folder for logs, the display, then the window
// manager on it. A step that fails leaves its reason in m_error, and the steps after it are not
// run.
WindowHarness::WindowHarness(Options options)
{
    if (std::string missing = missingTools(); !missing.empty()) {
        m_error = "missing " + missing;
        return;
    }
    m_folder = makeFolder();
    if (m_folder.empty()) {
        m_error = "no temporary folder";
        return;
    }
    std::filesystem::create_directories(home());
    // A runtime folder is meant to be open to its owner alone, hence the mode.
    mkdir(path("runtime").c_str(), 0700);
    if (!startDisplay(options))
        return;
    if (options.windowManager && !startWindowManager())
        return;
    if (options.startService && !m_service.start(0))
        m_error = "the sample service did not start";
}

WindowHarness::~WindowHarness()
{
    // The window manager is a client of the X server and is stopped before it. The folder goes
    // last, because the processes keep their logs there.
    m_service.stop();
    m_windowManager.kill();
    m_xvfb.kill();
    const char* keep = std::getenv("ZX_KEEP_WINDOW_FILES");
    // The files stay when the variable is set to something other than "0" or an empty text. Errors
    // of the removal are collected rather than thrown, as this is a destructor.
    if (!m_folder.empty() && !(keep && *keep && std::string(keep) != "0")) {
        std::error_code ignored;
        std::filesystem::remove_all(m_folder, ignored);
    }
}

// Answers the missing programs as one text, such as "Xvfb, import", or an empty text when all
// three are there.
std::string WindowHarness::missingTools()
{
    std::string missing;
    for (const char* tool : { "Xvfb", "xdotool", "import" }) {
        if (!inPath(tool))
            missing += missing.empty() ? tool : std::string(", ") + tool;
    }
    return missing;
}

// Kept apart from missingTools() because openbox is needed only with the windowManager option.
std::string WindowHarness::missingWindowManager()
{
    return inPath("openbox") ? "" : "openbox";
}

bool WindowHarness::startWindowManager()
{
    if (!m_windowManager.start({ "openbox", "--sm-disable" }, { { "DISPLAY", m_display } }, path("openbox.log"))) {
        m_error = "openbox did not start";
        return false;
    }
    // The window manager is ready once it names itself on the root window
    // (EWMH's check window): windows mapped before would go unmanaged.
    if (!waitUntil(
            [&] { return windowProperty(m_display, 0, "_NET_SUPPORTING_WM_CHECK").has_value(); }, kWindowWaitSeconds)) {
        m_error = "openbox did not take the display (see " + path("openbox.log") + ")";
        return false;
    }
    return true;
}

// Takes the first build folder that holds an executable of this name. If none does, the path under
// /programs/ is returned anyway, so a failed launch names a definite file.
std::string WindowHarness::builtProgram(const std::string& name)
{
    std::string build = ZX_HARNESS_BINARY_DIR;
    for (const char* folder : { "/programs/", "/tools/sample-service/", "/bench/" }) {
        std::string candidate = build + folder + name;
        if (access(candidate.c_str(), X_OK) == 0)
            return candidate;
    }
    return build + "/programs/" + name;
}

bool WindowHarness::startDisplay(const Options& options)
{
    int pipeFds[2];
    if (pipe(pipeFds) != 0) {
        m_error = "no pipe";
        return false;
    }
    // -displayfd lets the server take the first free display number and say
    // which once it accepts clients, so parallel tests never collide.
    std::string screen = std::to_string(options.screenWidth) + "x" + std::to_string(options.screenHeight) + "x24";
    // The child inherits the write end of the pipe under the number given on its command line.
    // -noreset keeps the server from resetting whenever its last client leaves, as would happen
    // between two short xdotool runs.
    bool started = m_xvfb.start(
        { "Xvfb", "-displayfd", std::to_string(pipeFds[1]), "-screen", "0", screen, "-nolisten", "tcp", "-noreset" },
        {}, path("xvfb.log"), pipeFds[1]);
    // Our copy of the write end must be closed before reading. Otherwise the pipe would stay open
    // after Xvfb had exited, and the wait would run to its full timeout.
    close(pipeFds[1]);
    auto number = started ? readDisplayNumber(pipeFds[0], kWindowWaitSeconds) : std::nullopt;
    close(pipeFds[0]);
    if (!number || number->empty()) {
        m_error = "Xvfb did not start (see " + path("xvfb.log") + ")";
        return false;
    }
    // Number "99" becomes the display name ":99".
    m_display = ":" + *number;
    return true;
}

namespace {

    // The session bus this test program was started with: the desktop's, when it
    // runs on one.
    const std::string inheritedSessionBus = [] {
        // Read during static initialisation, before a test sets the variable to a bus of its own,
        // so that testSessionBus() can tell the two apart.
        const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
        return std::string(address ? address : "");
    }();

    // The session bus a test set up for its programs (a private one it started),
    // or none: a program under test must never reach, or register beside, the
    // desktop's running instance.
    std::string testSessionBus()
    {
        const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
        // The empty answer makes launchEnvironment() remove the variable from the program's
        // environment.
        if (!address || address == inheritedSessionBus)
            return "";
        return address;
    }

} // namespace

ChildProcess::Environment WindowHarness::launchEnvironment(const LaunchOptions& options) const
{
    // Entries with an empty value remove the variable: without WAYLAND_DISPLAY the program cannot
    // pick the desktop's Wayland session instead of the test display. SDL is held to X11 and to
    // its dummy audio driver, so no sound device is needed.
    ChildProcess::Environment environment {
        { "DISPLAY", m_display },
        { "WAYLAND_DISPLAY", "" },
        { "SDL_VIDEODRIVER", "x11" },
        { "SDL_AUDIODRIVER", "dummy" },
        { "ZX_WINDOW_SCALE", "1" },
        { "XDG_RUNTIME_DIR", path("runtime") },
        { "DBUS_SESSION_BUS_ADDRESS", testSessionBus() },
        { "ZEPHYRIX_HOME", options.home.empty() ? home() : options.home },
        { "ZEPHYRIX_DEVICE", options.device },
    };
    if (m_service.isRunning()) {
        environment.emplace_back("ZEPHYRIX_SERVICE_PORT", std::to_string(m_service.port()));
        environment.emplace_back("ZEPHYRIX_SERVICE", "127.0.0.1:" + std::to_string(m_service.port()));
    }
    environment.insert(environment.end(), options.environment.begin(), options.environment.end());
    return environment;
}

// Returns an object even when the program could not be started. The failure then shows as a line
// in the log, which output() reads, and in a wait for the window that fails.
std::unique_ptr<AppWindow> WindowHarness::launch(const LaunchOptions& options)
{
    std::string program = options.program.empty() ? builtProgram("zephyrixclock") : options.program;
    // The counter gives each launch a log of its own, so waitForOutput() cannot match text from an
    // earlier program.
    std::string logPath = path("app" + std::to_string(++m_launches) + ".log");
    auto app = std::make_unique<AppWindow>(m_display, logPath);
    std::vector<std::string> argv { program };
    argv.insert(argv.end(), options.arguments.begin(), options.arguments.end());
    if (!ready() || !app->m_process.start(argv, launchEnvironment(options), logPath)) {
        std::ofstream(logPath, std::ios::app) << "window harness: could not start " << program << "\n";
    }
    return app;
}

// Takes the whole screen in a single attempt, unlike AppWindow::screenshot(), which retries. The
// same file is overwritten every time.
std::optional<Screenshot> WindowHarness::screenshot()
{
    std::string file = path("screen.png");
    auto taken
        = runTool({ "import", "-window", "root", "png:" + file }, { { "DISPLAY", m_display } }, kWindowWaitSeconds);
    if (!taken.ok())
        return std::nullopt;
    return Screenshot::load(file);
}

std::string WindowHarness::settingsPath() const
{
    // Refers to the harness's own home(), not to a folder passed as LaunchOptions::home.
    return home() + "/data/ZephyrixClock/Documents/zxclockprefs.plist";
}

// Settings that have not been written yet read as an empty text.
std::string WindowHarness::readSettings() const
{
    std::ifstream file(settingsPath());
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

bool waitUntil(const std::function<bool()>& done, double seconds)
{
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(int(seconds * 1000));
    while (std::chrono::steady_clock::now() < end) {
        if (done())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    // A last check after the deadline catches a condition that came true during the final pause.
    // It also means that `done` is asked once even when `seconds` is 0.
    return done();
}

}
