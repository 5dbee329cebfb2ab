// The application as a screen reader meets it, in a real window under Xvfb
// with the desktop's accessibility bus running on a private session bus:
// read through the bus's own client library, the program is in the
// registry under its name, its header buttons are named in the interface
// language, a button's action does what its click does, and the keyboard
// alone walks the header and opens the side menu.

#include "app/AppWindowTestSupport.h"
#include "platform/services/testing/PrivateDBus.h"
#include "window-harness/AtspiReading.h"
#include "window-harness/WindowHarness.h"

#include <gtest/gtest.h>

#ifdef ZX_HAVE_ATSPI
#include <atspi/atspi.h>
#endif

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <regex>
#include <string>
#include <vector>

using namespace zx;
using zx::testing::PrivateDBus;

// Named, so that its helpers stand apart from the other window tests' in a unity build.
namespace accessibility_window_test {

#ifdef ZX_HAVE_ATSPI
using namespace zx::atspi_reading;
#endif

constexpr const char* kBusLauncher = "/usr/libexec/at-spi-bus-launcher";
const std::vector<std::pair<std::string, std::string>> kReaderPlaces { { "10001", "New York" } };

// The desktop's accessibility bus launcher on the private session bus, with a
// runtime folder of its own so that its socket is the test's alone.
class ReaderBus {
public:
    explicit ReaderBus(const std::string& runtimeFolder)
    {
        std::filesystem::create_directories(runtimeFolder);
        std::filesystem::permissions(runtimeFolder, std::filesystem::perms::owner_all);
        GSubprocessLauncher* launcher = g_subprocess_launcher_new(G_SUBPROCESS_FLAGS_NONE);
        g_subprocess_launcher_setenv(launcher, "XDG_RUNTIME_DIR", runtimeFolder.c_str(), TRUE);
        g_subprocess_launcher_unsetenv(launcher, "DISPLAY");
        m_process = g_subprocess_launcher_spawn(launcher, nullptr, kBusLauncher, nullptr);
        g_object_unref(launcher);
    }
    ~ReaderBus()
    {
        if (!m_process)
            return;
        // Asked, the launcher takes its bus and registry down with it.
        g_subprocess_send_signal(m_process, SIGTERM);
        g_subprocess_wait(m_process, nullptr, nullptr);
        g_object_unref(m_process);
    }
    // Waits until the launcher answers on the session bus.
    bool waitForBus()
    {
        return m_process && waitUntil([] { return !busAddress().empty(); }, 15);
    }
    static std::string busAddress()
    {
        GDBusConnection* session = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
        if (!session)
            return {};
        GVariant* reply = g_dbus_connection_call_sync(session, "org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus",
            "GetAddress", nullptr, G_VARIANT_TYPE("(s)"), G_DBUS_CALL_FLAGS_NO_AUTO_START, 2000, nullptr, nullptr);
        g_object_unref(session);
        if (!reply)
            return {};
        const char* address = nullptr;
        g_variant_get(reply, "(&s)", &address);
        std::string text = address ? address : "";
        g_variant_unref(reply);
        return text;
    }

private:
    GSubprocess* m_process { nullptr };
};

#ifdef ZX_HAVE_ATSPI

std::vector<Element> elementsOf(AtspiAccessible* application)
{
    std::vector<Element> all;
    collect(application, all);
    return all;
}

const Element* findElement(const std::vector<Element>& all, const std::string& role, const std::string& name)
{
    for (const auto& each : all) {
        if (each.role == role && each.name == name)
            return &each;
    }
    return nullptr;
}

bool hasState(const Element& element, AtspiStateType state)
{
    auto states = atspi_accessible_get_state_set(element.object.get());
    bool has = atspi_state_set_contains(states, state);
    g_object_unref(states);
    return has;
}

// The names of the elements of the role that have the state, in tree order.
std::vector<std::string> namesWithState(const std::vector<Element>& all, const std::string& role, AtspiStateType state)
{
    std::vector<std::string> names;
    for (const auto& each : all) {
        if (each.role == role && hasState(each, state))
            names.push_back(each.name);
    }
    return names;
}

struct Focused {
    std::string id; // the object's own, apart from its name (two buttons may have none)
    std::string name;
    std::string role;
};

Focused focusedElement(AtspiAccessible* application)
{
    for (const auto& each : elementsOf(application)) {
        auto states = atspi_accessible_get_state_set(each.object.get());
        bool focused = atspi_state_set_contains(states, ATSPI_STATE_FOCUSED);
        g_object_unref(states);
        if (focused)
            return { text(atspi_accessible_get_accessible_id(each.object.get(), nullptr)), each.name, each.role };
    }
    return {};
}

bool sidePanelOpen(const Screenshot& s)
{
    return s.fraction({ 120, 600, 200, 40 }, [](const Rgb& c) { return c.near(Rgb { 64, 64, 64 }, 12); }) > 0.9;
}

// The program started in the harness with the accessibility bus running,
// and the reader's client joined to the same bus.
struct ReaderSession {
    PrivateDBus bus { G_BUS_TYPE_SESSION };
    WindowHarness harness;
    std::unique_ptr<ReaderBus> readerBus;
    std::unique_ptr<AppWindow> app;
    std::shared_ptr<AtspiAccessible> application;
    std::string problem;

    bool joined { false };
    // What a test sets before the program starts, besides the language.
    std::function<void(cfgService&)> settings;

