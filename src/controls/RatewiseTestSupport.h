/*
 * Gives each test a temporary home folder and a context with fixed resources and English as the
 * language. The constructor creates the folder, points ZEPHYRIX_HOME at it and then installs the
 * context; the destructor undoes this in reverse order.
 */
#pragma once

#include "controls/ControlsTestSupport.h"

#include "i18n/CTessalyLanguage.h"
#include "settings/cfgService.h"

#include "platform/foundation/FileUtil.h"
#include "platform/runtime/AppContext.h"

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <unistd.h>

// A screen fixture whose program files (user defaults, settings) live in a
// folder of its own, with the project's assets and English texts.
struct ControlsHomeFixture : ControlsScreenFixture {
    // Stays empty when the folder could not be made; the destructor then removes nothing.
    std::string home;
    std::optional<zx::AppContext::Scope> m_resources;

    explicit ControlsHomeFixture(zx::DeviceProfile::ScreenClass screen = zx::DeviceProfile::ScreenClass::Phone4_7)
        : ControlsScreenFixture(screen)
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "zx-controls-XXXXXX").string();
        // mkdtemp writes the final name over the X's in place, so it needs the string's own
        // writable buffer.
        if (::mkdtemp(pattern.data()))
            home = pattern;
        ::setenv("ZEPHYRIX_HOME", home.c_str(), 1);
        m_resources.emplace(zx::AppContext::amended([](zx::AppContext& context) {
            context.hooks<cfgService::Hooks>().resourceDirectory = ZX_SOURCE_DIR "/assets";
            auto& language = context.hooks<CTessalyLanguage::Hooks>();
            language.preferredLanguages = [] { return std::vector<std::string> { "en" }; };
            language.languageChoice = [] { return std::string("en"); };
        }));
    }
    ~ControlsHomeFixture() override
    {
        // The context goes first, while the folder still exists.
        m_resources.reset();
        ::unsetenv("ZEPHYRIX_HOME");
        if (!home.empty())
            zx::FileUtil::removeTree(home);
    }
};
