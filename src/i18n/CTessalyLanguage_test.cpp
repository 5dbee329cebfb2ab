/*
 * Drives the translator through hooks that read fixture members, so a test steers the system's
 * languages, the user's choice and the locale by assigning to those members. The settled language
 * and the cache are process-wide and outlive a test; making a context current starts them afresh,
 * and within a test choose() does so. The locale is read at each call and needs no reset. give()
 * lays a second context over the first, for hooks that throw, reset the cache midway or bring a
 * strings table. Further tests hold the code map against the table's rows and check the script of
 * translated texts.
 */
#include "i18n/CTessalyLanguage.h"
#include "i18n/TranslationTable.h"
#include "platform/base/Utf8.h"
#include "platform/runtime/AppContext.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <set>
#include <stdexcept>

namespace {

// Drives the translator's view of the world: the system's preferred languages,
// the user's choice in the settings and the system locale.
class TranslatorTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The hooks capture the fixture, not copies of its values, so an assignment to a member is
        // seen the next time a hook is called. A language already settled still stays until a
        // reset or a change of context.
        m_context.emplace(zx::AppContext::amended<CTessalyLanguage::Hooks>([this](CTessalyLanguage::Hooks& hooks) {
            hooks.preferredLanguages = [this] { return m_preferred; };
            hooks.languageChoice = [this] { return m_choice; };
            hooks.localeIdentifier = [this] { return m_locale; };
        }));
    }

    void TearDown() override
    {
        // Scopes nest, so the one laid on top ends before the one beneath it. Both end here, while
        // the members that the hooks read still exist.
        m_given.reset();
        m_context.reset();
    }

    // The translator given something else on top of the test's world, until
    // the next give() or ungive().
    void give(const std::function<void(CTessalyLanguage::Hooks&)>& change)
    {
        // The former addition must end before amended() runs. Otherwise the new hooks would be
        // built on top of the old ones instead of on the test's world.
        m_given.reset();
        m_given.emplace(zx::AppContext::amended<CTessalyLanguage::Hooks>(change));
    }
    void ungive() { m_given.reset(); }

    // What changing the language in the settings does.
    void choose(const std::string& code)
    {
        // The choice is stored before the reset. In the other order, a reading between the two
        // steps could settle the old choice again and keep it.
        m_choice = code;
        CTessalyLanguage::resetCache();
    }

    // With these defaults and no choice, "en-US" is cut to "en" and gives 1033, so a test starts
    // in English.
    std::vector<std::string> m_preferred { "en-US" };
    std::string m_choice;
    std::optional<std::string> m_locale { "en_US" };
    // Built before SetUp() makes the context current, which does no harm: the constructor fills
    // the code map and calls no hook.
    CTessalyLanguage m_language;
    std::optional<zx::AppContext::Scope> m_context;
    std::optional<zx::AppContext::Scope> m_given;
};

// English returns the source before the cache is looked at, hence the count of 0. The count itself
// does not follow a change of context, so it is read after calls that do.
TEST_F(TranslatorTest, EnglishAnswersTheSourceAndCachesNothing)
{
    EXPECT_EQ(m_language.GetLanguage(), 1033);
    EXPECT_EQ(m_language.GetLCIDDefault(), 1033);
    EXPECT_EQ(m_language.translateFrom("Sunrise"), "Sunrise");
    EXPECT_EQ(m_language.translateFrom("CALM"), "CALM");
    EXPECT_EQ(m_language.translateFrom(std::optional<std::string>()), std::nullopt);
    EXPECT_EQ(CTessalyLanguage::cachedTranslationCount(), 0u);
}

