/*
 * Converts single characters to and from UTF-8, cuts text at character boundaries and reads
 * hexadecimal digits. The decoder takes the length from the first byte and then checks that each
 * following byte is a continuation byte; the prefix function walks the text by those lengths.
 */
#include "platform/base/Utf8.h"

namespace zx {

std::size_t utf8DecodeFirst(std::string_view text, char32_t& character)
{
    // Where char is signed, bytes from 0x80 up would be negative and spoil the shifts and
    // comparisons below.
    auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    if (text.empty())
        return 0;
    unsigned char lead = byte(0);
    std::size_t length = lead < 0x80 ? 1
        : (lead >> 5) == 0x6         ? 2
        : (lead >> 4) == 0xE         ? 3
        : (lead >> 3) == 0x1E        ? 4
                                     : 0;
    if (length == 0 || length > text.size())
        return 0;
    // Strips the length marker from the first byte: for three bytes, 0x7F >> 3 leaves four bits.
    // E2 82 AC thus gives 0x2, then 0x82, then 0x20AC.
    char32_t decoded = length == 1 ? lead : lead & (0x7F >> length);
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(i) & 0xC0) != 0x80)
            return 0;
        decoded = (decoded << 6) | (byte(i) & 0x3F);
    }
    // Written only on success, so a caller's variable keeps its value when 0 is returned.
    character = decoded;
    return length;
}

std::string utf8Encode(char32_t c)
{
    if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
        c = 0xFFFD;
    std::string out;
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        // U+00E9 becomes C3 A9: the upper bits 3 go into the first byte, the lower six, 0x29, into
        // the second.
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
    return out;
}

int hexDigitValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

std::string utf8Prefix(std::string_view text, std::size_t characters)
{
    std::string_view rest = text;
    std::size_t taken = 0;
    for (std::size_t i = 0; i < characters && !rest.empty(); ++i) {
        char32_t character = 0;
        std::size_t length = utf8DecodeFirst(rest, character);
        if (length == 0)
            break;
        taken += length;
        rest.remove_prefix(length);
    }
    return std::string(text.substr(0, taken));
}

} // namespace zx
