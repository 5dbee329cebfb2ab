/*
 * Lets the user read and edit wrapped text inside a scroll view. A label shows the text, and an
 * overlay placed above it paints the selection or the caret. Keyboard edits go through replace(),
 * which asks the delegate, changes m_text, hands it to the label, lays everything out again and
 * then scrolls to the caret. Caret drawing, hit testing and line movement each build a fresh Pango
 * layout from the same text, font and width as the label, so the label's frame must be current
 * before they run. Offsets are byte positions in m_text throughout.
 */
#include "platform/ui/TextView.h"

#include "platform/ui/LayoutSetters.h"

#include "platform/ui/Control.h"
#include "platform/ui/Keyboard.h"

#include "platform/gfx/GraphicsContext.h"

#include <algorithm>
#include <cmath>
#include <pango/pango.h>

namespace zx {

namespace {

    // Pango measures in integer units of 1/1024. As a double the divisor keeps fractions: 1536
    // units become 1.5.
    constexpr double kPango = PANGO_SCALE;

    // Draws the selection and the caret over the text of its text view.
    class SelectionOverlay : public View {
    public:
        // With interaction off the overlay takes no touches, although it lies above the text. It
        // repaints when its bounds change because the selection strips depend on the width.
        SelectionOverlay()
        {
            setUserInteractionEnabled(false);
            layer().setNeedsDisplayOnBoundsChange(true);
        }

        // Set by the text view's constructor. The closure holds that view by raw pointer, so it
        // may run only while the view lives.
        std::function<void(GraphicsContext&)> paint;

    protected:
        void drawRect(const Rect&) override
        {
            if (auto* ctx = currentContext(); ctx && paint)
                paint(*ctx);
        }
    };