    // Starts the program in the language with the places saved (in the
    // main-screen mode `guiMode`) and joins the reader's client to its bus.
    void open(const std::string& language, const std::vector<std::pair<std::string, std::string>>& places, int guiMode)
    {
        if (!bus.isRunning() || !std::filesystem::exists(kBusLauncher)) {
            problem = "skip";
            return;
        }
        readerBus = std::make_unique<ReaderBus>(harness.path("a11y-runtime"));
        if (!readerBus->waitForBus()) {
            problem = "the accessibility bus did not start";
            return;
        }
        saveLocations(harness, places, guiMode);
        editSettings(harness, [&](cfgService& cfg) {
            cfg.setLanguage(language);
            if (settings)
                settings(cfg);
        });
        app = harness.launch({});
        if (!app->waitForWindow()) {
            problem = "no window: " + app->output();
            return;
        }
        atspi_init();
        joined = true;
        application = findApplication("ZephyrixClock", 20);
        if (!application)
            problem = "the program is not in the registry\n" + app->output();
    }
    ~ReaderSession()
    {
        application.reset();
        if (app) {
            app->close();
            app->waitForExit(15);
        }
        if (joined)
            atspi_exit();
    }
};

// Every reader test: the program up under a reader, its header on the bus
// and its window holding the keyboard.
class AccessibilityWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (std::string missing = WindowHarness::missingTools(); !missing.empty())
            GTEST_SKIP() << "window tests need " << missing;
    }
    // Starts the program and waits until the push button `ready` (a header
    // button, in the language) is on the bus.
    void start(const std::string& language = "en", const std::string& ready = "Menu",
        const std::vector<std::pair<std::string, std::string>>& places = kReaderPlaces, int guiMode = 0)
    {
        session.open(language, places, guiMode);
        if (session.problem == "skip")
            GTEST_SKIP() << "needs dbus-daemon and at-spi2-core";
        ASSERT_TRUE(session.problem.empty()) << session.problem;
        ASSERT_TRUE(waitUntil([&] { return findElement(elements(), "push button", ready) != nullptr; }, 20))
            << describe(elements());
        ASSERT_TRUE(session.app->focus());
    }
    std::vector<Element> elements() const { return elementsOf(session.application.get()); }
    // The first element `wanted` accepts, once one is on the bus.
    std::optional<Element> waitForElement(const std::function<bool(const Element&)>& wanted, double seconds = 15) const
    {
        std::optional<Element> found;
        waitUntil(
            [&] {
                auto all = elements();
                auto at = std::find_if(all.begin(), all.end(), wanted);
                if (at != all.end())
                    found = *at;
                return found.has_value();
            },
            seconds);
        return found;
    }
    // Presses the first element `wanted` accepts once one is on the bus and
    // the press takes. A screen that has just come may still be putting its
    // rows in place, so an element read a moment before can be gone by the
    // press; a reader then reads the screen again, and so does this.
    bool pressWhenShown(const std::function<bool(const Element&)>& wanted, double seconds = 15) const
    {
        return waitUntil(
            [&] {
                auto all = elements();
                auto at = std::find_if(all.begin(), all.end(), wanted);
                return at != all.end() && press(*at);
            },
            seconds);
    }
    // Runs the element's action, as a reader's "click".
    static bool press(const Element& element)
    {
        AtspiAction* action = atspi_accessible_get_action_iface(element.object.get());
        bool done = action && atspi_action_do_action(action, 0, nullptr);
        if (action)
            g_object_unref(action);
        return done;
    }
    // The header's buttons by the names a reader hears, and the dial's hours
    // each read as one element ("3 PM, 12°, light rain").
    void expectHeaderNamed(const char* language, const std::vector<const char*>& buttons);

    ReaderSession session;
};

// Starts the fixture's program (see AccessibilityWindow::start); a test
// that could not start ends there.
#define ZX_START_READER(...)                                                                                           \
    do {                                                                                                               \
        start(__VA_ARGS__);                                                                                            \
        if (IsSkipped() || HasFatalFailure())                                                                          \
            return;                                                                                                    \
    } while (0)

void AccessibilityWindow::expectHeaderNamed(const char* language, const std::vector<const char*>& buttons)
{
    ZX_START_READER(language, buttons.front());
    auto frame = own(atspi_accessible_get_child_at_index(session.application.get(), 0, nullptr));
    ASSERT_TRUE(frame);
    EXPECT_EQ(atspi_accessible_get_role(frame.get(), nullptr), ATSPI_ROLE_FRAME);
    std::vector<Element> all;
    bool named = false, sectors = false;
    // The buttons come with the window; the hours only once the forecast has
    // loaded, which under load may take a while longer.
    waitUntil(
        [&] {
            all = elementsOf(session.application.get());
            named = std::all_of(buttons.begin(), buttons.end(),
                [&](const char* name) { return findElement(all, "push button", name); });
            sectors = std::any_of(all.begin(), all.end(),
                [](const Element& e) { return e.role == "image" && e.name.find(", ") != std::string::npos; });
            return named && sectors;
        },
        kWindowWaitSeconds);
    EXPECT_TRUE(named) << describe(all);
    EXPECT_TRUE(sectors) << "no hour of the dial is read as one element\n" << describe(all);
}

// New York has radar coverage: the second mode button is the radar's.
TEST_F(AccessibilityWindow, TheHeaderButtonsAreNamedInEnglish)
{
    expectHeaderNamed("en", { "Days", "Radar", "Menu", "Update" });
}

TEST_F(AccessibilityWindow, TheHeaderButtonsAreNamedInArabic)
{
    expectHeaderNamed("ar", { "الأيام", "الرادار", "القائمة", "تحديث" });
}

TEST_F(AccessibilityWindow, AButtonsActionOpensItsScreenAsAClickWould)
{
    ZX_START_READER("en", "Days");
    std::vector<Element> all;
    const Element* days = nullptr;
    waitUntil(
        [&] {
            all = elementsOf(session.application.get());
            days = findElement(all, "push button", "Days");
            return days != nullptr;
        },
        20);
    ASSERT_TRUE(days) << describe(all);
    AtspiAction* action = atspi_accessible_get_action_iface(days->object.get());
    ASSERT_TRUE(action);
    EXPECT_EQ(text(atspi_action_get_action_name(action, 0, nullptr)), "click");
    EXPECT_TRUE(atspi_action_do_action(action, 0, nullptr));
    g_object_unref(action);
    // The days mode is saved as soon as it is shown; its button then leads back to the hours.
    EXPECT_TRUE(waitUntil(
        [&] { return session.harness.readSettings().find("<string>days</string>") != std::string::npos; }, 15))
        << session.harness.readSettings();
    EXPECT_TRUE(waitUntil(
        [&] { return findElement(elementsOf(session.application.get()), "push button", "Hours") != nullptr; }, 15))
        << describe(elementsOf(session.application.get()));
}

TEST_F(AccessibilityWindow, TabReachesTheHeaderButtonsAndEnterOnMenuOpensTheSideMenu)
{
    ZX_START_READER();
    std::vector<std::string> walked;
    std::string lastId;
    for (int i = 0; i < 40 && (walked.empty() || walked.back() != "Menu"); ++i) {
        ASSERT_TRUE(session.app->key("Tab"));
        Focused now;
        ASSERT_TRUE(waitUntil(
            [&] {
                now = focusedElement(session.application.get());
                return !now.id.empty() && now.id != lastId;
            },
            10))
            << "the focus did not move after " << walked.size() << " tabs";
        lastId = now.id;
        walked.push_back(now.name);
    }
    std::string order;
    for (const auto& each : walked)
        order += each + " | ";
    ASSERT_EQ(walked.back(), "Menu") << order;
    auto at = [&](const std::string& name) { return std::find(walked.begin(), walked.end(), name) - walked.begin(); };
    // Reading order: the header row (its mode buttons) comes before the status strip's menu button.
    EXPECT_LT(at("Days"), at("Menu")) << order;
    EXPECT_LT(at("Radar"), at("Menu")) << order;
    ASSERT_TRUE(session.app->key("Return"));
    bool opened = false;
    auto shot = session.app->waitForScreen(sidePanelOpen, 15, &opened);
    EXPECT_TRUE(opened);
    if (shot)
        shot->save(session.harness.path("menu-by-keyboard.png"));
}

