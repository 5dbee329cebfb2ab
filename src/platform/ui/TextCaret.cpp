/*
 * Moves a caret and its selection through UTF-8 text by whole characters, working on byte offsets.
 * Each new offset passes through one snapping step, so a caller's or line mover's answer may fall
 * past the end or inside a character. The text is not stored: callers pass it each time, and it
 * must match the stored offsets.
 */
#include "platform/ui/TextCaret.h"

#include <algorithm>

namespace zx {

namespace {

    bool isContinuation(char c)
    {
        // Bytes after the first in a UTF-8 character have 10 as their top bits: in ø, C3 B8, only
        // B8 matches.
        return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
    }

}

// Clamps to the end, then steps back to the start of a character. In "Bodø", five bytes long, 4
// becomes 3 and 9 becomes 5.
size_t TextCaret::snapped(const std::string& text, size_t offset)
{
    offset = std::min(offset, text.size());
    while (offset > 0 && offset < text.size() && isContinuation(text[offset]))
        --offset;
    return offset;
}

size_t TextCaret::previousBoundary(const std::string& text, size_t offset)
{
    offset = snapped(text, offset);
    if (offset == 0)
        return 0;
    --offset;
    while (offset > 0 && isContinuation(text[offset]))
        --offset;
    return offset;
}

// An offset inside a character first goes back to its start, so the answer is that character's
// end: in "Bodø" both 3 and 4 give 5.
size_t TextCaret::nextBoundary(const std::string& text, size_t offset)
{
    offset = snapped(text, offset);
    if (offset >= text.size())
        return text.size();
    ++offset;
    while (offset < text.size() && isContinuation(text[offset]))
        ++offset;
    return offset;
}

void TextCaret::collapseTo(const std::string& text, size_t offset)
{
    m_caret = m_anchor = snapped(text, offset);
}

void TextCaret::select(const std::string& text, size_t start, size_t length)
{
    m_anchor = snapped(text, start);
    m_caret = snapped(text, start + length);
}

void TextCaret::move(const std::string& text, CaretMovement movement, bool extend, const LineMover& lines)
{
    size_t target = m_caret;
    // Left and right over a selection land on its edge rather than moving on.
    if (!extend && hasSelection() && (movement == CaretMovement::Left || movement == CaretMovement::Right)) {
        collapseTo(text, movement == CaretMovement::Left ? selectionStart() : selectionStart() + selectionLength());
        return;
    }
    switch (movement) {
    case CaretMovement::Left:
        target = previousBoundary(text, m_caret);
        break;
    case CaretMovement::Right:
        target = nextBoundary(text, m_caret);
        break;
    case CaretMovement::DocumentStart:
        target = 0;
        break;
    case CaretMovement::DocumentEnd:
        target = text.size();
        break;
    case CaretMovement::Up:
    case CaretMovement::LineStart:
        target = lines ? lines(m_caret, movement) : 0;
        break;
    case CaretMovement::Down:
    case CaretMovement::LineEnd:
        target = lines ? lines(m_caret, movement) : text.size();
        break;
    }
    m_caret = snapped(text, target);
    // When extending, the anchor stays put and the selection spans from it to the new caret.
    if (!extend)
        m_anchor = m_caret;
}

// Only computes the range; the caller removes the text and places the caret again. In "Bodø" with
// the caret at 5, backward gives {3, 2} and forward {5, 0}.
std::pair<size_t, size_t> TextCaret::deletionRange(const std::string& text, bool forward) const
{
    if (hasSelection())
        return { selectionStart(), selectionLength() };
    if (forward)
        return { m_caret, nextBoundary(text, m_caret) - m_caret };
    size_t start = previousBoundary(text, m_caret);
    return { start, m_caret - start };
}

}
