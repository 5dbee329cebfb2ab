// The status line of a follow-me location without a position, and what a
// first position does to it.
#include "app/MainScreenTestSupport.h"

using namespace main_screen_test;

namespace {

TEST_F(MainScreenTest, AFollowMeLocationWithoutAPositionSaysSo)
{
    struct Case {
        const char* name;
        bool followMeShown;
        bool positionKnown;
        bool sourceFailed; // else the page reports its completed reload
        std::string status;
    };
    const Case cases[] = {
        { "no position, reload done", true, false, false, "Position unknown" },
        { "no position, source failed", true, false, true, "Cannot determine your location" },
        { "last position, reload done", true, true, false, "updated now" },
        { "last position, source failed", true, true, true, "Cannot determine your location" },
        { "another location shown", false, false, false, "updated now" },
        { "another location shown, source failed", false, false, true, "Cannot determine your location" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.followMeShown)
            setLocations({ { "Current location Foreca", "Current location" }, { "02108", "Boston" } });
        else
            setLocations({ { "02108", "Boston" }, { "Current location Foreca", "Current location" } });
        cfg->setLastKnownLocation(c.positionKnown ? std::optional(zx::Location(47.37, 8.54)) : std::nullopt);
        open();
        if (c.sourceFailed)
            screen->gpsError({ zx::LocationErrorCode::LocationUnknown, "no source" });
        else
            shown()->report(3, std::string("updated now"));
        EXPECT_EQ(screen->statusText(), c.status);
        // A later status of another kind is shown as it is.
        shown()->report(2, std::string("getting weather now ..."));
        EXPECT_EQ(screen->statusText(), "getting weather now ...");
        screen.reset();
        made.clear();
        zx::RunLoop::main().runUntilIdle();
    }
}

TEST_F(MainScreenTest, ThePositionUnknownLineIsInTheUsersLanguage)
{
    ::useLanguage("de-DE");
    setLocations({ { "Current location Foreca", "Current location" } });
    open();
    shown()->report(3, std::string("Aktualisiert"));
    EXPECT_EQ(screen->statusText(), "Position unbekannt");
}

// The first position of a follow-me location that said it had none reloads
// it at once, with a forced download that reads the stored position.
TEST_F(MainScreenTest, TheFirstPositionReloadsTheFollowMeLocation)
{
    setLocations({ { "Current location Foreca", "Current location" }, { "02108", "Boston" } });
    open();
    auto* followMe = shown();
    followMe->report(3, std::string("Updated"));
    ASSERT_EQ(screen->statusText(), "Position unknown");
    followMe->clear();
    screen->newPhysicalLocation(zx::Location(47.37, 8.54));
    zx::RunLoop::main().runUntilIdle();
    EXPECT_TRUE(followMe->has("forced"));
    ASSERT_TRUE(cfg->getLastKnownLocationRetained());
    EXPECT_NEAR(cfg->getLastKnownLocationRetained()->coordinate().latitude, 47.37, 1e-6);
    followMe->report(3, std::string("updated now"));
    EXPECT_EQ(screen->statusText(), "updated now");
}

} // namespace