// Presses Tab until the focus lies on an element `wanted` accepts; what the
// focus met on the way goes to `walked`, for the failure message.
bool tabTo(ReaderSession& session, const std::function<bool(const Focused&)>& wanted, std::string& walked)
{
    walked.clear();
    std::string lastId;
    // A screen that came up may have given the focus to it already.
    Focused already = focusedElement(session.application.get());
    if (!already.id.empty() && wanted(already)) {
        walked = already.role + " \"" + already.name + "\" (already) | ";
        return true;
    }
    lastId = already.id;
    for (int i = 0; i < 60; ++i) {
        if (!session.app->key("Tab"))
            return false;
        Focused now;
        bool moved = waitUntil(
            [&] {
                now = focusedElement(session.application.get());
                return !now.id.empty() && now.id != lastId;
            },
            5);
        // A Tab pressed while a screen slides in may land on the leaving one.
        if (!moved) {
            walked += "(no move) | ";
            continue;
        }
        lastId = now.id;
        walked += now.role + " \"" + now.name + "\" | ";
        if (wanted(now))
            return true;
    }
    return false;
}

bool hasElement(ReaderSession& session, const std::function<bool(const Element&)>& wanted, double seconds)
{
    return waitUntil(
        [&] {
            auto all = elementsOf(session.application.get());
            return std::any_of(all.begin(), all.end(), wanted);
        },
        seconds);
}

// The texts the bus's events of one kind carry, as a reader listening for
// them hears them ("object:announcement": what is said;
// "object:property-change:accessible-name": an element's new name).
class HeardEvents {
public:
    explicit HeardEvents(std::string kind)
        : m_kind(std::move(kind))
    {
        m_listener = atspi_event_listener_new(&HeardEvents::heard, this, nullptr);
        m_registered = atspi_event_listener_register(m_listener, m_kind.c_str(), nullptr);
    }
    ~HeardEvents()
    {
        atspi_event_listener_deregister(m_listener, m_kind.c_str(), nullptr);
        g_object_unref(m_listener);
    }
    bool registered() const { return m_registered; }
    // Waits, delivering the bus's events, until one said what `wanted` accepts.
    bool waitFor(const std::function<bool(const std::string&)>& wanted, double seconds)
    {
        return waitUntil(
            [&] {
                while (g_main_context_iteration(nullptr, FALSE)) { }
                return std::any_of(m_texts.begin(), m_texts.end(), wanted);
            },
            seconds);
    }
    const std::vector<std::string>& texts() const { return m_texts; }

private:
    static void heard(AtspiEvent* event, void* data)
    {
        auto* self = static_cast<HeardEvents*>(data);
        if (G_VALUE_HOLDS_STRING(&event->any_data))
            self->m_texts.emplace_back(g_value_get_string(&event->any_data));
        g_boxed_free(ATSPI_TYPE_EVENT, event);
    }

    std::string m_kind;
    AtspiEventListener* m_listener { nullptr };
    bool m_registered { false };
    std::vector<std::string> m_texts;
};

// The walk a keyboard user takes, no mouse event sent: the days mode, a
// day's details, the side menu, London added through the search, Celsius
// chosen in Options, and back to the clock.
TEST_F(AccessibilityWindow, TheKeyboardAloneWalksFromTheDaysToAddingLondonAndTheUnitAndBack)
{
    ZX_START_READER("en", "Days");
    HeardEvents newNames("object:property-change:accessible-name");
    ASSERT_TRUE(newNames.registered());
    std::string walked;
    auto named = [](const char* name) { return [name](const Focused& f) { return f.name == name; }; };

    ASSERT_TRUE(tabTo(session, named("Days"), walked)) << walked;
    ASSERT_TRUE(session.app->key("Return"));
    auto isTile = [](const auto& e) { return e.role == "list item"; };
    ASSERT_TRUE(hasElement(session, isTile, 15)) << describe(elementsOf(session.application.get()));

    ASSERT_TRUE(tabTo(session, isTile, walked)) << walked;
    std::string first = focusedElement(session.application.get()).name;
    ASSERT_TRUE(session.app->key("Right"));
    ASSERT_TRUE(waitUntil([&] { return focusedElement(session.application.get()).name != first; }, 10))
        << "the arrow stays on " << first;
    // The details below the strip are drawn for the chosen day: they change.
    auto before = session.app->waitForScreen([](const Screenshot&) { return true; }, 10);
    ASSERT_TRUE(before);
    ASSERT_TRUE(session.app->key("Return"));
    auto detailsChanged = [&](const Screenshot& now) {
        int changed = 0;
        int top = now.height() / 3;
        for (int y = top; y < now.height(); y += 2) {
            for (int x = 0; x < now.width(); x += 2)
                changed += !now.pixel(x, y).near(before->pixel(x, y), 8);
        }
        return changed > (now.width() / 2) * ((now.height() - top) / 2) / 50;
    };
    bool details = false;
    auto shot = session.app->waitForScreen(detailsChanged, 15, &details);
    EXPECT_TRUE(details) << "the day's details did not change for the day Enter chose";
    if (shot)
        shot->save(session.harness.path("walk-details.png"));

    ASSERT_TRUE(tabTo(session, named("Menu"), walked)) << walked;
    ASSERT_TRUE(session.app->key("Return"));
    bool opened = false;
    shot = session.app->waitForScreen(sidePanelOpen, 15, &opened);
    EXPECT_TRUE(opened);
    if (shot)
        shot->save(session.harness.path("walk-menu.png"));

    ASSERT_TRUE(tabTo(session, named("Add location"), walked)) << walked;
    ASSERT_TRUE(session.app->key("Return"));
    auto startsWith = [](const char* role, const char* start) {
        return [role, start](const auto& e) { return e.role == role && e.name.rfind(start, 0) == 0; };
    };
    ASSERT_TRUE(hasElement(session, startsWith("table cell", "Manually"), 15))
        << describe(elementsOf(session.application.get()));
    ASSERT_TRUE(tabTo(session, startsWith("table cell", "Manually"), walked)) << walked;
    ASSERT_TRUE(session.app->key("Return"));
    ASSERT_TRUE(hasElement(
        session, [](const auto& e) { return e.role == "entry"; }, 15))
        << describe(elementsOf(session.application.get()));
    ASSERT_TRUE(session.app->type("London"));
    auto london = startsWith("table cell", "London, United Kingdom");
    ASSERT_TRUE(hasElement(session, london, 15)) << describe(elementsOf(session.application.get()));
    // Escape ends the typing, so that Enter reaches the chosen result rather than the field.
    ASSERT_TRUE(session.app->key("Escape"));
    ASSERT_TRUE(tabTo(session, london, walked)) << walked;
    ASSERT_TRUE(session.app->key("Return"));
    ASSERT_TRUE(hasElement(session, startsWith("push button", "World Weather"), 15))
        << describe(elementsOf(session.application.get()));
    // The provider's question stands over the application as a dialog.
    std::vector<std::string> tops;
    for (gint i = 0; i < atspi_accessible_get_child_count(session.application.get(), nullptr); ++i) {
        auto top = own(atspi_accessible_get_child_at_index(session.application.get(), i, nullptr));
        tops.push_back(top ? text(atspi_accessible_get_role_name(top.get(), nullptr)) : "");
    }
    EXPECT_EQ(tops, (std::vector<std::string> { "frame", "dialog" }));
    ASSERT_TRUE(tabTo(session, named("World Weather"), walked)) << walked;
    ASSERT_TRUE(session.app->key("Return"));
    // The header's name, a button that opens the location list, names the new place.
    ASSERT_TRUE(hasElement(session, startsWith("push button", "London"), 20))
        << "London was not added\n"
        << describe(elementsOf(session.application.get()));

    ASSERT_TRUE(tabTo(session, named("Menu"), walked)) << walked;
    ASSERT_TRUE(session.app->key("Return"));
    ASSERT_TRUE(hasElement(session, startsWith("table cell", "Options"), 15));
    ASSERT_TRUE(tabTo(session, startsWith("table cell", "Options"), walked)) << walked;
    ASSERT_TRUE(session.app->key("Return"));
    ASSERT_TRUE(hasElement(session, startsWith("table cell", "Units:"), 15));
    ASSERT_TRUE(tabTo(session, startsWith("table cell", "Units:"), walked)) << walked;
    ASSERT_TRUE(session.app->key("Return"));
    ASSERT_TRUE(hasElement(session, startsWith("table cell", "Temperature"), 15));
    ASSERT_TRUE(tabTo(session, startsWith("table cell", "Temperature"), walked)) << walked;
    ASSERT_TRUE(session.app->key("Return"));
    ASSERT_TRUE(hasElement(session, startsWith("table cell", "Celsius"), 15));
    ASSERT_TRUE(tabTo(session, startsWith("table cell", "Celsius"), walked)) << walked;
    ASSERT_TRUE(session.app->key("Return"));
    // Escape leaves each screen as its OK would, down to the main screen.
    auto unitsShowCelsius = startsWith("table cell", "Temperature, C");
    bool chosen = false;
    for (int i = 0; i < 4 && !chosen; ++i) {
        chosen = hasElement(session, unitsShowCelsius, 5);
        if (!chosen) {
            ASSERT_TRUE(session.app->key("Escape"));
        }
    }
    ASSERT_TRUE(chosen) << describe(elementsOf(session.application.get()));
    auto onMainScreen = [&] {
        auto all = elementsOf(session.application.get());
        return findElement(all, "push button", "Menu") && !findElement(all, "push button", "OK");
    };
    for (int i = 0; i < 4 && !waitUntil(onMainScreen, 5); ++i)
        ASSERT_TRUE(session.app->key("Escape"));
    EXPECT_TRUE(onMainScreen()) << describe(elementsOf(session.application.get()));
    ASSERT_TRUE(tabTo(session, named("Hours"), walked)) << walked;
    ASSERT_TRUE(session.app->key("Return"));
    EXPECT_TRUE(waitUntil(
        [&] { return findElement(elementsOf(session.application.get()), "push button", "Days") != nullptr; }, 15))
        << "the clock did not come back\n"
        << describe(elementsOf(session.application.get()));
    // An hour of the clock that took its forecast in place told its reader
    // its new name.
    std::regex hourName("[0-9]{1,2} (AM|PM), .*°.*");
    EXPECT_TRUE(newNames.waitFor([&](const std::string& name) { return std::regex_match(name, hourName); }, 15))
        << "heard: " << ::testing::PrintToString(newNames.texts());
}

