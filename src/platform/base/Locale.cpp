/*
 * Answers questions about a locale by asking ICU, and works out the current locale and preferred
 * languages from an override or, without one, from the environment. The constructor normalizes the
 * identifier, and that string then serves equality, the ICU lookups and the cache keys. Plural
 * rules and number formatters are kept for the whole process, each cache behind its own mutex that
 * is held for lookup and insertion but not while ICU builds the object.
 */
#include "platform/base/Locale.h"

#include "platform/base/Environment.h"
#include "platform/base/IcuSupport.h"
#include "platform/base/NoDestructor.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <map>
#include <memory>
#include <mutex>
#include <utility>

#include <unicode/coll.h>
#include <unicode/dcfmtsym.h>
#include <unicode/numberformatter.h>
#include <unicode/plurrule.h>
#include <unicode/ulocdata.h>

namespace zx {

namespace {

    // The locale and languages tests put in place of the environment's.
    // Never destroyed: workers format dates while the process exits.
    struct Override {
        std::mutex mutex;
        std::optional<Locale> locale;
        std::vector<std::string> languages;
    };

    Override& localeOverride()
    {
        static NoDestructor<Override> kept;
        return *kept;
    }

    // An empty name counts as well, so an unset variable leads to the same defaults as "C". The
    // two-character prefix takes in forms with a charset, such as "C.UTF-8".
    bool isCLocale(std::string_view name)
    {
        return name.empty() || name == "C" || name == "POSIX" || name.substr(0, 2) == "C.";
    }

    // "de_DE.UTF-8@euro" → "de_DE"; "de-DE" → "de_DE".
    std::string normalizeIdentifier(std::string_view name)
    {
        // Without an '@' find gives npos, and substr then keeps the whole name; the same holds for
        // the '.' below.
        name = name.substr(0, name.find('@'));
        name = name.substr(0, name.find('.'));
        std::string identifier(name);
        std::replace(identifier.begin(), identifier.end(), '-', '_');
        return identifier;
    }

    // An empty value counts as unset, so an empty LC_ALL lets the next name in the list decide.
    std::string firstSet(std::initializer_list<const char*> names)
    {
        for (const char* name : names) {
            std::string value = environment(name);
            if (!value.empty())
                return value;
        }
        return {};
    }

