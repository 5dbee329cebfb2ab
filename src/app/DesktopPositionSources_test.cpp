#include "app/AppTestSupport.h"
#include "app/DesktopPositionSources.h"

#include "locations/LocationManager.h"

#include "platform/location/FixedLocationSource.h"
#include "platform/location/LocationServices.h"

namespace {

// A main screen that notes the position events the delegate forwards.
class PositionRecordingScreen final : public RecordingMainScreen {
public:
    explicit PositionRecordingScreen(Journal& journal)
        : RecordingMainScreen(journal)
        , m_journal(journal)
    { }
    void newPhysicalLocation(const std::optional<zx::Location>& location) override
    {
        if (!location)
            return;
        bool background = location->horizontalAccuracy() == kBackgroundFixAccuracy;
        m_journal.push_back(zx::format("screen position %.2f %.2f%@", location->coordinate().latitude,
            location->coordinate().longitude, background ? " background" : ""));
    }
    void gpsError(const zx::LocationError&) override { m_journal.push_back("screen gpsError"); }

private:
    Journal& m_journal;
};

class DesktopPositionTest : public AppDelegateTest {
protected:
    void TearDown() override
    {
        AppDelegateTest::TearDown();
        zx::LocationServices::shared().resetForTesting();
    }

    // A delegate over the desktop's position sources (none handed in).
    ZephyrixClockAppDelegate& launchWithDesktopSources(std::shared_ptr<zx::LocationSource> source)
    {
        zx::LocationServices::shared().resetForTesting(std::move(source));
        addLocation("10001", "New York");
        addLocation("Current location Foreca", "Current location");
        auto held = services();
        held.positionGetter = nullptr;
        held.backgroundMonitor = nullptr;
        held.makeMainScreen = [this] {
            auto screen = std::make_shared<PositionRecordingScreen>(m_journal);
            m_screens.push_back(screen);
            return screen;
        };
        zx::Application::shared().dispatchDidBecomeActive();
        m_delegate = std::make_shared<ZephyrixClockAppDelegate>(held);
        m_delegate->applicationDidFinishLaunchingWithOptions(zx::Application::shared(), {});
        return *m_delegate;
    }

    bool heard(const std::string& entry)
    {
        return zx::RunLoop::main().runUntil([&] { return journalHas(entry); }, 10);
    }
};

// A follow-me location at launch starts the getter: the position set for
// the process reaches the delegate, which keeps it and tells the main screen.
TEST_F(DesktopPositionTest, ThePositionOfTheProcessReachesTheMainScreen)
{
    auto& delegate
        = launchWithDesktopSources(std::make_shared<zx::FixedLocationSource>(zx::LocationCoordinate2D { 47.37, 8.54 }));
    ASSERT_TRUE(heard("screen position 47.37 8.54")) << ::testing::PrintToString(m_journal);
    ASSERT_TRUE(delegate.m_plastKnownLocation());
    EXPECT_DOUBLE_EQ(delegate.m_plastKnownLocation()->coordinate().latitude, 47.37);
    EXPECT_FALSE(journalHas("screen gpsError"));

    // Later requests (the screen's location-update timer) ask the source again.
    m_journal.clear();
    delegate.requestLocationUpdate();
    EXPECT_TRUE(heard("screen position 47.37 8.54"));
}

// Without any source the getter's start fails: the screen hears an error and
// the delegate knows no position.
TEST_F(DesktopPositionTest, WithoutASourceTheScreenHearsThatThereIsNoPosition)
{
    auto& delegate = launchWithDesktopSources(nullptr);
    ASSERT_TRUE(heard("screen gpsError")) << ::testing::PrintToString(m_journal);
    EXPECT_FALSE(delegate.m_plastKnownLocation());
}

// In the background the shared monitor hands its fix over with the marker
// accuracies, through the same delegate.
TEST_F(DesktopPositionTest, TheBackgroundMonitorHandsItsFixOverToTheDelegate)
{
    auto& delegate = launchWithDesktopSources(
        std::make_shared<zx::FixedLocationSource>(zx::LocationCoordinate2D { 60.17, 24.94 }));
    ASSERT_TRUE(heard("screen position 60.17 24.94"));
    m_journal.clear();
    zx::Application::shared().dispatchDidEnterBackground();
    delegate.applicationDidEnterBackground(zx::Application::shared());
    // A fresh start of the monitor sees the position anew.
    LocationManager::sharedManager().startMonitoringLocation();
    EXPECT_TRUE(heard("screen position 60.17 24.94 background")) << ::testing::PrintToString(m_journal);
}

TEST(DesktopPositionSources, TheMonitorHandsOverToItsRelayOnlyWhileItLives)
{
    {
        auto sources = DesktopPositionSources::make({});
        EXPECT_NE(LocationManager::sharedManager().handOverTarget(), nullptr);
    }
    EXPECT_EQ(LocationManager::sharedManager().handOverTarget(), nullptr);
}

} // namespace