// The focus once a key has moved it off `from` (any focus when `from` is empty).
Focused focusMovedFrom(ReaderSession& session, const std::string& from, double seconds)
{
    Focused now;
    waitUntil(
        [&] {
            now = focusedElement(session.application.get());
            return !now.id.empty() && now.id != from;
        },
        seconds);
    return now;
}

// A screen-reader user's walk through the options: each screen that comes
// up takes the focus and is told by its title.
TEST_F(AccessibilityWindow, FocusFollowsTheOptionsWalk)
{
    ZX_START_READER();
    HeardEvents announcements("object:announcement");
    ASSERT_TRUE(announcements.registered());
    std::string walked;
    auto named = [](const char* name) { return [name](const Focused& f) { return f.name == name; }; };
    auto startsWith = [](const char* role, const char* start) {
        return [role, start](const Focused& f) { return f.role == role && f.name.rfind(start, 0) == 0; };
    };
    auto told = [&](const char* title) {
        return announcements.waitFor([&](const std::string& text) { return text == title; }, 15);
    };
    // The openers, in the order the walk met them.
    std::vector<Focused> openers;
    auto open = [&](const std::function<bool(const Focused&)>& wanted, const char* title) {
        SCOPED_TRACE(title ? title : "the side menu");
        ASSERT_TRUE(tabTo(session, wanted, walked)) << walked;
        Focused opener = focusedElement(session.application.get());
        openers.push_back(opener);
        ASSERT_TRUE(session.app->key("Return"));
        Focused now = focusMovedFrom(session, opener.id, 15);
        EXPECT_FALSE(now.id.empty()) << "nothing focused after Enter on " << opener.name;
        EXPECT_FALSE(now.name.empty()) << now.role;
        if (title) {
            EXPECT_TRUE(told(title)) << "heard: " << ::testing::PrintToString(announcements.texts());
        }
    };
    // The place's name in the header opens the location list, and Escape closes it.
    open(named("New York"), nullptr);
    ASSERT_TRUE(session.app->key("Escape"));
    Focused name;
    EXPECT_TRUE(waitUntil(
        [&] {
            name = focusedElement(session.application.get());
            return name.id == openers.back().id;
        },
        10))
        << "after Escape the focus is on " << name.role << " " << name.name;
    EXPECT_EQ(name.role, "push button");
    openers.clear();

    open(named("Menu"), nullptr);
    open(startsWith("table cell", "Options"), "Options");
    open(startsWith("table cell", "Units:"), "Units:");
    open(startsWith("table cell", "Temperature"), "Temperature");

    // Choosing a unit ticks it in place: the focus stays on the choice.
    ASSERT_TRUE(tabTo(session, startsWith("table cell", "Celsius"), walked)) << walked;
    ASSERT_TRUE(session.app->key("Return"));
    Focused now;
    EXPECT_TRUE(waitUntil(
        [&] {
            now = focusedElement(session.application.get());
            return now.role == "table cell" && now.name.rfind("Celsius", 0) == 0;
        },
        10))
        << "after Enter on Celsius the focus is on " << now.role << " " << now.name;

    // Each Escape closes a screen and gives the focus back to the row or
    // button that opened it, though its table reloaded with the new value;
    // Options goes back to the weather, to the Menu that led to it.
    auto rowName = [](const std::string& name) { return name.substr(0, name.find(',')); };
    ASSERT_EQ(openers.size(), 4u);
    std::vector<Focused> back { openers[3], openers[2], openers[0] };
    for (auto opener = back.begin(); opener != back.end(); ++opener) {
        SCOPED_TRACE("Escape back to " + opener->name);
        ASSERT_TRUE(session.app->key("Escape"));
        EXPECT_TRUE(waitUntil(
            [&] {
                now = focusedElement(session.application.get());
                return now.role == opener->role && rowName(now.name) == rowName(opener->name);
            },
            10))
            << "the focus is on " << now.role << " " << now.name;
    }
}

