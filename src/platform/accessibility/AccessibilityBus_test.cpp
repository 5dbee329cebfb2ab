// The program's events as a reader on the accessibility bus receives them:
// a private dbus-daemon stands in for the bus, a small service for the
// desktop's registry, and a second connection listens to every signal.

#include "platform/accessibility/AccessibilityBus.h"
#include "platform/accessibility/AccessibleObjects.h"

#include "platform/services/testing/PrivateDBus.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Screen.h"
#include "platform/ui/SegmentedControl.h"
#include "platform/ui/TextField.h"
#include "platform/ui/Window.h"
#include "platform/views/AccessibilityNotice.h"

#include "platform/base/GLibHandles.h"
#include "platform/runtime/RunLoop.h"

#include <gtest/gtest.h>

#include <atomic>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

using namespace zx;
using zx::testing::FakeDBusService;
using zx::testing::PrivateDBus;

namespace {

// Holds the one call the program makes to be embedded. Embed takes a (bus name, object path) pair
// and gives one back, so the pair sits inside the argument tuple and the handler in SetUp reads
// "((so))", not "(so)".
constexpr const char* kRegistryXml = R"xml(<node>
  <interface name="org.a11y.atspi.Socket">
    <method name="Embed"><arg direction="in" type="(so)"/><arg direction="out" type="(so)"/></method>
  </interface>
</node>)xml";

// Every signal the program sends on the bus, as "Member detail detail1 detail2 data".
class SignalListener {
public:
    // Listens on a connection of its own, so a signal counts as heard once it has gone through the
    // daemon, as it would for a real reader. When the connection can't be made, m_bus stays null,
    // nothing is heard and the destructor has nothing to undo.
    explicit SignalListener(const std::string& address)
    {
        m_bus = g_dbus_connection_new_for_address_sync(address.c_str(),
            GDBusConnectionFlags(
                G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT | G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
            nullptr, nullptr, nullptr);
        if (!m_bus)
            return;
        // The filter goes in before the match rule: the daemon may deliver as soon as the rule
        // stands, and a signal without a filter would be lost to the test.
        m_filter = g_dbus_connection_add_filter(m_bus, &SignalListener::filter, this, nullptr);
        // The daemon passes broadcast signals only to connections with a matching rule. The call
        // waits for the answer, so once the constructor returns, later signals of this interface
        // are routed here.
        GVariant* reply = g_dbus_connection_call_sync(m_bus, "org.freedesktop.DBus", "/org/freedesktop/DBus",
            "org.freedesktop.DBus", "AddMatch",
            g_variant_new("(s)", "type='signal',interface='org.a11y.atspi.Event.Object'"), nullptr,
            G_DBUS_CALL_FLAGS_NONE, 2000, nullptr, nullptr);
        if (reply)
            g_variant_unref(reply);
    }
    // The filter holds a bare pointer to this object, so it is taken off first, while the
    // connection that gave out its id is still there.
    ~SignalListener()
    {
        if (!m_bus)
            return;
        g_dbus_connection_remove_filter(m_bus, m_filter);
        g_dbus_connection_close_sync(m_bus, nullptr, nullptr);
        g_object_unref(m_bus);
    }

    // The signals heard so far of the given members, and forgets them all.
    std::vector<std::string> take(const std::vector<std::string>& members)
    {
        // The lines are returned in the order they arrived, which the tests compare as well as the
        // content. Signals of members that weren't asked for are dropped too, so the next take
        // starts from an empty list.
        std::lock_guard lock(m_mutex);
        std::vector<std::string> kept;
        for (const auto& [member, line] : m_heard) {
            if (std::find(members.begin(), members.end(), member) != members.end())
                kept.push_back(line);
        }
        m_heard.clear();
        return kept;
    }
    size_t count(const std::string& member)
    {
        // Leaves the list as it is, so a run loop condition can ask again and again while it
        // waits; take would use up the signals at the first look.
        std::lock_guard lock(m_mutex);
        return size_t(
            std::count_if(m_heard.begin(), m_heard.end(), [&](const auto& each) { return each.first == member; }));
    }

private:
    // Runs on GDBus's worker thread while the test reads on the main one, hence the mutex. The
    // message is handed back on each way out, because returning null would swallow it, and that
    // includes the reply AddMatch waits for.
    static GDBusMessage* filter(GDBusConnection*, GDBusMessage* message, gboolean incoming, gpointer self)
    {
        if (!incoming || g_dbus_message_get_message_type(message) != G_DBUS_MESSAGE_TYPE_SIGNAL)
            return message;
        // The type is checked before the children are read: g_variant_get_child needs a format
        // that fits. A signal with another body passes by unrecorded.
        GVariant* body = g_dbus_message_get_body(message);
        if (!body || !g_variant_is_of_type(body, G_VARIANT_TYPE("(siiva{sv})")))
            return message;
        const char* detail = nullptr;
        gint32 one = 0, two = 0;
        GVariant* value = nullptr;
        // "&s" borrows the string from the message body, so detail is good only while the message
        // lives. It is copied into the line below before the filter returns.
        g_variant_get_child(body, 0, "&s", &detail);
        g_variant_get_child(body, 1, "i", &one);
        g_variant_get_child(body, 2, "i", &two);
        // Unlike the borrowed string, the unpacked variant comes with a reference of its own,
        // given back once its text is copied.
        g_variant_get_child(body, 3, "v", &value);
        // A payload that isn't a string is noted as empty text, so its line ends in a space.
        std::string text
            = g_variant_is_of_type(value, G_VARIANT_TYPE_STRING) ? g_variant_get_string(value, nullptr) : "";
        g_variant_unref(value);
        std::string member = g_dbus_message_get_member(message);
        auto* listener = static_cast<SignalListener*>(self);
        std::lock_guard lock(listener->m_mutex);
        // One space goes between the parts even when a part is empty. An inserted K reads
        // "TextChanged insert 0 1 K"; a caret at 1 has no detail and no text and reads
        // "TextCaretMoved  1 0 ", with two spaces and one at the end.
        listener->m_heard.emplace_back(
            member, member + " " + detail + " " + std::to_string(one) + " " + std::to_string(two) + " " + text);
        return message;
    }

    // Null when the connection failed.
    GDBusConnection* m_bus { nullptr };
    guint m_filter { 0 };
    std::mutex m_mutex;
    // The member name, then the whole line, in order of arrival; read and written under m_mutex.
    std::vector<std::pair<std::string, std::string>> m_heard;
};

// The program joined to a private accessibility bus, embedded by a stand-in registry.
struct AccessibilityBusTest : ::testing::Test {
    // Declared first and so destroyed last: the registry, the listener and the program are clients
    // of this daemon and go before it.
    PrivateDBus session { G_BUS_TYPE_SESSION };
    std::unique_ptr<FakeDBusService> registry;
    std::unique_ptr<SignalListener> listener;
    std::unique_ptr<AccessibilityBus> accessibility;
    std::shared_ptr<Window> window = Window::create(Screen::mainScreen().bounds());

