/*
 * Checks how a wxLocationAnnotation takes over an item's data and how setFrame then moves it
 * through the item's time steps. Most tests load the same forecast point, whose helper dates the
 * steps so that frames can be matched by index or by time. The rest cover coordinates, copying
 * from nothing and the local time text. Locale, time zone and clock are fixed only where text
 * depends on them.
 */
#include "map/layers/LayersTestHome.h"
#include "map/layers/wxLocationAnnotation.h"

#include "feeds/weatherMapItem.h"
#include "feeds/weatherMapItems.h"

#include "platform/base/Clock.h"
#include "platform/base/Locale.h"
#include "platform/base/TimeZone.h"

#include <gtest/gtest.h>

namespace {

constexpr double kStart = 1765620000; // 2025-12-13 10:00 UTC

// A forecast point with three time steps, 10, 11, 12 and 13 degrees.
std::shared_ptr<weatherMapItem> forecastPoint(
    int32_t stepType = weatherMapItem::kAnswerStep, int32_t mode = 2, double stepSeconds = 3600)
{
    weatherMapItems list(weatherMapItem::kForecastPoint);
    list.loadFromXML("<m><l lat=\"40.7\" lon=\"-74\" name=\"New York\" state=\"New York\" tempC=\"10\" icon=\"5\" "
                     "pop=\"7\" gmtMin=\"-300\"><s tempC=\"11\" icon=\"6\"/><s tempC=\"12\" icon=\"7\"/>"
                     "<s tempC=\"13\" icon=\"8\" pop=\"0\"/></l></m>");
    auto item = list.getByIndex(0);
    item->setWXTimeMode(mode);
    // These are the three nested steps: 11 degrees is dated kStart, 12 one stepSeconds later and
    // 13 two later. The annotation puts the point's own 10 degrees in front, so its frame 1 is the
    // 11-degree step.
    auto steps = item->getSubItems();
    for (int32_t k = 0; k < steps->getCount(); ++k) {
        auto step = steps->getByIndex(k);
        step->setM_itemType(stepType);
        step->setWXTimeMode(mode);
        step->setDateItem(zx::Date(kStart + k * stepSeconds));
    }
    return item;
}

} // namespace

TEST(wxLocationAnnotation, CreatedAtAValidPlaceAndLoadedWithItsSteps)
{
    // This coordinate pair is not accepted as a place, so the annotation stays at latitude 0.
    wxLocationAnnotation rejected({ -90, -180 });
    EXPECT_EQ(rejected.coordinate().latitude, 0);
    EXPECT_EQ(rejected.m_iMapType(), -1);
    EXPECT_EQ(rejected.m_psubAnnotations(), nullptr);

    wxLocationAnnotation point({ 40.7, -74 });
    point.setTitle(std::string("callout"));
    point.load(forecastPoint(), nullptr);
    // Loading drops the callout title set before it; the city's name is kept separately in
    // m_pTitle.
    EXPECT_EQ(point.titleText(), std::nullopt);
    EXPECT_EQ(point.m_iTempC(), 10);
    EXPECT_EQ(point.m_iAQI(), wxLocationAnnotation::kUnset);
    EXPECT_EQ(point.m_pTitle(), "New York");
    ASSERT_TRUE(point.m_psubAnnotations());
    ASSERT_EQ(point.m_psubAnnotations()->size(), 4u);
    EXPECT_EQ((*point.m_psubAnnotations())[0]->m_itemType(), wxLocationAnnotation::kMapStep);
    EXPECT_EQ((*point.m_psubAnnotations())[0]->m_iTempC(), 10);
    EXPECT_EQ((*point.m_psubAnnotations())[3]->m_iTempC(), 13);

    // Loading never moves the point; moving moves its steps too.
    wxLocationAnnotation moved({ -90, -180 });
    moved.load(forecastPoint(), nullptr);
    EXPECT_EQ(moved.coordinate().latitude, 0);
    // The item's own latitude is still stored in m_dLat, apart from the coordinate the map uses.
    EXPECT_NEAR(moved.m_dLat(), 40.7, 1e-9);
    moved.setCoordinate({ 41, -73 });
    EXPECT_EQ(moved.coordinate().latitude, 41);
    EXPECT_EQ((*moved.m_psubAnnotations())[2]->coordinate().longitude, -73);
}

TEST(wxLocationAnnotation, FramesShowStepsByIndex)
{
    wxLocationAnnotation point({ 40.7, -74 });
    point.load(forecastPoint(), nullptr);
    // With this step type only the index counts: the date given is that of the 11-degree step, yet
    // frame 2 shows 12.
    point.setFrame(2, zx::Date(kStart));
    EXPECT_EQ(point.m_iTempC(), 12);
    EXPECT_EQ(point.m_iIcon(), 7);
    // A step without a rank leaves the city's rank alone.
    point.setFrame(3, std::nullopt);
    EXPECT_EQ(point.m_iTempC(), 13);
    // The last step carries pop 0, which counts as having no rank, so the city's 7 remains.
    EXPECT_EQ(point.m_iPop(), 7);
    // Past the last step nothing changes.
    point.setFrame(4, std::nullopt);
    EXPECT_EQ(point.m_iTempC(), 13);

    // Items without steps drop steps they had.
    weatherMapItems stations(weatherMapItem::kStation);
    stations.loadFromXML("<m><l lat=\"40\" lon=\"-70\" tempC=\"9\"/></m>");
    point.load(stations.getByIndex(0), nullptr);
    EXPECT_EQ(point.m_psubAnnotations(), nullptr);
    // With no steps left, setFrame changes nothing and the station's 9 degrees stay.
    point.setFrame(0, std::nullopt);
    EXPECT_EQ(point.m_iTempC(), 9);
}