// The place search as a screen reader meets it: the field focused and named
// by what it asks for, its buttons named, the typed text read through the
// text interface the reader calls on every key.
TEST_F(AccessibilityWindow, TheSearchFieldIsFocusedNamedAndReadAsItIsTyped)
{
    ZX_START_READER();
    std::string walked;
    auto named = [](const char* name) { return [name](const Focused& f) { return f.name == name; }; };
    ASSERT_TRUE(tabTo(session, named("Menu"), walked)) << walked;
    ASSERT_TRUE(session.app->key("Return"));
    ASSERT_TRUE(tabTo(session, named("Add location"), walked)) << walked;
    ASSERT_TRUE(session.app->key("Return"));
    auto manually = [](const Focused& f) { return f.role == "table cell" && f.name.rfind("Manually", 0) == 0; };
    ASSERT_TRUE(tabTo(session, manually, walked)) << walked;
    ASSERT_TRUE(session.app->key("Return"));
    Focused field;
    ASSERT_TRUE(waitUntil(
        [&] {
            field = focusedElement(session.application.get());
            return field.role == "entry";
        },
        15))
        << "focused: " << field.role << " " << field.name;
    // Named by the prompt above it (by its placeholder without one), never by what was typed.
    EXPECT_TRUE(field.name == "Type the Place name or U.S. ZIP code:" || field.name == "Search") << field.name;
    auto all = elementsOf(session.application.get());
    EXPECT_TRUE(findElement(all, "push button", "Current location")) << describe(all);
    EXPECT_TRUE(findElement(all, "push button", "Cancel")) << describe(all);

    ASSERT_TRUE(session.app->type("Lon"));
    const Element* entry = nullptr;
    std::string typed;
    waitUntil(
        [&] {
            all = elementsOf(session.application.get());
            entry = findElement(all, "entry", field.name);
            if (!entry)
                return false;
            AtspiText* reading = atspi_accessible_get_text_iface(entry->object.get());
            typed = reading ? text(atspi_text_get_text(reading, 0, -1, nullptr)) : "";
            if (reading)
                g_object_unref(reading);
            return typed == "Lon";
        },
        15);
    ASSERT_EQ(typed, "Lon");
    // What the reader asks on each key, each answered without an error.
    AtspiText* reader = atspi_accessible_get_text_iface(entry->object.get());
    ASSERT_TRUE(reader);
    GError* error = nullptr;
    EXPECT_EQ(atspi_text_get_caret_offset(reader, &error), 3);
    EXPECT_EQ(atspi_text_get_n_selections(reader, &error), 0);
    AtspiRange* selection = atspi_text_get_selection(reader, 0, &error);
    g_free(selection);
    AtspiTextRange* word = atspi_text_get_string_at_offset(reader, 2, ATSPI_TEXT_GRANULARITY_WORD, &error);
    ASSERT_TRUE(word);
    EXPECT_EQ(std::string(word->content), "Lon");
    g_free(word->content);
    g_free(word);
    AtspiTextRange* line = atspi_text_get_text_at_offset(reader, 3, ATSPI_TEXT_BOUNDARY_LINE_START, &error);
    ASSERT_TRUE(line);
    EXPECT_EQ(std::string(line->content), "Lon");
    g_free(line->content);
    g_free(line);
    GHashTable* attributes = atspi_text_get_text_attributes(reader, 0, nullptr, nullptr, &error);
    if (attributes)
        g_hash_table_unref(attributes);
    AtspiRect* extents = atspi_text_get_character_extents(reader, 0, ATSPI_COORD_TYPE_SCREEN, &error);
    ASSERT_TRUE(extents);
    EXPECT_GT(extents->width, 0);
    g_free(extents);
    EXPECT_EQ(error, nullptr) << (error ? error->message : "");
    if (error)
        g_error_free(error);
    g_object_unref(reader);
}

TEST_F(AccessibilityWindow, AddCitysResultsAreReadAsTitleAndDetailAndAnnounced)
{
    ZX_START_READER();
    HeardEvents announcements("object:announcement");
    ASSERT_TRUE(announcements.registered());
    app_window_test::runSteps(
        session.harness, *session.app, app_window_test::stepsToThePlaceSearch(), "reader-search-");
    ASSERT_TRUE(session.app->type("Lon"));
    // The results are cells named "title, detail"; the new list announces its first.
    std::vector<Element> all;
    std::vector<std::string> londons;
    waitUntil(
        [&] {
            all = elementsOf(session.application.get());
            londons.clear();
            for (const auto& each : all) {
                if (each.role == "table cell" && each.name.rfind("London, ", 0) == 0)
                    londons.push_back(each.name);
            }
            return !londons.empty();
        },
        20);
    ASSERT_FALSE(londons.empty()) << describe(all);
    bool announced = announcements.waitFor(
        [&](const std::string& text) { return std::find(londons.begin(), londons.end(), text) != londons.end(); }, 15);
    EXPECT_TRUE(announced) << "heard: " << ::testing::PrintToString(announcements.texts()) << "\n" << describe(all);
}

