#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace zx {

// UTF-8 text is the program's one text encoding; these are the two primitives
// that code working character by character needs.

// Decodes the character at the start of text into character; answers its length
// in bytes, or 0 when the text is empty or does not start with a valid character.
std::size_t utf8DecodeFirst(std::string_view text, char32_t& character);

// Encodes one character; surrogates and values past U+10FFFF become U+FFFD.
std::string utf8Encode(char32_t character);

// The first `characters` whole characters of text (all of it when shorter); a
// broken sequence ends it.
std::string utf8Prefix(std::string_view text, std::size_t characters);

// The value of one hexadecimal digit, or -1 when c is none.
int hexDigitValue(char c);

} // namespace zx
