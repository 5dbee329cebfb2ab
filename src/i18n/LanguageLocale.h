#pragma once

#include "platform/base/Locale.h"

#include <string>

// The locale a screen writes its dates, times and numbers in: the interface
// language the user chose, not the computer's: its calendar names, AM/PM marks
// and digits are that language's, so that "Dec 15" or "3:00 AM" never stand in
// English on a Russian or Arabic screen. Where the computer's own
// locale speaks the chosen language, its country is kept (en_GB keeps its
// 24-hour clock); otherwise the language alone decides (Russian: 24 hours,
// day first; English without a country: 12 hours, month first).
//
// Safe from any thread; the locale is built once per language and computer
// locale and kept.
namespace languageLocale {

zx::Locale current();

// The two-letter code of the interface language ("ru"); "en" for English.
std::string languageCode();

// The short form of a translated month name: its first three letters in the
// scripts that shorten month names so (Latin, Greek, Cyrillic); other scripts
// keep the whole name ("1月", "يناير").
std::string shortMonth(const std::string& fullName);

// A number with a fixed count of fraction digits in the number style of the
// interface language's locale (current()): its digits and decimal separator,
// "5.2" in English, "5,2" in Russian; no thousands grouping. Texts whose
// format writes a C number ("%0.2f") keep the point and do not use this.
std::string decimal(double value, int fractionDigits);

} // namespace languageLocale
