// The page's combined status and its age texts.

#include "map/MapPageTestSupport.h"

#include "platform/base/Clock.h"

using maptest::MapPageTest;
using maptest::StatusRecorder;

namespace {

// Without a second argument the report carries no error, which on completion clears the one stored
// for that layer.
sStatusObject report(int layer, std::optional<std::string> error = std::nullopt)
{
    sStatusObject object(layer);
    object.setError(std::move(error));
    return object;
}

} // namespace

TEST_F(MapPageTest, TheCombinedCodeIsDownloadingThenLoadingThenCompleted)
{
    auto page = makePage(std::string("10001"));
    StatusRecorder status;
    page->setStatusDelegate(&status);
    // 125 seconds are two full minutes and 5 seconds over, which gives the "updated 2 minutes ago"
    // of the steps below.
    page->setM_dFeedTime(zx::Clock::timeNow() - 125);

    // The steps share one page, so each builds on the layer records left by those before it and
    // their order matters. When radar completes, for example, layer 2 is still loading, so the
    // code is 2; it becomes 3 once layer 2 completes as well.
    struct Step {
        const char* what;
        std::function<void()> change;
        int code;
        std::string text;
    } steps[] = {
        { "the map check before any layer", [&] { page->setStatus(10, std::nullopt); }, 0, "" },
        { "radar downloads", [&] { page->setStatusDownloadingEx(report(1)); }, 1, "getting weather now ..." },
        { "weather map loads its copy", [&] { page->setStatusLoadingEx(report(2)); }, 1, "" },
        { "radar completes", [&] { page->setStatusCompletedEx(report(1)); }, 2, "updated 2 minutes ago" },
        { "weather map completes", [&] { page->setStatusCompletedEx(report(2)); }, 3, "updated 2 minutes ago" },
        { "alerts fail", [&] { page->setStatusCompletedEx(report(16, std::string("HTTP 503"))); }, 3, "HTTP 503" },
        { "radar again, alerts still failed", [&] { page->setStatusCompletedEx(report(1)); }, 3, "HTTP 503" },
        { "alerts succeed", [&] { page->setStatusCompletedEx(report(16)); }, 3, "updated 2 minutes ago" },
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.what);
        step.change();
        EXPECT_EQ(status.lastStatus(), step.code);
        EXPECT_EQ(status.lastText(), step.text);
    }
}

TEST_F(MapPageTest, TheTileLayerReportsItsErrorOnlyWhileTilesArePending)
{
    auto page = makePage(std::string("10001"));
    StatusRecorder status;
    page->setStatusDelegate(&status);
    page->setStatusCompletedEx(report(1));
    // With the feed time at 0 there is no age to tell, so the fallback text is plain "Updated".
    page->setM_dFeedTime(0);
    page->setStatusRadar(6, std::string("tile failed"));
    EXPECT_EQ(status.lastText(), "Updated");
    // A started load makes the count of pending files at least one, and the same call with code 6
    // now passes its text on.
    page->loadEventsStarted(3);
    page->setStatusRadar(6, std::string("tile failed"));
    EXPECT_EQ(status.lastText(), "tile failed");
    // Comparing the number of reports shows that code 4 sent none at all, which the last text
    // alone could not prove.
    std::size_t reports = status.statuses.size();
    page->setStatusRadar(4, std::string("12:40"));
    EXPECT_EQ(status.statuses.size(), reports) << "code 4 only shows in the frame bar";
    // The tile this test started ends, so that the page has nothing left to wait for.
    page->loadEventsFinished(3);
}

TEST_F(MapPageTest, ActivationSendsTheStoredCodeWithItsText)
{
    auto page = makePage(std::string("10001"));
    StatusRecorder status;
    page->setStatusDelegate(&status);
    // No layer has reported, so this call sends the combined code 0 while the page stores 10. The
    // 10 expected below can therefore only come from the activation.
    page->setStatus(10, std::nullopt);
    page->viewActivated();
    EXPECT_EQ(status.lastStatus(), 10);
    EXPECT_EQ(status.lastText(), "");
}

TEST(MapPageAgeText, EachAgeHasItsText)
{
    ::useLanguage("en-US", "en_US");
    // The rows sit at the edges: 20 seconds is still "Now" and 21 is counted, fractions are cut
    // off (59.9 gives 59), and 3600 seconds still reads as 60 minutes while 3660 reads as 1 hour.
    // The last row is 11100 seconds, which is 3 full hours.
    struct Case {
        double seconds;
        const char* text;
    } cases[] = {
        { -30, "Now" },
        { 20, "Now" },
        { 21, "updated 21 seconds ago" },
        { 59, "updated 59 seconds ago" },
        { 59.9, "updated 59 seconds ago" },
        { 60, "updated 1 minute ago" },
        { 61, "updated 1 minute ago" },
        { 3600, "updated 60 minutes ago" },
        { 3660, "updated 1 hour ago" },
        { 3 * 3600 + 5 * 60, "updated 3 hours ago" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(eqRadarCtrl::ageText(c.seconds), c.text) << c.seconds;
}
