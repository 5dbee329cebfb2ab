// Property-list and user-defaults costs: the settings store writes a dictionary of a
// few hundred text values on every save, and each widget reads it back.
#include "platform/foundation/FileUtil.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/UserDefaults.h"

#include <benchmark/benchmark.h>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

// Gives each benchmark a directory of its own and removes it with its contents at scope end.
// Declare it before whatever uses the path, so that it is destroyed last.
class TempFolder {
public:
    TempFolder()
    {
        // mkdtemp replaces the six X's in place, so it needs a writable buffer, and pattern then
        // holds the real name.
        std::string pattern = (std::filesystem::temp_directory_path() / "zx-bench-XXXXXX").string();
        if (::mkdtemp(pattern.data()))
            m_path = pattern;
    }
    ~TempFolder() { zx::FileUtil::removeTree(m_path); }
    const std::string& path() const { return m_path; }

private:
    std::string m_path;
};

zx::PlistDict settingsDictionary()
{
    zx::PlistDict dict;
    // The values differ from key to key: setting3 holds "value 111" and setting199 "value 7363".
    for (int i = 0; i < 200; ++i)
        dict["setting" + std::to_string(i)] = "value " + std::to_string(i * 37);
    return dict;
}

void plistWrite200Keys(benchmark::State& state)
{
    TempFolder folder;
    std::string path = zx::FileUtil::join(folder.path(), "prefs.plist");
    // Built once outside the loop, so only the writing is timed; each round writes to the same
    // path.
    zx::PlistValue document(settingsDictionary());
    for (auto _ : state)
        benchmark::DoNotOptimize(zx::PropertyList::writeFile(path, document));
}
BENCHMARK(plistWrite200Keys);

void plistRead200Keys(benchmark::State& state)
{
    TempFolder folder;
    std::string path = zx::FileUtil::join(folder.path(), "prefs.plist");
    zx::PropertyList::writeFile(path, zx::PlistValue(settingsDictionary()));
    for (auto _ : state)
        benchmark::DoNotOptimize(zx::PropertyList::readFile(path));
}
BENCHMARK(plistRead200Keys);

void userDefaultsSynchronize(benchmark::State& state)
{
    TempFolder folder;
    zx::UserDefaults defaults(zx::FileUtil::join(folder.path(), "suite.plist"));
    for (const auto& [key, value] : settingsDictionary())
        defaults.setObject(key, value);
    // Saves the 200 settings before timing starts, so the first timed round does not carry them as
    // new changes.
    defaults.synchronize();
    int round = 0;
    for (auto _ : state) {
        // A new number each round gives synchronize a changed value to save.
        defaults.setInteger("counter", ++round);
        benchmark::DoNotOptimize(defaults.synchronize());
    }
}
BENCHMARK(userDefaultsSynchronize);

void userDefaultsRead(benchmark::State& state)
{
    TempFolder folder;
    zx::UserDefaults defaults(zx::FileUtil::join(folder.path(), "suite.plist"));
    for (const auto& [key, value] : settingsDictionary())
        defaults.setObject(key, value);
    defaults.synchronize();
    // Looks up one key out of the 200 in the same object, whose stored value is "value 3700".
    for (auto _ : state)
        benchmark::DoNotOptimize(defaults.string("setting100"));
}
BENCHMARK(userDefaultsRead);

} // namespace
