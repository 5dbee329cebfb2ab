// The main screens in every language of the translation table: the clock and
// the forecast page of a location loaded from the sample service, the side
// menu and the options list. Whatever a reader sees in one of those languages
// is in that language, except names, units and brand words; an English text
// there means a text the table lacks or one drawn without the translator.
#include "app/SideMenuTestSupport.h"
#include "controls/LegibilityTestSupport.h"

#include "app/DaysModePage.h"
#include "forecast/forecastCtrl.h"
#include "i18n/TranslationTable.h"
#include "sample-service/SampleService.h"
#include "settings-kit/SettingsScreenRegistry.h"
#include "settings-ui/SettingsScreens.h"

#include <cstdio>
#include <cstdlib>
#include <set>

using namespace side_menu_test;

namespace {

struct Language {
    const char* code;
    const char* locale;
    int32_t lcid;
};

// The table's rows with the locale a user of the language would have.
const Language kLanguages[] = { { "ru", "ru_RU", 1049 }, { "fr", "fr_FR", 1036 }, { "zh", "zh_CN", 1028 },
    { "de", "de_DE", 1031 }, { "it", "it_IT", 1040 }, { "pt", "pt_PT", 1046 }, { "ja", "ja_JP", 1041 },
    { "es", "es_ES", 1034 }, { "nl", "nl_NL", 1043 }, { "el", "el_GR", 1032 }, { "ro", "ro_RO", 1048 },
    { "ko", "ko_KR", 1042 }, { "uk", "uk_UA", 1058 }, { "hu", "hu_HU", 1038 }, { "pl", "pl_PL", 1045 },
    { "sv", "sv_SE", 1053 }, { "lt", "lt_LT", 1063 }, { "sk", "sk_SK", 1051 }, { "ka", "ka_GE", 1079 },
    { "ar", "ar_EG", 1025 }, { "fi", "fi_FI", 1035 }, { "tr", "tr_TR", 1055 }, { "da", "da_DK", 1030 },
    { "fa", "fa_IR", 1065 }, { "he", "he_IL", 1037 }, { "lv", "lv_LV", 1062 }, { "cs", "cs_CZ", 1029 },
    { "th", "th_TH", 1054 }, { "sr", "sr_RS", 1070 }, { "bg", "bg_BG", 1026 }, { "mn", "mn_MN", 1104 },
    { "hr", "hr_HR", 1050 }, { "sq", "sq_AL", 1052 }, { "ca", "ca_ES", 1027 }, { "no", "nb_NO", 1044 } };

// English texts a translated screen may show as they are: place names,
// units, symbols and brand words.
const std::set<std::string> kAllowed = { "New York", "Boston", "ZephyrixClock", "Zephyrix HD", "Tessaly", "NOAA", "hPa",
    "mb", "mbar", "inHg", "mmHg", "kPa", "km/h", "mph", "m/s", "kn", "km", "mi", "mm", "in", "cm", "ft", "m", "°C",
    "°F", "C", "F", "%", "UV", "AQI", "PM2.5", "PM10", "O3", "NO2", "SO2", "CO", "OK", "Ok", "Wi-Fi", "GPS" };

const TranslationRow* rowOf(int32_t lcid)
{
    for (const auto& row : TranslationTable::rows()) {
        if (row.lcid == lcid)
            return &row;
    }
    return nullptr;
}

class EveryLanguageRenderTest : public SideMenuTest {
protected:
    // The English source texts a reader of `language` finds on the window.
    void collect(const Language& language, const char* screenName)
    {
        frame();
        const TranslationRow* row = rowOf(language.lcid);
        ASSERT_NE(row, nullptr) << language.code;
        auto shownTexts = legibility::texts(*window);
        // The screen was really there: a page of texts, not an empty window.
        EXPECT_GE(shownTexts.size(), 4u) << language.code << " " << screenName;
        if (std::getenv("ZX_EVERY_LANGUAGE_LIST")) {
            for (const auto& shown : shownTexts)
                std::printf("%s %s: %s\n", language.code, screenName, shown.text.c_str());
        }
        for (const auto& shown : shownTexts) {
            const std::string& text = shown.text;
            if (kAllowed.count(text) || !m_sources.count(text))
                continue;
            const TranslationPair* pair = TranslationTable::firstMatch(*row, text);
            // A translation equal to the English is the language's own choice ("Radar").
            if (pair && pair->translation == text)
                continue;
            m_findings.insert(std::string(language.code) + " " + screenName + ": \"" + text + "\""
                + (pair ? " drawn untranslated" : " has no translation"));
        }
    }

    std::set<std::string> m_sources;
    std::set<std::string> m_findings;
};

} // namespace

TEST_F(EveryLanguageRenderTest, TheMainScreensShowNoEnglishInAnyOtherLanguage)
{
    for (auto text : TranslationTable::sourceTexts())
        m_sources.insert(std::string(text));
    zx::SampleService service;
    feedFromSampleService(service);
    SettingsScreens::registerAll();
    setLocations({ { "10001", "New York" }, { "02108", "Boston" } });

    for (const auto& language : kLanguages) {
        SCOPED_TRACE(language.code);
        useLanguage(language.code, language.locale);
        // The clock and the forecast page of a location (its feed comes from
        // the cache after the first language).
        cfg->setGUIMode(0);
        open(false);
        ASSERT_TRUE(zx::RunLoop::main().runUntil([&] { return screen->lastStatus() == 3; }, 30));
        zx::RunLoop::main().advanceAndRun(1.5);
        collect(language, "clock");
        screen->setWeatherMode(1);
        auto* days = dynamic_cast<DaysModePage*>(screen->getCtrlForCurrentLocationEx(true).get());
        ASSERT_NE(days, nullptr);
        ASSERT_TRUE(zx::RunLoop::main().runUntil([&] { return days->page()->m_esStatus() == 3; }, 30));
        zx::RunLoop::main().advanceAndRun(1);
        collect(language, "forecast page");
        window->setRootViewController(nullptr);
        screen.reset();

        // The side menu beside a main screen, and the options list.
        openMenu();
        reveal();
        collect(language, "side menu");
        window->setRootViewController(nullptr);
        root.reset();
        auto options = SettingsScreenRegistry::makeScreen("OptionsViewController", nullptr);
        ASSERT_NE(options, nullptr);
        window->setRootViewController(std::make_shared<zx::NavigationController>(options));
        zx::RunLoop::main().advanceAndRun(0.5);
        collect(language, "options");
        window->setRootViewController(nullptr);
    }

    std::string list;
    for (const auto& finding : m_findings)
        list += "\n  " + finding;
    EXPECT_TRUE(m_findings.empty()) << m_findings.size() << " English texts in translated screens:" << list;

    stopSampleService(service);
}
