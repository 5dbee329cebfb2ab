/*
 * Checks plural handling at three levels: the category a language gives a count, the finished age
 * text, and the table key. The category and key tests pass everything in as arguments and need no
 * language set. The text test goes through the translator, so it calls useLanguage() before each
 * format(), and its expected strings depend on the wording in the translation table.
 */
#include "i18n/PluralRules.h"

#include "i18n/CTessalyLanguage.h"
#include "platform/runtime/AppContext.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

using pluralRules::Category;

class PluralRulesTest : public ::testing::Test {
protected:
    void useLanguage(const std::string& code)
    {
        // The previous language's context ends before the next is made, so each one starts from
        // the context outside the test.
        m_language.reset();
        m_language.emplace(zx::AppContext::amended<CTessalyLanguage::Hooks>([&code](CTessalyLanguage::Hooks& hooks) {
            hooks.languageChoice = [code] { return code; };
            // Pinned, so that the preferences of the machine running the test cannot influence the
            // result.
            hooks.preferredLanguages = [] { return std::vector<std::string> { "en-US" }; };
        }));
    }

    // Holds the chosen language in force; destroying it with the fixture brings back the context
    // of before.
    std::optional<zx::AppContext::Scope> m_language;
};

TEST_F(PluralRulesTest, EachLanguageSortsCountsIntoItsOwnCategories)
{
    struct Case {
        const char* language;
        long long count;
        Category expected;
    };
    // The counts sit where the rules turn. Russian goes by the last digits: 21 is One and 22 Few,
    // yet 11, 12 and 111 are Many. Polish keeps One for 1 itself, so 21 is Many there. Arabic
    // looks at the last two digits: 103 is Few like 3, 99 is Many and 100 is Other. Latvian has
    // Zero for 11 as well as for 0. The last two rows check that a code with a region works with
    // either a hyphen or an underscore.
    const Case cases[] = {
        { "en", 0, Category::Other },
        { "en", 1, Category::One },
        { "en", 2, Category::Other },
        { "en", 21, Category::Other },
        { "de", 1, Category::One },
        { "fr", 0, Category::One },
        { "fr", 1, Category::One },
        { "fr", 2, Category::Other },
        { "ru", 1, Category::One },
        { "ru", 2, Category::Few },
        { "ru", 4, Category::Few },
        { "ru", 5, Category::Many },
        { "ru", 11, Category::Many },
        { "ru", 12, Category::Many },
        { "ru", 21, Category::One },
        { "ru", 22, Category::Few },
        { "ru", 111, Category::Many },
        { "ru", 0, Category::Many },
        { "uk", 23, Category::Few },
        { "sr", 5, Category::Other },
        { "hr", 21, Category::One },
        { "pl", 1, Category::One },
        { "pl", 21, Category::Many },
        { "pl", 22, Category::Few },
        { "cs", 3, Category::Few },
        { "cs", 5, Category::Other },
        { "sk", 1, Category::One },
        { "lt", 1, Category::One },
        { "lt", 11, Category::Other },
        { "lt", 9, Category::Few },
        { "lt", 10, Category::Other },
        { "lv", 0, Category::Zero },
        { "lv", 1, Category::One },
        { "lv", 11, Category::Zero },
        { "lv", 2, Category::Other },
        { "ar", 0, Category::Zero },
        { "ar", 1, Category::One },
        { "ar", 2, Category::Two },
        { "ar", 3, Category::Few },
        { "ar", 10, Category::Few },
        { "ar", 11, Category::Many },
        { "ar", 99, Category::Many },
        { "ar", 100, Category::Other },
        { "ar", 103, Category::Few },
        { "ja", 1, Category::Other },
        { "zh", 1, Category::Other },
        { "ko", 2, Category::Other },
        { "th", 1, Category::Other },
        { "ar-EG", 2, Category::Two },
        { "pt_BR", 1, Category::One },
    };
    // The language goes in as an argument, so these rows bypass the interface language.
    for (const Case& c : cases)
        EXPECT_EQ(pluralRules::categoryFor(c.language, c.count), c.expected) << c.language << " " << c.count;
}