// The current choices read as such: the strip's chosen day as selected,
// following the day Enter picks, and the ticked unit as checked.
TEST_F(AccessibilityWindow, TheChosenDayReadsSelectedAndTheTickedUnitChecked)
{
    ZX_START_READER("en", "Hours", kReaderPlaces, 1);
    auto isTile = [](const Element& e) { return e.role == "list item"; };
    ASSERT_TRUE(waitForElement(isTile)) << describe(elements());
    std::vector<std::string> chosen;
    ASSERT_TRUE(waitUntil(
        [&] { return (chosen = namesWithState(elements(), "list item", ATSPI_STATE_SELECTED)).size() == 1; }, 15))
        << ::testing::PrintToString(chosen);
    std::string walked;
    ASSERT_TRUE(tabTo(
        session, [](const Focused& f) { return f.role == "list item"; }, walked))
        << walked;
    std::string first = focusedElement(session.application.get()).name;
    ASSERT_TRUE(session.app->key("Right"));
    Focused next;
    ASSERT_TRUE(waitUntil(
        [&] {
            next = focusedElement(session.application.get());
            return next.role == "list item" && next.name != first;
        },
        10));
    ASSERT_TRUE(session.app->key("Return"));
    EXPECT_TRUE(waitUntil(
        [&] {
            chosen = namesWithState(elements(), "list item", ATSPI_STATE_SELECTED);
            return chosen == std::vector<std::string> { next.name };
        },
        15))
        << "chose " << next.name << ", selected: " << ::testing::PrintToString(chosen);

    auto cell = [](const char* start) {
        return [start](const Element& e) { return e.role == "table cell" && e.name.rfind(start, 0) == 0; };
    };
    ASSERT_TRUE(pressWhenShown([](const Element& e) { return e.role == "push button" && e.name == "Menu"; }))
        << describe(elements());
    for (const char* row : { "Options", "Units:", "Temperature" }) {
        SCOPED_TRACE(row);
        ASSERT_TRUE(pressWhenShown(cell(row))) << describe(elements());
    }
    ASSERT_TRUE(waitForElement(cell("Celsius"))) << describe(elements());
    std::vector<std::string> ticked;
    EXPECT_TRUE(waitUntil(
        [&] {
            ticked = namesWithState(elements(), "table cell", ATSPI_STATE_CHECKED);
            return ticked.size() == 1 && ticked[0].rfind("Fahrenheit", 0) == 0;
        },
        10))
        << ::testing::PrintToString(ticked);
    ASSERT_TRUE(pressWhenShown(cell("Celsius")));
    EXPECT_TRUE(waitUntil(
        [&] {
            ticked = namesWithState(elements(), "table cell", ATSPI_STATE_CHECKED);
            return ticked.size() == 1 && ticked[0].rfind("Celsius", 0) == 0;
        },
        10))
        << ::testing::PrintToString(ticked);
}

// The map style's tabs under the page curl: the style shown reads as
// selected, and a reader's SelectChild picks another as a tap would.
TEST_F(AccessibilityWindow, TheMapStyleReadsSelectedAndSelectChildPicksAnother)
{
    ZX_START_READER("en", "Map", { { "100002643743", "London" } });
    auto button = [](const char* name) {
        return [name](const Element& e) { return e.role == "push button" && e.name == name; };
    };
    ASSERT_TRUE(pressWhenShown(button("Map")));
    auto curl = waitForElement(button("Appearance"), 30);
    ASSERT_TRUE(curl) << describe(elements());
    auto styles = [&] {
        ASSERT_TRUE(pressWhenShown(button("Appearance"), 30));
        auto list = waitForElement([](const Element& e) { return e.role == "page tab list"; });
        ASSERT_TRUE(list) << describe(elements());
    };
    styles();
    if (HasFatalFailure())
        return;
    std::vector<std::string> selected;
    EXPECT_TRUE(waitUntil(
        [&] { return (selected = namesWithState(elements(), "page tab", ATSPI_STATE_SELECTED)).size() == 1; }, 10))
        << ::testing::PrintToString(selected);
    EXPECT_EQ(selected, std::vector<std::string> { "Standard" });

    auto list = waitForElement([](const Element& e) { return e.role == "page tab list"; });
    ASSERT_TRUE(list);
    AtspiSelection* selection = atspi_accessible_get_selection_iface(list->object.get());
    ASSERT_TRUE(selection);
    EXPECT_TRUE(atspi_selection_select_child(selection, 1, nullptr));
    g_object_unref(selection);
    std::regex satellite("radmap</key>\\s*<(string|integer)>1<");
    EXPECT_TRUE(waitUntil([&] { return std::regex_search(session.harness.readSettings(), satellite); }, 15))
        << "the map style was not kept";
    // The page comes down over the new style; up again, the style reads chosen.
    ASSERT_TRUE(waitForElement(button("Appearance"), 15)) << describe(elements());
    styles();
    if (HasFatalFailure())
        return;
    EXPECT_TRUE(waitUntil(
        [&] {
            selected = namesWithState(elements(), "page tab", ATSPI_STATE_SELECTED);
            return selected == std::vector<std::string> { "Satellite" };
        },
        10))
        << ::testing::PrintToString(selected);
}

// The face's mode button, the clock-mode list and the events panel's tabs
// by the keyboard: Tab reaches each, Enter opens it, the arrows move along a
// list or a tab row, Enter picks.
TEST_F(AccessibilityWindow, TheClockModeListAndTheEventsTabsAreReachedByKeys)
{
    session.settings = [](cfgService& cfg) { cfg.setEQEnabled(true); };
    ZX_START_READER();
    std::string walked;
    auto modeButton
        = waitForElement([](const Element& e) { return e.role == "push button" && e.name == "Temperature"; });
    ASSERT_TRUE(modeButton) << describe(elements());
    ASSERT_TRUE(tabTo(
        session, [](const Focused& f) { return f.name == "Temperature"; }, walked))
        << walked;
    ASSERT_TRUE(session.app->key("Return"));
    Focused row;
    ASSERT_TRUE(waitUntil(
        [&] {
            row = focusedElement(session.application.get());
            return row.role == "table cell";
        },
        15))
        << "the mode list took no focus: " << row.role << " " << row.name;
    auto all = elements();
    EXPECT_EQ(namesWithState(all, "table cell", ATSPI_STATE_SELECTED), std::vector<std::string> { "Temperature" })
        << describe(all);
    ASSERT_TRUE(session.app->key("Down"));
    Focused next = focusMovedFrom(session, row.id, 10);
    ASSERT_EQ(next.role, "table cell") << next.name;
    ASSERT_TRUE(session.app->key("Return"));
    EXPECT_TRUE(waitForElement([&](const Element& e) { return e.role == "push button" && e.name == next.name; }, 15))
        << "the clock did not take the mode " << next.name << "\n"
        << describe(elements());

    // The events panel, the last page under the days strip.
    ASSERT_TRUE(pressWhenShown([](const Element& e) { return e.role == "push button" && e.name == "Days"; }));
    ASSERT_TRUE(waitForElement([](const Element& e) { return e.role == "list item"; }));
    ASSERT_TRUE(session.app->drag(187, 400, 187, 100, 20));
    const std::vector<std::string> tabs { "Weather alerts", "Quakes", "Tides", "Sea and ocean buoys",
        "Air quality index", "365-day climate" };
    // The pager's own page tabs stand beside them.
    const std::vector<std::string> pages { "Weather", "Details", "Events" };
    std::vector<std::string> shown;
    ASSERT_TRUE(waitUntil(
        [&] {
            shown.clear();
            for (const auto& each : elements()) {
                bool page = std::find(pages.begin(), pages.end(), each.name) != pages.end();
                if (each.role == "page tab" && !page && hasState(each, ATSPI_STATE_FOCUSABLE))
                    shown.push_back(each.name);
            }
            return shown == tabs;
        },
        15))
        << ::testing::PrintToString(shown) << "\n"
        << describe(elements());
    ASSERT_TRUE(tabTo(
        session, [](const Focused& f) { return f.role == "page tab" && f.name == "Quakes"; }, walked))
        << walked;
    ASSERT_TRUE(session.app->key("Return"));
    std::vector<std::string> chosen;
    EXPECT_TRUE(waitUntil(
        [&] {
            chosen = namesWithState(elements(), "page tab", ATSPI_STATE_SELECTED);
            std::erase_if(chosen,
                [&](const std::string& name) { return std::find(pages.begin(), pages.end(), name) != pages.end(); });
            return chosen == std::vector<std::string> { "Quakes" };
        },
        15))
        << ::testing::PrintToString(chosen);
    Focused quakes = focusedElement(session.application.get());
    ASSERT_TRUE(session.app->key("Right"));
    EXPECT_EQ(focusMovedFrom(session, quakes.id, 10).name, "Tides");
}

