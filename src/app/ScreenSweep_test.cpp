// One sweep over the screen catalogue: each entry drawn offscreen (the PNGs in
// build/screen-sweep/<device>-<language>/), and what a reader needs checked:
// the same texts whatever the computer's time zone, no English in another
// language, legible texts, nothing outside the screen and no content area
// left blank. Findings known today stand in testdata/screen-sweep-known.txt
// under the open fault they belong to; any other finding fails.
#include "app/ScreenCatalogue.h"

#include "controls/DrawnTextsTestSupport.h"
#include "controls/KVPopoverContainerView.h"
#include "controls/LegibilityTestSupport.h"
#include "i18n/TranslationTable.h"

#include "platform/gfx/Image.h"
#include "platform/map/OfflineBaseMap.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>

namespace screen_sweep_test {

using namespace screen_catalogue;

using SC = zx::DeviceProfile::ScreenClass;

struct Device {
    SC screen;
    const char* name;
};
const Device kDevices[] = { { SC::Phone3_5, "phone-3.5" }, { SC::Phone4, "phone-4" }, { SC::Phone4_7, "phone-4.7" },
    { SC::Phone5_5, "phone-5.5" }, { SC::PhoneX, "phone-x" }, { SC::PhoneXSMax, "phone-xs-max" },
    { SC::PhoneXR, "phone-xr" }, { SC::Pad9_7, "pad-9.7" }, { SC::Pad10_5, "pad-10.5" }, { SC::Pad12_9, "pad-12.9" } };

struct Language {
    const char* code;
    const char* locale;
    int32_t lcid;
    // Written in other letters than the Latin ones: a Latin sentence there is English left over.
    bool otherScript;
};
// The translation table's languages with the locale a user of each has.
const Language kLanguages[]
    = { { "en", "en_US", 1033, false }, { "ru", "ru_RU", 1049, true }, { "fr", "fr_FR", 1036, false },
          { "zh", "zh_CN", 1028, true }, { "de", "de_DE", 1031, false }, { "it", "it_IT", 1040, false },
          { "pt", "pt_PT", 1046, false }, { "ja", "ja_JP", 1041, true }, { "es", "es_ES", 1034, false },
          { "nl", "nl_NL", 1043, false }, { "el", "el_GR", 1032, true }, { "ro", "ro_RO", 1048, false },
          { "ko", "ko_KR", 1042, true }, { "uk", "uk_UA", 1058, true }, { "hu", "hu_HU", 1038, false },
          { "pl", "pl_PL", 1045, false }, { "sv", "sv_SE", 1053, false }, { "lt", "lt_LT", 1063, false },
          { "sk", "sk_SK", 1051, false }, { "ka", "ka_GE", 1079, true }, { "ar", "ar_EG", 1025, true },
          { "fi", "fi_FI", 1035, false }, { "tr", "tr_TR", 1055, false }, { "da", "da_DK", 1030, false },
          { "fa", "fa_IR", 1065, true }, { "he", "he_IL", 1037, true }, { "lv", "lv_LV", 1062, false },
          { "cs", "cs_CZ", 1029, false }, { "th", "th_TH", 1054, true }, { "sr", "sr_RS", 1070, true },
          { "bg", "bg_BG", 1026, true }, { "mn", "mn_MN", 1104, true }, { "hr", "hr_HR", 1050, false },
          { "sq", "sq_AL", 1052, false }, { "ca", "ca_ES", 1027, false }, { "no", "nb_NO", 1044, false } };

const Language& languageNamed(const std::string& code)
{
    for (const auto& l : screen_sweep_test::kLanguages)
        if (code == l.code)
            return l;
    return kLanguages[0];
}

const Device& deviceNamed(const std::string& name)
{
    for (const auto& d : kDevices)
        if (name == d.name)
            return d;
    return kDevices[2];
}

// English a translated screen may show as it is: place names, units, symbols, brand words.
const std::set<std::string> kAllowed = { "New York", "London", "Boston", "ZephyrixClock", "Zephyrix HD", "Tessaly",
    "NOAA", "hPa", "mb", "mbar", "inHg", "mmHg", "kPa", "km/h", "mph", "m/s", "kn", "km", "mi", "mm", "in", "cm", "ft",
    "m", "°C", "°F", "C", "F", "%", "UV", "AQI", "PM2.5", "PM10", "O3", "NO2", "SO2", "CO", "OK", "Ok", "Wi-Fi", "GPS",
    "Radar", "Facebook", "Twitter", "Instagram", "Google+", "Mail", "Siri",
    // The language list names each language in its own words.
    "English",
    // The mail's link line and the short message's ending: brand words.
    ShareTexts::kMailLinkText };

// Common English words: a Latin text of three words or more holding one of
// them, in a language of other letters, is an English sentence.
const std::set<std::string> kEnglishWords = { "the", "of", "and", "is", "to", "in", "near", "this", "that", "hour",
    "ago", "minutes", "updated", "wind", "precipitation", "unknown", "position", "could", "not", "with", "for", "your",
    "from", "worst", "ground", "sensitive", "groups", "unhealthy", "moon", "phase", "current", "conditions", "full",
    "quarter", "are", "expected" };

// Colours the screens are given as they stand (white on a brand colour, say):
// a text in that colour on that entry ("*": on any) is not measured for
// contrast. Each line names where the colour is used.
struct GivenColour {
    const char* entry;
    zx::Color colour;
    const char* where;
};
const GivenColour kGivenColours[] = {
    { "settings-advOptionsGUI", zx::Color::white(), "the chosen start button: white on the store's blue" },
    { "popover-point-tide", zx::Color::white(), "the tide page's high-water tile: white on light blue" },
    { "events-tide", zx::Color::white(), "the tide tab's high-water tiles: white on the high-water blue" },
    // Colours of every screen that shows them ("*"): the feels-like second line and caption,
    { "*", zx::Color::fromRGB8(246, 171, 59), "the feels-like temperature and its caption: orange, mode 0" },
    // and the weekend's dates on the strip's tiles.
    { "*", zx::Color::fromRGB8(247, 147, 10), "Saturday's and Sunday's dates on the strip's tiles: orange" },
};

// What a screen shows while its data are on the way: the zone check compares
// loaded screens, and a load's end does not wait for the zone.
const std::set<std::string> kLoading = { "getting weather now ...", "Updating" };

struct Finding {
    std::string entry, device, language, rule, text;
    std::string line() const { return entry + " " + device + " " + language + " " + rule + " " + text; }
};

// A line of the known list: fields may be "*"; the text a quoted string or "*".
struct Known {
    std::string fault;
    Finding pattern;
    bool seen { false };
    bool applies { false };
};

bool fieldMatches(const std::string& pattern, const std::string& value)
{
    return pattern == "*" || pattern == value;
}

std::vector<Known> readKnown()
{
    std::vector<Known> list;
    std::ifstream file(std::string(ZX_SOURCE_DIR) + "/src/app/testdata/screen-sweep-known.txt");
    std::string line, fault = "?";
    static const std::regex entryLine(R"(^(\S+) (\S+) (\S+) (\S+) (.*)$)");
    while (std::getline(file, line)) {
        if (line.empty() || line[0] == '#')
            continue;
        if (line[0] == '[') {
            fault = line.substr(1, line.find(']') - 1);
            continue;
        }
        std::smatch m;
        if (std::regex_match(line, m, entryLine))
            list.push_back({ fault, { m[1], m[2], m[3], m[4], m[5] } });
    }
    return list;
}

std::string inQuotes(const std::string& text)
{
    return "\"" + text + "\"";
}

// "cut: "x"" and the like, as the legibility check words them, into a rule and its text.
Finding fromProblem(const std::string& problem)
{
    static const std::regex form(R"(^(cut|small|overlap|over an icon|contrast)[^:]*: ([\s\S]*)$)");
    std::smatch m;
    if (!std::regex_match(problem, m, form))
        return { "", "", "", "other", inQuotes(problem) };
    std::string rule = m[1];
    if (rule == "over an icon")
        rule = "icon";
    return { "", "", "", rule, m[2] };
}

class ScreenSweepTest : public Stage {
protected:
    struct Checks {
        bool layout { false };
        bool texts { true };
        bool pictures { false };
    };

