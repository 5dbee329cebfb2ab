// A forecast item's values: what a load copies, the display texts, the alert
// slots, the archive series, the tile's date text and colour, the badge and
// the share text.
#include "screen-parts/ctrlItem.h"

#include "forecast/ForecastTestSupport.h"
#include "screen-parts/ctrlGraphItem.h"

#include "controls/PipBadge.h"
#include "feeds/EQItem.h"
#include "feeds/cityCodeParser.h"
#include "i18n/CTessalyLanguage.h"
#include "i18n/LanguageLocale.h"
#include "i18n/LanguageTestSupport.h"
#include "sample-service/SampleAnswers.h"

#include "platform/base/Calendar.h"
#include "platform/base/DateFormatter.h"
#include "platform/base/Format.h"
#include "platform/base/Locale.h"
#include "platform/base/TimeZone.h"
#include "platform/runtime/Application.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

namespace {

// Each test runs at the pinned time 13:40. The checks fix that day as Monday, 15 June 2026: entry
// 1 of the days reads "Tue 16" and entry 5 is Saturday the 20th.
class CtrlItemTest : public ForecastTest {
protected:
    // The base fixture is set up first, so the clock set here is the one that holds when a test
    // body starts.
    void SetUp() override
    {
        ForecastTest::SetUp();
        setNow(at(13, 40));
    }

    // Makes a fresh tile for each call, so nothing from an earlier load can show through. The
    // answer of Load tells whether the given alert title was matched; it is written only when the
    // caller passes a pointer for it.
    std::shared_ptr<ctrlItem> loaded(const std::shared_ptr<cityDay>& item, int mode = 0,
        const std::optional<std::string>& title = std::nullopt, bool* result = nullptr)
    {
        auto t = tile(mode);
        bool answer = t->Load(item, title);
        if (result)
            *result = answer;
        return t;
    }

