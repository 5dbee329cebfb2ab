/*
 * Checks the reachability flags and the notifier, first with probes over a local variable, then
 * with network monitors. The polling test moves a manual clock; the tests that set a monitor's
 * state use a small GObject type that implements GIO's monitor interface, change it on its loop
 * thread and run the main loop until the news arrives. Tests that run the main loop reset it at
 * the end.
 */
#include "platform/net/Reachability.h"

#include "platform/base/Clock.h"
#include "platform/net/NetworkMonitor.h"
#include "platform/runtime/RunLoop.h"
#include "platform/runtime/Thread.h"

#include <gio/gio.h>
#include <gtest/gtest.h>

using namespace zx;

TEST(Reachability, FlagsComeFromTheProbe)
{
    Reachability::Flags state = Reachability::Reachable;
    Reachability reachability([&] { return state; });
    EXPECT_TRUE(reachability.isReachable());
    EXPECT_FALSE(reachability.connectionRequired());
    state = Reachability::ConnectionRequired;
    EXPECT_FALSE(reachability.isReachable());
    EXPECT_TRUE(reachability.connectionRequired());
}

TEST(Reachability, NotifierCallsBackOnTheMainLoopOnlyWhenTheFlagsChange)
{
    ScopedManualClock clock;
    Reachability::Flags state = Reachability::Reachable;
    auto reachability = std::make_shared<Reachability>([&] { return state; });
    std::vector<Reachability::Flags> heard;
    reachability->startNotifier([&](Reachability& r) { heard.push_back(r.lastFlags()); }, 5.0);

    // Polls fall at 5 and 10 s and find the flags as startNotifier() left them. The later steps
    // end at 17, 22 and 27 s: the poll at 15 finds 0, the one at 20 finds Reachable, and the one
    // at 25 finds no change.
    RunLoop::main().advanceAndRun(12);
    EXPECT_TRUE(heard.empty());
    state = 0;
    RunLoop::main().advanceAndRun(5);
    state = Reachability::Reachable;
    RunLoop::main().advanceAndRun(5);
    RunLoop::main().advanceAndRun(5);
    EXPECT_EQ(heard, (std::vector<Reachability::Flags> { 0, Reachability::Reachable }));

    reachability->stopNotifier();
    state = 0;
    RunLoop::main().advanceAndRun(20);
    EXPECT_EQ(heard.size(), 2u);
    RunLoop::main().reset();
}

// A network monitor of GIO's kind whose state the test sets: what it tells
// goes through GIO's interface and signal as the system's does.
struct SettableMonitor {
    // Must come first: GObject's code and the casts here treat a pointer to the struct as a
    // pointer to its parent.
    GObject parent;
    gboolean available;
    GNetworkConnectivity connectivity;
};
struct SettableMonitorClass {
    GObjectClass parent;
};

enum { kPropAvailable = 1, kPropMetered, kPropConnectivity };

static void settable_monitor_network_init(GNetworkMonitorInterface*)
{ }
// There is nothing to set up, so it just reports success; GNetworkMonitor requires its
// implementers to be GInitable as well.
static gboolean settable_monitor_init_whole(GInitable*, GCancellable*, GError**)
{
    return TRUE;
}
static void settable_monitor_initable_init(GInitableIface* iface)
{
    iface->init = settable_monitor_init_whole;
}

// GInitable is listed first because it is a prerequisite of GNetworkMonitor, and GType refuses an
// interface whose prerequisite the type does not have yet.
G_DEFINE_TYPE_WITH_CODE(SettableMonitor, settable_monitor, G_TYPE_OBJECT,
    G_IMPLEMENT_INTERFACE(G_TYPE_INITABLE, settable_monitor_initable_init)
        G_IMPLEMENT_INTERFACE(G_TYPE_NETWORK_MONITOR, settable_monitor_network_init))

static void settable_monitor_get_property(GObject* object, guint id, GValue* value, GParamSpec*)
{
    auto* self = reinterpret_cast<SettableMonitor*>(object);
    if (id == kPropAvailable)
        g_value_set_boolean(value, self->available);
    else if (id == kPropMetered)
        g_value_set_boolean(value, FALSE);
    else if (id == kPropConnectivity)
        g_value_set_enum(value, self->connectivity);
}

static void settable_monitor_class_init(SettableMonitorClass* type)
{
    GObjectClass* objects = G_OBJECT_CLASS(type);
    objects->get_property = settable_monitor_get_property;
    // The three properties belong to the interface; overriding them gives each the local id that
    // the getter tests.
    g_object_class_override_property(objects, kPropAvailable, "network-available");
    g_object_class_override_property(objects, kPropMetered, "network-metered");
    g_object_class_override_property(objects, kPropConnectivity, "connectivity");
}

static void settable_monitor_init(SettableMonitor* self)
{
    self->available = TRUE;
    self->connectivity = G_NETWORK_CONNECTIVITY_FULL;
}

namespace {

std::shared_ptr<NetworkMonitor> settableMonitor()
{
    return NetworkMonitor::create(
        [] { return static_cast<GNetworkMonitor*>(g_object_new(settable_monitor_get_type(), nullptr)); },
        "zx-network-test");
}

// Sets the monitor's state on its thread and tells it as GIO does.
void setConnectivity(NetworkMonitor& monitor, GNetworkConnectivity connectivity)
{
    // An emission runs its handlers at once in the emitting thread, so it is done on the loop
    // thread, after both fields are set: a handler that reads the properties then sees the new
    // state.
    monitor.invoke([connectivity](GNetworkMonitor* gio) {
        auto* self = reinterpret_cast<SettableMonitor*>(gio);
        self->connectivity = connectivity;
        // LOCAL alone counts as unavailable: LIMITED and PORTAL leave this TRUE, and just the
        // connectivity tells them from FULL.
        self->available = connectivity != G_NETWORK_CONNECTIVITY_LOCAL;
        g_signal_emit_by_name(gio, "network-changed", self->available);
    });
}

} // namespace

