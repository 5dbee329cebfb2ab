#pragma once

#include "platform/color/Color.h"
#include "platform/gfx/Point.h"

#include <cstdint>
#include <memory>
#include <vector>

typedef struct _PangoFont PangoFont;

namespace zx {

class GraphicsContext;

// Shaped glyphs of one font and direction, as a text line lays them out.
// Positions are relative to the line's origin, on its baseline (y down).
class GlyphRun {
public:
    struct Glyph {
        uint32_t id { 0 };
        double advance { 0 };
        Point position;
        int cluster { 0 }; // byte offset of the character in the text
    };

    GlyphRun(PangoFont* font, std::vector<Glyph> glyphs, bool rightToLeft);

    const std::vector<Glyph>& glyphs() const { return m_glyphs; }
    bool isRightToLeft() const { return m_rightToLeft; }
    double width() const;
    PangoFont* pangoFont() const { return m_font.get(); }

    // Draws one glyph with its origin at `position` in text space; the context's
    // text matrix maps text space to user space (turn it to lay text along a curve).
    void drawGlyph(GraphicsContext& ctx, size_t index, Point position, const Color& color) const;
    // Draws every glyph at its own position plus origin, through the text matrix.
    void draw(GraphicsContext& ctx, Point origin, const Color& color) const;

private:
    std::shared_ptr<PangoFont> m_font;
    std::vector<Glyph> m_glyphs;
    bool m_rightToLeft { false };
};

}
