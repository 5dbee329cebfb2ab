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

#include "platform/runtime/RunLoop.h"

#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <vector>

using namespace zx;
using zx::testing::FakeDBusService;
using zx::testing::PrivateDBus;

namespace {

constexpr const char* kRegistryXml = R"xml(<node>
  <interface name="org.a11y.atspi.Socket">
    <method name="Embed"><arg direction="in" type="(so)"/><arg direction="out" type="(so)"/></method>
  </interface>
</node>)xml";

// Every signal the program sends on the bus, as "Member detail detail1 detail2 data".
class SignalListener {
public:
    explicit SignalListener(const std::string& address)
    {
        m_bus = g_dbus_connection_new_for_address_sync(address.c_str(),
            GDBusConnectionFlags(
                G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT | G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
            nullptr, nullptr, nullptr);
        if (!m_bus)
            return;
        m_filter = g_dbus_connection_add_filter(m_bus, &SignalListener::filter, this, nullptr);
        GVariant* reply = g_dbus_connection_call_sync(m_bus, "org.freedesktop.DBus", "/org/freedesktop/DBus",
            "org.freedesktop.DBus", "AddMatch",
            g_variant_new("(s)", "type='signal',interface='org.a11y.atspi.Event.Object'"), nullptr,
            G_DBUS_CALL_FLAGS_NONE, 2000, nullptr, nullptr);
        if (reply)
            g_variant_unref(reply);
    }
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
        std::lock_guard lock(m_mutex);
        return size_t(
            std::count_if(m_heard.begin(), m_heard.end(), [&](const auto& each) { return each.first == member; }));
    }

private:
    static GDBusMessage* filter(GDBusConnection*, GDBusMessage* message, gboolean incoming, gpointer self)
    {
        if (!incoming || g_dbus_message_get_message_type(message) != G_DBUS_MESSAGE_TYPE_SIGNAL)
            return message;
        GVariant* body = g_dbus_message_get_body(message);
        if (!body || !g_variant_is_of_type(body, G_VARIANT_TYPE("(siiva{sv})")))
            return message;
        const char* detail = nullptr;
        gint32 one = 0, two = 0;
        GVariant* value = nullptr;
        g_variant_get_child(body, 0, "&s", &detail);
        g_variant_get_child(body, 1, "i", &one);
        g_variant_get_child(body, 2, "i", &two);
        g_variant_get_child(body, 3, "v", &value);
        std::string text
            = g_variant_is_of_type(value, G_VARIANT_TYPE_STRING) ? g_variant_get_string(value, nullptr) : "";
        g_variant_unref(value);
        std::string member = g_dbus_message_get_member(message);
        auto* listener = static_cast<SignalListener*>(self);
        std::lock_guard lock(listener->m_mutex);
        listener->m_heard.emplace_back(
            member, member + " " + detail + " " + std::to_string(one) + " " + std::to_string(two) + " " + text);
        return message;
    }

    GDBusConnection* m_bus { nullptr };
    guint m_filter { 0 };
    std::mutex m_mutex;
    std::vector<std::pair<std::string, std::string>> m_heard;
};

// The program joined to a private accessibility bus, embedded by a stand-in registry.
struct AccessibilityBusTest : ::testing::Test {
    PrivateDBus session { G_BUS_TYPE_SESSION };
    std::unique_ptr<FakeDBusService> registry;
    std::unique_ptr<SignalListener> listener;
    std::unique_ptr<AccessibilityBus> accessibility;
    std::shared_ptr<Window> window = Window::create(Screen::mainScreen().bounds());

    void SetUp() override
    {
        if (!session.isRunning())
            GTEST_SKIP() << "dbus-daemon is not installed";
        setenv("AT_SPI_BUS_ADDRESS", session.address().c_str(), 1);
        registry = std::make_unique<FakeDBusService>(session.address(), "org.a11y.atspi.Registry", kRegistryXml,
            std::vector<std::string> { AccessibleObjects::kRootPath },
            [](const std::string&, const std::string&, const std::string&, GVariant*, std::string&) {
                return g_variant_new("((so))", "org.a11y.atspi.Registry", AccessibleObjects::kRootPath);
            });
        listener = std::make_unique<SignalListener>(session.address());
        window->makeKeyAndVisible();
        accessibility = std::make_unique<AccessibilityBus>("Tester");
        accessibility->start();
        ASSERT_TRUE(RunLoop::main().runUntil([&] { return accessibility->isRegistered(); }, 10));
    }
    void TearDown() override
    {
        Keyboard::shared().dismiss();
        accessibility.reset();
        unsetenv("AT_SPI_BUS_ADDRESS");
        RunLoop::main().reset();
    }

    // The text events heard once `expected` of them have come (or ten seconds passed).
    std::vector<std::string> textEvents(size_t expected)
    {
        RunLoop::main().runUntil(
            [&] { return listener->count("TextChanged") + listener->count("TextCaretMoved") >= expected; }, 10);
        return listener->take({ "TextChanged", "TextCaretMoved" });
    }
};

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
        marker.offset = 99;
        AccessibilityNotice::textChanged(*field, marker);
        Lines heard = textEvents(step.heard.size() + 1);
        ASSERT_FALSE(heard.empty());
        EXPECT_EQ(heard.back(), "TextCaretMoved  99 0 ");
        heard.pop_back();
        EXPECT_EQ(heard, step.heard);
    }
    EXPECT_EQ(field->text(), "Bonn");
}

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

// Without a bus to tell, inputs keep no copies of their text for a reader.
TEST_F(AccessibilityBusTest, TextIsHeardOnlyWhileJoined)
{
    EXPECT_TRUE(AccessibilityNotice::hearsText());
    accessibility.reset();
    EXPECT_FALSE(AccessibilityNotice::hearsText());
}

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
        ASSERT_EQ(!edit, c.same);
        if (!edit)
            continue;
        EXPECT_EQ(edit->offset, c.offset);
        EXPECT_EQ(edit->removed, c.removed);
        EXPECT_EQ(edit->inserted, c.inserted);
    }
}

} // namespace
