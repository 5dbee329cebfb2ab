// The tide tab: the checksum skip, the placeholder, rotation on a pad, the
// probe that lets the graph keep the finger, and a program without a graph.
#include "events/ctrlTide.h"

#include "events/EventsTestSupport.h"
#include "events/eventsDetailMetrics.h"
#include "feeds/feedInfo.h"
#include "feeds/tideParser.h"
#include "i18n/CTessalyLanguage.h"
#include "screen-parts/ITideDisplay.h"
#include "settings/cfgService.h"
#include "settings/sLocation.h"

#include "platform/runtime/AppContext.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

#include <optional>

namespace {

// A graph that counts its loads and keeps the checksum of the last one.
class CountingTideDisplay : public ITideDisplay {
public:
    // The view takes the frame the tab passes to the factory, so the tab's own layout rules decide
    // where the graph lies.
    explicit CountingTideDisplay(const zx::Rect& frame)
        : m_view(std::make_shared<zx::View>(frame))
    { }
    std::shared_ptr<zx::View> displayView() override { return m_view; }
    uint32_t m_CRC() const override { return m_crc; }
    void Load(const std::shared_ptr<feedInfo>& feed) override
    {
        ++loads;
        lastFeed = feed;
        // Gives 0 for a feed without tides, the same value loadTide works out for a tile without a
        // parser, so the two checksums can be compared.
        m_crc = feed->m_tideItems() ? feed->m_tideItems()->getCRC() : 0;
    }
    // The area covers y from 40 up to 140 in the view's own coordinates. The strip above it
    // belongs to the view but not to the working area, which gives the probe test a point on each
    // side.
    zx::Rect getRectForInteraction() const override { return { 0, 40, m_view->bounds().width(), 100 }; }

    int loads { 0 };
    std::shared_ptr<feedInfo> lastFeed;

private:
    std::shared_ptr<zx::View> m_view;
    uint32_t m_crc { 0 };
};

class TideTabTest : public EventsTest {
protected:
    void SetUp() override
    {
        EventsTest::SetUp();
        // The tab asks for its graph only in its constructor, so the factory has to be in place
        // before a test calls tab().
        useHooks<ITideDisplay::Hooks>([this](ITideDisplay::Hooks& hooks) {
            hooks.factory = [this](const zx::Rect& frame) {
                auto display = std::make_shared<CountingTideDisplay>(frame);
                // A plain pointer that owns nothing: the display lives on through the tab that
                // received it, so a test must keep its tab while it reads m_display. A second tab
                // would replace the pointer.
                m_display = display.get();
                return display;
            };
        });
    }

    // Builds a tile whose parser has read one tide and the given series. Tests vary only the
    // series: the same text gives the same checksum, another text another one.
    static std::shared_ptr<ctrlItem> tideTile(const std::string& series)
    {
        return stationTile(cityCode::kTide, [&](cityDay& day) {
            auto parser = std::make_shared<tideParser>();
            parser->parseXMLFile("<tide><tdg><tdd>" + series
                + "</tdd></tdg><tdm><tdh dt=\"2026-06-15T03:12:00\" v=\"1.2\"/></tdm></tide>");
            day.setM_pTideParser(parser);
        });
    }

    std::shared_ptr<ctrlTide> tab()
    {
        return ctrlTide::create({ 0, 16, 375, 4500 }, CTessalyLanguage::sharedLanguage(), 0, 0);
    }