    // The box of the character at a byte index, in the layout's coordinates. Its x is the
    // character's leading edge, which is where a caret before it belongs. In right-to-left text
    // Pango reports a negative width.
    Rect indexRect(PangoLayout* layout, size_t index)
    {
        PangoRectangle pos;
        pango_layout_index_to_pos(layout, int(index), &pos);
        return Rect(pos.x / kPango, pos.y / kPango, pos.width / kPango, pos.height / kPango);
    }

}

TextView::TextView(const Rect& frame)
    : ScrollView(frame)
    , m_label(Label::create())
{
    m_label->setNumberOfLines(0);
    m_label->setLineBreakMode(LineBreakMode::WordWrap);
    m_label->setFont(Font::systemFont(12));
    setBackgroundColor(Color::white());
    setAlwaysBounceVertical(true);
    // The label has to be a subview before the overlay can be placed above it. As the overlay
    // covers the text, the selection is painted with a see-through tint.
    insertSubviewAtIndex(m_label, 0);
    auto overlay = std::make_shared<SelectionOverlay>();
    overlay->paint = [this](GraphicsContext& ctx) {
        if (!m_editing)
            return;
        auto layout = textLayout();
        Color tint = Control::defaultTintColor();
        if (m_caret.hasSelection()) {
            // Line by line: from the start to the line's end, whole lines, then up to the end.
            size_t start = m_caret.selectionStart();
            size_t end = start + m_caret.selectionLength();
            // The second box belongs to the character just after the selection, so its x is where
            // the selection ends.
            Rect a = indexRect(layout->pangoLayout(), start);
            Rect b = indexRect(layout->pangoLayout(), end);
            double width = m_label->bounds().width();
            ctx.setFillColor(tint.withAlpha(0.25));
            if (a.y() == b.y()) {
                ctx.fillRect(Rect(a.x(), a.y(), b.x() - a.x(), a.height()));
            } else {
                ctx.fillRect(Rect(a.x(), a.y(), width - a.x(), a.height()));
                ctx.fillRect(Rect(0, a.maxY(), width, b.y() - a.maxY()));
                ctx.fillRect(Rect(0, b.y(), b.x(), b.height()));
            }
            return;
        }
        Rect caret = indexRect(layout->pangoLayout(), m_caret.caret());
        ctx.setFillColor(tint);
        ctx.fillRect(Rect(caret.x(), caret.y(), 2, std::max(caret.height(), m_label->font().lineHeight())));
    };
    m_overlay = overlay;
    insertSubviewAboveSubview(m_overlay, m_label.get());
}

// Replaces the text without asking or telling the delegate. The old caret offset may lie beyond
// the new text, so the caret goes to the end, but the view does not scroll to it.
void TextView::setText(std::string text)
{
    m_text = std::move(text);
    m_label->setText(m_text);
    m_caret.collapseTo(m_text, m_text.size());
    relayoutText();
}

void TextView::setSelectedRange(size_t start, size_t length)
{
    m_caret.select(m_text, start, length);
    caretMoved();
}

// Font, width and wrap mode have to match the label's, or the lines would break elsewhere and the
// caret would drift from the text. Nothing is cached, so each call pays for a full layout.
std::unique_ptr<TextLayout> TextView::textLayout() const
{
    auto layout = std::make_unique<TextLayout>(m_text, m_label->font());
    layout->setWidth(m_label->bounds().width());
    layout->setLineBreakMode(LineBreakMode::WordWrap);
    return layout;
}

size_t TextView::offsetAtPoint(Point p) const
{
    auto layout = textLayout();
    Point local = m_label->convertPointFromView(p, this);
    Size size = layout->size();
    // Points left or right of the text are pulled to the nearest side, and points above it to the
    // first line. Below the last line the answer is the end of the text.
    double x = std::clamp(local.x, 0.0, std::max(0.0, m_label->bounds().width()));
    if (local.y >= size.height)
        return m_text.size();
    double y = std::max(0.0, local.y);
    int index = 0;
    int trailing = 0;
    // Pango answers with the byte index of the character hit and, for its far half, how many
    // characters to step over. Adding that count to the index could land inside a multi-byte
    // character, hence the loop over boundaries.
    pango_layout_xy_to_index(layout->pangoLayout(), int(x * kPango), int(y * kPango), &index, &trailing);
    size_t offset = size_t(index);
    for (int i = 0; i < trailing; ++i)
        offset = TextCaret::nextBoundary(m_text, offset);
    return offset;
}

// The box from Pango is as wide as the character, so the width is cut to the caret's 2. The height
// is at least one line of the font, as in the overlay's paint.
Rect TextView::caretRect() const
{
    auto layout = textLayout();
    Rect r = indexRect(layout->pangoLayout(), m_caret.caret());
    r.size.width = 2;
    r.size.height = std::max(r.height(), m_label->font().lineHeight());
    return m_label->convertRectToView(r, this);
}

// Works out caret moves that depend on how the text wraps; moveCaret() passes it to TextCaret as a
// callback. Up from the first line gives the start of the text, Down from the last gives its end.
// The x is taken afresh from the caret given, so no earlier column is remembered after a short
// line.
size_t TextView::lineMove(size_t caret, CaretMovement movement) const
{
    auto layout = textLayout();
    PangoLayout* pl = layout->pangoLayout();
    int line = 0;
    int xPango = 0;
    pango_layout_index_to_line_x(pl, int(caret), false, &line, &xPango);
    if (movement == CaretMovement::LineStart || movement == CaretMovement::LineEnd) {
        PangoLayoutLine* l = pango_layout_get_line_readonly(pl, line);
        if (!l)
            return caret;
        if (movement == CaretMovement::LineStart)
            return size_t(l->start_index);
        // The check against start_index matters for empty lines. In "a\n\nb" the second line
        // starts at 2 with length 0, and the byte before it is the first line's newline; without
        // the check the caret would jump up to offset 1.
        size_t end = size_t(l->start_index + l->length);
        // The end of a line ended by a newline is before the newline.
        if (end > size_t(l->start_index) && end <= m_text.size() && m_text[end - 1] == '\n')
            --end;
        return end;
    }
    int target = line + (movement == CaretMovement::Up ? -1 : 1);
    if (target < 0)
        return 0;
    if (target >= pango_layout_get_line_count(pl))
        return m_text.size();
    int index = 0;
    int trailing = 0;
    PangoLayoutLine* l = pango_layout_get_line_readonly(pl, target);
    pango_layout_line_x_to_index(l, xPango, &index, &trailing);
    size_t offset = size_t(index);
    for (int i = 0; i < trailing; ++i)
        offset = TextCaret::nextBoundary(m_text, offset);
    // Past the end of a line ended by a newline is its end, not the next line's start.
    if (offset > 0 && offset <= m_text.size() && m_text[offset - 1] == '\n'
        && offset == size_t(l->start_index + l->length))
        --offset;
    return offset;
}

// The overlay shows the new caret or selection, and the caret stays in sight.
void TextView::caretMoved()
{
    m_overlay->setNeedsDisplay();
    if (!m_editing)
        return;
    // Typing at the end keeps the end of the text, its inset included, in sight.
    if (m_caret.caret() == m_text.size() && !m_caret.hasSelection()) {
        // Scrolls only downwards. Content 500 high in a view 200 high gives 300, while text
        // shorter than the view gives a negative value and leaves an offset of 0 alone.
        double bottom = contentSize().height - bounds().height();
        if (bottom > contentOffset().y)
            setContentOffset(Point(contentOffset().x, bottom));
        return;
    }
    // The negative inset makes the caret's box taller by the bottom inset on both sides, so that
    // much margin comes into sight with it.
    scrollRectToVisible(caretRect().insetBy(0, -m_inset.bottom), false);
}

void TextView::setFont(const Font& font)
{
    m_label->setFont(font);
    relayoutText();
}

void TextView::setEditable(bool editable)
{
    // Cleared before resigning, so a delegate told that editing ended cannot start it again.
    m_editable = editable;
    if (!editable)
        resignFirstResponder();
}

void TextView::setTextContainerInset(const EdgeInsets& inset)
{
    m_inset = inset;
    relayoutText();
}

// One object receives both the editing and the scrolling calls. The pointer is not owned, so it
// has to stay valid while set.
void TextView::setDelegate(TextViewDelegate* delegate)
{
    m_textDelegate = delegate;
    ScrollView::setDelegate(delegate);
}

// Fits the label to the width between the insets and derives the content size from its height.
// With left and right insets of 4, a view 320 wide gives a label 312 wide. The overlay is at least
// one line high, which leaves room for the caret in an empty text.
void TextView::relayoutText()
{
    double width = std::max(0.0, bounds().width() - m_inset.horizontal());
    Size fit = m_label->sizeThatFits(Size(width, 0));
    m_label->setFrame(Rect(m_inset.left, m_inset.top, width, fit.height));
    if (m_overlay) {
        m_overlay->setFrame(Rect(m_inset.left, m_inset.top, width, std::max(fit.height, m_label->font().lineHeight())));
        m_overlay->setNeedsDisplay();
    }
    setContentSize(Size(bounds().width(), fit.height + m_inset.vertical()));
}

void TextView::layoutSubviews()
{
    // Runs before the base class lays out, so that the scroll view works with the new content
    // size.
    relayoutText();
    ScrollView::layoutSubviews();
}

// Answers true at once when already editing, so the delegate is not asked twice. The view must be
// owned by a shared_ptr, as create() arranges, because shared_from_this() throws otherwise.
bool TextView::becomeFirstResponder()
{
    if (m_editing)
        return true;
    if (!m_editable || (m_textDelegate && !m_textDelegate->textViewShouldBeginEditing(*this)))
        return false;
    m_editing = true;
    m_overlay->setNeedsDisplay();
    Keyboard::shared().becameFirstResponder(shared_from_this(), this);
    if (m_textDelegate)
        m_textDelegate->textViewDidBeginEditing(*this);
    return true;
}

bool TextView::resignFirstResponder()
{
    if (!m_editing)
        return true;
    if (m_textDelegate && !m_textDelegate->textViewShouldEndEditing(*this))
        return false;
    // The delegate may drop the last other reference to this view in textViewDidEndEditing; this
    // one keeps it alive for the keyboard call that follows.
    auto keep = shared_from_this();
    endEditing();
    Keyboard::shared().resignedFirstResponder(this);
    return true;
}

// Shared by resigning and by losing the keyboard. The flag is cleared first, so the repaint drops
// the caret and the delegate already finds the view no longer editing.
void TextView::endEditing()
{
    m_editing = false;
    m_overlay->setNeedsDisplay();
    if (m_textDelegate)
        m_textDelegate->textViewDidEndEditing(*this);
}

// The focus is already gone, so the delegate is told but not asked. Nothing happens if editing has
// ended before.
void TextView::keyboardFocusLost()
{
    if (m_editing)
        endEditing();
}

// A refusal by the delegate leaves text and caret untouched. Replacing 3 bytes at 1 in "hello"
// with "ipp" gives "hippo" and the caret at 4. The start must not exceed the text's size, or
// std::string throws. Layout comes before caretMoved(), which reads the content size, and the
// delegate hears last, when all is in place.
bool TextView::replace(size_t start, size_t length, const std::string& replacement)
{
    if (m_textDelegate && !m_textDelegate->textViewShouldChangeTextInRange(*this, start, length, replacement))
        return false;
    m_text.replace(start, length, replacement);
    m_label->setText(m_text);
    m_caret.collapseTo(m_text, start + replacement.size());
    relayoutText();
    caretMoved();
    if (m_textDelegate)
        m_textDelegate->textViewDidChange(*this);
    return true;
}

// Empty text is ignored, so it does not delete a selection.
void TextView::insertText(const std::string& text)
{
    if (m_editing && !text.empty())
        replace(m_caret.selectionStart(), m_caret.selectionLength(), text);
}

void TextView::deleteBackward()
{
    if (!m_editing)
        return;
    // A length of 0 means there is nothing to delete, and the delegate is not bothered.
    auto [start, length] = m_caret.deletionRange(m_text, false);
    if (length > 0)
        replace(start, length, {});
}

void TextView::deleteForward()
{
    if (!m_editing)
        return;
    auto [start, length] = m_caret.deletionRange(m_text, true);
    if (length > 0)
        replace(start, length, {});
}

void TextView::moveCaret(CaretMovement movement, bool extend)
{
    if (!m_editing)
        return;
    m_caret.move(m_text, movement, extend, [this](size_t caret, CaretMovement m) { return lineMove(caret, m); });
    caretMoved();
}

void TextView::selectAll()
{
    if (!m_editing)
        return;
    m_caret.selectAll(m_text);
    caretMoved();
}

void TextView::returnKeyPressed()
{
    // Goes the way of typed text: the delegate is asked about the newline, and a selection is
    // replaced by it.
    insertText("\n");
}

void TextView::touchesBegan(const TouchSet& touches, const Event* event)
{
    ScrollView::touchesBegan(touches, event);
    m_tapping = true;
}

void TextView::touchesEnded(const TouchSet& touches, const Event*)
{
    // The flag is read and cleared in one step, so no early return leaves it set for a later
    // touch. A cancelled touch has cleared it already and does not count as a tap.
    if (!std::exchange(m_tapping, false) || !m_editable)
        return;
    // Taken before becomeFirstResponder(), which sets m_editing.
    bool wasEditing = m_editing;
    if (!becomeFirstResponder())
        return;
    // A tap on the text places the caret there (the first tap below the text leaves it at the end).
    Point p = touches.front()->locationInView(this);
    // On the first tap, an offset equal to the text's size changes nothing, so a selection set
    // earlier stays.
    size_t offset = offsetAtPoint(p);
    if (wasEditing || offset < m_text.size())
        m_caret.collapseTo(m_text, offset);
    caretMoved();
}

void TextView::touchesCancelled(const TouchSet&, const Event*)
{
    m_tapping = false;
}

}

