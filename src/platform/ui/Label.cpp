/*
 * Shows plain or attributed text in a view, shrinking, wrapping, truncating and shadowing it as
 * its settings ask. The setters store a value and ask for a redraw; no layout is kept, so
 * makeLayout builds a fresh one from the current settings for each measurement, drawing or query.
 * Drawing, drawnText and accessibilityCharacterRect work out the text's vertical place separately
 * by the same rule, so a change to one must be made in the others. A text pass set for a scope can
 * override the colour and shadow offset while it lasts. The end of the code ties layout keys to
 * the same setters.
 */
#include "platform/ui/Label.h"

#include "platform/ui/LayoutSetters.h"

#include "platform/gfx/GraphicsContext.h"
#include "platform/views/AccessibilityNotice.h"

#include "platform/base/Utf8.h"

#include <pango/pango.h>

#include <algorithm>
#include <cmath>

namespace zx {

Label::Label(const Rect& frame)
    : View(frame)
{
    setUserInteractionEnabled(false);
    // Wrapping, fitting and centring all depend on the bounds, so a resize needs a new drawing.
    layer().setNeedsDisplayOnBoundsChange(true);
    setAlwaysDraws();
}

void Label::setText(std::string text)
{
    // Compared before the move overwrites the old text. Equal text still redraws, because
    // attributes dropped below may change how it looks.
    bool changed = text != m_text;
    m_text = std::move(text);
    // makeLayout prefers the attributed text whenever there is one, so leaving it would keep the
    // old text on show.
    m_attributedText.reset();
    setNeedsDisplay();
    if (changed)
        AccessibilityNotice::nameChanged(*this);
}

void Label::setAttributedText(std::optional<AttributedString> text)
{
    std::string before = m_text;
    m_attributedText = std::move(text);
    // Keeps the plain characters in step, since the empty checks, the character offsets and the
    // notice below read m_text. Passing nullopt empties the label; earlier plain text does not
    // come back.
    m_text = m_attributedText ? m_attributedText->text() : std::string();
    setNeedsDisplay();
    if (m_text != before)
        AccessibilityNotice::nameChanged(*this);
}

void Label::setFont(const Font& font)
{
    m_font = font;
    setNeedsDisplay();
}

void Label::setTextColor(const Color& color)
{
    m_textColor = color;
    setNeedsDisplay();
}

void Label::setHighlightedTextColor(std::optional<Color> color)
{
    m_highlightedTextColor = color;
    setNeedsDisplay();
}

void Label::setHighlighted(bool highlighted)
{
    if (m_highlighted == highlighted)
        return;
    m_highlighted = highlighted;
    setNeedsDisplay();
}

void Label::setEnabled(bool enabled)
{
    m_enabled = enabled;
    setNeedsDisplay();
}

void Label::setTextAlignment(TextAlignment alignment)
{
    m_alignment = alignment;
    setNeedsDisplay();
}

void Label::setNumberOfLines(int lines)
{
    // Negative counts become 0, which stands for no limit.
    m_numberOfLines = std::max(0, lines);
    setNeedsDisplay();
}

void Label::setLineBreakMode(LineBreakMode mode)
{
    m_lineBreakMode = mode;
    setNeedsDisplay();
}

void Label::setAdjustsFontSizeToFitWidth(bool adjusts)
{
    m_adjustsFontSize = adjusts;
    setNeedsDisplay();
}

void Label::setMinimumFontSize(double size)
{
    m_minimumFontSize = size;
    setNeedsDisplay();
}

void Label::setMinimumScaleFactor(double factor)
{
    m_minimumScaleFactor = factor;
    setNeedsDisplay();
}

void Label::setShadowColor(std::optional<Color> color)
{
    m_shadowColor = color;
    setNeedsDisplay();
}

void Label::setShadowOffset(Size offset)
{
    m_shadowOffset = offset;
    setNeedsDisplay();
}

void Label::setShadowBlur(double blur)
{
    m_shadowBlur = std::max(0.0, blur);
    setNeedsDisplay();
}

// The scale factor wins over the minimum size. For a 20-point font, a factor of 0.5 gives 10 even
// with a minimum size of 12; without a factor the result is 12, and a minimum of 30 is held to 20.
// With neither set, the font's own size comes back and nothing shrinks.
double Label::smallestAllowedSize() const
{
    double size = m_font.pointSize();
    if (m_minimumScaleFactor > 0)
        return size * m_minimumScaleFactor;
    if (m_minimumFontSize > 0)
        return std::min(size, m_minimumFontSize);
    return size;
}

double Label::displayedFontSize() const
{
    // Fitting measures m_text in the one label font on one line, so attributed text and labels of
    // several lines keep the full size.
    if (!m_adjustsFontSize || m_numberOfLines != 1 || m_text.empty() || m_attributedText)
        return m_font.pointSize();
    return TextLayout::fittingFontSize(m_text, m_font, bounds().width(), smallestAllowedSize());
}

namespace {

