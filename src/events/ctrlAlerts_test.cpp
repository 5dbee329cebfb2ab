// The alert list: cards per slot, the no-alert picture and text, the card
// modes that taps move between, the results the panel turns into its
// reports, and dates of unset alert times.
#include "events/ctrlAlerts.h"

#include "events/EventsTestSupport.h"
#include "events/ctrlAlert.h"

#include "platform/base/Calendar.h"
#include "platform/base/TimeZone.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Window.h"

namespace {

// Puts a list of mode 0 in a key window, so that points can be converted to the window coordinates
// doClick expects.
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
        // at() throws for a card that does not exist, so a wrong index fails the test instead of
        // reading past the vector.
        const auto& card = m_list->cards().at(i);
        // 60 is less than the 84 between the tops of two cards, so the point stays on card i and
        // does not reach the next header.
        return card->convertPointToView({ 100, 60 }, nullptr);
    }

    std::shared_ptr<zx::Window> m_window;
    std::shared_ptr<ctrlAlerts> m_list;
};

TEST_F(AlertListTest, NoAlertsShowThePictureAndTextUntilAlertsCome)
{
    // The tile is a temporary that lives until the end of the statement, which covers the whole
    // load through the raw pointer.
    m_list->loadAlert(alertTile({}).get());
    EXPECT_TRUE(m_list->cards().empty());
    EXPECT_FALSE(m_list->noAlertImage()->isHidden());
    // The picture is set by the first load that finds no alerts, not by the constructor, so this
    // also checks that late step.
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
    // The point is where a header would be, yet the answer is 0 because doClick returns early for
    // fewer than two cards.
    EXPECT_EQ(m_list->doClick(header(0), 0), 0);
}

TEST_F(AlertListTest, ACardOpenByDefaultDimsTheOthers)
{
    // The second alert is marked as open by default. It comes after the card it has to dim, so the
    // list must load both before dimming.
    m_list->loadAlert(alertTile({ alert("Wind Advisory"), alert("Flood Watch", true) }).get());
    EXPECT_EQ(modes(), (std::vector<int> { ctrlAlert::kDimmed, ctrlAlert::kOpen }));
    EXPECT_DOUBLE_EQ(m_list->cards()[0]->alpha(), 0.05);
    // isExpanded leaves out a card that is open by default, although its mode is kOpen.
    EXPECT_FALSE(m_list->isExpanded());
}

TEST_F(AlertListTest, HeaderTapsOpenCloseAndDimWithTheirResults)
{
    auto item = alertTile({ alert("Wind Advisory"), alert("Flood Watch"), alert("Frost Advisory") });
    m_list->loadAlert(item.get());
    // In these lists 1 is open, 2 closed and 3 dimmed.
    EXPECT_EQ(modes(), (std::vector<int> { 2, 2, 2 }));

    EXPECT_EQ(m_list->doClick(header(1), 1), 10) << "a probe on a header";
    EXPECT_EQ(modes(), (std::vector<int> { 2, 2, 2 })) << "a probe changes nothing";

    EXPECT_EQ(m_list->doClick(header(1), 0), 7);
    EXPECT_EQ(modes(), (std::vector<int> { 2, 1, 3 }));
    EXPECT_TRUE(m_list->isExpanded());

    // The second tap closes the card. Nothing is opened in that pass, so the third card goes from
    // dimmed back to closed.
    EXPECT_EQ(m_list->doClick(header(1), 0), 7);
    EXPECT_EQ(modes(), (std::vector<int> { 2, 2, 2 }));
    EXPECT_FALSE(m_list->isExpanded());

    m_list->doClick(header(0), 0);
    EXPECT_EQ(modes(), (std::vector<int> { 1, 3, 3 }));
    // 3000 is inside the list's 4500 but far below the three headers, which start at 0, 84 and
    // 168.
    zx::Point outside = m_list->convertPointToView({ 100, 3000 }, nullptr);
    EXPECT_EQ(m_list->doClick(outside, 0), 7) << "a tap outside closes an open card that is not the last";
    EXPECT_EQ(modes(), (std::vector<int> { 2, 2, 2 }));

    m_list->doClick(header(2), 0);
    // The first two cards are closed again and the count of untouched cards reaches 3 at the last
    // one, so it is left open and the result stays 0.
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
    // The cards are counted only after the pending loads have settled.
    settleLoads();
    auto* list = panel->m_pAlerts();
    ASSERT_EQ(list->cards().size(), 3u);
    zx::Point second = list->cards()[1]->convertPointToView({ 100, 60 }, nullptr);
    // Drops whatever was reported during loading, so that only the two taps below are compared.
    owner.tabs.clear();
    EXPECT_EQ(panel->doClick(second, 0), 7);
    EXPECT_EQ(panel->doClick(second, 0), 7);
    // Both taps return 7, and the delegate tells them apart: 5 for the opened card, 6 for the
    // closed one.
    EXPECT_EQ(owner.tabs, (std::vector<int> { 5, 6 }));
    EXPECT_EQ(panel->doClick(second, 1), 10);
    // The window keeps the panel beyond this body, while the recorder is a local, so the panel
    // must let go of it here.
    panel->setDelegate(nullptr);
}

