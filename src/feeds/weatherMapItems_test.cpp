/*
 * Exercises weatherMapItems from both of its sources: XML answers passed to loadFromXML, and
 * forecasts built in memory and read through loadSubitems. The helpers supply the root element and
 * a valid position, so a test can spell out just the attributes it is about. The fixture pins the
 * time zone and the clock, on which parsed dates and stored hours depend, and puts the shared map
 * settings back after each test. Wind speed labels and the sea station that cityCodeParser
 * attaches to a forecast are checked here as well.
 */
#include "feeds/weatherMapItems.h"

#include "feeds/cityCodeParser.h"
#include "feeds/cityDay.h"

#include "feeds/FeedsTestSupport.h"

#include "platform/base/Calendar.h"
#include "platform/base/Clock.h"
#include "platform/base/TimeZone.h"
#include "settings/cfgService.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

namespace {

// Wraps the body in a root element, because an XML document may have only one at the top. A failed
// load is reported but does not stop the test, and the list is returned either way.
std::shared_ptr<weatherMapItems> parsed(
    const std::string& body, int32_t kind = weatherMapItem::kForecastPoint, int32_t mode = weatherMapItem::kModeNone)
{
    auto list = std::make_shared<weatherMapItems>(kind, mode);
    EXPECT_TRUE(list->loadFromXML("<wxmap>" + body + "</wxmap>")) << body;
    return list;
}

// Supplies a position because an "l" without one would be left out. The attributes passed in must
// not repeat lat or lon, since XML forbids the same attribute twice in a tag. The result is
// nullptr if no point was kept.
std::shared_ptr<weatherMapItem> onePoint(const std::string& attributes)
{
    auto list = parsed("<l lat=\"50\" lon=\"10\" " + attributes + "/>");
    EXPECT_EQ(list->getCount(), 1) << attributes;
    return list->getByIndex(0);
}

class weatherMapItemsTest : public FeedsTest {
protected:
    void TearDown() override
    {
        // The settings object is shared, so a step or amount changed by one test would otherwise
        // reach the next. TearDown also runs after a failed ASSERT, which a reset at the end of a
        // test body would not.
        auto settings = cfgService::sharedCfgService();
        settings->setWXMapHourlyAmount(24);
        settings->setWXMapHourlyStep(1);
        settings->setWXMapDaysAmount(10);
        settings->setWXMapDaysStep(1);
        FeedsTest::TearDown();
    }

    // In May this zone is four hours behind GMT, so 8:00 AM in an answer is 12:00 GMT.
    zx::ScopedTimeZone m_zone { *zx::TimeZone::named("America/New_York") };
    zx::ScopedManualClock m_clock { zx::Calendar::gmt().date(2020, 5, 14, 12, 0, 0).timeIntervalSince1970() };
};

} // namespace

TEST_F(weatherMapItemsTest, PointAttributesAndTheirUnsetValues)
{
    // Without a "tempF" the Fahrenheit value has to be derived: -3 * 9 / 5 + 32 = 26.6.
    auto point = onePoint("icon=\"0\" delay=\"0\" wd=\"\" ws=\"10\" tempC=\"-3\" pop=\"1200\" gmtMin=\"-240\"");
    ASSERT_TRUE(point);
    EXPECT_EQ(point->getIcon(), weatherMapItem::kUnset) << "icon 0 is no icon";
    EXPECT_EQ(point->m_iDelay(), weatherMapItem::kUnset);
    EXPECT_EQ(point->m_fWDIR(), weatherMapItem::kUnsetValue) << "an empty direction";
    EXPECT_DOUBLE_EQ(point->m_fWSPD(), 16.09) << "10 mph in km/h";
    EXPECT_EQ(point->m_iTempC(), -3);
    EXPECT_DOUBLE_EQ(point->m_fTempF(), 26.6);
    EXPECT_EQ(point->m_iPop(), 1200);
    EXPECT_EQ(point->m_iGmtMin(), -240);
    EXPECT_EQ(point->m_itemType(), weatherMapItem::kForecastPoint);

    // Both wind spellings are present at once, so the result shows that the station attributes are
    // read last. The explicit tempF of 27 likewise wins over the derived 26.6.
    point = onePoint("wd=\"0\" ws=\"10\" WSPD=\"4.5\" WDIR=\"270\" tempC=\"-3\" tempF=\"27\" delay=\"15\"");
    EXPECT_EQ(point->m_fWDIR(), 270) << "the station direction replaces the point's";
    EXPECT_EQ(point->m_fWSPD(), 4.5) << "the station speed replaces the point's, unchanged";
    EXPECT_EQ(point->m_fTempF(), 27);
    EXPECT_EQ(point->m_iDelay(), 15);
    EXPECT_EQ(onePoint("wd=\"0\"")->m_fWDIR(), 0) << "a direction of 0 is north";
    EXPECT_EQ(onePoint("icon=\"x\"")->getIcon(), weatherMapItem::kUnset) << "no number reads as 0";
}

