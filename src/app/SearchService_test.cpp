/*
 * Drives SearchService through the closures it would give the bus, without a bus: the tests call
 * them directly and look at what a fake launch and fake routes recorded. They cover when the
 * application is launched, which requests are refused, and what happens after a failed launch. The
 * last test checks how the idle time is read from the environment.
 */
#include "app/SearchService.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

// The closures made by routes() hold this, so the object must stay in place and outlive their use.
// Each service test declares it before the service, which is therefore destroyed first.
struct ServiceRequests {
    int launches { 0 };
    // Launches and routed calls can go into the same list, so one comparison checks their order as
    // well as their number.
    std::vector<std::string> entries;

    ApplicationBusService::Routes routes()
    {
        ApplicationBusService::Routes routes;
        routes.activate = [this](const zx::Activation&) { entries.push_back("forward"); };
        routes.continueActivity = [this](const zx::UserActivity& activity) {
            entries.push_back("activity " + activity.activityType);
            return true;
        };
        routes.searchableItems = [] {
            zx::SearchableItem london;
            london.uniqueIdentifier = "g-london";
            london.attributeSet.title = "London";
            return std::vector<zx::SearchableItem> { london };
        };
        return routes;
    }
};

} // namespace

TEST(SearchServiceTest, OnlyARequestForTheWindowLaunchesTheApplicationAndOnlyOnce)
{
    ServiceRequests heard;
    SearchService service(heard.routes(), [&heard](std::string*) {
        heard.entries.push_back("launch " + std::to_string(++heard.launches));
        return true;
    });
    auto handlers = service.handlers();
    auto search = service.searchProvider();

    EXPECT_EQ(search.results({ "lon" }), std::vector<std::string> { "g-london" });
    EXPECT_EQ(search.resultMetas({ "g-london" }).size(), 1u);
    EXPECT_FALSE(handlers.open({ "https://example.org/" }, {})) << "another scheme's URL is refused";
    EXPECT_EQ(heard.launches, 0);
    // With zero idle seconds the time left is never positive, so the call returns at once without
    // pumping the loop and simply reports whether the window was wanted.
    EXPECT_FALSE(service.waitForWindow(0)) << "idle at once, and nothing asked for the window";

    EXPECT_TRUE(search.activateResult("g-london", { "lon" }, {}));
    EXPECT_TRUE(handlers.activate({}));
    EXPECT_TRUE(search.launchSearch({ "lon" }, {}));
    EXPECT_TRUE(service.waitForWindow(0));
    // "launch 1" must stand first, since the request goes on only after the launch, and no "launch
    // 2" may follow for the two later calls.
    const std::vector<std::string> expected { "launch 1", "activity " + std::string(zx::kSearchableItemActionType),
        "forward", "forward", "forward" };
    EXPECT_EQ(heard.entries, expected);
}

TEST(SearchServiceTest, AResultTheSearchNeverGaveIsRefusedAndOpensNothing)
{
    ServiceRequests heard;
    SearchService service(heard.routes(), [&heard](std::string*) {
        ++heard.launches;
        return true;
    });
    auto search = service.searchProvider();
    // Identifiers must match exactly: an unknown one, an empty one, one of 10 MiB, one with a
    // trailing space and one in other case are all refused before any launch.
    for (const std::string& id : { std::string("g-paris"), std::string(), std::string(10 << 20, 'g'),
             std::string("g-london "), std::string("G-LONDON") }) {
        // Cut to 16 characters so that a failure does not print the 10 MiB identifier.
        EXPECT_FALSE(search.activateResult(id, { "lon" }, {})) << id.substr(0, 16);
    }
    EXPECT_EQ(heard.launches, 0);
    EXPECT_TRUE(heard.entries.empty());
    EXPECT_FALSE(service.waitForWindow(0));

    EXPECT_TRUE(search.activateResult("g-london", { "lon" }, {}));
    EXPECT_EQ(heard.launches, 1);
}

// Started by the bus with a display that is gone, the service cannot open the
// window: every request for it is refused, so that its caller hears, and the
// service goes on answering the search; a later request tries again.
TEST(SearchServiceTest, ARequestForAWindowThatCannotOpenIsRefused)
{
    ServiceRequests heard;
    // Captured by reference, so setting it later changes what the same launch closure answers.
    bool displayThere = false;
    SearchService service(heard.routes(), [&](std::string* why) {
        ++heard.launches;
        if (!displayThere)
            *why = "cannot open the display (DISPLAY=:977)";
        return displayThere;
    });
    auto handlers = service.handlers();
    auto search = service.searchProvider();
    EXPECT_FALSE(search.activateResult("g-london", { "lon" }, {}));
    EXPECT_FALSE(handlers.activate({}));
    EXPECT_FALSE(search.launchSearch({ "lon" }, {}));
    EXPECT_FALSE(handlers.open({ "ZephyrixClock://daywidget" }, {}));
    EXPECT_FALSE(handlers.activateAction("activity", std::string("TideIntent"), {}));
    // One attempt for each of the five refused requests, as a failure is not remembered. The open
    // call counts too, because its URL is one the service takes.
    EXPECT_EQ(heard.launches, 5);
    EXPECT_TRUE(heard.entries.empty()) << "nothing went on to the application";
    EXPECT_EQ(search.results({ "lon" }), std::vector<std::string> { "g-london" });
    EXPECT_FALSE(service.waitForWindow(0));

    displayThere = true;
    EXPECT_TRUE(search.activateResult("g-london", { "lon" }, {}));
    EXPECT_TRUE(service.waitForWindow(0));
    EXPECT_EQ(heard.launches, 6);
}

TEST(SearchServiceTest, TheIdleTimeComesFromTheEnvironmentOrIsAMinute)
{
    struct Case {
        const char* value;
        double seconds;
    };
    // "soon" fails as text, "-1" as negative and "inf" as not finite, while "0" is a valid time
    // and must not turn into the default.
    const Case cases[]
        = { { nullptr, 60 }, { "", 60 }, { "2.5", 2.5 }, { "0", 0 }, { "soon", 60 }, { "-1", 60 }, { "inf", 60 } };
    for (const auto& each : cases) {
        if (each.value)
            setenv(SearchService::kIdleVariable, each.value, 1);
        else
            unsetenv(SearchService::kIdleVariable);
        EXPECT_EQ(SearchService::idleSecondsFromEnvironment(), each.seconds) << (each.value ? each.value : "unset");
    }
    // The environment belongs to the whole process, so the variable must not be left for other
    // tests.
    unsetenv(SearchService::kIdleVariable);
}