    void SetUp() override
    {
        // A skip here leaves the test body out, but TearDown still runs, so it has to cope with
        // members that were never made.
        if (!session.isRunning())
            GTEST_SKIP() << "dbus-daemon is not installed";
        // Set before start(), which looks at this variable before it asks the session bus. The
        // private daemon thus plays the accessibility bus as well.
        setenv("AT_SPI_BUS_ADDRESS", session.address().c_str(), 1);
        // The registry has to own its name before the program starts, or there would be nobody to
        // answer Embed.
        registry = std::make_unique<FakeDBusService>(session.address(), "org.a11y.atspi.Registry", kRegistryXml,
            std::vector<std::string> { AccessibleObjects::kRootPath },
            [this](const std::string&, const std::string&, const std::string&, GVariant* parameters, std::string&) {
                const char* name = nullptr;
                g_variant_get(parameters, "((&s&o))", &name, nullptr);
                std::lock_guard lock(embeddedMutex);
                // The caller's bus name is the address a reader needs later; call() sends its
                // requests there. The string is borrowed from the parameters, so it is copied.
                embeddedName = name ? name : "";
                // The answer is the desktop's own (name, path) pair, which the program takes as
                // its parent.
                return g_variant_new("((so))", "org.a11y.atspi.Registry", AccessibleObjects::kRootPath);
            });
        // Listening begins before the program starts, so its first events are in the list too.
        listener = std::make_unique<SignalListener>(session.address());
        window->makeKeyAndVisible();
        accessibility = std::make_unique<AccessibilityBus>("Tester");
        accessibility->start();
        // start() returns before the connection is made, so the main loop is run until the
        // embedding is through. Without this wait the tests would act on a program that nobody
        // hears yet.
        ASSERT_TRUE(RunLoop::main().runUntil([&] { return accessibility->isRegistered(); }, 10));
    }
    // The program leaves the bus before the variable and the main loop's state are cleared, so
    // nothing of it is left for the next test. Resetting it is harmless when a test has already
    // done so or SetUp skipped.
    void TearDown() override
    {
        Keyboard::shared().dismiss();
        accessibility.reset();
        unsetenv("AT_SPI_BUS_ADDRESS");
        RunLoop::main().reset();
    }

