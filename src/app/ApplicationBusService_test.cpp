#include "app/ApplicationBusService.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Routes that write down what reached them, answering as the delegate would
// for the known types.
struct Heard {
    std::vector<std::string> entries;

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
            entries.push_back("activity " + activity.activityType
                + (identifier != activity.userInfo.end() ? " " + identifier->second.asString() : ""));
            return activity.activityType != "Unknown";
        };
        routes.deliverPush = [this](const zx::PlistDict& payload) {
            entries.push_back("push " + payload.at("alocation").asString());
            return true;
        };
        routes.searchableItems = [] {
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
            };
        };
        routes.resultDescription = [](const std::string& identifier) -> std::optional<std::string> {
            if (identifier == "g-london")
                return "12°, Cloudy";
            return std::nullopt;
        };
        return routes;
    }
};

constexpr const char* kPushPayload = R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict><key>alocation</key><string>uk0004</string></dict></plist>)";

// A payload with a record nested deeper than any reader should follow, as any
// program on the session bus may send one.
std::string deepPushPayload()
{
    std::string payload = R"(<plist version="1.0"><dict><key>alocation</key><string>uk0004</string><key>deep</key>)";
    for (int i = 0; i < 50'000; ++i)
        payload += "<array>";
    for (int i = 0; i < 50'000; ++i)
        payload += "</array>";
    return payload + "</dict></plist>";
}

} // namespace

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
        { "quick-action", std::nullopt, false, {} },
        { "other", "x", false, {} },
    };
    for (const auto& each : cases) {
        Heard heard;
        ApplicationBusService service(heard.routes());
        EXPECT_EQ(service.activateAction(each.name, each.parameter), each.taken) << each.name;
        EXPECT_EQ(heard.entries, each.heard) << each.name;
    }
}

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

// Open is an entry for other programs: it takes only what the URL routes can use.
TEST(ApplicationBusServiceTest, OpenRefusesWhatTheRoutesCannotUse)
{
    std::string longest = "ZephyrixClock://daywidget?" + std::string(ApplicationBusService::kMaxURLLength - 26, 'a');
    ASSERT_EQ(longest.size(), ApplicationBusService::kMaxURLLength);
    struct Case {
        std::string url;
        bool taken;
    };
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
        EXPECT_EQ(ApplicationBusService::acceptsURL(each.url), each.taken) << each.url.substr(0, 60);
        Heard heard;
        ApplicationBusService service(heard.routes());
        EXPECT_EQ(service.open({ each.url }), each.taken) << each.url.substr(0, 60);
    }
}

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
    ASSERT_EQ(turns.size(), expected.size());
    for (size_t turn = 0; turn < turns.size(); ++turn) {
        turns[turn]();
        EXPECT_EQ(heard.entries.size(), turn + 1);
        EXPECT_EQ(heard.entries.back(), expected[turn]);
    }
}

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
    };
    for (const auto& each : cases)
        EXPECT_EQ(service.search(each.terms), each.found) << (each.terms.empty() ? "" : each.terms[0]);

    // A place with stored conditions shows them; one without keeps the item's line.
    auto metas = service.resultMetas({ "g-berlin", "g-gone", "g-london" });
    ASSERT_EQ(metas.size(), 2u);
    EXPECT_EQ(metas[0].id, "g-berlin");
    EXPECT_EQ(metas[0].name, "Berlin");
    EXPECT_EQ(metas[0].description, "Weather");
    EXPECT_EQ(metas[0].icon, ApplicationBusService::kApplicationId);
    EXPECT_EQ(metas[1].id, "g-london");
    EXPECT_EQ(metas[1].description, "12°, Cloudy");
}

TEST(ApplicationBusServiceTest, AChosenResultIsASearchResultActivity)
{
    Heard heard;
    ApplicationBusService service(heard.routes());
    EXPECT_FALSE(service.activateResult("g-gone")) << "no saved place's";
    EXPECT_FALSE(service.activateResult(""));
    EXPECT_TRUE(heard.entries.empty());
    EXPECT_TRUE(service.activateResult("g-london"));
    EXPECT_EQ(heard.entries,
        (std::vector<std::string> {
            std::string("activity ") + zx::kSearchableItemActionType + " g-london", "activate" }));
}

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
