/*
 * Checks the bubbles of wxLocationAnnotationView by feeding them points and reading back their
 * subviews. Points come from small XML snippets or an airMapLocation, go through the annotation's
 * load methods and are wrapped in a view by the fixture, whose recorder stands in as the parent
 * layer. The cases cover text and rounding, missing readings, crowded layout, the three styles,
 * selection and the spoken names. The data mode and the language are shared settings, so tests
 * that change them depend on a reset.
 */
#include "map/layers/LayerStatusRecorder.h"
#include "map/layers/LayersTestHome.h"
#include "map/layers/wxLocationAnnotation.h"
#include "map/layers/wxLocationAnnotationView.h"

#include "controls/OutlineLabel.h"
#include "controls/PipBadge.h"
#include "controls/TransitionImageView.h"
#include "feeds/airMapLocation.h"
#include "feeds/weatherMapItems.h"
#include "i18n/CTessalyLanguage.h"
#include "settings/cfgService.h"

#include "i18n/LanguageTestSupport.h"
#include "platform/ui/ImageView.h"

#include <gtest/gtest.h>

using layerstest::LayerStatusRecorder;

namespace {

// Builds a one-entry list of the given kind and loads its entry into an annotation at the same
// coordinates. Attributes left out of the snippet reach the bubble as missing readings.
std::shared_ptr<wxLocationAnnotation> loadedPoint(const std::string& attributes, int32_t kind)
{
    weatherMapItems list(kind);
    list.loadFromXML("<m><l lat=\"40\" lon=\"-74\" " + attributes + "/></m>");
    auto point = std::make_shared<wxLocationAnnotation>(zx::LocationCoordinate2D { 40, -74 });
    point->load(list.getByIndex(0), nullptr);
    return point;
}

class BubbleTest : public ::testing::Test {
protected:
    // The settings object is shared by all tests, and one below switches it to wind, so each test
    // starts again from mode 0.
    void SetUp() override { cfgService::sharedCfgService()->setWXMapDataMode(0); }

    std::shared_ptr<wxLocationAnnotationView> bubble(const std::shared_ptr<wxLocationAnnotation>& point)
    {
        auto view = std::make_shared<wxLocationAnnotationView>(
            point, &page, wxLocationAnnotationView::reuseIdentifierFor(point->m_itemType()));
        // The constructor has already laid the view out once. This second pass takes the path for
        // existing subviews, which puts the badge at its place near the bottom.
        view->updateSize();
        return view;
    }

    // Views keep a bare pointer to this parent. As a fixture member it outlives the views made
    // inside a test body.
    LayerStatusRecorder page;
};

} // namespace

TEST_F(BubbleTest, FahrenheitRoundsHalvesToEven)
{
    weatherMapItems list(weatherMapItem::kForecastPoint);
    list.loadFromXML("<m><l lat=\"40\" lon=\"-74\" icon=\"30\" tempC=\"21\"/></m>");
    auto item = list.getByIndex(0);
    auto point = std::make_shared<wxLocationAnnotation>(zx::LocationCoordinate2D { 40, -74 });
    point->load(item, nullptr);
    auto view = bubble(point);
    struct Row {
        double fahrenheit;
        const char* text;
    } rows[] = { { 70.5, "70°" }, { 71.5, "72°" }, { 69.4, "69°" } };
    // One view serves all rows, so this also shows that a later value replaces the earlier text.
    // The item is changed and loaded into the point again before each update.
    for (const auto& row : rows) {
        item->setM_fTempF(row.fahrenheit);
        point->load(item, nullptr);
        // Unit 2 leads to the Fahrenheit branch and unit 1, used below, to the Celsius one.
        point->setM_etuTempUnits(2);
        view->updateValues(point.get());
        EXPECT_EQ(view->badge()->badgeText(), row.text) << row.fahrenheit;
        EXPECT_FALSE(view->badge()->isHidden());
    }
    // Celsius shows the stored whole number.
    point->setM_etuTempUnits(1);
    view->updateValues(point.get());
    EXPECT_EQ(view->badge()->badgeText(), "21°");
}

TEST_F(BubbleTest, AMissingTemperatureHidesTheBadgeAndClearsTheIcon)
{
    auto point = loadedPoint("icon=\"30\"", weatherMapItem::kForecastPoint);
    point->setM_etuTempUnits(1);
    auto view = bubble(point);
    EXPECT_TRUE(view->badge()->isHidden());
    // Having no inner image view and having one without an image both count as a cleared icon.
    EXPECT_EQ(view->iconView()->imageView() ? view->iconView()->imageView()->image() : nullptr, nullptr);
    // The size is set before the values are looked at, so a bubble without a reading still
    // measures 40 + 2 by 40 + 0.8.
    EXPECT_NEAR(view->frame().width(), 42, 1e-5);
    EXPECT_NEAR(view->frame().height(), 40.8, 1e-5);
}