    std::mutex embeddedMutex;
    std::string embeddedName;

    // A reader's call to the program, made from a thread of its own while
    // the main loop answers; the reply as GVariant's text, or "error: <name>".
    std::string call(const std::string& path, const char* interface, const char* method, GVariant* parameters)
    {
        // The request can't be made on the main thread: the answer is worked out on the main loop,
        // and a blocking call there would wait for itself until it timed out. The name is copied
        // under the lock, and the thread then uses the copy.
        std::string name;
        {
            std::lock_guard lock(embeddedMutex);
            name = embeddedName;
        }
        // Sinking the floating reference makes this function the owner, so the parameters are
        // released once whether the call is sent or the connection fails. Null stands for a method
        // without arguments.
        GVariantRef owned(g_variant_ref_sink(parameters ? parameters : g_variant_new("()")));
        std::string answer;
        std::atomic<bool> done { false };
        std::thread reader([&] {
            // A fresh connection for each request, apart from the listener's, so a call can't
            // disturb the signals being gathered.
            GDBusConnection* bus = g_dbus_connection_new_for_address_sync(session.address().c_str(),
                GDBusConnectionFlags(
                    G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT | G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
                nullptr, nullptr, nullptr);
            GError* error = nullptr;
            GVariant* reply = bus ? g_dbus_connection_call_sync(bus, name.c_str(), path.c_str(), interface, method,
                                  owned.get(), nullptr, G_DBUS_CALL_FLAGS_NONE, 10000, nullptr, &error)
                                  : nullptr;
            if (reply) {
                GLibString text(g_variant_print(reply, FALSE));
                answer = text.get();
                g_variant_unref(reply);
            } else {
                // An error sent by the program carries its D-Bus name. One that arose on this
                // side, such as a timeout, has none, and its message is used instead.
                GLibString remote(error ? g_dbus_error_get_remote_error(error) : nullptr);
                answer = std::string("error: ") + (remote ? remote.get() : error ? error->message : "no bus");
            }
            if (error)
                g_error_free(error);
            if (bus) {
                g_dbus_connection_close_sync(bus, nullptr, nullptr);
                g_object_unref(bus);
            }
            // Set last, when the answer is complete and the connection closed, since the main
            // thread stops waiting on it.
            done = true;
        });
        // Runs the main loop so that the program can answer. Its twenty seconds outlast the call's
        // own ten, so a missing answer comes back as an error text.
        RunLoop::main().runUntil([&] { return done.load(); }, 20);
        reader.join();
        return answer;
    }

    // The text events heard once `expected` of them have come (or ten seconds passed).
    std::vector<std::string> textEvents(size_t expected)
    {
        // Counts both members together without consuming them. On a timeout fewer lines are
        // returned, and the caller's comparison fails instead of the test hanging.
        RunLoop::main().runUntil(
            [&] { return listener->count("TextChanged") + listener->count("TextCaretMoved") >= expected; }, 10);
        return listener->take({ "TextChanged", "TextCaretMoved" });
    }
};

// Runs one field through a chain of edits and compares the exact signals after each, so an event
// told twice, left out or counted in bytes shows up at the step that caused it.
TEST_F(AccessibilityBusTest, AFieldTellsEachEditAndCaretMoveOnceInCharacters)
{
    auto field = TextField::create(Rect(20, 100, 280, 31));
    window->addSubview(field);
    ASSERT_TRUE(field->becomeFirstResponder());
    using Lines = std::vector<std::string>;
    struct Step {
        const char* what;
        std::function<void()> act;
        Lines heard;
    };
    // Each step starts from the text the last one left: "K", "Kö", caret back to 1, "Klö", "Kö"
    // again, "Köln", "Köln", "Bonn". The last edit keeps the shared final n, so three characters
    // go and three come. Moving or removing a step changes the offsets of those after it.
    const std::vector<Step> steps {
        { "typing", [] { Keyboard::shared().insertText("K"); },
            { "TextChanged insert 0 1 K", "TextCaretMoved  1 0 " } },
        { "typing a two-byte character", [] { Keyboard::shared().insertText("ö"); },
            { "TextChanged insert 1 1 ö", "TextCaretMoved  2 0 " } },
        { "the caret key", [] { Keyboard::shared().handleKey("Left"); }, { "TextCaretMoved  1 0 " } },
        { "typing within", [] { Keyboard::shared().insertText("l"); },
            { "TextChanged insert 1 1 l", "TextCaretMoved  2 0 " } },
        { "deleting", [] { Keyboard::shared().deleteBackward(); },
            { "TextChanged delete 1 1 l", "TextCaretMoved  1 0 " } },
        { "the program's own text", [&] { field->setText("Köln"); },
            { "TextChanged insert 2 2 ln", "TextCaretMoved  4 0 " } },
        { "the same text again", [&] { field->setText("Köln"); }, {} },
        { "a new text", [&] { field->setText("Bonn"); },
            { "TextChanged delete 0 3 Köl", "TextChanged insert 0 3 Bon", "TextCaretMoved  4 0 " } },
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.what);
        step.act();
        // A marker edit after each step, so that a step heard as nothing is
        // told apart from one whose events are still on the way.
        AccessibilityNotice::TextEvent marker;
        marker.kind = AccessibilityNotice::TextEvent::Kind::CaretMoved;
        // No text here is that long, so the marker can't be mistaken for a real caret move.
        marker.offset = 99;
        AccessibilityNotice::textChanged(*field, marker);
        // One more than the step's own events, for the marker. Signals keep their order, so once
        // it is in, what the step sent stands before it.
        Lines heard = textEvents(step.heard.size() + 1);
        // Guards the back() and pop_back() below, which are undefined on an empty vector.
        ASSERT_FALSE(heard.empty());
        EXPECT_EQ(heard.back(), "TextCaretMoved  99 0 ");
        heard.pop_back();
        EXPECT_EQ(heard, step.heard);
    }
    EXPECT_EQ(field->text(), "Bonn");
}

// The hidden field changes first and the shown one after it. The shown field's two events serve as
// the marker: had the hidden one spoken, its lines would come first and the comparison fail.
TEST_F(AccessibilityBusTest, AFieldOffTheWindowTellsNothing)
{
    auto field = TextField::create(Rect(20, 100, 280, 31));
    window->addSubview(field);
    field->setHidden(true);
    field->setText("hidden");
    auto shown = TextField::create(Rect(20, 200, 280, 31));
    window->addSubview(shown);
    shown->setText("A");
    EXPECT_EQ(textEvents(2), (std::vector<std::string> { "TextChanged insert 0 1 A", "TextCaretMoved  1 0 " }));
}

// Three calls, two events: choosing 0, choosing 0 again, which is expected to add nothing, and
// moving on to the neighbour. The signal names no index, so both lines are alike.
TEST_F(AccessibilityBusTest, AChangedTabIsToldAsTheTabListsSelectionChanging)
{
    auto segments = SegmentedControl::create({ std::string("°C"), std::string("°F") });
    segments->setFrame(Rect(20, 100, 200, 30));
    window->addSubview(segments);
    segments->setSelectedSegmentIndex(0);
    segments->setSelectedSegmentIndex(0);
    segments->selectNeighbour(1);
    RunLoop::main().runUntil([&] { return listener->count("SelectionChanged") >= 2; }, 10);
    EXPECT_EQ(listener->take({ "SelectionChanged" }),
        (std::vector<std::string> { "SelectionChanged  0 0 ", "SelectionChanged  0 0 " }));
}

// Every call of the text interface a screen reader makes as it reaches a
// field and follows the typing, through the bus's checks of each method's
// arguments, answered.
TEST_F(AccessibilityBusTest, AReaderReadsAFieldThroughEveryTextCall)
{
    // The text is "Köln", four characters in five bytes, so an answer counted in bytes shows in
    // the offsets and the length.
    auto field = TextField::create(Rect(20, 100, 280, 31));
    field->setPlaceholder("Search");
    window->addSubview(field);
    field->setText("Köln");
    auto windows = call(AccessibleObjects::kRootPath, "org.a11y.atspi.Accessible", "GetChildren", nullptr);
    ASSERT_NE(windows.find("/org/a11y/atspi/accessible/"), std::string::npos) << windows;
    // The window's path, then the field's: the program knows a view's path once a reader met it.
    auto pathIn = [](const std::string& reply) {
        // Cuts the first object path out of a printed reply: from "[(':1.5',
        // '/org/a11y/atspi/accessible/7')]" it takes the part from the prefix to the closing
        // quote. First is enough here, with one window holding one field.
        auto start = reply.find("/org/a11y/atspi/accessible/");
        return reply.substr(start, reply.find('\'', start) - start);
    };
    auto inWindow = call(pathIn(windows), "org.a11y.atspi.Accessible", "GetChildren", nullptr);
    std::string path = pathIn(inWindow);
    // Proves that the path found is the field's before the text calls rely on it.
    ASSERT_EQ(call(path, "org.a11y.atspi.Accessible", "GetRoleName", nullptr), "('entry',)");
    // The parameters are floating variants that call() takes over and releases, so a case can be
    // run once.
    struct Case {
        const char* method;
        GVariant* parameters;
        const char* reply;
    };
    // The order matters. SetSelection marks 0 to 2, so AddSelection is refused; RemoveSelection
    // has something to remove; SetCaretOffset then leaves the caret at 1 for the checks below.
    // Offset 4 is the end of the text: by word it still gives "Köln", while the character before
    // it is the n at 3. 246 is the code point of ö.
    const Case cases[] = {
        { "GetNSelections", nullptr, "(0,)" },
        { "GetSelection", g_variant_new("(i)", 0), "(0, 0)" },
        { "GetText", g_variant_new("(ii)", 0, -1), "('Köln',)" },
        { "GetTextAtOffset", g_variant_new("(iu)", 4, 1u), "('Köln', 0, 4)" },
        { "GetTextBeforeOffset", g_variant_new("(iu)", 4, 0u), "('n', 3, 4)" },
        { "GetTextAfterOffset", g_variant_new("(iu)", 0, 0u), "('ö', 1, 2)" },
        { "GetStringAtOffset", g_variant_new("(iu)", 2, 3u), "('Köln', 0, 4)" },
        { "GetCharacterAtOffset", g_variant_new("(i)", 1), "(246,)" },
        { "GetAttributes", g_variant_new("(i)", 0), "({}, 0, 4)" },
        { "GetAttributeRun", g_variant_new("(ib)", 0, TRUE), "({}, 0, 4)" },
        { "GetAttributeValue", g_variant_new("(is)", 0, "weight"), "('',)" },
        { "GetDefaultAttributes", nullptr, "({},)" },
        { "GetDefaultAttributeSet", nullptr, "({},)" },
        { "SetSelection", g_variant_new("(iii)", 0, 0, 2), "(true,)" },
        { "AddSelection", g_variant_new("(ii)", 2, 3), "(false,)" },
        { "RemoveSelection", g_variant_new("(i)", 0), "(true,)" },
        { "SetCaretOffset", g_variant_new("(i)", 1), "(true,)" },
        { "GetOffsetAtPoint", g_variant_new("(iiu)", -9, -9, 0u), "(-1,)" },
        { "ScrollSubstringTo", g_variant_new("(iiu)", 0, 1, 0u), "(false,)" },
        { "ScrollSubstringToPoint", g_variant_new("(iiuii)", 0, 1, 0u, 0, 0), "(false,)" },
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.method);
        EXPECT_EQ(call(path, "org.a11y.atspi.Text", each.method, each.parameters), each.reply);
    }
    // Shows that the reader's SetCaretOffset reached the field itself, not just the reply.
    EXPECT_EQ(field->selectionStart(), 1u);
    // The rectangles depend on how the text is laid out, so no numbers are pinned; the check is
    // that the arguments are accepted and the reply is no error.
    for (const char* method : { "GetCharacterExtents", "GetRangeExtents", "GetBoundedRanges" }) {
        SCOPED_TRACE(method);
        GVariant* parameters = std::string(method) == "GetCharacterExtents" ? g_variant_new("(iu)", 0, 0u)
            : std::string(method) == "GetRangeExtents"                      ? g_variant_new("(iiu)", 0, 4, 0u)
                                                       : g_variant_new("(iiiiuuu)", 0, 0, 400, 400, 0u, 0u, 0u);
        EXPECT_EQ(call(path, "org.a11y.atspi.Text", method, parameters).rfind("error", 0), std::string::npos);
    }
    // The placeholder is the name even while the field holds text; what was typed is told through
    // the text interface.
    EXPECT_EQ(call(path, "org.freedesktop.DBus.Properties", "Get",
                  g_variant_new("(ss)", "org.a11y.atspi.Accessible", "Name")),
        "(<'Search'>,)");
    // The caret and the length, which a reader asks as properties.
    EXPECT_EQ(call(path, "org.freedesktop.DBus.Properties", "Get",
                  g_variant_new("(ss)", "org.a11y.atspi.Text", "CaretOffset")),
        "(<1>,)");
    EXPECT_EQ(call(path, "org.freedesktop.DBus.Properties", "Get",
                  g_variant_new("(ss)", "org.a11y.atspi.Text", "CharacterCount")),
        "(<4>,)");
}