TEST_F(TranslatorTest, FirstPairMatchingWithCaseIgnoredAnswers)
{
    struct Case {
        const char* code;
        const char* text;
        const char* expected;
    };
    // Texts are compared exactly, including the two spaces after %d in the French one.
    const Case cases[] = {
        // German holds "Calm" before "CALM": every spelling finds the first.
        { "de", "CALM", "windstill" },
        { "de", "calm", "windstill" },
        { "de", "Calm", "windstill" },
        // Russian translates "Sun" twice; the weekday abbreviation comes first.
        { "ru", "Sun", "Вс" },
        { "fr", "Now", "Actuel" },
        { "fr", "NOW", "Actuel" },
        { "ja", "Sunrise", "日の出" },
        { "ar", "Add City", "اضف مدينة" },
        { "he", "updated %d minutes ago", "עודכן לפני %d דקות" },
        { "fr", "updated %d minutes ago", "mis à jour depuis %d  minutes" },
    };
    for (const Case& c : cases) {
        // Choosing empties the cache, so the first answer below has to come from the table's row.
        choose(c.code);
        EXPECT_EQ(m_language.translateFrom(c.text), c.expected) << c.code << " " << c.text;
        // The second answer comes from the cache and must not differ.
        EXPECT_EQ(m_language.translateFrom(c.text), c.expected) << c.code << " " << c.text;
    }
}

// A miss is stored as an empty view without data, which the cache answers with the source itself.
// The count therefore goes to 1 at the first asking and stays there at the second.
TEST_F(TranslatorTest, MissAnswersEnglishAndIsCached)
{
    choose("fr");
    EXPECT_EQ(m_language.translateFrom("no such text"), "no such text");
    EXPECT_EQ(CTessalyLanguage::cachedTranslationCount(), 1u);
    EXPECT_EQ(m_language.translateFrom("no such text"), "no such text");
    EXPECT_EQ(CTessalyLanguage::cachedTranslationCount(), 1u);

    // A text a row keeps in English answers as itself.
    choose("es");
    EXPECT_EQ(m_language.translateFrom("MULTIHEAD"), "MULTIHEAD");
    // The cache key is the exact text: two spellings are two entries.
    choose("de");
    EXPECT_EQ(m_language.translateFrom("CALM"), "windstill");
    EXPECT_EQ(m_language.translateFrom("calm"), "windstill");
    // Choosing German dropped the entries of the earlier languages, so these two are just "CALM"
    // and "calm", though both were answered by the same pair.
    EXPECT_EQ(CTessalyLanguage::cachedTranslationCount(), 2u);
}

TEST_F(TranslatorTest, ResetCacheAndNewLanguageTranslatesAnew)
{
    choose("de");
    EXPECT_EQ(m_language.translateFrom("Sunrise"), "Sonnenaufgang");
    choose("fr");
    EXPECT_EQ(m_language.translateFrom("Sunrise"), "Lever");
    // An empty code means the automatic choice, so the language falls back to the system's
    // "en-US".
    choose("");
    EXPECT_EQ(m_language.translateFrom("Sunrise"), "Sunrise");
}

// The search starts at the remembered row only when its LCID is the language asked for, and at row
// 0 otherwise. Starting from another language's row would miss any row that lies before it and
// answer in English.
TEST_F(TranslatorTest, OneInstanceFollowsTheLanguageAcrossRows)
{
    // The remembered row must follow the language in both directions.
    const std::pair<const char*, const char*> steps[] = {
        { "ar", "شروق الشمس" },
        { "ru", "Восход" },
        { "he", "זריחה" },
        { "de", "Sonnenaufgang" },
        { "ru", "Восход" },
    };
    for (const auto& [code, expected] : steps) {
        choose(code);
        EXPECT_EQ(m_language.translateFrom("Sunrise"), expected) << code;
    }
}

TEST_F(TranslatorTest, InstancesShareTheCacheAndTheLanguage)
{
    choose("fr");
    CTessalyLanguage other;
    EXPECT_EQ(other.translateFrom("Moon phase"), "Phase de la lune");
    // The count stays at 1 when the second instance asks, because the entry stored through the
    // first one answers it. The remembered row, by contrast, belongs to each instance.
    EXPECT_EQ(CTessalyLanguage::cachedTranslationCount(), 1u);
    EXPECT_EQ(m_language.translateFrom("Moon phase"), "Phase de la lune");
    EXPECT_EQ(CTessalyLanguage::cachedTranslationCount(), 1u);
    EXPECT_EQ(CTessalyLanguage::sharedLanguage(), CTessalyLanguage::sharedLanguage());
    EXPECT_EQ(CTessalyLanguage::sharedLanguage()->translateFrom("Moon phase"), "Phase de la lune");
}

