// The layering the build promises, checked on the sources: every file of a
// library includes only headers of that library and of the libraries it
// declares (directly or through them), names every project header by its
// folder from src/, and uses a system library's headers only where a library
// of its closure declares that system library. The declarations come from the
// build (cmake/ZxLibrary.cmake writes one line per library).

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct Library {
    std::string folder; // relative to the source tree
    std::vector<std::string> deps;
    std::vector<std::string> testLibs;
    std::vector<std::string> pkgs;
};

using Libraries = std::map<std::string, Library>;

std::vector<std::string> splitList(const std::string& text)
{
    std::vector<std::string> items;
    std::stringstream in(text);
    for (std::string item; std::getline(in, item, ',');) {
        if (!item.empty())
            items.push_back(item);
    }
    return items;
}

std::string field(const std::string& token, const std::string& name)
{
    return token.rfind(name + "=", 0) == 0 ? token.substr(name.size() + 1) : std::string();
}

Libraries readManifest(const std::string& path)
{
    Libraries libraries;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);) {
        std::stringstream words(line);
        std::string target, folder, deps, tests, pkgs;
        if (!(words >> target >> folder >> deps >> tests >> pkgs))
            continue;
        libraries[target] = { folder, splitList(field(deps, "deps")), splitList(field(tests, "test")),
            splitList(field(pkgs, "pkgs")) };
    }
    return libraries;
}

// The library and every library it reaches through its declarations.
std::set<std::string> closure(const Libraries& libraries, const std::vector<std::string>& roots)
{
    std::set<std::string> seen;
    std::vector<std::string> pending(roots.begin(), roots.end());
    while (!pending.empty()) {
        std::string name = pending.back();
        pending.pop_back();
        if (!seen.insert(name).second)
            continue;
        if (auto it = libraries.find(name); it != libraries.end())
            pending.insert(pending.end(), it->second.deps.begin(), it->second.deps.end());
    }
    return seen;
}

std::set<std::string> packagesOf(const Libraries& libraries, const std::set<std::string>& targets)
{
    std::set<std::string> pkgs;
    for (const auto& name : targets) {
        if (auto it = libraries.find(name); it != libraries.end())
            pkgs.insert(it->second.pkgs.begin(), it->second.pkgs.end());
    }
    return pkgs;
}

// System headers that belong to a declared system library, and the modules any
// of which provides them.
const std::vector<std::pair<std::string, std::set<std::string>>>& systemHeaders()
{
    static const std::vector<std::pair<std::string, std::set<std::string>>> table = {
        { "SDL", { "sdl2" } },
        { "cairo", { "cairo", "pangocairo" } },
        { "pango/", { "pangocairo" } },
        { "librsvg/", { "librsvg-2.0" } },
        { "gdk-pixbuf/", { "gdk-pixbuf-2.0", "librsvg-2.0" } },
        { "gio/", { "gio-2.0" } },
        { "glib", { "glib-2.0", "gio-2.0", "gdk-pixbuf-2.0", "librsvg-2.0", "pangocairo" } },
        { "curl/", { "libcurl" } },
        { "expat.h", { "expat" } },
        { "plist/", { "libplist-2.0" } },
        { "nlohmann/", { "nlohmann_json" } },
        { "zlib.h", { "zlib" } },
    };
    return table;
}

class Sources {
public:
    Sources(std::string root, Libraries libraries)
        : m_root(std::move(root))
        , m_libraries(std::move(libraries))
    {
        for (const auto& [name, library] : m_libraries)
            m_byFolder[library.folder] = name;
    }

    const Libraries& libraries() const { return m_libraries; }

    // The library whose folder holds the file: the deepest library folder above it.
    std::string owner(const fs::path& relative) const
    {
        for (fs::path folder = relative.parent_path(); !folder.empty(); folder = folder.parent_path()) {
            if (auto it = m_byFolder.find(folder.generic_string()); it != m_byFolder.end())
                return it->second;
        }
        return {};
    }

