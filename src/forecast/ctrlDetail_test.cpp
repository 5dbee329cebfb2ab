// The detail pager on its own: where pages rest, which index a position is
// nearest to, when the pages are made, how a touch moves and snaps them, and
// what it hands to the forecast page and the main screen.
#include "forecast/ctrlDetail.h"

#include "forecast/DetailTestSupport.h"
#include "forecast/ctrlDetailItem.h"

#include "platform/runtime/RunLoop.h"

namespace {

// Fixture for the pager tests. A pager made here hangs in a bare host view and reports to
// recording delegates, which the tests read back. Time moves only when a test advances the main
// run loop, so delayed page creation can be checked to a hundredth of a second.
class DetailPagerTest : public ForecastTest {
protected:
    void SetUp() override
    {
        ForecastTest::SetUp();
        setNow(at(12, 0));
        m_cfg = cfgService::sharedCfgService();
        // The stored page decides where a plain pager opens, so it is set back to 0 before each
        // test; the creation-order test stores other values itself.
        m_cfg->setDetail(0);
        m_host = zx::View::create({ 0, 0, 375, 667 });
    }

    void TearDown() override
    {
        // The recorders are declared after the host and would be destroyed before it. Dropping the
        // host here releases its pagers while the delegates they were given by address still
        // exist.
        m_host.reset();
        ForecastTest::TearDown();
    }

    std::shared_ptr<ctrlDetail> makePager(int mode = 0)
    {
        auto pager
            = ctrlDetail::create({ 0, 0, 375, 667 }, nullptr, CTessalyLanguage::sharedLanguage(), m_cfg, mode, 0);
        // The delegates are set after create() has already made the first page, so the recorders
        // hear only of the pages that follow.
        pager->setDetailChangedDelegate(&m_delegate);
        pager->setStatusDelegate(&m_screen);
        m_host->addSubview(pager);
        return pager;
    }

    // Every page made and resting on the index.
    std::shared_ptr<ctrlDetail> allPagesAt(int index)
    {
        auto pager = makePager();
        // The later pages come at 0.7 and 1.2 seconds, so 1.3 seconds is enough for both.
        zx::RunLoop::main().advanceAndRun(1.3);
        EXPECT_EQ(pager->pages().size(), 3u);
        pager->setDetail(index, 0, false);
        return pager;
    }

    // The height depends on the animation mode in the settings, so expectations ask for it rather
    // than hold fixed numbers.
    double H(int type) const { return ctrlDetailItem::getDefaultHeight(type, m_cfg->getAnimationMode()); }

    // A vertical drag from y0 to y1 (x fixed) with one move, then the release.
    static bool drag(ctrlDetail& pager, zx::Point from, zx::Point to)
    {
        // Phase 1 is the touch, 2 a move, 3 the release. The second point is where the finger was
        // before, so the single move carries the whole travel and the release adds none. The
        // result is that of the release: true for a drag, false for a tap.
        pager.doDrag(from, from, 1);
        pager.doDrag(to, from, 2);
        return pager.doDrag(to, to, 3);
    }

