// What the store does when its files are not what it expects: a settings file
// it may not read or that is no file at all, the widgets' shared settings file
// that cannot be read, and saves that cannot write the file.
#include "settings/SettingsTestSupport.h"
#include "settings/ewtWidgetType.h"
#include "settings/sLocation.h"

#include "platform/foundation/FileTestSupport.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/PlistTestSupport.h"
#include "platform/foundation/PropertyList.h"

#include <algorithm>
#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>

namespace {

using cfgServiceFiles = SettingsTest;

using FullDiskForFiles = zx::fixtures::FileSizeLimit;

// Counts the save notices the store posts on the main thread.
class SaveNoticeCounter {
public:
    explicit SaveNoticeCounter(const cfgService& store)
    {
        m_token = zx::NotificationCenter::defaultCenter().addObserver(
            cfgService::kSaveNoticeNotification, &store, [this](const zx::Notification&) { ++m_count; });
    }
    ~SaveNoticeCounter() { zx::NotificationCenter::defaultCenter().removeObserver(m_token); }
    SaveNoticeCounter(const SaveNoticeCounter&) = delete;
    SaveNoticeCounter& operator=(const SaveNoticeCounter&) = delete;

    int count() const { return m_count; }

private:
    zx::ObserverToken m_token { 0 };
    int m_count { 0 };
};

// The names of the entries beside path that a file there was kept aside as.
std::vector<std::string> keptAsideBeside(const std::string& path)
{
    std::string folder = path.substr(0, path.find_last_of('/'));
    std::string prefix = path.substr(path.find_last_of('/') + 1) + ".corrupt-";
    std::vector<std::string> names;
    for (const auto& name : zx::FileUtil::listFolder(folder)) {
        if (name.starts_with(prefix))
            names.push_back(name);
    }
    return names;
}

// A settings file the store cannot open is left where and as it is, and the
// notice says what is wrong with it (not that it was kept aside).
TEST_F(cfgServiceFiles, ASettingsFileThatCannotBeOpenedIsLeftAsItIsAndToldSo)
{
    struct Case {
        const char* name;
        std::function<bool()> make;
        const char* told;
    };
    const Case cases[] = {
        { "a folder in its place", [&] { return zx::FileUtil::createDirectories(prefsPath() + "/inside"); },
            "is a folder" },
        { "a file it may not read",
            [&] {
                auto writer = makeStore();
                writer->setClockMode(3);
                writer->savePrefs();
                return ::chmod(prefsPath().c_str(), 0) == 0;
            },
            "may not read" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        zx::FileUtil::removeTree(prefsPath());
        ASSERT_TRUE(c.make());
        struct stat before { };
        ASSERT_EQ(::stat(prefsPath().c_str(), &before), 0);
        withFileModesEnforced([&] {
            auto store = makeStore();
            EXPECT_EQ(store->getClockMode(), 0);
            auto notice = store->takeLoadNotice();
            ASSERT_TRUE(notice);
            EXPECT_NE(notice->find("zxclockprefs.plist"), std::string::npos) << *notice;
            EXPECT_NE(notice->find(c.told), std::string::npos) << *notice;
            EXPECT_EQ(notice->find("kept as"), std::string::npos) << *notice;
            store->setClockMode(5);
            store->savePrefs();
        });
        struct stat after { };
        ASSERT_EQ(::stat(prefsPath().c_str(), &after), 0);
        EXPECT_EQ(after.st_ino, before.st_ino) << "written over";
        EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec) << "written over";
        EXPECT_EQ(keptAsideBeside(prefsPath()), std::vector<std::string> {});
    }
    ::chmod(prefsPath().c_str(), 0600);
    EXPECT_EQ(makeStore()->getClockMode(), 3) << "the unread settings are still there";
}

// A folder in the settings file's place at the start: the store works with
// the defaults, and the save of a place added then cannot write; it is told
// as any failed save is, and the place stays in memory.
TEST_F(cfgServiceFiles, AFolderInPlaceAtTheStartMakesTheFirstSaveAToldFailure)
{
    ASSERT_TRUE(zx::FileUtil::createDirectories(prefsPath() + "/inside"));
    auto store = makeStore();
    SaveNoticeCounter notices(*store);
    EXPECT_TRUE(store->takeLoadNotice());
    store->addLocation(sLocation::init("10001", "New York"));
    store->savePrefs();
    m_mainThread.runAll();
    EXPECT_EQ(notices.count(), 1);
    auto notice = store->takeSaveNotice();
    ASSERT_TRUE(notice);
    EXPECT_NE(notice->whole.find("a folder is in its place"), std::string::npos) << notice->whole;
    EXPECT_EQ(store->count(), 1);
    EXPECT_TRUE(zx::FileUtil::isDirectory(prefsPath()));
    for (const auto& name : zx::FileUtil::listFolder(m_folder))
        EXPECT_FALSE(name.starts_with(".zxclockprefs.plist.")) << name << ": a temporary left beside it";
}

// A widget takes the application's settings from the shared file; one that
// cannot be read (cut short, or with a record nested deeper than any reader
// should follow) is kept aside with what could be read of it, and the widget
// is told so.
TEST_F(cfgServiceFiles, AnUnreadableSharedFileIsKeptAsideAndTheWidgetIsTold)
{
    auto application = makeStore();
    application->addLocation(sLocation::init("10001", "NY"));
    application->setClockModeWidget(7);
    application->savePrefs();
    std::string whole = *zx::FileUtil::readFile(m_groupPath);
    std::string cut = whole.substr(0, whole.find("<key>ls</key>"));
    std::string deep;
    for (int i = 0; i < 50'000; ++i)
        deep += "<array>";
    for (int i = 0; i < 50'000; ++i)
        deep += "</array>";
    struct Case {
        const char* name;
        std::string bytes;
        bool keepsRecords; // the records before the damage
    };
    const Case cases[] = {
        { "cut short", cut, true },
        { "a record nested 50,000 deep", cut + "<key>ls</key>" + deep + "</dict></plist>", true },
        // A few hundred bytes that would be read as 2^25 values.
        { "binary references repeated", zx::fixtures::repeatedReferencesBinary(24), false },
    };
    cfgService::setWidgetType(ewtClockWidget);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // An earlier case's file stays, so that this one's gets a name of its own.
        auto before = keptAsideBeside(m_groupPath);
        ASSERT_TRUE(zx::FileUtil::writeAtomically(m_groupPath, c.bytes));

        cfgService::Environment widgetEnvironment = environment();
        widgetEnvironment.prefsFilePath = m_folder + "/widget-prefs.plist";
        auto widget = std::make_shared<cfgService>(widgetEnvironment);
        widget->setNeedsReload();
        widget->loadPrefsEx(true);
        if (c.keepsRecords) {
            EXPECT_EQ(widget->getClockModeWidget(), 7); // read before the damage
        }
        EXPECT_EQ(widget->count(), 0);
        auto aside = keptAsideBeside(m_groupPath);
        std::erase_if(aside, [&](const std::string& name) { return std::ranges::count(before, name) > 0; });
        ASSERT_EQ(aside.size(), 1u);
        EXPECT_EQ(zx::FileUtil::readFile(m_folder + "/" + aside[0]), c.bytes);
        auto notice = widget->takeLoadNotice();
        ASSERT_TRUE(notice);
        EXPECT_NE(notice->find(aside[0]), std::string::npos) << *notice;
        EXPECT_EQ(widget->takeLoadNotice(), std::nullopt);
        EXPECT_TRUE(zx::PropertyList::readFile(m_groupPath)) << "what was read is back in a readable file";
        EXPECT_EQ(freshGroupReader()->object(SettingsTable::key(Setting::ClockModeWidget)).has_value(), c.keepsRecords);
    }
}

// A settings file that is a symbolic link (kept with the user's other files
// elsewhere) stays one: a save writes the file it names.
TEST_F(cfgServiceFiles, ALinkedSettingsFileStaysALinkAndItsTargetIsSaved)
{
    {
        auto first = makeStore();
        first->setClockMode(3);
        first->savePrefs();
    }
    std::string target = m_folder + "/kept/zxclockprefs.plist";
    ASSERT_TRUE(zx::FileUtil::createDirectories(m_folder + "/kept"));
    ASSERT_TRUE(zx::FileUtil::move(prefsPath(), target));
    ASSERT_EQ(::symlink("kept/zxclockprefs.plist", prefsPath().c_str()), 0);

    auto store = makeStore();
    EXPECT_EQ(store->getClockMode(), 3);
    store->setTempUnits(2);
    store->savePrefs();
    struct stat link { };
    ASSERT_EQ(::lstat(prefsPath().c_str(), &link), 0);
    EXPECT_TRUE(S_ISLNK(link.st_mode)) << "the link was replaced";
    auto saved = zx::PropertyList::readFile(target);
    ASSERT_TRUE(saved && saved->find("temperature"));
    EXPECT_EQ(saved->find("temperature")->asString(), "F");
    EXPECT_EQ(makeStore()->getTempUnits(), 2);
    EXPECT_EQ(zx::FileUtil::listFolder(m_folder + "/kept"), std::vector<std::string> { "zxclockprefs.plist" });
}

// A save that cannot write the file is told once, keeps what it could not
// write for the next save (a reload too), and the next save that can write
// writes it; a failure after that is told again.
TEST_F(cfgServiceFiles, AFailedSaveIsToldOnceAndTheNextSaveWritesWhatItKept)
{
    std::optional<FullDiskForFiles> fullDisk;
    struct Case {
        const char* name;
        std::function<void()> fail;
        std::function<void()> mend;
        const char* told;
    };
    const Case cases[] = {
        { "a read-only folder", [&] { ::chmod(m_folder.c_str(), 0555); }, [&] { ::chmod(m_folder.c_str(), 0700); },
            "the folder may not be written to" },
        { "a folder in the file's place",
            [&] {
                zx::FileUtil::remove(prefsPath());
                zx::FileUtil::createDirectories(prefsPath());
            },
            [&] { zx::FileUtil::removeTree(prefsPath()); }, "a folder is in its place" },
        { "a full disk", [&] { fullDisk.emplace(); }, [&] { fullDisk.reset(); }, "may not grow that large" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto store = makeStore();
        store->setClockMode(3);
        store->savePrefs();
        SaveNoticeCounter notices(*store);
        auto saveWhileFailing = [&](int units) {
            c.fail();
            withFileModesEnforced([&] {
                store->setTempUnits(units);
                store->savePrefs();
                store->savePrefs();
            });
            c.mend();
            m_mainThread.runAll();
        };

        saveWhileFailing(2);
        EXPECT_EQ(notices.count(), 1);
        auto notice = store->takeSaveNotice();
        ASSERT_TRUE(notice);
        EXPECT_NE(notice->whole.find("zxclockprefs.plist"), std::string::npos) << notice->whole;
        EXPECT_NE(notice->whole.find(c.told), std::string::npos) << notice->whole;
        // The short line for the status leads with the same reason.
        EXPECT_EQ(notice->line.rfind("Settings not saved: ", 0), 0u) << notice->line;
        EXPECT_NE(notice->line.find(c.told), std::string::npos) << notice->line;
        EXPECT_FALSE(store->takeSaveNotice());
        store->setNeedsReload();
        store->loadPrefs();
        EXPECT_EQ(store->getTempUnits(), 2) << "what was not saved stays in memory";
        EXPECT_NE(makeStore()->getTempUnits(), 2) << "and is not in the file yet";

        store->savePrefs();
        m_mainThread.runAll();
        EXPECT_EQ(makeStore()->getTempUnits(), 2);
        EXPECT_EQ(makeStore()->getClockMode(), 3);
        EXPECT_FALSE(store->takeSaveNotice());

        saveWhileFailing(1);
        EXPECT_EQ(notices.count(), 2) << "a new failure is told again";
        EXPECT_TRUE(store->takeSaveNotice());
        store->savePrefs();
        zx::FileUtil::remove(prefsPath());
    }
}

// The application's save finds the widgets' shared file unreadable: the
// group keeps it aside and the store tells the user once.
TEST_F(cfgServiceFiles, ASaveThatKeepsTheSharedFileAsideTellsSoOnce)
{
    ASSERT_TRUE(zx::FileUtil::writeAtomically(m_groupPath, "<plist><dict><key>ls</key><str"));
    auto store = makeStore();
    SaveNoticeCounter notices(*store);
    store->setTempUnits(2);
    store->savePrefs();
    store->savePrefs();
    m_mainThread.runAll();
    EXPECT_EQ(notices.count(), 1);
    auto aside = keptAsideBeside(m_groupPath);
    ASSERT_EQ(aside.size(), 1u);
    auto notice = store->takeSaveNotice();
    ASSERT_TRUE(notice);
    EXPECT_NE(notice->whole.find(aside[0]), std::string::npos) << notice->whole;
    EXPECT_EQ(notice->line, notice->whole);
    EXPECT_EQ(freshGroupReader()->string(SettingsTable::key(Setting::TempUnits)), "F");
}

} // namespace
