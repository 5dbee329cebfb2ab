#pragma once

// Shared pieces of the forecast-model tests: an English translator whose texts
// a test can replace, a home folder for the shared settings store, and a
// forecast built from chosen units.

#include "i18n/CTessalyLanguage.h"
#include "feeds/cityCode.h"
#include "feeds/cityDay.h"

#include "platform/base/Clock.h"
#include "platform/base/TimeZone.h"
#include "platform/foundation/TestHome.h"

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <string>
#include <unistd.h>

// The shared settings store reads its file under ZEPHYRIX_HOME; every test
// program gets one folder of its own, made before the store is first used.
inline void useTestHome()
{
    zx::useProgramTestHome("zx-feeds");
}

class FeedsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        useTestHome();
        CTessalyLanguage::setPreferredLanguagesProvider([] { return std::vector<std::string> { "en-US" }; });
        CTessalyLanguage::setLanguageChoiceProvider([this] { return m_languageChoice; });
        CTessalyLanguage::setLocaleIdentifierProvider([] { return std::optional<std::string>("en_US"); });
        CTessalyLanguage::resetCache();
    }

    void TearDown() override
    {
        CTessalyLanguage::setPreferredLanguagesProvider({});
        CTessalyLanguage::setLanguageChoiceProvider({});
        CTessalyLanguage::setLocaleIdentifierProvider({});
        CTessalyLanguage::setStringsTableLookup({});
        CTessalyLanguage::resetCache();
    }

    // Every text the translator is asked for comes from this table (the text
    // itself when it has no entry).
    void useTranslations(std::map<std::string, std::string> table)
    {
        CTessalyLanguage::setStringsTableLookup([table](std::string_view text) -> std::optional<std::string> {
            auto found = table.find(std::string(text));
            if (found == table.end())
                return std::nullopt;
            return found->second;
        });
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
};
