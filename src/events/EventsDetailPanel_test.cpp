// The events panel on the forecast page's events detail page: once installed,
// every events page the pager makes holds a panel that hears the page.
#include "events/EventsDetailPanel.h"

#include "events/EventsTestSupport.h"

#include "forecast/DetailTestSupport.h"
#include "forecast/ctrlDetail.h"
#include "forecast/ctrlDetailItem.h"

namespace {

class EventsDetailPanelTest : public EventsTest {
protected:
    void TearDown() override
    {
        ctrlDetailItem::setEventsPanelFactory({});
        EventsTest::TearDown();
    }
};

TEST_F(EventsDetailPanelTest, TheEventsPageOfThePagerHoldsTheEventsPanel)
{
    EventsDetailPanel::install();
    useStandInTabs();
    auto cfg = cfgService::sharedCfgService();
    cfg->setDetail(2);
    auto host = zx::View::create({ 0, 0, 375, 667 });
    auto pager = ctrlDetail::create({ 0, 0, 375, 667 }, nullptr, CTessalyLanguage::sharedLanguage(), cfg, 0, 0);
    RecordingDetailDelegate delegate;
    RecordingMainScreen screen;
    pager->setDetailChangedDelegate(&delegate);
    pager->setStatusDelegate(&screen);
    host->addSubview(pager);
    zx::RunLoop::main().advanceAndRun(1.3);

    ctrlDetailItem* eventsPage = nullptr;
    for (const auto& page : pager->pages()) {
        if (page->m_pEvents())
            eventsPage = page.get();
    }
    ASSERT_TRUE(eventsPage) << "no events page holds a panel";
    auto* adapter = dynamic_cast<EventsDetailPanel*>(eventsPage->m_pEvents());
    ASSERT_TRUE(adapter);
    auto* panel = adapter->panel();
    EXPECT_EQ(panel->superview(), eventsPage);
    // The page is the panel's delegate, and a tile handed to the page reaches the panel's tabs.
    EXPECT_EQ(panel->delegate(), static_cast<IRequestResync*>(eventsPage));
    EXPECT_GT(adapter->getHeight(), 0);
    host.reset();
    pager.reset();
}

} // namespace