    // Lines for the layout: no limit (0) still wraps a truncating label to as many lines as the
    // text needs, truncating only where the bounds cut it off; a layout keeps a truncating
    // paragraph to one line unless it is given a number.
    int layoutLines(int numberOfLines, double width)
    {
        constexpr int kUnlimited = 1 << 20;
        return numberOfLines == 0 && width > 0 ? kUnlimited : numberOfLines;
    }

}

std::unique_ptr<TextLayout> Label::makeLayout(double width, double fontSize) const
{
    Font font = m_font.withSize(fontSize);
    auto layout = m_attributedText ? std::make_unique<TextLayout>(*m_attributedText, font)
                                   : std::make_unique<TextLayout>(m_text, font);
    layout->setWidth(width);
    layout->setMaxLines(layoutLines(m_numberOfLines, width));
    layout->setAlignment(m_alignment);
    layout->setLineBreakMode(m_lineBreakMode);
    return layout;
}

Rect Label::textRectForBounds(const Rect& rect, int numberOfLines) const
{
    auto layout = makeLayout(rect.width(), displayedFontSize());
    // Replaces the label's own line limit, which makeLayout has just set, with the caller's.
    layout->setMaxLines(layoutLines(numberOfLines, rect.width()));
    Size size = layout->size();
    double height = std::min(size.height, rect.height());
    // Keeps the full width and centres the height: text 20 high in a rectangle at y 10 and 40 high
    // gives y 20 and height 20. Taller text gives the whole rectangle.
    return Rect(rect.x(), rect.y() + (rect.height() - height) / 2, rect.width(), height);
}

Size Label::sizeThatFits(Size size) const
{
    double width = size.width > 0 ? size.width : 0;
    // A single line is measured with width 0, so it reports its natural width, cut to the offered
    // one below; other labels wrap at the offered width. The unshrunk font size is used, so the
    // label asks for room to show its text at full size.
    auto layout = makeLayout(m_numberOfLines == 1 ? 0 : width, m_font.pointSize());
    Size fit = layout->size();
    if (width > 0)
        fit.width = std::min(fit.width, width);
    return Size(std::ceil(fit.width), std::ceil(fit.height));
}

// Holds the label by reference, so the label must outlive the scope. The pass in force is moved
// aside before the new one goes in.
Label::ScopedTextPass::ScopedTextPass(Label& label, TextPass pass)
    : m_label(label)
    , m_previous(std::move(label.m_pass))
{
    m_label.m_pass = std::move(pass);
}

Label::ScopedTextPass::~ScopedTextPass()
{
    // Nested scopes must end in reverse order for each to put back the pass it found.
    m_label.m_pass = std::move(m_previous);
}

// A pass's colour beats the highlighted colour, which beats the text colour. Disabling then halves
// the alpha of whichever won, so 0.8 becomes 0.4.
Color Label::currentColor() const
{
    Color c = m_highlighted && m_highlightedTextColor ? *m_highlightedTextColor : m_textColor;
    if (m_pass && m_pass->color)
        c = *m_pass->color;
    return m_enabled ? c : c.withAlpha(c.a * 0.5);
}

// Works out what drawing would show without drawing it. For empty text only the font size is
// filled in.
Label::DrawnText Label::drawnText() const
{
    DrawnText drawn;
    drawn.fontSize = displayedFontSize();
    if (m_text.empty())
        return drawn;
    Rect rect = bounds();
    auto layout = makeLayout(rect.width(), drawn.fontSize);
    Size size = layout->size();
    // As drawTextInRect places it: centred, or from the top when lines are cut off below.
    double top = rect.y() + (rect.height() - size.height) / 2;
    if (size.height > rect.height() && m_numberOfLines != 1) {
        layout->setHeight(rect.height());
        top = rect.y();
    }
    // Read after setHeight, so that it measures the layout as limited; the result is relative to
    // the layout's origin and is shifted into the label's coordinates.
    Rect ink = layout->inkBounds();
    drawn.ink = Rect(rect.x() + ink.x(), top + ink.y(), ink.width(), ink.height());
    // Glyphs past the bounds still show unless the label clips them (a bold
    // letter's overhang runs a little past a label sized to its text).
    bool beyond = drawn.ink.x() < rect.x() - 0.5 || drawn.ink.maxX() > rect.maxX() + 0.5
        || drawn.ink.y() < rect.y() - 0.5 || drawn.ink.maxY() > rect.maxY() + 0.5;
    drawn.cut = layout->isTruncated() || (beyond && clipsToBounds());
    return drawn;
}

std::optional<Rect> Label::accessibilityCharacterRect(std::size_t offset) const
{
    std::size_t byte = 0;
    // Turns a character offset into the byte index Pango expects: in "aéb", offset 2 is byte 3, as
    // é takes two bytes. Text that fails to decode gives no rectangle.
    for (std::size_t i = 0; i < offset && byte < m_text.size(); ++i) {
        char32_t each = 0;
        std::size_t used = utf8DecodeFirst(std::string_view(m_text).substr(byte), each);
        if (used == 0)
            return std::nullopt;
        byte += used;
    }
    // An offset at or past the end has no character to frame; this covers empty text too.
    if (byte >= m_text.size())
        return std::nullopt;
    Rect rect = bounds();
    auto layout = makeLayout(rect.width(), displayedFontSize());
    Size size = layout->size();
    // Placed as drawnText finds it.
    double top = rect.y() + (rect.height() - size.height) / 2;
    if (size.height > rect.height() && m_numberOfLines != 1) {
        layout->setHeight(rect.height());
        top = rect.y();
    }
    PangoRectangle pos;
    pango_layout_index_to_pos(layout->pangoLayout(), int(byte), &pos);
    // Pango gives a right-to-left character a negative width, with x at its right edge. An x of 50
    // and width of -10 give a left edge of 40 and, through abs, a width of 10.
    double x = std::min(pos.x, pos.x + pos.width) / double(PANGO_SCALE);
    return Rect(rect.x() + x, top + pos.y / double(PANGO_SCALE), std::abs(pos.width) / double(PANGO_SCALE),
        pos.height / double(PANGO_SCALE));
}

void Label::drawRect(const Rect&)
{
    drawTextInRect(bounds());
}

void Label::drawTextInRect(const Rect& rect)
{
    auto* ctx = currentContext();
    if (!ctx || m_text.empty())
        return;
    auto layout = makeLayout(rect.width(), displayedFontSize());
    Size size = layout->size();
    double height = std::min(size.height, rect.height());
    // A single line taller than the bounds stays centred on its middle.
    double top = rect.y() + (rect.height() - (size.height > rect.height() ? size.height : height)) / 2;
    if (size.height > rect.height() && m_numberOfLines != 1) {
        layout->setHeight(rect.height());
        top = rect.y();
    }
    // Saving and restoring keeps the shadow from reaching whatever is drawn next in this context.
    ctx->save();
    if (m_shadowColor) {
        // A pass can move the shadow but not create one: without a shadow colour its offset is
        // unused.
        Size offset = m_pass && m_pass->shadowOffset ? *m_pass->shadowOffset : m_shadowOffset;
        ctx->setShadow(Point(offset.width, offset.height), m_shadowBlur, *m_shadowColor);
    }
    layout->draw(*ctx, Point(rect.x(), top), currentColor());
    ctx->restore();
}

}