    void TearDown() override
    {
        Stage::TearDown();
        report();
    }

    void use(const Device& d, const Language& l)
    {
        clear();
        // Timers the last screens left behind would run through every later entry.
        zx::RunLoop::main().reset();
        // The last device's window leaves the screen: every window shown is drawn into each frame.
        if (window)
            window->setHidden(true);
        useDevice(d.screen);
        useLanguage(l.code, l.locale);
        m_covered.insert({ d.name, l.code });
    }

    // Shows one entry; false when it left nothing on the window.
    bool show(const Entry& entry)
    {
        clear();
        rewind();
        entry.show(*this);
        m_picture = frame();
        return m_picture != nullptr;
    }

    std::vector<std::string> textsShown()
    {
        auto texts = drawnTexts::of(*window);
        for (const auto& dialog : dialogs())
            for (const auto& text : drawnTexts::of(*dialog))
                texts.push_back(text);
        for (const auto& text : extraTexts)
            texts.push_back(text);
        return texts;
    }

    void note(const Entry& entry, const Device& d, const Language& l, std::string rule, std::string text)
    {
        m_ran.insert(rule);
        m_findings.push_back({ entry.name, d.name, l.code, std::move(rule), std::move(text) });
    }

    void sweep(const std::vector<const Device*>& devices, const std::vector<const Language*>& languages, Checks checks)
    {
        if (checks.layout)
            m_ran.insert({ "cut", "small", "overlap", "together", "icon", "contrast", "outside", "blank" });
        if (checks.texts)
            m_ran.insert("english");
        auto list = chosenEntries();
        for (const auto* d : devices) {
            for (const auto* l : languages) {
                use(*d, *l);
                auto began = std::chrono::steady_clock::now();
                for (const auto& entry : list) {
                    SCOPED_TRACE(entry.name + " " + d->name + " " + l->code);
                    auto started = std::chrono::steady_clock::now();
                    show(entry);
                    double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
                    // A slow entry waits for a load that does not end: the sweep's time goes there.
                    if (took > (std::getenv("ZX_SWEEP_SLOW") ? std::atof(std::getenv("ZX_SWEEP_SLOW")) : 3.0))
                        std::fprintf(
                            stderr, "slow entry %s %s %s: %.1f s\n", entry.name.c_str(), d->name, l->code, took);
                    if (checks.texts)
                        checkTexts(entry, *d, *l);
                    if (checks.layout)
                        checkLayout(entry, *d, *l);
                    if (checks.pictures)
                        writePicture(entry, *d, *l);
                }
                std::fprintf(stderr, "swept %s %s in %.1f s\n", d->name, l->code,
                    std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count());
            }
        }
        clear();
    }

