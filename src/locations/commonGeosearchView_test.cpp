/*
 * Feeds hand-made records to commonGeosearchView and checks what gets saved, offered or handed
 * over. Two small screens replace done() with a counter, so closing can be checked without a
 * navigation stack. Most cases go straight through geoNamesSearchController, and the dialog cases
 * then dismiss the dialog by button index. Saved locations are shared through cfgService, which is
 * why loops empty the list before each case.
 */
#include "locations/LocationScreensTestSupport.h"
#include "locations/commonGeosearchView.h"

#include "controls/PaneAlertView.h"
#include "i18n/CTessalyLanguage.h"
#include "i18n/LanguageTestSupport.h"

#include "platform/ui/Button.h"

#include <cmath>

using namespace locations_test;

namespace {

// A station screen: takes the made location itself.
class StationScreen : public commonGeosearchView {
public:
    // Returning true keeps the base from saving, so the tests can inspect the location that was
    // made.
    bool locationSelected(const std::shared_ptr<sLocation>& location) override
    {
        selected.push_back(location);
        return true;
    }
    void done() override { ++closed; }
    std::vector<std::shared_ptr<sLocation>> selected;
    int closed { 0 };
};

// Leaves locationSelected to the base, so its results do reach the saved list.
class PlaceScreen : public commonGeosearchView {
public:
    void done() override { ++closed; }
    int closed { 0 };
};

class ResultToLocationTest : public LocationScreenFixture { };

// "W" is always put in the record, even when empty, while an empty "F" or name leaves its key out.
// An empty "W" and a missing one take different paths in the code under test.
GeoNameRecord place(std::string w, std::string f, std::string name = "Bern", std::string country = "Switzerland")
{
    GeoNameRecord record { { "C", country }, { "W", w } };
    if (!f.empty())
        record["F"] = f;
    if (!name.empty())
        record["N"] = name;
    return record;
}

} // namespace

TEST_F(ResultToLocationTest, PlaceWithBothCodesAsksForTheProvider)
{
    PlaceScreen screen;
    // No search controller is needed, as the screen does not use that argument.
    screen.geoNamesSearchController(nullptr, place("SZXX0006", "100002661552"));
    ASSERT_NE(screen.providerDialog(), nullptr);
    EXPECT_EQ(screen.providerDialog()->tag(), commonGeosearchView::kProviderDialogTag);
    EXPECT_EQ(screen.providerDialog()->numberOfButtons(), 3);
    // Until the dialog is answered, nothing may be saved and the screen must stay open.
    EXPECT_TRUE(savedCodes().empty());
    EXPECT_EQ(screen.closed, 0);

    // Outside the U.S. the second provider comes first; "Add both" keeps that order.
    screen.providerDialog()->dismissWithClickedButtonIndex(2, false);
    // Both locations share one name and differ only in their code.
    EXPECT_EQ(savedCodes(), (std::vector<std::string> { "100002661552", "SZXX0006" }));
    EXPECT_EQ(savedNames(), (std::vector<std::string> { "Bern", "Bern" }));
    EXPECT_TRUE(screen.m_blLocationWasAdded());
    EXPECT_EQ(screen.closed, 1);
}

TEST_F(ResultToLocationTest, UsPlaceOffersTheFirstProviderFirst)
{
    // Here m_code1 is a U.S. code, so button 0 stands for "USNY0001", the reverse of the Swiss
    // case. Button 3 does not exist: it saves nothing, yet the screen closes.
    const struct {
        int button;
        std::vector<std::string> codes;
    } cases[] = { { 0, { "USNY0001" } }, { 1, { "100005107505" } }, { 2, { "USNY0001", "100005107505" } }, { 3, {} } };
    for (auto& c : cases) {
        // The list outlives the screen, so without this a case would also see the codes saved by
        // the one before.
        setLocations({});
        PlaceScreen screen;
        screen.geoNamesSearchController(nullptr, place("USNY0001", "100005107505", "Albany", "U.S."));
        ASSERT_NE(screen.providerDialog(), nullptr);
        screen.providerDialog()->dismissWithClickedButtonIndex(c.button, false);
        EXPECT_EQ(savedCodes(), c.codes) << c.button;
        EXPECT_EQ(screen.closed, 1);
    }
}

TEST_F(ResultToLocationTest, SingleLocationCases)
{
    // Each row leads to no dialog, through a single code, a refused one or none at all. An empty
    // code list means nothing is saved, and name and type are then not compared.
    const struct {
        const char* what;
        GeoNameRecord record;
        int overrideType;
        std::vector<std::string> codes;
        std::string name;
        int type;
    } cases[] = {
        { "empty W, numeric F", place("", "100002661552"), -1, { "100002661552" }, "Bern", 0 },
        { "one-character code", place("S", ""), -1, {}, "", 0 },
        { "no code at all", { { "N", "Nowhere" } }, -1, {}, "", 0 },
        { "path in a code", place("../../etc", ""), -1, {}, "", 0 },
        { "slash in a code", place("US/NY", ""), -1, {}, "", 0 },
        { "control in a code", place(std::string("US\x01NY", 5), ""), -1, {}, "", 0 },
        { "U.S. state joins the name", { { "N", "Albany" }, { "S", "NY" }, { "C", "U.S." }, { "W", "USNY0001" } }, -1,
            { "USNY0001" }, "Albany,NY", 0 },
        { "other country keeps the name",
            { { "N", "Albany" }, { "S", "WA" }, { "C", "Australia" }, { "W", "ASXX0001" } }, -1, { "ASXX0001" },
            "Albany", 0 },
        { "no name", { { "W", "SZXX0006" } }, -1, { "SZXX0006" }, "Location", 0 },
        { "buoy full name", { { "station", "41001" }, { "FullName", "Station 41001 Buoy" } }, 1, { "41001" },
            "41001 Buoy", 1 },
    };
    for (auto& c : cases) {
        setLocations({});
        PlaceScreen screen;
        // Set before the result arrives, because the override is read while the record is
        // processed. Only the buoy row uses one, and its "Station 41001 Buoy" is expected to be
        // listed as "41001 Buoy".
        screen.setM_eltOverrideLocationType(c.overrideType);
        screen.geoNamesSearchController(nullptr, c.record);
        EXPECT_EQ(screen.providerDialog(), nullptr) << c.what;
        EXPECT_EQ(savedCodes(), c.codes) << c.what;
        // The screen closes exactly once even when the code is refused.
        EXPECT_EQ(screen.closed, 1) << c.what;
        // With nothing saved there is no location at index 0 to look at.
        if (c.codes.empty())
            continue;
        auto location = cfgService::sharedCfgService()->getLocation(0);
        EXPECT_EQ(location->m_pName(), std::optional<std::string>(c.name)) << c.what;
        EXPECT_EQ(location->m_eltLocationType(), c.type) << c.what;
    }
}

