/*
 * Keeps one text and a growing list of attribute ranges in call order. Appending or restyling adds
 * a range at the end and leaves earlier ones alone, so the order of calls decides which attributes
 * win.
 */
#include "platform/gfx/AttributedString.h"

#include <algorithm>

namespace zx {

AttributedString::AttributedString(std::string text, const Attributes& attributes)
    : m_text(std::move(text))
{
    m_ranges.push_back({ 0, m_text.size(), attributes });
}

AttributedString::AttributedString(std::string text)
    : AttributedString(std::move(text), Attributes())
{ }

void AttributedString::append(const std::string& text)
{
    append(text, Attributes());
}

void AttributedString::append(const std::string& text, const Attributes& attributes)
{
    size_t start = m_text.size();
    m_text += text;
    m_ranges.push_back({ start, text.size(), attributes });
}

void AttributedString::setAttributes(size_t start, size_t length, const Attributes& attributes)
{
    if (start >= m_text.size())
        return;
    // Cannot wrap, since start is below the size here: 10 bytes, start 8, length 5 gives 2.
    length = std::min(length, m_text.size() - start);
    m_ranges.push_back({ start, length, attributes });
}

bool AttributedString::hasColors() const
{
    return std::any_of(m_ranges.begin(), m_ranges.end(),
        [](const Range& r) { return r.attributes.color || r.attributes.backgroundColor; });
}

}
