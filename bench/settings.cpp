// Costs of the settings store with a realistic load: 20 saved locations and 200
// keys. Getters are dictionary look-ups under the store's lock; a save writes the
// settings file, copies every key into the app-group defaults and prepares the
// watch payload.

#include "settings/cfgService.h"

#include "platform/foundation/FileUtil.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/services/WatchSession.h"

#include <benchmark/benchmark.h>
#include <cstdlib>
#include <filesystem>
#include <unistd.h>

namespace {

// Builds one settings store in a temporary folder, fills and saves it, and lets every benchmark
// below time a single kind of access on it: getters, a setter, a lookup, a list's text and two
// kinds of save. The store is shared, so values set by one benchmark are still there for those
// that run later.
class SettingsFixture {
public:
    SettingsFixture()
    {
        // mkdtemp overwrites the six X's in place, so this string must be writable and afterwards
        // holds the name of the created folder.
        std::string pattern = (std::filesystem::temp_directory_path() / "zx-bench-settings-XXXXXX").string();
        m_folder = ::mkdtemp(pattern.data()) ? pattern : std::string("/tmp");
        ::setenv("ZEPHYRIX_HOME", m_folder.c_str(), 1);
        auto watch = std::make_shared<zx::WatchSession>();
        watch->setSupported(true);
        watch->setPaired(true);
        watch->setWatchAppInstalled(true);
        cfgService::Environment environment;
        environment.prefsFilePath = m_folder + "/zxclockprefs.plist";
        environment.group = std::make_shared<zx::UserDefaults>(m_folder + "/group.plist");
        environment.watchSession = watch;
        // Work handed to the main thread is dropped, not queued, so nothing piles up over many
        // saves.
        environment.mainThread = [](std::function<void()>) {}; // the send itself is not measured
        store = std::make_shared<cfgService>(environment);
        store->loadPrefs();
        // The ids run from "10001" to "10020"; BM_LocationLookup asks for the last of them.
        for (int i = 0; i < 20; ++i) {
            auto location = sLocation::init(std::to_string(10001 + i), "Saved place " + std::to_string(i));
            location->setM_pstrRadarRegion(std::string("40.712800 -74.006000 2.000000 2.000000"));
            location->setM_dCustomLat(40.7128 + i);
            location->setM_dCustomLon(-74.006);
            store->addLocation(location);
        }
        for (int i = 0; i < 190; ++i)
            store->setIntForKey("benchkey" + std::to_string(i), i * 37);
        store->setTempUnits(1);
        store->setUpdate(4);
        store->setClockMode(3);
        store->setIconset(2);
        store->savePrefs();
    }
    ~SettingsFixture() { zx::FileUtil::removeTree(m_folder); }

    std::shared_ptr<cfgService> store;

private:
    std::string m_folder;
};

// The static is built on the first call. Each benchmark takes its reference before its loop, so
// the set-up is not timed, whichever runs first.
SettingsFixture& fixture()
{
    static SettingsFixture instance;
    return instance;
}

void BM_TokenGetter(benchmark::State& state)
{
    auto& store = *fixture().store;
    for (auto _ : state)
        benchmark::DoNotOptimize(store.getUpdate());
}
BENCHMARK(BM_TokenGetter);

void BM_NumberGetter(benchmark::State& state)
{
    auto& store = *fixture().store;
    for (auto _ : state)
        benchmark::DoNotOptimize(store.getMapDetailLevel());
}
BENCHMARK(BM_NumberGetter);

// The fixture sets no wind units, unlike the update setting read by BM_TokenGetter.
void BM_LocaleDefaultGetter(benchmark::State& state)
{
    auto& store = *fixture().store;
    for (auto _ : state)
        benchmark::DoNotOptimize(store.getWindUnits());
}
BENCHMARK(BM_LocaleDefaultGetter);

void BM_Setter(benchmark::State& state)
{
    auto& store = *fixture().store;
    int value = 0;
    // The value cycles through 1 to 9 and 0, so each call stores something different from the call
    // before.
    for (auto _ : state)
        store.setRadarFPS(++value % 10);
}
BENCHMARK(BM_Setter);

// Each iteration makes two calls, from id to index and from index to location. The id is the last
// one added, so a search from the front would pass 19 others first.
void BM_LocationLookup(benchmark::State& state)
{
    auto& store = *fixture().store;
    for (auto _ : state)
        benchmark::DoNotOptimize(store.getLocation(store.getLocationIndex(std::string("10020"))));
}
BENCHMARK(BM_LocationLookup);

void BM_ListText(benchmark::State& state)
{
    auto& store = *fixture().store;
    for (auto _ : state)
        benchmark::DoNotOptimize(store.textForKey("ls"));
}
BENCHMARK(BM_ListText);

void BM_SaveShared(benchmark::State& state)
{
    auto& store = *fixture().store;
    int value = 0;
    for (auto _ : state) {
        // Positions stay within 0 to 19, matching the 20 locations, and change before each save so
        // that there is something new to write.
        store.setCityPosition(++value % 20);
        store.savePrefs();
    }
}
BENCHMARK(BM_SaveShared)->Unit(benchmark::kMillisecond);

// No setter runs between these saves, so the difference from BM_SaveShared also includes the cost
// of its setCityPosition call.
void BM_SaveFileOnly(benchmark::State& state)
{
    auto& store = *fixture().store;
    for (auto _ : state)
        store.savePrefsEx(false);
}
BENCHMARK(BM_SaveFileOnly)->Unit(benchmark::kMillisecond);

} // namespace
