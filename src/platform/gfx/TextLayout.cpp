/*
 * Shapes text with pango and draws it through cairo, with points at the interface and pango units
 * inside. Fonts, colours, line height and held Japanese words are rebuilt as one attribute list by
 * applyAttributes; width, height, wrapping, ellipsis and alignment go through applyParagraph.
 * Either path ends by measuring the text against the width, and may rebuild the attributes so that
 * words too wide for the line can break. Measuring and drawing read the same pango layout, so
 * settings have to be made before them.
 */
#include "platform/gfx/TextLayout.h"

#include "platform/gfx/GraphicsContext.h"

#include <algorithm>
#include <cairo.h>
#include <cmath>
#include <pango/pangocairo.h>

namespace zx {

namespace {

    constexpr double kScale = PANGO_SCALE;

    // Rounds to the nearest unit: 0.7 points is 716.8 units and becomes 717, where a plain cast
    // would give 716.
    int toPango(double points)
    {
        return static_cast<int>(std::lround(points * kScale));
    }

    bool truncates(LineBreakMode mode)
    {
        return mode == LineBreakMode::TruncateHead || mode == LineBreakMode::TruncateTail
            || mode == LineBreakMode::TruncateMiddle;
    }

    // start and length count bytes of the UTF-8 text and the end is exclusive: 12 and 6 cover
    // bytes 12 to 17. The list takes ownership of attr, so a caller must neither free it nor
    // insert it twice.
    void insertRange(PangoAttrList* list, PangoAttribute* attr, size_t start, size_t length)
    {
        attr->start_index = static_cast<guint>(start);
        attr->end_index = static_cast<guint>(start + length);
        pango_attr_list_insert(list, attr);
    }

    // Clamping first keeps a component outside 0 to 1 from wrapping round in 16 bits. A value of
    // 0.5 gives 32767.5, which rounds to 32768.
    guint16 channel16(double v)
    {
        return static_cast<guint16>(std::lround(std::clamp(v, 0.0, 1.0) * 65535));
    }

}

TextLayout::TextLayout(const std::string& text, const Font& font)
    : m_layout(pango_layout_new(Font::pangoContext()))
    , m_text(text)
    , m_font(font)
{
    pango_layout_set_text(m_layout.get(), m_text.c_str(), static_cast<int>(m_text.size()));
    // Attributes go in first because applyParagraph lays the text out to find its direction and
    // needs the font in place. The width is still 0 here, so no word is broken yet.
    applyAttributes(nullptr);
    applyParagraph();
}

TextLayout::TextLayout(const AttributedString& text, const Font& defaultFont)
    : m_layout(pango_layout_new(Font::pangoContext()))
    , m_text(text.text())
    , m_font(defaultFont)
    , m_hasColors(text.hasColors())
    , m_attributed(std::make_unique<AttributedString>(text))
{
    // The layout holds the same bytes as m_text, which the attributed ranges index into. The copy
    // in m_attributed is kept because later changes of font or line height build the attribute
    // list anew from it.
    pango_layout_set_text(m_layout.get(), m_text.c_str(), static_cast<int>(m_text.size()));
    applyAttributes(m_attributed.get());
    applyParagraph();
}

TextLayout::~TextLayout() = default;

namespace {

    enum class Letter { Other, Kanji, Hiragana };

    // Katakana, Latin, digits and punctuation count as Other and take no part in a held run.
    // U+3005, the mark that repeats the kanji before it, lies outside both ideograph ranges and is
    // tested by itself.
    Letter letterOf(gunichar c)
    {
        if (c >= 0x3041 && c <= 0x309F)
            return Letter::Hiragana;
        if ((c >= 0x4E00 && c <= 0x9FFF) || (c >= 0x3400 && c <= 0x4DBF) || c == 0x3005)
            return Letter::Kanji;
        return Letter::Other;
    }

