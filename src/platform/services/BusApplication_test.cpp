/*
 * Drives the bus object from the caller's side on a private session bus, once through the static
 * client calls and once through raw GDBus calls such as a desktop makes. The test thread is the
 * main loop's thread, so a blocking call is moved to a worker while this thread turns the loop
 * until the reply is in. Handlers append what they received to a local list, and the tests compare
 * both that list and the caller's answer. The tests that need a bus daemon skip themselves when
 * the private bus is not running.
 */
#include "platform/services/BusApplication.h"

#include "platform/base/ScopedEnvironment.h"
#include "platform/runtime/RunLoop.h"
#include "platform/services/testing/PrivateDBus.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <future>

using namespace zx;
using zx::testing::PrivateDBus;

namespace {

// The raw calls below spell out the object path that follows from this identifier,
// /org/example/BusApplicationTest, so a change here has to be made there too.
constexpr const char* kId = "org.example.BusApplicationTest";

// Client calls block until the instance's main loop answered, so they run on
// a thread of their own while this one turns the main loop.
template<typename Call> auto whileTheMainLoopRuns(Call&& call)
{
    // The explicit launch policy matters: a deferred task would start only at get(), its status
    // would never become ready, and the loop below would wait in vain.
    auto answer = std::async(std::launch::async, std::forward<Call>(call));
    // The zero wait only polls the future, so the predicate never blocks the loop that has to run
    // the handler the worker is waiting for.
    RunLoop::main().runUntil([&] { return answer.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }, 20);
    // If the loop gave up before the answer came, get() still waits for the worker to finish, and
    // it rethrows whatever the call threw.
    return answer.get();
}

// A raw call on the bus, as the desktop's search makes it.
GVariant* searchCall(const std::string& address, const char* method, GVariant* parameters)
{
    // The parameters arrive as a floating reference, which the call would otherwise consume.
    // Sinking it first gives this function a reference of its own, and the worker drops it after
    // the call.
    g_variant_ref_sink(parameters);
    return whileTheMainLoopRuns([&] {
        GDBusConnection* bus = g_dbus_connection_new_for_address_sync(address.c_str(),
            GDBusConnectionFlags(
                G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT | G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
            nullptr, nullptr, nullptr);
        // No error is collected, so a refused or timed-out call shows only as a null reply, which
        // printed() turns into "(no reply)". The call itself gives up after 10 seconds.
        GVariant* reply = g_dbus_connection_call_sync(bus, kId, "/org/example/BusApplicationTest/SearchProvider",
            "org.gnome.Shell.SearchProvider2", method, parameters, nullptr, G_DBUS_CALL_FLAGS_NONE, 10000, nullptr,
            nullptr);
        g_object_unref(bus);
        g_variant_unref(parameters);
        return reply;
    });
}

// The error name of an Open call with `count` URIs, made from this thread
// without turning the main loop ("" when it was taken).
std::string openWithoutTheMainLoop(const std::string& address, int count, int timeoutMs)
{
    // A connection of its own, opened by address, keeps the caller separate from the connection
    // the application answers on, although both live in this process.
    GDBusConnection* bus = g_dbus_connection_new_for_address_sync(address.c_str(),
        GDBusConnectionFlags(
            G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT | G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
        nullptr, nullptr, nullptr);
    GVariantBuilder uris;
    g_variant_builder_init(&uris, G_VARIANT_TYPE("as"));
    for (int i = 0; i < count; ++i)
        g_variant_builder_add(&uris, "s", ("x://day/" + std::to_string(i)).c_str());
    GError* error = nullptr;
    // g_variant_new takes over the builder's contents, so the builder needs no clearing. The null
    // stands for an empty a{sv}, meaning platform data without a token or startup id.
    GVariant* reply = g_dbus_connection_call_sync(bus, kId, "/org/example/BusApplicationTest",
        "org.freedesktop.Application", "Open", g_variant_new("(asa{sv})", &uris, nullptr), nullptr,
        G_DBUS_CALL_FLAGS_NONE, timeoutMs, nullptr, &error);
    g_object_unref(bus);
    std::string name;
    if (error) {
        // Only an error sent over the bus has a remote name. A timeout is raised locally and gives
        // null, so it comes back as "(local) ..." and cannot be mistaken for a refusal by name.
        char* remote = g_dbus_error_get_remote_error(error);
        name = remote ? remote : std::string("(local) ") + error->message;
        g_free(remote);
        g_error_free(error);
    }
    if (reply)
        g_variant_unref(reply);
    return name;
}

// Takes over the caller's reference to the reply. The text carries no type annotations, and a
// tuple of one prints with a trailing comma, as in "(['a'],)".
std::string printed(GVariant* reply)
{
    if (!reply)
        return "(no reply)";
    char* text = g_variant_print(reply, FALSE);
    std::string result = text;
    g_free(text);
    g_variant_unref(reply);
    return result;
}

} // namespace

TEST(BusApplicationTest, ObjectPathFollowsTheIdentifier)
{
    EXPECT_EQ(BusApplication::objectPathFor("com.tessaly.ZephyrixClock"), "/com/tessaly/ZephyrixClock");
    // A hyphen is allowed in a bus name but not in an object path element, so "my-app" has to
    // become "my_app".
    EXPECT_EQ(BusApplication::objectPathFor("org.my-app.X"), "/org/my_app/X");
}

TEST(BusApplicationTest, WithoutASessionBusNothingIsStartedAndEveryCallSaysSo)
{
    auto runtime = std::filesystem::temp_directory_path() / "zx-bus-application-none";
    std::filesystem::create_directories(runtime);
    // Both ways to find a bus have to be closed: the address is unset here and the runtime
    // directory is pointed at one holding no "bus" socket. With either left alone, the test could
    // reach the real session bus of the machine.
    ScopedEnvironment noAddress("DBUS_SESSION_BUS_ADDRESS", std::nullopt);
    ScopedEnvironment emptyRuntime("XDG_RUNTIME_DIR", runtime.string());
    EXPECT_FALSE(BusApplication::isSessionBusAvailable());
    BusApplication application(kId);
    EXPECT_EQ(application.registerOnBus({}), BusApplication::Registration::NoBus);
    EXPECT_FALSE(application.isOwner());
    // This can run on the main thread without turning the loop, because the call ends before any
    // instance is asked.
    EXPECT_EQ(BusApplication::activate(kId), BusApplication::Call::NoBus);
    std::filesystem::remove_all(runtime);
}

TEST(BusApplicationTest, TheOwnerAnswersEachMethodThroughItsHandlerOnTheMainLoop)
{
    PrivateDBus bus(G_BUS_TYPE_SESSION);
    if (!bus.isRunning())
        GTEST_SKIP() << "dbus-daemon is not installed";
    std::vector<std::string> heard;
    BusApplication::Handlers handlers;
    // Gives " token@timestamp", or nothing without a token. The timestamp is the number after
    // "_TIME": "launcher-1_TIME4242" is heard as 4242, while "wayland-token" has none and is heard
    // as 0.
    auto token = [](const Activation& activation) {
        return activation.token.empty() ? std::string()
                                        : " " + activation.token + "@" + std::to_string(activation.timestamp);
    };
    handlers.activate = [&](const Activation& activation) {
        heard.push_back(std::string("activate") + (RunLoop::isMainThread() ? " main" : "") + token(activation));
        return true;
    };
    handlers.open = [&](const std::vector<std::string>& uris, const Activation& activation) {
        heard.push_back("open " + uris.at(0) + token(activation));
        // Refusing other schemes comes after the recording, so the https case shows that the
        // handler itself was asked and its false became Refused.
        return uris.at(0).rfind("x://", 0) == 0;
    };
    handlers.activateAction = [&](const std::string& name, const std::optional<std::string>& parameter,
                                  const Activation& activation) {
        heard.push_back("action " + name + " " + parameter.value_or("-") + token(activation));
        return name != "unknown";
    };
    // Held in an optional so the test can destroy the owner midway and watch the name go. The
    // handlers refer to the list declared above, which therefore has to outlive this object.
    std::optional<BusApplication> application(std::in_place, kId);
    ASSERT_EQ(application->registerOnBus(handlers), BusApplication::Registration::Owner);
    EXPECT_TRUE(application->isOwner());

    struct Case {
        std::function<BusApplication::Call()> call;
        BusApplication::Call answer;
        std::string heard;
    };
    const Case cases[] = {
        { [] { return BusApplication::activate(kId); }, BusApplication::Call::Taken, "activate main" },
        { [] { return BusApplication::activate(kId, { "launcher-1_TIME4242" }); }, BusApplication::Call::Taken,
            "activate main launcher-1_TIME4242@4242" },
        { [] { return BusApplication::open(kId, { "x://map" }, { "wayland-token" }); }, BusApplication::Call::Taken,
            "open x://map wayland-token@0" },
        { [] { return BusApplication::activateAction(kId, "quick-action", std::string("T"), { "id_TIME9" }); },
            BusApplication::Call::Taken, "action quick-action T id_TIME9@9" },
        { [] { return BusApplication::open(kId, { "x://day" }); }, BusApplication::Call::Taken, "open x://day" },
        { [] { return BusApplication::open(kId, { "https://a/" }); }, BusApplication::Call::Refused,
            "open https://a/" },
        { [] { return BusApplication::activateAction(kId, "quick-action", std::string("T")); },
            BusApplication::Call::Taken, "action quick-action T" },
        { [] { return BusApplication::activateAction(kId, "plain", std::nullopt); }, BusApplication::Call::Taken,
            "action plain -" },
        { [] { return BusApplication::activateAction(kId, "unknown", std::nullopt); }, BusApplication::Call::Refused,
            "action unknown -" },
    };
    for (const auto& each : cases) {
        // Cleared for each case so that the comparison also proves the handler ran exactly once.
        heard.clear();
        EXPECT_EQ(whileTheMainLoopRuns(each.call), each.answer) << each.heard;
        EXPECT_EQ(heard, std::vector<std::string> { each.heard });
    }

    // More URIs than a call may carry are refused by name on the bus's own
    // thread: the call is answered within a second while this thread, the
    // main loop's, does not turn it at all.
    heard.clear();
    EXPECT_EQ(openWithoutTheMainLoop(bus.address(), 10'000, 1000), BusApplication::kLimitsExceededError);
    // Exactly the limit, 16 URIs, is still taken. The list was not cleared after the oversized
    // call, so its single entry also shows that none of the 10,000 URIs reached the handler once
    // the loop turned again.
    std::vector<std::string> most(BusApplication::kMaxOpenURIs, "x://day");
    EXPECT_EQ(whileTheMainLoopRuns([&] { return BusApplication::open(kId, most); }), BusApplication::Call::Taken);
    EXPECT_EQ(heard, std::vector<std::string> { "open x://day" });

    // A second start finds the name taken; once the owner leaves, nobody answers.
    BusApplication second(kId);
    EXPECT_EQ(second.registerOnBus({}), BusApplication::Registration::Elsewhere);
    EXPECT_FALSE(second.isOwner());
    // The second object is still alive here, but it did not queue for the name, so it does not
    // inherit it and the next call finds no instance.
    application.reset();
    EXPECT_EQ(whileTheMainLoopRuns([] { return BusApplication::activate(kId); }), BusApplication::Call::NoInstance);
}

TEST(BusApplicationTest, TheSearchProviderFindsNarrowsDescribesAndActivates)
{
    PrivateDBus bus(G_BUS_TYPE_SESSION);
    if (!bus.isRunning())
        GTEST_SKIP() << "dbus-daemon is not installed";
    std::vector<std::string> heard;
    BusApplication::SearchProvider search;
    search.results = [](const std::vector<std::string>& terms) {
        if (terms == std::vector<std::string> { "lon" })
            return std::vector<std::string> { "guid-london", "guid-londonderry" };
        // Names a result the first search did not return, to show what narrowing does with it.
        return std::vector<std::string> { "guid-londonderry", "guid-other" };
    };
    search.resultMetas = [](const std::vector<std::string>& ids) {
        std::vector<BusApplication::ResultMeta> metas;
        for (const auto& id : ids)
            metas.push_back({ id, "name of " + id, "weather", "weather-icon" });
        return metas;
    };
    search.activateResult
        = [&](const std::string& id, const std::vector<std::string>& terms, const Activation& activation) {
              heard.push_back("activate " + id + " " + terms.at(0) + " " + std::to_string(activation.timestamp));
              return id != "guid-unknown";
          };
    search.launchSearch = [&](const std::vector<std::string>& terms, const Activation& activation) {
        heard.push_back("launch " + terms.at(0) + " " + std::to_string(activation.timestamp));
        return true;
    };
    BusApplication application(kId);
    ASSERT_EQ(application.registerOnBus({}, search), BusApplication::Registration::Owner);

    EXPECT_EQ(printed(searchCall(bus.address(), "GetInitialResultSet", g_variant_new_parsed("(['lon'],)"))),
        "(['guid-london', 'guid-londonderry'],)");
    // The provider answers "lond" with guid-londonderry and guid-other. Only results also in the
    // previous set are kept, so guid-other is dropped.
    EXPECT_EQ(printed(searchCall(bus.address(), "GetSubsearchResultSet",
                  g_variant_new_parsed("(['guid-london', 'guid-londonderry'], ['lond'])"))),
        "(['guid-londonderry'],)");
    // The icon travels as a plain string under 'gicon'; the last test leaves it empty and expects
    // the key to be absent.
    EXPECT_EQ(printed(searchCall(bus.address(), "GetResultMetas", g_variant_new_parsed("(['guid-london'],)"))),
        "([{'id': <'guid-london'>, 'name': <'name of guid-london'>, 'description': <'weather'>, 'gicon': <'weather-icon'>}],)");
    EXPECT_EQ(printed(searchCall(bus.address(), "ActivateResult",
                  g_variant_new_parsed("('guid-london', ['lon'], "
                                       "uint32 7)"))),
        "()");
    // A result the provider refuses is refused on the bus, as a refused Open is.
    EXPECT_EQ(printed(searchCall(
                  bus.address(), "ActivateResult", g_variant_new_parsed("('guid-unknown', ['lon'], uint32 8)"))),
        "(no reply)");
    EXPECT_EQ(printed(searchCall(bus.address(), "LaunchSearch", g_variant_new_parsed("(['lon'], uint32 7)"))), "()");
    // The refused identifier is in the list too, so its missing reply came from the handler's
    // false and not from a call that never arrived. The numbers are the timestamps the caller
    // passed.
    EXPECT_EQ(heard,
        (std::vector<std::string> { "activate guid-london lon 7", "activate guid-unknown lon 8", "launch lon 7" }));
}

TEST(BusApplicationTest, ResultMetasAreAskedForEachIdentifierOnceAndAHandfulACall)
{
    PrivateDBus bus(G_BUS_TYPE_SESSION);
    if (!bus.isRunning())
        GTEST_SKIP() << "dbus-daemon is not installed";
    std::vector<std::vector<std::string>> asked;
    BusApplication::SearchProvider search;
    search.resultMetas = [&](const std::vector<std::string>& ids) {
        asked.push_back(ids);
        std::vector<BusApplication::ResultMeta> metas;
        for (const auto& id : ids)
            metas.push_back({ id, "name of " + id, "weather" });
        return metas;
    };
    BusApplication application(kId);
    ASSERT_EQ(application.registerOnBus({}, search), BusApplication::Registration::Owner);

    // One real identifier 100,000 times, with others between its copies.
    GVariantBuilder ids;
    g_variant_builder_init(&ids, G_VARIANT_TYPE("as"));
    // After every 1,000 copies comes one other identifier, guid-0 to guid-99, making 100,100
    // entries. The sixteenth distinct one, guid-14, is entry 15,015, so a limit applied to the raw
    // entries before removing duplicates would find too few.
    for (int copy = 0; copy < 100000; ++copy) {
        g_variant_builder_add(&ids, "s", "guid-london");
        if (copy % 1000 == 999)
            g_variant_builder_add(&ids, "s", ("guid-" + std::to_string(copy / 1000)).c_str());
    }
    std::string reply = printed(searchCall(bus.address(), "GetResultMetas", g_variant_new("(as)", &ids)));
    std::vector<std::string> expected { "guid-london" };
    // Stops at 16 in order of first appearance: guid-london, then guid-0 to guid-14.
    for (std::size_t other = 0; expected.size() < BusApplication::kMaxResultMetas; ++other)
        expected.push_back("guid-" + std::to_string(other));
    // Asserted, since the next check reads the first request. Only the start of the reply is shown
    // on failure, as it could be very long.
    ASSERT_EQ(asked.size(), 1u) << reply.substr(0, 200);
    EXPECT_EQ(asked[0], expected);
    std::string answered;
    for (const auto& id : expected)
        answered += std::string(answered.empty() ? "" : ", ") + "{'id': <'" + id + "'>, 'name': <'name of " + id
            + "'>, 'description': <'weather'>}";
    EXPECT_EQ(reply, "([" + answered + "],)");
}
