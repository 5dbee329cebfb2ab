#include "settings/SettingsTestSupport.h"
#include "settings/ewtWidgetType.h"

#include "platform/foundation/PlistTestSupport.h"
#include "platform/foundation/PropertyList.h"
#include "platform/runtime/AppContext.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <fstream>
#include <sys/stat.h>
#include <thread>
#include <vector>

namespace {

// A fix a widget publishes in the app group (never one of the settings).
const std::string kPublishedLatitude = std::string(SettingsTable::kPublishedFixPrefix) + "latitude";

zx::PlistDict readPrefsFile(const std::string& path)
{
    auto root = zx::PropertyList::readFile(path);
    return root && root->isDictionary() ? root->asDictionary() : zx::PlistDict {};
}

std::optional<std::string> stringIn(const zx::PlistDict& dict, const std::string& key)
{
    auto it = dict.find(key);
    if (it == dict.end())
        return std::nullopt;
    return it->second.asString();
}

using cfgServiceStore = SettingsTest;

TEST_F(cfgServiceStore, FirstRunHasDefaultsAndTheFirstSaveWritesTheEmptyList)
{
    auto store = makeStore();
    EXPECT_FALSE(zx::FileUtil::exists(prefsPath()));
    EXPECT_TRUE(store->needsReload());
    EXPECT_EQ(store->getUpdate(), 2);
    EXPECT_EQ(store->getIconset(), 3);
    EXPECT_EQ(store->count(), 0);
    EXPECT_FALSE(store->needsReload());
    EXPECT_FALSE(zx::FileUtil::exists(prefsPath())); // loading writes nothing

    store->setUpdate(4);
    store->savePrefs();
    zx::PlistDict saved = readPrefsFile(prefsPath());
    EXPECT_EQ(stringIn(saved, SettingsTable::kLocationListKey), "<sl></sl>");
    EXPECT_EQ(stringIn(saved, SettingsTable::key(Setting::Update)), "1h");
    EXPECT_EQ(saved.size(), 2u);
    for (const auto& [key, value] : saved)
        EXPECT_TRUE(value.isString()) << key;
}

TEST_F(cfgServiceStore, SettersChangeNothingOutsideUntilASave)
{
    auto store = makeStore();
    store->setTempUnits(1);
    store->savePrefs();
    store->setTempUnits(2);
    EXPECT_EQ(stringIn(readPrefsFile(prefsPath()), "temperature"), "C");
    EXPECT_EQ(freshGroupReader()->string(SettingsTable::key(Setting::TempUnits)), "C");
    EXPECT_EQ(store->getTempUnits(), 2);

    store->savePrefs();
    EXPECT_EQ(stringIn(readPrefsFile(prefsPath()), "temperature"), "F");
    EXPECT_EQ(freshGroupReader()->string(SettingsTable::key(Setting::TempUnits)), "F");
}

TEST_F(cfgServiceStore, LoadsOnceUntilToldToReload)
{
    auto writer = makeStore();
    writer->setClockMode(3);
    writer->savePrefs();

    auto store = makeStore();
    EXPECT_EQ(store->getClockMode(), 3);
    writer->setClockMode(5);
    writer->savePrefs();
    store->loadPrefs();
    EXPECT_EQ(store->getClockMode(), 3); // the dictionary in memory is the truth
    store->setNeedsReload();
    store->loadPrefs();
    EXPECT_EQ(store->getClockMode(), 5);
}

// Every key but the widgets' published position fix, which only the widgets
// read from the group: a save must never write an older fix over a newer one.
TEST_F(cfgServiceStore, LoadingFromTheGroupTakesEveryKeyButThePublishedFix)
{
    m_group->setObject(kPublishedLatitude, zx::PlistValue(48.5));
    m_group->setString(SettingsTable::key(Setting::ClockModeWidget), "uv");
    m_group->setString(SettingsTable::kLocationListKey, "<sl><l l954uniqcode=\"10001\" l954uniqname=\"NY\" /></sl>");
    m_group->synchronize();

    auto store = makeStore();
    store->setNeedsReload();
    store->loadPrefsEx(true);
    EXPECT_EQ(store->getClockModeWidget(), 3);
    EXPECT_DOUBLE_EQ(store->realForKey(kPublishedLatitude, 0), 0);
    ASSERT_EQ(store->count(), 1);
    EXPECT_EQ(store->getLocation(0)->m_pName(), "NY");

    m_group->setObject(kPublishedLatitude, zx::PlistValue(49.25));
    m_group->synchronize();
    store->savePrefs();
    zx::PlistDict saved = readPrefsFile(prefsPath());
    EXPECT_FALSE(saved.contains(kPublishedLatitude));
    EXPECT_EQ(stringIn(saved, SettingsTable::key(Setting::ClockModeWidget)), "uv");
    EXPECT_DOUBLE_EQ(freshGroupReader()->real(kPublishedLatitude), 49.25);
}

TEST_F(cfgServiceStore, ARemovedKeyStaysInTheGroup)
{
    auto store = makeStore();
    store->setPushToken(std::string("token-1"));
    store->savePrefs();
    store->setPushToken(std::nullopt);
    EXPECT_EQ(store->getPushToken(), std::nullopt);
    store->savePrefs();
    EXPECT_FALSE(readPrefsFile(prefsPath()).contains(SettingsTable::key(Setting::PushToken)));
    EXPECT_EQ(freshGroupReader()->string(SettingsTable::key(Setting::PushToken)), "token-1");
}

// The files beside the settings file that an unreadable one was kept aside as.
std::vector<std::string> keptAside(const std::string& folder)
{
    std::vector<std::string> names;
    for (const auto& name : zx::FileUtil::listFolder(folder)) {
        if (name.starts_with("zxclockprefs.plist.corrupt-"))
            names.push_back(name);
    }
    return names;
}

TEST_F(cfgServiceStore, AnUnreadableFileIsKeptAsideAndTheStoreWorksAndSaves)
{
    std::string whole;
    {
        auto writer = makeStore();
        writer->setClockMode(3);
        writer->setTempUnits(2);
        writer->savePrefs();
        whole = *zx::FileUtil::readFile(prefsPath());
    }
    std::string random;
    for (int i = 0; i < 700; ++i)
        random += static_cast<char>((i * 7919 + 13) % 256);
    // Nested deeper than any reader should follow: a whole file, and the
    // value of one record (the records around it still read).
    std::string deep;
    for (int i = 0; i < 50'000; ++i)
        deep += "<array>";
    for (int i = 0; i < 50'000; ++i)
        deep += "</array>";
    std::size_t temperature = whole.find("<key>temperature</key>") + 22;
    std::string deepRecord
        = whole.substr(0, temperature) + deep + whole.substr(whole.find("</string>", temperature) + 9);
    struct Case {
        const char* name;
        std::string bytes;
        std::optional<int> keptClockMode;
    };
    // The writer's keys come sorted: "clockmode" is read before the cut, "temperature" after it.
    const Case cases[] = {
        { "cut short", whole.substr(0, whole.find("<key>temperature</key>") + 16), 3 },
        { "random bytes", random, std::nullopt },
        { "empty", "", std::nullopt },
        { "not a property list", "this is not a property list", std::nullopt },
        { "nested 50,000 deep", "<?xml version=\"1.0\"?><plist version=\"1.0\">" + deep + "</plist>", std::nullopt },
        { "a record nested 50,000 deep", deepRecord, 3 },
        // A few hundred bytes that would be read as 2^25 values.
        { "binary references repeated", zx::fixtures::repeatedReferencesBinary(24), std::nullopt },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const auto& name : keptAside(m_folder))
            zx::FileUtil::remove(m_folder + "/" + name);
        ASSERT_TRUE(zx::FileUtil::writeAtomically(prefsPath(), c.bytes));

        auto store = makeStore();
        EXPECT_EQ(store->getTempUnits(), 1); // metric default: that record was lost
        if (c.keptClockMode) {
            EXPECT_EQ(store->getClockMode(), *c.keptClockMode);
        }
        auto aside = keptAside(m_folder);
        ASSERT_EQ(aside.size(), 1u);
        EXPECT_EQ(zx::FileUtil::readFile(m_folder + "/" + aside[0]), c.bytes);
        auto notice = store->takeLoadNotice();
        ASSERT_TRUE(notice);
        EXPECT_NE(notice->find(aside[0]), std::string::npos) << *notice;
        EXPECT_EQ(store->takeLoadNotice(), std::nullopt); // said once

        store->setTempUnits(2);
        EXPECT_EQ(store->getTempUnits(), 2);
        store->addLocation(sLocation::init("10001", "NY"));
        store->savePrefs();
        EXPECT_EQ(stringIn(readPrefsFile(prefsPath()), "temperature"), "F");
        EXPECT_EQ(freshGroupReader()->string(SettingsTable::key(Setting::TempUnits)), "F");

        auto restarted = makeStore();
        EXPECT_EQ(restarted->getTempUnits(), 2);
        EXPECT_EQ(restarted->count(), 1);
        EXPECT_EQ(restarted->takeLoadNotice(), std::nullopt);
        EXPECT_EQ(keptAside(m_folder).size(), 1u);
    }
}

// A file cut short inside the location list keeps every place recorded whole
// before the cut, and the settings before it; the place cut in two is lost.
TEST_F(cfgServiceStore, AFileCutInTheLocationListKeepsEveryWholePlace)
{
    std::string whole;
    {
        auto writer = makeStore();
        writer->setClockMode(3);
        writer->addLocation(sLocation::init("10001", "New York & Co"));
        writer->addLocation(sLocation::init("90210", "Beverly <Hills>"));
        writer->addLocation(sLocation::init("60601", "Chicago"));
        writer->savePrefs();
        whole = *zx::FileUtil::readFile(prefsPath());
    }
    std::size_t third = whole.find("60601");
    ASSERT_NE(third, std::string::npos);
    std::size_t firstEnd = whole.find("/&gt;") + 5;
    struct Case {
        const char* name;
        std::size_t cut;
        std::vector<std::string> kept;
    };
    const Case cases[] = {
        { "in the third place's code", third + 2, { "10001", "90210" } },
        { "in an entity of the third place", whole.find("/&gt;", third) + 3, { "10001", "90210" } },
        { "in the second place's end", whole.find("/&gt;", firstEnd) + 3, { "10001" } },
        { "right after the first place", firstEnd, { "10001" } },
        { "before any place", whole.find("&lt;l ") + 2, {} },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const auto& name : keptAside(m_folder))
            zx::FileUtil::remove(m_folder + "/" + name);
        ASSERT_TRUE(zx::FileUtil::writeAtomically(prefsPath(), whole.substr(0, c.cut)));

        auto store = makeStore();
        EXPECT_EQ(store->getClockMode(), 3);
        ASSERT_EQ(store->count(), int(c.kept.size()));
        for (int i = 0; i < store->count(); ++i)
            EXPECT_EQ(store->getLocation(i)->m_pCode(), c.kept[i]);
        if (!c.kept.empty()) {
            EXPECT_EQ(store->getLocation(0)->m_pName(), "New York & Co");
        }
        EXPECT_TRUE(store->takeLoadNotice());
        EXPECT_EQ(keptAside(m_folder).size(), 1u);
        auto restarted = makeStore();
        EXPECT_EQ(restarted->getClockMode(), 3);
        EXPECT_EQ(restarted->count(), int(c.kept.size())) << "what was kept is in the file again";
    }
}

// Wherever a settings file of five places is cut short (in a record, a tag,
// an entity, the location list's closing tag), every place recorded whole
// before the cut is kept.
TEST_F(cfgServiceStore, EveryCutOfAFileKeepsEveryPlaceWholeBeforeIt)
{
    const char* codes[] = { "10001", "90210", "60601", "uk0004", "FR0123" };
    std::string whole;
    {
        auto writer = makeStore();
        writer->setClockMode(3);
        writer->setTempUnits(2);
        for (const char* code : codes)
            writer->addLocation(sLocation::init(code, std::string("Place & <") + code + ">"));
        writer->savePrefs();
        whole = *zx::FileUtil::readFile(prefsPath());
    }
    // Where each place's record ends in the file (other records may name
    // a place too).
    std::size_t list = whole.find("<key>" + std::string(SettingsTable::kLocationListKey) + "</key>");
    ASSERT_NE(list, std::string::npos);
    std::vector<std::size_t> ends;
    for (const char* code : codes) {
        std::size_t end = whole.find("/&gt;", whole.find(code, list));
        ASSERT_NE(end, std::string::npos) << code;
        ends.push_back(end + 5);
    }
    for (std::size_t cut = 0; cut < whole.size(); ++cut) {
        for (const auto& name : keptAside(m_folder))
            zx::FileUtil::remove(m_folder + "/" + name);
        // A plain write: thousands of synced atomic writes cost a slow disk minutes.
        {
            std::ofstream file(prefsPath(), std::ios::binary | std::ios::trunc);
            file << whole.substr(0, cut);
            ASSERT_TRUE(file.flush()) << "cut at " << cut;
        }
        auto store = makeStore();
        store->loadPrefs(); // the list alone is answered without a load
        auto complete = std::ranges::count_if(ends, [&](std::size_t end) { return end <= cut; });
        ASSERT_EQ(store->count(), int(complete))
            << "cut at " << cut << ": ..." << whole.substr(cut < 40 ? 0 : cut - 40, std::min<std::size_t>(cut, 40));
        for (int i = 0; i < store->count(); ++i)
            ASSERT_EQ(store->getLocation(i)->m_pCode(), codes[i]) << "cut at " << cut;
    }
}

TEST_F(cfgServiceStore, ARecoveredStoreSurvivesAReloadBeforeItsFirstSave)
{
    ASSERT_TRUE(zx::FileUtil::writeAtomically(prefsPath(), "<plist><dict><key>update</key><string>1h</string><key>t"));
    auto store = makeStore();
    EXPECT_EQ(store->getUpdate(), 4);
    store->setNeedsReload();
    store->loadPrefs();
    EXPECT_EQ(store->getUpdate(), 4);
    EXPECT_EQ(store->takeLoadNotice().has_value(), true);
}

TEST_F(cfgServiceStore, ALocationWithoutACodeIsRefusedWithATextAndTheOthersSurvive)
{
    m_translator->prefix = "T:";
    auto store = makeStore();
    store->loadPrefs();
    for (const char* code : { "10001", "UKXX0085", "2988507" })
        EXPECT_EQ(store->addLocation(sLocation::init(code, code)), std::nullopt);
    auto refused = store->addLocation(sLocation::init(" ", "Blank"));
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->rfind("T:", 0), 0u) << *refused; // through the translator
    EXPECT_TRUE(store->addLocation(sLocation::init("", "Empty")));
    EXPECT_EQ(store->count(), 3);
    store->savePrefs();
    auto restarted = makeStore();
    restarted->loadPrefs();
    EXPECT_EQ(restarted->count(), 3);
}

