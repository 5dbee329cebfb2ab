/*
 * Drives the place search screen the way a user would: text goes into the bar, the main run loop's
 * clock is moved by hand past the search delay, and then real time passes until the lookup has
 * answered. The fixture's service keeps the requests it received and the owner keeps the results
 * reported to it, so a test can check both ends. Each test calls open() first, since that creates
 * the screen the other helpers use.
 */
#include "locations/LocationScreensTestSupport.h"
#include "locations/XPGeoNamesSearchController.h"

#include "platform/location/LocationServices.h"
#include "platform/location/ScriptedLocationSource.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"

using namespace locations_test;

namespace {

// Stores each report in order, the empty ones too, so a cancel can be told from no report at all.
// It does not dismiss the screen, which lets a test go on using the screen after a choice.
class RecordingSearchOwner : public XPGeoNamesSearchControllerDelegate {
public:
    std::string geoNamesUserIDForSearchController(XPGeoNamesSearchController&) override { return "zx-test"; }
    void geoNamesSearchController(XPGeoNamesSearchController*, const std::optional<GeoNameRecord>& result) override
    {
        results.push_back(result);
    }
    int m_eltOverrideLocationType() const override { return type; }
    int type { -1 };
    std::vector<std::optional<GeoNameRecord>> results;
};

class SearchScreenTest : public LocationScreenFixture {
protected:
    // The type and the delegate are set before the screen is shown, because the screen asks its
    // delegate for the search kind. A second call within one test replaces the screen with a new
    // one.
    void open(int type = -1)
    {
        owner.type = type;
        screen = std::make_shared<XPGeoNamesSearchController>();
        screen->setDelegate(&owner);
        screen->setIsNavigationController(true);
        navigation = show(screen);
    }

    // Sets the field and then makes the delegate call itself, so the screen finds the new text in
    // the bar as well as in the change report.
    void type(const std::string& text)
    {
        screen->searchBar()->setText(text);
        screen->searchBarTextDidChange(*screen->searchBar(), text);
    }

    // The prompt doubles as the status line: it holds the instruction, "Searching...", "No results
    // found." or the error text.
    std::string prompt() const { return screen->searchBar()->prompt(); }

    // Waits (real time) for the lookup to answer and the screen to take it.
    bool waitForRows(std::size_t requests)
    {
        // The request count runs over the whole test, so callers pass the total expected so far,
        // not the number of new requests. The count alone would be met before the answer was
        // taken, and done() alone could still describe the search before.
        return pumpUntil([&] { return service.requestCount() >= requests && screen->geoNamesSearch()->done(); });
    }

    // Declared before the screen and so destroyed after it, as the screen keeps only a plain
    // pointer to its delegate.
    RecordingSearchOwner owner;
    std::shared_ptr<XPGeoNamesSearchController> screen;
    std::shared_ptr<zx::NavigationController> navigation;
};

} // namespace

TEST_F(SearchScreenTest, TypingWithinASecondSendsOneSearchForTheLastText)
{
    open();
    EXPECT_EQ(prompt(), "Type the Place name or U.S. ZIP code:");
    EXPECT_TRUE(screen->searchBar()->showsBookmarkButton());
    EXPECT_EQ(screen->title(), "Add City");
    type("L");
    type("Lo");
    type("Lon");
    zx::RunLoop::main().advanceAndRun(0.6);
    type("Lond");
    EXPECT_EQ(prompt(), "Searching...");
    // Now 1.5 s after the first letter but only 0.9 s after "Lond": each change restarts the 1.0 s
    // delay, so nothing has been sent. The next 0.2 s brings it to 1.1 s and starts the search.
    zx::RunLoop::main().advanceAndRun(0.9);
    EXPECT_TRUE(screen->hasPendingSearch());
    EXPECT_EQ(service.requestCount(), 0u);
    zx::RunLoop::main().advanceAndRun(0.2);
    EXPECT_FALSE(screen->hasPendingSearch());
    ASSERT_TRUE(waitForRows(1));
    // Leaves time for an unwanted second request to show up before the requests are counted.
    pumpFor(0.2);
    auto requests = service.requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].parameter("filter"), "Lond");
    EXPECT_EQ(requests[0].parameter("appid"), "zx-test");
    ASSERT_FALSE(screen->searchResults().empty());
    EXPECT_EQ(screen->searchResults()[0].at("N"), "London");
    EXPECT_EQ(prompt(), "Type the Place name or U.S. ZIP code:");

    // The row shows the name and the country.
    frame();
    auto* cell = screen->tableView()->cellForRowAtIndexPath({ 0, 0 });
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->textLabel()->text(), "London");
    EXPECT_EQ(cell->detailTextLabel()->text(), "United Kingdom");
}