    std::shared_ptr<cfgService> m_cfg;
    std::shared_ptr<zx::View> m_host;
    RecordingDetailDelegate m_delegate;
    RecordingMainScreen m_screen;
    RecordingPanels m_panels;
};

TEST_F(DetailPagerTest, VisibleIndexIsTheNearestRestAndTiesGoToTheDetails)
{
    auto pager = makePager();
    double h0 = H(0);
    double h1 = H(1);
    EXPECT_EQ(pager->getVisibleIndex(0), 0);
    EXPECT_EQ(pager->getVisibleIndex(-h0 / 2 + 1), 0);
    EXPECT_EQ(pager->getVisibleIndex(-h0 / 2), 1) << "halfway between pages 0 and 1";
    EXPECT_EQ(pager->getVisibleIndex(-h0), 1);
    EXPECT_EQ(pager->getVisibleIndex(-(h0 + h1)), 2);
    // Page 2's rest is a hard edge, not the middle of a range: 5 points beyond it already give 3,
    // while 5 points short still give 2. Index 3 is no fourth page but a position inside the
    // events content.
    EXPECT_EQ(pager->getVisibleIndex(-(h0 + h1) - 5), 3) << "pulled past page 2";
    EXPECT_EQ(pager->getVisibleIndex(-(h0 + h1) + 5), 2);
    EXPECT_EQ(pager->getVisibleIndex(200), 0) << "pulled down below page 0";
}

TEST_F(DetailPagerTest, RestingPositionsAndContentOffsets)
{
    auto pager = makePager();
    double D = ctrlDetailItem::getDefaultHeight(0, 0);
    EXPECT_DOUBLE_EQ(pager->restingPosition(0, 99), 0);
    EXPECT_DOUBLE_EQ(pager->restingPosition(1, 99), -ctrlDetailItem::getDefaultHeight(1, 0));
    EXPECT_DOUBLE_EQ(pager->restingPosition(2, 99), -(H(1) + H(0)));
    // Index 3 has no fixed rest, so the caller's own position comes back. For 0 to 2 the second
    // argument is ignored, which is why 99 never shows up.
    EXPECT_DOUBLE_EQ(pager->restingPosition(3, -1234), -1234);
    EXPECT_DOUBLE_EQ(pager->contentOffset(0), 0);
    EXPECT_DOUBLE_EQ(pager->contentOffset(1), D);
    EXPECT_DOUBLE_EQ(pager->contentOffset(2), H(1) + H(0));
}

TEST_F(DetailPagerTest, TheOtherPagesFollowAfterSevenTenthsAndOnePointTwoSeconds)
{
    struct Case {
        int stored;
        int first;
        int second;
        int third;
    };
    // The stored page comes first, then the other two. Starting from 2, the details page is made
    // before the big icon.
    for (Case c : { Case { 0, 0, 1, 2 }, Case { 1, 1, 0, 2 }, Case { 2, 2, 1, 0 } }) {
        SCOPED_TRACE(c.stored);
        m_cfg->setDetail(c.stored);
        m_delegate.created.clear();
        auto pager = makePager();
        ASSERT_EQ(pager->pages().size(), 1u);
        EXPECT_EQ(pager->pages()[0]->m_edtType(), c.first);
        EXPECT_EQ(pager->m_edtLast(), c.first);
        // The steps bracket the two delays: 0.69 is just before 0.7, 0.71 just after it, and 1.21
        // just after 1.2.
        zx::RunLoop::main().advanceAndRun(0.69);
        EXPECT_EQ(pager->pages().size(), 1u);
        zx::RunLoop::main().advanceAndRun(0.02);
        ASSERT_EQ(pager->pages().size(), 2u);
        EXPECT_EQ(pager->pages()[1]->m_edtType(), c.second);
        zx::RunLoop::main().advanceAndRun(0.5);
        ASSERT_EQ(pager->pages().size(), 3u);
        EXPECT_EQ(pager->pages()[2]->m_edtType(), c.third);
        EXPECT_EQ(m_delegate.created, (std::vector<int> { c.second, c.third }));
        pager->removeFromSuperview();
    }
    // This recorder is not cleared between passes, unlike the delegate's list: three passes with
    // two later pages each make 6.
    EXPECT_EQ(m_screen.createdPages.size(), 6u) << "the main screen hears of every page made after it was set";
}

TEST_F(DetailPagerTest, SinglePageModesMakeOnlyTheDetailsPage)
{
    for (int mode : { 2, 8 }) {
        SCOPED_TRACE(mode);
        auto pager = makePager(mode);
        zx::RunLoop::main().advanceAndRun(2);
        ASSERT_EQ(pager->pages().size(), 1u);
        // The stored page is 0 here, yet page 1 is made: these modes override the stored choice.
        EXPECT_EQ(pager->pages()[0]->m_edtType(), 1);
        EXPECT_FALSE(pager->hasPendingCreation(0));
        EXPECT_FALSE(pager->hasPendingCreation(2));
        pager->removeFromSuperview();
    }
}

TEST_F(DetailPagerTest, AGonePagerMakesNoPagesAndCallsNoDelegate)
{
    {
        auto pager = makePager();
        EXPECT_TRUE(pager->hasPendingCreation(1));
        // The host and the local variable both hold the pager. It ends only when this call and the
        // closing brace have released both.
        pager->removeFromSuperview();
    }
    zx::RunLoop::main().advanceAndRun(2);
    EXPECT_TRUE(m_delegate.created.empty()) << "the pending creations ended with the pager";

    auto stopped = makePager();
    // This pager stays alive in the host, so the page count can remain at 1 only because the timer
    // was stopped.
    stopped->stopTimer();
    zx::RunLoop::main().advanceAndRun(2);
    EXPECT_EQ(stopped->pages().size(), 1u) << "stopped creations never appear";
    EXPECT_TRUE(m_delegate.created.empty());
}

TEST_F(DetailPagerTest, DragsSnapToTheNextPageUpOrDown)
{
    struct Case {
        const char* name;
        int start;
        double dy;
        int target;
    };
    // Travel decides, not the nearest rest: 30 points snap back and 31 turn the page. A long drag
    // of 300 points still moves just one page.
    const Case cases[] = {
        { "up from the big icon", 0, -40, 1 },
        { "up from the details", 1, -300, 2 },
        { "down from the details", 1, 40, 0 },
        { "down from the events", 2, 31, 1 },
        { "down on the big icon snaps back", 0, 120, 0 },
        { "a short drag snaps back", 1, -30, 1 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto pager = allPagesAt(c.start);
        // The recorder outlives the pass, and the check below expects exactly one selection.
        m_delegate.selected.clear();
        zx::Point from { 180, 400 };
        EXPECT_TRUE(drag(*pager, from, { 180, 400 + c.dy }));
        EXPECT_EQ(pager->m_edm(), ctrlDetail::kIdle);
        EXPECT_EQ(pager->m_edtLast(), c.target);
        EXPECT_DOUBLE_EQ(pager->m_dPos(), pager->restingPosition(c.target, 0));
        EXPECT_EQ(m_delegate.selected, std::vector<int> { c.target });
        for (auto& page : pager->pages())
            EXPECT_DOUBLE_EQ(page->frame().origin.y, pager->m_dPos()) << "all pages share one origin";
        pager->removeFromSuperview();
    }
}

TEST_F(DetailPagerTest, ATapSelectsNothingAndRestoresThePosition)
{
    auto pager = allPagesAt(1);
    double rest = pager->m_dPos();
    EXPECT_TRUE(pager->doDrag({ 100, 300 }, { 100, 300 }, 1));
    EXPECT_EQ(pager->m_edm(), ctrlDetail::kTouched);
    EXPECT_DOUBLE_EQ(pager->m_dPos(), 0) << "live position while the finger is down";
    // The finger has moved 10 points, but no move was delivered, so this counts as a tap. The 120
    // points below give the same result.
    EXPECT_FALSE(pager->doDrag({ 110, 310 }, { 110, 310 }, 3));
    EXPECT_EQ(pager->m_edm(), ctrlDetail::kIdle);
    EXPECT_DOUBLE_EQ(pager->m_dPos(), rest);
    EXPECT_TRUE(m_delegate.selected.empty());

    // A release far away with every move taken by a control leaves no half-set drag.
    EXPECT_TRUE(pager->doDrag({ 100, 300 }, { 100, 300 }, 1));
    EXPECT_FALSE(pager->doDrag({ 100, 420 }, { 100, 420 }, 3));
    EXPECT_EQ(pager->m_edm(), ctrlDetail::kIdle);
    EXPECT_DOUBLE_EQ(pager->m_dPos(), rest);
    EXPECT_FALSE(pager->doDrag({ 100, 430 }, { 100, 430 }, 2)) << "a later move starts nothing";

    EXPECT_FALSE(pager->doDrag({ 100, 800 }, { 100, 800 }, 1)) << "a touch outside the pager";
    EXPECT_EQ(pager->m_edm(), ctrlDetail::kIdle);
}

TEST_F(DetailPagerTest, AHorizontalSwipeAsksForTheNextOrPreviousLocation)
{
    auto pager = allPagesAt(1);
    // 100 points sideways make a swipe, while the 10 points downwards are too few to turn the
    // page.
    EXPECT_TRUE(drag(*pager, { 300, 300 }, { 200, 310 }));
    EXPECT_EQ(m_screen.nextViews, std::vector<int> { 1 }) << "moved left: the next location";
    EXPECT_EQ(pager->m_edtLast(), 1) << "the vertical snap still ran";
    EXPECT_TRUE(drag(*pager, { 100, 300 }, { 200, 290 }));
    EXPECT_EQ(m_screen.nextViews, (std::vector<int> { 1, 0 }));
    EXPECT_TRUE(drag(*pager, { 100, 300 }, { 145, 300 }));
    EXPECT_EQ(m_screen.nextViews.size(), 2u) << "45 points is no swipe";
}

TEST_F(DetailPagerTest, DraggingOnTheEventsPageGlidesIntoItsContent)
{
    auto pager = allPagesAt(2);
    double K = H(1) + H(0);
    auto* panel = m_panels.last();
    ASSERT_TRUE(panel);

    // Content this long leaves room for the glide, so the end of the content does not cut it
    // short.
    panel->height = 2000;
    pager->doDrag({ 180, 500 }, { 180, 500 }, 1);
    pager->doDrag({ 180, 200 }, { 180, 500 }, 2);
    double live = pager->m_dPos();
    EXPECT_LT(live, -K);
    EXPECT_TRUE(pager->doDrag({ 180, 200 }, { 180, 200 }, 3));
    EXPECT_EQ(pager->m_edtLast(), 3);
    EXPECT_DOUBLE_EQ(pager->m_dPos(), live - 300 * 0.5) << "half the finger's travel is added";

    // A drag that went past the end of the events content rests 0.8 of the
    // events height beyond page 2; a short rest there is page 2 itself.
    struct Case {
        double height;
        int page;
        double position;
    };
    // With a height of 100 the rest is 0.8 * 100 = 80 points past page 2 and stays as index 3.
    // With 20 it would be only 16 points, so the pager falls back to page 2.
    const Case cases[] = { { 100, 3, -(0.8 * 100 + K) }, { 20, 2, -K } };
    for (const auto& c : cases) {
        // The case before may have left the pager at index 3, so each one starts from page 2
        // again.
        pager->setDetail(2, 0, false);
        panel->height = c.height;
        zx::Rect f = pager->frame();
        // The drag covers nearly the whole frame to run past the content's end. The 20 points at
        // either end keep both touches inside, since a touch outside is refused.
        drag(*pager, { 180, f.maxY() - 20 }, { 180, f.minY() + 20 });
        EXPECT_EQ(pager->m_edtLast(), c.page) << c.height;
        EXPECT_DOUBLE_EQ(pager->m_dPos(), c.position) << c.height;
    }

    // A release close to page 2's rest snaps there.
    pager->setDetail(2, 0, false);
    // The content is long again, so the snap below comes from the short travel and not from the
    // content's end.
    panel->height = 2000;
    drag(*pager, { 180, 300 }, { 180, 290 });
    EXPECT_EQ(pager->m_edtLast(), 2);
    EXPECT_DOUBLE_EQ(pager->m_dPos(), -K);
}

TEST_F(DetailPagerTest, CompactModesLoadOnlyTheCurrentConditions)
{
    auto pager = makePager(2);
    pager->layoutIfNeeded();
    auto day = tile();
    day->setM_ewType(cityCode::kDay);
    auto now = tile();
    now->setM_ewType(cityCode::kCurrent);
    ctrlDetailItem* page = pager->pages()[0].get();
    // The dirty flag is the probe: it stays set while a tile is ignored and is cleared once one is
    // loaded.
    page->setM_blDirty(true);
    pager->setDay(day.get());
    EXPECT_TRUE(page->m_blDirty()) << "a day tile is ignored";
    pager->setDay(now.get());
    EXPECT_FALSE(page->m_blDirty());
}

TEST_F(DetailPagerTest, AnActivityOpensItsEventsTabASecondLater)
{
    struct Case {
        const char* title;
        int bit;
    };
    const Case cases[] = { { "TideIntent", 0x400 }, { "QuakesIntent", 0x100 }, { "AirIntent", 0x200 },
        { "BuoyIntent", 0x800 }, { "Flood Warning", 0 } };
    // The forecast page gets its pager through the context, so the real one must be installed for
    // the cast below to succeed.
    useContext([](zx::AppContext& context) { ctrlDetail::install(context); });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        // Without this, last() could return a panel from an earlier title.
        m_panels.made.clear();
        auto page = forecastCtrl::create(
            { 0, 0, 375, 667 }, 0, std::string("10001"), std::string("guid-tab"), m_cfg, std::string(c.title), 0);
        auto* pager = dynamic_cast<ctrlDetail*>(page->m_pDetails());
        ASSERT_TRUE(pager);
        EXPECT_EQ(pager->m_edtLast(), 2) << "an alert or activity starts on the events page";
        ASSERT_EQ(pager->pages().size(), 1u);
        EXPECT_EQ(pager->pages()[0]->m_edtType(), 2);
        RecordingEventsPanel* panel = m_panels.last();
        ASSERT_TRUE(panel);
        zx::RunLoop::main().advanceAndRun(0.99);
        EXPECT_TRUE(panel->clicks.empty());
        zx::RunLoop::main().advanceAndRun(0.02);
        if (c.bit == 0) {
            EXPECT_TRUE(panel->clicks.empty()) << "no tab for an ordinary alert title";
        } else {
            ASSERT_EQ(panel->clicks.size(), 1u);
            EXPECT_EQ(panel->clicks[0].mode, c.bit);
            EXPECT_DOUBLE_EQ(panel->clicks[0].point.x, 0);
        }
        // 1.31 seconds in all, past the last creation at 1.2: opening a tab does not stop the
        // remaining pages.
        zx::RunLoop::main().advanceAndRun(0.3);
        EXPECT_EQ(pager->pages().size(), 3u);
    }
}

TEST_F(DetailPagerTest, EventsPageSelectsOnlyTheTabsItKnows)
{
    auto pager = allPagesAt(2);
    // pages() is in order of creation, so the events page is looked up by its type.
    ctrlDetailItem* events = pager->pageOfType(2);
    RecordingEventsPanel* panel = m_panels.last();
    // Unknown tabs, negative ones included, are dropped without a click. Checking that before tab
    // 3 means the one click counted below is tab 3's own.
    for (int tab : { 5, 6, 1, 9, -1 })
        events->selectEventTab(tab);
    EXPECT_TRUE(panel->clicks.empty());
    events->selectEventTab(3);
    ASSERT_EQ(panel->clicks.size(), 1u);
    EXPECT_EQ(panel->clicks[0].mode, 0x1000);
    EXPECT_EQ(panel->delegate, events) << "the page hears its panel";
}

} // namespace
