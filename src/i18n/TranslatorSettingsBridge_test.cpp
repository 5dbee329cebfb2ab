/*
 * Runs the real wiring against a temporary home directory and checks that a language set in the
 * store changes what the translator returns, both directly and through the store's translator
 * interface.
 */
#include "i18n/TranslatorSettingsBridge.h"

#include "i18n/CTessalyLanguage.h"
#include "settings/ITextTranslator.h"
#include "settings/cfgService.h"

#include "platform/runtime/AppContext.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>

namespace {

class TranslatorSettingsBridgeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The process id keeps test processes that run at the same time apart.
        m_home = std::filesystem::temp_directory_path() / ("zx-bridge-" + std::to_string(::getpid()));
        ::setenv("ZEPHYRIX_HOME", m_home.c_str(), 1);
        m_bridge.emplace(
            zx::AppContext::amended([](zx::AppContext& context) { connectTranslatorToSettings(context); }));
    }
    void TearDown() override
    {
        // The language is cleared while the bridge is still in place; the shared translator was
        // registered outside the context, so it is cleared separately.
        cfgService::sharedCfgService()->setLanguage(std::nullopt);
        m_bridge.reset();
        ITextTranslator::registerShared(nullptr);
        std::filesystem::remove_all(m_home);
    }

    std::filesystem::path m_home;
    std::optional<zx::AppContext::Scope> m_bridge;
};

} // namespace

TEST_F(TranslatorSettingsBridgeTest, TheChosenLanguageReachesTheTranslatorAndTheStore)
{
    auto store = cfgService::sharedCfgService();
    store->setLanguage(std::string("fr"));
    EXPECT_EQ(CTessalyLanguage::sharedLanguage()->translateFrom("Now"), "Actuel");
    EXPECT_EQ(ITextTranslator::shared()->translateFrom("Now"), "Actuel");

    store->setLanguage(std::string("en"));
    // English has no row in the table, so the text comes back unchanged.
    EXPECT_EQ(CTessalyLanguage::sharedLanguage()->translateFrom("Now"), "Now");
}