    // Japanese sets no spaces between words and the line breaker may break
    // between any two letters, even inside a word ("曇 / り"). A hiragana after a
    // kanji or another hiragana (a word's ending, or a word spelt in kana) is
    // kept with what precedes it, as long as the run stays short enough for a
    // line to hold it: a break then falls where a word begins.
    bool keepJapaneseWordsWhole(PangoAttrList* list, const std::string& text)
    {
        // Counted in letters, while the ranges are in bytes. A seventh hiragana in a row starts a
        // run of its own, so twenty of them make runs of 6, 6, 6 and 2 with breaks allowed
        // between.
        constexpr int kLongestRun = 6;
        const char* begin = text.c_str();
        const char* end = begin + text.size();
        int runStart = 0;
        int runLetters = 0;
        Letter previous = Letter::Other;
        bool held = false;
        // Ends the current run just before byte at. A run of one letter has nothing inside it to
        // keep together and gets no attribute.
        auto close = [&](int at) {
            if (runLetters < 2)
                return;
            insertRange(list, pango_attr_allow_breaks_new(FALSE), runStart, at - runStart);
            held = true;
        };
        // In おおむね曇り the four leading hiragana make a run over bytes 0 to 12, the kanji closes it
        // and opens another at 12, and り joins that one. A kanji never joins what precedes it, so
        // 時々 may still be broken between its two letters.
        for (const char* p = begin; p < end; p = g_utf8_next_char(p)) {
            Letter letter = letterOf(g_utf8_get_char(p));
            int at = static_cast<int>(p - begin);
            bool joins = letter == Letter::Hiragana && previous != Letter::Other && runLetters < kLongestRun;
            if (joins) {
                ++runLetters;
            } else {
                close(at);
                runStart = at;
                runLetters = letter == Letter::Other ? 0 : 1;
            }
            previous = letter;
        }
        // A run that reaches the end of the text has no following letter to close it.
        close(static_cast<int>(text.size()));
        return held;
    }

} // namespace

// Builds the whole list afresh and replaces the layout's old one, so nothing of earlier settings
// lingers. A null argument means plain text, which still gets the line height and the held words.
void TextLayout::applyAttributes(const AttributedString* attributed)
{
    pango_layout_set_font_description(m_layout.get(), m_font.newPangoDescription().get());
    PangoAttrListRef list(pango_attr_list_new());
    // The bounds work on m_font's line height, not on the fonts of the ranges, and give one
    // absolute height for the whole text. The maximum is applied last and wins when the two cross:
    // a height of 20 with a minimum of 24 and a maximum of 22 gives 22.
    if (m_minLineHeight > 0 || m_maxLineHeight > 0) {
        double height = m_font.lineHeight();
        if (m_minLineHeight > 0)
            height = std::max(height, m_minLineHeight);
        if (m_maxLineHeight > 0)
            height = std::min(height, m_maxLineHeight);
        insertRange(list.get(), pango_attr_line_height_new_absolute(toPango(height)), 0, m_text.size());
    }
    // A normal pass forgets the earlier verdict. The pass made from breakWordsThatCannotFit has
    // m_keepWordsWhole off and skips this.
    if (m_keepWordsWhole)
        m_wordsBroken = false;
    // False when the text has no run to hold, which spares the width check its measuring. It is
    // also false during the pass that breaks the words, and that ends the recursion between the
    // two methods.
    m_wordsHeld = m_keepWordsWhole && keepJapaneseWordsWhole(list.get(), m_text);
    if (!attributed) {
        pango_layout_set_attributes(m_layout.get(), list.get());
        // This measures the layout, so the new attributes have to be set on it first.
        breakWordsThatCannotFit();
        return;
    }
    for (const AttributedString::Range& r : attributed->ranges()) {
        const AttributedString::Attributes& a = r.attributes;
        if (a.font) {
            // The attribute copies the description, so the temporary may go at the end of the
            // statement. Text outside such ranges keeps the font set on the layout above.
            insertRange(list.get(), pango_attr_font_desc_new(a.font->newPangoDescription().get()), r.start, r.length);
        }
        if (a.color) {
            insertRange(list.get(),
                pango_attr_foreground_new(channel16(a.color->r), channel16(a.color->g), channel16(a.color->b)), r.start,
                r.length);
            // Pango takes an alpha of 0 as not set and would draw the colour opaque, so a fully
            // transparent colour is given 1 of 65535 instead.
            insertRange(list.get(), pango_attr_foreground_alpha_new(std::max<guint16>(1, channel16(a.color->a))),
                r.start, r.length);
        }
        if (a.backgroundColor) {
            const Color& c = *a.backgroundColor;
            insertRange(list.get(), pango_attr_background_new(channel16(c.r), channel16(c.g), channel16(c.b)), r.start,
                r.length);
            insertRange(
                list.get(), pango_attr_background_alpha_new(std::max<guint16>(1, channel16(c.a))), r.start, r.length);
        }
        if (a.kern)
            insertRange(list.get(), pango_attr_letter_spacing_new(toPango(*a.kern)), r.start, r.length);
        if (a.underline)
            insertRange(list.get(), pango_attr_underline_new(PANGO_UNDERLINE_SINGLE), r.start, r.length);
    }
    pango_layout_set_attributes(m_layout.get(), list.get());
    breakWordsThatCannotFit();
}

// A word kept whole that is wider than the line is broken after all.
void TextLayout::breakWordsThatCannotFit()
{
    if (!m_wordsHeld || m_width <= 0)
        return;
    PangoRectangle logical;
    pango_layout_get_extents(m_layout.get(), nullptr, &logical);
    if (logical.width <= toPango(m_width))
        return;
    // The holding is dropped for the whole text, not just for the word that is too wide. The flag
    // is off only during the rebuild, so later passes try whole words again, and m_wordsBroken is
    // set afterwards to make applyParagraph start such a pass.
    m_keepWordsWhole = false;
    applyAttributes(m_attributed.get());
    m_keepWordsWhole = true;
    m_wordsBroken = true;
}

void TextLayout::applyParagraph()
{
    bool oneLine = (truncates(m_mode) || m_mode == LineBreakMode::Clip) && m_height <= 0 && m_maxLines == 0;
    // Clip leaves the line unbounded when neither a height nor a line limit is set, or when the
    // limit is one. With a limit of two it wraps at the width, and the lines beyond are hidden.
    bool clipOneLine = m_mode == LineBreakMode::Clip && (oneLine || m_maxLines == 1);
    // A clipped single line must not wrap, so it is laid out unbounded and aligned by hand when drawn.
    pango_layout_set_width(m_layout.get(), m_width > 0 && !clipOneLine ? toPango(m_width) : -1);
    // WORD_CHAR breaks inside a word only where the word alone is wider than the line. Held
    // Japanese runs do not allow even that, hence the separate width check at the end.
    pango_layout_set_wrap(m_layout.get(), m_mode == LineBreakMode::CharWrap ? PANGO_WRAP_CHAR : PANGO_WRAP_WORD_CHAR);
    PangoEllipsizeMode ellipsize = PANGO_ELLIPSIZE_NONE;
    if (m_mode == LineBreakMode::TruncateHead)
        ellipsize = PANGO_ELLIPSIZE_START;
    else if (m_mode == LineBreakMode::TruncateMiddle)
        ellipsize = PANGO_ELLIPSIZE_MIDDLE;
    else if (m_mode == LineBreakMode::TruncateTail)
        ellipsize = PANGO_ELLIPSIZE_END;
    pango_layout_set_ellipsize(m_layout.get(), ellipsize);
    // Pango reads a positive height as a distance and a negative one as a number of lines per
    // paragraph, so a limit of 3 is passed as -3. It acts on this only while ellipsizing; in the
    // other modes visibleLines enforces m_maxLines.
    if (m_height > 0)
        pango_layout_set_height(m_layout.get(), toPango(m_height));
    else if (m_maxLines > 0)
        pango_layout_set_height(m_layout.get(), -m_maxLines);
    else
        pango_layout_set_height(m_layout.get(), -1);

    bool rtl = isRightToLeft();
    PangoAlignment align = PANGO_ALIGN_LEFT;
    // Pango mirrors the alignment of right-to-left paragraphs; Left and Right here mean the screen's sides.
    switch (m_alignment) {
    case TextAlignment::Left:
        align = rtl ? PANGO_ALIGN_RIGHT : PANGO_ALIGN_LEFT;
        break;
    case TextAlignment::Right:
        align = rtl ? PANGO_ALIGN_LEFT : PANGO_ALIGN_RIGHT;
        break;
    case TextAlignment::Center:
        align = PANGO_ALIGN_CENTER;
        break;
    case TextAlignment::Justified:
    // Natural leaves the side to pango's mirroring, so right-to-left text ends up on the right.
    // The last line of a justified paragraph, which pango does not stretch, falls to the same
    // side.
    case TextAlignment::Natural:
        align = PANGO_ALIGN_LEFT;
        break;
    }
    pango_layout_set_alignment(m_layout.get(), align);
    pango_layout_set_justify(m_layout.get(), m_alignment == TextAlignment::Justified);
    // Words broken at an earlier width may fit whole at this one: judged again.
    if (m_wordsBroken) {
        m_wordsBroken = false;
        // applyAttributes ends with the same width check as this method, so nothing is left to do
        // after it.
        applyAttributes(m_attributed.get());
        return;
    }
    breakWordsThatCannotFit();
}

void TextLayout::setWidth(double width)
{
    m_width = width;
    applyParagraph();
}

void TextLayout::setHeight(double height)
{
    m_height = height;
    applyParagraph();
}

void TextLayout::setMaxLines(int lines)
{
    m_maxLines = std::max(0, lines);
    applyParagraph();
}

void TextLayout::setAlignment(TextAlignment alignment)
{
    m_alignment = alignment;
    applyParagraph();
}

void TextLayout::setLineBreakMode(LineBreakMode mode)
{
    m_mode = mode;
    applyParagraph();
}

void TextLayout::setLineSpacing(double spacing)
{
    // Kept by the pango layout alone, with no field here. Rebuilding the attributes or the
    // paragraph leaves it as it is.
    pango_layout_set_spacing(m_layout.get(), toPango(spacing));
}

void TextLayout::setLineHeightRange(double minimum, double maximum)
{
    m_minLineHeight = minimum;
    m_maxLineHeight = maximum;
    applyAttributes(m_attributed.get());
}

void TextLayout::setFont(const Font& font)
{
    m_font = font;
    // A larger font can make a held word too wide and a smaller one can make it fit again;
    // applyAttributes judges that anew at the current width.
    applyAttributes(m_attributed.get());
}

namespace {