TEST_F(BubbleTest, AirQualityBadgeSitsOnTopWhenCrowded)
{
    airMapLocation station;
    station.setM_sLocaiton({ 40, -74 });
    station.setM_eaqcCategory(2);
    station.setM_iAQI(87);
    station.setM_strStationCode(std::string("AQ1"));
    auto point = std::make_shared<wxLocationAnnotation>(zx::LocationCoordinate2D { 40, -74 });
    point->loadAir(&station);
    point->setM_blCloseToOtherAnnotation(1);
    auto crowded = bubble(point);
    // The text is the index, 87, while the category, 2, only selects the badge colours.
    EXPECT_EQ(crowded->badge()->badgeText(), "87");
    // The normal 40.8 plus the 20 added for a crowded point.
    EXPECT_NEAR(crowded->frame().height(), 60.8, 1e-6);
    EXPECT_EQ(crowded->badge()->frame().minY(), 0);

    point->setM_blCloseToOtherAnnotation(0);
    // A new view is needed because the crowding flag is copied from the point only on
    // construction.
    auto alone = bubble(point);
    alone->updateSize();
    EXPECT_NEAR(alone->frame().height(), 40.8, 1e-6);
    // The bubble's height less 13: 40.8 - 13 = 27.8.
    EXPECT_NEAR(alone->badge()->frame().minY(), 27.8, 1e-6);
    // Centred across the bubble.
    EXPECT_NEAR(alone->badge()->frame().midX(), 21, 1e-6);
}

TEST_F(BubbleTest, WaterAndTideBubbles)
{
    // Source 2 without a temperature keeps its wave badge and buoy, with an empty label between
    // them.
    auto buoy = loadedPoint("src=\"2\"", weatherMapItem::kStation);
    auto buoyView = bubble(buoy);
    EXPECT_EQ(buoyView->frame().size, zx::Size(24, 20));
    EXPECT_FALSE(buoyView->waterIcon()->isHidden());
    EXPECT_FALSE(buoyView->buoyIcon()->isHidden());
    EXPECT_EQ(buoyView->waterTemperature()->text(), "");

    // Any other source without a temperature hides all three parts.
    auto other = loadedPoint("src=\"1\"", weatherMapItem::kStation);
    auto otherView = bubble(other);
    EXPECT_TRUE(otherView->waterIcon()->isHidden());
    EXPECT_TRUE(otherView->buoyIcon()->isHidden());
    EXPECT_TRUE(otherView->waterTemperature()->isHidden());

    auto warm = loadedPoint("src=\"1\" tempC=\"18\"", weatherMapItem::kStation);
    warm->setM_etuTempUnits(1);
    // The values come from a second point while the view keeps its first annotation. The parts
    // hidden above must come back once there is a reading.
    otherView->updateValues(warm.get());
    EXPECT_EQ(otherView->waterTemperature()->text(), "18°");
    EXPECT_FALSE(otherView->waterIcon()->isHidden());

    // This tide point has no reading either, yet its icon stays, and no weather parts are ever
    // created for it.
    auto tide = loadedPoint("", weatherMapItem::kTideStation);
    auto tideView = bubble(tide);
    ASSERT_TRUE(tideView->waterIcon());
    EXPECT_FALSE(tideView->waterIcon()->isHidden());
    EXPECT_EQ(tideView->iconView(), nullptr);
    EXPECT_EQ(tideView->badge(), nullptr);
}

TEST_F(BubbleTest, OnlyMapPointsAreLaidOutAndSelectionGrowsWeatherBubbles)
{
    // A plain annotation fails the cast to wxLocationAnnotation, so updateSize returns before it
    // touches the frame or makes an icon.
    auto plain = std::make_shared<zx::PointAnnotation>(zx::LocationCoordinate2D { 1, 2 });
    wxLocationAnnotationView foreign(plain, &page, "x");
    zx::Rect before = foreign.frame();
    foreign.updateSize();
    EXPECT_EQ(foreign.frame(), before);
    EXPECT_EQ(foreign.iconView(), nullptr);
    EXPECT_EQ(wxLocationAnnotationView::reuseIdentifierFor(5), "WxAnnotationView5");

    // Growing needs the weather icon, so the selection part uses a forecast point. Deselecting
    // must leave no animation behind, since the animation alone holds the double size.
    auto view = bubble(loadedPoint("tempC=\"5\" icon=\"30\"", weatherMapItem::kForecastPoint));
    view->showSelected(true);
    EXPECT_TRUE(view->m_blSelected());
    EXPECT_FALSE(view->layer().animationKeys().empty());
    view->showSelected(false);
    EXPECT_TRUE(view->layer().animationKeys().empty());
}

