/*
 * Exercises the unit defaults, update intervals, display names and time format through a
 * cfgService built on a fresh, empty settings file. The fake translator supplies language and
 * metric facts, and its prefix shows which texts went through translation. Stored choices are then
 * added to check that they override the defaults, and hooks replace the locale's time style so
 * that the results don't depend on the machine.
 */
#include "settings/SettingsTestSupport.h"

#include "platform/base/Locale.h"
#include "platform/runtime/AppContext.h"

namespace {

class UnitsAndFormatsTest : public LoadedStoreTest { };

TEST_F(UnitsAndFormatsTest, UnitDefaultsFollowTheLanguageAndTheLocale)
{
    struct Case {
        const char* name;
        int language;
        bool metric;
        int temperature, wind, pressure, description;
    };
    // The two Russian rows show which defaults depend on what: temperature follows the metric flag
    // (1 or 2), while wind and pressure stay at 3 and 2 because the language decides them first.
    const Case cases[] = {
        { "US English", 1033, false, 2, 1, 1, 0 },
        { "metric English", 1033, true, 1, 2, 3, 0 },
        { "Russian in a metric locale", 1049, true, 1, 3, 2, 1 },
        { "Russian in the US", 1049, false, 2, 3, 2, 1 },
        { "German", 1031, true, 1, 2, 3, 1 },
    };
    // Nothing is stored while these cases run, so each getter has to fall through to its default.
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        m_translator->language = test.language;
        m_translator->metric = test.metric;
        EXPECT_EQ(m_store->getTempUnits(), test.temperature);
        EXPECT_EQ(m_store->getWindUnits(), test.wind);
        EXPECT_EQ(m_store->getPressUnits(), test.pressure);
        EXPECT_EQ(m_store->getDescription(), test.description);
    }
    // A stored token always wins; one in the wrong case does not count.
    m_translator->language = 1049;
    m_store->setTextSetting(Setting::WindUnits, std::string("Knot"));
    m_store->setTextSetting(Setting::PressUnits, std::string("TORR"));
    // The stored token is "C", so this lower-case one is ignored and the non-metric flag set next
    // gives 2.
    m_store->setTextSetting(Setting::TempUnits, std::string("c"));
    m_translator->metric = false;
    EXPECT_EQ(m_store->getWindUnits(), 4);
    EXPECT_EQ(m_store->getPressUnits(), 9);
    EXPECT_EQ(m_store->getTempUnits(), 2);
    m_store->setTempUnits(1);
    EXPECT_EQ(m_store->textForKey(SettingsTable::key(Setting::TempUnits)), "C");
    // Code 3 has no temperature token, so setting it leaves no text under the key, and the "C"
    // written just before is gone.
    m_store->setTempUnits(3);
    EXPECT_EQ(m_store->textForKey(SettingsTable::key(Setting::TempUnits)), std::nullopt);
    m_store->setWindUnits(5);
    EXPECT_EQ(m_store->textForKey(SettingsTable::key(Setting::WindUnits)), "Beaufort");
    m_store->setPressUnits(2);
    EXPECT_EQ(m_store->textForKey(SettingsTable::key(Setting::PressUnits)), "mmHG");
    m_store->setDescription(1);
    EXPECT_EQ(m_store->textForKey(SettingsTable::key(Setting::Description)), "short");
}

TEST_F(UnitsAndFormatsTest, TheDefaultTranslatorTakesMetricFromTheLocale)
{
    cfgService::Environment env = environment();
    // Without a translator in the environment the store falls back to the default one, whose
    // metric answer comes from the current locale.
    env.translator = nullptr;
    auto store = std::make_shared<cfgService>(env);
    {
        zx::ScopedLocale us("en_US");
        EXPECT_EQ(store->getTempUnits(), 2);
        EXPECT_EQ(store->getWindUnits(), 1);
    }
    {
        // The same store is asked again, so the changed answers prove that the metric flag is not
        // remembered from the first locale.
        zx::ScopedLocale france("fr_FR");
        EXPECT_EQ(store->getTempUnits(), 1);
        EXPECT_EQ(store->getPressUnits(), 3);
    }
}