    // Entries picked by name (ZX_SWEEP_ONLY, a regular expression), to look at
    // one screen again without sweeping them all.
    std::vector<Entry> chosenEntries()
    {
        auto list = entries();
        if (const char* only = std::getenv("ZX_SWEEP_ONLY"))
            std::erase_if(
                list, [pattern = std::regex(only)](const Entry& e) { return !std::regex_match(e.name, pattern); });
        for (const auto& e : list)
            m_sweptEntries.insert(e.name);
        return list;
    }

    void writePicture(const Entry& entry, const Device& d, const Language& l)
    {
        auto folder = std::filesystem::path(ZX_BINARY_DIR) / "screen-sweep" / (std::string(d.name) + "-" + l.code);
        std::filesystem::create_directories(folder);
        m_picture->writePNG((folder / (entry.name + ".png")).string());
    }

    // (b) No English and no catalogue text left untranslated.
    void checkTexts(const Entry& entry, const Device& d, const Language& l)
    {
        if (std::string(l.code) == "en")
            return;
        const TranslationRow* row = nullptr;
        for (const auto& r : TranslationTable::rows())
            if (r.lcid == l.lcid)
                row = &r;
        for (const auto& whole : textsShown()) {
            for (const auto& text : lines(whole)) {
                if (kAllowed.count(text) || text.find(ShareTexts::kVia) != std::string::npos)
                    continue;
                if (sources().count(text)) {
                    const TranslationPair* pair = row ? TranslationTable::firstMatch(*row, text) : nullptr;
                    if (!pair || pair->translation != text)
                        note(entry, d, l, "english", inQuotes(text));
                    continue;
                }
                if (l.otherScript && englishSentence(text))
                    note(entry, d, l, "english", inQuotes(text));
            }
        }
    }

