/*
 * Checks locale behaviour mostly through tables of cases: what the environment or an override
 * selects, and what ICU's data yields for units, clock, names, sorting and numbers. The
 * environment cases change the real variables of the process through a guard that puts them back,
 * so they must not run beside threads that read the environment. Numbers are compared with ICU's
 * classic formatter instead of fixed text; the tables for units, clock and names hold fixed
 * answers and so depend on the locale data in use.
 */
#include "platform/base/Locale.h"

#include "platform/base/IcuSupport.h"

#include <cmath>
#include <cstdlib>
#include <gtest/gtest.h>
#include <map>
#include <memory>

#include <unicode/dcfmtsym.h>
#include <unicode/numfmt.h>

using zx::Locale;

namespace {

// Sets locale variables for one test and restores them afterwards.
class Environment {
public:
    // A name that is missing from the map or mapped to null is unset, so a case sees just the
    // variables it lists and none from the machine running the test.
    explicit Environment(std::map<std::string, const char*> values)
    {
        // The destructor walks the same five names. A variable added to one list has to be added
        // to the other, or its value leaks into later tests.
        for (const char* name : { "LANGUAGE", "LC_ALL", "LC_MESSAGES", "LC_TIME", "LANG" }) {
            // Copied into a string at once, because the pointer from getenv may no longer be valid
            // after setenv.
            if (const char* old = std::getenv(name))
                m_saved[name] = old;
            auto value = values.find(name);
            if (value != values.end() && value->second)
                setenv(name, value->second, 1);
            else
                unsetenv(name);
        }
    }
    ~Environment()
    {
        for (const char* name : { "LANGUAGE", "LC_ALL", "LC_MESSAGES", "LC_TIME", "LANG" }) {
            auto saved = m_saved.find(name);
            if (saved != m_saved.end())
                setenv(name, saved->second.c_str(), 1);
            else
                unsetenv(name);
        }
    }

private:
    // Holds the variables that were set on entry; a name absent here was unset and is unset again.
    std::map<std::string, std::string> m_saved;
};

} // namespace

TEST(Locale, IdentifierAndLanguagesFromTheEnvironment)
{
    struct Case {
        std::map<std::string, const char*> env;
        const char* identifier;
        std::vector<std::string> languages;
    };
    // In the second case LANGUAGE is ignored because LANG is a C locale. In the fourth its entries
    // come first and the message locale follows them. In the fifth LC_ALL beats LANG and loses its
    // charset and modifier. In the last the identifier follows LC_TIME while the languages follow
    // LC_MESSAGES, so one gives en_GB and the other ru-RU.
    const Case cases[] = {
        { {}, "en_US", { "en-US" } },
        { { { "LANG", "C.UTF-8" }, { "LANGUAGE", "de:fr" } }, "en_US", { "en-US" } },
        { { { "LANG", "de_DE.UTF-8" } }, "de_DE", { "de-DE" } },
        { { { "LANG", "de_DE.UTF-8" }, { "LANGUAGE", "fr_CA:de" } }, "de_DE", { "fr-CA", "de", "de-DE" } },
        { { { "LANG", "en_GB.UTF-8" }, { "LC_ALL", "pt_BR.UTF-8@x" } }, "pt_BR", { "pt-BR" } },
        { { { "LANG", "en_US.UTF-8" }, { "LC_TIME", "en_GB.UTF-8" }, { "LC_MESSAGES", "ru_RU" } }, "en_GB",
            { "ru-RU" } },
    };
    for (const Case& c : cases) {
        // Lives for one pass of the loop, so each case starts from the restored variables.
        Environment environment(c.env);
        EXPECT_EQ(Locale::current().identifier(), c.identifier);
        EXPECT_EQ(Locale::preferredLanguages(), c.languages);
    }
}

TEST(Locale, OverrideForTests)
{
    {
        zx::ScopedLocale scoped("de_AT", { "de-AT", "en" });
        EXPECT_EQ(Locale::current().identifier(), "de_AT");
        EXPECT_EQ(Locale::current().countryCode(), "AT");
        EXPECT_EQ(Locale::preferredLanguages(), (std::vector<std::string> { "de-AT", "en" }));
    }
    // The first guard has ended by now. Its destructor clears the override outright instead of
    // restoring an earlier one, so guards cannot be nested. With no list given, the languages come
    // from fr_FR itself.
    zx::ScopedLocale scoped("fr_FR");
    EXPECT_EQ(Locale::preferredLanguages(), (std::vector<std::string> { "fr-FR" }));
}

