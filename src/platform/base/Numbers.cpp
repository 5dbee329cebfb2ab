/*
 * Reads the number at the start of a text without ever failing: what cannot be read gives 0 or
 * false, and integers too large are held at a limit. The signed integer readers share one
 * saturating scan, and intValue clamps its result once more. Reals are first measured by hand, so
 * that only a plain decimal span reaches the library's conversion. Each reader checks the index
 * against the size before it looks at a character, because a string_view need not end in a zero
 * byte.
 */
#include "platform/base/Numbers.h"

#include "platform/base/AsciiDigits.h"
#include "platform/base/CLocale.h"
#include "platform/base/Utf8.h"

#include <charconv>
#include <climits>
#include <clocale>
#include <cstdlib>
#include <locale.h>
#include <string>

namespace zx {

namespace {

    bool isNumberSpace(char c)
    {
        return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
    }

    // Answers text.size() when nothing but space is left, so callers must check the index before
    // using it.
    std::size_t skipSpace(std::string_view text, std::size_t i = 0)
    {
        while (i < text.size() && isNumberSpace(text[i]))
            ++i;
        return i;
    }

    // The leading integer, saturated to [LLONG_MIN, LLONG_MAX].
    long long leadingInteger(std::string_view text)
    {
        std::size_t i = skipSpace(text);
        bool negative = false;
        if (i < text.size() && (text[i] == '+' || text[i] == '-'))
            negative = text[i++] == '-';
        unsigned long long magnitude = 0;
        // A negative number may be one larger in magnitude than a positive one, which still fits
        // the unsigned type.
        const unsigned long long limit = negative ? static_cast<unsigned long long>(LLONG_MAX) + 1 : LLONG_MAX;
        bool saturated = false;
        for (; i < text.size() && isDigit(text[i]); ++i) {
            unsigned digit = static_cast<unsigned>(text[i] - '0');
            // Asks whether magnitude * 10 + digit would pass the limit, without computing it. With
            // the positive limit ending in 807 and magnitude 922337203685477580, a 7 is still
            // taken, but an 8 gives 922337203685477579 on the right and saturates.
            if (saturated || magnitude > (limit - digit) / 10) {
                saturated = true;
                continue;
            }
            magnitude = magnitude * 10 + digit;
        }
        if (saturated)
            magnitude = limit;
        // LLONG_MIN is answered directly, since its magnitude does not fit a long long and could
        // not be negated there.
        if (negative)
            return magnitude == limit ? LLONG_MIN : -static_cast<long long>(magnitude);
        return static_cast<long long>(magnitude);
    }

} // namespace

int intValue(std::string_view text)
{
    long long value = leadingInteger(text);
    if (value > INT_MAX)
        return INT_MAX;
    if (value < INT_MIN)
        return INT_MIN;
    return static_cast<int>(value);
}

long long integerValue(std::string_view text)
{
    return leadingInteger(text);
}

long long longLongValue(std::string_view text)
{
    return leadingInteger(text);
}

// Finds the end of the number first, then converts just that span: "-0.5e1x" is cut to "-0.5e1"
// and gives -5.
double doubleValue(std::string_view text)
{
    std::size_t start = skipSpace(text);
    std::size_t i = start;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        ++i;
    std::size_t digits = 0;
    for (; i < text.size() && isDigit(text[i]); ++i)
        ++digits;
    if (i < text.size() && text[i] == '.') {
        ++i;
        for (; i < text.size() && isDigit(text[i]); ++i)
            ++digits;
    }
    // A lone sign or point is no number. Past this check text[start] is known to exist.
    if (digits == 0)
        return 0;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        // The exponent is tried with a second index, and i moves only once a digit is found: "7e+"
        // keeps the span "7".
        std::size_t j = i + 1;
        if (j < text.size() && (text[j] == '+' || text[j] == '-'))
            ++j;
        if (j < text.size() && isDigit(text[j])) {
            while (j < text.size() && isDigit(text[j]))
                ++j;
            i = j;
        }
    }
    // The span holds nothing but a decimal number (no hex, no "inf"), which
    // from_chars reads in any locale, correctly rounded as strtod does, and
    // without a copy; it takes no '+'. Beyond the range of a double strtod
    // answers what it answers there (an infinity or a tiny value).
    std::size_t first = text[start] == '+' ? start + 1 : start;
    double value = 0;
    auto [end, error] = std::from_chars(text.data() + first, text.data() + i, value, std::chars_format::general);
    if (error == std::errc() && end == text.data() + i)
        return value;
    // strtod_l needs a terminated string, which the view does not promise.
    std::string number(text.substr(start, i - start));
    return strtod_l(number.c_str(), nullptr, cLocale());
}

float floatValue(std::string_view text)
{
    return static_cast<float>(doubleValue(text));
}

// Zeros are skipped, not judged: " 007" reaches the 7 and is true, "000" runs off the end and is
// false.
bool boolValue(std::string_view text)
{
    std::size_t i = skipSpace(text);
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        ++i;
    while (i < text.size() && text[i] == '0')
        ++i;
    if (i >= text.size())
        return false;
    char c = text[i];
    return c == 'Y' || c == 'y' || c == 'T' || c == 't' || (c >= '1' && c <= '9');
}

unsigned long long hexLongLongValue(std::string_view text)
{
    std::size_t i = skipSpace(text);
    // The prefix is skipped only before a hex digit or the end of the text; otherwise the 0 is
    // read as the number and the x stops it.
    if (i + 1 < text.size() && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X')
        && (i + 2 >= text.size() || hexDigitValue(text[i + 2]) >= 0))
        i += 2;
    unsigned long long value = 0;
    for (; i < text.size(); ++i) {
        int digit = hexDigitValue(text[i]);
        if (digit < 0)
            break;
        // Another shift would push out the top bits. Once at ULLONG_MAX the value stays above this
        // bound, so further digits cannot change it.
        if (value > (ULLONG_MAX >> 4))
            value = ULLONG_MAX;
        else
            value = (value << 4) | static_cast<unsigned>(digit);
    }
    return value;
}

unsigned hexValue(std::string_view text)
{
    unsigned long long value = hexLongLongValue(text);
    return value > UINT_MAX ? UINT_MAX : static_cast<unsigned>(value);
}

} // namespace zx
