// Shows the tide page of one tide station (the sample service's station near
// New York unless --station names another), fed by the weather service of the
// settings (the sample service when ZEPHYRIX_SERVICE_PORT names it). Drag the
// chart to move through the days; a click on the chart shows the level and
// time under it. Run without arguments for a window, or with --png <file> for
// a screenshot.

#include "DemoScreenshot.h"

#include "clock/clockStatusNotify.h"
#include "tide/tideCtrl.h"

#include "platform/hosts/SdlHost.h"
#include "platform/runtime/ProgramOptions.h"
#include "platform/runtime/RunLoop.h"
#include "platform/runtime/WorkerGroup.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// Prints what the page reports, one line each, for people and window tests.
class PrintingStatus : public clockStatusNotify {
public:
    void statusChanged(int status, const Text& text) override
    {
        std::printf("status %d %s\n", status, text.value_or("").c_str());
        std::fflush(stdout);
    }
    void locationNameChanged(const Text&, const Text&, const Text&, const Text& name, const Text&) override
    {
        std::printf("name %s\n", name.value_or("").c_str());
        std::fflush(stdout);
    }
    void updateCurrentLocationRequest(const Text&) override { }
    void showInfo(int) override { }
    void showNextView(int) override { }
};

// How long the program's end waits for its workers before naming them in the log.
constexpr double kWorkersEndSeconds = 5;

const zx::ProgramOptions kOptions("zx-tidedemo", "zx-tidedemo [--png FILE] [--station CODE]",
    "The tide page of one tide station, fed by the weather service of the settings.\n\n  --png FILE       write a "
    "screenshot instead of opening a window (also without a display)\n  --station CODE   the tide station (default "
    "USNY0996, near New York)");

// The page in a window, or its screenshot when png names a file.
int showPage(std::string png, const std::string& station)
{
    bool headless = !png.empty() || !zx::SdlHost::isDisplayAvailable();
    if (headless && png.empty())
        png = "zx-tidedemo.png";

    auto window = zx::Window::create(zx::Screen::mainScreen().bounds());
    window->setBackgroundColor(zx::Color::fromRGB8(14, 20, 28));
    auto page = tideCtrl::create(window->bounds(), station, station, station);
    // Outlives the page, which a reload may still hold when this returns.
    static PrintingStatus status;
    page->setStatusDelegate(&status);
    window->addSubview(page);
    window->makeKeyAndVisible();
    page->reloadDataBack();

    if (headless) {
        zx::RunLoop::main().runUntil([&] { return page->m_esStatus() == tideCtrl::kStatusCompleted; }, 20);
        return writeDemoScreenshot("zx-tidedemo", png, 1.5);
    }
    zx::SdlHost host;
    if (!host.open("Zephyrix tide demo")) {
        std::fprintf(stderr, "zx-tidedemo: no window could be opened\n");
        return 1;
    }
    return host.run();
}

} // namespace

int main(int argc, char** argv)
{
    if (auto answered = kOptions.answerStandard(argc, argv))
        return *answered;
    std::string png;
    std::string station = "USNY0996";
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--png") && i + 1 < argc)
            png = argv[++i];
        else if (!std::strcmp(argv[i], "--station") && i + 1 < argc)
            station = argv[++i];
        else
            return kOptions.refuseArgument(argv[i]);
    }
    int status = showPage(png, station);
    // Every worker ends before the static objects go: requests in flight are cancelled.
    zx::WorkerGroup::stopAll(kWorkersEndSeconds);
    return status;
}