TEST(wxLocationAnnotation, SavedLocationHourStepsMatchTheFrameDate)
{
    wxLocationAnnotation point({ 40.7, -74 });
    point.load(forecastPoint(wxLocationAnnotation::kForecastStep, 2), nullptr);
    // The date lies 99 seconds after the 12-degree step, so that step is taken although frame 1 by
    // index would be 11.
    point.setFrame(1, zx::Date(kStart + 3600 + 99));
    EXPECT_EQ(point.m_iTempC(), 12);
    // Half an hour from both the 11 and the 12-degree step nothing matches, and the readings are
    // cleared instead of keeping the previous ones.
    point.setFrame(1, zx::Date(kStart + 1800));
    EXPECT_EQ(point.m_iTempC(), wxLocationAnnotation::kUnset);
    EXPECT_EQ(point.m_iIcon(), wxLocationAnnotation::kUnset);
    EXPECT_EQ(point.m_fTempF(), wxLocationAnnotation::kUnsetValue);
}

TEST(wxLocationAnnotation, SavedLocationDayStepsMatchWithinAnHourOrKeepTheirOwn)
{
    wxLocationAnnotation point({ 40.7, -74 });
    // Mode 1 with steps a day apart: 11 degrees is dated kStart, 12 a day later and 13 two days
    // later.
    point.load(forecastPoint(wxLocationAnnotation::kForecastStep, 1, 86400), nullptr);
    struct Row {
        double offset;
        int32_t temperature;
    } rows[] = {
        { 3660, 11 }, // step 1 is taken
        { 3661, 12 }, // nothing within the hour: frame 2's own step
        { -90061, wxLocationAnnotation::kUnset }, // nothing within a day and an hour
    };
    for (const auto& row : rows) {
        // The same point is used for every row, so each frame must replace what the row before it
        // left. The last date is 90061 seconds before the earliest step: a day, an hour, a minute
        // and a second.
        point.setFrame(2, zx::Date(kStart + row.offset));
        EXPECT_EQ(point.m_iTempC(), row.temperature) << row.offset;
    }
}

TEST(wxLocationAnnotation, CopyingNothingClearsOnlyIconAndTemperatures)
{
    wxLocationAnnotation point({ 40.7, -74 });
    point.load(forecastPoint(), nullptr);
    point.setM_fWSPD(20);
    // A null source is allowed. Wind, name and item type must survive it, while the icon and
    // temperature become unset.
    point.loadFrom(nullptr);
    EXPECT_EQ(point.m_iIcon(), wxLocationAnnotation::kUnset);
    EXPECT_EQ(point.m_iTempC(), wxLocationAnnotation::kUnset);
    EXPECT_EQ(point.m_fWSPD(), 20);
    EXPECT_EQ(point.m_pTitle(), "New York");
    EXPECT_EQ(point.m_itemType(), wxLocationAnnotation::kForecastCity);
}

TEST(wxLocationAnnotation, LocalTimeTextWithoutSpaces)
{
    // The three scoped objects fix the locale, time zone and current time, so the text does not
    // depend on the machine running the test.
    zx::ScopedLocale english("en_US");
    zx::ScopedTimeZone utc(zx::TimeZone::gmt());
    zx::ScopedManualClock clock(kStart);
    weatherMapItems list(weatherMapItem::kForecastPoint);
    // An offset of 1440 minutes is a full day, so the local clock reads the same as UTC, 10:00.
    // One minute more is out of range and gives no text.
    list.loadFromXML("<m><l lat=\"40\" lon=\"-74\" gmtMin=\"1440\"/><l lat=\"40\" lon=\"-74\" gmtMin=\"1441\"/></m>");
    wxLocationAnnotation valid({ 40, -74 });
    valid.load(list.getByIndex(0), nullptr);
    auto text = valid.getTimeString();
    ASSERT_TRUE(text);
    EXPECT_EQ(*text, "10:00AM");
    // Worked out afresh an hour later, the text would read 11:00AM, so equality shows that the
    // first result was stored.
    clock.advance(3600);
    EXPECT_EQ(valid.getTimeString(), text); // kept until the next load

    wxLocationAnnotation invalid({ 40, -74 });
    invalid.load(list.getByIndex(1), nullptr);
    EXPECT_EQ(invalid.getTimeString(), std::nullopt);
}