TEST(Locale, PartsUnitsAndClock)
{
    struct Case {
        const char* identifier;
        const char* language;
        const char* country;
        bool metric;
        bool twentyFourHour;
    };
    // Units and clock are independent answers: zh_Hant_TW, en_IN and ar_EG are metric with a
    // 12-hour clock. "de-DE" goes through the hyphen form, and a bare "en" answers as en_US does
    // while its country stays empty.
    const Case cases[] = {
        { "en_US", "en", "US", false, false },
        { "en_US_POSIX", "en", "US", false, false },
        { "en_GB", "en", "GB", true, true },
        { "en_LR", "en", "LR", false, false },
        { "my_MM", "my", "MM", true, true },
        { "de-DE", "de", "DE", true, true },
        { "zh_Hans_CN", "zh", "CN", true, true },
        { "zh_Hant_TW", "zh", "TW", true, false },
        { "en_IN", "en", "IN", true, false },
        { "ar_EG", "ar", "EG", true, false },
        { "fr", "fr", "", true, true },
        { "en", "en", "", false, false },
    };
    for (const Case& c : cases) {
        Locale locale(c.identifier);
        EXPECT_EQ(locale.languageCode(), c.language) << c.identifier;
        EXPECT_EQ(locale.countryCode(), c.country) << c.identifier;
        EXPECT_EQ(locale.usesMetricSystem(), c.metric) << c.identifier;
        EXPECT_EQ(locale.uses24HourClock(), c.twentyFourHour) << c.identifier;
        // Ties the pattern to the clock answer: a 24-hour locale must show 'H' and a 12-hour one
        // 'h'.
        EXPECT_EQ(locale.shortTimePattern().find(c.twentyFourHour ? 'H' : 'h') != std::string::npos, true)
            << c.identifier;
    }
    EXPECT_EQ(Locale("zh_Hant_TW").scriptCode(), "Hant");
}

TEST(Locale, DisplayNamesOfLanguages)
{
    struct Case {
        const char* locale;
        const char* code;
        std::optional<std::string> name;
    };
    // Codes work with either separator, as "pt-BR" and "zh_Hans" show. "xx" has no name in the
    // data, and an empty code names no language, so both give nullopt.
    const Case cases[] = {
        { "en_US", "de", "German" },
        { "en_US", "pt-BR", "Portuguese (Brazil)" },
        { "en_US", "zh_Hans", "Chinese (Simplified)" },
        { "en_US", "nb", "Norwegian Bokmål" },
        { "de_DE", "de", "Deutsch" },
        { "ru_RU", "en", "английский" },
        { "en_US", "xx", std::nullopt },
        { "en_US", "", std::nullopt },
    };
    for (const Case& c : cases)
        EXPECT_EQ(Locale(c.locale).displayName(c.code), c.name) << c.locale << " " << c.code;
}

TEST(Locale, ComparesAsTheLocaleSortsLetterCaseAside)
{
    Locale english("en_US");
    EXPECT_LT(english.compareIgnoringCase("apple", "Banana"), 0);
    EXPECT_EQ(english.compareIgnoringCase("(Auto)", "(AUTO)"), 0);
    // The parenthesis has to count in the order: if it were skipped, "Auto" would sort after
    // "Arabic".
    EXPECT_LT(english.compareIgnoringCase("(Auto)", "Arabic"), 0);
    // Swedish places Ä after Z and German sorts it with A, so the letter falls on opposite sides
    // of "Zebra".
    EXPECT_LT(Locale("sv_SE").compareIgnoringCase("Zebra", "Ärta"), 0);
    EXPECT_LT(Locale("de_DE").compareIgnoringCase("Ärger", "Zebra"), 0);
}

// Numbers in a locale's own style answer as ICU's classic number format of
// that locale does with the same digits and no grouping, and read back as
// the value they were rounded to; the grouping separator is the one ICU's
// symbols of the locale name.
TEST(Locale, NumbersInTheLocalesStyleAreICUsAndReadBack)
{
    struct Case {
        double value;
        int digits;
    };
    // 5.24 has to round to 5.2 and 29.92126 to 29.9213, and 1234567.891 is long enough to show a
    // grouping separator if one were left on.
    const Case numbers[] = { { 5.24, 1 }, { -3.25, 2 }, { 1234567.891, 2 }, { 29.92126, 4 }, { 7, 0 } };
    for (const char* identifier : { "en_US", "de_DE", "ru_RU", "ar_EG", "fa_IR", "ja_JP" }) {
        SCOPED_TRACE(identifier);
        Locale locale(identifier);
        icu::Locale icu(identifier);
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<icu::NumberFormat> classic(icu::NumberFormat::createInstance(icu, status));
        ASSERT_TRUE(U_SUCCESS(status));
        classic->setGroupingUsed(false);
        for (const Case& c : numbers) {
            classic->setMinimumFractionDigits(c.digits);
            classic->setMaximumFractionDigits(c.digits);
            icu::UnicodeString expected;
            classic->format(c.value, expected);
            std::string written = locale.formatDecimal(c.value, c.digits);
            EXPECT_EQ(written, zx::fromIcu(expected)) << c.value;
            icu::Formattable read;
            // Reset for each number, because ICU functions do nothing when handed a status that
            // already holds a failure.
            status = U_ZERO_ERROR;
            classic->parse(zx::toIcu(written), read, status);
            ASSERT_TRUE(U_SUCCESS(status)) << written;
            // Rounding moves a value by at most half a unit of its last digit: for one digit that
            // is 0.05, and 5.24 read back as 5.2 is off by 0.04.
            EXPECT_NEAR(read.getDouble(status), c.value, 0.5 * std::pow(10.0, -c.digits)) << written;
        }
        EXPECT_EQ(locale.formatDecimal(-0.04, 1), locale.formatDecimal(0, 1)) << "no sign on a rounded zero";
        icu::DecimalFormatSymbols symbols(icu, status);
        EXPECT_EQ(locale.groupingSeparator(),
            zx::fromIcu(symbols.getConstSymbol(icu::DecimalFormatSymbols::kGroupingSeparatorSymbol)));
    }
}
