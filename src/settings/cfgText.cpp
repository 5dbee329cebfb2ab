/*
 * Turns stored text into numbers and back, with two substring tests and a random identifier beside
 * them. The number readers share one pattern: skip blanks, take at most one sign, then read until
 * a character no longer fits, so trailing text is ignored. Integers of both widths go through the
 * same 64-bit loop. Only the identifier's generator keeps state between calls.
 */
#include "settings/cfgText.h"

#include <array>
#include <charconv>
#include <cmath>
#include <limits>
#include <random>

namespace cfgText {
namespace {

    bool isBlank(char c)
    {
        return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
    }

    // Text made only of blanks gives an empty view, so callers test for empty before looking at
    // the first character.
    std::string_view skipBlanks(std::string_view text)
    {
        size_t i = 0;
        while (i < text.size() && isBlank(text[i]))
            ++i;
        return text.substr(i);
    }

} // namespace

std::int64_t longLongValue(std::string_view text)
{
    text = skipBlanks(text);
    bool negative = false;
    if (!text.empty() && (text[0] == '+' || text[0] == '-')) {
        negative = text[0] == '-';
        text.remove_prefix(1);
    }
    // Accumulate negatively so that the most negative value fits.
    constexpr std::int64_t lowest = std::numeric_limits<std::int64_t>::min();
    std::int64_t value = 0;
    bool overflow = false;
    for (char c : text) {
        if (c < '0' || c > '9')
            break;
        int digit = c - '0';
        // Tested before multiplying, because signed overflow is undefined. With value at
        // -922337203685477580, digit 8 gives the limit -922337203685477580 and passes, landing
        // exactly on the lowest value; digit 9 gives -922337203685477579 and stops the loop.
        if (value < (lowest + digit) / 10) {
            overflow = true;
            break;
        }
        value = value * 10 - digit;
    }
    if (overflow)
        return negative ? lowest : std::numeric_limits<std::int64_t>::max();
    if (negative)
        return value;
    // The lowest value has no positive counterpart, so "9223372036854775808" clamps to the
    // maximum, one less.
    return value == lowest ? std::numeric_limits<std::int64_t>::max() : -value;
}

// Clamps the 64-bit result instead of wrapping: "3000000000" gives 2147483647.
std::int32_t intValue(std::string_view text)
{
    std::int64_t value = longLongValue(text);
    if (value > std::numeric_limits<std::int32_t>::max())
        return std::numeric_limits<std::int32_t>::max();
    if (value < std::numeric_limits<std::int32_t>::min())
        return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(value);
}

double doubleValue(std::string_view text)
{
    text = skipBlanks(text);
    bool negative = false;
    if (!text.empty() && (text[0] == '+' || text[0] == '-')) {
        negative = text[0] == '-';
        text.remove_prefix(1);
    }
    // Only plain decimal notation: "inf" and "nan" are not numbers here.
    if (text.empty() || !((text[0] >= '0' && text[0] <= '9') || text[0] == '.'))
        return 0;
    double value = 0;
    // from_chars accepts no leading plus, hence the sign removed above. It stops at the first
    // character that does not fit: "2.5km" gives 2.5, while a lone "." is an error and gives 0.
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::general);
    if (error == std::errc::result_out_of_range)
        value = std::numeric_limits<double>::infinity();
    else if (error != std::errc() || end == text.data())
        return 0;
    return negative ? -value : value;
}

bool startsWithNumber(std::string_view text, bool real)
{
    text = skipBlanks(text);
    if (!text.empty() && (text[0] == '+' || text[0] == '-'))
        text.remove_prefix(1);
    if (text.empty())
        return false;
    return (text[0] >= '0' && text[0] <= '9') || (real && text[0] == '.');
}

std::string fromInt(std::int64_t value)
{
    return std::to_string(value);
}

std::string fromReal(double value)
{
    if (std::isnan(value))
        return "nan";
    if (std::isinf(value))
        return value > 0 ? "inf" : "-inf";
    // The largest double has 309 digits before the point; sign, point and six decimals bring it to
    // 317 characters, so every finite value fits.
    std::array<char, 400> buffer {};
    auto [end, error] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, std::chars_format::fixed, 6);
    if (error != std::errc())
        return "0.000000";
    return std::string(buffer.data(), end);
}

bool contains(std::string_view text, std::string_view part)
{
    return text.find(part) != std::string_view::npos;
}

// substr shortens its count when the text is shorter than the prefix, so that case compares
// unequal; an empty prefix always matches.
bool startsWith(std::string_view text, std::string_view prefix)
{
    return text.substr(0, prefix.size()) == prefix;
}

std::string newUUID()
{
    // One generator per thread, seeded on that thread's first call, so no lock is needed.
    thread_local std::mt19937_64 generator { std::random_device {}() };
    std::array<unsigned char, 16> bytes {};
    for (size_t i = 0; i < bytes.size(); i += 8) {
        std::uint64_t word = generator();
        for (size_t j = 0; j < 8; ++j)
            bytes[i + j] = static_cast<unsigned char>(word >> (j * 8));
    }
    bytes[6] = static_cast<unsigned char>((bytes[6] & 0x0F) | 0x40); // version 4
    // Keeps the low six bits and forces the top two to 10: 0xFF becomes 0xBF.
    bytes[8] = static_cast<unsigned char>((bytes[8] & 0x3F) | 0x80); // RFC 4122 variant
    static constexpr char hex[] = "0123456789ABCDEF";
    std::string text;
    text.reserve(36);
    for (size_t i = 0; i < bytes.size(); ++i) {
        if (i == 4 || i == 6 || i == 8 || i == 10)
            text += '-';
        text += hex[bytes[i] >> 4];
        text += hex[bytes[i] & 0x0F];
    }
    return text;
}

} // namespace cfgText