    CountingTideDisplay* m_display { nullptr };
};

TEST_F(TideTabTest, TheSameChecksumSkipsTheLoadAndAnotherLoadsAgain)
{
    auto t = tab();
    auto first = tideTile("AAECAwQF");
    t->loadTide(*first);
    ASSERT_EQ(m_display->loads, 1);
    EXPECT_TRUE(t->isDisplayShown());
    EXPECT_FALSE(t->placeholder().isShown());
    ASSERT_TRUE(m_display->lastFeed->m_tideItems());

    // This is a new tile with a new parser, so the skip has to come from the checksum and not from
    // the identity of the objects.
    t->loadTide(*tideTile("AAECAwQF"));
    EXPECT_EQ(m_display->loads, 1) << "the graph already shows these tides";

    t->loadTide(*tideTile("BAUGBwgJ"));
    EXPECT_EQ(m_display->loads, 2);
}

TEST_F(TideTabTest, ARotatedPadReloadsTheSameTides)
{
    int orientation = 1;
    std::optional<zx::AppContext::Scope> pad;
    // The hook reads orientation by reference, so the test turns the pad by assigning to the
    // variable, which is declared before the scope and therefore outlives it.
    pad.emplace(zx::AppContext::amended<DeviceFacts::Hooks>([&orientation](DeviceFacts::Hooks& hooks) {
        hooks.screenFacts = [&orientation] {
            cfgService::ScreenFacts facts;
            facts.idiom = 1;
            facts.bounds = { 1024, 1366 };
            facts.statusBarOrientation = orientation;
            return facts;
        };
    }));
    cfgService::resetDeviceCaches();
    ASSERT_TRUE(cfgService::isIPad());
    auto t = tab();
    auto tides = tideTile("AAECAwQF");
    t->loadTide(*tides);
    // The first load counts as a turn, since the loaded orientation starts at 0 and the layout
    // noted 1. The second finds 1 on both sides and the same checksum, so it is skipped.
    t->loadTide(*tides);
    EXPECT_EQ(m_display->loads, 1);

    orientation = 3;
    // The layout is what notes the new orientation. Without this call the tab would still hold 1
    // from its construction and skip the load by checksum.
    t->updateLayout(t->frame());
    t->loadTide(*tides);
    EXPECT_EQ(m_display->loads, 2) << "a turn since the last load redraws the graph";
    EXPECT_EQ(t->m_loadedOrientation(), 3);
    t->loadTide(*tides);
    EXPECT_EQ(m_display->loads, 2);
    // The scope ends before the caches are cleared, so that the device facts read next are not the
    // pad's.
    pad.reset();
    cfgService::resetDeviceCaches();
}

TEST_F(TideTabTest, ATileWithoutTidesShowsThePlaceholderAndLoadsNothing)
{
    auto t = tab();
    t->loadTide(*tile());
    EXPECT_TRUE(t->placeholder().isShown());
    EXPECT_EQ(t->placeholder().label()->text(), "Tidal data are not available for this location");
    EXPECT_FALSE(t->placeholder().picture()->isHidden());
    EXPECT_FALSE(t->isDisplayShown());
    EXPECT_EQ(m_display->loads, 0);

    t->loadTide(*tideTile("AAECAwQF"));
    EXPECT_FALSE(t->placeholder().isShown()) << "a later load with tides brings the graph back";
    EXPECT_TRUE(t->isDisplayShown());
}

TEST_F(TideTabTest, OnlyAProbeOverTheGraphKeepsTheFinger)
{
    auto host = std::make_shared<zx::View>(zx::Rect { 0, 0, 375, 4500 });
    auto t = tab();
    host->addSubview(t);
    t->loadTide(*tideTile("AAECAwQF"));
    // Both points start in the graph's coordinates and are converted to those doClick expects: y
    // 60 lies within 40 to 140, y 10 above it.
    zx::Point overGraph = m_display->displayView()->convertPointToView({ 100, 60 }, nullptr);
    zx::Point besideGraph = m_display->displayView()->convertPointToView({ 100, 10 }, nullptr);
    EXPECT_EQ(t->doClick(overGraph, 1), ctrlTide::kGraphKeepsFinger);
    EXPECT_EQ(t->doClick(overGraph, 0), 0) << "a finished tap is not the graph's";
    EXPECT_EQ(t->doClick(besideGraph, 1), 0);
    t->loadTide(*tile());
    EXPECT_EQ(t->doClick(overGraph, 1), 0) << "the placeholder takes no finger";
}

TEST_F(TideTabTest, WithoutARegisteredGraphTheTabSaysSo)
{
    // Replaces the factory from SetUp before the tab is made, so m_display stays null and must not
    // be used in this test.
    useHooks<ITideDisplay::Hooks>([](ITideDisplay::Hooks& hooks) { hooks.factory = nullptr; });
    auto t = tab();
    EXPECT_EQ(t->display(), nullptr);
    t->loadTide(*tideTile("AAECAwQF"));
    EXPECT_TRUE(t->placeholder().isShown());
    EXPECT_EQ(t->placeholder().label()->text(), "Tide graphs cannot be shown in this version");
    t->loadTide(*tile());
    EXPECT_EQ(t->placeholder().label()->text(), "Tidal data are not available for this location");
}

TEST_F(TideTabTest, HeightIsTheGraphsBottom)
{
    // The 16 is the gap tabTop leaves above the graph, not the y of the tab's frame, which
    // displayFrame ignores.
    auto t = tab();
    EXPECT_DOUBLE_EQ(t->getHeight(), 16 + eventsDetailMetrics::getDefaultHeight(3, true));
}

} // namespace

TEST_F(TideTabTest, TheFeedIsLabelledWithTheTilesOwnLocation)
{
    // A forecast page of a location other than the one on show: the tide graph
    // stores its chosen day for the tile's location.
    auto t = tab();
    auto tile = tideTile("AAECAwQF");
    tile->setLocation(std::string("T9"), std::string("guid-other"));
    t->loadTide(*tile);
    ASSERT_TRUE(m_display->lastFeed);
    EXPECT_EQ(m_display->lastFeed->m_strLocation(), std::optional<std::string>("T9"));
    EXPECT_EQ(m_display->lastFeed->m_strLocationGUID(), std::optional<std::string>("guid-other"));

    // A tile of no page (a widget's) falls back to the location on show.
    auto cfg = cfgService::sharedCfgService();
    auto shown = cfg->getLocation(cfg->getCityPosition());
    // The series must differ from the first one: with an equal checksum loadTide would return
    // early and lastFeed would still be the feed of the other location.
    t->loadTide(*tideTile("BAUGBwgJ"));
    EXPECT_EQ(m_display->lastFeed->m_strLocationGUID(), shown ? shown->m_pGUID() : std::nullopt);
}
