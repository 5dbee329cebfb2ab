#pragma once

#include <optional>
#include <string>

namespace zx {

// Desktop pixels per point for the program's windows, as the desktop asks:
// $ZX_WINDOW_SCALE when set (the user's own override), else $GDK_SCALE (the
// scale a desktop sets for its applications: a whole number, as the
// desktop's toolkit reads it), else the X resources' Xft.dpi over 96, else 1.
// A window is never made larger than the screen's work area: fitting()
// lowers the scale for it. On Wayland the compositor's scale is SDL's business: the
// window is sized in points there and drawn at the output's pixels.
class DesktopScale {
public:
    static double current();

    // The choice itself, from the variables' texts (null when unset) and the
    // X resources' text (empty when there are none).
    static double choose(const char* override, const char* gdkScale, const std::string& resources);
    // The scale lowered, when needed, so that a window of `width` x `height`
    // points fits a work area of `usableWidth` x `usableHeight` pixels
    // (none known: zero or less).
    static double fitting(double scale, double width, double height, double usableWidth, double usableHeight);
    // Xft.dpi's scale in a resource database's text, when it holds one.
    static std::optional<double> xftScale(const std::string& resources);

private:
    // The RESOURCE_MANAGER text of $DISPLAY's server, or empty.
    static std::string xResources();
};

}
