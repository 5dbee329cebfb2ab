#include "events/balancedWrap.h"

#include "platform/gfx/TextLayout.h"
#include "platform/ui/Label.h"

#include <algorithm>

namespace events_ui {

namespace {

    // Decodes UTF-8 leniently: a broken sequence is skipped, not a failure.
    template<typename Fn> void forEachCodePoint(const std::string& text, Fn fn)
    {
        size_t i = 0;
        while (i < text.size()) {
            unsigned char c = static_cast<unsigned char>(text[i]);
            int extra = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
            if (extra < 0 || i + extra >= text.size()) {
                ++i;
                continue;
            }
            char32_t cp = extra == 0 ? c : c & (0x3F >> extra);
            for (int k = 1; k <= extra; ++k)
                cp = (cp << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
            fn(cp);
            i += extra + 1;
        }
    }

    int linesAt(const std::string& text, const zx::Font& font, double width)
    {
        zx::TextLayout layout(text, font);
        layout.setLineBreakMode(zx::LineBreakMode::WordWrap);
        layout.setWidth(width);
        return layout.lineCount();
    }

} // namespace

bool hasCJK(const std::string& text)
{
    bool found = false;
    forEachCodePoint(text, [&](char32_t cp) {
        found = found || (cp >= 0x3040 && cp <= 0x30FF) // kana
            || (cp >= 0x3400 && cp <= 0x9FFF) // Han
            || (cp >= 0xAC00 && cp <= 0xD7AF) // Hangul
            || (cp >= 0xF900 && cp <= 0xFAFF);
    });
    return found;
}

double balancedWrapWidth(const std::string& text, const zx::Font& font, double width)
{
    if (width <= 0 || text.empty() || !hasCJK(text))
        return width;
    int lines = linesAt(text, font, width);
    if (lines < 2)
        return width;
    // The narrowest width that still needs no more lines; half a point is
    // finer than any glyph, and one more keeps rounding in the label's own
    // layout from adding a line.
    double low = width / lines;
    double high = width;
    while (high - low > 0.5) {
        double mid = (low + high) / 2;
        if (linesAt(text, font, mid) <= lines)
            high = mid;
        else
            low = mid;
    }
    return std::min(width, high + 1);
}

void balanceCentredLabel(zx::Label& label)
{
    zx::Rect frame = label.frame();
    double width = balancedWrapWidth(label.text(), label.font(), frame.width());
    if (width >= frame.width())
        return;
    label.setFrame({ frame.midX() - width / 2, frame.minY(), width, frame.height() });
}

}
