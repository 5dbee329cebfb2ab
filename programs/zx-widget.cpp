// A widget program: the clock widget (ZX_WIDGET_TYPE 1), the day widget (2)
// or the now widget (4), built from the same source. In a desktop session it
// is a small undecorated panel that shows its location's weather from the
// application's shared settings, switches between compact and expanded
// display with the chevron in its header, refreshes at the update interval
// and opens the application at its view when clicked. With --png it renders
// the panel into a PNG.

#include "widget/TodayViewController.h"
#include "widget/WidgetDesktopHost.h"
#include "widget/WidgetWiring.h"

#include "settings/cfgService.h"

#include "platform/accessibility/AccessibilityBus.h"
#include "platform/foundation/FileUtil.h"
#include "platform/foundation/Paths.h"
#include "platform/gfx/Image.h"
#include "platform/gfx/PictureMemory.h"
#include "platform/hosts/DesktopScale.h"
#include "platform/hosts/SdlHost.h"
#include "platform/runtime/Application.h"
#include "platform/runtime/ProcessSetup.h"
#include "platform/runtime/ProgramOptions.h"
#include "platform/runtime/RunLoop.h"
#include "platform/runtime/SecondsArgument.h"
#include "platform/runtime/WorkerGroup.h"
#include "platform/ui/Label.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <optional>
#include <string>
#include <unistd.h>

#ifndef ZX_WIDGET_TYPE
#error "ZX_WIDGET_TYPE must be 1, 2 or 4"
#endif

namespace {

constexpr int kWidgetType = ZX_WIDGET_TYPE;

// How long the program's end waits for its workers before naming them in the
// log: requests in flight are cancelled at once.
constexpr double kWorkersEndSeconds = 5;

const char* programName()
{
    return WidgetWiring::programName(kWidgetType);
}

struct Arguments {
    std::string png;
    double wait { 15 };
    bool expanded { false };
    bool onTop { false };
    std::optional<double> refresh;
    std::optional<zx::Point> position;
};

// The program's file name: the widget's name in lower case.
std::string executableName()
{
    std::string name = programName();
    for (char& c : name)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return name;
}

const zx::ProgramOptions& options()
{
    static const std::string name = executableName();
    static const char* kWhat[] = { "", "the forecast clock", "the coming days", "", "the weather now" };
    static const zx::ProgramOptions options(name,
        name + " [--expanded] [--on-top] [--at X,Y] [--refresh SECONDS]\n       " + name
            + " --png FILE [--expanded] [--wait SECONDS]",
        std::string("A small desktop panel with ") + kWhat[kWidgetType]
            + " of a saved location, from the application's settings.\n"
              "\n"
              "  --expanded         start expanded rather than compact\n"
              "  --on-top           keep the panel above other windows\n"
              "  --at X,Y           place the panel at this point of the screen\n"
              "  --refresh SECONDS  how often it reloads (default: the application's update interval)\n"
              "  --png FILE         draw the panel into a PNG instead of opening it\n"
              "  --wait SECONDS     how long --png waits for the weather (default 15)");
    return options;
}

std::optional<double> secondsOption(const char* option, const char* text)
{
    auto seconds = zx::parseSecondsArgument(text);
    if (!seconds)
        options().refuse(std::string(option) + " takes a number of seconds, not \"" + text + "\"");
    return seconds;
}

std::optional<Arguments> parse(int argc, char** argv)
{
    Arguments arguments;
    for (int i = 1; i < argc; ++i) {
        bool more = i + 1 < argc;
        if (!std::strcmp(argv[i], "--expanded")) {
            arguments.expanded = true;
        } else if (!std::strcmp(argv[i], "--on-top")) {
            arguments.onTop = true;
        } else if (!std::strcmp(argv[i], "--png") && more) {
            arguments.png = argv[++i];
        } else if (!std::strcmp(argv[i], "--wait") && more) {
            auto wait = secondsOption("--wait", argv[++i]);
            if (!wait)
                return std::nullopt;
            arguments.wait = *wait;
        } else if (!std::strcmp(argv[i], "--refresh") && more) {
            arguments.refresh = secondsOption("--refresh", argv[++i]);
            if (!arguments.refresh)
                return std::nullopt;
        } else if (!std::strcmp(argv[i], "--at") && more) {
            double x = 0, y = 0;
            if (std::sscanf(argv[++i], "%lf,%lf", &x, &y) != 2) {
                options().refuse(std::string("--at takes a point X,Y, not \"") + argv[i] + "\"");
                return std::nullopt;
            }
            arguments.position = zx::Point(x, y);
        } else {
            options().refuseArgument(argv[i]);
            return std::nullopt;
        }
    }
    return arguments;
}

double monotonicSeconds()
{
    timespec now {};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

// The application's program lies beside this one in a build or an install.
std::string applicationProgram()
{
    char path[4096] = {};
    ssize_t length = ::readlink("/proc/self/exe", path, sizeof(path) - 1);
    if (length > 0) {
        std::string self(path, size_t(length));
        std::string beside = self.substr(0, self.find_last_of('/') + 1) + "zephyrixclock";
        if (zx::FileUtil::exists(beside))
            return beside;
    }
    return "zephyrixclock";
}

// Shown once the widget's first load has reported (a line with its status).
bool statusShown(const WidgetDesktopHost& host)
{
    auto* widget = host.widget();
    return widget && widget->m_plblStatus() && !widget->m_plblStatus()->text().empty();
}

// Resident memory in kB (for the start-up benchmark's refresh rounds).
long residentKilobytes()
{
    long pages = 0, resident = 0;
    if (FILE* statm = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(statm, "%ld %ld", &pages, &resident) != 2)
            resident = 0;
        std::fclose(statm);
    }
    return resident * (::sysconf(_SC_PAGESIZE) / 1024);
}

void printStatus(const WidgetDesktopHost& host)
{
    auto* widget = host.widget();
    std::string line = widget && widget->m_plblStatus() ? widget->m_plblStatus()->text() : std::string();
    auto cfg = cfgService::sharedCfgService();
    std::printf("%s: refresh %u: units %d: rss %ld kB: %s\n", programName(), host.refreshCount(), cfg->getTempUnits(),
        residentKilobytes(), line.c_str());
    std::fflush(stdout);
}

int renderPNG(WidgetDesktopHost& host, const Arguments& arguments)
{
    zx::RunLoop::main().runUntil([&] { return statusShown(host); }, arguments.wait);
    // Let the content settle before the picture.
    zx::RunLoop::main().runFor(0.5);
    auto image = host.renderPanel(2.0);
    if (!image || !image->writePNG(arguments.png)) {
        std::fprintf(stderr, "%s: could not write %s\n", programName(), arguments.png.c_str());
        return 1;
    }
    printStatus(host);
    return 0;
}

int runPanel(WidgetDesktopHost& host, const Arguments& arguments)
{
    zx::SdlHost window;
    zx::SdlHost::PanelOptions options { host.panelSize(), arguments.onTop, arguments.position };
    host.setPanelSizeHandler([&window](zx::Size size) { window.setPanelSize(size); });
    host.setRefreshHandler([&host] { printStatus(host); });
    if (std::getenv("ZX_EXIT_AFTER_FIRST_FRAME")) {
        window.setFrameHandler([&window, &host](unsigned) {
            if (!statusShown(host))
                return;
            std::printf("first-frame %.6f\n", monotonicSeconds());
            std::fflush(stdout);
            window.stop();
        });
    }
    // The application's icon, for the desktop's window list.
    window.setIcon(
        zx::Image::loadSVG(zx::Paths::assets() + "/desktop/com.tessaly.ZephyrixClock.svg", zx::Size(128, 128)));
    if (!window.openPanel(programName(), options)) {
        std::fprintf(stderr, "%s: no window could be opened\n", programName());
        return 1;
    }
    // A screen reader finds the panel's views as it finds the application's.
    zx::AccessibilityBus accessibility(programName());
    accessibility.setPlacement([&window] {
        auto placement = window.desktopPlacement();
        return zx::AccessibleObjects::Placement { placement.origin, placement.scale };
    });
    accessibility.start();
    host.startRefreshTimer(arguments.refresh.value_or(WidgetDesktopHost::refreshInterval()));
    return window.run();
}

} // namespace

