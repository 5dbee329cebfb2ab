/*
 * Checks the values and texts a forecast item hands out, driving cityDay through its setters and
 * comparing its getters with worked results. Many tests run a table of rows: a forecast is made
 * with the user's units, an item is filled in the feed's units, and the converted answer is
 * compared. Others put several typed items into one forecast, because archives, earthquakes,
 * alerts and today's item are found through it. An item holds its forecast only weakly, so each
 * test keeps the forecast in a local variable for as long as it asks. Tests that depend on the
 * present moment use a second fixture that fixes the clock and the computer's time zone.
 */
#include "feeds/FeedsTestSupport.h"

#include "platform/base/Calendar.h"
#include "platform/base/Locale.h"
#include "platform/base/TimeZone.h"

#include <cmath>
#include <thread>

namespace {

using Units = cityCode::Units;

// Units that differ from the defaults only in pressure. Level 1 reads the sea-level pressure and
// level 2 the station pressure, as the two tests with 1013 and 990 hPa show.
Units withPressure(int32_t unit, int32_t level = 1)
{
    Units units;
    units.press = unit;
    units.pressureLocation = level;
    return units;
}

// Units that differ from the defaults only in the wind unit: 1 mph, 2 km/h, 3 m/s, 4 knots, 5
// Beaufort.
Units withWind(int32_t unit)
{
    Units units;
    units.wind = unit;
    return units;
}

// Adds nothing to its base; it gives these tests a suite name of their own and serves as the base
// of the fixture with the fixed clock.
class CityDayTest : public FeedsTest { };

// The mark for a missing value differs by getter: -10000 for temperatures and wind direction, 44
// for the icon, -1 for pressure and an empty string for texts. A caller has to test for the mark
// of the getter it uses.
TEST_F(CityDayTest, NewItemAnswersTheMissingMarks)
{
    auto forecast = makeForecast();
    cityDay item(forecast);
    EXPECT_EQ(item.getLow(), -10000);
    EXPECT_EQ(item.getHi(), -10000);
    EXPECT_EQ(item.getIcon(), 44);
    EXPECT_EQ(item.getPressureText(), "");
    EXPECT_EQ(item.getPressure(), -1);
    EXPECT_EQ(item.getWindSpeedText(), "");
    EXPECT_EQ(item.getM_text(), "");
    EXPECT_EQ(item.getM_iWindDirection(), -10000);
    EXPECT_EQ(item.getGeoText(), std::nullopt);
}

TEST_F(CityDayTest, ItemWithoutForecastAnswersNeutralValues)
{
    auto forecast = makeForecast(withWind(4));
    auto item = std::make_shared<cityDay>(forecast);
    item->setM_hi(20);
    item->setM_dWindSpeed(20);
    item->setM_text(std::string("Sun"));
    // Drops the owning pointer, so the item's weak reference finds no forecast from here on. The
    // values were set while it still existed, which shows that they survive in the item while
    // units and translated texts do not.
    forecast.reset();
    EXPECT_EQ(item->m_eTempUnits(), 0);
    EXPECT_EQ(item->getLat(), -10000);
    EXPECT_EQ(item->getLocationTime(), std::nullopt);
    EXPECT_EQ(item->getHi(), 20);
    EXPECT_EQ(item->getM_text(), "");
    EXPECT_EQ(item->getNowText(), "");
    // Without a forecast the knots chosen above no longer apply: the stored 20 km/h appear
    // unconverted, followed by the separating space and an empty label.
    EXPECT_EQ(item->getWindSpeedText(), "20 ");
    EXPECT_EQ(item->getEQDay(), nullptr);
}

TEST_F(CityDayTest, TemperaturesFollowTheUnit)
{
    // The Celsius value alone decides whether a temperature is known. In the last row 50 °F is
    // present, yet the answer is -10000 because the Celsius value is missing.
    struct Case {
        int32_t unit;
        double celsius;
        double fahrenheit;
        double expected;
    };
    const Case cases[] = {
        { 1, 20, 68.5, 20 },
        { 2, 20, -10000, 68 }, // only a Celsius value: converted
        { 2, 20, 68.5, 68.5 }, // the feed's own Fahrenheit value wins
        { 2, -10000, -10000, -10000 }, // unknown stays unknown
        { 2, -10000, 50, -10000 },
    };
    for (const auto& c : cases) {
        Units units;
        units.temp = c.unit;
        auto forecast = makeForecast(units);
        cityDay item(forecast);
        // High, low and water temperature get the same pair of values, since all three must follow
        // one conversion rule.
        item.setM_hi(c.celsius);
        item.setM_hiF(c.fahrenheit);
        item.setM_low(c.celsius);
        item.setM_lowF(c.fahrenheit);
        item.setM_watertemp(c.celsius);
        item.setM_watertempF(c.fahrenheit);
        EXPECT_EQ(item.getHi(), c.expected) << c.unit << " " << c.celsius << " " << c.fahrenheit;
        EXPECT_EQ(item.getLow(), c.expected);
        EXPECT_EQ(item.getWaterTemp(), c.expected);
    }
    auto forecast = makeForecast();
    cityDay item(forecast);
    item.setM_hi(-10000);
    // Here the missing mark goes through the formula and comes out as -17968, so a caller of this
    // form must check for an unknown value itself.
    EXPECT_EQ(item.getHi(2), -10000 * 9 / 5 + 32); // the explicit-unit form does not test
    item.setM_dewpoint(10);
    EXPECT_EQ(item.getDewPoint(), 10);
}

// The order of the steps matters, as each one adds a value to the same item: first only the
// temperature, then a wind chill, then a heat index that is passed over, and at last one that
// takes precedence over the wind chill.
TEST_F(CityDayTest, FeltTemperaturePrefersHeatIndexThenWindChill)
{
    auto forecast = makeForecast();
    cityDay item(forecast);
    item.setM_hi(30);
    EXPECT_EQ(item.getFeltAirTemp(), 30);
    item.setM_windchill(25);
    EXPECT_EQ(item.getFeltAirTemp(), 25);
    item.setM_heatindex(30); // equal to the temperature: passed over
    EXPECT_EQ(item.getFeltAirTemp(), 25);
    item.setM_heatindex(34);
    EXPECT_EQ(item.getFeltAirTemp(), 34);
}

// Inches come from 1013 × 0.75 = 759.75, divided by 25.4 to give 29.91; in mmHg the same 759.75 is
// rounded to 760. Torr uses the factor 750.06 / 1000, hence 759.81 in the text.
TEST_F(CityDayTest, PressureIn1013HectopascalsInEveryUnit)
{
    struct Case {
        int32_t unit;
        const char* text;
        double value;
        const char* label;
    };
    const Case cases[] = {
        { 1, "29.91 \"", 1013 * 0.75 / 25.4, "\"" },
        { 2, "760 mmHg", 760, "mmHg" },
        { 3, "1013 mBar", 1013, "mBar" },
        { 4, "1013 hPa", 1013, "hPa" },
        { 5, "101.3 kPa", 101.3, "kPa" },
        { 6, "14.69 PSI", 1013 * 14.50377 / 1000, "PSI" },
        { 7, "1.00 atm", 1013 * 0.98692 / 1000, "atm" },
        { 8, "1.03 at", 1013 * 1.0197 / 1000, "at" },
        { 9, "759.81 Torr", 760, "Torr" }, // the text keeps the decimals, the value is rounded
        { 0, "1013 ", 1013, "" },
    };
    for (const auto& c : cases) {
        auto forecast = makeForecast(withPressure(c.unit));
        cityDay item(forecast);
        item.setM_iPressureSeaLevel(1013);
        // A station pressure that differs from the sea-level one makes a mix-up of the two levels
        // show in every row.
        item.setM_iPressure(990);
        EXPECT_EQ(item.getPressureText(), c.text) << "unit " << c.unit;
        // Compared with a tolerance because the conversions are floating-point products; the texts
        // are compared exactly.
        EXPECT_NEAR(item.getPressure(), c.value, 1e-9) << "unit " << c.unit;
        EXPECT_EQ(item.getPressureTextEx(1), c.label) << "unit " << c.unit;
    }
}

TEST_F(CityDayTest, PressureLevelChoosesStationOrSeaLevel)
{
    auto station = makeForecast(withPressure(4, 2));
    cityDay item(station);
    item.setM_iPressureSeaLevel(1013);
    item.setM_iPressure(990);
    EXPECT_EQ(item.getPressureText(), "990 hPa");
    // The sea-level value of 1013 is still set, but it does not stand in for the missing station
    // pressure: the text becomes empty and the value -1. The label alone depends only on the unit
    // and is still given.
    item.setM_iPressure(-10000);
    EXPECT_EQ(item.getPressureText(), "");
    EXPECT_EQ(item.getPressure(), -1);
    EXPECT_EQ(item.getPressureTextEx(1), "hPa");
}

// The two texts round differently in knots: 5 km/h is 2.69978 kt, shown as "2.7 kt" with its unit
// but as "3" without. Zero wind is likewise "0.0 kt" with the unit and "CALM" without. In the
// other units both forms show the same number.
TEST_F(CityDayTest, WindSpeedTextsInEveryUnit)
{
    struct Case {
        int32_t unit;
        double kmh;
        const char* text;
        const char* noUnits;
    };
    // Speeds below 1 km/h behave differently by unit. In km/h, 0.5 keeps one decimal and 0.05
    // gives an empty text, while in Beaufort 0.9 is force 0 and therefore calm.
    const Case cases[] = {
        { 1, 0, "CALM", "CALM" }, { 2, 0, "CALM", "CALM" }, { 3, 0, "CALM", "CALM" }, { 4, 0, "0.0 kt", "CALM" },
        { 5, 0, "CALM", "CALM" }, { 2, 0.5, "0.5 km/h", "0.5" },
        { 2, 0.05, "", "" }, // too slow to show, too fast to be calm
        { 1, 10, "6 mph", "6" }, { 2, 10.5, "11 km/h", "11" }, // halves away from zero
        { 3, 10, "3 m/s", "3" }, { 4, 5, "2.7 kt", "3" }, { 5, 15, "3 ", "3" }, // a Beaufort force has no label
        { 5, 20, "4 ", "4" }, { 5, 0.9, "CALM", "CALM" }, { 1, -10000, "", "" }, { 2, -10000, "", "" },
        { 3, -10000, "", "" }, { 4, -10000, "", "" }, // unknown speed: nothing, in knots too
        { 5, -10000, "", "" }, // not force 0
        { 5, -1, "CALM", "CALM" }, // a negative but known speed is force 0
    };
    for (const auto& c : cases) {
        auto forecast = makeForecast(withWind(c.unit));
        cityDay item(forecast);
        item.setM_dWindSpeed(c.kmh);
        EXPECT_EQ(item.getWindSpeedText(), c.text) << "unit " << c.unit << " speed " << c.kmh;
        EXPECT_EQ(item.getWindSpeedTextNoUnits(), c.noUnits) << "unit " << c.unit << " speed " << c.kmh;
    }
}

TEST_F(CityDayTest, WindTextsAndLabelsAreTranslated)
{
    useTranslations({ { "CALM", "STILLE" }, { "km/h", "kmh" }, { "NNE", "NNO" } });
    auto forecast = makeForecast(withWind(2));
    cityDay item(forecast);
    item.setM_dWindSpeed(0);
    EXPECT_EQ(item.getWindSpeedText(), "STILLE");
    item.setM_dWindSpeed(30);
    EXPECT_EQ(item.getWindSpeedText(), "30 kmh");
    item.setM_strWindText(std::string("NNE"));
    EXPECT_EQ(item.getWindDirectionText(), "NNO");
    EXPECT_EQ(item.getWindDirectionTextEnglish(), "NNE");
    // NNE lies at 22.5° on the sixteen-point compass, and the answer is the whole number 22.
    EXPECT_EQ(item.getM_iWindDirection(), 22); // from the compass text when no degrees are given
    // Degrees, once given, take precedence over the compass text, which is still stored as NNE.
    item.setM_iWindDirection(100);
    EXPECT_EQ(item.getM_iWindDirection(), 100);
}

// A slash becomes a comma and a space, and a time word such as AM or Late gets a space in front.
// In "AM Clouds/PM Sun" both meet before PM, which is why the stored text has two spaces there. A
// part ending in Sun reads Sunny.
TEST_F(CityDayTest, ConditionPhrasesMarkAndTranslateTimeWords)
{
    struct Case {
        const char* phrase;
        const char* stored;
    };
    const Case cases[] = {
        { "AM Clouds/PM Sun", " AM Clouds,  PM Sunny" },
        { "Early Fog/Late Sun", " Early Fog,  Late Sunny" },
        { "Partly Cloudy", "Partly Cloudy" },
        { "Rain/Snow", "Rain, Snow" },
        { "Sun", "Sunny" },
        { " AM Showers ", " AM Showers" },
        { "", "" },
    };
    auto forecast = makeForecast();
    for (const auto& c : cases) {
        // A fresh item for each row, so that the night phrase is still empty when only the day
        // phrase has been set.
        cityDay item(forecast);
        item.setM_text(std::string(c.phrase));
        EXPECT_EQ(item.getM_text(), c.stored) << c.phrase;
        EXPECT_EQ(item.getM_nightText(), "");
        item.setM_nightText(std::string(c.phrase));
        EXPECT_EQ(item.getM_nightText(), c.stored) << c.phrase;
    }

    // Both "Sunny" and "Sun" have an entry, so the result tells which one was looked up: "Sonnig"
    // shows that Sun is turned into Sunny before it is translated. The forecast made earlier picks
    // up this table, as the phrase is translated when it is stored.
    useTranslations(
        { { "AM", "vorm." }, { "PM", "nachm." }, { "Clouds", "Wolken" }, { "Sunny", "Sonnig" }, { "Sun", "Sonne" } });
    cityDay item(forecast);
    item.setM_text(std::string("AM Clouds/PM Sun"));
    EXPECT_EQ(item.getM_text(), " vorm. Wolken,  nachm. Sonnig");
    // Storing no phrase clears the one stored before; the earlier text must not linger.
    item.setM_text(std::nullopt);
    EXPECT_EQ(item.getM_text(), "");
}

// For an English reader the description comes from the metric text when the unit is Celsius and
// from the other one when it is Fahrenheit. For another language neither feed text is used, and
// the translated condition phrase takes the place of both.
TEST_F(CityDayTest, FeedTextsAreShownOnlyToEnglishReaders)
{
    Units metric;
    metric.temp = 1;
    Units imperial;
    imperial.temp = 2;
    auto forecastC = makeForecast(metric);
    auto forecastF = makeForecast(imperial);
    // Gives each item the same feed texts, so that differences in the answers come only from units
    // and language.
    auto fill = [](cityDay& item) {
        item.setM_short(std::string("Sunny, hot"));
        item.setM_desc(std::string("High 95F"));
        item.setM_descM(std::string("High 35C"));
        item.setM_text(std::string("Sun"));
    };
    cityDay metricItem(forecastC);
    cityDay imperialItem(forecastF);
    fill(metricItem);
    fill(imperialItem);
    EXPECT_EQ(metricItem.getShortText(), "Sunny, hot");
    EXPECT_EQ(metricItem.getDescText(), "High 35C");
    EXPECT_EQ(imperialItem.getDescText(), "High 95F");

    useTranslations({ { "Sunny", "Sonnig" } });
    chooseLanguage("de");
    // A new item is filled after the language changes because setM_text translates at the moment
    // of storing; the items above still hold their English phrase.
    cityDay german(forecastC);
    fill(german);
    EXPECT_EQ(german.getShortText(), "Sonnig");
    EXPECT_EQ(german.getDescText(), "Sonnig");
}

TEST_F(CityDayTest, PrecipitationInInchesDividesByTwentyFive)
{
    struct Case {
        int32_t size;
        int32_t wind;
        double expected;
    };
    // Size 1 is millimetres and size 2 inches. With size 0 the wind unit decides: mph gives inches
    // and km/h gives millimetres. The divisor for inches is 25, so 25 mm gives exactly 1.
    const Case cases[] = { { 1, 1, 25 }, { 2, 2, 1 }, { 0, 1, 1 }, { 0, 2, 25 } };
    for (const auto& c : cases) {
        Units units;
        units.size = c.size;
        units.wind = c.wind;
        auto forecast = makeForecast(units);
        cityDay item(forecast);
        item.setM_precipitationAmount(25);
        item.setM_precipitationAmountSnow(25);
        EXPECT_EQ(item.getPrecipitationAmount(), c.expected);
        EXPECT_EQ(item.getPrecipitationAmountSnow(), c.expected);
    }
    auto forecast = makeForecast();
    cityDay item(forecast);
    EXPECT_EQ(item.getPrecipitationAmount(), -10000);
}

// A code must have exactly four characters and begin with d, which adds 2000, or n, which adds
// 3000. Characters after the letter that are no number count as 0, so "dxyz" gives 2000 and not
// the "na" icon.
TEST_F(CityDayTest, ProviderIconCodes)
{
    struct Case {
        const char* text;
        int32_t code;
    };
    const Case cases[] = { { "d300", 2300 }, { "n410", 3410 }, { "x100", 44 }, { "d30", 44 }, { "d3000", 44 },
        { "dxyz", 2000 }, { "n000", 3000 } };
    for (const auto& c : cases)
        EXPECT_EQ(cityDay::iconForecaFromString(std::string(c.text)), c.code) << c.text;
    EXPECT_EQ(cityDay::iconForecaFromString(std::nullopt), 44);
}

// The item first tries the extended code of the forecast's provider and falls back to the basic
// icon when that code is unknown. Night is applied to the basic icon: with provider 1, 200 is
// stored as 1200, which is not known, so icon 21 is used and becomes 56 at night.
TEST_F(CityDayTest, IconChoosesTheProvidersExtendedCodeWhenKnown)
{
    struct Case {
        const char* code; // decides the provider
        int32_t icon;
        int32_t icon2; // as the feed gives it
        const char* iconForeca;
        int32_t dayPart;
        int32_t expected;
    };
    const Case cases[] = {
        { "", 21, 0, "", 2, 56 }, // no provider: hazy sun becomes hazy moon at night
        { "", 22, 0, "", 2, 56 }, { "", 21, 0, "", 1, 21 },
        { "10001", 30, 107, "", 1, 1107 }, // provider 1 with a known extended code
        { "10001", 21, 200, "", 2, 56 }, // 1200 is no extended code
        { "2643743", 30, 107, "d310", 1, 2310 }, // provider 2
        { "2643743", 30, 107, "d300", 1, 30 }, // 2300 has no picture of its own
        { "2643743", 21, 107, "d999", 2, 56 }, // 2999 is unknown
    };
    for (const auto& c : cases) {
        auto forecast = makeForecast();
        // Rows with an empty code leave the forecast without a location code, which is the case
        // without a provider.
        if (*c.code)
            forecast->setM_sLocCode(std::string(c.code));
        cityDay item(forecast);
        item.setM_icon(c.icon);
        item.setIcon2(c.icon2);
        item.setIconForeca(std::string(c.iconForeca));
        item.setM_eccDayPart(c.dayPart);
        EXPECT_EQ(item.getIcon(), c.expected) << c.code << " " << c.icon;
    }
}

// Archives mark a missing value with 10000, not with -10000 as the other getters do.
TEST_F(CityDayTest, ArchiveLookupsAnswer10000ForMissingValues)
{
    Units units;
    units.temp = 2;
    units.press = 2;
    units.pressureLocation = 1;
    auto forecast = makeForecast(units);
    // The pressure archive needs the current conditions: their two pressures, 1013 and 1003,
    // supply the 10 hPa that are added to an archived value to bring it to sea level.
    auto current = addItem(forecast, cityCode::kCurrent);
    current->setM_iPressureSeaLevel(1013);
    current->setM_iPressure(1003);
    auto temperatures = addItem(forecast, cityCode::kTemperatureArchive);
    auto pressures = addItem(forecast, cityCode::kPressureArchive);
    auto other = addItem(forecast, cityCode::kEarthquakes);

    EXPECT_EQ(temperatures->getArchiveValue(0), 10000); // no lists yet
    temperatures->setArchiveValue(0, 20);
    temperatures->setArchiveValue(1, 10);
    pressures->setArchiveValue(3, 1000);
    // This value is stored, yet the look-up below answers 10000, since only the pressure and
    // temperature archives give out values.
    other->setArchiveValue(0, 5);

    EXPECT_EQ(temperatures->getArchiveValue(0), 68);
    EXPECT_EQ(temperatures->getArchiveValue(1), 50);
    EXPECT_EQ(temperatures->getArchiveValue(2), 10000); // missing hour key
    EXPECT_EQ(temperatures->getArchiveValue(-1), 10000);
    EXPECT_EQ(pressures->getPressureDifference(), 10);
    // 1010 × 0.75 is 757.5, which rounds up to 758.
    EXPECT_EQ(pressures->getArchiveValue(3), 758); // (1000 + 10) × 0.75 rounded
    EXPECT_EQ(other->getArchiveValue(0), 10000);
}

// Torr is the unit to watch: the archive answers 759.81 where getPressure rounds to 760.
TEST_F(CityDayTest, ArchivePressureUnitsMatchTheValueTable)
{
    struct Case {
        int32_t unit;
        double expected;
    };
    const Case cases[]
        = { { 1, 1013 * 0.75 / 25.4 }, { 2, 760 }, { 4, 1013 }, { 5, 101.3 }, { 6, 1013 * 14.50377 / 1000 },
              { 7, 1013 * 0.98692 / 1000 }, { 8, 1013 * 1.0197 / 1000 }, { 9, 1013 * 750.06 / 1000 } };
    for (const auto& c : cases) {
        // Level 2 asks for station pressure, so the archived 1013 is used without a sea-level
        // correction and no current conditions are needed.
        auto forecast = makeForecast(withPressure(c.unit, 2));
        auto archive = addItem(forecast, cityCode::kPressureArchive);
        archive->setArchiveValue(0, 1013);
        EXPECT_NEAR(archive->getArchiveValue(0), c.expected, 1e-9) << c.unit;
    }
    // An item that never had a forecast. It stores the value, but without a forecast there is no
    // unit to convert to, and the look-up answers 10000.
    cityDay orphan(nullptr);
    orphan.setType(cityCode::kPressureArchive);
    orphan.setArchiveValue(0, 1013);
    EXPECT_EQ(orphan.getArchiveValue(0), 10000);
}

// The current temperature is rounded and compared with the average of hour keys 0 to 2. For 10, 11
// and 12 the average is 11: a temperature of 12 is rising, 11 is steady and 10.4, rounded to 10,
// is falling. Values of 1000 or more are left out of the average, and with none left the trend is
// 0.
TEST_F(CityDayTest, TemperatureTrendAgainstTheLastHours)
{
    struct Case {
        std::vector<int32_t> values; // hour keys 0, 1, 2, ...
        double now;
        int32_t trend;
    };
    const Case cases[] = {
        { { 10, 11, 12 }, 12, 1 },
        { { 10, 11, 12 }, 11, 2 },
        { { 10, 11, 12 }, 10.4, 3 },
        { { 10, 11, 5000 }, 10.5, 2 }, // 10.5 rounds to 10, the average of 10 and 11 too
        { { 5000, 5000, 5000, 1 }, 20, 0 }, // no value below 1000 among the first three keys
        { {}, 20, 0 },
    };
    for (const auto& c : cases) {
        auto forecast = makeForecast();
        auto current = addItem(forecast, cityCode::kCurrent);
        current->setM_hi(c.now);
        auto archive = addItem(forecast, cityCode::kTemperatureArchive);
        for (size_t key = 0; key < c.values.size(); ++key)
            archive->setArchiveValue(static_cast<int32_t>(key), c.values[key]);
        EXPECT_EQ(current->getCurrentTempTrend(), c.trend) << c.now;
        // The trend belongs to the current conditions; asked of the archive item itself, it is 0.
        EXPECT_EQ(archive->getCurrentTempTrend(), 0);
    }
}

// Fixes the present moment and the computer's zone while a test runs. The place's offset is
// separate: each test sets it on its forecast with setM_GMTMin, in minutes.
class CityDayTimeTest : public CityDayTest {
protected:
    // 2024-06-10 12:00:00 GMT, device and location both in GMT.
    zx::ScopedManualClock m_clock { 1718020800.0 };
    zx::ScopedTimeZone m_zone { zx::TimeZone::gmt() };
};

TEST_F(CityDayTimeTest, ArchiveFromComingHours)
{
    auto forecast = makeForecast(withPressure(4, 1));
    forecast->setM_GMTMin(0);
    double now = zx::Clock::timeNow();
    for (int n = 0; n < 3; ++n) {
        auto hour = addItem(forecast, cityCode::kHour);
        hour->setM_dt(zx::Date(now + n * 3600));
        hour->setM_hi(10 + n);
        // The third hour has a sea-level pressure of 1012 but no station pressure. That is enough
        // for the archive to answer 10000, even though the user asked for sea level.
        hour->setM_iPressure(n == 2 ? -10000 : 1000 + n);
        hour->setM_iPressureSeaLevel(1010 + n);
    }
    auto pressures = addItem(forecast, cityCode::kPressureArchive);
    auto temperatures = addItem(forecast, cityCode::kTemperatureArchive);
    EXPECT_EQ(pressures->getArchiveFromHH(1), 1011);
    EXPECT_EQ(pressures->getArchiveFromHH(2), 10000); // station pressure unknown
    EXPECT_EQ(temperatures->getArchiveFromHH(0), 10);
    EXPECT_EQ(temperatures->getArchiveFromHH(3), 10000);
    // Hours outside the forecast's range, 25 and -1, get the same answer as an hour for which
    // there is no item.
    EXPECT_EQ(temperatures->getArchiveFromHH(25), 10000);
    EXPECT_EQ(temperatures->getArchiveFromHH(-1), 10000);
}

// With size unit 2, distance and depth are turned from kilometres into miles: 160.9 / 1.609 = 100
// and 16.09 / 1.609 = 10. The magnitude stays as given.
TEST_F(CityDayTimeTest, QuakesAreReadInTheForecastsUnitsAndTime)
{
    Units units;
    units.size = 2;
    auto forecast = makeForecast(units);
    forecast->setM_GMTMin(120);
    auto quakes = addItem(forecast, cityCode::kEarthquakes);
    quakes->loadEQItem({ { "dst", "160.9" }, { "lat", "35.5" }, { "lon", "139.1" }, { "m", "5.2" }, { "d", "16.09" },
        { "r", "Honshu" }, { "dt", "2024-06-10T10:00:00" } });
    quakes->loadEQItem({ { "lat", "35.5" }, { "lon", "139.1" }, { "dt", "June 10" } }); // time unreadable
    // A latitude of 0 counts as missing, so this quake is dropped, as is the next one, which has
    // no time. Only the first of the four elements is kept.
    quakes->loadEQItem({ { "lat", "0" }, { "lon", "139.1" }, { "dt", "2024-06-10T10:00:00" } });
    quakes->loadEQItem({ { "lat", "35.5" }, { "lon", "139.1" } });
    ASSERT_EQ(quakes->getEQCount(), 1);
    auto quake = quakes->getEQItem(0);
    ASSERT_NE(quake, nullptr);
    EXPECT_NEAR(quake->m_dDst(), 100, 1e-9);
    EXPECT_NEAR(quake->m_dD(), 10, 1e-9);
    EXPECT_EQ(quake->m_dM(), 5.2);
    EXPECT_EQ(quake->m_es(), 2);
    EXPECT_EQ(quake->m_strEQ(), std::string("Honshu"));
    EXPECT_EQ(quake->m_d(), 1718013600.0 + 7200); // 10:00 GMT read on the location's clock
    // The present moment is shifted by the same two hours as the quake's time, so the difference
    // between them stays the quake's true age, here two hours.
    EXPECT_EQ(quake->m_dCurrent(), zx::Clock::timeNow() + 7200);
    EXPECT_EQ(quakes->getEQItem(1), nullptr);
    EXPECT_EQ(quakes->getEQItem(-1), nullptr);

    auto current = addItem(forecast, cityCode::kCurrent);
    EXPECT_EQ(current->getEQCount(), 1); // through the forecast's earthquake item
    // Only the count is taken from the forecast's earthquake item. getEQItem reads the item's own
    // list, which is empty here, so the quake itself must be asked of the item that getEQDay
    // gives.
    EXPECT_EQ(current->getEQItem(0), nullptr);
}

TEST_F(CityDayTimeTest, TodayIsThePlacesTodayWhateverTheComputersZone)
{
    // 22:00 on 10 June at the place, ten hours east of GMT. The days' dates
    // are the place's calendar days at 01:01 on the computer's clock, as the
    // feed's reader makes them.
    double now = zx::Clock::timeNow();
    for (const char* zone : { "UTC", "America/New_York", "Pacific/Kiritimati", "Pacific/Pago_Pago" }) {
        SCOPED_TRACE(zone);
        // Set before the days are added, because Calendar::current() below must already work in
        // this zone.
        zx::ScopedTimeZone computer(*zx::TimeZone::named(zone));
        auto forecast = makeForecast();
        forecast->setM_GMTMin(600);
        auto today = addItem(forecast, cityCode::kDay);
        today->setM_dt(zx::Calendar::current().date(2024, 6, 10, 1, 1, 0));
        auto tomorrow = addItem(forecast, cityCode::kDay);
        tomorrow->setM_dt(zx::Calendar::current().date(2024, 6, 11, 1, 1, 0));
        auto current = addItem(forecast, cityCode::kCurrent);
        current->setM_dt0(zx::Date(now));
        // Kiritimati is 14 hours ahead of GMT, so the computer's calendar already shows 11 June at
        // 02:00. A comparison by the computer's day would pick tomorrow there; the place's own day
        // is still the 10th.
        EXPECT_EQ(current->getToday(), today);
    }
}

TEST_F(CityDayTimeTest, TodayAndTheHourStandingInForOldConditions)
{
    auto forecast = makeForecast();
    forecast->setM_GMTMin(0);
    double now = zx::Clock::timeNow();
    auto today = addItem(forecast, cityCode::kDay);
    today->setM_dt(zx::Date(now - 11 * 3600 + 60)); // 01:01
    auto tomorrow = addItem(forecast, cityCode::kDay);
    tomorrow->setM_dt(zx::Date(now + 13 * 3600 + 60));
    auto hour = addItem(forecast, cityCode::kHour);
    hour->setM_dt(zx::Date(now));
    auto current = addItem(forecast, cityCode::kCurrent);

    current->setM_dt0(zx::Date(now));
    EXPECT_EQ(current->getToday(), today);
    // Fourteen hours after noon is 02:00 on 11 June, so the reference moment m_dt0 now falls on
    // the second day. The freshness checks that follow use m_dt instead.
    current->setM_dt0(zx::Date(now + 14 * 3600));
    EXPECT_EQ(current->getToday(), tomorrow);

    current->setM_dt(zx::Date(now - 3600));
    EXPECT_TRUE(current->isNowActual());
    EXPECT_EQ(current->getHBHForNow(), nullptr);
    // Exactly four hours old is already too old. Only then does an hour item stand in for the
    // current conditions; while they are fresh, getHBHForNow answers nothing.
    current->setM_dt(zx::Date(now - 14400));
    EXPECT_FALSE(current->isNowActual());
    EXPECT_EQ(current->getHBHForNow(), hour);
    EXPECT_EQ(hour->getHBHForNow(), nullptr);

    auto later = addItem(forecast, cityCode::kHour);
    later->setM_dt(zx::Date(now + 5 * 3600));
    EXPECT_EQ(later->getHourOffset(), 5);
    EXPECT_EQ(later->getHour(), 17);
}

TEST_F(CityDayTimeTest, AlertsOfTheItemsDate)
{
    auto forecast = makeForecast();
    forecast->setM_GMTMin(0);
    double now = zx::Clock::timeNow();
    double midnight = now - 12 * 3600;
    auto day = addItem(forecast, cityCode::kDay);
    day->setM_dt(zx::Date(midnight + 3660));
    day->setM_dt0(zx::Date(midnight + 3660)); // 01:01, the day's reference
    auto watch = addItem(forecast, cityCode::kWatchWarning);
    watch->setM_dtAlertDateBegin(zx::Date(midnight));
    // Began a minute ago and ends in an hour, so it covers the present moment and also falls on
    // the day item's date. The next watch starts at midnight and meets neither test.
    watch->setM_dtAlertBegin(zx::Date(now - 60));
    watch->setM_dtAlertEnd(zx::Date(now + 3600));
    auto tomorrowsWatch = addItem(forecast, cityCode::kWatchWarning);
    tomorrowsWatch->setM_dtAlertDateBegin(zx::Date(midnight + 86400));
    tomorrowsWatch->setM_dtAlertBegin(zx::Date(midnight + 86400));
    tomorrowsWatch->setM_dtAlertEnd(zx::Date(midnight + 2 * 86400));
    // An alert day is given without a begin moment; its date and its end, 23:59:59, are enough to
    // match it. It is counted only when its own type is asked for, so the plain alert count stays
    // 1.
    auto special = addItem(forecast, cityCode::kAlertDay);
    special->setM_dtAlertDateBegin(zx::Date(midnight));
    special->setM_dtAlertEnd(zx::Date(midnight + 86399));

    EXPECT_EQ(day->getAlertCount(), 1);
    EXPECT_EQ(day->getAlertDayEx(0), watch);
    EXPECT_EQ(day->getAlertDayEx(1), nullptr);
    EXPECT_EQ(day->getAlertDay(), watch);
    EXPECT_EQ(day->getAlertCountEx(cityCode::kAlertDay), 1);
    EXPECT_EQ(day->getAlertDayEx(0, cityCode::kAlertDay), special);

    // Current conditions match watches by the present moment.
    auto current = addItem(forecast, cityCode::kCurrent);
    EXPECT_EQ(current->getAlertCount(), 1);
    EXPECT_EQ(current->getAlertDayEx(0), watch);
    // Hours match nothing.
    auto hour = addItem(forecast, cityCode::kHour);
    EXPECT_EQ(hour->getAlertCount(), 0);
    // The forecast holds two watches, yet the day number asked for this type is 0.
    EXPECT_EQ(forecast->getDayNumber(cityCode::kWatchWarning), 0);
}

// A New York alert on Thu 17 from 10 AM to 6 PM belongs to Thu 17 of the strip,
// and one starting at 1 AM on Fri 18 to Fri 18, in every zone of the computer.
TEST_F(CityDayTimeTest, AlertsAreGroupedByTheLocationsDay)
{
    zx::Calendar gmt = zx::Calendar::gmt();
    struct Alert {
        zx::Date begin;
        zx::Date end;
    };
    // In New York, five hours behind GMT, these are 10:00 to 18:00 on Thursday and, for the next
    // one, 01:00 to 15:00 on Friday.
    const Alert thursday { gmt.date(2026, 12, 17, 15, 0, 0), gmt.date(2026, 12, 17, 23, 0, 0) };
    const Alert friday { gmt.date(2026, 12, 18, 6, 0, 0), gmt.date(2026, 12, 18, 20, 0, 0) };
    for (const char* zone : { "America/New_York", "Asia/Tokyo", "Europe/Moscow", "Pacific/Pago_Pago" }) {
        SCOPED_TRACE(zone);
        zx::ScopedTimeZone computer(*zx::TimeZone::named(zone));
        auto forecast = makeForecast();
        forecast->setM_GMTMin(-5 * 60);
        std::vector<std::shared_ptr<cityDay>> days;
        for (int day : { 16, 17, 18 }) {
            days.push_back(addItem(forecast, cityCode::kDay));
            // Only the reference moment is set: 01:01 GMT on a date stands for that calendar day
            // of the place.
            days.back()->setM_dt0(gmt.date(2026, 12, day, 1, 1, 0));
        }
        std::vector<std::shared_ptr<cityDay>> alerts;
        for (const Alert& a : { thursday, friday }) {
            alerts.push_back(addItem(forecast, cityCode::kWatchWarning));
            // The alert's date is the computer's calendar day, which can differ from the place's.
            // On a computer in Tokyo the Thursday alert begins at 00:00 on the 18th, and in Pago
            // Pago the Friday alert begins at 19:00 on the 17th. The grouping must still follow
            // the begin moment on the place's clock.
            auto local = zx::Calendar::current().components(a.begin);
            alerts.back()->setM_dtAlertDateBegin(gmt.date(local.year, local.month, local.day));
            alerts.back()->setM_dtAlertBegin(a.begin);
            alerts.back()->setM_dtAlertEnd(a.end);
        }
        std::vector<int> counts;
        for (const auto& day : days)
            counts.push_back(day->getAlertCount());
        EXPECT_EQ(counts, (std::vector<int> { 0, 1, 1 }));
        EXPECT_EQ(days[1]->getAlertDayEx(0), alerts[0]);
        EXPECT_EQ(days[2]->getAlertDayEx(0), alerts[1]);
    }
}

// The stored time is read as a twelve-hour time, with AM or PM in either case, and written in the
// short style of the interface language: 07:05 PM is 19:05 in German.
TEST_F(CityDayTest, SunAndMoonTimesInTheLocalFormat)
{
    struct Case {
        const char* language;
        const char* text;
        const char* shown;
    };
    const Case cases[] = {
        { "en", "06:45 AM", "6:45 AM" }, { "en", "07:05 pm", "7:05 PM" }, { "de", "07:05 PM", "19:05" },
        { "de", "sunrise", "sunrise" }, // not a time: shown as it stands
    };
    // The interface language decides, not the computer's locale (left in en_US).
    zx::ScopedLocale computer("en_US");
    for (const auto& c : cases) {
        std::string language = c.language;
        chooseLanguage(language);
        // Each row makes its own forecast after choosing the language, because the forecast keeps
        // its time formatter once it has been made.
        auto forecast = makeForecast();
        cityDay item(forecast);
        item.setM_strSunr(std::string(c.text));
        EXPECT_EQ(item.getSunrText(), c.shown) << c.language << " " << c.text;
    }
    chooseLanguage("");
    auto forecast = makeForecast();
    cityDay item(forecast);
    // No moonset was stored. An absent time gives an empty text, whereas an unreadable one is
    // shown as it stands.
    EXPECT_EQ(item.getMoonsText(), "");
}

TEST_F(CityDayTest, LocalTimeFormattersAreMadeOnceForConcurrentReaders)
{
    zx::ScopedLocale locale("en_US");
    auto forecast = makeForecast();
    auto item = std::make_shared<cityDay>(forecast);
    item->setM_strSuns(std::string("08:15 PM"));
    std::vector<std::thread> readers;
    // Sized before the threads start, so each reader writes only its own element and the vector
    // never moves while they run. The loop index is captured by value, as it changes while the
    // readers start.
    std::vector<std::string> answers(8);
    for (size_t n = 0; n < answers.size(); ++n)
        readers.emplace_back([&, n] { answers[n] = item->getSunsText(); });
    for (auto& reader : readers)
        reader.join();
    for (const auto& answer : answers)
        EXPECT_EQ(answer, "8:15 PM");
    auto formatter = forecast->s_dateFormat();
    ASSERT_NE(formatter, nullptr);
    item->getSunsText();
    // The same pointer after another call shows that the formatter is reused and not made again.
    EXPECT_EQ(forecast->s_dateFormat(), formatter);
}

} // namespace

// The services name the phases in English, some "New" and "Full", others
// "New Moon" and "Full Moon"; every name reads in the interface language.
TEST_F(CityDayTest, MoonPhaseNamesAreTranslated)
{
    const char* names[] = { "New Moon", "Full Moon", "New", "Waxing Crescent", "First Quarter", "Waxing Gibbous",
        "Full", "Waning Gibbous", "Last Quarter", "Waning Crescent" };
    auto forecast = makeForecast();
    auto day = addItem(forecast, cityCode::kDay);
    // This test installs no translation table of its own, so a name that has no translation in one
    // of these languages would come back in English and fail the comparison below.
    for (const char* language : { "ar", "ru", "ja", "he" }) {
        chooseLanguage(language);
        for (const char* name : names) {
            day->setM_strMoonp(std::string(name));
            // The item keeps the English name and the text is made when asked for, so one forecast
            // and one item serve all the languages.
            std::string shown = day->getMoonPhaseText();
            EXPECT_FALSE(shown.empty()) << language << ": " << name;
            EXPECT_NE(shown, name) << language;
        }
    }
    chooseLanguage("");
}