    // Goes through the underscore form first, which strips charset and modifier: "pt_BR.UTF-8@x"
    // becomes "pt_BR" and then "pt-BR".
    std::string languageTag(std::string_view name)
    {
        std::string tag = normalizeIdentifier(name);
        std::replace(tag.begin(), tag.end(), '_', '-');
        return tag;
    }

} // namespace

Locale::Locale()
    : Locale("en_US")
{ }

Locale::Locale(std::string_view identifier)
    : m_identifier(normalizeIdentifier(identifier))
{ }

Locale Locale::current()
{
    {
        Override& kept = localeOverride();
        std::lock_guard lock(kept.mutex);
        // The copy is made while the lock is held, since setOverride may replace the locale from
        // another thread.
        if (kept.locale)
            return *kept.locale;
    }
    std::string name = firstSet({ "LC_ALL", "LC_TIME", "LANG" });
    return isCLocale(name) ? Locale("en_US") : Locale(name);
}

std::vector<std::string> Locale::preferredLanguages()
{
    std::vector<std::string> languages;
    auto add = [&](std::string_view name) {
        std::string tag = languageTag(name);
        // Duplicates keep their first place and are compared as whole tags, so "de" and "de-DE"
        // both stay.
        if (!tag.empty() && !isCLocale(tag) && std::find(languages.begin(), languages.end(), tag) == languages.end())
            languages.push_back(tag);
    };
    {
        Override& kept = localeOverride();
        std::lock_guard lock(kept.mutex);
        if (kept.locale) {
            for (const std::string& language : kept.languages)
                add(language);
            // Reached when the override came without languages or with none that add accepts. The
            // environment is not consulted while an override stands.
            if (languages.empty())
                add(kept.locale->identifier());
            return languages;
        }
    }
    std::string messages = firstSet({ "LC_ALL", "LC_MESSAGES", "LANG" });
    if (!isCLocale(messages)) {
        std::string list = environment("LANGUAGE");
        std::size_t start = 0;
        while (start < list.size()) {
            // After the last colon find gives npos; min turns that into the list's length, so the
            // last piece ends there and start moves past the end. Empty pieces, as in "de::fr",
            // are dropped by add.
            std::size_t end = std::min(list.find(':', start), list.size());
            add(std::string_view(list).substr(start, end - start));
            start = end + 1;
        }
        add(messages);
    }
    if (languages.empty())
        languages.push_back("en-US");
    return languages;
}

void Locale::setOverride(std::optional<Locale> locale, std::vector<std::string> preferredLanguages)
{
    // Both parts change under one lock, so a reader cannot pair the new locale with the old
    // languages.
    Override& kept = localeOverride();
    std::lock_guard lock(kept.mutex);
    kept.locale = std::move(locale);
    kept.languages = std::move(preferredLanguages);
}

std::string Locale::languageCode() const
{
    return icuLocale(*this).getLanguage();
}

std::string Locale::countryCode() const
{
    return icuLocale(*this).getCountry();
}

std::string Locale::scriptCode() const
{
    return icuLocale(*this).getScript();
}

bool Locale::usesMetricSystem() const
{
    UErrorCode status = U_ZERO_ERROR;
    UMeasurementSystem system = ulocdata_getMeasurementSystem(icuLocale(*this).getName(), &status);
    // A failed lookup counts as metric, and so does any system other than UMS_US, the British one
    // included.
    return U_FAILURE(status) || system != UMS_US;
}

bool Locale::uses24HourClock() const
{
    // The hour letter of the short time pattern, outside quoted text.
    bool quoted = false;
    // A doubled quote flips the flag twice and so leaves it as it was. H and k belong to the
    // 24-hour clock, h and K to the 12-hour one; a pattern without an hour letter, an empty one
    // included, answers true.
    for (char c : shortTimePattern()) {
        if (c == '\'')
            quoted = !quoted;
        else if (!quoted && (c == 'H' || c == 'k'))
            return true;
        else if (!quoted && (c == 'h' || c == 'K'))
            return false;
    }
    return true;
}

std::string Locale::shortTimePattern() const
{
    return icuStylePattern(*this, icu::DateFormat::kNone, icu::DateFormat::kShort);
}

std::optional<std::string> Locale::displayName(std::string_view code) const
{
    std::string identifier = normalizeIdentifier(code);
    icu::Locale named(identifier.c_str());
    if (identifier.empty() || named.isBogus())
        return std::nullopt;
    icu::UnicodeString name;
    named.getDisplayName(icuLocale(*this), name);
    // The language name is fetched on its own for the check below, because the full name also
    // carries region or script, as in "Portuguese (Brazil)" for "pt-BR".
    icu::UnicodeString language;
    named.getDisplayLanguage(icuLocale(*this), language);
    // Without data for the language ICU answers the code itself.
    if (language.isEmpty() || language == icu::UnicodeString::fromUTF8(named.getLanguage()))
        return std::nullopt;
    return fromIcu(name);
}

std::string Locale::pluralCategory(long long count) const
{
    struct Kept {
        std::mutex mutex;
        std::map<std::string, std::shared_ptr<const icu::PluralRules>> rules;
    };
    static NoDestructor<Kept> kept;
    std::shared_ptr<const icu::PluralRules> rules;
    {
        std::lock_guard lock(kept->mutex);
        auto found = kept->rules.find(m_identifier);
        if (found != kept->rules.end())
            rules = found->second;
    }
    if (!rules) {
        UErrorCode status = U_ZERO_ERROR;
        rules.reset(icu::PluralRules::forLocale(icuLocale(*this), status));
        if (U_FAILURE(status))
            rules.reset();
        // Another thread may have stored its rules meanwhile. Emplace then keeps that entry, and
        // this call goes on with its own through the shared pointer.
        std::lock_guard lock(kept->mutex);
        kept->rules.emplace(m_identifier, rules);
    }
    // Rules that could not be loaded answer "other", the category that CLDR defines for every
    // language.
    if (!rules)
        return "other";
    // Capped before the cast, since a larger count would wrap: 4294967297 would turn into 1 and
    // could read as a singular.
    return fromIcu(rules->select(static_cast<int32_t>(std::min<long long>(count, INT32_MAX))));
}

// Finds or builds the formatter for this identifier and digit count, then drops the sign of a
// value too small to show: -0.04 with one digit scales to 0.4, below 0.5, and becomes 0. An ICU
// failure gives an empty string.
std::string Locale::formatDecimal(double value, int fractionDigits) const
{
    using Formatter = icu::number::LocalizedNumberFormatter;
    struct Kept {
        std::mutex mutex;
        std::map<std::pair<std::string, int>, std::shared_ptr<const Formatter>> formatters;
    };
    static NoDestructor<Kept> kept;
    // Clamped before it enters the cache key, so requests for 9 and 12 digits share one formatter.
    int digits = std::clamp(fractionDigits, 0, 9);
    std::shared_ptr<const Formatter> formatter;
    {
        std::lock_guard lock(kept->mutex);
        auto found = kept->formatters.find({ m_identifier, digits });
        if (found != kept->formatters.end())
            formatter = found->second;
    }
    if (!formatter) {
        // A formatter of this kind never changes once made, so threads share it.
        formatter = std::make_shared<const Formatter>(icu::number::NumberFormatter::withLocale(icuLocale(*this))
                                                          .precision(icu::number::Precision::fixedFraction(digits))
                                                          .grouping(UNUM_GROUPING_OFF));
        std::lock_guard lock(kept->mutex);
        kept->formatters.emplace(std::pair { m_identifier, digits }, formatter);
    }
    // "-0.0" for a value that rounds to nothing reads as a sign without a number.
    if (std::abs(value) * std::pow(10.0, digits) < 0.5)
        value = 0.0;
    UErrorCode status = U_ZERO_ERROR;
    icu::UnicodeString text = formatter->formatDouble(value, status).toString(status);
    if (U_FAILURE(status))
        return {};
    return fromIcu(text);
}

std::string Locale::groupingSeparator() const
{
    UErrorCode status = U_ZERO_ERROR;
    icu::DecimalFormatSymbols symbols(icuLocale(*this), status);
    if (U_FAILURE(status))
        return {};
    return fromIcu(symbols.getConstSymbol(icu::DecimalFormatSymbols::kGroupingSeparatorSymbol));
}

int Locale::compareIgnoringCase(std::string_view a, std::string_view b) const
{
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::Collator> collator(icu::Collator::createInstance(icuLocale(*this), status));
    // Without a collator the texts are compared byte by byte, and letter case does count in that
    // fallback.
    if (U_FAILURE(status) || !collator)
        return a.compare(b);
    // Secondary strength ignores case but still tells accents apart: "(Auto)" equals "(AUTO)",
    // while "A" and "Ä" differ.
    collator->setStrength(icu::Collator::SECONDARY);
    return collator->compare(toIcu(a), toIcu(b), status);
}

} // namespace zx