int main(int argc, char** argv)
{
    zx::ProcessSetup::prepare();
    if (auto answered = options().answerStandard(argc, argv))
        return *answered;
    auto arguments = parse(argc, argv);
    if (!arguments)
        return 2;
    bool headless = !arguments->png.empty();
    if (!headless && !zx::SdlHost::isDisplayAvailable()) {
        std::fprintf(stderr,
            "%s: no display found (DISPLAY or WAYLAND_DISPLAY). Without one, --png FILE draws the widget into a "
            "picture.\n",
            options().name().c_str());
        return 1;
    }
    // A panel a few hundred points wide keeps a few of its own pictures at
    // hand, not a screen's.
    zx::sizePictureMemoryFor(WidgetDesktopHost::largestPanel(), zx::DesktopScale::current());
    zx::AppContext context;
    WidgetWiring::install(context, kWidgetType, applicationProgram());
    zx::AppContext::Scope appContext(std::move(context));
    auto& application = zx::Application::shared();
    application.dispatchDidFinishLaunching({});
    application.dispatchDidBecomeActive();

    int status = 0;
    {
        WidgetDesktopHost host;
        host.context().setURLOpener([&application](const std::string& url) { return application.openURL(url); });
        host.start(arguments->expanded ? WidgetExtensionContext::kDisplayModeExpanded
                                       : WidgetExtensionContext::kDisplayModeCompact);
        if (headless) {
            status = renderPNG(host, *arguments);
        } else {
            printStatus(host);
            status = runPanel(host, *arguments);
        }
    }
    // Every worker ends before the static objects go: requests in flight are
    // cancelled, and what cannot be interrupted is waited for.
    zx::WorkerGroup::stopAll(kWorkersEndSeconds);
    return status;
}