TEST_F(PluralRulesTest, AgeTextsTakeTheFormTheCountAsksForInTheInterfaceLanguage)
{
    struct Case {
        const char* language;
        const pluralRules::CountedText* text;
        long long count;
        // Null where the exact wording is left open and only the fallback to the plural is
        // checked.
        const char* expected;
    };
    // Russian 21 uses the singular key and 24 the "few" key. Arabic says one and two in words, so
    // those texts show no digit although a count is passed. Japanese puts 1 under Other and so
    // reads the plural key at once, without falling back.
    const Case cases[] = {
        { "en", &pluralRules::kUpdatedMinutesAgo, 1, "updated 1 minute ago" },
        { "en", &pluralRules::kUpdatedMinutesAgo, 2, "updated 2 minutes ago" },
        { "en", &pluralRules::kUpdatedSecondsAgo, 21, "updated 21 seconds ago" },
        { "en", &pluralRules::kUpdatedHoursAgo, 1, "updated 1 hour ago" },
        { "en", &pluralRules::kUpdatedDaysAgo, 1, "updated 1 day ago" },
        { "ru", &pluralRules::kUpdatedMinutesAgo, 1, "Обновлено 1 минуту назад" },
        { "ru", &pluralRules::kUpdatedMinutesAgo, 3, "Обновлено 3 минуты назад" },
        { "ru", &pluralRules::kUpdatedMinutesAgo, 5, "Обновлено 5 минут назад" },
        { "ru", &pluralRules::kUpdatedMinutesAgo, 11, "Обновлено 11 минут назад" },
        { "ru", &pluralRules::kUpdatedMinutesAgo, 21, "Обновлено 21 минуту назад" },
        { "ru", &pluralRules::kUpdatedMinutesAgo, 24, "Обновлено 24 минуты назад" },
        { "ru", &pluralRules::kUpdatedHoursAgo, 2, "Обновлено 2 ч назад" },
        { "ar", &pluralRules::kUpdatedMinutesAgo, 1, "تحديث منذ دقيقة" },
        { "ar", &pluralRules::kUpdatedMinutesAgo, 2, "تحديث منذ دقيقتين" },
        { "ar", &pluralRules::kUpdatedMinutesAgo, 3, "تحديث منذ 3 دقائق" },
        { "ar", &pluralRules::kUpdatedMinutesAgo, 11, "تحديث منذ 11 دقيقة" },
        { "ar", &pluralRules::kUpdatedHoursAgo, 5, "تحديث منذ 5 ساعات" },
        { "ar", &pluralRules::kUpdatedDaysAgo, 2, "تحديث منذ يومين" },
        { "ar", &pluralRules::kUpdatedSecondsAgo, 30, "تحديث منذ 30 ثانية" },
        { "ja", &pluralRules::kUpdatedMinutesAgo, 1, "1分前に更新しました" },
        { "ja", &pluralRules::kUpdatedHoursAgo, 1, "1時間前に更新しました" },
        // A row without the singular shows its plural, never the English.
        { "de", &pluralRules::kUpdatedMinutesAgo, 1, nullptr },
    };
    for (const Case& c : cases) {
        // Has to come before format(), which reads the interface language at the moment of the
        // call.
        useLanguage(c.language);
        std::string text = pluralRules::format(*c.text, c.count);
        if (!c.expected) {
            std::string plural = CTessalyLanguage::sharedLanguage()->translateFrom(c.text->other);
            // If the row lacked the plural too, the fallback would itself be English and the
            // checks below would say nothing about it, so the test stops here.
            ASSERT_NE(plural, c.text->other) << "the row translates the plural";
            // Shows that the count was filled into the borrowed plural.
            EXPECT_NE(text.find("1"), std::string::npos) << text;
            // Shows that the English key did not come through.
            EXPECT_EQ(text.find("updated"), std::string::npos) << text;
            continue;
        }
        EXPECT_EQ(text, c.expected) << c.language << " " << c.count;
    }
}

TEST_F(PluralRulesTest, KeysOfTheCategoriesEnglishLacksCarryTheCategoryName)
{
    EXPECT_EQ(pluralRules::keyFor(pluralRules::kUpdatedMinutesAgo, Category::One), "updated %d minute ago");
    EXPECT_EQ(pluralRules::keyFor(pluralRules::kUpdatedMinutesAgo, Category::Other), "updated %d minutes ago");
    // The name is added to the plural key, not the singular one, because the plural is what the
    // category falls back to.
    EXPECT_EQ(pluralRules::keyFor(pluralRules::kUpdatedMinutesAgo, Category::Few), "updated %d minutes ago|few");
    EXPECT_EQ(pluralRules::keyFor(pluralRules::kUpdatedDaysAgo, Category::Two), "updated %d days ago|two");
}

} // namespace
