#pragma once

#include "platform/ui/TextInput.h"

#include <cstddef>
#include <functional>
#include <string>
#include <utility>

namespace zx {

// The insertion point and selection of an editable text, as byte offsets of
// its UTF-8 that always fall between characters. The selection runs from the
// anchor (where it began) to the caret (the end that moves).
class TextCaret {
public:
    // Answers where a line-wise movement (up, down, line start or end) takes the caret.
    using LineMover = std::function<size_t(size_t caret, CaretMovement movement)>;

    size_t caret() const { return m_caret; }
    size_t anchor() const { return m_anchor; }
    size_t selectionStart() const { return std::min(m_anchor, m_caret); }
    size_t selectionLength() const { return m_anchor > m_caret ? m_anchor - m_caret : m_caret - m_anchor; }
    bool hasSelection() const { return m_anchor != m_caret; }

    // Places the caret (the selection collapses), kept inside the text and off the middle of a character.
    void collapseTo(const std::string& text, size_t offset);
    void select(const std::string& text, size_t start, size_t length);
    void selectAll(const std::string& text) { select(text, 0, text.size()); }
    // A movement by a key. Without a line mover, up and line start go to the start, down and line end to the end.
    void move(const std::string& text, CaretMovement movement, bool extend, const LineMover& lines = {});

    // What a delete key removes, as {start, length}: the selection, else the
    // character before (backward) or after the caret; length 0 when there is none.
    std::pair<size_t, size_t> deletionRange(const std::string& text, bool forward) const;

    // The character boundaries either side of an offset.
    static size_t previousBoundary(const std::string& text, size_t offset);
    static size_t nextBoundary(const std::string& text, size_t offset);
    static size_t snapped(const std::string& text, size_t offset);

private:
    size_t m_caret { 0 };
    size_t m_anchor { 0 };
};

}
