/*
 * Strips direction controls from UTF-8 text by decoding it one character at a time and copying the
 * bytes of those outside a small range table. Bytes that do not decode are copied too, so nothing
 * but the controls is lost.
 */
#include "platform/base/BidiControls.h"

#include "platform/base/Utf8.h"

namespace zx {

namespace {

    struct BidiControlRange {
        char32_t first;
        char32_t last;
    };

    constexpr BidiControlRange kBidiControlRanges[] = {
        { 0x061C, 0x061C }, // Arabic letter mark
        { 0x200E, 0x200F }, // left-to-right and right-to-left marks
        { 0x202A, 0x202E }, // embeddings, pop, overrides
        { 0x2066, 0x2069 }, // isolates and their pop
    };

} // namespace

bool isBidiControl(char32_t character)
{
    for (const auto& range : kBidiControlRanges) {
        if (character >= range.first && character <= range.last)
            return true;
    }
    return false;
}

std::string withoutBidiControls(std::string_view text)
{
    std::string kept;
    // The result is never longer than the input, so one reservation is enough.
    kept.reserve(text.size());
    while (!text.empty()) {
        char32_t character = 0;
        std::size_t length = utf8DecodeFirst(text, character);
        // A length of 0 marks an undecodable start; taking exactly one byte keeps the loop moving.
        if (length == 0) {
            kept += text.front();
            text.remove_prefix(1);
            continue;
        }
        if (!isBidiControl(character))
            kept.append(text.substr(0, length));
        text.remove_prefix(length);
    }
    return kept;
}

} // namespace zx