    // Lines beyond the allowed count are laid out by pango but neither measured nor drawn.
    int visibleLines(PangoLayout* layout, int maxLines)
    {
        int count = pango_layout_get_line_count(layout);
        return maxLines > 0 ? std::min(count, maxLines) : count;
    }

    double visibleHeight(PangoLayout* layout, int maxLines)
    {
        int count = pango_layout_get_line_count(layout);
        int shown = visibleLines(layout, maxLines);
        PangoRectangle logical;
        pango_layout_get_extents(layout, nullptr, &logical);
        if (shown >= count)
            return logical.height / kScale;
        // Walks to the last line shown and takes its lower edge. With two of five lines shown the
        // loop steps once, from the first line to the second.
        PangoLayoutIterPtr it(pango_layout_get_iter(layout));
        for (int i = 0; i + 1 < shown; ++i)
            pango_layout_iter_next_line(it.get());
        int y0 = 0, y1 = 0;
        pango_layout_iter_get_line_yrange(it.get(), &y0, &y1);
        return (y1 - logical.y) / kScale;
    }

}

Size TextLayout::size() const
{
    PangoRectangle logical;
    pango_layout_get_extents(m_layout.get(), nullptr, &logical);
    return Size(logical.width / kScale, visibleHeight(m_layout.get(), m_maxLines));
}

// Ink may start left of or above the origin, so x and y can be negative.
Rect TextLayout::inkBounds() const
{
    PangoRectangle ink;
    pango_layout_get_extents(m_layout.get(), &ink, nullptr);
    return Rect(ink.x / kScale, ink.y / kScale, ink.width / kScale, ink.height / kScale);
}

double TextLayout::baseline() const
{
    return pango_layout_get_baseline(m_layout.get()) / kScale;
}

int TextLayout::lineCount() const
{
    return visibleLines(m_layout.get(), m_maxLines);
}

// Pango reports only the ellipses it has set. Wrapped text cut at m_maxLines has none, so hidden
// lines are looked for as well.
bool TextLayout::isTruncated() const
{
    return pango_layout_is_ellipsized(m_layout.get())
        || visibleLines(m_layout.get(), m_maxLines) < pango_layout_get_line_count(m_layout.get());
}

bool TextLayout::isRightToLeft() const
{
    // A text of several paragraphs takes the direction of its first. applyParagraph asks during
    // construction, so the value is already there for later callers.
    if (!m_rightToLeft) {
        PangoLayoutLine* line = pango_layout_get_line_readonly(m_layout.get(), 0);
        m_rightToLeft = line && line->resolved_dir == PANGO_DIRECTION_RTL;
    }
    return *m_rightToLeft;
}

int TextLayout::unknownGlyphCount() const
{
    return pango_layout_get_unknown_glyphs_count(m_layout.get());
}

namespace {