// A marker's name: the place, then what its badge shows, a bare number
// after the word for what it measures; whatever is missing is left out.
TEST(BubbleNameTest, PlaceThenMeasureAndValue)
{
    struct Row {
        const char* place;
        const char* measure;
        const char* value;
        const char* name;
    } rows[] = {
        { "London", "", "11°", "London, 11°" },
        { "London", "Wind", "12", "London, Wind 12" },
        { "AQ1", "Air", "87", "AQ1, Air 87" },
        { "East Hatteras", "Tides", "", "East Hatteras, Tides" },
        { "London", "", "", "London" },
        { "", "", "11°", "11°" },
        { "", "Wind", "", "Wind" },
        { "لندن", "رياح", "12", "لندن, رياح 12" },
        { "", "", "", "" },
    };
    // spokenName is static and works on plain strings, so no view or point is needed here. The
    // rows with empty parts check that no comma or space is left over.
    for (const auto& row : rows)
        EXPECT_EQ(wxLocationAnnotationView::spokenName(row.place, row.measure, row.value), row.name) << row.place;
}

TEST_F(BubbleTest, AMarkerIsReadByItsPlaceAndTheValueItsBadgeShowsInTheInterfaceLanguage)
{
    auto city = loadedPoint("name=\"London\" icon=\"30\" tempC=\"11\"", weatherMapItem::kForecastPoint);
    city->setM_etuTempUnits(1);
    auto cityView = bubble(city);
    EXPECT_EQ(cityView->accessibilityName(), "London, 11°");

    // A value gone leaves the place alone; a reused view forgets the old value.
    auto unknown = loadedPoint("name=\"Oslo\" icon=\"30\"", weatherMapItem::kForecastPoint);
    // updateValues replaces the stored value and setAnnotation the place; the spoken name is put
    // together from both.
    cityView->updateValues(unknown.get());
    cityView->setAnnotation(unknown);
    EXPECT_EQ(cityView->accessibilityName(), "Oslo");

    airMapLocation station;
    station.setM_sLocaiton({ 40, -74 });
    station.setM_eaqcCategory(2);
    station.setM_iAQI(87);
    station.setM_strStationCode(std::string("AQ1"));
    auto air = std::make_shared<wxLocationAnnotation>(zx::LocationCoordinate2D { 40, -74 });
    air->loadAir(&station);
    EXPECT_EQ(bubble(air)->accessibilityName(), "AQ1, Air 87");

    // With both names present the full name wins over the station code. There is no tide reading,
    // so the measure word stands alone.
    auto tide = loadedPoint("station=\"8518750\" FullName=\"The Battery\"", weatherMapItem::kTideStation);
    EXPECT_EQ(bubble(tide)->accessibilityName(), "The Battery, Tides");

    // Mode 1 is the wind mode; the same city now reads its speed instead of its 11 degrees.
    cfgService::sharedCfgService()->setWXMapDataMode(1);
    city->setM_fWSPD(20);
    auto windView = bubble(city);
    // The expected text is computed with the current wind units instead of being written out, so
    // the test does not depend on that setting. It must not be empty, or the spoken name would
    // have no value to check.
    std::string speed = weatherMapItem::getWindSpeedTextNoUnits(20, cfgService::sharedCfgService()->getWindUnits());
    ASSERT_FALSE(speed.empty());
    EXPECT_EQ(windView->accessibilityName(), "London, Wind " + speed);

    // The measure's word is the interface language's; the names are the places'.
    useLanguage("ar", "ar_EG");
    // New bubbles are built after the switch because the measure word is translated when the
    // values are updated.
    EXPECT_EQ(bubble(city)->accessibilityName(), "London, رياح " + speed);
    EXPECT_EQ(bubble(tide)->accessibilityName(), "The Battery, المد والجزر");
    // The language is shared as well, so it is put back for the tests that follow.
    useLanguage("en-US", "en_US");
}
