#pragma once

#include "platform/views/View.h"

#include "platform/gfx/AttributedString.h"
#include "platform/gfx/Font.h"
#include "platform/gfx/TextLayout.h"

namespace zx {

class ViewClassRegistry;

// Read-only text: one or more lines in a font and colour, aligned, wrapped or
// truncated, optionally shrunk to fit its width, with an optional shadow.
// Text is centred vertically in the bounds.
class Label : public View {
public:
    // The class as a layout file names it, with the properties the file may set.
    static void declareLayoutClass(ViewClassRegistry& registry);
    explicit Label(const Rect& frame = {});
    static std::shared_ptr<Label> create(const Rect& frame = {}) { return std::make_shared<Label>(frame); }

    const std::string& text() const { return m_text; }
    void setText(std::string text);
    // Replaces the text; the plain text follows it.
    const std::optional<AttributedString>& attributedText() const { return m_attributedText; }
    void setAttributedText(std::optional<AttributedString> text);
    const Font& font() const { return m_font; }
    void setFont(const Font& font);
    Color textColor() const { return m_textColor; }
    void setTextColor(const Color& color);
    std::optional<Color> highlightedTextColor() const { return m_highlightedTextColor; }
    void setHighlightedTextColor(std::optional<Color> color);
    bool isHighlighted() const { return m_highlighted; }
    void setHighlighted(bool highlighted);
    bool isEnabled() const { return m_enabled; }
    void setEnabled(bool enabled);
    TextAlignment textAlignment() const { return m_alignment; }
    void setTextAlignment(TextAlignment alignment);
    // 0: as many lines as fit.
    int numberOfLines() const { return m_numberOfLines; }
    void setNumberOfLines(int lines);
    LineBreakMode lineBreakMode() const { return m_lineBreakMode; }
    void setLineBreakMode(LineBreakMode mode);
    bool adjustsFontSizeToFitWidth() const { return m_adjustsFontSize; }
    void setAdjustsFontSizeToFitWidth(bool adjusts);
    double minimumFontSize() const { return m_minimumFontSize; }
    void setMinimumFontSize(double size);
    double minimumScaleFactor() const { return m_minimumScaleFactor; }
    void setMinimumScaleFactor(double factor);
    std::optional<Color> shadowColor() const { return m_shadowColor; }
    void setShadowColor(std::optional<Color> color);
    Size shadowOffset() const { return m_shadowOffset; }
    void setShadowOffset(Size offset);
    // How far (points) the shadow is softened; 0 draws it sharp.
    double shadowBlur() const { return m_shadowBlur; }
    void setShadowBlur(double blur);

    // What one drawing pass draws differently from the label's own settings,
    // such as an outline drawn in another colour before the text itself. It
    // changes nothing the label keeps, so drawing with it does not mark the
    // label for redraw (which would redraw it on every frame).
    struct TextPass {
        std::optional<Color> color; // instead of the (highlighted) text colour
        std::optional<Size> shadowOffset;
    };
    // Puts a pass in force for the drawing calls made while it lives.
    class ScopedTextPass {
    public:
        ScopedTextPass(Label& label, TextPass pass);
        ~ScopedTextPass();
        ScopedTextPass(const ScopedTextPass&) = delete;
        ScopedTextPass& operator=(const ScopedTextPass&) = delete;

    private:
        Label& m_label;
        std::optional<TextPass> m_previous;
    };

    // The font size the text is drawn at after shrinking to fit.
    double displayedFontSize() const;
    // What drawing the label in its bounds puts on screen, for checks of
    // legibility: where the glyphs land (in the label's coordinates), the
    // size they are drawn at, and whether the text is cut (an ellipsis put
    // in, or lines or letters beyond bounds that clip them).
    struct DrawnText {
        Rect ink;
        double fontSize { 0 };
        bool cut { false };
    };
    DrawnText drawnText() const;
    // Where the text lands within the bounds.
    virtual Rect textRectForBounds(const Rect& bounds, int numberOfLines) const;
    Size sizeThatFits(Size size) const override;

    AccessibilityRole accessibilityRole() const override { return AccessibilityRole::Label; }
    std::string accessibilityText() const override { return m_text; }
    std::optional<Rect> accessibilityCharacterRect(std::size_t offset) const override;

protected:
    void drawRect(const Rect& rect) override;
    virtual void drawTextInRect(const Rect& rect);

private:
    std::unique_ptr<TextLayout> makeLayout(double width, double fontSize) const;
    double smallestAllowedSize() const;
    Color currentColor() const;

    std::string m_text;
    std::optional<AttributedString> m_attributedText;
    Font m_font { Font::systemFont(17) };
    Color m_textColor { Color::black() };
    std::optional<Color> m_highlightedTextColor;
    bool m_highlighted { false };
    bool m_enabled { true };
    TextAlignment m_alignment { TextAlignment::Natural };
    int m_numberOfLines { 1 };
    LineBreakMode m_lineBreakMode { LineBreakMode::TruncateTail };
    bool m_adjustsFontSize { false };
    double m_minimumFontSize { 0 };
    double m_minimumScaleFactor { 0 };
    std::optional<Color> m_shadowColor;
    Size m_shadowOffset { 0, -1 };
    double m_shadowBlur { 0 };
    std::optional<TextPass> m_pass;
};

}