    static std::vector<std::string> lines(const std::string& text)
    {
        std::vector<std::string> out;
        std::string cleaned = std::regex_replace(text, std::regex("<br/>|<[^>]*>|\r"), "\n");
        std::istringstream in(cleaned);
        std::string line;
        while (std::getline(in, line))
            if (!line.empty())
                out.push_back(line);
        return out;
    }

    static bool englishSentence(const std::string& text)
    {
        static const std::regex word("[A-Za-z]+");
        int latinWords = 0;
        bool common = false;
        for (auto it = std::sregex_iterator(text.begin(), text.end(), word); it != std::sregex_iterator(); ++it) {
            std::string w = it->str();
            if (w.size() >= 2)
                ++latinWords;
            std::transform(w.begin(), w.end(), w.begin(), ::tolower);
            common = common || kEnglishWords.count(w);
        }
        return latinWords >= 2 && common;
    }

    static const std::set<std::string>& sources()
    {
        static const std::set<std::string> all = [] {
            std::set<std::string> texts;
            for (auto text : TranslationTable::sourceTexts())
                texts.insert(std::string(text));
            return texts;
        }();
        return all;
    }

    // The part of the window an entry is about: the popover or dialog on
    // top, the side menu, else the whole window.
    const zx::View& focus(const Entry& entry)
    {
        const zx::View* found = nullptr;
        std::function<void(const zx::View&)> walk = [&](const zx::View& view) {
            if (view.isHidden())
                return;
            bool top = entry.kind == Kind::Popover ? dynamic_cast<const KVPopoverContainerView*>(&view) != nullptr
                : entry.kind == Kind::Dialog
                ? dynamic_cast<const zx::AlertView*>(&view) || dynamic_cast<const PaneAlertView*>(&view)
                : false;
            if (top)
                found = &view;
            for (const auto& sub : view.subviews())
                walk(*sub);
        };
        walk(*window);
        if (entry.kind == Kind::Dialog && !dialogs().empty())
            found = dialogs().back().get();
        bool presented = entry.kind == Kind::Settings || entry.kind == Kind::AddCity || entry.kind == Kind::Widget;
        if (presented && m_main && m_main->presentedViewController())
            found = m_main->presentedViewController()->view();
        if (widgetPanel())
            found = widgetPanel();
        if (entry.kind == Kind::SideMenu && container() && container()->underRightViewController())
            found = container()->underRightViewController()->view();
        return found ? *found : *window;
    }

    // (c) and (d): legible texts, nothing outside the window, no blank content area.
    void checkLayout(const Entry& entry, const Device& d, const Language& l)
    {
        auto picture = m_picture;
        ASSERT_TRUE(picture);
        const zx::View& root = focus(entry);
        zx::Rect area = root.convertRectToView(root.bounds(), nullptr).intersection(window->bounds());
        std::vector<legibility::ShownIcon> icons;
        auto shown = legibility::texts(root, &icons);
        // Texts a clipping view hides wholly (the pager's other pages) are not drawn at all.
        std::erase_if(shown, [&](const legibility::ShownText& text) {
            zx::Rect visible = legibility::detail::visiblePart(*text.view, text.box).intersection(area);
            return visible.width() <= 0.5 || visible.height() <= 0.5;
        });
        for (size_t i = 0; i < shown.size(); ++i) {
            const auto& text = shown[i];
            if (text.cut)
                note(entry, d, l, "cut", inQuotes(text.text));
            if (text.points < 9 - 0.05)
                note(entry, d, l, "small", inQuotes(text.text));
            for (size_t j = i + 1; j < shown.size(); ++j)
                if (legibility::detail::overlap(text.box, shown[j].box, 1))
                    note(entry, d, l, "overlap", inQuotes(text.text) + " and " + inQuotes(shown[j].text));
                else if (legibility::detail::runTogether(text, shown[j]))
                    note(entry, d, l, "together", inQuotes(text.text) + " and " + inQuotes(shown[j].text));
            for (const auto& icon : icons) {
                if (icon.box.width() * icon.box.height() > 0.125 * area.width() * area.height())
                    continue;
                if (legibility::detail::isAncestor(icon.view, text.view)
                    || legibility::detail::inside(text.box, icon.box))
                    continue;
                if (legibility::detail::overlap(text.box, icon.box, 1))
                    note(entry, d, l, "icon", inQuotes(text.text));
            }
            if (!given(entry, text.color) && legibility::contrast(text, *picture) < 4.5)
                note(entry, d, l, "contrast", inQuotes(text.text));
        }
        zx::Rect bounds = window->bounds();
        for (const auto& view : window->subviews()) {
            if (!view->isHidden() && !main_screen_test::inside(view->frame(), bounds))
                note(entry, d, l, "outside", inQuotes(typeid(*view).name()));
        }
        if (&root != window.get() && !main_screen_test::inside(root.convertRectToView(root.bounds(), nullptr), bounds))
            note(entry, d, l, "outside", inQuotes(kindName(entry.kind)));
        if (entry.kind == Kind::ModePage || entry.kind == Kind::EventsTab) {
            double band = blankBand(*picture);
            if (band > 0.22 * bounds.height())
                note(entry, d, l, "blank", inQuotes(std::to_string(int(band / 10) * 10) + " pt"));
        }
    }

