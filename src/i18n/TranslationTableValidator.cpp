/*
 * Checks a translation table and collects a message for each broken rule instead of stopping at
 * the first. The walk goes row by row and then pair by pair. For each pair the placeholders of
 * both texts are extracted and compared as ordered lists.
 */
#include "i18n/TranslationTableValidator.h"

#include <cctype>
#include <set>
#include <unordered_set>

namespace {

constexpr std::string_view kConversions = "dfs@iux";
constexpr int32_t kEnglishLcid = 1033;

bool isDigit(char c)
{
    // The cast matters where char is signed: a UTF-8 byte above 127 would be negative, and
    // std::isdigit is undefined for that.
    return std::isdigit(static_cast<unsigned char>(c)) != 0;
}

// The length of the placeholder at text[at] (a '%'), or 0 when there is none.
size_t placeholderLength(std::string_view text, size_t at)
{
    // For "%.2f" at 0, i passes the point and the 2, stops at the f in position 3, and the length
    // is 3 + 1 - 0 = 4.
    size_t i = at + 1;
    while (i < text.size() && isDigit(text[i]))
        ++i;
    if (i < text.size() && text[i] == '.') {
        ++i;
        while (i < text.size() && isDigit(text[i]))
            ++i;
    }
    while (i < text.size() && text[i] == 'l')
        ++i;
    if (i < text.size() && kConversions.find(text[i]) != std::string_view::npos)
        return i + 1 - at;
    return 0;
}

std::string describe(const TranslationRow& row, const TranslationPair& pair)
{
    return "row " + std::to_string(row.lcid) + " \"" + std::string(pair.english) + "\"";
}

} // namespace

std::vector<std::string> TranslationTableValidator::placeholders(std::string_view text)
{
    std::vector<std::string> found;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%')
            continue;
        if (i + 1 < text.size() && text[i + 1] == '%') {
            // Skips the second percent sign too, so that "%%d" does not yield "%d".
            ++i;
            continue;
        }
        if (size_t length = placeholderLength(text, i)) {
            found.emplace_back(text.substr(i, length));
            // The loop's own ++i adds the last step past the placeholder.
            i += length - 1;
        }
    }
    return found;
}

bool TranslationTableValidator::placeholdersFit(std::string_view english, std::string_view translation)
{
    std::vector<std::string> available = placeholders(english);
    // This index only moves forward, which enforces the order. With "%s at %d" and "%d bei %s",
    // "%d" matches at index 1, next becomes 2, and "%s" finds nothing left.
    size_t next = 0;
    for (const std::string& used : placeholders(translation)) {
        while (next < available.size() && available[next] != used)
            ++next;
        if (next == available.size())
            return false;
        ++next;
    }
    return true;
}

std::vector<std::string> TranslationTableValidator::problems(
    std::span<const TranslationRow> rows, std::span<const std::string_view> sourceTexts)
{
    std::vector<std::string> found;
    if (rows.size() != kRowCount)
        found.push_back("the table has " + std::to_string(rows.size()) + " rows, not " + std::to_string(kRowCount));
    const std::unordered_set<std::string_view> sources(sourceTexts.begin(), sourceTexts.end());
    std::set<int32_t> lcids;
    for (const TranslationRow& row : rows) {
        if (row.lcid == kEnglishLcid)
            found.push_back("English (1033) has a row; its texts are the keys");
        if (!lcids.insert(row.lcid).second)
            found.push_back("LCID " + std::to_string(row.lcid) + " has more than one row");
        // Must come before pairSpan(), which casts the count to size_t: a negative count would
        // become a huge length.
        if (row.count < 0 || (row.count > 0 && !row.pairs)) {
            found.push_back("row " + std::to_string(row.lcid) + " has no pairs to match its count");
            continue;
        }
        for (const TranslationPair& pair : row.pairSpan()) {
            if (pair.translation.empty())
                found.push_back(describe(row, pair) + ": empty translation");
            if (!sources.contains(pair.english))
                found.push_back(describe(row, pair) + ": not one of the source texts");
            if (!placeholdersFit(pair.english, pair.translation))
                found.push_back(describe(row, pair) + ": placeholders of \"" + std::string(pair.translation)
                    + "\" are not an in-order selection of the English text's");
        }
    }
    return found;
}
