#pragma once

// Text helpers the answer generators share.

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <cstdio>
#include <string>

namespace zx::sampletext {

// What every XML answer of the service starts with.
inline const std::string xmlDeclaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";

// The text with its ASCII letters in lower case.
inline std::string lowered(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

// printf into a string of whatever length the text needs.
std::string format(const char* pattern, auto... args)
{
    int length = std::snprintf(nullptr, 0, pattern, args...);
    std::string text(static_cast<std::size_t>(std::max(length, 0)), '\0');
    std::snprintf(text.data(), text.size() + 1, pattern, args...);
    return text;
}

} // namespace zx::sampletext
