#pragma once

#include <cstdint>
#include <span>
#include <string_view>

// One built-in translation: an English text as the code writes it and its
// translation. Both point at constant text in the program image.
struct TranslationPair {
    std::string_view english;
    std::string_view translation;
};

// One language's translations, searched in order: the first pair whose English
// text matches the request (case ignored) answers it.
struct TranslationRow {
    int32_t lcid { 0 };
    const TranslationPair* pairs { nullptr };
    int32_t count { 0 };

    std::span<const TranslationPair> pairSpan() const { return { pairs, static_cast<size_t>(count) }; }
};

// The constant translation table, generated at build time from the gettext
// catalogs in assets/i18n/. It is constant-initialised, so it exists before any
// code runs and reading it never allocates.
class TranslationTable {
public:
    // The rows in search order. English (1033) has no row: its texts are the keys.
    static std::span<const TranslationRow> rows();
    // Every English text that a row may translate, each once.
    static std::span<const std::string_view> sourceTexts();

    // The first pair of the row whose English text equals the text with ASCII
    // case ignored (the English texts have no other cased letters), or nullptr.
    static const TranslationPair* firstMatch(const TranslationRow& row, std::string_view text);
    static bool equalIgnoringCase(std::string_view a, std::string_view b);
};