TEST_F(SearchScreenTest, MoreRowAsksTheNextPagesWithMoreRowsFromTheFourth)
{
    open();
    type("S");
    zx::RunLoop::main().advanceAndRun(1.0);
    ASSERT_TRUE(waitForRows(1));
    // 50 records, one full page of kRows, plus the "more" row. That row carries the number of the
    // page just loaded, counted from 0, so tapping it at "0" asks for page 1.
    ASSERT_EQ(screen->searchResults().size(), 51u);
    EXPECT_EQ(screen->searchResults().back().at("N"), "Load 25 more...");
    EXPECT_EQ(screen->searchResults().back().at("isNext"), "0");

    const struct {
        std::string page;
        std::string rows;
    } pages[] = { { "1", "50" }, { "2", "50" }, { "3", "150" } };
    // The first search has already made one request.
    std::size_t count = 1;
    for (auto& expected : pages) {
        // A tap on an ordinary record would report it to the owner instead of loading a page, so
        // the last row must be the "more" row.
        ASSERT_EQ(screen->searchResults().back().count("isNext"), 1u) << expected.page;
        int last = static_cast<int>(screen->searchResults().size()) - 1;
        screen->didSelectRowAtIndexPath(*screen->tableView(), { 0, last });
        std::size_t before = screen->searchResults().size();
        ASSERT_TRUE(waitForRows(++count));
        auto request = service.requests().back();
        if (expected.page != "3") {
            // The new records replace the "more" row, and a new one follows.
            EXPECT_GT(screen->searchResults().size(), before) << expected.page;
            EXPECT_EQ(screen->searchResults().back().at("isNext"), expected.page);
        }
        EXPECT_EQ(request.parameter("page"), expected.page);
        EXPECT_EQ(request.parameter("max"), expected.rows);
        EXPECT_EQ(request.parameter("filter"), "S");
    }
    // The fourth page lies past the end of the answers: an empty page empties
    // the list and says so.
    EXPECT_EQ(prompt(), "No results found.");
}

TEST_F(SearchScreenTest, ClearedFieldTakesALateAnswerAsNoResults)
{
    open();
    type("Par");
    type("");
    EXPECT_FALSE(screen->hasPendingSearch());
    EXPECT_EQ(prompt(), "Type the Place name or U.S. ZIP code:");
    // Handed to the screen directly, as clearing the field cancelled the search before any request
    // went out. The answer holds one record, yet with an empty field it is dropped and the list
    // stays empty.
    GeoNamesResult late;
    late.kind = GeoNamesResult::Kind::List;
    late.records = { { { "N", "Paris" } } };
    screen->geoNamesLookup(*screen->geoNamesSearch(), late, 1, false, 0, false);
    EXPECT_EQ(prompt(), "No results found.");
    EXPECT_TRUE(screen->searchResults().empty());

    type("qqqqzz");
    zx::RunLoop::main().advanceAndRun(1.0);
    ASSERT_TRUE(waitForRows(1));
    EXPECT_EQ(prompt(), "No results found.");

    service.fail("", zx::SampleFailure::Status, 500);
    type("Rome");
    zx::RunLoop::main().advanceAndRun(1.0);
    ASSERT_TRUE(pumpUntil([&] { return prompt() == "An error occurred."; }));
}

