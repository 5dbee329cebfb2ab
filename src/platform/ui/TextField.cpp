/*
 * Edits and draws one line of UTF-8 text, working with three kinds of offset: bytes into m_text
 * for the caret and edits, characters for screen readers, and bytes into the displayed text for
 * Pango, which differ once a secure field shows bullets. Typing and deleting go through replace(),
 * which asks the delegate, changes the text, moves the caret and sends the change event. Changes
 * to text or caret are bracketed by readerState() and tellReader(), so the snapshot has to be
 * taken first. While editing, drawing, hit testing and the caret share editingLayout(), which also
 * keeps the horizontal scroll in m_scrollX up to date.
 */
#include "platform/ui/TextField.h"

#include "platform/ui/LayoutSetters.h"

#include "platform/ui/Keyboard.h"
#include "platform/ui/LayoutLoader.h"
#include "platform/views/AccessibilityNotice.h"

#include "platform/gfx/GraphicsContext.h"

#include <pango/pango.h>

#include <algorithm>
#include <cmath>

namespace zx {

namespace {

    // Counts the bytes that start a character by skipping UTF-8 continuation bytes, those of the
    // form 10xxxxxx. "Zür" has four bytes and gives 3.
    size_t characterCount(const std::string& text)
    {
        return size_t(std::count_if(
            text.begin(), text.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
    }

    // The byte offset of the character at `characters` (the end when past it).
    size_t byteOffset(const std::string& text, size_t characters)
    {
        size_t offset = 0;
        // Steps a whole character at a time, so the result never falls inside one: in "Zürich", 2
        // goes 0, 1, 3.
        for (size_t i = 0; i < characters && offset < text.size(); ++i)
            offset = TextCaret::nextBoundary(text, offset);
        return offset;
    }

}

TextField::TextField(const Rect& frame)
    : Control(frame)
{
    // The border, the text and the caret are all placed from the bounds, so a resize makes the old
    // drawing stale.
    layer().setNeedsDisplayOnBoundsChange(true);
    setContentVerticalAlignment(ControlContentVerticalAlignment::Center);
}

// Sets the text from code: the delegate is not asked and no editing event is sent, unlike a change
// made through replace(). The caret goes to the end.
void TextField::setText(std::string text)
{
    auto before = readerState();
    m_text = std::move(text);
    m_caret.collapseTo(m_text, m_text.size());
    setNeedsDisplay();
    tellReader(before);
}

// Takes bytes of m_text, not characters, and works whether or not the field is editing.
void TextField::setSelectedRange(size_t start, size_t length)
{
    auto before = readerState();
    m_caret.select(m_text, start, length);
    setNeedsDisplay();
    tellReader(before);
}

size_t TextField::accessibilityCaretOffset() const
{
    return AccessibilityNotice::characterOffset(m_text, m_caret.caret());
}

View::AccessibilityTextRange TextField::accessibilitySelection() const
{
    size_t start = m_caret.selectionStart();
    return { AccessibilityNotice::characterOffset(m_text, start),
        AccessibilityNotice::characterOffset(m_text, start + m_caret.selectionLength()) };
}

// Takes character offsets in either order; one past the end counts as the end. For "Zürich", 3 and
// 1 become bytes 4 and 1, so the range starts at 1 and is three bytes long. A disabled field
// refuses.
bool TextField::setAccessibilitySelection(size_t start, size_t end)
{
    if (!isEnabled())
        return false;
    size_t from = byteOffset(m_text, std::min(start, end));
    size_t to = byteOffset(m_text, std::max(start, end));
    setSelectedRange(from, to - from);
    return true;
}

std::optional<Rect> TextField::accessibilityCharacterRect(size_t offset) const
{
    size_t byte = byteOffset(m_text, offset);
    // The end of the text has no character to measure, and neither has an empty field.
    if (byte >= m_text.size())
        return std::nullopt;
    Rect rect = editingRectForBounds(bounds());
    // This call may also move m_scrollX towards the caret, so the rectangle matches the line as it
    // is scrolled for editing.
    auto [layout, originX] = editingLayout(rect);
    PangoRectangle pos;
    pango_layout_index_to_pos(layout->pangoLayout(), int(displayOffset(byte)), &pos);
    double height = m_font.lineHeight();
    // Pango gives a right-to-left character a negative width measured from its right edge. An x of
    // 50 with a width of -8 has its left edge at 42 and is 8 wide.
    double x = originX + std::min(pos.x, pos.x + pos.width) / double(PANGO_SCALE);
    return Rect(x, rect.midY() - height / 2, std::abs(pos.width) / double(PANGO_SCALE), height);
}

// Takes the snapshot that tellReader() compares against. When nobody listens it is empty, which
// spares the copy and the comparison. It holds the displayed text, so for a secure field readers
// get bullets.
std::optional<TextField::ReaderState> TextField::readerState() const
{
    if (!AccessibilityNotice::hearsText())
        return std::nullopt;
    return ReaderState { displayedText(), accessibilityCaretOffset() };
}

void TextField::tellReader(const std::optional<ReaderState>& before)
{
    if (!before)
        return;
    // Compares the text before and after instead of being told what changed, so one routine serves
    // typing, clearing and setText alike.
    auto edit = AccessibilityNotice::editBetween(before->text, displayedText());
    if (edit)
        AccessibilityNotice::textChanged(*this, *edit);
    size_t caret = accessibilityCaretOffset();
    // An edit moves the caret as well; readers speak the typed character from
    // the edit and follow the caret from its own event, as other toolkits send.
    if (caret == before->caret && !edit)
        return;
    AccessibilityNotice::TextEvent moved;
    moved.kind = AccessibilityNotice::TextEvent::Kind::CaretMoved;
    moved.offset = caret;
    AccessibilityNotice::textChanged(*this, moved);
}

void TextField::setPlaceholder(std::string placeholder)
{
    m_placeholder = std::move(placeholder);
    setNeedsDisplay();
}

void TextField::setFont(const Font& font)
{
    m_font = font;
    setNeedsDisplay();
}

void TextField::setTextColor(const Color& color)
{
    m_textColor = color;
    setNeedsDisplay();
}

void TextField::setPlaceholderColor(std::optional<Color> color)
{
    m_placeholderColor = color;
    setNeedsDisplay();
}

void TextField::setTextAlignment(TextAlignment alignment)
{
    m_alignment = alignment;
    setNeedsDisplay();
}

void TextField::setBorderStyle(TextBorderStyle style)
{
    m_borderStyle = style;
    setNeedsDisplay();
}

void TextField::setBackground(ImagePtr image)
{
    m_background = std::move(image);
    setNeedsDisplay();
}

void TextField::setClearButtonMode(TextFieldViewMode mode)
{
    m_clearButtonMode = mode;
    setNeedsDisplay();
}

void TextField::setAdjustsFontSizeToFitWidth(bool adjusts)
{
    m_adjustsFontSize = adjusts;
    setNeedsDisplay();
}

void TextField::setMinimumFontSize(double size)
{
    m_minimumFontSize = size;
    setNeedsDisplay();
}

void TextField::setTextInsets(const EdgeInsets& insets)
{
    m_textInsets = insets;
    setNeedsDisplay();
}

// Only the shown form changes. The text and its byte-based caret stay valid, because bullets and
// their offsets are worked out whenever they are needed.
void TextField::setSecureTextEntry(bool secure)
{
    m_secure = secure;
    setNeedsDisplay();
}

// The old view has to leave the field before the pointer is replaced, or it would stay on as a
// subview nobody tracks. Null just removes it. Visibility and frame are set later, in
// layoutSubviews().
void TextField::setLeftView(std::shared_ptr<View> view)
{
    if (m_leftView)
        m_leftView->removeFromSuperview();
    m_leftView = std::move(view);
    if (m_leftView)
        addSubview(m_leftView);
    setNeedsLayout();
}

void TextField::setLeftViewMode(TextFieldViewMode mode)
{
    m_leftViewMode = mode;
    setNeedsLayout();
}

void TextField::setRightView(std::shared_ptr<View> view)
{
    if (m_rightView)
        m_rightView->removeFromSuperview();
    m_rightView = std::move(view);
    if (m_rightView)
        addSubview(m_rightView);
    setNeedsLayout();
}

void TextField::setRightViewMode(TextFieldViewMode mode)
{
    m_rightViewMode = mode;
    setNeedsLayout();
}

bool TextField::showsForMode(TextFieldViewMode mode) const
{
    switch (mode) {
    case TextFieldViewMode::Never:
        return false;
    case TextFieldViewMode::WhileEditing:
        return m_editing;
    case TextFieldViewMode::UnlessEditing:
        return !m_editing;
    case TextFieldViewMode::Always:
        return true;
    }
    // Reached only by a value outside the enumerators.
    return false;
}

bool TextField::showsClearButton() const
{
    return !m_text.empty() && showsForMode(m_clearButtonMode);
}

// In a right-to-left language the field is mirrored, as the text reads: the
// left view (a search field's magnifier) stands at the right, where the text
// starts, and the right view and the clear button at the left, where it ends.
bool TextField::isMirrored() const
{
    return LayoutLoader::direction() == LayoutLoader::Direction::RightToLeft;
}

Rect TextField::clearButtonRectForBounds(const Rect& b) const
{
    // A square of 19 set 5 in from the edge: in a field from 0 to 280 it spans 256 to 275, or 5 to
    // 24 when mirrored.
    Rect r(b.maxX() - 24, b.midY() - 9.5, 19, 19);
    return isMirrored() ? mirrored(r, b) : r;
}

Rect TextField::leftViewRectForBounds(const Rect& b) const
{
    // Without a view this is an empty rectangle at the edge where the text starts.
    if (!m_leftView)
        return Rect(isMirrored() ? b.maxX() : b.x(), b.midY(), 0, 0);
    // Only the size of the view's own frame counts; its origin is replaced, and its height is
    // centred without being limited to the field.
    Size s = m_leftView->frame().size;
    Rect r(b.x(), b.midY() - s.height / 2, s.width, s.height);
    return isMirrored() ? mirrored(r, b) : r;
}

Rect TextField::rightViewRectForBounds(const Rect& b) const
{
    if (!m_rightView)
        return Rect(isMirrored() ? b.x() : b.maxX(), b.midY(), 0, 0);
    Size s = m_rightView->frame().size;
    Rect r(b.maxX() - s.width, b.midY() - s.height / 2, s.width, s.height);
    return isMirrored() ? mirrored(r, b) : r;
}

// Reflects r within b, keeping its width. Doing it twice gives r back, which textRectForBounds()
// relies on to undo the mirroring of the side views.
Rect TextField::mirrored(const Rect& r, const Rect& b)
{
    return Rect(b.x() + b.maxX() - r.maxX(), r.y(), r.width(), r.height());
}

// Finds the room left for text between border, insets, side views and clear button. In a
// RoundedRect field from 0 to 280 with no insets, a visible left view 30 wide and a clear button,
// the text runs from max(7, 30) = 30 to min(273, 256) = 256.
Rect TextField::textRectForBounds(const Rect& b) const
{
    double border
        = m_borderStyle == TextBorderStyle::None ? 0 : (m_borderStyle == TextBorderStyle::RoundedRect ? 7 : 4);
    // Worked out for a field that reads left to right, then mirrored.
    bool mirror = isMirrored();
    auto unmirrored = [&](const Rect& r) { return mirror ? mirrored(r, b) : r; };
    // Insets are applied before mirroring and the result is mirrored back at the end, so a left
    // inset stays on the left in a right-to-left language too.
    Rect r = b.insetBy(border, 0).inset(m_textInsets);
    if (mirror)
        r = mirrored(r, b);
    if (m_leftView && showsForMode(m_leftViewMode)) {
        double right = unmirrored(leftViewRectForBounds(b)).maxX();
        // The start moves while the right edge stays, so the width shrinks by the same amount. A
        // view narrower than the border and inset changes nothing.
        r = Rect(std::max(r.x(), right), r.y(), r.maxX() - std::max(r.x(), right), r.height());
    }
    double rightEdge = r.maxX();
    // A visible right view takes the place of the clear button, so room is kept for one of them,
    // not both.
    if (m_rightView && showsForMode(m_rightViewMode))
        rightEdge = std::min(rightEdge, unmirrored(rightViewRectForBounds(b)).minX());
    else if (showsClearButton())
        rightEdge = std::min(rightEdge, unmirrored(clearButtonRectForBounds(b)).minX());
    // Side views wider than the field would make the width negative; it stops at zero.
    Rect text(r.x(), r.y(), std::max(0.0, rightEdge - r.x()), r.height());
    return mirror ? mirrored(text, b) : text;
}

Size TextField::sizeThatFits(Size size) const
{
    // Keeps a given width and ignores the given height. A line height of 20.3 gives 21 + 14 = 35.
    return Size(size.width > 0 ? size.width : 97, std::ceil(m_font.lineHeight()) + 14);
}

// The text as drawn. The bullet is three bytes in UTF-8, and displayOffset() and textOffset()
// count on that, so another symbol would need them changed as well.
std::string TextField::displayedText() const
{
    if (!m_secure)
        return m_text;
    std::string bullets;
    for (size_t i = 0; i < characterCount(m_text); ++i)
        bullets += "\u2022";
    return bullets;
}

// Starts editing unless the field cannot take focus or the delegate refuses. When already editing
// it returns true at once, so the delegate is not asked again and the caret stays put.
bool TextField::becomeFirstResponder()
{
    if (m_editing)
        return true;
    if (!canBecomeFirstResponder())
        return false;
    if (m_delegate && !m_delegate->textFieldShouldBeginEditing(*this))
        return false;
    // The keyboard, the delegate and the actions below run other code that may drop the last owner
    // of the field; this reference keeps it alive until the method returns.
    auto keep = shared_from_this();
    auto before = readerState();
    m_editing = true;
    // Clearing comes before the caret is set, or the caret would point past the end of the emptied
    // text. No change event is sent for it.
    if (m_clearsOnBeginEditing)
        m_text.clear();
    m_caret.collapseTo(m_text, m_text.size());
    tellReader(before);
    Keyboard::shared().becameFirstResponder(keep, this);
    setNeedsDisplay();
    setNeedsLayout();
    if (m_delegate)
        m_delegate->textFieldDidBeginEditing(*this);
    sendActionsForControlEvents(ControlEventEditingDidBegin);
    return true;
}

// Ends editing by request, which the delegate may refuse. A field that is not editing counts as
// done.
bool TextField::resignFirstResponder()
{
    if (!m_editing)
        return true;
    if (m_delegate && !m_delegate->textFieldShouldEndEditing(*this))
        return false;
    auto keep = shared_from_this();
    // The editing flag is down before the keyboard hears of it, so a keyboardFocusLost() arriving
    // in response finds nothing to do and the end is not announced twice.
    endEditing();
    Keyboard::shared().resignedFirstResponder(this);
    return true;
}

void TextField::endEditing()
{
    // Cleared before the callbacks so that they see a field no longer editing. Layout is needed as
    // well, since side views may show only during or only outside editing.
    m_editing = false;
    setNeedsDisplay();
    setNeedsLayout();
    if (m_delegate)
        m_delegate->textFieldDidEndEditing(*this);
    sendActionsForControlEvents(ControlEventEditingDidEnd);
}

// The keyboard has already taken the focus away, so the delegate is not asked and the keyboard is
// not told back.
void TextField::keyboardFocusLost()
{
    if (!m_editing)
        return;
    auto keep = shared_from_this();
    endEditing();
}

// The one path for typed and deleted text; start and length are bytes on character boundaries. A
// refusal by the delegate returns false with nothing changed. With "ch" selected in "AZrXich",
// typing k replaces two bytes at 5, and the caret lands at 6.
bool TextField::replace(size_t start, size_t length, const std::string& replacement)
{
    if (m_delegate && !m_delegate->textFieldShouldChangeCharactersInRange(*this, start, length, replacement))
        return false;
    auto before = readerState();
    m_text.replace(start, length, replacement);
    // Has to follow the change, because the caret is placed against the new text.
    m_caret.collapseTo(m_text, start + replacement.size());
    tellReader(before);
    setNeedsDisplay();
    setNeedsLayout();
    sendActionsForControlEvents(ControlEventEditingChanged);
    return true;
}

void TextField::insertText(const std::string& text)
{
    if (!m_editing || text.empty())
        return;
    // A newline typed into one line is the return key.
    size_t newline = text.find_first_of("\r\n");
    // Text before the newline goes in, then return is pressed, and the rest is dropped: "ab\ncd"
    // inserts "ab". A newline in front inserts nothing, so return alone leaves a selection in
    // place. With no newline the substring is the whole text.
    if (newline != 0)
        replace(m_caret.selectionStart(), m_caret.selectionLength(), text.substr(0, newline));
    if (newline != std::string::npos)
        returnKeyPressed();
}

void TextField::deleteBackward()
{
    if (!m_editing)
        return;
    auto [start, length] = m_caret.deletionRange(m_text, false);
    // At the start of the text there is nothing to delete; stopping here spares the delegate a
    // question and the actions an empty change.
    if (length > 0)
        replace(start, length, {});
}

void TextField::deleteForward()
{
    if (!m_editing)
        return;
    auto [start, length] = m_caret.deletionRange(m_text, true);
    if (length > 0)
        replace(start, length, {});
}

void TextField::moveCaret(CaretMovement movement, bool extend)
{
    if (!m_editing)
        return;
    auto before = readerState();
    m_caret.move(m_text, movement, extend);
    // The redraw also scrolls the line, since editingLayout() follows the caret when it next runs.
    setNeedsDisplay();
    tellReader(before);
}

void TextField::selectAll()
{
    if (!m_editing)
        return;
    auto before = readerState();
    m_caret.selectAll(m_text);
    setNeedsDisplay();
    tellReader(before);
}

void TextField::returnKeyPressed()
{
    if (!m_editing)
        return;
    auto keep = shared_from_this();
    if (m_delegate && !m_delegate->textFieldShouldReturn(*this))
        return;
    // Looked up before the actions run, because an action may add or remove handlers. With no
    // handler for this event, return leaves the field editing.
    bool exits = hasActionsForEvent(ControlEventEditingDidEndOnExit);
    sendActionsForControlEvents(ControlEventEditingDidEndOnExit);
    if (exits)
        resignFirstResponder();
}

void TextField::endTrackingWithTouch(const Touch* touch, const Event*)
{
    if (!touch)
        return;
    Point p = touch->locationInView(this);
    if (!bounds().contains(p))
        return;
    // The button reacts 6 points beyond its drawn edge on each side, 31 by 31 in all, and only
    // while editing.
    if (m_editing && showsClearButton() && clearButtonRectForBounds(bounds()).insetBy(-6, -6).contains(p)) {
        if (!m_delegate || m_delegate->textFieldShouldClear(*this)) {
            auto before = readerState();
            m_text.clear();
            m_caret.collapseTo(m_text, 0);
            setNeedsDisplay();
            tellReader(before);
            sendActionsForControlEvents(ControlEventEditingChanged);
        }
        // Leaves even when the delegate refuses, so a tap on the button never moves the caret.
        return;
    }
    // Read first, because becomeFirstResponder() sets the flag.
    bool wasEditing = m_editing;
    if (!becomeFirstResponder())
        return;
    auto before = readerState();
    // A tap on the text puts the caret there; elsewhere in the field it goes to the end.
    Rect textRect = editingRectForBounds(bounds());
    // Only the tap that starts editing can leave the caret at the end, where
    // becomeFirstResponder() put it. Later taps beside the text are pulled into the line by
    // offsetAtPoint().
    if (wasEditing || (p.x >= textRect.minX() && p.x <= textRect.maxX()))
        m_caret.collapseTo(m_text, offsetAtPoint(p));
    setNeedsDisplay();
    tellReader(before);
}

// Turns a byte of m_text into a byte of the displayed text, as Pango needs. In a secure
// "pässword", byte 3 lies after two characters and becomes 6.
size_t TextField::displayOffset(size_t offset) const
{
    if (!m_secure)
        return offset;
    // Each character shows as one bullet of three bytes.
    return characterCount(m_text.substr(0, offset)) * 3;
}

// The way back from displayOffset(): 6 in a secure "pässword" is two characters, so byte 3. Plain
// text only needs moving to a character boundary.
size_t TextField::textOffset(size_t shownOffset) const
{
    if (!m_secure)
        return TextCaret::snapped(m_text, shownOffset);
    size_t characters = shownOffset / 3;
    size_t offset = 0;
    for (size_t i = 0; i < characters && offset < m_text.size(); ++i)
        offset = TextCaret::nextBoundary(m_text, offset);
    return offset;
}

// Lays out the whole line at full font size, without the truncation of layoutFor(), so that each
// offset has a real position. Returns the layout with the x where it starts in the field. Though
// const, it updates m_scrollX, so the scroll carries over from one call to the next.
std::pair<std::unique_ptr<TextLayout>, double> TextField::editingLayout(const Rect& rect) const
{
    auto layout = std::make_unique<TextLayout>(displayedText(), m_font);
    layout->setMaxLines(1);
    double width = layout->size().width;
    PangoRectangle pos;
    pango_layout_index_to_pos(layout->pangoLayout(), int(displayOffset(m_caret.caret())), &pos);
    double caretX = pos.x / double(PANGO_SCALE);
    if (width <= rect.width()) {
        // A line that fits must not keep an old scroll. A line of 60 in a width of 100 leaves 40
        // spare: it starts at 20 when centred and at 40 when set right.
        m_scrollX = 0;
        double spare = rect.width() - width;
        bool right = m_alignment == TextAlignment::Right || (m_alignment == TextAlignment::Natural && isMirrored());
        double offset = m_alignment == TextAlignment::Center ? spare / 2 : right ? spare : 0;
        return { std::move(layout), rect.x() + offset };
    }
    // A long line scrolls just enough to keep the caret inside the field.
    if (caretX - m_scrollX > rect.width() - 2)
        m_scrollX = caretX - rect.width() + 2;
    // The 2 is the caret's width. A line of 250 in a width of 100 with the caret at its end
    // scrolls to 152, showing the caret from 98 to 100; moving to the start brings the scroll back
    // to 0.
    if (caretX - m_scrollX < 0)
        m_scrollX = caretX;
    // After a deletion or a resize the old scroll may reach past the line's end; this takes up the
    // gap.
    m_scrollX = std::clamp(m_scrollX, 0.0, width - rect.width() + 2);
    return { std::move(layout), rect.x() - m_scrollX };
}

size_t TextField::offsetAtPoint(Point p) const
{
    Rect rect = editingRectForBounds(bounds());
    auto [layout, originX] = editingLayout(rect);
    Size size = layout->size();
    // A point before or after the line counts as its nearer end, and the height of the tap is
    // ignored below by probing the middle of the line.
    double x = std::clamp(p.x - originX, 0.0, size.width);
    int index = 0;
    int trailing = 0;
    pango_layout_xy_to_index(
        layout->pangoLayout(), int(x * PANGO_SCALE), int(size.height / 2 * PANGO_SCALE), &index, &trailing);
    size_t shown = size_t(index);
    std::string displayed = displayedText();
    // A hit on the far half of a character is reported as its index plus a trailing count. On the
    // right half of the e in "Bern" that is 1 and 1, which puts the caret at 2.
    for (int i = 0; i < trailing; ++i)
        shown = TextCaret::nextBoundary(displayed, shown);
    return textOffset(shown);
}

// Goes through the same layout and scroll as drawing and hit testing, so a caret placed by a tap
// is drawn where the tap found it.
Rect TextField::caretRect() const
{
    Rect rect = editingRectForBounds(bounds());
    auto [layout, originX] = editingLayout(rect);
    PangoRectangle pos;
    pango_layout_index_to_pos(layout->pangoLayout(), int(displayOffset(m_caret.caret())), &pos);
    double height = m_font.lineHeight();
    return Rect(originX + pos.x / double(PANGO_SCALE), rect.midY() - height / 2, 2, height);
}

// Side views out of their mode are hidden, not removed, and still get a frame, so showing one
// again takes only a new layout pass.
void TextField::layoutSubviews()
{
    Rect b = bounds();
    if (m_leftView) {
        m_leftView->setHidden(!showsForMode(m_leftViewMode));
        m_leftView->setFrame(leftViewRectForBounds(b));
    }
    if (m_rightView) {
        m_rightView->setHidden(!showsForMode(m_rightViewMode));
        m_rightView->setFrame(rightViewRectForBounds(b));
    }
}

std::unique_ptr<TextLayout> TextField::layoutFor(const std::string& text, const Rect& rect) const
{
    Font font = m_font;
    // Shrinking needs both the switch and a positive minimum. The editing path does not shrink, so
    // such text returns to its full size while it is edited.
    if (m_adjustsFontSize && m_minimumFontSize > 0)
        font = m_font.withSize(TextLayout::fittingFontSize(text, m_font, rect.width(), m_minimumFontSize));
    auto layout = std::make_unique<TextLayout>(text, font);
    layout->setWidth(rect.width());
    layout->setMaxLines(1);
    layout->setAlignment(m_alignment);
    // While editing the end of the text stays in sight.
    layout->setLineBreakMode(m_editing ? LineBreakMode::TruncateHead : LineBreakMode::TruncateTail);
    return layout;
}

// Relies on drawRect() having checked that there is a context. Outside editing the text is aligned
// and truncated by the layout itself.
void TextField::drawTextInRect(const Rect& rect)
{
    auto* ctx = currentContext();
    Color color = isEnabled() ? m_textColor : m_textColor.withAlpha(0.5);
    if (!m_editing) {
        std::string shown = displayedText();
        auto layout = layoutFor(shown, rect);
        layout->draw(*ctx, Point(rect.x(), rect.midY() - layout->size().height / 2), color);
        return;
    }
    // While editing the whole line is laid out and scrolled, with the selection behind it and the caret on it.
    auto [layout, originX] = editingLayout(rect);
    double top = rect.midY() - layout->size().height / 2;
    ctx->save();
    // The parts of a long line scrolled out of sight must not run over the border or the side
    // views. The two extra points above and below leave room for tall glyphs.
    ctx->clipToRect(rect.insetBy(0, -2));
    if (m_caret.hasSelection()) {
        PangoRectangle from, to;
        pango_layout_index_to_pos(layout->pangoLayout(), int(displayOffset(m_caret.selectionStart())), &from);
        pango_layout_index_to_pos(
            layout->pangoLayout(), int(displayOffset(m_caret.selectionStart() + m_caret.selectionLength())), &to);
        double x0 = originX + from.x / double(PANGO_SCALE);
        double x1 = originX + to.x / double(PANGO_SCALE);
        // In right-to-left text the selection's end lies left of its start. Positions 40 and 25
        // give a bar from 25 that is 15 wide.
        ctx->fillRect(Rect(std::min(x0, x1), top, std::fabs(x1 - x0), layout->size().height),
            effectiveTintColor().withAlpha(0.25));
    }
    layout->draw(*ctx, Point(originX, top), color);
    ctx->restore();
    // Drawn after the clip is lifted, so the caret is not cut at the edge of the text. A selection
    // takes its place.
    if (!m_caret.hasSelection()) {
        ctx->setFillColor(effectiveTintColor());
        ctx->fillRect(caretRect());
    }
}

void TextField::drawPlaceholderInRect(const Rect& rect)
{
    auto* ctx = currentContext();
    auto layout = layoutFor(m_placeholder, rect);
    double y = rect.midY() - layout->size().height / 2;
    layout->draw(*ctx, Point(rect.x(), y), m_placeholderColor.value_or(Color::white(0.7, 1)));
}

// Paints from back to front: background or border, then placeholder or text, then the clear
// button. A background image replaces the border style altogether.
void TextField::drawRect(const Rect&)
{
    auto* ctx = currentContext();
    if (!ctx)
        return;
    Rect b = bounds();
    if (m_background)
        ctx->drawImage(*m_background, borderRectForBounds(b));
    else if (m_borderStyle == TextBorderStyle::RoundedRect) {
        // Half a point in, so that a line one point wide stays inside the bounds and is not cut.
        Path path = Path::roundedRect(b.insetBy(0.5, 0.5), 5);
        ctx->setFillColor(Color::white());
        ctx->fillPath(path);
        ctx->setStrokeColor(Color::white(0.8, 1));
        ctx->strokePath(path);
    } else if (m_borderStyle == TextBorderStyle::Line || m_borderStyle == TextBorderStyle::Bezel) {
        ctx->setStrokeColor(m_borderStyle == TextBorderStyle::Line ? Color::black() : Color::gray());
        ctx->strokeRect(b.insetBy(0.5, 0.5), 1);
    }
    Rect textRect = m_editing ? editingRectForBounds(b) : textRectForBounds(b);
    if (m_text.empty() && !m_placeholder.empty())
        drawPlaceholderInRect(placeholderRectForBounds(b));
    // An empty field still needs this while editing, because the caret is drawn here, over the
    // placeholder.
    if (!m_text.empty() || m_editing)
        drawTextInRect(textRect);
    // Matches textRectForBounds(): a visible right view has taken the room, so the button is not
    // drawn.
    if (showsClearButton() && !(m_rightView && showsForMode(m_rightViewMode))) {
        Rect c = clearButtonRectForBounds(b);
        ctx->setFillColor(Color::white(0.7, 1));
        ctx->fillEllipse(c);
        ctx->setStrokeColor(Color::white());
        ctx->setLineWidth(1.5);
        // Leaves a square of 7 inside the circle of 19 for the two strokes of the cross.
        Rect x = c.insetBy(6, 6);
        ctx->strokeLine(x.topLeft(), x.bottomRight());
        ctx->strokeLine(Point(x.maxX(), x.minY()), Point(x.minX(), x.maxY()));
    }
}

}

namespace zx {

namespace layout {

