/*
 * Turns a few pieces of text into one scale, trying each source in turn and falling through when
 * its text is no usable number. current() gathers the texts from the environment and the X server,
 * while choose() decides from its arguments alone and so gives the same answer without a desktop.
 * current() does not apply fitting(), so keeping a window within the work area is a separate step
 * for the caller.
 */
#include "platform/hosts/DesktopScale.h"

#include "platform/hosts/Xlib.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <sstream>

namespace zx {

namespace {

    // X's reference resolution: Xft.dpi 96 is a scale of 1.
    constexpr double kReferenceDpi = 96;
    // Past this a variable is a typo rather than a display.
    constexpr double kLargestScale = 8;

    std::optional<double> positiveScale(const char* text)
    {
        if (!text || !*text)
            return std::nullopt;
        char* end = nullptr;
        double value = std::strtod(text, &end);
        // No digits leave end at text, and trailing characters as in "2x" leave *end set. Writing
        // !(value > 0) also turns away NaN, which strtod reads from "nan".
        if (end == text || *end || !(value > 0) || value > kLargestScale)
            return std::nullopt;
        return value;
    }

    // GDK_SCALE as the toolkit reads it: a whole number of pixels a point.
    std::optional<double> wholeScale(const char* text)
    {
        auto scale = positiveScale(text);
        if (!scale || *scale != std::floor(*scale))
            return std::nullopt;
        return scale;
    }

    // Strips '\r' at the end only: getline leaves it there on a line ending in CRLF.
    std::string trimmed(const std::string& text)
    {
        auto first = text.find_first_not_of(" \t");
        auto last = text.find_last_not_of(" \t\r");
        return first == std::string::npos ? std::string() : text.substr(first, last - first + 1);
    }

} // namespace

double DesktopScale::current()
{
    const char* override = std::getenv("ZX_WINDOW_SCALE");
    const char* gdkScale = std::getenv("GDK_SCALE");
    // The server is asked only when nothing above it decides.
    if (positiveScale(override) || wholeScale(gdkScale))
        return choose(override, gdkScale, {});
    return choose(override, gdkScale, xResources());
}

double DesktopScale::choose(const char* override, const char* gdkScale, const std::string& resources)
{
    if (auto scale = positiveScale(override))
        return *scale;
    if (auto scale = wholeScale(gdkScale))
        return *scale;
    return xftScale(resources).value_or(1);
}

double DesktopScale::fitting(double scale, double width, double height, double usableWidth, double usableHeight)
{
    // 375 x 667 points at scale 3 in 1920 x 1080 pixels: the width allows 5.12, so 3 stands, then
    // the height allows 1080 / 667, about 1.62, which wins.
    if (usableWidth > 0 && width > 0)
        scale = std::min(scale, usableWidth / width);
    if (usableHeight > 0 && height > 0)
        scale = std::min(scale, usableHeight / height);
    return scale;
}

std::optional<double> DesktopScale::xftScale(const std::string& resources)
{
    std::istringstream lines(resources);
    std::string line;
    while (std::getline(lines, line)) {
        auto colon = line.find(':');
        // The whole name must match, so "Xft.dpix" is passed over.
        if (colon == std::string::npos || trimmed(line.substr(0, colon)) != "Xft.dpi")
            continue;
        std::string value = trimmed(line.substr(colon + 1));
        char* end = nullptr;
        double dpi = std::strtod(value.c_str(), &end);
        double scale = dpi / kReferenceDpi;
        // The first Xft.dpi line decides: a bad value ends the search instead of trying later
        // lines. 144 gives 144 / 96 = 1.5.
        if (end == value.c_str() || *end || !(scale > 0) || scale > kLargestScale)
            return std::nullopt;
        return scale;
    }
    return std::nullopt;
}

std::string DesktopScale::xResources()
{
    const char* display = std::getenv("DISPLAY");
    const Xlib* x = display && *display ? Xlib::get() : nullptr;
    if (!x)
        return {};
    Display* connection = x->XOpenDisplay(display);
    if (!connection)
        return {};
    const char* text = x->XResourceManagerString(connection);
    // Copied before the connection closes, because the text belongs to the Display and goes with
    // it.
    std::string resources = text ? text : "";
    x->XCloseDisplay(connection);
    return resources;
}

}