TEST_F(cfgServiceStore, LocationOperationsDoNotLoadAndTheListRoundTrips)
{
    {
        auto writer = makeStore();
        writer->loadPrefs();
        writer->addLocation(sLocation::init("10001", "New \"York\""));
        writer->addLocation(sLocation::init("Current location Intellicast", "Here"));
        writer->savePrefs();
    }
    std::string savedList = *stringIn(readPrefsFile(prefsPath()), "ls");

    auto store = makeStore();
    EXPECT_EQ(store->count(), 0); // list operations never load
    store->loadPrefs();
    ASSERT_EQ(store->count(), 2);
    EXPECT_EQ(store->getLocation(0)->m_pName(), "New \"York\"");
    EXPECT_EQ(store->getCurrentLocationIndex(), 1);
    store->savePrefs();
    EXPECT_EQ(stringIn(readPrefsFile(prefsPath()), "ls"), savedList);
}

// A save holds the store's lock only while it copies the settings: another
// thread reads the store while the save still writes out and runs its hook.
TEST_F(cfgServiceStore, ASaveDoesNotHoldTheStoreWhileItWritesOut)
{
    auto store = makeStore();
    store->loadPrefs();
    std::atomic<bool> readDone { false };
    bool readDuringHook = false;
    std::thread reader;
    zx::AppContext::Scope hook(zx::AppContext::amended<SearchIndex::Hooks>([&](SearchIndex::Hooks& hooks) {
        hooks.spotlight = [&] {
            reader = std::thread([&] {
                (void)store->intSetting(Setting::Update);
                readDone = true;
            });
            auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(3);
            while (!readDone && std::chrono::steady_clock::now() < deadline)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            readDuringHook = readDone;
        };
    }));
    store->addLocation(sLocation::init("10001", "NY"));
    store->savePrefs();
    if (reader.joinable())
        reader.join();
    EXPECT_TRUE(readDuringHook) << "the store stayed locked while the save ran its hook";
}