TEST(Reachability, SystemProbeAnswersAConsistentState)
{
    // The machine's real network is unknown here: only the combination of
    // flags is checked.
    Reachability::Flags flags = Reachability::systemProbe()();
    // Reachable is 2 and ConnectionRequired is 4, so flags of 6 would claim both a way out and the
    // lack of one.
    EXPECT_FALSE((flags & Reachability::Reachable) && (flags & Reachability::ConnectionRequired));
}

TEST(Reachability, TheSystemNotifierHearsGIOWithoutATimer)
{
    auto reachability = Reachability::forInternetConnection();
    // Counted before the notifier starts: an equal count afterwards shows that no polling timer
    // was added.
    std::size_t timers = RunLoop::main().timerCount();
    reachability->startNotifier([](Reachability&) {});
    EXPECT_TRUE(reachability->watchesRouteChanges());
    EXPECT_EQ(RunLoop::main().timerCount(), timers);
    EXPECT_EQ(Thread::running(NetworkMonitor::threadName), 1);
    reachability->stopNotifier();
    EXPECT_FALSE(reachability->watchesRouteChanges());
    reachability.reset();
    RunLoop::main().runUntilIdle();
    RunLoop::main().reset();
}

TEST(Reachability, TheMonitorsChangesCallBackOnTheMainLoopOnlyWhenTheFlagsChange)
{
    auto monitor = settableMonitor();
    auto reachability = std::make_shared<Reachability>(monitor);
    EXPECT_EQ(reachability->currentFlags(), Reachability::Flags(Reachability::Reachable));
    std::vector<Reachability::Flags> heard;
    bool onMainThread = true;
    reachability->startNotifier([&](Reachability& r) {
        heard.push_back(r.lastFlags());
        onMainThread = onMainThread && RunLoop::isMainThread();
    });
    EXPECT_TRUE(reachability->watchesRouteChanges());

    setConnectivity(*monitor, G_NETWORK_CONNECTIVITY_LOCAL);
    // The signal is emitted on the loop thread and its news comes by way of the main loop, so the
    // test has to run that loop until the callback is heard.
    EXPECT_TRUE(RunLoop::main().runUntil([&] { return heard.size() == 1; }, 5));
    setConnectivity(*monitor, G_NETWORK_CONNECTIVITY_FULL);
    EXPECT_TRUE(RunLoop::main().runUntil([&] { return heard.size() == 2; }, 5));
    EXPECT_EQ(heard, (std::vector<Reachability::Flags> { 0, Reachability::Reachable }));
    EXPECT_TRUE(onMainThread);

    // A change that leaves the flags as they were is not told.
    int told = 0;
    // This listener is told of a change even when the flags stay the same, so told shows when the
    // news has come through although heard must stay at 2.
    int listener = monitor->addListener([&] { ++told; });
    setConnectivity(*monitor, G_NETWORK_CONNECTIVITY_FULL);
    EXPECT_TRUE(RunLoop::main().runUntil([&] { return told == 1; }, 5));
    EXPECT_EQ(heard.size(), 2u);

    // Stopped, it hears nothing more.
    reachability->stopNotifier();
    setConnectivity(*monitor, G_NETWORK_CONNECTIVITY_LOCAL);
    EXPECT_TRUE(RunLoop::main().runUntil([&] { return told == 2; }, 5));
    EXPECT_EQ(heard.size(), 2u);
    EXPECT_EQ(reachability->currentFlags(), 0u);
    monitor->removeListener(listener);

    // A monitor let go joins its thread; a change still on the way is dropped.
    reachability.reset();
    setConnectivity(*monitor, G_NETWORK_CONNECTIVITY_FULL);
    monitor.reset();
    EXPECT_EQ(Thread::running("zx-network-test"), 0);
    RunLoop::main().runUntilIdle();
    EXPECT_EQ(heard.size(), 2u);
    RunLoop::main().reset();
}

TEST(Reachability, GIOsConnectivityGivesTheFlags)
{
    auto monitor = settableMonitor();
    // Can live on the stack because just currentFlags() is used; startNotifier() would need a
    // shared_ptr owner for its checks to work.
    Reachability reachability(monitor);
    int told = 0;
    int listener = monitor->addListener([&] { ++told; });
    struct Case {
        GNetworkConnectivity connectivity;
        Reachability::Flags flags;
    };
    const Case cases[] = {
        { G_NETWORK_CONNECTIVITY_LOCAL, 0 },
        { G_NETWORK_CONNECTIVITY_LIMITED, Reachability::ConnectionRequired },
        { G_NETWORK_CONNECTIVITY_PORTAL, Reachability::ConnectionRequired },
        { G_NETWORK_CONNECTIVITY_FULL, Reachability::Reachable },
    };
    // Waits on told, not on a change of flags: from LIMITED to PORTAL the flags stay
    // ConnectionRequired, yet the listener is still called.
    for (const Case& c : cases) {
        int before = told;
        setConnectivity(*monitor, c.connectivity);
        ASSERT_TRUE(RunLoop::main().runUntil([&] { return told == before + 1; }, 5));
        EXPECT_EQ(reachability.currentFlags(), c.flags) << c.connectivity;
    }
    monitor->removeListener(listener);
    RunLoop::main().reset();
}
