/*
 * Turns arbitrary bytes into text that can stand in the generated answers. xmlEscaped() consumes
 * its input from the front, and utf8SequenceLength() decides at each step whether to replace a bad
 * byte, copy a multi-byte character whole or look at a single ASCII character. percentEscaped()
 * works on plain bytes and needs no such decision.
 */
#include "sample-service/SampleXml.h"

namespace zx {

namespace {

    // The length of the well-formed UTF-8 sequence at the start of text, 0 when
    // it does not start with one (stray continuation byte, overlong form,
    // surrogate, cut sequence, beyond U+10FFFF).
    std::size_t utf8SequenceLength(std::string_view text)
    {
        auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
        // Reads the first byte unchecked, so text must not be empty; the loop in xmlEscaped()
        // ensures that.
        unsigned char lead = byte(0);
        // C0 and C1 could begin nothing but overlong forms, and F5 upwards would pass U+10FFFF, so
        // both fall through to 0.
        std::size_t length = lead < 0x80   ? 1
            : lead >= 0xC2 && lead <= 0xDF ? 2
            : lead >= 0xE0 && lead <= 0xEF ? 3
            : lead >= 0xF0 && lead <= 0xF4 ? 4
                                           : 0;
        // Must come before the loop, which reads as many bytes as the lead byte promises.
        if (length == 0 || length > text.size())
            return 0;
        for (std::size_t i = 1; i < length; ++i) {
            if ((byte(i) & 0xC0) != 0x80)
                return 0;
        }
        // These leads restrict their second byte further: ED A0, for example, would begin the
        // surrogate U+D800.
        if ((lead == 0xE0 && byte(1) < 0xA0) || (lead == 0xED && byte(1) > 0x9F) || (lead == 0xF0 && byte(1) < 0x90)
            || (lead == 0xF4 && byte(1) > 0x8F))
            return 0;
        return length;
    }

    constexpr const char* kReplacement = "\xEF\xBF\xBD"; // U+FFFD

} // namespace

std::string xmlEscaped(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    while (!text.empty()) {
        char c = text[0];
        std::size_t length = utf8SequenceLength(text);
        // Drops a single byte and tries again at the next, so the bytes E2 82 41 give two
        // replacements and then "A".
        if (length == 0) {
            out += kReplacement;
            text.remove_prefix(1);
            continue;
        }
        if (length > 1) {
            out += text.substr(0, length);
            text.remove_prefix(length);
            continue;
        }
        text.remove_prefix(1);
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        case '\'':
            out += "&apos;";
            break;
        // As references, tabs and line breaks survive the attribute normalization of an XML
        // parser, which turns literal ones into spaces.
        case '\t':
            out += "&#9;";
            break;
        case '\n':
            out += "&#10;";
            break;
        case '\r':
            out += "&#13;";
            break;
        default:
            // Other control characters cannot stand in XML 1.0 at all, not even as references.
            if (static_cast<unsigned char>(c) < 0x20)
                out += kReplacement;
            else
                out += c;
        }
    }
    return out;
}

std::string percentEscaped(std::string_view text)
{
    static constexpr char hex[] = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : text) {
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.'
            || c == '_') {
            out += static_cast<char>(c);
        } else {
            out += '%';
            // High half first: byte E9 becomes %E9. The unsigned loop variable keeps the index
            // within 0..15.
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

} // namespace zx
