// Shows the tide page of one tide station (the sample service's station near
// New York unless --station names another), fed by the weather service of the
// settings (the sample service when ZEPHYRIX_SERVICE_PORT names it). Drag the
// chart to move through the days; a click on the chart shows the level and
// time under it. Run without arguments for a window, or with --png <file> for
// a screenshot.

#include "DemoPage.h"

#include "tide/tideCtrl.h"

#include "platform/runtime/ProcessSetup.h"
#include "platform/runtime/ProgramOptions.h"

#include <cstring>
#include <string>

namespace {

const zx::ProgramOptions kOptions("zx-tidedemo", "zx-tidedemo [--png FILE] [--station CODE]",
    "The tide page of one tide station, fed by the weather service of the settings.\n\n  --png FILE       write a "
    "screenshot instead of opening a window (also without a display)\n  --station CODE   the tide station (default "
    "USNY0996, near New York)");

// The page in a window, or its screenshot when png names a file.
int showPage(const std::string& png, const std::string& station)
{
    // Outlives the page, which a reload may still hold when this returns.
    static DemoStatusPrinter status;
    return showDemoPage(DemoHost(kOptions, png), "Zephyrix tide demo", status,
        [&](const zx::Rect& bounds) { return tideCtrl::create(bounds, station, station, station); });
}

} // namespace

int main(int argc, char** argv)
{
    zx::ProcessSetup::prepare();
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
    return DemoHost::finish(showPage(png, station));
}