// The detail pager's pages by the keyboard, in Russian: Tab reaches the
// page tabs (named in the interface language), Enter brings the events
// page with its tabs, the arrows move along the page tabs and Enter brings
// the details back; a focused element after every key.
TEST_F(AccessibilityWindow, TheEventsPageIsReachedAndPagedByKeys)
{
    session.settings = [](cfgService& cfg) { cfg.setEQEnabled(true); };
    ZX_START_READER("ru", "Меню", kReaderPlaces, 1);
    const std::vector<std::string> pages { "Погода", "Подробно", "События" };
    auto shownPage = [&] {
        std::vector<std::string> chosen;
        for (const auto& name : namesWithState(elements(), "page tab", ATSPI_STATE_SELECTED)) {
            if (std::find(pages.begin(), pages.end(), name) != pages.end())
                chosen.push_back(name);
        }
        return chosen;
    };
    auto eventsTabShows = [&] { return findElement(elements(), "page tab", "Погодные оповещения") != nullptr; };
    ASSERT_TRUE(waitForElement([](const Element& e) { return e.role == "list item"; })) << describe(elements());
    std::vector<std::string> chosen;
    ASSERT_TRUE(waitUntil([&] { return (chosen = shownPage()).size() == 1; }, 15)) << ::testing::PrintToString(chosen);
    ASSERT_NE(chosen[0], "События");
    EXPECT_FALSE(eventsTabShows());

    std::string walked;
    ASSERT_TRUE(tabTo(
        session, [](const Focused& f) { return f.role == "page tab" && f.name == "События"; }, walked))
        << walked;
    EXPECT_EQ(walked.find("(no move)"), std::string::npos) << walked;
    EXPECT_EQ(walked.find("\"\""), std::string::npos) << "an element without a name took the focus: " << walked;
    Focused events = focusedElement(session.application.get());
    ASSERT_TRUE(session.app->key("Return"));
    EXPECT_TRUE(waitUntil([&] { return shownPage() == std::vector<std::string> { "События" }; }, 15))
        << ::testing::PrintToString(shownPage());
    EXPECT_TRUE(waitUntil(eventsTabShows, 15)) << describe(elements());
    EXPECT_EQ(focusedElement(session.application.get()).id, events.id) << "the focus left the page tab";
    auto shot = session.app->waitForStill(15);
    if (shot)
        shot->save(session.harness.path("events-page-by-keys.png"));

    ASSERT_TRUE(session.app->key("Left"));
    Focused details = focusMovedFrom(session, events.id, 10);
    EXPECT_EQ(details.role, "page tab");
    EXPECT_EQ(details.name, "Подробно");
    ASSERT_TRUE(session.app->key("Return"));
    EXPECT_TRUE(waitUntil([&] { return shownPage() == std::vector<std::string> { "Подробно" }; }, 15))
        << ::testing::PrintToString(shownPage());
    EXPECT_TRUE(waitUntil([&] { return !eventsTabShows(); }, 15)) << describe(elements());
    EXPECT_EQ(focusedElement(session.application.get()).name, "Подробно");
}

// Hours of the day from an "h AM"/"h PM" reading, 0 to 23.
int hourOf(const std::string& name)
{
    std::smatch m;
    static const std::regex reading("^([0-9]{1,2}) (AM|PM),");
    if (!std::regex_search(name, m, reading))
        return -1;
    int h = std::stoi(m[1]) % 12;
    return m[2] == "PM" ? h + 12 : h;
}

// What a reader hears of the clock and the details: the hours round the dial
// from the current one, the chart's present time and the pressure in words
// of the locale's own, not signs drawn for the eye.
TEST_F(AccessibilityWindow, TheDialReadsFromTheCurrentHourAndTheDetailsInWords)
{
    ZX_START_READER();
    std::vector<int> hours;
    ASSERT_TRUE(waitUntil(
        [&] {
            hours.clear();
            for (const auto& each : elements()) {
                if (each.role == "image" && hourOf(each.name) >= 0)
                    hours.push_back(hourOf(each.name));
            }
            return hours.size() == 12;
        },
        kWindowWaitSeconds))
        << describe(elements());
    for (size_t i = 1; i < hours.size(); ++i)
        EXPECT_EQ(hours[i], (hours[i - 1] + 1) % 24) << ::testing::PrintToString(hours);

    ASSERT_TRUE(pressWhenShown([](const Element& e) { return e.role == "push button" && e.name == "Days"; }));
    static const std::regex time("^[0-9]{1,2}:[0-9]{2} (AM|PM)$");
    auto now = waitForElement([](const Element& e) { return e.role == "label" && std::regex_match(e.name, time); });
    EXPECT_TRUE(now) << describe(elements());
    auto pressure
        = waitForElement([](const Element& e) { return e.role == "label" && e.name.rfind("Pressure, ", 0) == 0; });
    ASSERT_TRUE(pressure) << describe(elements());
    EXPECT_TRUE(std::regex_match(pressure->name, std::regex("Pressure, [0-9.]+ inHg"))) << pressure->name;
    for (const auto& each : elements())
        EXPECT_EQ(each.name.find("\u33C2"), std::string::npos) << each.name;
}

// Where an element is drawn in its window, by the bus.
std::optional<PixelRect> drawnAt(const Element& element)
{
    AtspiComponent* component = atspi_accessible_get_component_iface(element.object.get());
    if (!component)
        return std::nullopt;
    AtspiRect* r = atspi_component_get_extents(component, ATSPI_COORD_TYPE_WINDOW, nullptr);
    g_object_unref(component);
    if (!r)
        return std::nullopt;
    PixelRect rect { r->x, r->y, r->width, r->height };
    g_free(r);
    return rect;
}

bool holds(const PixelRect& r, int x, int y)
{
    return x >= r.x && x < r.x + r.width && y >= r.y && y < r.y + r.height;
}