    namespace {

        // Maps the keys of a layout description to setters. The name maps are static because the
        // lambdas use them without capturing them and run after this function has returned.
        SetterTable<TextField> textFieldSetters()
        {
            static const std::map<std::string, TextBorderStyle> borders {
                { "none", TextBorderStyle::None },
                { "line", TextBorderStyle::Line },
                { "bezel", TextBorderStyle::Bezel },
                { "roundedRect", TextBorderStyle::RoundedRect },
            };
            // Shared by the clear button and both side views.
            static const std::map<std::string, TextFieldViewMode> modes {
                { "never", TextFieldViewMode::Never },
                { "whileEditing", TextFieldViewMode::WhileEditing },
                { "unlessEditing", TextFieldViewMode::UnlessEditing },
                { "always", TextFieldViewMode::Always },
            };
            static const std::map<std::string, TextAutocapitalizationType> capitals {
                { "none", TextAutocapitalizationType::None },
                { "words", TextAutocapitalizationType::Words },
                { "sentences", TextAutocapitalizationType::Sentences },
                { "allCharacters", TextAutocapitalizationType::AllCharacters },
            };
            return {
                { "text",
                    [](TextField& v, const json& x) {
                        // Goes through setText(), so loading a layout leaves the caret at the end.
                        // It may come before or after secureTextEntry, since the bullets are made
                        // on demand.
                        return text(x, [&](std::string s) { v.setText(std::move(s)); });
                    } },
                { "placeholder",
                    [](TextField& v, const json& x) {
                        return text(x, [&](std::string s) { v.setPlaceholder(std::move(s)); });
                    } },
                { "font",
                    [](TextField& v, const json& x) {
                        return read(x, LayoutValues::font, [&](const Font& f) { v.setFont(f); });
                    } },
                { "textColor",
                    [](TextField& v, const json& x) {
                        return read(x, LayoutValues::color, [&](Color c) { v.setTextColor(c); });
                    } },
                { "placeholderColor",
                    [](TextField& v, const json& x) { return color(x, [&](auto c) { v.setPlaceholderColor(c); }); } },
                { "textAlignment",
                    [](TextField& v, const json& x) {
                        return read(x, LayoutValues::textAlignment, [&](auto a) { v.setTextAlignment(a); });
                    } },
                { "borderStyle",
                    [](TextField& v, const json& x) {
                        return named(x, borders, [&](auto s) { v.setBorderStyle(s); });
                    } },
                { "background",
                    [](TextField& v, const json& x) {
                        return read(x, LayoutValues::image, [&](auto i) { v.setBackground(i); });
                    } },
                { "clearButtonMode",
                    [](TextField& v, const json& x) {
                        return named(x, modes, [&](auto m) { v.setClearButtonMode(m); });
                    } },
                { "leftViewMode",
                    [](TextField& v, const json& x) {
                        return named(x, modes, [&](auto m) { v.setLeftViewMode(m); });
                    } },
                { "rightViewMode",
                    [](TextField& v, const json& x) {
                        return named(x, modes, [&](auto m) { v.setRightViewMode(m); });
                    } },
                { "clearsOnBeginEditing",
                    [](TextField& v, const json& x) {
                        return boolean(x, [&](bool b) { v.setClearsOnBeginEditing(b); });
                    } },
                { "adjustsFontSizeToFitWidth",
                    [](TextField& v, const json& x) {
                        // This and minimumFontSize are merely stored until layoutFor() reads both,
                        // so the order of the two keys does not matter.
                        return boolean(x, [&](bool b) { v.setAdjustsFontSizeToFitWidth(b); });
                    } },
                { "minimumFontSize",
                    [](TextField& v, const json& x) { return number(x, [&](double d) { v.setMinimumFontSize(d); }); } },
                { "textInsets",
                    [](TextField& v, const json& x) {
                        return read(x, LayoutValues::insets, [&](auto i) { v.setTextInsets(i); });
                    } },
                { "keyboardType",
                    [](TextField& v, const json& x) {
                        return named(x, keyboardTypes(), [&](auto t) { v.setKeyboardType(t); });
                    } },
                { "returnKeyType",
                    [](TextField& v, const json& x) {
                        return named(x, returnKeyTypes(), [&](auto t) { v.setReturnKeyType(t); });
                    } },
                { "secureTextEntry",
                    [](TextField& v, const json& x) { return boolean(x, [&](bool b) { v.setSecureTextEntry(b); }); } },
                { "autocapitalizationType",
                    [](TextField& v, const json& x) {
                        return named(x, capitals, [&](auto t) { v.setAutocapitalizationType(t); });
                    } },
                { "autocorrects",
                    [](TextField& v, const json& x) { return boolean(x, [&](bool b) { v.setAutocorrects(b); }); } },
                { "enablesReturnKeyAutomatically",
                    [](TextField& v, const json& x) {
                        return boolean(x, [&](bool b) { v.setEnablesReturnKeyAutomatically(b); });
                    } },
            };
        }

    } // namespace

} // namespace layout

void TextField::declareLayoutClass(ViewClassRegistry& registry)
{
    using namespace layout;
    // Registered on top of "Control". The action is tied to the end-on-exit event, so a field with
    // such an action also stops editing on return, because returnKeyPressed() resigns when that
    // event has a handler.
    registry.registerClass<TextField>(
        "TextField", table<TextField>(textFieldSetters()), controlAction(ControlEventEditingDidEndOnExit), "Control");
}

} // namespace zx