    // Where a clipped single line starts, since pango cannot align a line it was not given a width for.
    double manualOffset(PangoLayout* layout, double width, TextAlignment alignment, bool rtl)
    {
        // Pango answers -1 for a layout without a width. Where it has one it aligns the lines
        // itself, and a shift here would move them twice.
        if (width <= 0 || pango_layout_get_width(layout) >= 0)
            return 0;
        PangoRectangle logical;
        pango_layout_get_extents(layout, nullptr, &logical);
        // Negative when the line is wider than the box: 140 in a width of 100 gives -40. Centred
        // text then starts at -20 and overhangs equally on both sides, and right-aligned text
        // starts at -40 and keeps its end in view.
        double slack = width - logical.width / kScale;
        switch (alignment) {
        case TextAlignment::Center:
            return slack / 2;
        case TextAlignment::Right:
            return slack;
        case TextAlignment::Natural:
        case TextAlignment::Justified:
            return rtl ? slack : 0;
        default:
            return 0;
        }
    }

}

Rect TextLayout::drawBounds(Point topLeft, double dx) const
{
    // Glyphs may reach outside the logical box, and the logical box may be larger than the ink, so
    // the area covers both with a margin of four points.
    Rect logical(Point(), size());
    Rect box = logical.unionWith(inkBounds()).offsetBy(topLeft.x + dx, topLeft.y);
    return box.insetBy(-4, -4);
}

void TextLayout::draw(GraphicsContext& ctx, Point topLeft, const Color& color) const
{
    double dx = manualOffset(m_layout.get(), m_width, m_alignment, isRightToLeft());
    // pango_cairo_show_layout draws all the lines it has laid out, so those past the limit are cut
    // off by a clip as high as the lines shown. -1 stands for no clip.
    double clipHeight
        = m_maxLines > 0 && lineCount() < pango_layout_get_line_count(m_layout.get()) ? size().height : -1;
    TextDrawingMode mode = ctx.textDrawingMode();
    if (mode == TextDrawingMode::Invisible)
        return;
    bool plainFill = mode == TextDrawingMode::Fill;
    // Colours set on ranges replace the source colour, so an alpha multiplied into the source
    // would not reach them. Coloured text keeps the factor at 1, and when it is plainly filled the
    // flag passed to perform after the callback is false.
    double alpha = m_hasColors ? 1 : ctx.alpha();
    ctx.perform(
        [&](cairo_t* cr) {
            cairo_save(cr);
            if (clipHeight >= 0) {
                // The strip reaches 100000 to either side, so in practice it cuts by height alone.
                cairo_rectangle(cr, topLeft.x - 1e5, topLeft.y, 2e5, clipHeight);
                cairo_clip(cr);
            }
            // cairo_save does not cover the current path, and pango_cairo_layout_path adds to it;
            // anything left over would be painted along with the glyphs.
            cairo_new_path(cr);
            cairo_move_to(cr, topLeft.x + dx, topLeft.y);
            if (plainFill) {
                cairo_set_source_rgba(cr, color.r, color.g, color.b, color.a * alpha);
                pango_cairo_show_layout(cr, m_layout.get());
            } else {
                pango_cairo_layout_path(cr, m_layout.get());
                ctx.paintTextPath(cr, color);
            }
            cairo_restore(cr);
        },
        !(plainFill && m_hasColors),
        drawBounds(topLeft, dx).insetBy(-ctx.strokeStyle().width, -ctx.strokeStyle().width));
}

void TextLayout::drawOutlined(
    GraphicsContext& ctx, Point topLeft, const Color& fill, const Color& stroke, double strokeWidth) const
{
    double dx = manualOffset(m_layout.get(), m_width, m_alignment, isRightToLeft());
    double alpha = ctx.alpha();
    ctx.perform(
        [&](cairo_t* cr) {
            cairo_save(cr);
            cairo_new_path(cr);
            cairo_move_to(cr, topLeft.x + dx, topLeft.y);
            // The path holds outlines only, so colours of ranges play no part and the two colours
            // given apply to the whole text.
            pango_cairo_layout_path(cr, m_layout.get());
            cairo_set_source_rgba(cr, fill.r, fill.g, fill.b, fill.a * alpha);
            // The path is kept for the stroke, which comes second and covers the edge of the fill:
            // a width of 3 lies 1.5 outside the glyph and 1.5 inside.
            cairo_fill_preserve(cr);
            cairo_set_source_rgba(cr, stroke.r, stroke.g, stroke.b, stroke.a * alpha);
            cairo_set_line_width(cr, strokeWidth);
            // Mitred joins could throw long spikes from the sharp corners of letters.
            cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
            cairo_stroke(cr);
            cairo_restore(cr);
        },
        true, drawBounds(topLeft, dx).insetBy(-strokeWidth, -strokeWidth));
}

std::vector<GlyphRun> TextLayout::glyphRuns() const
{
    std::vector<GlyphRun> runs;
    double dx = manualOffset(m_layout.get(), m_width, m_alignment, isRightToLeft());
    PangoLayoutIterPtr it(pango_layout_get_iter(m_layout.get()));
    do {
        PangoLayoutRun* run = pango_layout_iter_get_run_readonly(it.get());
        // Pango marks the end of each line with a null run. continue jumps to the loop's
        // condition, so the iterator still moves on.
        if (!run)
            continue;
        PangoRectangle logical;
        pango_layout_iter_get_run_extents(it.get(), nullptr, &logical);
        double x = logical.x / kScale + dx;
        double y = pango_layout_iter_get_baseline(it.get()) / kScale;
        std::vector<GlyphRun::Glyph> glyphs;
        // Summed in pango units and divided only for a position, so a long run gathers no rounding
        // error. A glyph's own offsets do not move the glyphs after it.
        int advance = 0;
        for (int i = 0; i < run->glyphs->num_glyphs; ++i) {
            const PangoGlyphInfo& info = run->glyphs->glyphs[i];
            GlyphRun::Glyph g;
            g.id = info.glyph;
            g.advance = info.geometry.width / kScale;
            g.position = Point(x + (advance + info.geometry.x_offset) / kScale, y + info.geometry.y_offset / kScale);
            // log_clusters counts bytes from the item's start, and the item's offset makes that an
            // index into the whole text. In an item at byte 12, the second of its three-byte
            // letters gets 15.
            g.cluster = run->item->offset + run->glyphs->log_clusters[i];
            advance += info.geometry.width;
            glyphs.push_back(g);
        }
        // Odd embedding levels run right to left.
        runs.emplace_back(run->item->analysis.font, std::move(glyphs), run->item->analysis.level % 2 == 1);
    } while (pango_layout_iter_next_run(it.get()));
    return runs;
}

Size TextLayout::measure(const std::string& text, const Font& font)
{
    return TextLayout(text, font).size();
}

Size TextLayout::measure(const std::string& text, const Font& font, double width, LineBreakMode mode, int maxLines)
{
    TextLayout layout(text, font);
    layout.setLineBreakMode(mode);
    layout.setMaxLines(maxLines);
    layout.setWidth(width);
    return layout.size();
}

double TextLayout::fittingFontSize(const std::string& text, const Font& font, double width, double minimumSize)
{
    double size = font.pointSize();
    if (width <= 0)
        return size;
    TextLayout layout(text, font);
    // Tries 16, 15.5, 15 and so on. The last step is cut short at the minimum, such as 8.5 to 8.3,
    // and the loop ends there without measuring, so the answer may still be too wide for the line.
    while (size > minimumSize) {
        if (layout.size().width <= width + 1e-6)
            return size;
        size = std::max(minimumSize, size - 0.5);
        layout.setFont(font.withSize(size));
    }
    // A font already smaller than the minimum skips the loop and is raised to it.
    return std::max(size, minimumSize);
}

Size TextLayout::drawInRect(GraphicsContext& ctx, const std::string& text, const Rect& rect, const Font& font,
    const Color& color, TextAlignment alignment, LineBreakMode mode, int maxLines, double minimumFontSize)
{
    Font used = font;
    // Without the second test a font below the minimum would be enlarged. Shrinking aims at one
    // line of the rectangle's width, whatever maxLines allows.
    if (minimumFontSize > 0 && minimumFontSize < font.pointSize())
        used = font.withSize(fittingFontSize(text, font, rect.width(), minimumFontSize));
    TextLayout layout(text, used);
    layout.setLineBreakMode(mode);
    layout.setMaxLines(maxLines);
    layout.setAlignment(alignment);
    layout.setWidth(rect.width());
    // A height of 50 with lines of 20 gives floor(2.5) = 2 lines, and a rectangle too low for one
    // line still gets one. The small addition keeps a quotient such as 2.9999999 from losing a
    // line. The wrapping modes are left out and may run past the bottom.
    if (maxLines == 0 && rect.height() > 0 && mode != LineBreakMode::WordWrap && mode != LineBreakMode::CharWrap) {
        // Truncate at the last line that fits the rectangle.
        int fitting = std::max(1, static_cast<int>(std::floor(rect.height() / used.lineHeight() + 1e-6)));
        layout.setMaxLines(fitting);
    }
    layout.draw(ctx, rect.topLeft(), color);
    // An unbounded clipped line can measure wider than the rectangle, so the width answered is
    // capped.
    return Size(std::min(layout.size().width, rect.width()), layout.size().height);
}

Size TextLayout::drawAtPoint(
    GraphicsContext& ctx, const std::string& text, Point point, const Font& font, const Color& color)
{
    // No width is set, so the text breaks only at its own line ends and draw shifts nothing for
    // alignment.
    TextLayout layout(text, font);
    layout.draw(ctx, point, color);
    return layout.size();
}

}
