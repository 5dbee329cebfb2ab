#pragma once

#include "platform/color/Color.h"
#include "platform/gfx/Font.h"

#include <optional>
#include <string>
#include <vector>

namespace zx {

// UTF-8 text with attributes over byte ranges. Later ranges override earlier
// ones where they overlap.
class AttributedString {
public:
    struct Attributes {
        std::optional<Font> font;
        std::optional<Color> color;
        std::optional<Color> backgroundColor;
        std::optional<double> kern; // extra space after each character, in points
        bool underline { false };
    };
    struct Range {
        size_t start { 0 };
        size_t length { 0 };
        Attributes attributes;
    };

    AttributedString() = default;
    explicit AttributedString(std::string text);
    AttributedString(std::string text, const Attributes& attributes);

    void append(const std::string& text);
    void append(const std::string& text, const Attributes& attributes);
    // Byte range; clipped to the text.
    void setAttributes(size_t start, size_t length, const Attributes& attributes);

    const std::string& text() const { return m_text; }
    const std::vector<Range>& ranges() const { return m_ranges; }
    bool hasColors() const;

private:
    std::string m_text;
    std::vector<Range> m_ranges;
};

}
