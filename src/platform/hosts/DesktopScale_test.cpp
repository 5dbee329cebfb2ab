/*
 * Checks choose() and fitting() against tables of inputs, with no environment variable read and no
 * display opened.
 */
#include "platform/hosts/DesktopScale.h"

#include <gtest/gtest.h>

using namespace zx;

TEST(DesktopScaleTest, TheOverrideThenTheDesktopsScaleThenItsDpi)
{
    // The wanted line stands between two others and has a tab after its colon, so the scan must
    // skip a line and trim the value before 192 / 96 gives 2.
    const std::string dpi192 = "Xcursor.size:\t24\nXft.dpi:\t192\nXft.antialias:\t1\n";
    // A null text stands for an unset variable, which is a different input from the empty string
    // but is passed over in the same way.
    struct Case {
        const char* override;
        const char* gdkScale;
        std::string resources;
        double scale;
    };
    const Case cases[] = {
        { nullptr, nullptr, "", 1 },
        { nullptr, "2", "", 2 },
        { nullptr, nullptr, dpi192, 2 },
        { nullptr, nullptr, "Xft.dpi: 144", 1.5 },
        { nullptr, "2", "Xft.dpi:\t96\n", 2 },
        { "1", "2", dpi192, 1 },
        { "1.25", nullptr, "", 1.25 },
        // What no display means is ignored for the next source down.
        { "", "0", dpi192, 2 },
        { "abc", "-2", "", 1 },
        { nullptr, "100", "Xft.dpi: lots", 1 },
        { nullptr, nullptr, "Xft.dpi: 0\n", 1 },
        { nullptr, nullptr, "Xft.dpix: 192\n", 1 },
        // The desktop's toolkit takes whole numbers only; the override takes any.
        { nullptr, "0.5", "", 1 },
        { nullptr, "1.5", dpi192, 2 },
        { "0.5", "2", "", 0.5 },
        { nullptr, "3", "", 3 },
    };
    for (const auto& each : cases) {
        EXPECT_DOUBLE_EQ(DesktopScale::choose(each.override, each.gdkScale, each.resources), each.scale)
            << (each.override ? each.override : "-") << " " << (each.gdkScale ? each.gdkScale : "-") << " "
            << each.resources;
    }
}

TEST(DesktopScaleTest, AWindowNeverOutgrowsTheWorkArea)
{
    // The tighter side decides: 300 x 600 pixels allow 300 / 375 = 0.8 across and 600 / 667, about
    // 0.9, down, so even a scale of 1 drops to 0.8. A work area of 0 x 0 is unknown and leaves 3
    // as it is.
    struct Case {
        double scale;
        double usableWidth, usableHeight;
        double fitted;
    };
    // A 375 x 667 point window.
    const Case cases[] = {
        { 2, 1920, 1440, 2 },
        { 3, 1920, 1080, 1080.0 / 667 },
        { 3, 1000, 4000, 1000.0 / 375 },
        { 1, 300, 600, 300.0 / 375 },
        { 3, 0, 0, 3 },
    };
    for (const auto& each : cases) {
        EXPECT_DOUBLE_EQ(DesktopScale::fitting(each.scale, 375, 667, each.usableWidth, each.usableHeight), each.fitted)
            << each.scale << " in " << each.usableWidth << "x" << each.usableHeight;
    }
}
