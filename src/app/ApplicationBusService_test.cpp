/*
 * Checks which requests the bus service takes, which routes they reach and in what order. Most
 * tests use `Heard`, whose routes write one line for each request that reaches them, and compare
 * the whole list, so an extra or missing call fails as well as a wrong one. Its routes have no
 * `later`, so URLs open inside the call; the tests about turns add one that collects the work and
 * run it by hand. One test instead sends real D-Bus calls from a second thread while the main loop
 * runs.
 */
#include "app/ApplicationBusService.h"

#include "platform/base/Log.h"
#include "platform/foundation/PlistTestSupport.h"
#include "platform/runtime/RunLoop.h"
#include "platform/runtime/Timer.h"
#include "platform/services/testing/PrivateDBus.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <deque>
#include <string>
#include <thread>

namespace {

// Routes that write down what reached them, answering as the delegate would
// for the known types.
struct Heard {
    // One line for each route call in the order they came, such as "url ..." or "activate"
    // followed by the token if there is one.
    std::vector<std::string> entries;

    // The routes hold `this`, so a `Heard` must outlive the service that uses them. `later` and
    // `knowsURL` stay unset: work runs at once and every well-formed URL of the scheme is known.
    // Tests that need either one add it to the returned routes.
    ApplicationBusService::Routes routes()
    {
        ApplicationBusService::Routes routes;
        routes.activate = [this](const zx::Activation& activation) {
            entries.push_back("activate" + (activation.token.empty() ? "" : " " + activation.token));
        };
        routes.openURL = [this](const std::string& url) {
            entries.push_back("url " + url);
            return true;
        };
        routes.performShortcut = [this](const zx::ShortcutItem& item) {
            entries.push_back("shortcut " + item.type);
            return item.type == "com.tessaly.ZephyrixClock.map";
        };
        routes.continueActivity = [this](const zx::UserActivity& activity) {
            auto identifier = activity.userInfo.find(zx::kSearchableItemActivityIdentifier);
            // The identifier is written only when the activity carries one, which tells a
            // search-result activity apart from one named by its type alone.
            entries.push_back("activity " + activity.activityType
                + (identifier != activity.userInfo.end() ? " " + identifier->second.asString() : ""));
            return activity.activityType != "Unknown";
        };
        routes.deliverPush = [this](const zx::PlistDict& payload) {
            entries.push_back("push " + payload.at("alocation").asString());
            return true;
        };
        routes.searchableItems = [] {
            // The keywords matter to the search as much as the title does. The fourth item below
            // has no identifier: "lon" matches its title "Londonderry", yet it must not be among
            // the results.
            auto item = [](const char* id, const char* title, std::vector<std::string> keywords) {
                zx::SearchableItem made;
                made.uniqueIdentifier = id;
                made.attributeSet.title = title;
                made.attributeSet.contentDescription = "Weather";
                made.attributeSet.keywords = std::move(keywords);
                return made;
            };
            return std::vector<zx::SearchableItem> {
                item("g-london", "London", { "London" }),
                item("g-berlin", "Berlin", { "Berlin" }),
                item("g-newlondon", "New London", { "New", "London" }),
                item("", "Londonderry", {}),
                item("g-zurich", "Zürich", { "Zürich" }),
                item("g-malmo", "Malmö", { "Malmö" }),
            };
        };
        // London alone has stored conditions, so the other places show the fallback to the item's
        // "Weather".
        routes.resultDescription = [](const std::string& identifier) -> std::optional<std::string> {
            if (identifier == "g-london")
                return "12°, Cloudy";
            return std::nullopt;
        };
        return routes;
    }
};

// The smallest payload the push route can write down: it reads the `alocation` key of the
// dictionary.
constexpr const char* kPushPayload = R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict><key>alocation</key><string>uk0004</string></dict></plist>)";