// Without a bus to tell, inputs keep no copies of their text for a reader.
TEST_F(AccessibilityBusTest, TextIsHeardOnlyWhileJoined)
{
    // SetUp has waited for the registration, so the program is joined at this point.
    EXPECT_TRUE(AccessibilityNotice::hearsText());
    accessibility.reset();
    EXPECT_FALSE(AccessibilityNotice::hearsText());
}

// The desktop's bus launcher, started by the session bus when a call names
// it, with a runtime folder of the test's own for its bus's socket.
constexpr const char* kBusLauncher = "/usr/libexec/at-spi-bus-launcher";

// Lays out a folder with a service file that lets the private session bus start the launcher on
// demand. The process id in its name keeps test runs side by side apart. The caller removes the
// folder.
std::string launcherServices()
{
    std::string folder = std::filesystem::temp_directory_path() / ("zx-a11y-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder + "/runtime");
    // Replaces the permissions, leaving the runtime folder to its owner alone.
    std::filesystem::permissions(folder + "/runtime", std::filesystem::perms::owner_all);
    // The display variables are taken out of the launcher's environment. The temporary stream
    // closes at the end of the statement, so the file is complete before a daemon reads it.
    std::ofstream(folder + "/org.a11y.Bus.service")
        << "[D-BUS Service]\nName=org.a11y.Bus\nExec=/usr/bin/env -u DISPLAY -u WAYLAND_DISPLAY XDG_RUNTIME_DIR="
        << folder << "/runtime " << kBusLauncher << "\n";
    return folder;
}

// The launcher's process on the session bus (0: none).
guint32 launcherProcess(GDBusConnection* session)
{
    // Asks the bus daemon, not the launcher, so the question itself doesn't start one. A name
    // without an owner brings an error, hence no reply and 0.
    GVariantRef reply(g_dbus_connection_call_sync(session, "org.freedesktop.DBus", "/org/freedesktop/DBus",
        "org.freedesktop.DBus", "GetConnectionUnixProcessID", g_variant_new("(s)", "org.a11y.Bus"),
        G_VARIANT_TYPE("(u)"), G_DBUS_CALL_FLAGS_NONE, 2000, nullptr, nullptr));
    guint32 pid = 0;
    if (reply)
        g_variant_get(reply.get(), "(u)", &pid);
    return pid;
}

// No accessibility bus runs when the program starts: asking for its address
// has the session bus start the launcher, and the program joins it. The
// launcher stopped, the program is off; started again, it is back on.
TEST(AccessibilityBusLauncher, TheBusIsStartedAndJoinedAgainWhenItComesBack)
{
    if (!std::filesystem::exists(kBusLauncher))
        GTEST_SKIP() << "at-spi2-core is not installed";
    std::string folder = launcherServices();
    {
        // The inner scope ends the program, the window and the session bus before the main loop is
        // reset and the folder they use is deleted.
        PrivateDBus session(G_BUS_TYPE_SESSION, folder);
        ASSERT_TRUE(session.isRunning());
        // An address in the environment would be taken first, and the launcher would not be asked
        // for.
        unsetenv("AT_SPI_BUS_ADDRESS");
        std::shared_ptr<Window> window = Window::create(Screen::mainScreen().bounds());
        window->makeKeyAndVisible();
        AccessibilityBus accessibility("Tester");
        accessibility.start();
        EXPECT_TRUE(RunLoop::main().runUntil([&] { return accessibility.isRegistered(); }, 30))
            << "the program did not join a bus it had started";
        // Blocking calls on the main thread are fine on this connection, since the daemon and the
        // launcher answer them and not the program under test.
        GObjectRef<GDBusConnection> reader(g_dbus_connection_new_for_address_sync(session.address().c_str(),
            GDBusConnectionFlags(
                G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT | G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
            nullptr, nullptr, nullptr));
        ASSERT_TRUE(reader);
        guint32 first = launcherProcess(reader.get());
        ASSERT_NE(first, 0u);
        ::kill(pid_t(first), SIGTERM);
        EXPECT_TRUE(RunLoop::main().runUntil([&] { return !accessibility.isRegistered(); }, 30))
            << "the program did not notice its bus going";
        // Waits until the old launcher has lost its name; a GetAddress sent earlier could still go
        // to the process that is ending and start no new one.
        ASSERT_TRUE(RunLoop::main().runUntil([&] { return launcherProcess(reader.get()) == 0; }, 30));
        // A reader starting again starts the launcher again.
        GVariantRef address(g_dbus_connection_call_sync(reader.get(), "org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus",
            "GetAddress", nullptr, G_VARIANT_TYPE("(s)"), G_DBUS_CALL_FLAGS_NONE, 30000, nullptr, nullptr));
        ASSERT_TRUE(address);
        // A different process id shows that a new launcher answered.
        EXPECT_NE(launcherProcess(reader.get()), first);
        EXPECT_TRUE(RunLoop::main().runUntil([&] { return accessibility.isRegistered(); }, 30))
            << "the program did not join the new bus";
        // Stops the second launcher so that it doesn't outlive the test.
        if (guint32 last = launcherProcess(reader.get()))
            ::kill(pid_t(last), SIGTERM);
        g_dbus_connection_close_sync(reader.get(), nullptr, nullptr);
    }
    RunLoop::main().reset();
    std::filesystem::remove_all(folder);
}

// Checks the edit on its own, without a bus. Offsets are in characters: "Zürich, CH" grows at 6
// although the ü makes that byte 7. The shared beginning is matched first, so "aa" to "aaa" is an
// insertion at 2, not at 0.
TEST(AccessibilityNoticeText, AnEditIsNarrowedToWholeCharactersThatDiffer)
{
    struct Case {
        const char* before;
        const char* after;
        bool same;
        size_t offset;
        const char* removed;
        const char* inserted;
    };
    const Case cases[] = {
        { "Lon", "Lon", true, 0, "", "" },
        { "", "Lon", false, 0, "", "Lon" },
        { "Lon", "London", false, 3, "", "don" },
        { "London", "Lndon", false, 1, "o", "" },
        { "Paris", "Bonn", false, 0, "Paris", "Bonn" },
        // ö and ü share their lead byte; the edit still takes the whole character.
        { "Köln", "Küln", false, 1, "ö", "ü" },
        { "aöb", "aüb", false, 1, "ö", "ü" },
        { "Zürich", "Zürich, CH", false, 6, "", ", CH" },
        { "aa", "aaa", false, 2, "", "a" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.before) + " -> " + c.after);
        auto edit = AccessibilityNotice::editBetween(c.before, c.after);
        // No edit at all is the answer for equal texts. The assertion also stops the case when
        // only one side expects an edit, before the fields are read.
        ASSERT_EQ(!edit, c.same);
        if (!edit)
            continue;
        EXPECT_EQ(edit->offset, c.offset);
        EXPECT_EQ(edit->removed, c.removed);
        EXPECT_EQ(edit->inserted, c.inserted);
    }
}

} // namespace
