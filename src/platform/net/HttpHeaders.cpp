/*
 * Keeps header fields in a vector in the order they were first set and looks names up by a linear
 * scan. Both the constructor and a first append go through set, which cleans text before storing
 * it, so a field enters the list by one path.
 */
#include "platform/net/HttpHeaders.h"

#include <algorithm>
#include <strings.h>

namespace zx {

namespace {

    // Swaps each CR, LF or NUL for one space, so the length stays the same: "a\r\nb" becomes "a",
    // two spaces, "b".
    std::string withoutLineBreaks(std::string text)
    {
        std::replace_if(
            text.begin(), text.end(), [](char c) { return c == '\r' || c == '\n' || c == '\0'; }, ' ');
        return text;
    }

} // namespace

HttpHeaders::HttpHeaders(std::initializer_list<std::pair<std::string, std::optional<std::string>>> fields)
{
    for (auto& [name, value] : fields)
        set(name, value);
}

bool HttpHeaders::sameName(const std::string& a, const std::string& b)
{
    // Equal sizes are required first, which keeps the bounded compare inside both buffers.
    return a.size() == b.size() && strncasecmp(a.data(), b.data(), a.size()) == 0;
}

std::vector<HttpHeaders::Field>::iterator HttpHeaders::find(const std::string& name)
{
    return std::find_if(m_fields.begin(), m_fields.end(), [&](const Field& f) { return sameName(f.first, name); });
}

void HttpHeaders::set(const std::string& rawName, std::optional<std::string> value)
{
    std::string name = withoutLineBreaks(rawName);
    if (name.empty())
        return;
    // Looked up by the cleaned name, the form in which names are stored.
    auto it = find(name);
    if (!value) {
        if (it != m_fields.end())
            m_fields.erase(it);
        return;
    }
    if (it != m_fields.end())
        it->second = withoutLineBreaks(std::move(*value));
    else
        m_fields.emplace_back(name, withoutLineBreaks(std::move(*value)));
}

void HttpHeaders::append(const std::string& name, const std::string& value)
{
    auto it = find(name);
    if (it == m_fields.end())
        set(name, value);
    else
        it->second += ", " + withoutLineBreaks(value);
}

std::optional<std::string> HttpHeaders::value(const std::string& name) const
{
    auto it = std::find_if(m_fields.begin(), m_fields.end(), [&](const Field& f) { return sameName(f.first, name); });
    if (it == m_fields.end())
        return std::nullopt;
    return it->second;
}

} // namespace zx