// Saves from several threads: whatever order they run in, the file, the group
// and the watch end with the last copy made.
TEST_F(cfgServiceStore, ConcurrentSavesEndWithTheLastCopy)
{
    m_watch->setSupported(true);
    m_watch->setPaired(true);
    m_watch->setWatchAppInstalled(true);
    // Any shared row does: each save copies it everywhere.
    const std::string key = SettingsTable::key(Setting::AdCounter);
    auto store = makeStore();
    store->loadPrefs();
    std::vector<std::thread> savers;
    for (int t = 0; t < 4; ++t) {
        savers.emplace_back([&, t] {
            for (int i = 0; i < 25; ++i) {
                store->setIntSetting(Setting::AdCounter, t * 100 + i);
                store->savePrefs();
            }
        });
    }
    for (auto& saver : savers)
        saver.join();
    m_mainThread.runAll();
    auto last = store->textForKey(key);
    auto reread = makeStore();
    reread->loadPrefs();
    EXPECT_EQ(reread->textForKey(key), last);
    auto group = freshGroupReader()->object(key);
    ASSERT_TRUE(group);
    EXPECT_EQ(cfgService::Text(group->asString()), last);
    auto watchCopy = store->m_mapPrefsWatchOS();
    ASSERT_TRUE(watchCopy);
    EXPECT_EQ(cfgService::Text(watchCopy->at(key).asString()), last);
}

