#pragma once

#include <string_view>

namespace zx {

// Lenient reading of the number at the start of a text, as the application
// reads numbers out of feeds and settings: leading white space (space, tab,
// line breaks) is skipped, an optional sign is read, and reading stops at the
// first character that cannot continue the number. A text without a leading
// number reads as 0. Integers that do not fit saturate at the type's limits.
//
//   intValue("  42abc") == 42     intValue("-7.9") == -7     intValue("x1") == 0
//   doubleValue("3.5e2km") == 350  doubleValue(".5") == 0.5  doubleValue("1,5") == 1
//
// Reals are read with a '.' whatever the process's C locale.
int intValue(std::string_view text);
long long integerValue(std::string_view text);
long long longLongValue(std::string_view text);
double doubleValue(std::string_view text);
float floatValue(std::string_view text);

// True when, after white space, one optional sign and any zeros, the text
// starts with 'Y', 'y', 'T', 't' or a digit 1 to 9 ("YES", "true", "1", "007").
bool boolValue(std::string_view text);

// The leading hexadecimal number, an optional "0x"/"0X" allowed ("ff", "0x1A",
// " 7fz" → 0x7f); 0 when there is none. hexValue saturates at 0xFFFFFFFF.
unsigned hexValue(std::string_view text);
unsigned long long hexLongLongValue(std::string_view text);

} // namespace zx
