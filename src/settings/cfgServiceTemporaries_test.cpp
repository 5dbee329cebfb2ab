#include "settings/SettingsTestSupport.h"

#include <ctime>

namespace {

using cfgServiceTemporaries = SettingsTest;

// A save killed mid-write ("kill -9") leaves its temporary beside the
// settings file; the next start removes it, and nothing else.
TEST_F(cfgServiceTemporaries, AStartRemovesWhatAKilledSaveLeftAndNothingElse)
{
    {
        auto first = makeStore();
        first->setTempUnits(2);
        first->savePrefs();
    }
    const double anHourAgo = double(::time(nullptr)) - 3600;
    const std::pair<std::string, bool> entries[] = {
        { ".zxclockprefs.plist.zxsave-k1LLed", true },
        { ".zxclockprefs.plist.zxsave-Ab3De9", true },
        // Younger than a minute: a save another program may be running now.
        { ".zxclockprefs.plist.zxsave-n0wRun", false },
        // What a person keeps beside the settings, whatever its name looks like.
        { "zxclockprefs.plist.Backup", false },
        { "zxclockprefs.plist.BACKUP", false },
        { "zxclockprefs.plist.copy01", false },
        { "zxclockprefs.plist.2024v1", false },
        { "zxclockprefs.plist.bak123", false },
        { "zxclockprefs.plist.Saved1", false },
        { ".zxclockprefs.plist.keep01", false },
        { "zxclockprefs.plist.corrupt-20251206-054640", false },
        { ".group.plist.k1LLed0", false },
        { "notes.txt", false },
    };
    for (const auto& [name, removed] : entries) {
        std::string path = zx::FileUtil::join(m_folder, name);
        ASSERT_TRUE(zx::FileUtil::writeAtomically(path, "<?xml version=\"1.0\"?><plist><dict><key>tempera"));
        if (name != ".zxclockprefs.plist.zxsave-n0wRun") {
            ASSERT_TRUE(zx::FileUtil::setModificationTime(path, anHourAgo));
        }
    }

    auto store = makeStore();
    EXPECT_EQ(store->getTempUnits(), 2) << "the settings themselves are kept";
    for (const auto& [name, removed] : entries)
        EXPECT_EQ(zx::FileUtil::exists(zx::FileUtil::join(m_folder, name)), !removed) << name;
}

} // namespace