// Saves written by a worker: two made one after the other leave the second
// in the file, the group and the watch; a reload before they land keeps the
// newer settings in memory; a store that goes with a save on its way writes
// it first.
TEST_F(cfgServiceStore, SavesInTheBackgroundLandInTheOrderMade)
{
    m_watch->setSupported(true);
    m_watch->setPaired(true);
    m_watch->setWatchAppInstalled(true);
    const std::string key = SettingsTable::key(Setting::AdCounter);
    auto reread = [&] {
        auto other = makeStore();
        other->loadPrefs();
        return other->textForKey(key);
    };
    auto store = makeStore();
    store->loadPrefs();
    store->setSavesInBackground(true);
    store->setIntSetting(Setting::AdCounter, 1);
    store->savePrefs();
    store->setIntSetting(Setting::AdCounter, 2);
    store->savePrefs();
    store->setNeedsReload();
    store->loadPrefs();
    EXPECT_EQ(store->intSetting(Setting::AdCounter), 2) << "a reload kept what is on its way to the file";

    ASSERT_TRUE(store->flushSaves());
    m_mainThread.runAll();
    EXPECT_EQ(reread(), cfgService::Text("2"));
    auto group = freshGroupReader()->object(key);
    ASSERT_TRUE(group);
    EXPECT_EQ(group->asString(), "2");
    auto watchCopy = store->m_mapPrefsWatchOS();
    ASSERT_TRUE(watchCopy);
    EXPECT_EQ(watchCopy->at(key).asString(), "2");

    store->setIntSetting(Setting::AdCounter, 3);
    store->savePrefs();
    store.reset();
    EXPECT_EQ(reread(), cfgService::Text("3"));
}