    // The file an include names, relative to the source tree; empty when it names
    // no project file. Project headers are reached from src/, the sample
    // service's and the window harness's as "sample-service/..." and
    // "window-harness/...".
    std::string resolve(const std::string& name) const
    {
        std::string candidate = "src/" + name;
        if (fs::is_regular_file(fs::path(m_root) / candidate))
            return candidate;
        for (const char* tool : { "sample-service/", "window-harness/" }) {
            candidate = "tools/" + name;
            if (name.rfind(tool, 0) == 0 && fs::is_regular_file(fs::path(m_root) / candidate))
                return candidate;
        }
        return {};
    }

    std::vector<fs::path> files() const
    {
        std::vector<fs::path> found;
        for (const auto& [name, library] : m_libraries) {
            fs::path folder = fs::path(m_root) / library.folder;
            for (const auto& entry : fs::recursive_directory_iterator(folder)) {
                std::string ext = entry.path().extension().string();
                if (!entry.is_regular_file() || (ext != ".h" && ext != ".cpp"))
                    continue;
                fs::path relative = fs::relative(entry.path(), m_root);
                if (owner(relative) == name)
                    found.push_back(relative);
            }
        }
        std::sort(found.begin(), found.end());
        return found;
    }

    std::string root() const { return m_root; }

private:
    std::string m_root;
    Libraries m_libraries;
    std::map<std::string, std::string> m_byFolder;
};

struct Include {
    int line;
    bool quoted;
    std::string name;
};

std::vector<Include> includesOf(const fs::path& path)
{
    static const std::regex directive(R"(^\s*#\s*include\s*([<"])([^>"]+)[>"])");
    std::vector<Include> found;
    std::ifstream in(path);
    int number = 0;
    for (std::string line; std::getline(in, line);) {
        ++number;
        std::smatch match;
        if (std::regex_search(line, match, directive))
            found.push_back({ number, match[1] == "\"", match[2] });
    }
    return found;
}

// Test programs also link their library's test libraries; their helpers
// (<Name>TestSupport.h, testing/ folders) are part of them.
bool isTestFile(const fs::path& relative)
{
    std::string name = relative.filename().string();
    std::string path = relative.generic_string();
    return name.ends_with("_test.cpp") || name.find("TestSupport") != std::string::npos
        || name.find("TestHome") != std::string::npos || path.find("/testing/") != std::string::npos;
}

Sources projectSources()
{
    return Sources(ZX_SOURCE_DIR, readManifest(ZX_LAYERING_MANIFEST));
}

std::string describe(const std::vector<std::string>& faults)
{
    std::string text;
    for (const auto& fault : faults)
        text += "  " + fault + "\n";
    return text;
}

TEST(LayeringTest, EveryFolderOfSrcIsALibraryTheBuildDeclares)
{
    Sources sources = projectSources();
    ASSERT_GT(sources.libraries().size(), 10u) << "no library declarations read from " << ZX_LAYERING_MANIFEST;
    std::vector<std::string> faults;
    for (const auto& entry : fs::recursive_directory_iterator(fs::path(sources.root()) / "src")) {
        if (entry.is_regular_file() && entry.path().extension() == ".cpp") {
            fs::path relative = fs::relative(entry.path(), sources.root());
            if (sources.owner(relative).empty())
                faults.push_back(relative.generic_string());
        }
    }
    EXPECT_TRUE(faults.empty()) << "sources outside every library:\n" << describe(faults);
}

