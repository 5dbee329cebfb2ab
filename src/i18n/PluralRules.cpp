#include "i18n/PluralRules.h"

#include "i18n/CTessalyLanguage.h"
#include "i18n/LanguageLocale.h"

#include "platform/base/Format.h"

#include <cstdlib>

namespace pluralRules {

namespace {

    using Rule = Category (*)(long long n);

    bool between(long long value, long long low, long long high)
    {
        return value >= low && value <= high;
    }

    Category english(long long n)
    {
        return n == 1 ? Category::One : Category::Other;
    }

    Category french(long long n)
    {
        return n == 0 || n == 1 ? Category::One : Category::Other;
    }

    Category onlyOther(long long)
    {
        return Category::Other;
    }

    // Russian, Ukrainian, Belarusian.
    Category eastSlavic(long long n)
    {
        if (n % 10 == 1 && n % 100 != 11)
            return Category::One;
        if (between(n % 10, 2, 4) && !between(n % 100, 12, 14))
            return Category::Few;
        return Category::Many;
    }

    // Serbian, Croatian: as the east Slavic languages, with "other" for their "many".
    Category southSlavic(long long n)
    {
        Category category = eastSlavic(n);
        return category == Category::Many ? Category::Other : category;
    }

    Category polish(long long n)
    {
        if (n == 1)
            return Category::One;
        if (between(n % 10, 2, 4) && !between(n % 100, 12, 14))
            return Category::Few;
        return Category::Many;
    }

    // Czech, Slovak: "many" is for fractions only.
    Category westSlavic(long long n)
    {
        if (n == 1)
            return Category::One;
        return between(n, 2, 4) ? Category::Few : Category::Other;
    }

    Category lithuanian(long long n)
    {
        if (between(n % 100, 11, 19))
            return Category::Other;
        if (n % 10 == 1)
            return Category::One;
        return n % 10 >= 2 ? Category::Few : Category::Other;
    }

    Category latvian(long long n)
    {
        if (n % 10 == 0 || between(n % 100, 11, 19))
            return Category::Zero;
        return n % 10 == 1 ? Category::One : Category::Other;
    }

    Category arabic(long long n)
    {
        if (n == 0)
            return Category::Zero;
        if (n == 1)
            return Category::One;
        if (n == 2)
            return Category::Two;
        if (between(n % 100, 3, 10))
            return Category::Few;
        if (between(n % 100, 11, 99))
            return Category::Many;
        return Category::Other;
    }

    struct LanguageRule {
        std::string_view language;
        Rule rule;
    };

    constexpr LanguageRule kRules[] = {
        { "ru", eastSlavic },
        { "uk", eastSlavic },
        { "be", eastSlavic },
        { "sr", southSlavic },
        { "hr", southSlavic },
        { "pl", polish },
        { "cs", westSlavic },
        { "sk", westSlavic },
        { "lt", lithuanian },
        { "lv", latvian },
        { "ar", arabic },
        { "ja", onlyOther },
        { "zh", onlyOther },
        { "ko", onlyOther },
        { "th", onlyOther },
        { "fr", french },
    };

    std::string_view baseLanguage(std::string_view language)
    {
        size_t end = language.find_first_of("-_");
        return end == std::string_view::npos ? language : language.substr(0, end);
    }

} // namespace

Category categoryFor(std::string_view language, long long count)
{
    long long n = std::llabs(count);
    std::string_view base = baseLanguage(language);
    for (const LanguageRule& entry : kRules) {
        if (entry.language == base)
            return entry.rule(n);
    }
    return english(n);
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
    if (missing) {
        key = text.other;
        translated = language->translateFrom(key);
    }
    return zx::formatTranslated(translated, key, static_cast<int>(count));
}

} // namespace pluralRules
