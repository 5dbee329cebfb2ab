/*
 * Checks hexadecimal parsing and formatting, then the conversion to hue, saturation and brightness
 * and back. Results are mostly compared as packed integers, so tiny differences between doubles do
 * not matter.
 */
#include "platform/color/Color.h"

#include <gtest/gtest.h>

using namespace zx;

TEST(Color, ParsesHexText)
{
    struct Case {
        const char* text;
        // nullopt marks a text that must be refused.
        std::optional<uint32_t> argb;
    } cases[] = {
        { "#FF8000", 0xFFFF8000 },
        { "ff8000", 0xFFFF8000 },
        { "0x0000ff", 0xFF0000FF },
        { "#80FF0000", 0x80FF0000 },
        { "#f00", 0xFFFF0000 },
        { " #00ff00 ", 0xFF00FF00 },
        { "#12345", std::nullopt },
        { "#GG0000", std::nullopt },
        { "", std::nullopt },
    };
    for (const Case& c : cases) {
        auto color = Color::fromString(c.text);
        ASSERT_EQ(color.has_value(), c.argb.has_value()) << c.text;
        if (color) {
            EXPECT_EQ(color->toARGB(), *c.argb) << c.text;
        }
    }
    EXPECT_EQ(Color::fromHex(0x336699).toHexString(), "#336699");
    EXPECT_EQ(Color::fromHex(0x336699, 0.5).toHexString(), "#80336699");
}

TEST(Color, HSBRoundTrip)
{
    Color orange = Color::fromHSB(30.0 / 360, 1, 1);
    // 30 degrees is halfway from red to yellow, so green is 0.5 and rounds to 0x80.
    EXPECT_EQ(orange.toARGB(), 0xFFFF8000);
    for (uint32_t rgb : { 0x336699u, 0xff0000u, 0x00ff80u, 0x808080u, 0x000000u, 0xc0ffeeu }) {
        // The alpha of 0.25 shows that it survives both conversions; the grey and the black cover
        // colours without a hue.
        Color c = Color::fromHex(rgb, 0.25);
        Color back = Color::fromHSB(c.toHSB());
        EXPECT_EQ(back.toARGB(), c.toARGB()) << std::hex << rgb;
    }
    EXPECT_DOUBLE_EQ(Color::fromHex(0x808080).toHSB().saturation, 0);
    EXPECT_EQ(Color::white(0.5, 0.5).withAlpha(1), Color(0.5, 0.5, 0.5, 1));
}