TEST_F(ResultToLocationTest, StationScreensTakeTheMadeLocation)
{
    StationScreen tide;
    tide.setM_eltOverrideLocationType(2);
    // The record has both codes, but the override suppresses the dialog, so the screen gets one
    // location with the "F" code.
    tide.geoNamesSearchController(nullptr, place("SZXX0006", "100002661552"));
    ASSERT_EQ(tide.selected.size(), 1u);
    EXPECT_EQ(tide.selected[0]->m_pCode(), std::optional<std::string>("100002661552"));
    // The same screen is used again without a reset. The station's code has to replace both codes
    // left by the place, or the old "F" code would win.
    tide.geoNamesSearchController(nullptr, GeoNameRecord { { "station", "TUKXX0085" }, { "name", "London Harbour" } });
    ASSERT_EQ(tide.selected.size(), 2u);
    EXPECT_EQ(tide.selected[1]->m_pCode(), std::optional<std::string>("TUKXX0085"));
    EXPECT_EQ(tide.selected[1]->m_eltLocationType(), 2);
    EXPECT_TRUE(savedCodes().empty());

    StationScreen buoy;
    buoy.setM_eltOverrideLocationType(1);
    // With neither "N", "name" nor "FullName" in the record, the location is still made, and its
    // type comes from the override 1.
    buoy.geoNamesSearchController(nullptr, GeoNameRecord { { "station", "41001" } });
    ASSERT_EQ(buoy.selected.size(), 1u);
    EXPECT_EQ(buoy.selected[0]->m_eltLocationType(), 1);
}

TEST_F(ResultToLocationTest, LowerCaseCoordinatesWinInSinglePrecision)
{
    PlaceScreen screen;
    // Latitude comes in both spellings and longitude only in upper case, so one record covers both
    // the override and the fallback.
    screen.geoNamesSearchController(nullptr,
        GeoNameRecord { { "W", "USNY0996" }, { "Lat", "40.7" }, { "lat", "40.8" }, { "Lon", "-74.1" }, { "N", "NY" } });
    // Compared through float on purpose: a plain 40.8 would differ from the stored value.
    EXPECT_EQ(screen.m_dCustomLat(), static_cast<double>(40.8f));
    EXPECT_EQ(screen.m_dCustomLon(), static_cast<double>(-74.1f));
    auto location = cfgService::sharedCfgService()->getLocation(0);
    ASSERT_TRUE(location);
    EXPECT_EQ(location->m_dCustomLat(), static_cast<double>(40.8f));

    // A cancelled search saves nothing and forgets the pending result.
    setLocations({});
    // The same screen still holds the code and coordinates of "NY", so this shows that an empty
    // result clears them before the save step looks for a code.
    screen.geoNamesSearchController(nullptr, std::nullopt);
    EXPECT_TRUE(savedCodes().empty());
    EXPECT_TRUE(std::isinf(screen.m_dCustomLat()));
}

TEST_F(ResultToLocationTest, TwitterDialogOnlySetsTheReturnFlag)
{
    PlaceScreen screen;
    PaneAlertView twitter("Twitter", "", &screen);
    // Called directly with a dialog that has no provider tag, since the title alone must select
    // this branch.
    screen.alertViewDidDismissWithButtonIndex(twitter, 0);
    EXPECT_TRUE(screen.m_blReturnToCurrentPage);
    EXPECT_EQ(screen.closed, 0);
    EXPECT_TRUE(savedCodes().empty());
}

// The provider buttons are titled in the interface language, over their plates.
TEST_F(ResultToLocationTest, ProviderButtonsReadInTheInterfaceLanguage)
{
    ::useLanguage("ru");
    PlaceScreen screen;
    screen.geoNamesSearchController(nullptr, place("SZXX0006", "100002661552"));
    ASSERT_NE(screen.providerDialog(), nullptr);
    const auto& buttons = screen.providerDialog()->buttons();
    ASSERT_EQ(buttons.size(), 3u);
    // "SZXX0006" is not a U.S. code, so the world provider's button comes first.
    EXPECT_EQ(buttons[0]->currentTitle(), "Мировая погода");
    EXPECT_EQ(buttons[1]->currentTitle(), "Погода США");
    // Index -1 stands for closing without a choice, which releases the dialog and adds no
    // location.
    screen.providerDialog()->dismissWithClickedButtonIndex(-1, false);
}