TEST_F(weatherMapItemsTest, IconsFromTheProviderAndTheExtendedCode)
{
    struct Case {
        std::string attributes;
        int32_t icon;
    };
    // The extended icon is "i2" plus 1000, and getIcon falls back to the plain one when that sum
    // is not drawn. The provider is read after both icons, so the Foreca case shows that the
    // choice is made when getIcon is called, not while "i2" is parsed.
    const std::vector<Case> cases {
        { "icon=\"28\"", 28 }, { "icon=\"28\" i2=\"107\"", 1107 }, // an extended icon the catalogue draws
        { "icon=\"28\" i2=\"5\"", 28 }, // 1005 is no extended icon
        { "icon=\"28\" i2=\"107\" prov=\"f\"", 28 }, // Foreca points show their own icon
    };
    for (const auto& c : cases)
        EXPECT_EQ(onePoint(c.attributes)->getIcon(), c.icon) << c.attributes;

    // A code near the integer limit is no extended icon (its +1000 would overflow).
    std::ifstream in(std::string(ZX_TESTDATA_DIR) + "/feeds/fuzz/map-point-icon-near-int-max.xml");
    // The extra parentheses round the first iterator keep this line from being read as a function
    // declaration.
    std::string answer((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    weatherMapItems nearLimit(weatherMapItem::kForecastPoint, weatherMapItem::kModeNone);
    // If the data file cannot be opened the answer is empty, which loadFromXML refuses, so the
    // test stops here.
    ASSERT_TRUE(nearLimit.loadFromXML(answer));
    ASSERT_EQ(nearLimit.getCount(), 1);
    EXPECT_EQ(nearLimit.getByIndex(0)->m_iIcon2(), 0);
    EXPECT_EQ(nearLimit.getByIndex(0)->getIcon(), 30);

    EXPECT_EQ(onePoint("prov=\"w\"")->m_ewpProvider(), weatherMapItem::kProviderUS);
    EXPECT_EQ(onePoint("prov=\"f\"")->m_ewpProvider(), weatherMapItem::kProviderForeca);
    EXPECT_EQ(onePoint("prov=\"x\"")->m_ewpProvider(), weatherMapItem::kProviderNone);
}

TEST_F(weatherMapItemsTest, WaterTemperatureRoundsHalvesToEven)
{
    struct Case {
        const char* text;
        int32_t celsius;
        double fahrenheit;
    };
    // 14.5 has its even neighbour below and 15.5 above: rounding halves up would turn the first
    // into 15, and cutting would turn the second into 15. Fahrenheit must come from the unrounded
    // value, so 9.7 gives 49.46 and not the 50 that 10 would give.
    const Case cases[] = { { "14.5", 14, 58.1 }, { "15.5", 16, 59.9 }, { "-0.5", 0, 31.1 }, { "9.7", 10, 49.46 } };
    for (const auto& c : cases) {
        // The other temperatures are filled in to show that the water value replaces them.
        auto point = onePoint(std::string("tempC=\"30\" tempF=\"86\" WaterTmpC=\"") + c.text + "\"");
        EXPECT_EQ(point->m_iTempC(), c.celsius) << c.text;
        EXPECT_NEAR(point->m_fTempF(), c.fahrenheit, 1e-9) << c.text;
        EXPECT_DOUBLE_EQ(point->m_fWaterTempC(), std::stod(c.text)) << c.text;
    }
}

TEST_F(weatherMapItemsTest, StationValuesAndTexts)
{
    // The numeric station values all differ, so two swapped rows in the field table would show up
    // below.
    auto list = parsed("<l station=\"41001\" FullName=\"East Hatteras\" Origin=\"2020-05-14T11:50:00\" lat=\"34.7\" "
                       "lon=\"-72.7\" WDIR=\"200\" WSPD=\"7.2\" GST=\"9.1\" WVHT=\"1.8\" DPD=\"9\" APD=\"6.2\" "
                       "MWD=\"170\" PRES=\"1016.2\" PTDY=\"-0.4\" ATMP=\"21.3\" DEWP=\"17.9\" VIS=\"9.5\" "
                       "TIDE=\"1.2\" ice=\"0\" src=\"2\" name=\"Hatteras\" country=\"US\" state=\"NC\" "
                       "code=\"USNC0300\" codeForeca=\"100-4470778\"/>",
        weatherMapItem::kStation);
    ASSERT_EQ(list->getCount(), 1);
    auto station = list->getByIndex(0);
    EXPECT_EQ(station->m_itemType(), weatherMapItem::kStation);
    EXPECT_EQ(station->m_sStation(), "41001");
    EXPECT_EQ(station->m_sFullName(), "East Hatteras");
    EXPECT_EQ(station->m_sTime(), "2020-05-14T11:50:00");
    EXPECT_EQ(station->m_strName(), "Hatteras");
    EXPECT_EQ(station->m_strCountry(), "US");
    EXPECT_EQ(station->m_strState(), "NC");
    EXPECT_EQ(station->m_strCodeWSI(), "USNC0300");
    EXPECT_EQ(station->m_strCodeForeca(), "100-4470778");
    const std::vector<std::pair<double, double>> values { { station->m_fWDIR(), 200 }, { station->m_fWSPD(), 7.2 },
        { station->m_fGST(), 9.1 }, { station->m_fWVHT(), 1.8 }, { station->m_fDPD(), 9 }, { station->m_fdAPD(), 6.2 },
        { station->m_fMWD(), 170 }, { station->m_fPRES(), 1016.2 }, { station->m_fPTDY(), -0.4 },
        { station->m_fATMP(), 21.3 }, { station->m_fDEWP(), 17.9 }, { station->m_fVIS(), 9.5 },
        { station->m_fTIDE(), 1.2 } };
    for (std::size_t i = 0; i < values.size(); ++i)
        EXPECT_DOUBLE_EQ(values[i].first, values[i].second) << "value " << i;
    // An ice value of 0 is kept as a real reading, unlike an icon or a delay of 0.
    EXPECT_EQ(station->m_iIce(), 0);
    EXPECT_EQ(station->m_iSrc(), 2);
    EXPECT_EQ(station->m_fWaterTempC(), weatherMapItem::kUnsetValue);
    EXPECT_EQ(station->getCoordinates(), zx::locationCoordinate2DMake(34.7, -72.7));

    // The station reader clears texts that are absent and leaves numbers.
    weatherMapItems::loadSSTItem(*station, { { "ice", "1" } });
    EXPECT_FALSE(station->m_sStation());
    EXPECT_FALSE(station->m_strName());
    EXPECT_EQ(station->m_iIce(), 1);
    EXPECT_DOUBLE_EQ(station->m_fPRES(), 1016.2);
}

TEST_F(weatherMapItemsTest, PointsOutsideTheWorldAreLeftOutAndStepsNeedNoPosition)
{
    // The first four "l" elements fail in turn on latitude, a missing latitude, longitude and
    // having no attributes at all. The corner at 90, -180 shows that the limits themselves are
    // allowed. The last "s" comes after its predecessor point was closed, so no point can take it.
    auto list = parsed("<l lat=\"91\" lon=\"10\" name=\"north of the pole\"/>"
                       "<l lon=\"10\" name=\"no latitude\"/>"
                       "<l lat=\"10\" lon=\"-180.5\" name=\"west of the date line\"/>"
                       "<l/>"
                       "<l lat=\"90\" lon=\"-180\" name=\"corner\"><s tempC=\"1\"/><s/></l>"
                       "<s tempC=\"4\"/>");
    ASSERT_EQ(list->getCount(), 1);
    auto corner = list->getByIndex(0);
    EXPECT_EQ(corner->m_strName(), "corner");
    auto steps = corner->getSubItems();
    ASSERT_EQ(steps->getCount(), 2) << "time steps stay without a position; a step outside a point is ignored";
    EXPECT_EQ(steps->getByIndex(0)->m_itemType(), weatherMapItem::kAnswerStep);
    EXPECT_EQ(steps->getByIndex(0)->m_iTempC(), 1);
    EXPECT_TRUE(steps->m_blSubitems());
    EXPECT_FALSE(steps->getSortedByIndex(0)) << "only the parser's own list is sorted";
}

TEST_F(weatherMapItemsTest, PopulationOrderBesideDocumentOrder)
{
    auto list = parsed("<l lat=\"1\" lon=\"1\" pop=\"10\"/><l lat=\"2\" lon=\"2\" pop=\"500\"/>"
                       "<l lat=\"3\" lon=\"3\" pop=\"0\"/>");
    ASSERT_EQ(list->getCount(), 3);
    std::vector<int32_t> sorted, document;
    for (int32_t i = 0; i < list->getCount(); ++i) {
        sorted.push_back(list->getSortedByIndex(i)->m_iPop());
        document.push_back(list->getByIndex(i)->m_iPop());
    }
    EXPECT_EQ(sorted, (std::vector<int32_t> { 500, 10, 0 }));
    EXPECT_EQ(document, (std::vector<int32_t> { 10, 500, 0 }));
    for (int32_t index : { -1, 3 }) {
        EXPECT_FALSE(list->getByIndex(index));
        EXPECT_FALSE(list->getSortedByIndex(index));
    }
    // The sign runs against the numbers: 10 compared with 500 gives 1, which puts the smaller
    // population later. Comparing with nullptr counts as equal.
    EXPECT_EQ(list->getByIndex(0)->compare(list->getByIndex(1).get()), 1);
    EXPECT_EQ(list->getByIndex(1)->compare(list->getByIndex(0).get()), -1);
    EXPECT_EQ(list->getByIndex(0)->compare(nullptr), 0);
}

TEST_F(weatherMapItemsTest, TimeStepsCarryTheTimeModeAndLocalTimes)
{
    // The second step's date is day first with dots, which the expected pattern does not match;
    // the step itself must still be kept.
    auto list = parsed("<l lat=\"40.7\" lon=\"-74\" dt=\"5/14/20 8:00 AM\">"
                       "<s dt=\"5/14/20 11:00 AM\" tempC=\"18\"/><s dt=\"14.5.2020\"/></l>",
        weatherMapItem::kForecastPoint, weatherMapItem::kModeHours);
    ASSERT_EQ(list->getCount(), 1);
    auto point = list->getByIndex(0);
    EXPECT_EQ(point->m_ewtmMode(), weatherMapItem::kModeHours);
    ASSERT_TRUE(point->m_pdtDateItem());
    EXPECT_EQ(point->m_pdtDateItem()->timeIntervalSince1970(),
        zx::Calendar::gmt().date(2020, 5, 14, 12, 0, 0).timeIntervalSince1970())
        << "read in the device's zone";
    auto steps = point->getSubItems();
    ASSERT_EQ(steps->getCount(), 2);
    // Only the outer list was told the mode, so the steps must inherit it through their point.
    EXPECT_EQ(steps->getByIndex(0)->m_ewtmMode(), weatherMapItem::kModeHours);
    EXPECT_EQ(steps->getByIndex(0)->m_pdtDateItem()->timeIntervalSince1970(),
        zx::Calendar::gmt().date(2020, 5, 14, 15, 0, 0).timeIntervalSince1970());
    EXPECT_FALSE(steps->getByIndex(1)->m_pdtDateItem()) << "another form gives no date";
}

TEST_F(weatherMapItemsTest, MalformedAnswersFailAndKeepWhatWasRead)
{
    weatherMapItems list(weatherMapItem::kForecastPoint);
    EXPECT_FALSE(list.loadFromXML(""));
    // The second "l" is never closed, so the parse stops at the mismatched end tag before endPoint
    // can file it. That leaves one point.
    EXPECT_FALSE(list.loadFromXML("<wxmap><l lat=\"1\" lon=\"1\"/><l lat=\"2\" lon=\"2\"></wxmap>"));
    EXPECT_EQ(list.getCount(), 1);
    EXPECT_FALSE(list.getSortedByIndex(0)) << "no sorted view without the document's end";
    // A document that declares an entity is refused even though it is well-formed XML.
    EXPECT_FALSE(list.loadFromXML("<!DOCTYPE x [<!ENTITY a \"b\">]><wxmap/>"));
    EXPECT_FALSE(list.loadFromXML("not xml at all"));
}

TEST_F(weatherMapItemsTest, WindSpeedLabels)
{
    struct Case {
        double kmh;
        int32_t units;
        std::string text;
    };
    // Speeds go in as km/h. The fraction is dropped from larger results, 12.9 giving 12, while
    // small ones keep a decimal, as 3 with units 3 gives 0.8. Values too small to show, such as
    // 0.05 with units 2, and negative ones give an empty text.
    const std::vector<Case> cases {
        { 0.5, 2, "0.5" },
        { 0.05, 2, "" },
        { 37, 1, "22" },
        { -10000, 2, "" },
        { 36, 3, "10" },
        { 3, 3, "0.8" },
        { 18.52, 4, "10" },
        { 40, 5, "6" },
        { 0.5, 5, "" },
        { 12.9, 9, "12" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(weatherMapItem::getWindSpeedTextNoUnits(c.kmh, c.units), c.text) << c.kmh << " " << c.units;
}

namespace {

// A forecast at (40.7, -74) with `hours` coming hourly items and `days` daily items.
std::shared_ptr<cityCode> storedForecast(int hours, int days)
{
    auto forecast = std::make_shared<cityCode>(cityCode::Units {});
    forecast->setM_dLat(40.7);
    forecast->setM_dLon(-74);
    // Taken from the pinned clock, so the first item's time can be compared exactly.
    double now = zx::Clock::timeNow();
    for (int i = 0; i < hours; ++i) {
        auto hour = std::make_shared<cityDay>(forecast);
        hour->setType(cityCode::kHour);
        hour->setM_dt(zx::Date(now + i * 3600.0));
        // Each hour gets its own temperature, so a result tells which index it came from: index 3
        // is 13.7 and reads as 13.
        hour->setM_hi(10.7 + i);
        hour->setM_icon(30);
        hour->setM_dWindSpeed(12);
        hour->setM_iWindDirection(4);
        forecast->addDay(hour);
    }
    for (int i = 0; i < days; ++i) {
        auto day = std::make_shared<cityDay>(forecast);
        day->setType(cityCode::kDay);
        day->setM_dt(zx::Date(now + i * 86400.0));
        // Negative values tell cutting toward zero from rounding down: -2.6 must give -2, where
        // rounding down would give -3.
        day->setM_hi(-2.6 - i);
        forecast->addDay(day);
    }
    return forecast;
}

// Reduces a step list to its whole Celsius values, which for storedForecast show both which items
// were taken and in what order.
std::vector<int32_t> temperatures(const weatherMapItems& steps)
{
    std::vector<int32_t> list;
    for (const auto& step : steps.m_pItems())
        list.push_back(step->m_iTempC());
    return list;
}

} // namespace

TEST_F(weatherMapItemsTest, StoredForecastStepsFollowTheMapSettings)
{
    auto settings = cfgService::sharedCfgService();
    settings->setWXMapHourlyAmount(24);
    settings->setWXMapHourlyStep(3);
    auto forecast = storedForecast(40, 12);

    weatherMapItem point(weatherMapItem::kForecastPoint);
    point.loadSubitems(forecast, cityCode::kHour);
    auto steps = point.getSubItems();
    // Amount 24 sets the limit to 25, and 40 hours are stored, so the settings end the list and
    // not the forecast.
    ASSERT_EQ(steps->getCount(), 9) << "hours 0, 3, ..., 24";
    EXPECT_EQ(temperatures(*steps), (std::vector<int32_t> { 10, 13, 16, 19, 22, 25, 28, 31, 34 }));
    auto first = steps->getByIndex(0);
    EXPECT_EQ(first->m_itemType(), weatherMapItem::kStoredStep);
    EXPECT_EQ(first->m_ewtmMode(), weatherMapItem::kModeHours);
    // weatherMapItems::loadSubitems gives the mode to the steps alone, so the list's own mode has
    // to come from the point that owns it.
    EXPECT_EQ(steps->m_ewtmMode(), weatherMapItem::kModeHours);
    EXPECT_EQ(first->getCoordinates(), zx::locationCoordinate2DMake(40.7, -74));
    EXPECT_DOUBLE_EQ(first->m_fWSPD(), 12);
    EXPECT_EQ(first->getIcon(), 30);
    EXPECT_EQ(first->m_pdtDateItem()->timeIntervalSince1970(), zx::Clock::timeNow());

    // The second load must replace the hourly steps. Amount 3 takes indexes 0 to 3, whose highs
    // -2.6 to -5.6 are cut to -2 to -5.
    settings->setWXMapDaysAmount(3);
    point.loadSubitems(forecast, cityCode::kDay);
    EXPECT_EQ(temperatures(*point.getSubItems()), (std::vector<int32_t> { -2, -3, -4, -5 }))
        << "amount + 1 days, cut toward zero";
    EXPECT_EQ(point.getSubItems()->getByIndex(0)->m_ewtmMode(), weatherMapItem::kModeDays);

    point.loadSubitems(forecast, cityCode::kCurrent);
    EXPECT_EQ(point.getSubItems()->getCount(), 0) << "no current item in this forecast";
}

TEST_F(weatherMapItemsTest, AStoredStepBelowOneIsTakenAsOne)
{
    auto settings = cfgService::sharedCfgService();
    auto forecast = storedForecast(10, 10);
    // Taken as they stand, a step of 0 would keep the loop at index 0 and -3 would lead it to
    // negative indexes. As 1, amount 4 gives five hours and amount 2 gives three days.
    for (int step : { 0, -3 }) {
        settings->setWXMapHourlyAmount(4);
        settings->setWXMapHourlyStep(step);
        settings->setWXMapDaysAmount(2);
        settings->setWXMapDaysStep(step);
        weatherMapItems hours(weatherMapItem::kForecastPoint);
        hours.loadSubitems(forecast, cityCode::kHour);
        EXPECT_EQ(hours.getCount(), 5) << step;
        weatherMapItems days(weatherMapItem::kForecastPoint);
        days.loadSubitems(forecast, cityCode::kDay);
        EXPECT_EQ(days.getCount(), 3) << step;
    }
    settings->setWXMapHourlyStep(1);
    // One more than this does not fit in 32 bits, so the limit has to be worked out in 64. The ten
    // stored hours then decide the count.
    settings->setWXMapHourlyAmount(2147483647);
    weatherMapItems all(weatherMapItem::kForecastPoint);
    all.loadSubitems(forecast, cityCode::kHour);
    EXPECT_EQ(all.getCount(), 10) << "the largest amount takes every coming hour";
}

TEST_F(weatherMapItemsTest, TheForecastsSeaTemperatureCarriesItsStation)
{
    // The element carries both an ordinary temperature and a water temperature that disagree. The
    // forecast's 59 matches "tempF", while the station's 14 comes from WaterTmpC, 14.5 rounded
    // half to even.
    const std::string feed = "<?xml version=\"1.0\"?><weather><cc><tmp>20</tmp>"
                             "<SST tempC=\"15\" tempF=\"59\" WaterTmpC=\"14.5\" station=\"44025\" "
                             "FullName=\"Long Island\" lat=\"40.25\" lon=\"-73.16\" src=\"2\"/></cc></weather>";
    std::string error;
    auto forecast = cityCodeParser::parseFeed(feed, 0, &error, cityCode::Units {});
    ASSERT_TRUE(forecast) << error;
    auto current = forecast->getObjectByType(cityCode::kCurrent, 0);
    ASSERT_TRUE(current);
    EXPECT_EQ(current->m_watertempF(), 59);
    auto station = current->m_pSST();
    ASSERT_TRUE(station);
    EXPECT_EQ(station->m_itemType(), weatherMapItem::kStation);
    EXPECT_EQ(station->m_sStation(), "44025");
    EXPECT_EQ(station->m_sFullName(), "Long Island");
    EXPECT_EQ(station->m_iTempC(), 14);
    // Here the station holds 14, whereas a point read straight from a map answer keeps the full
    // 14.5.
    EXPECT_EQ(station->m_fWaterTempC(), 14) << "the whole degrees";
    EXPECT_EQ(station->m_iSrc(), 2);
    EXPECT_EQ(station->getCoordinates(), zx::locationCoordinate2DMake(40.25, -73.16));
}
