/*
 * Holds a colour as four doubles and offers ways to build it from bytes, packed integers, text or
 * hue, saturation and brightness, and to turn it back. Each operation returns a new value and
 * leaves its source unchanged. Constructors store components as given, so a value outside 0..1
 * lasts until a conversion clamps it.
 */
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace zx {

// A colour as red, green, blue and alpha components in 0..1 (not premultiplied).
struct Color {
    double r { 0 };
    double g { 0 };
    double b { 0 };
    // Zero by default, so Color() equals clear(), whereas the constructor with three components
    // makes an opaque colour.
    double a { 0 };

    struct HSB {
        double hue { 0 }; // 0..1, a full turn
        double saturation { 0 };
        double brightness { 0 };
        // Opaque by default, unlike the alpha of Color itself.
        double alpha { 1 };
    };

    constexpr Color() = default;
    constexpr Color(double r_, double g_, double b_, double a_ = 1)
        : r(r_)
        , g(g_)
        , b(b_)
        , a(a_)
    { }

    // The integers are expected in 0..255 and are not checked. A byte survives the trip: 128 / 255
    // is about 0.502, which toARGB rounds back to 128.
    static constexpr Color fromRGB8(int r, int g, int b, double alpha = 1)
    {
        return { r / 255.0, g / 255.0, b / 255.0, alpha };
    }
    // 0xRRGGBB with the given alpha.
    static constexpr Color fromHex(uint32_t rgb, double alpha = 1)
    {
        return fromRGB8((rgb >> 16) & 0xff, (rgb >> 8) & 0xff, rgb & 0xff, alpha);
    }
    // 0xAARRGGBB.
    static constexpr Color fromHexARGB(uint32_t argb)
    {
        // The top byte is always read as alpha, so 0x336699 passed here is fully transparent,
        // while fromHex makes it opaque.
        return fromRGB8((argb >> 16) & 0xff, (argb >> 8) & 0xff, argb & 0xff, ((argb >> 24) & 0xff) / 255.0);
    }
    // "#RRGGBB", "#AARRGGBB", "#RGB", with or without '#' or "0x"; nullopt when unreadable.
    static std::optional<Color> fromString(std::string_view text);
    static Color fromHSB(double hue, double saturation, double brightness, double alpha = 1);
    // Takes the result of toHSB directly, alpha included.
    static Color fromHSB(const HSB& hsb) { return fromHSB(hsb.hue, hsb.saturation, hsb.brightness, hsb.alpha); }
    // A grey of the given level; white() without arguments is the opaque full white.
    static constexpr Color white(double white, double alpha) { return { white, white, white, alpha }; }

    static constexpr Color clear() { return { 0, 0, 0, 0 }; }
    static constexpr Color black() { return { 0, 0, 0, 1 }; }
    static constexpr Color white() { return { 1, 1, 1, 1 }; }
    static constexpr Color gray() { return { 0.5, 0.5, 0.5, 1 }; }
    static constexpr Color lightGray() { return { 2.0 / 3, 2.0 / 3, 2.0 / 3, 1 }; }
    static constexpr Color darkGray() { return { 1.0 / 3, 1.0 / 3, 1.0 / 3, 1 }; }
    static constexpr Color red() { return { 1, 0, 0, 1 }; }
    static constexpr Color green() { return { 0, 1, 0, 1 }; }
    static constexpr Color blue() { return { 0, 0, 1, 1 }; }
    static constexpr Color yellow() { return { 1, 1, 0, 1 }; }
    static constexpr Color cyan() { return { 0, 1, 1, 1 }; }
    static constexpr Color magenta() { return { 1, 0, 1, 1 }; }
    static constexpr Color orange() { return { 1, 0.5, 0, 1 }; }
    static constexpr Color purple() { return { 0.5, 0, 0.5, 1 }; }
    static constexpr Color brown() { return { 0.6, 0.4, 0.2, 1 }; }

    // Replaces the alpha rather than multiplying it.
    constexpr Color withAlpha(double alpha) const { return { r, g, b, alpha }; }
    HSB toHSB() const;
    // Straight interpolation of every component; t = 0 gives this colour.
    Color interpolated(const Color& to, double t) const;
    // 0xAARRGGBB, components rounded.
    uint32_t toARGB() const;
    // "#RRGGBB", or "#AARRGGBB" when not opaque.
    std::string toHexString() const;
    // Looks at alpha alone: (1, 1, 1, 0) is clear here yet not equal to clear().
    bool isClear() const { return a <= 0; }

    // Compares the doubles exactly, so 0.5 and 128 / 255 differ although both are written as 0x80.
    constexpr bool operator==(const Color&) const = default;
};

}