    // The alert getters read the slot that the current index selects, so the index is moved
    // through the slots one by one. It is left on the last slot visited, slots - 1. A slot without
    // a type is listed as "<nil>", and an opened alert gets a "*" behind its type.
    static std::vector<std::string> slotTypes(ctrlItem& t, int slots)
    {
        std::vector<std::string> types;
        for (int i = 0; i < slots; ++i) {
            t.setM_iCurrentAlertIndex(i);
            types.push_back(t.getAlertType().value_or("<nil>") + (t.getAlertOpened() ? "*" : ""));
        }
        return types;
    }
};

TEST_F(CtrlItemTest, UVIndexIsKeptAsPercentOfFifteen)
{
    struct Case {
        int raw;
        int percent;
    };
    // The percent is cut off, not rounded: 6 * 100 / 15 is 40, and 1 * 100 / 15 is 6.67 and gives
    // 6. Both ends of the scale are covered by 0 and 15.
    for (Case c : { Case { 6, 40 }, Case { 1, 6 }, Case { 15, 100 }, Case { 0, 0 } }) {
        auto forecast = weekForecast(at(13, 40));
        auto day = forecast->getDay(0, cityCode::kDay);
        day->setM_iUv(c.raw);
        auto t = loaded(day);
        EXPECT_EQ(t->m_iUV(), c.percent) << c.raw;
        EXPECT_EQ(t->m_iUVRaw(), c.raw);
    }
    // No index is set on this day. The check is a bound and not an equality, so the marker for "no
    // value" may be scaled but must never come out looking like a percent.
    auto t = loaded(weekForecast(at(13, 40))->getDay(1, cityCode::kDay));
    EXPECT_LT(t->m_iUV(), -10000) << "an unset index stays unset";
}

TEST_F(CtrlItemTest, AnItemWithoutValuesFormatsAsEmptyTexts)
{
    auto forecast = weekForecast(at(13, 40), 0, 1, false);
    auto hour = forecast->getDay(0, cityCode::kHour);
    // The temperature is cleared explicitly, so that the temperature texts have no value to show
    // either.
    hour->setM_hi(cityDay::kUnknown);
    auto t = loaded(hour);
    for (const std::string& text :
        { t->getTempStr(), t->getLoTempStr(), t->getFeelsLikeStr(), t->getDewPointStr(), t->getHumidityStr(),
            t->getCloudCoverStr(), t->getWaterTempStr(), t->getPrecipitationAmountStr(), t->getWindStr() })
        EXPECT_EQ(text, "");
    // Where the text getter answers an empty string, the number getter hands on the marker -10000,
    // so a caller has to test for it before using the number.
    EXPECT_EQ(t->getFeelsLikeInt(), -10000);
}

TEST_F(CtrlItemTest, TemperaturesRoundHalvesToEvenAndFeelsLikePrefersTheHeatIndex)
{
    auto t = tile();
    struct Case {
        double value;
        const char* text;
    };
    // Ties go to the even neighbour, so 2.5 gives 2 while 3.5 gives 4. -0.4 must lose its sign and
    // not show as "-0°", and -10000 stands for no temperature.
    for (Case c : { Case { 2.5, "2°" }, Case { 3.5, "4°" }, Case { -0.4, "0°" }, Case { -10000, "" } }) {
        t->setdTemp(c.value);
        EXPECT_EQ(t->getTempStr(), c.text) << c.value;
    }
    t->setdTemp(10);
    t->setdWindChill(10);
    EXPECT_EQ(t->getFeelsLikeStr(), "10°") << "a wind chill equal to the temperature is no felt value";
    // Both felt values are now present and differ from the temperature of 10, so the answer 14
    // shows that the heat index wins. Once it is taken away the wind chill of 4 comes through.
    t->setdWindChill(4);
    t->setdHeatIndex(14);
    EXPECT_EQ(t->getFeelsLikeStr(), "14°");
    t->setdHeatIndex(-10000);
    EXPECT_EQ(t->getFeelsLikeInt(), 4);
    t->setdDewpoint(7.5);
    // The unit code picks only the letter behind the degree sign. The stored 7.5 is not converted
    // and rounds to 8 both times.
    t->setM_eTempUnits(2);
    EXPECT_EQ(t->getDewPointStr(), "8°F");
    t->setM_eTempUnits(1);
    EXPECT_EQ(t->getDewPointStr(), "8°C");
}

TEST_F(CtrlItemTest, DayLengthAmountsAndWindTexts)
{
    auto t = tile();
    // 47100 seconds are 13 hours (46800) and 300 seconds, hence 13:05.
    t->setM_iSunLen(47100);
    EXPECT_EQ(t->getSunLenStr(), "13:05");
    struct Diff {
        int seconds;
        const char* text;
    };
    // Seconds are cut towards zero to whole minutes: 150 gives 2 and -125 gives -2. Less than a
    // minute is a plain "0" without a sign. -10000 is read as "no value", not as a difference of
    // 166 minutes.
    for (Diff d : { Diff { 150, "+2 min" }, Diff { -59, "0" }, Diff { -125, "-2 min" }, Diff { -10000, "" } }) {
        t->setM_iSunDiff(d.seconds);
        EXPECT_EQ(t->getSunDiffStr(), d.text) << d.seconds;
    }
    t->setdPrecipitationAmount(4.0);
    // The size unit alone decides between the inch sign and mm, which is why the wind unit is set
    // to a different code. The amount of 4.0 is shown as it was stored, with one decimal.
    t->setM_eSizeUnits(0);
    t->setM_eWindUnits(1);
    EXPECT_EQ(t->getPrecipitationAmountStr(), "4.0\"");
    t->setM_eSizeUnits(1);
    EXPECT_EQ(t->getPrecipitationAmountStr(), "4.0 mm");
    t->setM_strWindSpeed(std::string("12 km/h"));
    // An empty direction has to take its comma with it, otherwise the text would begin with ",".
    t->setM_strWindDirection(std::string(""));
    EXPECT_EQ(t->getWindStr(), "12 km/h");
    t->setM_strWindDirection(std::string("NW"));
    EXPECT_EQ(t->getWindStr(), "NW,12 km/h");
}

TEST_F(CtrlItemTest, ThirteenAlertsFillElevenSlots)
{
    auto forecast = weekForecast(at(13, 40));
    for (int i = 0; i < 13; ++i)
        addAlert(forecast, zx::format("Alert %d", i), at(13, 40));
    auto t = loaded(forecast->getDay(0, cityCode::kDay));
    // The count keeps the full number of alerts although only slots 0 to 10 are filled. Code that
    // walks the slots up to the count must therefore expect slots without a value, as 11 and 12
    // are here.
    EXPECT_EQ(t->m_iAlertCount(), 13);
    auto types = slotTypes(*t, 13);
    EXPECT_EQ(types[0], "Alert 0");
    EXPECT_EQ(types[10], "Alert 10");
    EXPECT_EQ(types[11], "<nil>");
    EXPECT_EQ(types[12], "<nil>");
    // An index below zero is answered like an empty slot and must not reach the slot storage.
    t->setM_iCurrentAlertIndex(-1);
    EXPECT_FALSE(t->getAlertType());
    EXPECT_TRUE(t->alertIcon() && !t->alertIcon()->isHidden());
}

TEST_F(CtrlItemTest, AnAlertTitleIsMatchedIntoTheFirstSlotIgnoringCase)
{
    auto forecast = weekForecast(at(13, 40));
    for (const char* type : { "A0", "A1", "A2" })
        addAlert(forecast, type, at(13, 40));
    auto day = forecast->getDay(0, cityCode::kDay);
    bool matched = false;
    // The title "a1" finds the alert "A1", which moves to slot 0 and is marked as opened. The
    // others keep their order behind it, so A0, A1, A2 becomes A1, A0, A2.
    auto t = loaded(day, 0, std::string("a1"), &matched);
    EXPECT_TRUE(matched);
    EXPECT_EQ(slotTypes(*t, 3), (std::vector<std::string> { "A1*", "A0", "A2" }));
    EXPECT_TRUE(t->m_blRemoteAlertTitle());

    // The same day is loaded again with a title that no alert has. The slots come out in the day's
    // own order, which also shows that the earlier match rearranged only its tile's slots and not
    // the day's alerts.
    auto plain = loaded(day, 0, std::string("B7"), &matched);
    EXPECT_FALSE(matched);
    EXPECT_EQ(slotTypes(*plain, 3), (std::vector<std::string> { "A0", "A1", "A2" }));

    // The reset takes away the opened mark and the title flag, but the matched alert stays in slot
    // 0.
    t->resetRemoteAlert();
    EXPECT_EQ(slotTypes(*t, 3), (std::vector<std::string> { "A1", "A0", "A2" }));
    EXPECT_FALSE(t->m_blRemoteAlertTitle());
}

TEST_F(CtrlItemTest, CompactModesLoadNoAlertsAndAnEmptySlotStartsIn1970)
{
    auto forecast = weekForecast(at(13, 40));
    addAlert(forecast, "A0", at(13, 40));
    auto t = loaded(forecast->getDay(0, cityCode::kDay), 1);
    EXPECT_EQ(t->m_iAlertCount(), 0);
    // Slot 4 was never filled. The start getter returns a plain date and not an optional one, so
    // an empty slot answers with the epoch, and callers have to treat time 0 as "no start".
    t->setM_iCurrentAlertIndex(4);
    EXPECT_EQ(t->getAlertStart().timeIntervalSince1970(), 0);
    // The setter writes to the slot of the current index even though the alert count is 0; filling
    // a slot does not depend on the count.
    t->setAlertStart(at(10, 0));
    EXPECT_EQ(t->getAlertStart().timeIntervalSince1970(), at(10, 0).timeIntervalSince1970());
    // An empty text is read back as no text at all, so a caller needs to test only one case.
    t->setAlertText(std::string(""));
    EXPECT_FALSE(t->getAlertText());
}

TEST_F(CtrlItemTest, PressureArchiveGroupsThreeHoursIntoOnePoint)
{
    for (int unit : { 3, 1 }) {
        SCOPED_TRACE(unit);
        cityCode::Units units;
        // The unit has to be in place before the forecast is made from it, since the tile's
        // archive points are expected in that unit.
        units.press = unit;
        auto forecast = std::make_shared<cityCode>(units);
        forecast->setM_sLocCode(std::string("10001"));
        auto now = addItem(forecast, cityCode::kCurrent);
        now->setM_dt(at(13, 40));
        now->setM_hi(20);
        auto archive = addItem(forecast, cityCode::kPressureArchive);
        archive->setArchiveValue(0, 1010);
        archive->setArchiveValue(1, 1012);
        // 10000 marks an hour without a reading and must stay out of the mean: (1010 + 1012) / 2
        // is 1011, whereas counting it in would give about 4007.
        archive->setArchiveValue(2, 10000);
        auto t = loaded(now);
        ASSERT_FALSE(t->m_parrPValues().empty());
        const archiveItem& first = t->m_parrPValues().front();
        // Negative hours are the past ones. The trend graph sorts its entries into past and coming
        // by this sign, so the first archive point has to be -1 and not 0.
        EXPECT_EQ(first.m_iHour(), -1);
        EXPECT_EQ(first.m_epuPressure(), unit);
        // Unit 3 returns the archive's numbers unconverted, so the mean can be compared exactly.
        // In unit 1 rounding to a whole number would wipe out nearly every pressure change, so
        // only the presence of a fraction is checked.
        if (unit == 3)
            EXPECT_DOUBLE_EQ(first.m_dValue(), 1011);
        else
            EXPECT_NE(first.m_dValue(), std::round(first.m_dValue())) << "inches keep their fraction";
    }
}

TEST_F(CtrlItemTest, AForecastWithoutQuakesOrArchiveClearsTheEarlierOnes)
{
    auto forecast = weekForecast(at(13, 40));
    auto quakes = addItem(forecast, cityCode::kEarthquakes);
    // The quakes are added oldest first, and the tile is expected to list them the other way
    // round.
    quakes->loadEQItem({ { "m", "4.5" }, { "lat", "35" }, { "lon", "139" }, { "dt", "2026-06-14T10:00:00" } });
    quakes->loadEQItem({ { "m", "5.1" }, { "lat", "36" }, { "lon", "140" }, { "dt", "2026-06-14T11:00:00" } });
    auto archive = addItem(forecast, cityCode::kTemperatureArchive);
    for (int h = 0; h < 24; ++h)
        archive->setArchiveValue(h, 15 + h % 3);
    // One tile is used for both loads on purpose: a new tile for the second forecast would be
    // empty anyway and would hide leftovers.
    auto t = tile();
    t->Load(forecast->getDay(0, cityCode::kCurrent), std::nullopt);
    ASSERT_EQ(t->m_parrEQ().size(), 2u);
    EXPECT_DOUBLE_EQ(t->m_parrEQ().front()->m_dM(), 5.1) << "the last quake comes first";
    ASSERT_FALSE(t->m_parrTValues().empty());
    size_t points = t->m_parrTValues().size();

    // The 24 archive hours in groups of three make 8 points for the past, so fewer than that would
    // mean lost hours.
    EXPECT_GE(points, 8u) << "past hours and the outlook";

    t->Load(weekForecast(at(13, 40))->getDay(0, cityCode::kCurrent), std::nullopt);
    EXPECT_TRUE(t->m_parrEQ().empty());
    EXPECT_TRUE(t->m_parrTValues().empty());
    EXPECT_FALSE(t->m_pRoundArchive());
}

// ---- The tile -------------------------------------------------------------------------------------

TEST_F(CtrlItemTest, DateTextsNowTodayAndDayNames)
{
    // Day names follow the locale, so it is fixed for the length of this test.
    zx::ScopedLocale locale("en_US");
    auto forecast = weekForecast(at(13, 40));
    auto now = loaded(forecast->getDay(0, cityCode::kCurrent));
    now->update();
    EXPECT_EQ(now->dateLabel()->text(), "Now");
    // This record has the same date as the current one before it; the kind of item, not the date,
    // decides between "Now" and "Today".
    auto today = loaded(forecast->getDay(0, cityCode::kDay));
    today->update();
    EXPECT_EQ(today->dateLabel()->text(), "Today");
    auto tomorrow = loaded(forecast->getDay(1, cityCode::kDay));
    tomorrow->update();
    EXPECT_EQ(tomorrow->dateLabel()->text(), "Tue 16");
    // A missing date gives an empty text, so the label can be filled without a check beforehand.
    EXPECT_EQ(ctrlItem::strFromDate(std::nullopt, false), "");
}

TEST_F(CtrlItemTest, TwelveHourTimesKeepTheHourAndTheSymbolOnly)
{
    struct Case {
        const char* in;
        const char* out;
    };
    // The AM or PM symbol is what marks a 12-hour text. With one, the minutes go even when they
    // are not zero, as in 3:30 PM; without one, 15:30 is left whole.
    for (Case c : { Case { "3:00 PM", "3 PM" }, Case { "3:30 PM", "3 PM" }, Case { "11:00 AM", "11 AM" },
             Case { "15:00", "15:00" }, Case { "15:30", "15:30" } })
        EXPECT_EQ(ctrlItem::trimHourText(c.in, "AM", "PM"), c.out) << c.in;

    zx::ScopedLocale locale("en_US");
    auto forecast = weekForecast(at(13, 40), 0, 6, false);
    // With the clock at 13:40, hour entry 2 is 15:00, which the English locale writes as "3:00 PM"
    // before the trimming.
    auto hour = loaded(forecast->getDay(2, cityCode::kHour), 7);
    hour->update();
    EXPECT_EQ(hour->dateLabel()->text(), "3 PM");
}

TEST_F(CtrlItemTest, WeekendDatesAreOrangeExceptOverADarkMap)
{
    auto forecast = weekForecast(at(13, 40));
    auto saturday = forecast->getDay(5, cityCode::kDay); // 2026-06-20
    auto main = loaded(saturday, 0);
    main->update();
    EXPECT_EQ(main->dateLabel()->textColor(), zx::Color::fromRGB8(247, 147, 10));
    auto weekday = loaded(forecast->getDay(3, cityCode::kDay), 0);
    weekday->update();
    EXPECT_EQ(weekday->dateLabel()->textColor(), zx::Color::fromRGB8(122, 122, 122));
    // The same Saturday as above, so only the mode and the dark map can account for the other
    // colour. The map flag is set before update(), which is when the colour is read from the
    // label.
    auto popover = loaded(saturday, 1);
    popover->setM_blMapIsDark(true);
    popover->update();
    EXPECT_EQ(popover->dateLabel()->textColor(), zx::Color::white());
}

TEST_F(CtrlItemTest, TheNowTileBadgeMirrorsTheHomeScreenNumber)
{
    auto forecast = weekForecast(at(13, 40));
    auto current = forecast->getDay(0, cityCode::kCurrent);
    current->setM_hi(1);
    current->setM_windchill(-3.4);
    struct Case {
        bool feelsLike;
        int negative;
        int format2;
        long number;
    };
    // The felt temperature -3.4 rounds to -3. With the negative option at 1 it is shown without
    // its sign as 3, and without "feels like" the plain temperature of 1 is used.
    for (Case c : { Case { true, 0, 0, -3 }, Case { true, 1, 0, 3 }, Case { false, 0, 0, 1 } }) {
        auto t = loaded(current);
        t->setBadgeTemp(true, c.negative, c.format2, c.feelsLike);
        t->update();
        // The icon number belongs to the whole application and not to the tile, so each case has
        // to overwrite the number left by the one before.
        EXPECT_EQ(zx::Application::shared().applicationIconBadgeNumber(), c.number);
        ASSERT_TRUE(t->tempBadge());
        EXPECT_FALSE(t->tempBadge()->isHidden());
        EXPECT_TRUE(t->tempLabel()->isHidden());
    }
    auto t = loaded(current);
    // With the badge switched off, the badge view may be missing or merely hidden, but the plain
    // temperature label has to be visible again.
    t->setBadgeTemp(false, 0, 0, false);
    t->update();
    EXPECT_TRUE(!t->tempBadge() || t->tempBadge()->isHidden());
    EXPECT_FALSE(t->tempLabel()->isHidden());
}

TEST_F(CtrlItemTest, TheCurvePieceFollowsTheTemperatureSetters)
{
    auto t = tile();
    ASSERT_TRUE(t->graphItem());
    t->setdTemp(12);
    t->setdMinTemp(10);
    t->setdMaxTemp(20);
    // -10000 means that there is no earlier neighbour, so the curve gets no point on the left. The
    // temperature itself lies at (12 - 10) / (20 - 10) = 0.2 of the range.
    t->setdPrevTemp(-10000);
    t->setdNextTemp(15);
    EXPECT_DOUBLE_EQ(t->graphItem()->m_dTemp(), 12);
    EXPECT_DOUBLE_EQ(t->graphItem()->normalised(12), 0.2);
    EXPECT_FALSE(t->graphItem()->leftPoint());
    EXPECT_TRUE(t->graphItem()->rightPoint());
    EXPECT_FALSE(tile(5)->graphItem()) << "the widget strips draw no curve";
}

// ---- Share text -------------------------------------------------------------------------------------

TEST_F(CtrlItemTest, AnEmptyHourSharesOnlyTheWindLine)
{
    auto forecast = weekForecast(at(13, 40), 0, 1, false);
    auto hour = forecast->getDay(0, cityCode::kHour);
    hour->setM_hi(cityDay::kUnknown);
    auto t = loaded(hour);
    t->setM_ewProvider(0);
    // The whole text is compared, so a new line written without checking its value would show up
    // here. The wind line is the one that appears even with nothing behind its colon, and provider
    // 0 adds no channel line.
    EXPECT_EQ(t->getWeatherDescription(), ">\n\r\n\rWind: \n\r");
}

TEST_F(CtrlItemTest, ShareTextNumbersAlertsAndSpecialDaysAndSkipsMissingPressure)
{
    auto forecast = weekForecast(at(13, 40));
    addAlert(forecast, "A0", at(13, 40));
    addAlert(forecast, "A1", at(13, 40));
    addAlert(forecast, "Holiday", at(13, 40), cityCode::kAlertDay);
    auto t = loaded(forecast->getDay(1, cityCode::kDay));
    // -1 is how a day record says that it was given no pressure; the line has to be dropped and
    // not print the number.
    t->setM_dPressure(-1);
    // The description moves through the alert slots with this same index. It starts on 2 so that a
    // forgotten restore, which would leave it elsewhere, can be noticed.
    t->setM_iCurrentAlertIndex(2);
    std::string text = t->getWeatherDescription();
    EXPECT_EQ(t->m_iCurrentAlertIndex(), 2) << "the slot is put back";
    // Special days share the numbering of the alerts: after two alerts the holiday is #3 and does
    // not start again at 1.
    for (const char* part :
        { "Alerts #1\n\r A0", "Alerts #2\n\r A1", "Alerts #3\n\r Holiday", "----------\n\r", "Chance precipitation: " })
        EXPECT_NE(text.find(part), std::string::npos) << part;
    EXPECT_EQ(text.find("Pressure"), std::string::npos);
    EXPECT_NE(text.find("Channel: U.S. Weather"), std::string::npos);
}

// A day of a second-provider place, as the service answers for its code.
TEST_F(CtrlItemTest, AWorldProviderDaySharesItsChannelAndGeomagneticIndex)
{
    zx::SampleQuery query { "/foreca/wsiservices.aspx",
        zx::SampleAnswers::parseQuery("url=http://x/weather/local/100002643743?cc=*&dayf=10&unit=m&EarthQuake=0"
                                      "&DailyFC=1&HourlyFC=1&Archive=0&Alerts=0&Maps=0&archive365=0&AQ=0") };
    // The sample is made for the current moment, so that its days line up with the "now" the tile
    // uses.
    auto answer = zx::SampleAnswers::answer(query, zx::Date::now().timeIntervalSince1970());
    auto forecast = cityCodeParser::parseFeed(answer.body, 0, nullptr, cityCode::Units {});
    ASSERT_TRUE(forecast);
    auto day = forecast->getDay(1, cityCode::kDay);
    ASSERT_TRUE(day);
    std::string text = loaded(day)->getWeatherDescription();
    auto geomagnetic = text.find("\n\rGeomagnetic: ");
    // This has to stop the test on a miss, because the position found is used as an index in the
    // next check.
    ASSERT_NE(geomagnetic, std::string::npos) << text;
    // The text searched for is 15 characters long: two for the line break, twelve for the word
    // with its colon and one space. The cast is needed because isdigit is undefined for negative
    // char values.
    EXPECT_TRUE(std::isdigit(static_cast<unsigned char>(text[geomagnetic + 15]))) << text;
    EXPECT_NE(text.find("\n\rChannel: World Weather\n\r"), std::string::npos) << text;
    EXPECT_EQ(text.find("U.S. Weather"), std::string::npos) << text;
}

// The current conditions take the moon's age from today; its phase name comes
// with it, as the page shows "7, First Quarter".
TEST_F(CtrlItemTest, AWorldProviderCurrentItemSharesTheMoonPhaseName)
{
    zx::SampleQuery query { "/foreca/wsiservices.aspx",
        zx::SampleAnswers::parseQuery("url=http://x/weather/local/100002643743?cc=*&dayf=10&unit=m&EarthQuake=0"
                                      "&DailyFC=1&HourlyFC=1&Archive=0&Alerts=0&Maps=0&archive365=0&AQ=0") };
    auto answer = zx::SampleAnswers::answer(query, zx::Date::now().timeIntervalSince1970());
    auto forecast = cityCodeParser::parseFeed(answer.body, 0, nullptr, cityCode::Units {});
    ASSERT_TRUE(forecast);
    auto current = forecast->getDay(0, cityCode::kCurrent);
    ASSERT_TRUE(current);
    auto today = current->getToday();
    ASSERT_TRUE(today);
    // The expected line is built from today's day record, not from the current item that is
    // shared; that is the path the moon's age has to take.
    std::string line = zx::format("Day,Moon phase: %d, %@\n\r", today->getMoonDay(), today->getMoonPhaseText());
    // Without a name the expected line would end after the comma, and the search could succeed
    // although no phase was shown.
    ASSERT_FALSE(today->getMoonPhaseText().empty());
    std::string text = loaded(current)->getWeatherDescription();
    EXPECT_NE(text.find(line), std::string::npos) << text;
}

// "Current conditions" and an alert's dates are the location's, also with the
// computer in zones on another date than New York.
TEST_F(CtrlItemTest, ShareTextDatesAreTheLocationsWhateverTheComputersZone)
{
    zx::Calendar gmt = zx::Calendar::gmt();
    // 6:46 GMT is 1:46 AM on the 16th at the location, five hours behind. In Pago Pago it is still
    // the evening of the 15th, so a date taken from the computer's zone would differ.
    setNow(gmt.date(2026, 12, 16, 6, 46, 0));
    std::vector<std::string> texts;
    for (const char* zone : { "America/New_York", "Pacific/Pago_Pago", "Asia/Tokyo" }) {
        zx::TimeZone::setLocalOverride(*zx::TimeZone::named(zone));
        auto t = tile();
        t->setM_ewType(cityCode::kCurrent);
        t->setM_ewProvider(0);
        t->setLocationZone(zx::TimeZone::fixed(-5 * 3600));
        // Nothing is loaded here, so the count and the slot are filled by hand. The alert starts
        // at 4:00 GMT, which is 11 PM on the 15th for the location but already the 16th in Tokyo.
        t->setM_iAlertCount(1);
        t->setAlertType(std::string("Winter Storm Warning"));
        t->setAlertText(std::string("Heavy snow."));
        t->setAlertStart(gmt.date(2026, 12, 16, 4, 0, 0));
        t->setAlertEnd(gmt.date(2026, 12, 16, 22, 0, 0));
        texts.push_back(t->getWeatherDescription());
    }
    // The override applies to the whole process, so it is moved off the last zone of the loop
    // before the checks.
    zx::TimeZone::setLocalOverride(zx::TimeZone::fixed(3600));
    for (const char* part : { "Current conditions 12/16/26, 1:46 AM\n\r", "Tuesday, December 15, 2026 at 11:00 PM\n\r",
             "Wednesday, December 16, 2026 at 5:00 PM\n\r" })
        EXPECT_NE(texts[0].find(part), std::string::npos) << part << "\n" << texts[0];
    // Whole texts are compared, so any other date that depended on the computer's zone would be
    // caught too.
    EXPECT_EQ(texts[1], texts[0]);
    EXPECT_EQ(texts[2], texts[0]);
}

// The conditions line's date and an alert's dates in the share text speak the
// interface language, as the program's other dates do (an afternoon on the
// location's clock: no Latin "PM" in Arabic or Japanese).
TEST_F(CtrlItemTest, ShareTextAlertDatesSpeakTheInterfaceLanguage)
{
    using Style = zx::DateFormatter::Style;
    zx::Calendar gmt = zx::Calendar::gmt();
    // At the location this is 15:00, and the current time below is 14:25. Both lie in the
    // afternoon, so an English formatter would give itself away with "PM".
    zx::Date start = gmt.date(2026, 12, 16, 20, 0, 0);
    zx::Date now = gmt.date(2026, 12, 16, 19, 25, 0);
    setNow(now);
    for (const char* code : { "ar", "ru", "ja" }) {
        ::useLanguage(code);
        auto t = tile();
        t->setM_ewType(cityCode::kCurrent);
        t->setM_ewProvider(0);
        t->setLocationZone(zx::TimeZone::fixed(-5 * 3600));
        t->setM_iAlertCount(1);
        t->setAlertType(std::string("Winter Storm Warning"));
        t->setAlertText(std::string("Heavy snow."));
        t->setAlertStart(start);
        t->setAlertEnd(start.addingTimeInterval(3600));
        std::string text = t->getWeatherDescription();
        zx::DateFormatter expected(std::string_view(), zx::TimeZone::fixed(-5 * 3600), languageLocale::current());
        expected.setDateStyle(Style::Full);
        expected.setTimeStyle(Style::Short);
        // Guards the comparison: if the language had not been switched, the expected dates would
        // be English as well and would match.
        EXPECT_EQ(languageLocale::current().languageCode(), code);
        EXPECT_NE(text.find(expected.stringFromDate(start) + "\n\r"), std::string::npos) << code << "\n" << text;
        // The same formatter now goes from the full to the short date style for the conditions
        // line, so the check of the alert's start has to come before this.
        expected.setDateStyle(Style::Short);
        std::string conditions = CTessalyLanguage::sharedLanguage()->translateFrom("Current conditions") + " "
            + expected.stringFromDate(now) + "\n\r";
        EXPECT_NE(text.find(conditions), std::string::npos) << code << "\n" << text;
        // The search covers the whole text, including the English alert title and body put in
        // above; these contain none of the four words, so a hit can only come from a date.
        for (const char* english : { "Wednesday", "December", "AM", "PM" })
            EXPECT_EQ(text.find(english), std::string::npos) << code << " " << english << "\n" << text;
    }
}

// The channel line of the share text is in the interface language too.
TEST_F(CtrlItemTest, ShareTextChannelLineSpeaksTheInterfaceLanguage)
{
    for (const char* code : { "ar", "ru", "ja" }) {
        ::useLanguage(code);
        auto t = tile();
        t->setM_ewType(2);
        t->setM_ewProvider(1);
        t->setM_pDate(at(12, 0));
        t->setDescText(std::string("Sunny."));
        std::string text = t->getWeatherDescription();
        auto language = CTessalyLanguage::sharedLanguage();
        std::string line = "\n\r" + language->translateFrom("Channel") + ": " + language->translateFrom("U.S. Weather");
        EXPECT_NE(text.find(line), std::string::npos) << code << "\n" << text;
        // The expected line is built from the same translations, so an untranslated word would
        // match itself. Only this check notices that.
        EXPECT_EQ(text.find("Channel"), std::string::npos) << code << "\n" << text;
    }
}

TEST_F(CtrlItemTest, AFirstProviderDescriptionWithItsNightGetsNoSeparateNightLine)
{
    auto t = tile();
    t->setM_ewType(2);
    t->setM_ewProvider(1);
    t->setM_pDate(at(12, 0));
    t->setDescText(std::string("Sunny. Night: Clear."));
    t->setNightText(std::string("Clear"));
    std::string text = t->getWeatherDescription();
    EXPECT_NE(text.find("Sunny. Night: Clear.\n\r"), std::string::npos);
    // The description ends in "Clear." with a full stop before the line break, so this search can
    // match only a separate night line and not the description itself.
    EXPECT_EQ(text.find("Night: Clear\n\r"), std::string::npos);
    // The night text was set all along; it gets its own line as soon as the description no longer
    // contains it.
    t->setDescText(std::string("Sunny."));
    EXPECT_NE(t->getWeatherDescription().find("Night: Clear\n\r"), std::string::npos);
}

} // namespace