namespace zx {

namespace layout {

    namespace {

        // Each entry pairs a layout key with a conversion and a setter, so loaded values meet the
        // same limits as those set in code: a numberOfLines of -2 becomes 0. The functions return
        // the conversion's result to the caller.
        ViewClassRegistry::PropertySetter labelSetters()
        {
            using namespace layout;
            return table<Label>({
                { "text",
                    [](Label& v, const json& x) { return text(x, [&](std::string s) { v.setText(std::move(s)); }); } },
                { "font",
                    [](Label& v, const json& x) {
                        return read(x, LayoutValues::font, [&](const Font& f) { v.setFont(f); });
                    } },
                { "textColor",
                    [](Label& v, const json& x) {
                        return read(x, LayoutValues::color, [&](Color c) { v.setTextColor(c); });
                    } },
                { "highlightedTextColor",
                    [](Label& v, const json& x) { return color(x, [&](auto c) { v.setHighlightedTextColor(c); }); } },
                { "textAlignment",
                    [](Label& v, const json& x) {
                        return read(x, LayoutValues::textAlignment, [&](auto a) { v.setTextAlignment(a); });
                    } },
                { "numberOfLines",
                    [](Label& v, const json& x) { return integer(x, [&](int n) { v.setNumberOfLines(n); }); } },
                { "lineBreakMode",
                    [](Label& v, const json& x) {
                        return read(x, LayoutValues::lineBreakMode, [&](auto m) { v.setLineBreakMode(m); });
                    } },
                { "adjustsFontSizeToFitWidth",
                    [](Label& v, const json& x) {
                        return boolean(x, [&](bool b) { v.setAdjustsFontSizeToFitWidth(b); });
                    } },
                { "minimumFontSize",
                    [](Label& v, const json& x) { return number(x, [&](double d) { v.setMinimumFontSize(d); }); } },
                { "minimumScaleFactor",
                    [](Label& v, const json& x) { return number(x, [&](double d) { v.setMinimumScaleFactor(d); }); } },
                { "shadowColor",
                    [](Label& v, const json& x) { return color(x, [&](auto c) { v.setShadowColor(c); }); } },
                { "shadowOffset",
                    [](Label& v, const json& x) {
                        return read(x, LayoutValues::size, [&](Size s) { v.setShadowOffset(s); });
                    } },
                { "enabled", [](Label& v, const json& x) { return boolean(x, [&](bool b) { v.setEnabled(b); }); } },
                { "highlighted",
                    [](Label& v, const json& x) { return boolean(x, [&](bool b) { v.setHighlighted(b); }); } },
            });
        }

    } // namespace

} // namespace layout

void Label::declareLayoutClass(ViewClassRegistry& registry)
{
    using namespace layout;
    registry.registerClass<Label>("Label", labelSetters());
}

} // namespace zx