    static bool given(const Entry& entry, const zx::Color& colour)
    {
        for (const auto& g : kGivenColours)
            if ((g.entry == std::string("*") || entry.name == g.entry)
                && std::fabs(colour.r - g.colour.r) + std::fabs(colour.g - g.colour.g)
                        + std::fabs(colour.b - g.colour.b)
                    < 0.02)
                return true;
        return false;
    }

    // The tallest run of rows (points) of one colour across the screen, give
    // or take a few specks (the stars of the night sky behind the pages).
    static double blankBand(const zx::Image& picture)
    {
        int run = 0, longest = 0;
        for (int y = 0; y < picture.pixelHeight(); ++y) {
            zx::Color ground = picture.pixel(picture.pixelWidth() / 3, y);
            int samples = 0, specks = 0;
            for (int x = 0; x < picture.pixelWidth(); x += 3, ++samples) {
                zx::Color p = picture.pixel(x, y);
                if (std::fabs(p.r - ground.r) + std::fabs(p.g - ground.g) + std::fabs(p.b - ground.b) > 0.1)
                    ++specks;
            }
            run = specks * 50 <= samples ? run + 1 : 0;
            longest = std::max(longest, run);
        }
        return longest / picture.scale();
    }

    // (a) The same texts with the computer in the location's zone and in zones on other dates.
    void sweepZones(const Device& d, const Language& l)
    {
        m_ran.insert("zone");
        use(d, l);
        for (const auto& entry : chosenEntries()) {
            SCOPED_TRACE(entry.name);
            std::map<std::string, std::multiset<std::string>> seen;
            for (const char* zone : { kZone, "Pacific/Pago_Pago", "Asia/Tokyo" }) {
                zx::ScopedTimeZone computer(*zx::TimeZone::named(zone));
                show(entry);
                for (const auto& text : textsShown())
                    for (const auto& line : lines(text))
                        seen[zone].insert(line);
                clear();
            }
            for (const char* zone : { "Pacific/Pago_Pago", "Asia/Tokyo" }) {
                for (const auto& text : seen[zone])
                    if (!seen[kZone].count(text) && !kLoading.count(text))
                        note(entry, d, l, "zone", inQuotes(std::string(zone) + ": " + text));
            }
        }
    }

    // Every finding not in the known list fails; known ones that no longer occur are told.
    void report()
    {
        auto known = readKnown();
        std::vector<std::string> fresh;
        for (const auto& f : m_findings) {
            bool matched = false;
            for (auto& k : known) {
                const auto& p = k.pattern;
                if (fieldMatches(p.entry, f.entry) && fieldMatches(p.device, f.device)
                    && fieldMatches(p.language, f.language) && p.rule == f.rule && fieldMatches(p.text, f.text)) {
                    k.seen = true;
                    matched = true;
                }
            }
            if (!matched)
                fresh.push_back(f.line());
        }
        std::sort(fresh.begin(), fresh.end());
        fresh.erase(std::unique(fresh.begin(), fresh.end()), fresh.end());
        std::string list;
        for (const auto& line : fresh)
            list += "\n  " + line;
        EXPECT_TRUE(fresh.empty()) << fresh.size() << " findings not in the known list:" << list;
        bool strict = std::getenv("ZX_SWEEP_STRICT") && std::string(std::getenv("ZX_SWEEP_STRICT")) == "1";
        for (const auto& k : known) {
            if (k.seen || !m_ran.count(k.pattern.rule) || !coveredBy(k.pattern) || !swept(k.pattern.entry))
                continue;
            std::printf("[%s] mended, remove from the list: %s\n", k.fault.c_str(), k.pattern.line().c_str());
            EXPECT_FALSE(strict) << "mended: " << k.pattern.line();
        }
    }