TEST_F(UnitsAndFormatsTest, UpdateIntervals)
{
    // Codes 10 and -1 lie just outside the table on either side and must give 0 rather than read
    // past it.
    const std::pair<int, int> seconds[] = { { 0, 0 }, { 1, 59999940 }, { 2, 600 }, { 3, 1800 }, { 4, 3600 },
        { 5, 14400 }, { 6, 28800 }, { 7, 43200 }, { 8, 86400 }, { 9, 180 }, { 10, 0 }, { -1, 0 } };
    for (auto [code, length] : seconds)
        EXPECT_EQ(cfgService::update2Seconds(code), length) << code;
    // This text has to come out as code 2, the only code whose length is 600 seconds.
    m_store->setTextSetting(Setting::Update, std::string("15m"));
    EXPECT_EQ(cfgService::update2Seconds(m_store->getUpdate()), 600);
    EXPECT_EQ(m_store->Update2String(2), "every 10 minutes");
    EXPECT_EQ(m_store->Update2String(0), "Every start");
    EXPECT_EQ(m_store->Update2String(12), "Unknown");
    // With a visible prefix a translated text can be told from a plain one; until here the prefix
    // was empty and both looked alike.
    m_translator->prefix = "t:";
    EXPECT_EQ(m_store->Update2String(9), "t:every 3 minutes");
}

TEST_F(UnitsAndFormatsTest, IconSetsAndClockModeNames)
{
    m_store->setIconsetWidget(1);
    EXPECT_EQ(m_store->textForKey(SettingsTable::key(Setting::IconsetWidget)), "std");
    // Setting the widget's icon set must leave the application's own at 3.
    EXPECT_EQ(m_store->getIconset(), 3);
    EXPECT_EQ(m_store->getIconsetWidget(), 1);
    // The raw accessors take any key, not just those of the settings table.
    m_store->setIconsetRaw(2, "custom");
    EXPECT_EQ(m_store->getIconsetRaw("custom"), 2);

    m_translator->prefix = "t:";
    EXPECT_EQ(cfgService::iconset2Str(1, m_translator.get()), "t:Standard");
    EXPECT_EQ(cfgService::iconset2Str(3, nullptr), "Photo");
    // The fallback name comes back without the "t:" prefix, since it is not translated.
    EXPECT_EQ(cfgService::iconset2Str(0, m_translator.get()), "Default");
    EXPECT_EQ(cfgService::clockMode2Str(6, m_translator.get()), "t:Precipitation amounts");
    EXPECT_EQ(cfgService::clockMode2Str(-1, m_translator.get()), "Default");
    EXPECT_EQ(cfgService::clockMode2Str(9, m_translator.get()), "Default");
}

TEST_F(UnitsAndFormatsTest, AutomaticTimeFormatFollowsTheLocaleShortTime)
{
    struct Case {
        const char* name;
        cfgService::TimeStyleFacts facts;
        int expected;
    };
    // Each row reaches its result by a different route: the lower-case row needs the comparison to
    // ignore case, and the "下午" row contains neither AM nor PM, so only the locale's own symbol
    // can give 1.
    const Case cases[] = {
        { "12-hour clock", { "3:05 PM", "AM", "PM" }, 1 },
        { "lower-case pm", { "3:05 pm", "am", "pm" }, 1 },
        { "24-hour clock", { "15:05", "AM", "PM" }, 2 },
        { "own symbols", { "下午3:05", "上午", "下午" }, 1 },
        { "no symbols", { "15:05", "", "" }, 2 },
    };
    for (const Case& test : cases) {
        // The hook refers to the loop's current case, so its scope must end with the iteration.
        zx::AppContext::Scope probe(zx::AppContext::amended<UnitsAndFormats::Hooks>(
            [&](UnitsAndFormats::Hooks& hooks) { hooks.timeStyle = [&] { return test.facts; }; }));
        EXPECT_EQ(m_store->getClockTimeFormatExact(), test.expected) << test.name;
    }
    // The hook below reports a 12-hour time, so a result of 2 can only come from the stored
    // choice.
    m_store->setClockTimeFormat(2);
    zx::AppContext::Scope probe(zx::AppContext::amended<UnitsAndFormats::Hooks>([](UnitsAndFormats::Hooks& hooks) {
        hooks.timeStyle = [] { return cfgService::TimeStyleFacts { "3:05 PM", "AM", "PM" }; };
    }));
    EXPECT_EQ(m_store->getClockTimeFormatExact(), 2);
}

} // namespace
