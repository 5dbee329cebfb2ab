#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace zx {

// A colour as the screen shows it (8 bits a channel, no alpha).
struct Rgb {
    int r { 0 };
    int g { 0 };
    int b { 0 };

    bool operator==(const Rgb&) const = default;
    // Whether every channel is within `tolerance` of the other colour's.
    bool near(const Rgb& other, int tolerance = 24) const;
    int brightness() const { return (r + g + b) / 3; }
    std::string text() const; // "#rrggbb"
};

// A rectangle of screen pixels, in the screenshot's own coordinates.
struct PixelRect {
    int x { 0 };
    int y { 0 };
    int width { 0 };
    int height { 0 };
};

// A screenshot read back from a PNG, for checking pixels of known regions
// (never whole-image comparisons: the clock moves, fonts differ by machine).
class Screenshot {
public:
    static std::optional<Screenshot> load(const std::string& pngPath);

    int width() const { return m_width; }
    int height() const { return m_height; }
    PixelRect bounds() const { return { 0, 0, m_width, m_height }; }

    // Pixels outside the image read as black.
    Rgb pixel(int x, int y) const;
    Rgb average(PixelRect rect) const;
    // The share (0..1) of the rectangle's pixels the test accepts.
    double fraction(PixelRect rect, const std::function<bool(const Rgb&)>& accept) const;
    // The share of pixels that differ by more than `tolerance` from the
    // rectangle's average: 0 for a flat fill, higher where something is drawn.
    double varied(PixelRect rect, int tolerance = 24) const;
    // The share of the rectangle's pixels that differ by more than
    // `tolerance` from the same pixels of another screenshot (what changed
    // between two moments; the rectangle is clipped to the image).
    double changed(const Screenshot& other, PixelRect rect, int tolerance = 24) const;
    // The part of this screenshot inside `rect` (clipped to the image).
    Screenshot crop(PixelRect rect) const;
    bool save(const std::string& pngPath) const;

private:
    Screenshot(int width, int height);
    PixelRect clip(PixelRect rect) const;

    int m_width { 0 };
    int m_height { 0 };
    std::shared_ptr<std::uint32_t[]> m_pixels; // 0x00RRGGBB, row by row
};

}
