/*
 * Checks that dates, clock style and numbers follow the chosen language while the computer's
 * locale is held at en_US. choose() makes a context current whose hook returns the code, and the
 * checks then read through languageLocale, so choosing has to come first. The month test chooses
 * nothing, because shortMonth() depends on its argument alone.
 */
#include "i18n/LanguageLocale.h"

#include "i18n/CTessalyLanguage.h"
#include "platform/base/DateFormatter.h"
#include "platform/base/TimeZone.h"
#include "platform/runtime/AppContext.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

class LanguageLocaleTest : public ::testing::Test {
protected:
    void choose(std::string code)
    {
        // Ended first, so that the new context is amended from the one outside the test and not
        // from the previous choice.
        m_choice.reset();
        m_choice.emplace(zx::AppContext::amended<CTessalyLanguage::Hooks>(
            [&code](CTessalyLanguage::Hooks& hooks) { hooks.languageChoice = [code] { return code; }; }));
    }

    static std::string written(std::string_view pattern, zx::Date date)
    {
        // The fixed zone makes 15:05 come out the same on a machine in any time zone.
        return zx::DateFormatter(pattern, zx::TimeZone::gmt(), languageLocale::current()).stringFromDate(date);
    }

    zx::ScopedLocale m_computer { "en_US" };
    std::optional<zx::AppContext::Scope> m_choice;
    // 2026-12-15 15:05 UTC, a Tuesday.
    zx::Date m_date { zx::Date(1797347100) };
};

TEST_F(LanguageLocaleTest, DatesFollowTheChosenLanguageNotTheComputer)
{
    struct Case {
        const char* language;
        const char* pattern;
        const char* expected;
    };
    // The pattern sets the order and the language only the words, so Japanese gives "12月 15" here,
    // month first with a space.
    const Case cases[] = {
        { "en", "EEE MMM d h:mm a", "Tue Dec 15 3:05 PM" },
        { "ru", "EEEE d MMMM", "вторник 15 декабря" },
        { "ja", "MMM d", "12月 15" },
    };
    for (const auto& c : cases) {
        choose(c.language);
        EXPECT_EQ(written(c.pattern, m_date), c.expected) << c.language;
    }
}

TEST_F(LanguageLocaleTest, TheLanguagesOwnClockAndMarks)
{
    choose("ru");
    EXPECT_TRUE(languageLocale::current().uses24HourClock());
    EXPECT_EQ(written(languageLocale::current().shortTimePattern(), m_date), "15:05");
    choose("ar");
    std::string arabic = written(languageLocale::current().shortTimePattern(), m_date);
    // Looks for the mark alone, leaving the digits and spacing to the locale data.
    EXPECT_EQ(arabic.find("PM"), std::string::npos) << arabic;
    EXPECT_NE(arabic.find("\xD9\x85"), std::string::npos) << arabic; // م
    // The computer's own country is kept where it speaks the chosen language.
    zx::ScopedLocale british("en_GB");
    choose("en");
    EXPECT_TRUE(languageLocale::current().uses24HourClock());
}

TEST_F(LanguageLocaleTest, NumbersUseTheLanguagesDecimalSeparator)
{
    choose("en");
    EXPECT_EQ(languageLocale::decimal(5.24, 1), "5.2");
    // Rounding to one digit leaves zero, and the minus sign must go with it: "0.0", not "-0.0".
    EXPECT_EQ(languageLocale::decimal(-0.04, 1), "0.0");
    choose("ru");
    EXPECT_EQ(languageLocale::decimal(5.24, 1), "5,2");
    EXPECT_EQ(languageLocale::decimal(-3.25, 2), "-3,25");
    choose("ja");
    EXPECT_EQ(languageLocale::decimal(29.921, 2), "29.92");
}

TEST_F(LanguageLocaleTest, ShortMonthsShortenOnlyScriptsThatDoSo)
{
    EXPECT_EQ(languageLocale::shortMonth("December"), "Dec");
    EXPECT_EQ(languageLocale::shortMonth("Декабрь"), "Дек");
    // The digits 1 and 2 are taken first, then 月 lies past the Cyrillic limit and the whole name
    // is returned, not the "12" gathered so far.
    EXPECT_EQ(languageLocale::shortMonth("12月"), "12月");
    EXPECT_EQ(languageLocale::shortMonth("ديسمبر"), "ديسمبر");
}

} // namespace
