#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// Text conversions of the settings store. Every value the store keeps is text:
// integers written like "%d", reals like "%f" (six decimals and a point, whatever
// the process locale), read back leniently from their leading number.
namespace cfgText {

// One row of an enumeration setting: the code a getter answers and the exact text
// stored for it.
struct Token {
    int code;
    const char* text;
};

// The leading decimal integer of the text after optional blanks and a sign;
// 0 when the text does not start with a number. Out-of-range values clamp.
std::int32_t intValue(std::string_view text);
std::int64_t longLongValue(std::string_view text);
// The leading real number of the text (decimal, optional fraction and exponent);
// 0 when the text does not start with a number.
double doubleValue(std::string_view text);

// Whether the text starts, after optional blanks and a sign, with a decimal
// digit (or, for a real, a point): what a stored number looks like.
bool startsWithNumber(std::string_view text, bool real = false);

std::string fromInt(std::int64_t value);
std::string fromReal(double value);

bool contains(std::string_view text, std::string_view part);
bool startsWith(std::string_view text, std::string_view prefix);

// A new random identifier in the standard 36-character upper-case form.
std::string newUUID();

} // namespace cfgText