TEST_F(cfgServiceStore, SavesRebuildTheSpotlightIndexOnlyForAChangedListInTheApplication)
{
    int rebuilds = 0;
    zx::AppContext::Scope hook(zx::AppContext::amended<SearchIndex::Hooks>(
        [&](SearchIndex::Hooks& hooks) { hooks.spotlight = [&] { ++rebuilds; }; }));
    auto store = makeStore();
    store->loadPrefs();
    store->savePrefs();
    EXPECT_EQ(rebuilds, 0);
    store->addLocation(sLocation::init("10001", "NY"));
    store->savePrefsEx(false); // also without the shared copy
    EXPECT_EQ(rebuilds, 1);
    store->setBadgeForLocation(0, true); // flags do not count as a change
    store->savePrefs();
    EXPECT_EQ(rebuilds, 1);

    cfgService::setWidgetType(ewtClockWidget);
    store->deleteLocation(0);
    store->savePrefs();
    EXPECT_EQ(rebuilds, 1);
    cfgService::setWidgetType(ewtApplication);
    store->savePrefs(); // the widget's save cleared the changed flag
    EXPECT_EQ(rebuilds, 1);
}

// The proxy password is the user's secret: it stays in the program's own
// settings file (readable by the user only) and never reaches the shared group.
TEST_F(cfgServiceStore, TheProxyPasswordStaysInTheOwnerOnlySettingsFile)
{
    m_group->setString(SettingsTable::key(Setting::ProxyPassword), "old-secret");
    m_group->synchronize();
    auto store = makeStore();
    store->setProxyUsername(std::string("alice"));
    store->setProxyPassword(std::string("s3cret"));
    store->savePrefs();

    EXPECT_EQ(stringIn(readPrefsFile(prefsPath()), "proxypass"), "s3cret");
    struct stat info { };
    ASSERT_EQ(::stat(prefsPath().c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    auto group = freshGroupReader();
    EXPECT_EQ(group->string(SettingsTable::key(Setting::ProxyUsername)), "alice");
    EXPECT_FALSE(group->object(SettingsTable::key(Setting::ProxyPassword)));
    std::string groupFile = *zx::FileUtil::readFile(m_groupPath);
    EXPECT_EQ(groupFile.find("s3cret"), std::string::npos);

    // A reload from the group keeps the password this program already had.
    store->setNeedsReload();
    store->loadPrefsEx(true);
    EXPECT_EQ(store->getProxyPassword(), "s3cret");
}

TEST_F(cfgServiceStore, GroupTextOfTheListIsReadWithoutTouchingTheStore)
{
    auto store = makeStore();
    EXPECT_EQ(store->loadLocationsPrefsSharedFast(), std::nullopt);
    store->savePrefs();
    EXPECT_EQ(store->loadLocationsPrefsSharedFast(), "<sl></sl>");
    EXPECT_EQ(store->getPrefsAsString()->find("<key>ls</key>") != std::string::npos, true);
}

TEST_F(cfgServiceStore, TheSharedStoreAndGroupAreMadeOnce)
{
    EXPECT_EQ(cfgService::sharedGroupName(), "group.com.tessaly.ZephyrixClock");
    EXPECT_EQ(cfgService::sharedCfgService(), cfgService::sharedCfgService());
}

} // namespace

namespace {

// A widget program keeps its own settings file and takes the application's
// settings from the app group each time it builds its view.
TEST_F(cfgServiceStore, AWidgetReadsItsOwnFileUntilItReloadsFromTheGroup)
{
    int rebuilds = 0;
    zx::AppContext::Scope hook(zx::AppContext::amended<SearchIndex::Hooks>(
        [&](SearchIndex::Hooks& hooks) { hooks.spotlight = [&] { ++rebuilds; }; }));
    m_watch->setSupported(true);
    m_watch->setPaired(true);
    m_watch->setWatchAppInstalled(true);

    auto application = makeStore();
    application->setClockModeWidget(7);
    application->addLocation(sLocation::init("10001", "NY"));
    application->setWidgetForLocation(0, true);
    application->savePrefs();
    m_mainThread.runAll();
    ASSERT_EQ(rebuilds, 1);
    ASSERT_EQ(m_watch->allTransfers().size(), 1u);

    cfgService::setWidgetType(ewtClockWidget);
    cfgService::Environment widgetEnvironment = environment();
    widgetEnvironment.prefsFilePath = m_folder + "/widget-prefs.plist";
    auto widget = std::make_shared<cfgService>(widgetEnvironment);
    EXPECT_EQ(widget->getClockModeWidget(), 0); // its own (missing) file first
    widget->setNeedsReload();
    widget->loadPrefsEx(true);
    EXPECT_EQ(widget->getClockModeWidget(), 7);
    EXPECT_EQ(widget->getLocationWithWidget(), "10001");

    widget->setWidgetClockScale(1);
    widget->renameLocation(0, std::string("Home"));
    widget->savePrefs();
    m_mainThread.runAll();
    EXPECT_EQ(rebuilds, 1); // no Spotlight step in a widget
    EXPECT_EQ(m_watch->allTransfers().size(), 1u); // and no watch step
    EXPECT_EQ(
        stringIn(readPrefsFile(widgetEnvironment.prefsFilePath), SettingsTable::key(Setting::WidgetClockScale)), "1");
    EXPECT_EQ(freshGroupReader()->string(SettingsTable::key(Setting::WidgetClockScale)), "1");
    EXPECT_FALSE(readPrefsFile(prefsPath())
                     .contains(SettingsTable::key(Setting::WidgetClockScale))); // the application's file is its own
}

} // namespace