TEST_F(SearchScreenTest, ChosenRowGoesToTheOwnerAndCancelReportsNone)
{
    open();
    type("Lon");
    zx::RunLoop::main().advanceAndRun(1.0);
    ASSERT_TRUE(waitForRows(1));
    screen->didSelectRowAtIndexPath(*screen->tableView(), { 0, 0 });
    ASSERT_EQ(owner.results.size(), 1u);
    ASSERT_TRUE(owner.results[0]);
    EXPECT_EQ(owner.results[0]->at("N"), "London");

    // The location search creates the location manager; cancelling must drop it as well as report
    // an empty result.
    screen->searchBarBookmarkButtonClicked(*screen->searchBar());
    ASSERT_NE(screen->locationManager(), nullptr);
    screen->searchBar()->customCancelButton()->sendActionsForControlEvents(zx::ControlEventTouchUpInside);
    EXPECT_EQ(screen->locationManager(), nullptr);
    ASSERT_EQ(owner.results.size(), 2u);
    EXPECT_FALSE(owner.results[1]);
}

TEST_F(SearchScreenTest, CurrentLocationSearchTakesFreshFixesByAccuracy)
{
    // A position source that is there and may be used.
    auto source = std::make_shared<zx::ScriptedLocationSource>();
    source->setAvailable(true);
    // The location services are shared by the whole process, so the scripted source is taken out
    // again at the end of the test.
    zx::LocationServices::shared().resetForTesting(source);
    zx::LocationServices::shared().setAuthorizationAnswer(zx::AuthorizationStatus::AuthorizedAlways);
    open();
    zx::LocationManager device;
    // Builds a fix with the given accuracy in metres, taken the given number of seconds ago.
    auto fix = [](double accuracy, double age) {
        return zx::Location({ 51.5, -0.12 }, 0, accuracy, accuracy, -1, -1, zx::Clock::timeNow() - age);
    };
    screen->searchBarBookmarkButtonClicked(*screen->searchBar());
    EXPECT_EQ(prompt(), "Searching...");
    // The first fix is accurate to 10 m but 6 s old, the second to 65 m and 3 s old. Together they
    // lead to one search, which the count of 1 further down confirms.
    screen->locationManagerDidUpdateToLocation(device, fix(10, 6), std::nullopt);
    screen->locationManagerDidUpdateToLocation(device, fix(65, 3), std::nullopt);
    ASSERT_TRUE(waitForRows(1));
    EXPECT_EQ(service.requests().back().parameter("url"), "locfind");
    EXPECT_FALSE(screen->searchResults().empty());

    // An inaccurate fix waits for the time limit.
    screen->searchBarBookmarkButtonClicked(*screen->searchBar());
    screen->locationManagerDidUpdateToLocation(device, fix(1500, 3), std::nullopt);
    // 9.5 s is still short of the 10 s of kLocationTimeLimit, so the 1500 m fix is held back; 0.6
    // s more passes the limit and the search goes out with that fix.
    zx::RunLoop::main().advanceAndRun(9.5);
    EXPECT_EQ(service.requestCount(), 1u);
    zx::RunLoop::main().advanceAndRun(0.6);
    ASSERT_TRUE(waitForRows(2));
    EXPECT_EQ(service.requests().back().parameter("lat"), "51.50000000");
    zx::LocationServices::shared().resetForTesting();
}

TEST_F(SearchScreenTest, BuoySearchHasNoLocationButton)
{
    open(1);
    EXPECT_EQ(prompt(), "Type station name or buoy code:");
    EXPECT_FALSE(screen->searchBar()->showsBookmarkButton());
    EXPECT_EQ(screen->title(), "");
    open(2);
    EXPECT_EQ(prompt(), "Tide station:");
    EXPECT_TRUE(screen->searchBar()->showsBookmarkButton());
}