// A payload with a record nested deeper than any reader should follow, as any
// program on the session bus may send one.
std::string deepPushPayload()
{
    // The known key comes before the nested arrays. Should a reader stop at the depth and still
    // hand over what it had read, "push uk0004" would be heard and the test would fail.
    std::string payload = R"(<plist version="1.0"><dict><key>alocation</key><string>uk0004</string><key>deep</key>)";
    for (int i = 0; i < 50'000; ++i)
        payload += "<array>";
    for (int i = 0; i < 50'000; ++i)
        payload += "</array>";
    return payload + "</dict></plist>";
}

} // namespace

// A refused case may still reach its route, which then says no: the unknown quick action is heard
// but brings no "activate" after it. Payloads that cannot be read, a missing parameter and an
// unknown action name reach no route at all. The accepted push is heard without "activate", since
// it leaves the window alone.
TEST(ApplicationBusServiceTest, EachActionReachesItsEntryPoint)
{
    struct Case {
        const char* name;
        std::optional<std::string> parameter;
        bool taken;
        std::vector<std::string> heard;
    };
    const Case cases[] = {
        { "quick-action", "com.tessaly.ZephyrixClock.map", true,
            { "shortcut com.tessaly.ZephyrixClock.map", "activate" } },
        { "quick-action", "com.tessaly.ZephyrixClock.none", false, { "shortcut com.tessaly.ZephyrixClock.none" } },
        { "activity", "TideIntent", true, { "activity TideIntent", "activate" } },
        { "activity", "Unknown", false, { "activity Unknown" } },
        { "push", kPushPayload, true, { "push uk0004" } },
        { "push", "not a property list", false, {} },
        { "push", deepPushPayload(), false, {} },
        { "push", zx::fixtures::repeatedReferencesBinary(24, 2, "aps"), false, {} },
        { "quick-action", std::nullopt, false, {} },
        { "other", "x", false, {} },
    };
    // A new `Heard` and service for each case, so nothing heard in one can be counted in the next.
    for (const auto& each : cases) {
        Heard heard;
        ApplicationBusService service(heard.routes());
        EXPECT_EQ(service.activateAction(each.name, each.parameter), each.taken) << each.name;
        EXPECT_EQ(heard.entries, each.heard) << each.name;
    }
}

// Covers the call as a whole. The window comes forward after the URL, and a good URL beside one of
// another scheme is not opened either, so the list stays empty.
TEST(ApplicationBusServiceTest, OpenTakesOnlyURLsOfTheApplicationsScheme)
{
    struct Case {
        std::vector<std::string> uris;
        bool taken;
        std::vector<std::string> heard;
    };
    const Case cases[] = {
        { { "ZephyrixClock://daywidget" }, true, { "url ZephyrixClock://daywidget", "activate" } },
        { { "ZephyrixClock://" }, true, { "url ZephyrixClock://", "activate" } },
        { { "ZephyrixClock://daywidget", "https://example.org/" }, false, {} },
        { { "ZephyrixClock://day widget" }, false, {} },
        { {}, false, {} },
    };
    for (const auto& each : cases) {
        Heard heard;
        ApplicationBusService service(heard.routes());
        EXPECT_EQ(service.open(each.uris), each.taken) << (each.uris.empty() ? "" : each.uris[0]);
        EXPECT_EQ(heard.entries, each.heard);
    }
}

// A URL of the scheme that names nothing there is (a settings screen that
// does not exist) refuses the call, so the caller can tell its user.
TEST(ApplicationBusServiceTest, OpenRefusesAURLThatNamesNothingThereIs)
{
    Heard heard;
    auto routes = heard.routes();
    // Stands for the settings lookup: it knows every URL except this one.
    routes.knowsURL = [](const std::string& url) { return url != "ZephyrixClock://settings/NoSuchScreen"; };
    ApplicationBusService service(routes);
    // The first URL is fine on its own. That nothing is heard shows the check covers the whole
    // call before the first URL is opened.
    EXPECT_FALSE(service.open({ "ZephyrixClock://daywidget", "ZephyrixClock://settings/NoSuchScreen" }));
    EXPECT_TRUE(heard.entries.empty());
    EXPECT_TRUE(service.open({ "ZephyrixClock://settings/OptionsViewController" }));
    EXPECT_EQ(heard.entries,
        (std::vector<std::string> { "url ZephyrixClock://settings/OptionsViewController", "activate" }));
}

// Open is an entry for other programs: it takes only what the URL routes can use.
TEST(ApplicationBusServiceTest, OpenRefusesWhatTheRoutesCannotUse)
{
    std::string longest = "ZephyrixClock://daywidget?" + std::string(ApplicationBusService::kMaxURLLength - 26, 'a');
    ASSERT_EQ(longest.size(), ApplicationBusService::kMaxURLLength);
    struct Case {
        std::string url;
        bool taken;
    };
    // Several of these sit right at a limit: `longest` is taken and one byte more is not, 0x7f is
    // the first character past the printable range, and a single slash after the colon is not the
    // scheme's prefix. The lower-case scheme is taken because its case does not matter.
    const Case cases[] = {
        { "https://example.org/ZephyrixClock://daywidget", false },
        { "file:///etc/passwd", false },
        { "ZephyrixClock:/daywidget", false },
        { "", false },
        { "ZephyrixClock://day widget", false },
        { "ZephyrixClock://daywidget\n", false },
        { "ZephyrixClock://daywidget\x7f", false },
        { longest + "a", false },
        { std::string(100000, 'x'), false },
        { "zephyrixclock://clockwidget/cfg", true },
        { longest, true },
    };
    for (const auto& each : cases) {
        // The static check and the call itself must agree on each URL, since `open` is what a
        // caller on the bus reaches.
        EXPECT_EQ(ApplicationBusService::acceptsURL(each.url), each.taken) << each.url.substr(0, 60);
        Heard heard;
        ApplicationBusService service(heard.routes());
        EXPECT_EQ(service.open({ each.url }), each.taken) << each.url.substr(0, 60);
    }
}

// With a `later` that only collects work, the test decides when each turn runs and can look at
// what was heard in between.
TEST(ApplicationBusServiceTest, OpenServesEachURLAtItsOwnTurnOfTheMainLoop)
{
    Heard heard;
    std::vector<std::function<void()>> turns;
    auto routes = heard.routes();
    routes.later = [&turns](std::function<void()> work) { turns.push_back(std::move(work)); };
    ApplicationBusService service(routes);
    EXPECT_TRUE(service.open({ "ZephyrixClock://daywidget", "ZephyrixClock://nowwidget" }, { "startup-7" }));
    EXPECT_TRUE(heard.entries.empty()) << "the call is answered before any screen opens";
    const std::vector<std::string> expected { "url ZephyrixClock://daywidget", "url ZephyrixClock://nowwidget",
        "activate startup-7" };
    // Running a turn adds the next one to `turns`, so the loop goes by index and reads the size
    // again each time; iterators could be left dangling when the vector grows. The work is copied
    // out for the same reason: it must not move while it runs.
    for (size_t turn = 0; turn < turns.size(); ++turn) {
        auto work = turns[turn];
        work();
        // Exactly one new entry a turn: the first URL, the second URL, then the window with its
        // token.
        ASSERT_EQ(heard.entries.size(), turn + 1);
        EXPECT_EQ(heard.entries.back(), expected[turn]);
    }
    EXPECT_EQ(heard.entries, expected);
}

// However many calls come at once, no more URLs wait than one call's worth:
// the rest are dropped with a line in the log, and the window comes forward
// once, with the latest caller's token.
TEST(ApplicationBusServiceTest, URLsBeyondWhatAUserCanActOnAreDropped)
{
    Heard heard;
    std::deque<std::function<void()>> turns;
    auto routes = heard.routes();
    routes.later = [&turns](std::function<void()> work) { turns.push_back(std::move(work)); };
    ApplicationBusService service(routes);
    std::vector<std::string> logged;
    // The observer writes to a local of this test, so the previous one is put back below as soon
    // as the turns have run.
    auto previous = zx::Log::setObserver([&logged](const zx::LogRecord& record) { logged.push_back(record.message); });
    const std::vector<std::string> call(zx::BusApplication::kMaxOpenURIs, "ZephyrixClock://daywidget");
    // No turn runs between the three calls. The first fills the 16 places and the other two find
    // none, so 2 × 16 = 32 URLs are dropped, yet each call is answered true.
    for (int caller = 0; caller < 3; ++caller)
        EXPECT_TRUE(service.open(call, { "startup-" + std::to_string(caller) }));
    while (!turns.empty()) {
        auto work = std::move(turns.front());
        turns.pop_front();
        work();
    }
    zx::Log::setObserver(previous);
    std::vector<std::string> expected(ApplicationBusService::kMostWaitingURLs, "url ZephyrixClock://daywidget");
    // The token is the last caller's, although none of that caller's URLs got a place in the
    // queue.
    expected.push_back("activate startup-2");
    EXPECT_EQ(heard.entries, expected);
    // One line for all the dropped URLs, not one for each URL or call.
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_NE(logged[0].find("32 URLs asked to open were dropped"), std::string::npos) << logged[0];

    // Once they are served, the next call's URLs wait again.
    heard.entries.clear();
    // Shows that the queue, the flag and the count were left ready for use: this call has to start
    // a new chain of turns by itself.
    EXPECT_TRUE(service.open({ "ZephyrixClock://nowwidget" }));
    while (!turns.empty()) {
        auto work = std::move(turns.front());
        turns.pop_front();
        work();
    }
    EXPECT_EQ(heard.entries, (std::vector<std::string> { "url ZephyrixClock://nowwidget", "activate" }));
}

// 625 Open calls of 16 URLs each, all sent before the first is answered, as
// a misbehaving program on the session bus may send them: each URL takes a
// screen's time to open, yet the frames go on, with at most one call's worth
// of URLs between two of them, and every call is answered.
TEST(ApplicationBusServiceTest, FramesGoOnWhileManyOpenCallsComeAtOnce)
{
    zx::testing::PrivateDBus bus(G_BUS_TYPE_SESSION);
    if (!bus.isRunning())
        GTEST_SKIP() << "dbus-daemon is not installed";
    auto& loop = zx::RunLoop::main();
    // The main loop is shared by the whole process, so it is reset before and after the test to
    // keep other tests' work out of this one.
    loop.reset();
    std::size_t opened = 0;
    ApplicationBusService::Routes routes;
    routes.later = [&loop](std::function<void()> work) { loop.post(std::move(work)); };
    routes.activate = [](const zx::Activation&) { };
    routes.openURL = [&opened](const std::string&) {
        // About what a screen's opening takes.
        auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(2);
        // Waits busily on purpose: a sleeping or timer-based wait would not stand for a screen
        // that keeps the main thread at work.
        while (std::chrono::steady_clock::now() < until) { }
        ++opened;
        return true;
    };
    ApplicationBusService service(routes);
    const std::string id = "com.tessaly.ZephyrixClockFrames";
    zx::BusApplication application(id);
    ASSERT_EQ(application.registerOnBus(service.handlers()), zx::BusApplication::Registration::Owner);

    // A frame each sixtieth of a second while anything moves, as the window's frame clock draws.
    std::size_t openedAtFrame = 0;
    std::size_t mostBetweenFrames = 0;
    // Each tick records how many URLs were opened since the tick before. At 2 ms a URL, about
    // eight fit into a sixtieth of a second. If all the 625 × 16 = 10,000 URLs were opened without
    // a break, no tick would come for some 20 seconds and the count would go far past the limit.
    auto frames = zx::Timer::scheduled(1.0 / 60, true, [&] {
        mostBetweenFrames = std::max(mostBetweenFrames, opened - openedAtFrame);
        openedAtFrame = opened;
    });

    constexpr int kCalls = 625;
    // Written on the caller's thread and read on the main one, hence atomic.
    struct Calls {
        std::atomic<int> answered { 0 };
        std::atomic<int> taken { 0 };
    } calls;
    // The caller needs its own thread because the main one has to run the loop that serves the
    // calls. Waiting there for replies would stop the service that sends them.
    std::thread caller([&] {
        GMainContext* context = g_main_context_new();
        // Must be pushed before the connection and the calls are made: GLib delivers their results
        // to the context that is the thread's default at that moment, and this thread iterates
        // that one.
        g_main_context_push_thread_default(context);
        GDBusConnection* connection = g_dbus_connection_new_for_address_sync(bus.address().c_str(),
            GDBusConnectionFlags(
                G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT | G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
            nullptr, nullptr, nullptr);
        std::string path = zx::BusApplication::objectPathFor(id);
        // The calls are sent without waiting for replies, so they pile up at the service. Without
        // a connection none is sent, and the count of taken calls fails the test.
        for (int each = 0; connection && each < kCalls; ++each) {
            GVariantBuilder uris;
            g_variant_builder_init(&uris, G_VARIANT_TYPE("as"));
            // Two different URLs take turns, so the load is not one screen asked for again and
            // again.
            for (std::size_t url = 0; url < zx::BusApplication::kMaxOpenURIs; ++url)
                g_variant_builder_add(&uris, "s", url % 2 ? "ZephyrixClock://daywidget" : "ZephyrixClock://nowwidget");
            // The empty a{sv} is the platform data, so no activation token is sent. The long
            // timeout of 120,000 ms lets replies wait behind the other calls without counting as
            // failures.
            g_dbus_connection_call(connection, id.c_str(), path.c_str(), "org.freedesktop.Application", "Open",
                g_variant_new("(as@a{sv})", &uris, g_variant_new_array(G_VARIANT_TYPE("{sv}"), nullptr, 0)), nullptr, G_DBUS_CALL_FLAGS_NO_AUTO_START, 120000, nullptr,
                [](GObject* source, GAsyncResult* result, gpointer data) {
                    auto* calls = static_cast<Calls*>(data);
                    // Null when the call failed, was refused or ran out of time. It still counts
                    // as answered, so the waiting loops end, but not as taken.
                    GVariant* reply = g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), result, nullptr);
                    if (reply) {
                        ++calls->taken;
                        g_variant_unref(reply);
                    }
                    // Raised after `taken`: the main thread stops waiting on this count, and by
                    // then every success must have been added.
                    ++calls->answered;
                },
                &calls);
        }
        // Blocks until there is something to deliver, and ends when the last reply has been
        // counted.
        while (connection && calls.answered < kCalls)
            g_main_context_iteration(context, TRUE);
        if (connection)
            g_object_unref(connection);
        g_main_context_pop_thread_default(context);
        g_main_context_unref(context);
    });
    loop.runUntil([&] { return calls.answered == kCalls; }, 120);
    // The URLs still waiting are served too.
    loop.runUntil([&] { return loop.pendingPostCount() == 0 && opened > 0; }, 30);
    // Joined before the locals go away, since the thread and its callbacks use `calls`, `bus` and
    // `id` by reference. The timer is stopped for the same reason: it writes to the counters
    // above.
    caller.join();
    frames->invalidate();
    loop.reset();

    EXPECT_EQ(calls.taken, kCalls);
    // With nothing opened, the limit on the next lines would hold without proving anything.
    EXPECT_GT(opened, 0u);
    EXPECT_LE(mostBetweenFrames, zx::BusApplication::kMaxOpenURIs)
        << opened << " URLs were opened, up to " << mostBetweenFrames << " between two frames";
}