namespace zx {

namespace layout {

    namespace {

        // Text, font and inset setters each lay out again, so a layout file may give these keys in
        // any order.
        SetterTable<TextView> textViewSetters()
        {
            return {
                { "text",
                    [](TextView& v, const json& x) {
                        return text(x, [&](std::string s) { v.setText(std::move(s)); });
                    } },
                { "font",
                    [](TextView& v, const json& x) {
                        return read(x, LayoutValues::font, [&](const Font& f) { v.setFont(f); });
                    } },
                { "textColor",
                    [](TextView& v, const json& x) {
                        return read(x, LayoutValues::color, [&](Color c) { v.setTextColor(c); });
                    } },
                { "textAlignment",
                    [](TextView& v, const json& x) {
                        return read(x, LayoutValues::textAlignment, [&](auto a) { v.setTextAlignment(a); });
                    } },
                { "editable",
                    [](TextView& v, const json& x) { return boolean(x, [&](bool b) { v.setEditable(b); }); } },
                { "selectable",
                    [](TextView& v, const json& x) { return boolean(x, [&](bool b) { v.setSelectable(b); }); } },
                { "textContainerInset",
                    [](TextView& v, const json& x) {
                        return read(x, LayoutValues::insets, [&](auto i) { v.setTextContainerInset(i); });
                    } },
                { "keyboardType",
                    [](TextView& v, const json& x) {
                        return named(x, keyboardTypes(), [&](auto t) { v.setKeyboardType(t); });
                    } },
                { "returnKeyType",
                    [](TextView& v, const json& x) {
                        return named(x, returnKeyTypes(), [&](auto t) { v.setReturnKeyType(t); });
                    } },
            };
        }

    } // namespace

} // namespace layout

void TextView::declareLayoutClass(ViewClassRegistry& registry)
{
    using namespace layout;
    registry.registerClass<TextView>("TextView", table<TextView>(textViewSetters()), {}, "ScrollView");
}

} // namespace zx
