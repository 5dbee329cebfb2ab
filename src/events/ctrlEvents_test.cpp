// The events panel's tab choice, the remembered tab mode in the settings,
// intents, tab taps, heights, and that the panel and its owner let each
// other go.
#include "events/ctrlEvents.h"

#include "events/EventsTestSupport.h"
#include "settings/screen/cfgScreen.h"
#include "events/ctrlAlerts.h"
#include "events/ctrlEQ.h"

#include "platform/ui/ImageView.h"
#include "platform/ui/Window.h"

namespace {

class EventsPanelTest : public EventsTest {
protected:
    void SetUp() override
    {
        EventsTest::SetUp();
        // Has to happen before a panel is made, because the constructor of the panel looks up the
        // content factory.
        useStandInTabs();
        m_window = zx::Window::create({ 0, 0, 375, 667 });
        m_window->makeKeyAndVisible();
    }

    void TearDown() override
    {
        // The panel keeps only a plain pointer to m_owner, so it is cleared before anything is
        // taken down.
        if (m_panel)
            m_panel->setDelegate(nullptr);
        m_panel.reset();
        m_window.reset();
        EventsTest::TearDown();
    }

    // Stores the mode before creating the panel, because the constructor reads it once and later
    // changes in the settings would not reach the panel.
    std::shared_ptr<ctrlEvents> makePanel(int storedMode)
    {
        auto cfg = cfgService::sharedCfgService();
        cfg->setAlertSelectionMode(storedMode);
        cfg->savePrefs();
        m_panel = ctrlEvents::create({ 0, 0, 375, 4500 }, CTessalyLanguage::sharedLanguage(), cfg, 0, 0);
        m_panel->setDelegate(&m_owner);
        m_window->addSubview(m_panel);
        return m_panel;
    }

    // The mode in the settings, which can differ from tabMode() of the panel, for example after an
    // intent.
    static int storedMode() { return cfgService::sharedCfgService()->getAlertSelectionMode(); }

    // The content that shows, as its tab column (-1 for none).
    int showing() const
    {
        // show() leaves at most one content visible, so the first match is the answer.
        for (int k = 0; k < ctrlEvents::kTabCount; ++k) {
            eventTab* content = m_panel->content(ctrlEvents::Tab(k));
            if (content && !content->isHidden())
                return k;
        }
        return -1;
    }

    zx::Point centreOf(ctrlEvents::Tab tab) const
    {
        return m_panel->convertPointToView(m_panel->tabRect(tab).center(), nullptr);
    }