// Terms match any part of a word, so "ndo" finds London, and all of them must match, so "new" with
// "lon" leaves only New London. The term "ö" finds Malmö alone because a term is not reduced to
// ASCII: as a plain "o" it would find London as well.
TEST(ApplicationBusServiceTest, SearchFindsSavedLocationsByName)
{
    Heard heard;
    ApplicationBusService service(heard.routes());
    struct Case {
        std::vector<std::string> terms;
        std::vector<std::string> found;
    };
    const Case cases[] = {
        { { "lon" }, { "g-london", "g-newlondon" } },
        { { "LONDON" }, { "g-london", "g-newlondon" } },
        { { "ndo" }, { "g-london", "g-newlondon" } },
        { { "new", "lon" }, { "g-newlondon" } },
        { { "paris" }, {} },
        { {}, {} },
        // Case and accents fold in every script, as the desktop's search folds them.
        { { "zurich" }, { "g-zurich" } },
        { { "ZÜRICH" }, { "g-zurich" } },
        { { "Zür" }, { "g-zurich" } },
        { { "malmo" }, { "g-malmo" } },
        { { "MALMÖ" }, { "g-malmo" } },
        { { "ö" }, { "g-malmo" } },
    };
    for (const auto& each : cases)
        EXPECT_EQ(service.search(each.terms), each.found) << (each.terms.empty() ? "" : each.terms[0]);

    // A place with stored conditions shows them; one without keeps the item's line.
    auto metas = service.resultMetas({ "g-berlin", "g-gone", "g-london" });
    // Three identifiers were asked for and "g-gone" is no item's, so two come back, in the order
    // asked.
    ASSERT_EQ(metas.size(), 2u);
    EXPECT_EQ(metas[0].id, "g-berlin");
    EXPECT_EQ(metas[0].name, "Berlin");
    EXPECT_EQ(metas[0].description, "Weather");
    EXPECT_EQ(metas[0].icon, ApplicationBusService::kApplicationId);
    EXPECT_EQ(metas[1].id, "g-london");
    EXPECT_EQ(metas[1].description, "12°, Cloudy");
}