// The whole Tab ring of the map page: the header's controls first, the
// map's points after, each focused element drawn in the window and not
// under the header or the page curl's corner.
TEST_F(AccessibilityWindow, TheMapPagesTabRingHoldsOnlyWhatShows)
{
    ZX_START_READER("en", "Map", { { "100002643743", "London" } });
    auto button = [](const char* name) {
        return [name](const Element& e) { return e.role == "push button" && e.name == name; };
    };
    ASSERT_TRUE(pressWhenShown(button("Map")));
    auto curl = waitForElement(button("Appearance"), 30);
    ASSERT_TRUE(curl) << describe(elements());
    // The map's points come with its forecast.
    ASSERT_TRUE(waitUntil(
        [&] {
            auto all = elements();
            return std::count_if(all.begin(), all.end(), [](const Element& e) {
                return e.name.find("°") != std::string::npos;
            }) > 10;
        },
        kWindowWaitSeconds))
        << describe(elements());
    auto shot = session.app->waitForStill(15);
    ASSERT_TRUE(shot);
    shot->save(session.harness.path("map-ring.png"));
    const std::vector<std::string> header { "London", "Days", "Hours", "Choose the provider" };
    const std::vector<std::string> controls { "Current location", "Options", "Appearance", "Menu", "Update" };
    // The header's controls stand in the window's top row (the map has a
    // point called London too).
    int headerBottom = 0;
    for (const auto& name : header) {
        auto all = elements();
        std::optional<PixelRect> top;
        for (const auto& each : all) {
            auto at = drawnAt(each);
            if (each.role == "push button" && each.name == name && at && (!top || at->y < top->y))
                top = at;
        }
        ASSERT_TRUE(top) << name;
        headerBottom = std::max(headerBottom, top->y + top->height);
    }
    auto curlCorner = drawnAt(*curl);
    ASSERT_TRUE(curlCorner);

    std::vector<Focused> ring;
    std::string walked;
    for (int i = 0; i < 120; ++i) {
        ASSERT_TRUE(session.app->key("Tab"));
        Focused now = focusMovedFrom(session, ring.empty() ? std::string() : ring.back().id, 10);
        ASSERT_FALSE(now.id.empty()) << "the focus did not move after " << walked;
        if (!ring.empty() && now.id == ring.front().id)
            break;
        ring.push_back(now);
        walked += now.name + " | ";
    }
    auto all = elements();
    size_t firstPoint = ring.size(), lastHeader = 0;
    for (size_t i = 0; i < ring.size(); ++i) {
        const Focused& f = ring[i];
        bool isHeader = std::find(header.begin(), header.end(), f.name) != header.end() && f.role == "push button";
        bool isControl = std::find(controls.begin(), controls.end(), f.name) != controls.end();
        if (isHeader)
            lastHeader = i;
        else if (!isControl)
            firstPoint = std::min(firstPoint, i);
        auto element = std::find_if(all.begin(), all.end(), [&](const Element& e) {
            return text(atspi_accessible_get_accessible_id(e.object.get(), nullptr)) == f.id;
        });
        ASSERT_NE(element, all.end()) << f.name;
        auto at = drawnAt(*element);
        ASSERT_TRUE(at) << f.name;
        int x = at->x + at->width / 2, y = at->y + at->height / 2;
        EXPECT_TRUE(holds({ 0, 0, shot->width(), shot->height() }, x, y)) << f.name << " lies outside the window";
        if (!isHeader) {
            EXPECT_GE(y, headerBottom) << f.name << " lies under the header";
        }
        if (f.name != "Appearance") {
            EXPECT_FALSE(holds(*curlCorner, x, y)) << f.name << " lies under the page curl's corner";
        }
    }
    EXPECT_LT(lastHeader, firstPoint) << walked;
    EXPECT_LT(firstPoint, ring.size()) << "no map point in the ring: " << walked;
}

// In Arabic the Tab order follows what is drawn: the main screen is laid
// out left to right in every language, so its rows (the header, the
// pager's page tabs, the day strip from its first day, the toolbar) are
// walked from their left end.
TEST_F(AccessibilityWindow, InArabicTabFollowsTheDrawnOrder)
{
    ZX_START_READER("ar", "القائمة", kReaderPlaces, 1);
    ASSERT_TRUE(waitForElement([](const Element& e) { return e.role == "list item"; })) << describe(elements());
    ASSERT_TRUE(session.app->waitForStill(15));
    // The strip's days as drawn, left to right, before the focus scrolls it.
    std::vector<std::pair<int, std::string>> tiles;
    for (const auto& each : elements()) {
        auto at = drawnAt(each);
        if (each.role == "list item" && at)
            tiles.emplace_back(at->x, each.name);
    }
    std::sort(tiles.begin(), tiles.end());
    ASSERT_GE(tiles.size(), 3u) << describe(elements());

    struct Step {
        Focused focused;
        PixelRect at;
    };
    std::vector<Step> ring;
    std::string walked;
    for (int i = 0; i < 80; ++i) {
        ASSERT_TRUE(session.app->key("Tab"));
        Focused now = focusMovedFrom(session, ring.empty() ? std::string() : ring.back().focused.id, 10);
        ASSERT_FALSE(now.id.empty()) << "the focus did not move after " << walked;
        if (!ring.empty() && now.id == ring.front().focused.id)
            break;
        auto all = elements();
        auto element = std::find_if(all.begin(), all.end(), [&](const Element& e) {
            return text(atspi_accessible_get_accessible_id(e.object.get(), nullptr)) == now.id;
        });
        ASSERT_NE(element, all.end()) << now.name;
        auto at = drawnAt(*element);
        ASSERT_TRUE(at) << now.name;
        ring.push_back({ now, *at });
        walked += now.role + " \"" + now.name + "\" (" + std::to_string(at->x) + "," + std::to_string(at->y) + ") | ";
    }
    std::vector<std::string> walkedTiles;
    for (const auto& step : ring) {
        if (step.focused.role == "list item")
            walkedTiles.push_back(step.focused.name);
    }
    ASSERT_GE(walkedTiles.size(), tiles.size()) << walked;
    for (size_t i = 0; i < tiles.size(); ++i)
        EXPECT_EQ(walkedTiles[i], tiles[i].second) << i << ": " << walked;
    // Elsewhere (nothing scrolls there), each step along a row goes right.
    for (size_t i = 1; i < ring.size(); ++i) {
        const auto& a = ring[i - 1].at;
        const auto& b = ring[i].at;
        bool sameRow = std::abs((a.y + a.height / 2) - (b.y + b.height / 2)) < std::min(a.height, b.height) / 2;
        if (sameRow && ring[i].focused.role != "list item") {
            EXPECT_GT(b.x, a.x) << ring[i].focused.name << " after " << ring[i - 1].focused.name << ": " << walked;
        }
    }
}

#else

TEST(AccessibilityWindow, NeedsTheAccessibilityClientLibrary)
{
    GTEST_SKIP() << "built without the AT-SPI client library (libatspi2.0-dev)";
}

#endif

} // namespace accessibility_window_test
