#pragma once

#include <string>
#include <string_view>

// How a language says a count: "1 minute" but "2 minutes" in English, and in
// Russian "1 минуту", "2 минуты", "5 минут". Each language sorts whole
// numbers into the plural categories of the Unicode CLDR (the rules come
// from ICU's locale data); a counted text
// keeps one table entry per category it needs.
//
// The table has no plural entries of its own, so a counted text is a set of
// ordinary keys: the English singular for "one" ("updated %d minute ago"),
// the English plural for "other" ("updated %d minutes ago"), and for the
// categories English lacks the plural key with the category's name after a
// bar ("updated %d minutes ago|few"). A language whose row lacks the key of a
// category shows its "other" text, never the English one.
//
// Safe from any thread.
namespace pluralRules {

enum class Category { Zero, One, Two, Few, Many, Other };

// The category of a whole number in a language, by its code ("ru", "ar-EG",
// "pt_BR"); a language the locale data does not know has only "other".
Category categoryFor(std::string_view language, long long count);
// The same in the interface language.
Category category(long long count);

const char* categoryName(Category category);

struct CountedText {
    const char* one;
    const char* other;
};

// The table key of a counted text for a category.
std::string keyFor(const CountedText& text, Category category);

// The counted text in the interface language, its %d filled with the count.
std::string format(const CountedText& text, long long count);

// The age of a forecast, as every screen states it.
inline constexpr CountedText kUpdatedSecondsAgo { "updated %d second ago", "updated %d seconds ago" };
inline constexpr CountedText kUpdatedMinutesAgo { "updated %d minute ago", "updated %d minutes ago" };
inline constexpr CountedText kUpdatedHoursAgo { "updated %d hour ago", "updated %d hours ago" };
inline constexpr CountedText kUpdatedDaysAgo { "updated %d day ago", "updated %d days ago" };

} // namespace pluralRules