TEST(LayeringTest, IncludesOnlyDeclaredDependencies)
{
    Sources sources = projectSources();
    std::vector<std::string> faults;
    for (const auto& file : sources.files()) {
        std::string owner = sources.owner(file);
        const Library& library = sources.libraries().at(owner);
        std::vector<std::string> roots { owner };
        if (isTestFile(file))
            roots.insert(roots.end(), library.testLibs.begin(), library.testLibs.end());
        // Window tests and their helpers (<Name>WindowTestSupport.h) use the window harness.
        std::string name = file.filename().string();
        if (name.ends_with("_window_test.cpp") || name.find("WindowTestSupport") != std::string::npos)
            roots.push_back("zx_window_harness");
        std::set<std::string> allowed = closure(sources.libraries(), roots);
        std::set<std::string> pkgs = packagesOf(sources.libraries(), allowed);
        for (const auto& include : includesOf(fs::path(sources.root()) / file)) {
            std::string where = file.generic_string() + ":" + std::to_string(include.line) + ": ";
            std::string target = sources.resolve(include.name);
            if (!target.empty()) {
                std::string used = sources.owner(target);
                if (!allowed.contains(used))
                    faults.push_back(
                        where + owner + " includes " + include.name + " of " + used + ", which it does not depend on");
                continue;
            }
            if (include.quoted) {
                faults.push_back(where + "\"" + include.name + "\" is no header of src/ named by its folder");
                continue;
            }
            for (const auto& [prefix, modules] : systemHeaders()) {
                if (include.name.rfind(prefix, 0) != 0)
                    continue;
                bool declared
                    = std::any_of(modules.begin(), modules.end(), [&](const auto& m) { return pkgs.contains(m); });
                if (!declared)
                    faults.push_back(where + owner + " uses <" + include.name + "> without declaring its library");
            }
        }
    }
    EXPECT_TRUE(faults.empty()) << faults.size() << " includes break the layering:\n" << describe(faults);
}

TEST(LayeringTest, IncludesNameTheirFolderFromSrc)
{
    Sources sources = projectSources();
    std::vector<std::string> faults;
    for (const auto& file : sources.files()) {
        for (const auto& include : includesOf(fs::path(sources.root()) / file)) {
            if (!include.quoted)
                continue;
            bool bare = include.name.find('/') == std::string::npos;
            bool outside = include.name.rfind("../", 0) == 0 || include.name.rfind("./", 0) == 0
                || include.name.front() == '/' || sources.resolve(include.name).empty();
            if (bare || outside)
                faults.push_back(
                    file.generic_string() + ":" + std::to_string(include.line) + ": \"" + include.name + "\"");
        }
    }
    EXPECT_TRUE(faults.empty()) << "includes that do not name their folder from src/:\n" << describe(faults);
}

// The feed readers, the settings store and the translator run in the widget-free
// tools and under the sanitizers: no window, drawing or text-layout library
// may reach them.
TEST(LayeringTest, FeedsSettingsAndTranslatorLinkNoWindowOrDrawingLibrary)
{
    Sources sources = projectSources();
    const std::set<std::string> forbidden { "sdl2", "cairo", "pangocairo", "pango", "librsvg-2.0", "gdk-pixbuf-2.0" };
    for (const char* library : { "zx_feeds", "zx_settings", "zx_i18n" }) {
        ASSERT_TRUE(sources.libraries().contains(library)) << library;
        std::set<std::string> reached = closure(sources.libraries(), { library });
        for (const auto& pkg : packagesOf(sources.libraries(), reached))
            EXPECT_FALSE(forbidden.contains(pkg)) << library << " links " << pkg;
        for (const char* drawing : { "zx_platform_gfx", "zx_platform_ui", "zx_platform_map" })
            EXPECT_FALSE(reached.contains(drawing)) << library << " links " << drawing;
    }
}

// The screens are siblings: a screen library reaches another only where the
// list below says why, and each line is a debt to pay by moving what the two
// share into a lower library or behind an interface, never a place to add
// to. A line no include needs any more fails too, so that the list only
// shrinks. The widgets and the application put screens together and stand
// above them.
struct ScreenReach {
    const char* from;
    const char* to;
    const char* why;
};

const std::vector<ScreenReach>& screenReaches()
{
    // Empty: every screen reaches the others through the libraries below
    // them (screen-parts, settings-kit) or the program's wiring.
    static const std::vector<ScreenReach> reaches = {};
    return reaches;
}

const std::set<std::string>& screenLibraries()
{
    static const std::set<std::string> screens { "zx_clock", "zx_forecast", "zx_events", "zx_tide", "zx_map",
        "zx_map_layers", "zx_locations", "zx_settings_ui" };
    return screens;
}

// A map page and its layers are one screen.
bool sameScreen(const std::string& a, const std::string& b)
{
    auto screenOf = [](const std::string& name) { return name == "zx_map_layers" ? std::string("zx_map") : name; };
    return screenOf(a) == screenOf(b);
}