    std::shared_ptr<zx::Window> m_window;
    std::shared_ptr<ctrlEvents> m_panel;
    TabRecorder m_owner;
};

TEST_F(EventsPanelTest, AFreshInstallOpensAlertsAndSaves)
{
    // Mode 0 has no remembered-tab bit, so the load chooses alerts and sets mode 1. That differs
    // from the mode at entry, which is why it is saved.
    makePanel(0);
    m_panel->loadEvents(alertTile({ alert("Wind Advisory") }));
    EXPECT_EQ(showing(), ctrlEvents::kAlerts);
    EXPECT_EQ(m_owner.tabs, std::vector<int> { 1 });
    EXPECT_EQ(m_panel->tabMode(), 1);
    EXPECT_EQ(storedMode(), 1);
    // Reads the settings back in, so the next check does not just see the value left in memory.
    cfgService::sharedCfgService()->loadPrefs();
    EXPECT_EQ(storedMode(), 1) << "the mode is in the settings file";
}

TEST_F(EventsPanelTest, RememberedQuakesStayOnEveryLoad)
{
    // 20 is 16 + 4, the quakes bit with the remembered-tab bit. Each of the two loads reports tab
    // 2 again although the tab is already visible.
    makePanel(20);
    for (int load = 0; load < 2; ++load)
        m_panel->loadEvents(alertTile({ alert("Wind Advisory") }));
    EXPECT_EQ(showing(), ctrlEvents::kQuakes);
    EXPECT_EQ(m_owner.tabs, (std::vector<int> { 2, 2 }));
    EXPECT_EQ(m_panel->tabMode(), 20);
    EXPECT_EQ(storedMode(), 20);
}

TEST_F(EventsPanelTest, APushedAlertKeepsTheShownTabOrShowsAlerts)
{
    auto pushed = [] {
        auto forecast = weekForecast(at(13, 40), 3);
        addAlert(forecast, "Heat Advisory", at(13, 40));
        auto item = tile();
        // Passing the alert title to Load is what marks the tile as opened by a pushed alert.
        item->Load(forecast->getDay(0, cityCode::kCurrent), std::string("Heat Advisory"));
        EXPECT_TRUE(item->m_blRemoteAlertTitle());
        return item;
    };
    // Mode 20 with a pushed alert matches neither branch of loadEvents: the remembered tab is
    // skipped, and alerts are not chosen because a tab bit is set. Only the first tab of the new
    // panel remains, without a report.
    makePanel(20);
    m_panel->loadEvents(pushed());
    EXPECT_EQ(showing(), ctrlEvents::kAlerts) << "nothing switched the panel away from its first tab";
    EXPECT_TRUE(m_owner.tabs.empty());
    EXPECT_EQ(m_panel->tabMode(), 20);

    m_panel.reset();
    m_owner.tabs.clear();
    makePanel(2);
    // Changes the visible content but not the mode, which stays 2. With no tab bit in it, the load
    // below goes back to alerts and stores 1.
    m_panel->buttonClickedQuakes();
    m_panel->loadEvents(pushed());
    EXPECT_EQ(showing(), ctrlEvents::kAlerts);
    EXPECT_EQ(m_owner.tabs, std::vector<int> { 1 });
    EXPECT_EQ(storedMode(), 1);
}

TEST_F(EventsPanelTest, ATabTapStoresItsModeAndTheNextLoadMakesAlertsALoadChoice)
{
    makePanel(0);
    m_panel->loadEvents(alertTile({}));
    EXPECT_EQ(m_panel->doClick(centreOf(ctrlEvents::kBuoy), 0), 0);
    EXPECT_EQ(showing(), ctrlEvents::kBuoy);
    // 132 is 128 + 4, the buoy bit with the remembered-tab bit.
    EXPECT_EQ(storedMode(), 132);
    EXPECT_EQ(m_panel->doClick(centreOf(ctrlEvents::kAlerts), 0), 0);
    EXPECT_EQ(storedMode(), 2);
    m_panel->loadEvents(alertTile({}));
    // The tap stored 2; the load replaces it with its own value for alerts and saves that.
    EXPECT_EQ(storedMode(), 1);
    // In order: the first load, the buoy tap, the alerts tap and the second load.
    EXPECT_EQ(m_owner.tabs, (std::vector<int> { 1, 7, 1, 1 }));
}

TEST_F(EventsPanelTest, EveryTabTapShowsItsContentAndReportsItsNumber)
{
    struct Case {
        ctrlEvents::Tab tab;
        int number;
        int mode;
    };
    makePanel(0);
    // Alerts come last because a new panel already shows them; at the end of the list the tap
    // really has to switch.
    for (Case c :
        { Case { ctrlEvents::kQuakes, 2, 20 }, Case { ctrlEvents::kTide, 4, 68 }, Case { ctrlEvents::kBuoy, 7, 132 },
            Case { ctrlEvents::kAir, 8, 260 }, Case { ctrlEvents::k365, 3, 36 }, Case { ctrlEvents::kAlerts, 1, 2 } }) {
        m_owner.tabs.clear();
        m_panel->doClick(centreOf(c.tab), 0);
        EXPECT_EQ(showing(), c.tab);
        EXPECT_EQ(m_owner.tabs, std::vector<int> { c.number });
        EXPECT_EQ(storedMode(), c.mode);
        // Colour scheme 0 adds no "_w" to the picture name. The list of stems is indexed by tab
        // column, so it follows the order of the Tab enum.
        EXPECT_EQ(m_panel->tabImage(c.tab)->image(),
            cfgScreen::imageNamedForDevice(
                zx::format("%@-on", std::vector<std::string> { "a", "e", "t", "b", "aq", "3" }[c.tab])));
    }
}

TEST_F(EventsPanelTest, AnIntentShowsItsTabWithoutSavingAndTheNextLoadKeepsIt)
{
    makePanel(1);
    m_panel->loadEvents(alertTile({}));
    m_owner.tabs.clear();
    // The point lies in the alerts column, yet the intent bit decides and the call answers 1
    // before the point is looked at.
    EXPECT_EQ(m_panel->doClick({ 1, 1 }, 0x400), 1);
    EXPECT_EQ(showing(), ctrlEvents::kTide);
    EXPECT_EQ(m_owner.tabs, std::vector<int> { 4 });
    EXPECT_EQ(m_panel->tabMode(), 68);
    EXPECT_EQ(storedMode(), 1) << "an intent is not saved";
    // The panel still holds 68, which is 64 + 4, so this load treats tide as the remembered tab
    // and reports it a second time, although the settings say 1.
    m_panel->loadEvents(alertTile({}));
    EXPECT_EQ(showing(), ctrlEvents::kTide);
    EXPECT_EQ(m_owner.tabs, (std::vector<int> { 4, 4 }));
}

TEST_F(EventsPanelTest, InLandscapeATapOnAColumnBorderSelectsNoTab)
{
    makePanel(0);
    m_panel->loadEvents(alertTile({}));
    cfgService::notifyOrientationChangedForced(3);
    ASSERT_TRUE(cfgService::isLandscape());
    zx::Rect strip = m_panel->convertRectToView(m_panel->tabRect(ctrlEvents::kAlerts), nullptr);
    // The panel is 375 wide, so a column takes 62.5 and the first border lies at x = 62.5.
    double c = m_panel->bounds().width() / 6;
    m_owner.tabs.clear();
    EXPECT_EQ(m_panel->doClick({ c, strip.midY() }, 0), 0);
    EXPECT_TRUE(m_owner.tabs.empty()) << "the border between alerts and quakes";
    // 2.5 columns are 156.25, the middle of the third column, which runs from 125 to 187.5.
    m_panel->doClick({ 2.5 * c, strip.midY() }, 0);
    EXPECT_EQ(m_owner.tabs, std::vector<int> { 4 }) << "the third column is the tide tab";
    // The orientation belongs to the settings class and not to this panel, so it is put back for
    // the tests that follow.
    cfgService::notifyOrientationChangedForced(1);
}

TEST_F(EventsPanelTest, ContentsLoadAfterTheCurrentMainThreadWork)
{
    makePanel(0);
    auto* tide = static_cast<StandInTab*>(m_panel->content(ctrlEvents::kTide));
    m_panel->loadEvents(alertTile({ alert("Wind Advisory") }));
    // loadEvents only queues the work: nothing has reached a content when it returns, and
    // settleLoads lets the queue run.
    EXPECT_EQ(tide->loads, 0);
    EXPECT_TRUE(m_panel->m_pAlerts()->cards().empty());
    settleLoads();
    EXPECT_EQ(tide->loads, 1);
    EXPECT_EQ(m_panel->m_pAlerts()->cards().size(), 1u);
}

TEST_F(EventsPanelTest, APanelWithoutSettingsHasOnlyItsAlertList)
{
    // With null settings the panel takes its mode from the shared service and creates no quake
    // list.
    auto panel = ctrlEvents::create({ 0, 0, 375, 4500 }, CTessalyLanguage::sharedLanguage(), nullptr, 0, 0);
    EXPECT_EQ(panel->m_pEQ(), nullptr);
    EXPECT_EQ(panel->m_pAlerts()->frame().minY(), -16);
    // The tab row has no height, so the click below cannot hit a tab and goes to the alert list,
    // which answers 0.
    for (int k = 0; k < ctrlEvents::kTabCount; ++k)
        EXPECT_EQ(panel->tabRect(ctrlEvents::Tab(k)).height(), 0);
    EXPECT_EQ(panel->doClick({ 10, 2 }, 0), 0);
    EXPECT_EQ(panel->getSelectedLat(), 0);
}

TEST_F(EventsPanelTest, HeightIsTheShownContentsOrTheLargestWhenAllAreHidden)
{
    makePanel(0);
    m_panel->buttonClickedTide();
    EXPECT_EQ(m_panel->getHeight(), 120);
    // show() always keeps one content visible, so this state has to be made by hiding the contents
    // directly.
    for (int k = 0; k < ctrlEvents::kTabCount; ++k)
        m_panel->content(ctrlEvents::Tab(k))->setHidden(true);
    double largest = 0;
    // Each height is truncated before the comparison, just as the panel does it.
    for (int k = 0; k < ctrlEvents::kTabCount; ++k)
        largest = std::max(largest, std::trunc(m_panel->content(ctrlEvents::Tab(k))->getHeight()));
    EXPECT_EQ(m_panel->getHeight(), largest);
}

TEST_F(EventsPanelTest, ThePanelAndItsOwnerLetEachOtherGo)
{
    // Stands for the detail page: it owns the panel and is also its delegate. Its destructor
    // clears the plain pointer back while both objects are still alive.
    struct Owner : TabRecorder {
        std::shared_ptr<ctrlEvents> panel;
        ~Owner() override
        {
            if (panel)
                panel->setDelegate(nullptr);
        }
    };
    std::weak_ptr<ctrlEvents> weakPanel;
    std::weak_ptr<eventTab> weakAlerts;
    {
        auto owner = std::make_unique<Owner>();
        owner->panel = ctrlEvents::create(
            { 0, 0, 375, 4500 }, CTessalyLanguage::sharedLanguage(), cfgService::sharedCfgService(), 0, 0);
        owner->panel->setDelegate(owner.get());
        weakPanel = owner->panel;
        // Leaves loads in the queue on purpose, so the owner goes while they are still waiting.
        owner->panel->loadEvents(alertTile({ alert("Wind Advisory") }));
        weakAlerts = std::static_pointer_cast<eventTab>(owner->panel->m_pAlerts()->shared_from_this());
    }
    EXPECT_TRUE(weakPanel.expired()) << "the owner's going takes the panel";
    // Runs the loads whose contents are gone. They must do nothing, and the queue must not have
    // kept the alert list alive.
    settleLoads();
    EXPECT_TRUE(weakAlerts.expired()) << "queued loads do not keep the contents";
}

} // namespace