// An empty system list settles on English before the choice is even read, which is why "fr" gives
// 1033 there. Otherwise a known choice wins, then the first two letters of the first system
// language: "zh-Hans" becomes "zh", 1028.
TEST_F(TranslatorTest, LanguageComesFromChoiceThenSystem)
{
    struct Case {
        std::vector<std::string> preferred;
        std::string choice;
        int32_t expected;
        bool kept; // kept until resetCache, even when the system changes
    };
    const Case cases[] = {
        { { "pt-BR" }, "", 1046, true },
        { { "zh-Hans", "en" }, "", 1028, true },
        { { "en-US" }, "hy", 1049, true },
        { { "en-US" }, "kk", 1049, true },
        { { "de-DE" }, "xx", 1031, true }, // unknown choice: the system's language
        { { "nb-NO" }, "", 1033, false }, // system language outside the map
        { { "C" }, "", 1033, false }, // too short to name a language
        { {}, "", 1033, true }, // no preferred language at all
        { {}, "fr", 1033, true },
    };
    for (const Case& c : cases) {
        m_preferred = c.preferred;
        choose(c.choice);
        EXPECT_EQ(m_language.GetLanguage(), c.expected) << c.choice;
        // The members are changed without a reset, so a stored language still answers. English
        // given as a stopgap was not stored, so "nb-NO" and "C" are settled again and now give
        // Russian, 1049.
        m_preferred = { "ru" };
        m_choice.clear();
        EXPECT_EQ(m_language.GetLanguage(), c.kept ? c.expected : 1049) << c.choice;
    }
}

TEST_F(TranslatorTest, ChosenArmenianReadsTheRussianRow)
{
    choose("hy");
    EXPECT_EQ(m_language.translateFrom("Feels like"), "Ощущаемая");
}

// An exception settles English as a real answer, not as a stopgap. It is therefore kept after the
// hook recovers, although "de" would then give 1031; a reset or a change of context is needed to
// read the sources again.
TEST_F(TranslatorTest, FailingLanguageSourceSettlesOnEnglish)
{
    bool failing = true;
    give([&](CTessalyLanguage::Hooks& hooks) {
        hooks.languageChoice = [&]() -> std::string {
            if (failing)
                throw std::runtime_error("settings");
            return m_choice;
        };
    });
    m_preferred = { "de" };
    EXPECT_EQ(m_language.GetLanguage(), 1033);
    failing = false;
    EXPECT_EQ(m_language.GetLanguage(), 1033);
}

TEST_F(TranslatorTest, RightToLeftOnlyForArabicHebrewAndFarsi)
{
    const std::set<int32_t> rightToLeft { 1025, 1037, 1065 };
    for (const auto& [code, lcid] : m_language.m_windowsMap()) {
        // The language comes in as the system's, and choose("") clears the choice and forgets the
        // language settled for the code before.
        m_preferred = { code };
        choose("");
        EXPECT_EQ(m_language.isRTL(), rightToLeft.contains(lcid)) << code;
    }
}

