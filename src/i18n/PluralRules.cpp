/*
 * Finds the wording that fits a count and fills the number in. format() takes the category for the
 * interface language, has keyFor() turn it into a table key and looks that up, trying the "other"
 * key when the row has no entry. The names from categoryName() serve twice: categoryFor() matches
 * the locale's keyword against them, and keyFor() appends them to keys, so changing one affects
 * both.
 */
#include "i18n/PluralRules.h"

#include "i18n/CTessalyLanguage.h"
#include "i18n/LanguageLocale.h"

#include "platform/base/Format.h"
#include "platform/base/Locale.h"

#include <cstdlib>

namespace pluralRules {

Category categoryFor(std::string_view language, long long count)
{
    // The sign plays no part: -1 takes the category of 1.
    std::string keyword = zx::Locale(language).pluralCategory(std::llabs(count));
    for (Category category :
        { Category::Zero, Category::One, Category::Two, Category::Few, Category::Many, Category::Other }) {
        if (keyword == categoryName(category))
            return category;
    }
    // A keyword outside the six names ends here.
    return Category::Other;
}

Category category(long long count)
{
    return categoryFor(languageLocale::languageCode(), count);
}

const char* categoryName(Category category)
{
    switch (category) {
    case Category::Zero:
        return "zero";
    case Category::One:
        return "one";
    case Category::Two:
        return "two";
    case Category::Few:
        return "few";
    case Category::Many:
        return "many";
    case Category::Other:
        break;
    }
    return "other";
}

std::string keyFor(const CountedText& text, Category category)
{
    if (category == Category::One)
        return text.one;
    if (category == Category::Other)
        return text.other;
    return std::string(text.other) + "|" + categoryName(category);
}

std::string format(const CountedText& text, long long count)
{
    auto language = CTessalyLanguage::sharedLanguage();
    std::string key = keyFor(text, category(count));
    std::string translated = language->translateFrom(key);
    // A key the row lacks comes back as it stands; English has its own words
    // only for "one" and "other".
    bool missing = translated == key && key != text.other
        && (language->GetLanguage() != CTessalyLanguage::kEnglish || key != text.one);
    // In English "updated %d minute ago" comes back unchanged and is right as it is; in German the
    // same result means the row has no singular, and the plural is used.
    if (missing) {
        // The key changes together with the text, since the formatter below is given both.
        key = text.other;
        translated = language->translateFrom(key);
    }
    return zx::formatTranslated(translated, key, static_cast<int>(count));
}

} // namespace pluralRules
