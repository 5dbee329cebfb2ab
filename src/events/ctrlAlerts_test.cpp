// The alert list: cards per slot, the no-alert picture and text, the card
// modes that taps move between, the results the panel turns into its
// reports, and dates of unset alert times.
#include "events/ctrlAlerts.h"

#include "events/EventsTestSupport.h"
#include "events/ctrlAlert.h"

#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Window.h"

namespace {

class AlertListTest : public EventsTest {
protected:
    void SetUp() override
    {
        EventsTest::SetUp();
        m_window = zx::Window::create({ 0, 0, 375, 667 });
        m_window->makeKeyAndVisible();
        m_list = ctrlAlerts::create({ 0, 16, 375, 4500 }, CTessalyLanguage::sharedLanguage(), 0, 0);
        m_window->addSubview(m_list);
    }

    std::vector<int> modes() const
    {
        std::vector<int> list;
        for (const auto& card : m_list->cards())
            list.push_back(card->getMode());
        return list;
    }

    // A point on the header band of card i, in window coordinates.
    zx::Point header(int i) const
    {
        const auto& card = m_list->cards().at(i);
        return card->convertPointToView({ 100, 60 }, nullptr);
    }

    std::shared_ptr<zx::Window> m_window;
    std::shared_ptr<ctrlAlerts> m_list;
};

TEST_F(AlertListTest, NoAlertsShowThePictureAndTextUntilAlertsCome)
{
    m_list->loadAlert(alertTile({}).get());
    EXPECT_TRUE(m_list->cards().empty());
    EXPECT_FALSE(m_list->noAlertImage()->isHidden());
    EXPECT_TRUE(m_list->noAlertImage()->image());
    EXPECT_EQ(m_list->noAlertText()->text(), "There are no weather alerts for this location.");
    m_list->loadAlert(alertTile({ alert("Wind Advisory") }).get());
    EXPECT_TRUE(m_list->noAlertImage()->isHidden());
    EXPECT_TRUE(m_list->noAlertText()->isHidden());
}

TEST_F(AlertListTest, OneAlertIsOpenWithoutHeaderAndIgnoresTaps)
{
    m_list->loadAlert(alertTile({ alert("Wind Advisory") }).get());
    ASSERT_EQ(m_list->cards().size(), 1u);
    const auto& card = m_list->cards()[0];
    EXPECT_EQ(card->getMode(), ctrlAlert::kOpen);
    EXPECT_TRUE(card->headerBackground()->isHidden());
    EXPECT_TRUE(card->arrowView()->isHidden());
    EXPECT_EQ(card->typeLabel()->text(), "Wind Advisory");
    EXPECT_GT(card->getHeight(), 0);
    EXPECT_EQ(m_list->doClick(header(0), 0), 0);
}

TEST_F(AlertListTest, ACardOpenByDefaultDimsTheOthers)
{
    m_list->loadAlert(alertTile({ alert("Wind Advisory"), alert("Flood Watch", true) }).get());
    EXPECT_EQ(modes(), (std::vector<int> { ctrlAlert::kDimmed, ctrlAlert::kOpen }));
    EXPECT_DOUBLE_EQ(m_list->cards()[0]->alpha(), 0.05);
    EXPECT_FALSE(m_list->isExpanded());
}

TEST_F(AlertListTest, HeaderTapsOpenCloseAndDimWithTheirResults)
{
    auto item = alertTile({ alert("Wind Advisory"), alert("Flood Watch"), alert("Frost Advisory") });
    m_list->loadAlert(item.get());
    EXPECT_EQ(modes(), (std::vector<int> { 2, 2, 2 }));

    EXPECT_EQ(m_list->doClick(header(1), 1), 10) << "a probe on a header";
    EXPECT_EQ(modes(), (std::vector<int> { 2, 2, 2 })) << "a probe changes nothing";

    EXPECT_EQ(m_list->doClick(header(1), 0), 7);
    EXPECT_EQ(modes(), (std::vector<int> { 2, 1, 3 }));
    EXPECT_TRUE(m_list->isExpanded());

    EXPECT_EQ(m_list->doClick(header(1), 0), 7);
    EXPECT_EQ(modes(), (std::vector<int> { 2, 2, 2 }));
    EXPECT_FALSE(m_list->isExpanded());

    m_list->doClick(header(0), 0);
    EXPECT_EQ(modes(), (std::vector<int> { 1, 3, 3 }));
    zx::Point outside = m_list->convertPointToView({ 100, 3000 }, nullptr);
    EXPECT_EQ(m_list->doClick(outside, 0), 7) << "a tap outside closes an open card that is not the last";
    EXPECT_EQ(modes(), (std::vector<int> { 2, 2, 2 }));

    m_list->doClick(header(2), 0);
    EXPECT_EQ(m_list->doClick(outside, 0), 0);
    EXPECT_EQ(modes()[2], 1) << "the last card stays open";
}

TEST_F(AlertListTest, ThePanelReportsOpenedAndClosedCards)
{
    useStandInTabs();
    TabRecorder owner;
    auto panel = ctrlEvents::create(
        { 0, 0, 375, 4500 }, CTessalyLanguage::sharedLanguage(), cfgService::sharedCfgService(), 0, 0);
    panel->setDelegate(&owner);
    m_window->addSubview(panel);
    panel->loadEvents(alertTile({ alert("Wind Advisory"), alert("Flood Watch"), alert("Frost Advisory") }));
    settleLoads();
    auto* list = panel->m_pAlerts();
    ASSERT_EQ(list->cards().size(), 3u);
    zx::Point second = list->cards()[1]->convertPointToView({ 100, 60 }, nullptr);
    owner.tabs.clear();
    EXPECT_EQ(panel->doClick(second, 0), 7);
    EXPECT_EQ(panel->doClick(second, 0), 7);
    EXPECT_EQ(owner.tabs, (std::vector<int> { 5, 6 }));
    EXPECT_EQ(panel->doClick(second, 1), 10);
    panel->setDelegate(nullptr);
}

TEST_F(AlertListTest, AnUnsetTimeHidesItsDateInsteadOfShowing1970)
{
    auto slot = alert("Wind Advisory");
    slot.end = 0;
    m_list->loadAlert(alertTile({ slot }).get());
    const auto& card = m_list->cards().at(0);
    EXPECT_FALSE(card->fromDayLabel()->isHidden());
    EXPECT_FALSE(card->fromDayLabel()->text().empty());
    EXPECT_TRUE(card->toDayLabel()->isHidden());
    EXPECT_TRUE(card->toTimeLabel()->isHidden());
    EXPECT_EQ(card->toDayLabel()->text(), "");
}

TEST_F(AlertListTest, AReloadOfTheSameAlertsKeepsTextsAndResetsModes)
{
    auto item = alertTile({ alert("Wind Advisory"), alert("Flood Watch") });
    m_list->loadAlert(item.get());
    m_list->doClick(header(0), 0);
    EXPECT_EQ(modes(), (std::vector<int> { 1, 3 }));
    m_list->cards()[0]->typeLabel()->setText("kept");
    m_list->loadAlert(item.get());
    EXPECT_EQ(modes(), (std::vector<int> { 2, 2 }));
    EXPECT_EQ(m_list->cards()[0]->typeLabel()->text(), "kept");
}

TEST_F(AlertListTest, FewerAlertsRemakeTheCardsAndSpecialDaysFollowTheAlerts)
{
    m_list->loadAlert(alertTile({ alert("Wind Advisory"), alert("Flood Watch"), alert("Frost Advisory") }).get());
    m_list->loadAlert(alertTile({ alert("Heat Advisory") }, { alert("Special Day") }).get());
    ASSERT_EQ(m_list->cards().size(), 2u);
    EXPECT_EQ(m_list->cards()[0]->typeLabel()->text(), "Heat Advisory");
    EXPECT_EQ(m_list->cards()[1]->typeLabel()->text(), "Special Day");
    EXPECT_EQ(m_list->subviews().size(), 4u) << "picture, text and two cards";
    EXPECT_GE(m_list->getHeight(), m_list->cards()[1]->getHeight() + 2 * 84);
}

} // namespace