TEST_F(TranslatorTest, CodeMapMatchesTheTableRows)
{
    const auto& map = m_language.m_windowsMap();
    EXPECT_EQ(map.size(), 40u);
    std::set<int32_t> lcids;
    for (const auto& [code, lcid] : map)
        lcids.insert(lcid);
    // Five codes (ru, hy, az, kk, be) share 1049, so 40 codes leave 40 - 4 = 36 identifiers.
    EXPECT_EQ(lcids.size(), 36u);
    for (const char* code : { "hy", "az", "kk", "be" })
        EXPECT_EQ(map.at(code), 1049) << code;
    EXPECT_EQ(map.at("sr"), 1070);
    EXPECT_EQ(map.at("zh"), 1028);
    // Every identifier but English names exactly one row of the table.
    for (int32_t lcid : lcids) {
        // English needs no row because translation returns before the search. For the others the
        // first row with the LCID is taken, so a second one would never be reached.
        int rows = 0;
        for (const TranslationRow& row : TranslationTable::rows())
            rows += row.lcid == lcid;
        EXPECT_EQ(rows, lcid == 1033 ? 0 : 1) << lcid;
    }
}

TEST_F(TranslatorTest, MetricAndIndianLocaleFollowTheSystemLocale)
{
    struct Case {
        std::optional<std::string> locale;
        bool metric;
        bool indian;
    };
    // Metric is refused wherever "US" occurs in the identifier, whatever the language, so "es_US"
    // counts as well. An empty or unknown identifier counts as metric and not Indian.
    const Case cases[] = {
        { "en_US", false, false },
        { "es_US", false, false },
        { "en_GB", true, false },
        { "en_IN", true, true },
        { "", true, false },
        { std::nullopt, true, false },
    };
    for (const Case& c : cases) {
        m_locale = c.locale;
        EXPECT_EQ(m_language.isMetric(), c.metric) << c.locale.value_or("(none)");
        EXPECT_EQ(CTessalyLanguage::isIndianLocale(), c.indian) << c.locale.value_or("(none)");
        EXPECT_EQ(CTessalyLanguage::isCommaInThousandsLocale(), c.indian);
    }
    give([](CTessalyLanguage::Hooks& hooks) {
        hooks.localeIdentifier = []() -> std::optional<std::string> { throw std::runtime_error("x"); };
    });
    // isMetric() catches what the hook throws and falls back to metric.
    EXPECT_TRUE(m_language.isMetric());
}

TEST_F(TranslatorTest, StateAbbreviations)
{
    // Names must match as a whole, so "West Virginia" is not taken for "Virginia". Failing that,
    // the text after "Штат " is returned wherever that word stands, and any other text comes back
    // unchanged.
    const std::pair<const char*, const char*> cases[] = {
        { "New York", "NY" },
        { "Guam", "GU" },
        { "District of Columbia", "DC" },
        { "Virgin Islands", "VI" },
        { "West Virginia", "WV" },
        { "new york", "new york" }, // case matters
        { "Штат Техас", "Техас" },
        { "Южный Штат Техас", "Техас" },
        { "Ontario", "Ontario" },
        { "", "" },
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(m_language.getStateAbbreviation(text), expected) << text;
    EXPECT_EQ(m_language.getStateAbbreviation(std::optional<std::string>()), std::nullopt);
    EXPECT_EQ(m_language.getStateAbbreviation(std::optional<std::string>("Texas")), "TX");
}

TEST_F(TranslatorTest, ResetWhileTheLanguageIsReadKeepsOldAnswersOutOfTheCache)
{
    // The language changes (and the cache is emptied) after this translation
    // has read the old language: its German answer may be returned, but must
    // neither stay as the language nor land in the emptied cache.
    m_choice = "de";
    // Limits the change to the first reading, so that the later ones can settle and keep French.
    bool changed = false;
    give([&](CTessalyLanguage::Hooks& hooks) {
        hooks.languageChoice = [&] {
            // Copied before the change, so the hook still answers "de" although the generation has
            // moved on.
            std::string seen = m_choice;
            if (!changed) {
                changed = true;
                m_choice = "fr";
                // The reset takes the cache's mutex, so this would lock up if the translator
                // called its hooks while holding it.
                CTessalyLanguage::resetCache();
            }
            return seen;
        };
    });
    EXPECT_EQ(m_language.translateFrom("Sunrise"), "Sonnenaufgang");
    EXPECT_EQ(CTessalyLanguage::cachedTranslationCount(), 0u);
    EXPECT_EQ(m_language.GetLanguage(), 1036);
    EXPECT_EQ(m_language.translateFrom("Sunrise"), "Lever");
}

// With a strings table given, translation asks it before any language is settled. A text it lacks
// answers as itself, not in German from the built-in table, and nothing is cached.
TEST_F(TranslatorTest, WidgetStringsTableReplacesTheBuiltInTable)
{
    choose("de");
    give([](CTessalyLanguage::Hooks& hooks) {
        hooks.stringsTable = [](std::string_view text) -> std::optional<std::string> {
            if (text == "Now")
                return "Nu";
            return std::nullopt;
        };
    });
    EXPECT_EQ(m_language.translateFrom("Now"), "Nu");
    EXPECT_EQ(m_language.translateFrom("Sunrise"), "Sunrise");
    EXPECT_EQ(m_language.translateFrom(std::optional<std::string>()), std::nullopt);
    EXPECT_EQ(CTessalyLanguage::cachedTranslationCount(), 0u);
    ungive();
    EXPECT_EQ(m_language.translateFrom("Sunrise"), "Sonnenaufgang");
}

// No reset is called after the first choice: the change of context alone drops both the settled
// language and the cached German text. When the scope ends, the outer hook is read again and
// m_choice still says "de".
TEST_F(TranslatorTest, AContextMadeCurrentSettlesTheLanguageAfreshAndItsEndBringsTheOneBefore)
{
    choose("de");
    EXPECT_EQ(m_language.translateFrom("Sunrise"), "Sonnenaufgang");
    give([](CTessalyLanguage::Hooks& hooks) { hooks.languageChoice = [] { return std::string("fr"); }; });
    EXPECT_EQ(m_language.translateFrom("Sunrise"), "Lever");
    ungive();
    EXPECT_EQ(m_language.translateFrom("Sunrise"), "Sonnenaufgang");
}

} // namespace

