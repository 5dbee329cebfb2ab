#pragma once

#include "platform/color/Color.h"
#include "platform/gfx/AttributedString.h"
#include "platform/gfx/CairoHandles.h"
#include "platform/gfx/Font.h"
#include "platform/gfx/GlyphRun.h"
#include "platform/gfx/Rect.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace zx {

class GraphicsContext;

// Natural follows the text's own direction: left for Latin, right for Arabic or Hebrew.
enum class TextAlignment { Left, Center, Right, Justified, Natural };

// Wrapping for the first lines; the truncating and clipping modes keep the
// text to one line unless more lines are allowed, and then apply to the last.
enum class LineBreakMode { WordWrap, CharWrap, Clip, TruncateHead, TruncateTail, TruncateMiddle };

// Text shaped and laid out by pango, in points, ready to measure and draw.
class TextLayout {
public:
    TextLayout(const std::string& text, const Font& font);
    explicit TextLayout(const AttributedString& text, const Font& defaultFont = Font::systemFont(17));
    ~TextLayout();
    TextLayout(const TextLayout&) = delete;
    TextLayout& operator=(const TextLayout&) = delete;

    // Width to wrap or truncate at; 0 or less for one unbounded line per paragraph.
    void setWidth(double width);
    // Height to fit lines into when truncating (0: no limit).
    void setHeight(double height);
    // 0 for as many lines as needed.
    void setMaxLines(int lines);
    void setAlignment(TextAlignment alignment);
    void setLineBreakMode(LineBreakMode mode);
    // Extra space between lines, in points.
    void setLineSpacing(double spacing);
    // Every line's height kept within [minimum, maximum] points (0: no bound).
    void setLineHeightRange(double minimum, double maximum);
    void setFont(const Font& font);

    const std::string& text() const { return m_text; }
    const Font& font() const { return m_font; }
    // Size of the laid-out lines (logical extents).
    Size size() const;
    // The area glyphs actually cover, relative to the layout's top left.
    Rect inkBounds() const;
    // Distance from the top to the first line's baseline.
    double baseline() const;
    int lineCount() const;
    bool isTruncated() const;
    bool isRightToLeft() const;
    // Characters no installed font could show (drawn as boxes).
    int unknownGlyphCount() const;

    // Fills in the context's text drawing mode (attributed colours apply when filling);
    // the stroking modes outline the glyphs with the context's stroke width.
    void draw(GraphicsContext& ctx, Point topLeft, const Color& color) const;
    // The glyph outlines stroked around the fill; strokeWidth in points.
    void drawOutlined(
        GraphicsContext& ctx, Point topLeft, const Color& fill, const Color& stroke, double strokeWidth) const;
    // Glyph runs of every line, positioned relative to the layout's top left on each line's baseline.
    std::vector<GlyphRun> glyphRuns() const;

    PangoLayout* pangoLayout() const { return m_layout.get(); }

    // One line, unwrapped.
    static Size measure(const std::string& text, const Font& font);
    // Wrapped at a width; the height is what the lines need.
    static Size measure(const std::string& text, const Font& font, double width,
        LineBreakMode mode = LineBreakMode::WordWrap, int maxLines = 0);
    // The largest size from the font's own down to minimumSize (in half-point
    // steps) at which the text fits one line of the given width.
    static double fittingFontSize(const std::string& text, const Font& font, double width, double minimumSize);
    // Draws text from the top of the rectangle with the given alignment and
    // breaking; with minimumFontSize > 0 a single line shrinks to fit first.
    // Answers the size used.
    static Size drawInRect(GraphicsContext& ctx, const std::string& text, const Rect& rect, const Font& font,
        const Color& color, TextAlignment alignment = TextAlignment::Natural,
        LineBreakMode mode = LineBreakMode::WordWrap, int maxLines = 0, double minimumFontSize = 0);
    static Size drawAtPoint(
        GraphicsContext& ctx, const std::string& text, Point point, const Font& font, const Color& color);

private:
    void applyParagraph();
    Rect drawBounds(Point topLeft, double dx) const;
    void applyAttributes(const AttributedString* attributed);
    void breakWordsThatCannotFit();

    PangoLayoutRef m_layout;
    std::string m_text;
    Font m_font;
    double m_width { 0 };
    double m_height { 0 };
    int m_maxLines { 0 };
    TextAlignment m_alignment { TextAlignment::Natural };
    LineBreakMode m_mode { LineBreakMode::WordWrap };
    double m_minLineHeight { 0 };
    double m_maxLineHeight { 0 };
    bool m_hasColors { false };
    // Japanese words kept whole on wrapping while they fit the line.
    bool m_keepWordsWhole { true };
    // The words held whole were broken after all because one was wider than the line.
    bool m_wordsBroken { false };
    bool m_wordsHeld { false };
    // The paragraph's direction, found from the first line the first time it
    // is asked: it follows from the text alone, and asking pango lays the
    // whole text out again after every change of width, lines or alignment.
    mutable std::optional<bool> m_rightToLeft;
    std::unique_ptr<AttributedString> m_attributed;
};

}
