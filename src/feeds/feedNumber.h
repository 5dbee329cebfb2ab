#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

// The numbers of a feed's values and attributes. Nearly all of them are short
// plain numbers ("17", "-3.4", "1009"), which are read here directly; any
// other text (spaces, a '+', an exponent, many digits, trailing letters, ...)
// goes to the general readers zx::intValue and zx::doubleValue. Both ways
// give the same value for every text, to the last bit.
class feedNumber {
public:
    static int32_t integer(std::string_view text)
    {
        std::size_t i = !text.empty() && text[0] == '-' ? 1 : 0;
        std::size_t digits = text.size() - i;
        if (digits == 0 || digits > 9)
            return generalInteger(text);
        int32_t value = 0;
        for (; i < text.size(); ++i) {
            unsigned digit = static_cast<unsigned char>(text[i]) - unsigned('0');
            if (digit > 9)
                return generalInteger(text);
            value = value * 10 + static_cast<int32_t>(digit);
        }
        return text[0] == '-' ? -value : value;
    }

    static double decimal(std::string_view text)
    {
        // Up to 15 digits make a whole number a double holds exactly, and a
        // division by an exact power of ten is rounded as correctly as the
        // general reader rounds.
        static constexpr double kPowersOfTen[]
            = { 1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15 };
        // A sign, 15 digits and a point at the most: longer texts go to the
        // general reader before a digit is read.
        if (text.empty() || text.size() > 17)
            return generalDecimal(text);
        const char* at = text.data();
        const char* end = at + text.size();
        bool negative = *at == '-';
        at += negative ? 1 : 0;
        const char* wholeStart = at;
        std::int64_t mantissa = 0;
        while (at != end && static_cast<unsigned char>(*at) - unsigned('0') <= 9)
            mantissa = mantissa * 10 + (*at++ - '0');
        auto whole = at - wholeStart;
        std::ptrdiff_t fraction = 0;
        if (at != end && *at == '.' && whole > 0) {
            const char* fractionStart = ++at;
            while (at != end && static_cast<unsigned char>(*at) - unsigned('0') <= 9)
                mantissa = mantissa * 10 + (*at++ - '0');
            fraction = at - fractionStart;
            // "3." is read by the general reader.
            if (fraction == 0)
                return generalDecimal(text);
        }
        if (at != end || whole == 0 || whole + fraction > 15)
            return generalDecimal(text);
        double value = static_cast<double>(mantissa);
        if (fraction > 0)
            value /= kPowersOfTen[fraction];
        return negative ? -value : value;
    }

    // Whether the text starts with a number as the general readers read one
    // (after white space, a sign, then a digit or a point and a digit). They
    // read any other text ("nan", "n/a", "--") as 0, which is a value too.
    static bool isNumber(std::string_view text)
    {
        // Most values start with their first digit, or a minus and it.
        std::size_t first = !text.empty() && text[0] == '-' ? 1 : 0;
        if (first < text.size() && text[first] >= '0' && text[first] <= '9')
            return true;
        std::size_t i = text.find_first_not_of(" \t\r\n");
        if (i == std::string_view::npos)
            return false;
        if (text[i] == '-' || text[i] == '+')
            ++i;
        if (i < text.size() && text[i] == '.')
            ++i;
        return i < text.size() && text[i] >= '0' && text[i] <= '9';
    }

private:
    static int32_t generalInteger(std::string_view text);
    static double generalDecimal(std::string_view text);
};
