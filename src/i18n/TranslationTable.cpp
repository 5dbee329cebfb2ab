/*
 * Looks up an English text in one row by a linear scan, so the order of the pairs decides between
 * equal texts.
 */
#include "i18n/TranslationTable.h"

namespace {

char foldAscii(char c)
{
    // Bytes of multi-byte UTF-8 characters lie outside A to Z and pass unchanged.
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

} // namespace

bool TranslationTable::equalIgnoringCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (foldAscii(a[i]) != foldAscii(b[i]))
            return false;
    }
    return true;
}

const TranslationPair* TranslationTable::firstMatch(const TranslationRow& row, std::string_view text)
{
    for (const TranslationPair& pair : row.pairSpan()) {
        if (equalIgnoringCase(pair.english, text))
            return &pair;
    }
    return nullptr;
}
