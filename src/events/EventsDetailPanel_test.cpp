// The events panel on the forecast page's events detail page: once installed,
// every events page the pager makes holds a panel that hears the page.
#include "events/EventsDetailPanel.h"

#include "events/EventsTestSupport.h"

#include "forecast/DetailTestSupport.h"
#include "forecast/ctrlDays.h"
#include "forecast/ctrlDetail.h"
#include "forecast/ctrlDetailItem.h"
#include "forecast/forecastCtrl.h"

#include "platform/ui/Window.h"

namespace {

class EventsDetailPanelTest : public EventsTest {
protected:
    // As the program's wiring hands the panel to the detail pages; with the
    // pager too when `pager`.
    void useEventsPanel(bool pager)
    {
        useContext([pager](zx::AppContext& context) {
            context.hooks<ctrlDetailItem::Hooks>().eventsPanelFactory = EventsDetailPanel::make;
            if (pager)
                ctrlDetail::install(context);
        });
    }
};

TEST_F(EventsDetailPanelTest, TheEventsPageOfThePagerHoldsTheEventsPanel)
{
    useEventsPanel(false);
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

// On the forecast page, a tab clicked on the events page reaches the page:
// the quake list takes the whole height, so the day strip moves away.
TEST_F(EventsDetailPanelTest, TheQuakeTabOnTheForecastPageMovesTheDayStripAway)
{
    useEventsPanel(true);
    useStandInTabs();
    auto cfg = cfgService::sharedCfgService();
    cfg->setDetail(2);
    auto window = zx::Window::create({ 0, 0, 375, 667 });
    auto page = forecastCtrl::create(
        { 0, 0, 375, 667 }, 0, std::string("10001"), std::string("guid-1"), cfg, std::nullopt, 0);
    window->addSubview(page);
    zx::RunLoop::main().advanceAndRun(1.3);
    auto* pager = dynamic_cast<ctrlDetail*>(page->m_pDetails());
    ASSERT_TRUE(pager);
    ctrlEvents* panel = nullptr;
    for (const auto& item : pager->pages()) {
        if (auto* adapter = dynamic_cast<EventsDetailPanel*>(item->m_pEvents()))
            panel = adapter->panel();
    }
    ASSERT_TRUE(panel);
    ASSERT_EQ(pager->m_edtLast(), 2);
    ASSERT_FALSE(page->m_pDaysCtrl()->isMovedBelowScreen());

    zx::Point quakes = panel->convertPointToView(panel->tabRect(ctrlEvents::kQuakes).center(), nullptr);
    panel->doClick(quakes, 0);
    zx::RunLoop::main().advanceAndRun(0.5);
    EXPECT_EQ(page->m_currentEventTab(), 2);
    EXPECT_TRUE(page->m_pDaysCtrl()->isMovedBelowScreen());
    EXPECT_GE(page->m_pDaysCtrl()->frame().minY(), 667);

    page->m_pDaysCtrl()->stopTimer();
    page->removeFromSuperview();
    page.reset();
    window.reset();
}

} // namespace
