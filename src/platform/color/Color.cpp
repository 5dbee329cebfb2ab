/*
 * Converts colours between component values, hexadecimal text, packed integers and hue, saturation
 * and brightness. Parsing ends in the 8-bit constructors of Color, and both output forms go
 * through one rounding helper that clamps, so components outside 0..1 are cut off only on output.
 */
#include "platform/color/Color.h"

#include "platform/base/Utf8.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace zx {

namespace {

    // Halves round up: 0.5 * 255 = 127.5 becomes 128, or 0x80.
    int component(double v)
    {
        return static_cast<int>(std::lround(std::clamp(v, 0.0, 1.0) * 255));
    }

}

std::optional<Color> Color::fromString(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    if (text.starts_with('#'))
        text.remove_prefix(1);
    else if (text.starts_with("0x") || text.starts_with("0X"))
        text.remove_prefix(2);
    // The digit count alone selects the format, and the limit of eight keeps `value` within 32
    // bits.
    if (text.size() != 3 && text.size() != 6 && text.size() != 8)
        return std::nullopt;
    uint32_t value = 0;
    for (char c : text) {
        int digit = hexDigitValue(c);
        if (digit < 0)
            return std::nullopt;
        value = value * 16 + static_cast<uint32_t>(digit);
    }
    if (text.size() == 3) {
        // Multiplying by 17 doubles a digit: 0xF becomes 255 and 0x8 becomes 0x88.
        uint32_t r = (value >> 8) & 0xf, g = (value >> 4) & 0xf, b = value & 0xf;
        return fromRGB8(static_cast<int>(r * 17), static_cast<int>(g * 17), static_cast<int>(b * 17));
    }
    if (text.size() == 6)
        return fromHex(value);
    return fromHexARGB(value);
}

Color Color::fromHSB(double hue, double saturation, double brightness, double alpha)
{
    // Hue wraps round, so 1.25 and -0.75 both mean 0.25.
    double h = hue - std::floor(hue);
    double s = std::clamp(saturation, 0.0, 1.0);
    double v = std::clamp(brightness, 0.0, 1.0);
    if (s == 0)
        return { v, v, v, alpha };
    double sector = h * 6;
    // A tiny negative hue can round to h = 1 and sector 6; the remainder brings it back to sector
    // 0, red.
    int i = static_cast<int>(std::floor(sector)) % 6;
    double f = sector - std::floor(sector);
    double p = v * (1 - s);
    double q = v * (1 - s * f);
    // For hue 30/360 at full saturation and brightness, sector is 0.5, so f and t are 0.5 and case
    // 0 gives (1, 0.5, 0).
    double t = v * (1 - s * (1 - f));
    switch (i) {
    case 0:
        return { v, t, p, alpha };
    case 1:
        return { q, v, p, alpha };
    case 2:
        return { p, v, t, alpha };
    case 3:
        return { p, q, v, alpha };
    case 4:
        return { t, p, v, alpha };
    default:
        return { v, p, q, alpha };
    }
}

Color::HSB Color::toHSB() const
{
    double maxC = std::max({ r, g, b });
    double minC = std::min({ r, g, b });
    double delta = maxC - minC;
    HSB out;
    out.alpha = a;
    out.brightness = maxC;
    out.saturation = maxC > 0 ? delta / maxC : 0;
    // Greys have no hue, so it stays 0; leaving here also avoids dividing by zero below.
    if (delta <= 0)
        return out;
    double h;
    if (maxC == r)
        h = (g - b) / delta;
    else if (maxC == g)
        h = 2 + (b - r) / delta;
    else
        h = 4 + (r - g) / delta;
    h /= 6;
    // Hues between magenta and red come out negative: (1, 0, 0.5) gives -0.5 / 6, which becomes
    // about 0.917.
    if (h < 0)
        h += 1;
    out.hue = h;
    return out;
}

Color Color::interpolated(const Color& to, double t) const
{
    // `t` is not clamped; values outside 0..1 continue past either colour.
    return { r + (to.r - r) * t, g + (to.g - g) * t, b + (to.b - b) * t, a + (to.a - a) * t };
}

uint32_t Color::toARGB() const
{
    return (static_cast<uint32_t>(component(a)) << 24) | (static_cast<uint32_t>(component(r)) << 16)
        | (static_cast<uint32_t>(component(g)) << 8) | static_cast<uint32_t>(component(b));
}

std::string Color::toHexString() const
{
    char buf[16];
    // Compares the rounded alpha, so 0.999 already counts as opaque and is left out.
    if (component(a) == 255)
        std::snprintf(buf, sizeof buf, "#%02X%02X%02X", component(r), component(g), component(b));
    else
        std::snprintf(buf, sizeof buf, "#%02X%02X%02X%02X", component(a), component(r), component(g), component(b));
    return buf;
}

}