// A refused identifier must leave no trace: neither an activity nor the window coming forward.
TEST(ApplicationBusServiceTest, AChosenResultIsASearchResultActivity)
{
    Heard heard;
    ApplicationBusService service(heard.routes());
    EXPECT_FALSE(service.activateResult("g-gone")) << "no saved place's";
    // There is an item with an empty identifier in the list, so this passes only because an empty
    // one is refused outright.
    EXPECT_FALSE(service.activateResult(""));
    EXPECT_TRUE(heard.entries.empty());
    EXPECT_TRUE(service.activateResult("g-london"));
    EXPECT_EQ(heard.entries,
        (std::vector<std::string> {
            std::string("activity ") + zx::kSearchableItemActionType + " g-london", "activate" }));
}

// Each request carries a token of its own, "s1" to "s5", so the list shows that every handler
// passes on the token it was given. An activity or a URL is heard before its "activate", while
// launching the search brings only the window forward.
TEST(ApplicationBusServiceTest, TheBusHandlersGoThroughTheSameDispatch)
{
    Heard heard;
    ApplicationBusService service(heard.routes());
    auto handlers = service.handlers();
    EXPECT_TRUE(handlers.activateAction("activity", std::string("MapsIntent"), { "s1" }));
    handlers.activate({ "s2" });
    EXPECT_TRUE(handlers.open({ "ZephyrixClock://daywidget" }, { "s3" }));
    auto search = service.searchProvider();
    EXPECT_EQ(search.results({ "berl" }), std::vector<std::string> { "g-berlin" });
    search.activateResult("g-berlin", { "berl" }, { "s4" });
    search.launchSearch({ "berl" }, { "s5" });
    EXPECT_EQ(heard.entries,
        (std::vector<std::string> { "activity MapsIntent", "activate s1", "activate s2",
            "url ZephyrixClock://daywidget", "activate s3",
            std::string("activity ") + zx::kSearchableItemActionType + " g-berlin", "activate s4", "activate s5" }));
}