// Every include from one screen library's own code (tests aside) into another's.
std::set<std::pair<std::string, std::string>> screenIncludes(const Sources& sources, std::vector<std::string>* faults)
{
    std::set<std::pair<std::string, std::string>> used;
    for (const auto& file : sources.files()) {
        std::string owner = sources.owner(file);
        if (!screenLibraries().contains(owner) || isTestFile(file))
            continue;
        for (const auto& include : includesOf(fs::path(sources.root()) / file)) {
            std::string target = sources.resolve(include.name);
            std::string reached = target.empty() ? std::string() : sources.owner(target);
            if (!screenLibraries().contains(reached) || sameScreen(owner, reached))
                continue;
            used.insert({ owner, reached });
            bool listed = std::any_of(screenReaches().begin(), screenReaches().end(),
                [&](const ScreenReach& r) { return owner == r.from && reached == r.to; });
            if (!listed && faults)
                faults->push_back(file.generic_string() + ":" + std::to_string(include.line) + ": " + owner
                    + " includes " + include.name + " of the screen " + reached);
        }
    }
    return used;
}

TEST(LayeringTest, ScreensReachEachOtherOnlyWhereTheListSaysWhy)
{
    Sources sources = projectSources();
    for (const auto& screen : screenLibraries())
        ASSERT_TRUE(sources.libraries().contains(screen)) << screen;
    std::vector<std::string> faults;
    auto used = screenIncludes(sources, &faults);
    EXPECT_TRUE(faults.empty()) << faults.size() << " includes reach another screen:\n" << describe(faults);
    for (const auto& reach : screenReaches()) {
        EXPECT_TRUE(used.contains({ reach.from, reach.to }))
            << reach.from << " no longer reaches " << reach.to << ": take the line out of the list";
    }
}

// The platform's user interface stands in four libraries, each knowing only
// those below it: the layer tree and its compositor, views, controls and
// controllers, and the hosts that put windows on a display.
TEST(LayeringTest, PlatformInterfaceLibrariesStackInOrder)
{
    Sources sources = projectSources();
    const std::vector<std::string> stack { "zx_platform_layers", "zx_platform_views", "zx_platform_ui",
        "zx_platform_hosts" };
    for (size_t i = 0; i < stack.size(); ++i) {
        ASSERT_TRUE(sources.libraries().contains(stack[i])) << stack[i];
        std::set<std::string> reached = closure(sources.libraries(), { stack[i] });
        if (i > 0) {
            EXPECT_TRUE(reached.contains(stack[i - 1])) << stack[i] << " does not stand on " << stack[i - 1];
        }
        for (size_t above = i + 1; above < stack.size(); ++above)
            EXPECT_FALSE(reached.contains(stack[above])) << stack[i] << " reaches " << stack[above];
    }
}

// A host knows windows and layers: of the libraries between them it uses the
// window, the screen and the input it hands to them, never a view's class.
TEST(LayeringTest, HostsKnowWindowsAndLayersNotViews)
{
    Sources sources = projectSources();
    const std::set<std::string> known { "src/platform/ui/Window.h", "src/platform/ui/Screen.h",
        "src/platform/ui/TouchInjector.h", "src/platform/ui/Keyboard.h", "src/platform/ui/KeyboardFocus.h",
        "src/platform/views/KeyEvent.h" };
    std::vector<std::string> faults;
    for (const auto& file : sources.files()) {
        if (sources.owner(file) != "zx_platform_hosts" || isTestFile(file))
            continue;
        for (const auto& include : includesOf(fs::path(sources.root()) / file)) {
            std::string target = sources.resolve(include.name);
            std::string used = target.empty() ? std::string() : sources.owner(target);
            if ((used == "zx_platform_ui" || used == "zx_platform_views") && !known.contains(target))
                faults.push_back(file.generic_string() + ":" + std::to_string(include.line) + ": " + include.name);
        }
    }
    EXPECT_TRUE(faults.empty()) << "the hosts use views or controls:\n" << describe(faults);
}

} // namespace
