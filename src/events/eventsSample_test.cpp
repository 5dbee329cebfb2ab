// The events panel fed by a forecast downloaded over real HTTP from the
// local sample service: every tab has real content, and the quake list's
// "Load 25 more..." line appends the next page.
#include "events/ctrlEvents.h"

#include "events/EventsTestSupport.h"
#include "events/airCtrl.h"
#include "events/buoyCtrl.h"
#include "events/buoySectionCtrl.h"
#include "events/ctrlAir.h"
#include "events/ctrlAlert.h"
#include "events/ctrlAlerts.h"
#include "events/ctrlBuoy.h"
#include "events/ctrlEQ.h"
#include "events/ctrlEQLine.h"
#include "sample-service/SampleService.h"

#include "feeds/feedInfo.h"
#include "feeds/weatherService.h"

#include "platform/foundation/FileUtil.h"
#include "platform/foundation/Paths.h"
#include "platform/ui/Label.h"
#include "platform/ui/Window.h"

#include <cstdlib>

namespace {

// Runs a local service for each test and points the app at it through an environment variable. The
// order in SetUp counts: the port is known only once the service has started, and old documents
// must be gone before the first request.
class EventsSampleTest : public EventsTest {
protected:
    void SetUp() override
    {
        EventsTest::SetUp();
        // A fatal failure here skips the test body, while TearDown still runs.
        ASSERT_TRUE(m_service.start());
        ::setenv("ZEPHYRIX_SERVICE_PORT", std::to_string(m_service.port()).c_str(), 1);
        // Data left by earlier runs could stand in for a download, so the documents folder is
        // emptied except for the clock's preferences.
        for (const auto& name : zx::FileUtil::listFolder(zx::Paths::documents())) {
            if (name != "zxclockprefs.plist")
                zx::FileUtil::removeTree(zx::FileUtil::join(zx::Paths::documents(), name));
        }
        weatherService::resetCountersForTesting();
    }

    void TearDown() override
    {
        m_service.stop();
        ::unsetenv("ZEPHYRIX_SERVICE_PORT");
        EventsTest::TearDown();
    }

    zx::SampleService m_service;
};

// Follows one download from the request through the tile into the panel, then checks the tabs in
// turn.
TEST_F(EventsSampleTest, EveryTabOfTheSamplePlaceHasContent)
{
    weatherService service;
    auto answer = service.requestService(std::string("10001"), weatherService::kOptionDownload, 4);
    ASSERT_TRUE(answer && answer->m_pCityCode());
    auto item = tile();
    item->Load(answer->m_pCityCode()->getDay(0, cityCode::kCurrent), std::nullopt);

    auto window = zx::Window::create({ 0, 0, 375, 667 });
    window->makeKeyAndVisible();
    TabRecorder owner;
    auto panel = ctrlEvents::create(
        { 0, 40, 375, 627 }, CTessalyLanguage::sharedLanguage(), cfgService::sharedCfgService(), 0, 0);
    panel->setDelegate(&owner);
    window->addSubview(panel);
    panel->loadEvents(item);
    settleLoads();

    auto* alerts = panel->m_pAlerts();
    // Whether the sample day has alerts is left open; either a card with a type or the visible
    // no-alerts text is accepted.
    if (item->m_iAlertCount() + item->m_iSpecDayCount() > 0) {
        ASSERT_FALSE(alerts->cards().empty());
        EXPECT_FALSE(alerts->cards()[0]->typeLabel()->text().empty());
    } else {
        EXPECT_FALSE(alerts->noAlertText()->isHidden()) << "a day without alerts says so";
    }

    auto* quakes = panel->m_pEQ();
    ASSERT_EQ(quakes->lines().size(), 26u) << "forty quakes a day: a page and the overflow line";
    // Index 25 is the line after the 25 quakes of the first page.
    auto* more = quakes->lines()[25]->m_pName();
    EXPECT_EQ(more->text(), "Load 25 more...");
    // The quake tab must be in front before its line can be tapped. The tap then adds the 15
    // quakes that remain, fewer than the 25 its text offers, and the overflow line goes: 40 lines.
    panel->doClick(panel->convertPointToView(panel->tabRect(ctrlEvents::kQuakes).center(), nullptr), 0);
    EXPECT_EQ(panel->doClick(more->convertPointToView(more->bounds().center(), nullptr), 0), 3);
    EXPECT_EQ(quakes->lines().size(), 40u);

    auto* buoy = static_cast<ctrlBuoy*>(panel->content(ctrlEvents::kBuoy));
    EXPECT_FALSE(buoy->card()->isEmpty());
    // Content and placeholder exclude each other, so a filled card needs its placeholder hidden.
    EXPECT_TRUE(buoy->placeholder().label()->isHidden());
    EXPECT_NE(buoy->card()->nameLabel()->text().find("Bay Entrance"), std::string::npos)
        << buoy->card()->nameLabel()->text();
    EXPECT_FALSE(buoy->card()->waterSection()->line1()->text().empty());

    auto* air = static_cast<ctrlAir*>(panel->content(ctrlEvents::kAir));
    EXPECT_FALSE(air->card()->isEmpty());
    EXPECT_FALSE(air->card()->indexLabel()->text().empty());
    EXPECT_EQ(air->sections().size(), 5u);
    panel->setDelegate(nullptr);
}

} // namespace
