#pragma once

#include "platform/base/Locale.h"

#include <string>
#include <string_view>

#include <unicode/datefmt.h>
#include <unicode/locid.h>
#include <unicode/unistr.h>

// What the parts of the layer built on ICU share: text in and out of ICU's
// UTF-16 strings, and the ICU locale of one of ours.
namespace zx {

icu::UnicodeString toIcu(std::string_view text);
std::string fromIcu(const icu::UnicodeString& text);

icu::Locale icuLocale(const Locale& locale);

// The formatter pattern of a locale for a date style and a time style
// (kNone leaves that half out), as the locale data has it. Kept once made.
std::string icuStylePattern(const Locale& locale, icu::DateFormat::EStyle date, icu::DateFormat::EStyle time);

} // namespace zx