namespace {

// True when every code point of the text decodes as UTF-8 and at least one
// letter lies in [first, last].
bool isUtf8InScript(const std::string& text, char32_t first, char32_t last)
{
    bool inScript = false;
    for (size_t i = 0; i < text.size();) {
        char32_t codePoint = 0;
        size_t length = zx::utf8DecodeFirst(std::string_view(text).substr(i), codePoint);
        // A length of 0 means the bytes do not decode. Returning here also keeps the loop from
        // standing still, as the position would not advance.
        if (length == 0)
            return false;
        // One code point in the range is enough, so spaces, digits or Latin letters may stand
        // beside it. An empty text has none and fails.
        inScript = inScript || (codePoint >= first && codePoint <= last);
        i += length;
    }
    return inScript;
}

} // namespace

TEST_F(TranslatorTest, OtherScriptsComeOutAsUtf8InTheirOwnScript)
{
    struct Case {
        const char* code;
        char32_t first;
        char32_t last;
    };
    // The Japanese range runs from kana through the ideographs, so every character of "日の出" lies
    // in it. Arabic and Farsi share one range, so this test does not tell them apart.
    const Case cases[] = {
        { "ar", 0x0600, 0x06FF },
        { "he", 0x0590, 0x05FF },
        { "fa", 0x0600, 0x06FF },
        { "ka", 0x10A0, 0x10FF },
        { "th", 0x0E00, 0x0E7F },
        { "zh", 0x4E00, 0x9FFF },
        { "ja", 0x3040, 0x9FFF },
        { "ko", 0xAC00, 0xD7AF },
    };
    for (const Case& c : cases) {
        choose(c.code);
        for (const char* text : { "Sunrise", "Humidity", "Pressure" }) {
            std::string translated = m_language.translateFrom(text);
            // A text without a translation comes back as its source, so a difference shows that
            // the row really has an entry.
            EXPECT_NE(translated, text) << c.code;
            EXPECT_TRUE(isUtf8InScript(translated, c.first, c.last)) << c.code << " " << text << " -> " << translated;
        }
    }
}