TEST_F(AlertListTest, AnUnsetTimeHidesItsDateInsteadOfShowing1970)
{
    auto slot = alert("Wind Advisory");
    // An end of 0 means no time is set. Taken as seconds since 1970 it would be a real date, so
    // the card must hide both end labels and leave the day empty, while the start still shows.
    slot.end = 0;
    m_list->loadAlert(alertTile({ slot }).get());
    const auto& card = m_list->cards().at(0);
    EXPECT_FALSE(card->fromDayLabel()->isHidden());
    EXPECT_FALSE(card->fromDayLabel()->text().empty());
    EXPECT_TRUE(card->toDayLabel()->isHidden());
    EXPECT_TRUE(card->toTimeLabel()->isHidden());
    EXPECT_EQ(card->toDayLabel()->text(), "");
}

// A New York alert from 11 PM on Tue 15 to 5 PM on Wed 16 reads so on the
// card whatever zone the computer is in, also where that zone is on another date.
TEST_F(AlertListTest, AlertTimesAreTheLocationsWhateverTheComputersZone)
{
    auto forecast = std::make_shared<cityCode>();
    // The offset is in minutes: New York in winter is five hours behind GMT.
    forecast->setM_GMTMin(-5 * 60);
    auto current = std::make_shared<cityDay>(forecast);
    current->setType(cityCode::kCurrent);
    forecast->addDay(current);
    zx::Calendar gmt = zx::Calendar::gmt();
    // 04:00 GMT on the 16th less five hours is 11 PM on Tuesday the 15th, and 22:00 GMT is 5 PM on
    // Wednesday the 16th.
    double begin = gmt.date(2026, 12, 16, 4, 0, 0).timeIntervalSince1970();
    double end = gmt.date(2026, 12, 16, 22, 0, 0).timeIntervalSince1970();
    // Tokyo would read the same times as 1 PM on the 16th and 7 AM on the 17th, and Pago Pago
    // would put the start at 5 PM on the 15th, so a card using the computer's zone fails here.
    const char* zones[] = { "America/New_York", "Pacific/Pago_Pago", "Asia/Tokyo", "Pacific/Honolulu" };
    for (const char* name : zones) {
        SCOPED_TRACE(name);
        // The override must come before the tile and the list are made, because a card's zone
        // starts out as the local zone at construction.
        zx::TimeZone::setLocalOverride(*zx::TimeZone::named(name));
        auto item = tile();
        item->Load(current, std::nullopt);
        item->setM_iAlertCount(1);
        item->setM_iCurrentAlertIndex(0);
        item->setAlertType(std::string("Winter Storm Warning"));
        item->setAlertText(std::string("Heavy snow expected through the evening commute."));
        item->setAlertStart(zx::Date::fromTimeIntervalSince1970(begin));
        item->setAlertEnd(zx::Date::fromTimeIntervalSince1970(end));
        auto list = ctrlAlerts::create({ 0, 16, 375, 4500 }, CTessalyLanguage::sharedLanguage(), 0, 0);
        list->loadAlert(item.get());
        ASSERT_EQ(list->cards().size(), 1u);
        const auto& card = list->cards()[0];
        std::vector<std::string> texts { card->fromTimeLabel()->text(), card->fromDayLabel()->text(),
            card->toTimeLabel()->text(), card->toDayLabel()->text() };
        EXPECT_EQ(texts, (std::vector<std::string> { "11:00 PM", "Tue 15", "5:00 PM", "Wed 16" }));
    }
    // The override outlasts the loop, so the last named zone is replaced by a fixed one, an hour
    // ahead of GMT.
    zx::TimeZone::setLocalOverride(zx::TimeZone::fixed(3600));
}

TEST_F(AlertListTest, AReloadOfTheSameAlertsKeepsTextsAndResetsModes)
{
    auto item = alertTile({ alert("Wind Advisory"), alert("Flood Watch") });
    m_list->loadAlert(item.get());
    m_list->doClick(header(0), 0);
    EXPECT_EQ(modes(), (std::vector<int> { 1, 3 }));
    // A marker that no load would write: if the reload made new cards or set the type text again,
    // it would be gone.
    m_list->cards()[0]->typeLabel()->setText("kept");
    m_list->loadAlert(item.get());
    // Two alerts for two cards means the cards are reused, yet loading puts the opened and the
    // dimmed card back to closed.
    EXPECT_EQ(modes(), (std::vector<int> { 2, 2 }));
    EXPECT_EQ(m_list->cards()[0]->typeLabel()->text(), "kept");
}

TEST_F(AlertListTest, FewerAlertsRemakeTheCardsAndSpecialDaysFollowTheAlerts)
{
    m_list->loadAlert(alertTile({ alert("Wind Advisory"), alert("Flood Watch"), alert("Frost Advisory") }).get());
    // One weather alert is fewer than the three cards, so all are dropped and two are made, the
    // alert in slot 0 and the special day in slot 1.
    m_list->loadAlert(alertTile({ alert("Heat Advisory") }, { alert("Special Day") }).get());
    ASSERT_EQ(m_list->cards().size(), 2u);
    EXPECT_EQ(m_list->cards()[0]->typeLabel()->text(), "Heat Advisory");
    EXPECT_EQ(m_list->cards()[1]->typeLabel()->text(), "Special Day");
    // A dropped card still attached to the list would make this more than 4.
    EXPECT_EQ(m_list->subviews().size(), 4u) << "picture, text and two cards";
    EXPECT_GE(m_list->getHeight(), m_list->cards()[1]->getHeight() + 2 * 84);
}

} // namespace
