#pragma once

// Shared pieces of the forecast-model tests: an English translator whose texts
// a test can replace, a home folder for the shared settings store, a forecast
// built from chosen units, the feeds' test data and times in GMT.

#include "feeds/cityCode.h"
#include "feeds/cityDay.h"
#include "i18n/CTessalyLanguage.h"

#include "platform/base/Calendar.h"
#include "platform/base/Clock.h"
#include "platform/base/TimeZone.h"
#include "platform/foundation/TestHome.h"
#include "platform/runtime/AppContext.h"

#include "platform/base/LogTestSupport.h"
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <unistd.h>

// The shared settings store reads its file under ZEPHYRIX_HOME; every test
// program gets one folder of its own, made before the store is first used.
inline void useTestHome()
{
    zx::useProgramTestHome("zx-feeds");
}

// The bytes of a file of the feeds' test data.
inline std::string fixture(const std::string& name)
{
    std::ifstream in(std::string(ZX_TESTDATA_DIR) + "/feeds/" + name, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// A time in GMT, in seconds since 1970.
inline double gmt(int year, int month, int day, int hour = 0, int minute = 0, int second = 0)
{
    return zx::Calendar::gmt().date(year, month, day, hour, minute, second).timeIntervalSince1970();
}

class FeedsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        useTestHome();
        m_language.emplace(zx::AppContext::amended<CTessalyLanguage::Hooks>([this](CTessalyLanguage::Hooks& hooks) {
            hooks.preferredLanguages = [] { return std::vector<std::string> { "en-US" }; };
            hooks.languageChoice = [this] { return m_languageChoice; };
            hooks.localeIdentifier = [] { return std::optional<std::string>("en_US"); };
        }));
    }

    void TearDown() override
    {
        m_translations.reset();
        m_language.reset();
    }

    // Every text the translator is asked for comes from this table (the text
    // itself when it has no entry).
    void useTranslations(std::map<std::string, std::string> table)
    {
        m_translations.reset();
        m_translations.emplace(
            zx::AppContext::amended<CTessalyLanguage::Hooks>([&table](CTessalyLanguage::Hooks& hooks) {
                hooks.stringsTable = [table](std::string_view text) -> std::optional<std::string> {
                    auto found = table.find(std::string(text));
                    if (found == table.end())
                        return std::nullopt;
                    return found->second;
                };
            }));
    }

    // The interface language as a two-letter code; empty for the system's (English).
    void chooseLanguage(const std::string& code)
    {
        m_languageChoice = code;
        CTessalyLanguage::resetCache();
    }

    static std::shared_ptr<cityCode> makeForecast(cityCode::Units units = {})
    {
        return std::make_shared<cityCode>(units);
    }

    static std::shared_ptr<cityDay> addItem(const std::shared_ptr<cityCode>& forecast, int32_t type)
    {
        auto item = std::make_shared<cityDay>(forecast);
        item->setType(type);
        forecast->addDay(item);
        return item;
    }

    std::string m_languageChoice;
    std::optional<zx::AppContext::Scope> m_language;
    std::optional<zx::AppContext::Scope> m_translations;
    // A feed that logs an error failed, whatever it answered.
    zx::ErrorLogGuard m_errorLog;
};