    bool swept(const std::string& entry) const { return entry == "*" || m_sweptEntries.count(entry); }

    bool coveredBy(const Finding& pattern) const
    {
        for (const auto& [d, l] : m_covered)
            if (fieldMatches(pattern.device, d) && fieldMatches(pattern.language, l))
                return true;
        return false;
    }

    zx::ImagePtr m_picture;
    std::vector<Finding> m_findings;
    std::set<std::string> m_ran;
    std::set<std::pair<std::string, std::string>> m_covered;
    std::set<std::string> m_sweptEntries;
};

std::vector<const Language*> languages(std::initializer_list<const char*> codes)
{
    std::vector<const Language*> list;
    for (const char* code : codes)
        list.push_back(&languageNamed(code));
    return list;
}

} // namespace screen_sweep_test

using screen_sweep_test::deviceNamed;
using screen_sweep_test::languageNamed;
using screen_sweep_test::languages;
using screen_sweep_test::ScreenSweepTest;

// The four looked-at pairs, every check and every picture.
TEST_F(ScreenSweepTest, Phone35Arabic)
{
    sweep({ &deviceNamed("phone-3.5") }, languages({ "ar" }), { true, true, true });
}

TEST_F(ScreenSweepTest, Phone4Russian)
{
    sweep({ &deviceNamed("phone-4") }, languages({ "ru" }), { true, true, true });
}

TEST_F(ScreenSweepTest, Pad129Japanese)
{
    sweep({ &deviceNamed("pad-12.9") }, languages({ "ja" }), { true, true, true });
}

TEST_F(ScreenSweepTest, Phone47English)
{
    sweep({ &deviceNamed("phone-4.7") }, languages({ "en" }), { true, true, true });
}

// The other devices, each in one of the four languages, turn by turn, two
// devices a case: a sweep slows as its process ages, and ctest runs the cases
// side by side.
class ScreenSweepTurnTest : public ScreenSweepTest, public testing::WithParamInterface<int> { };

TEST_P(ScreenSweepTurnTest, OtherDevicesInTurn)
{
    const char* const devices[] = { "phone-5.5", "phone-x", "phone-xs-max", "phone-xr", "pad-9.7", "pad-10.5" };
    const char* const turn[] = { "en", "ru", "ar", "ja" };
    // Their pictures on request (ZX_SWEEP_PICTURES=1): writing them is much of the time.
    bool pictures = std::getenv("ZX_SWEEP_PICTURES") != nullptr;
    for (int i = 2 * GetParam(); i < 2 * GetParam() + 2; ++i)
        sweep({ &deviceNamed(devices[i]) }, languages({ turn[i % 4] }), { true, true, pictures });
}

INSTANTIATE_TEST_SUITE_P(Pairs, ScreenSweepTurnTest, testing::Range(0, 3));

// The text check in every other language of the table, on one phone, four
// languages a case.
class ScreenSweepLanguagesTest : public ScreenSweepTest, public testing::WithParamInterface<int> { };

TEST_P(ScreenSweepLanguagesTest, TextsInEveryLanguage)
{
    std::vector<const screen_sweep_test::Language*> rest;
    for (const auto& l : screen_sweep_test::kLanguages)
        if (!std::set<std::string> { "en", "ru", "ar", "ja" }.count(l.code))
            rest.push_back(&l);
    std::vector<const screen_sweep_test::Language*> part;
    for (size_t i = 4 * GetParam(); i < rest.size() && i < 4 * size_t(GetParam()) + 4; ++i)
        part.push_back(rest[i]);
    sweep({ &deviceNamed("phone-4.7") }, part, { false, true, false });
}

INSTANTIATE_TEST_SUITE_P(Fours, ScreenSweepLanguagesTest, testing::Range(0, 8));

TEST_F(ScreenSweepTest, TheComputersZoneChangesNoText)
{
    sweepZones(deviceNamed("phone-4.7"), languageNamed("en"));
}
