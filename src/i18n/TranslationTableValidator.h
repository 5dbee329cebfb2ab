#pragma once

#include "i18n/TranslationTable.h"

#include <span>
#include <string>
#include <string_view>
#include <vector>

// Checks the rules the translator relies on in a translation table: 35 rows
// with distinct LCIDs and none for English (1033), no empty translation, every
// English text one of the source texts, and each translation's placeholders an
// in-order selection of its English text's (a caller formats the translation
// with the English text's arguments).
class TranslationTableValidator {
public:
    static constexpr size_t kRowCount = 35;

    // One readable line per broken rule; empty when the table is sound.
    static std::vector<std::string> problems(
        std::span<const TranslationRow> rows, std::span<const std::string_view> sourceTexts);

    // The printf-style placeholders of a text in order ("%d", "%.2f", "%@");
    // "%%" is a literal percent sign and a lone "%" is plain text.
    static std::vector<std::string> placeholders(std::string_view text);
    // True when every placeholder of the translation stands in the English
    // text too, in the same order (some may be left out).
    static bool placeholdersFit(std::string_view english, std::string_view translation);
};
