/*
 * Runs ForecastSummary against the fixture's sample weather service and compares the text it
 * produces. The list of forecast requests tells an answer fetched from the service from one taken
 * from a copy kept earlier. Tests of describe() and storedConditions() pass a location directly,
 * and those of single values parse a small feed themselves. Tests of print() put their locations
 * into the shared cfgService first and delete them at the end, because the printout covers
 * whatever is saved there.
 */
#include "feeds/ForecastSummary.h"
#include "feeds/WeatherServiceTestSupport.h"
#include "feeds/cityCode.h"
#include "feeds/cityCodeParser.h"

#include "i18n/LanguageLocale.h"
#include "settings/cfgService.h"
#include "settings/sLocation.h"

#include "platform/base/Clock.h"
#include "platform/base/IcuSupport.h"
#include "platform/base/TimeZone.h"

#include <algorithm>
#include <cstdio>
#include <memory>

#include <unicode/numfmt.h>

namespace {

// Prints the saved locations into text; answers how many were shown
// without a forecast.
int printInto(std::string& text, const ForecastSummary::PositionFinder& finder = {})
{
    // print() writes to a C stream, so the text takes a detour through a temporary file that can
    // be read back.
    std::FILE* out = std::tmpfile();
    auto printed = ForecastSummary::print(out, 2, finder);
    // Besides going back to the start, this is the repositioning C requires between writing to a
    // stream and reading from it.
    std::rewind(out);
    text.clear();
    // c stays an int until it is compared: as a char, the byte 0xFF could not be told from EOF.
    for (int c = std::fgetc(out); c != EOF; c = std::fgetc(out))
        text += static_cast<char>(c);
    std::fclose(out);
    return printed.missing;
}

// Counts line ends, so a last line without its newline would not be counted.
int lineCount(const std::string& text)
{
    return static_cast<int>(std::count(text.begin(), text.end(), '\n'));
}

TEST_F(WeatherServiceTest, SummaryShowsNowAndTheComingHoursThenTheStoredCopyWithoutService)
{
    auto location = sLocation::init("10001", "New York");
    std::string online = ForecastSummary::describe(*location, 3);
    // rfind with position 0 can match only at the start, which makes it a "starts with" check.
    EXPECT_EQ(online.rfind("New York (10001) - updated now\n", 0), 0u) << online;
    EXPECT_NE(online.find("\n  Now "), std::string::npos) << online;
    // Three hours were asked for: the header, "Now" and 3 hours make 5 lines.
    EXPECT_EQ(lineCount(online), 5) << online;
    EXPECT_EQ(forecastRequests().size(), 1u);

    // Fresh: answered from the cache.
    EXPECT_EQ(ForecastSummary::describe(*location, 3).rfind("New York (10001) - updated now\n", 0), 0u);
    EXPECT_EQ(forecastRequests().size(), 1u);

    // Without this the cached forecast would still be fresh, and the next call would answer from
    // it without noticing that the service has stopped.
    weatherService::invalidateLocation(std::string("10001"));
    m_service.stop();
    std::string offline = ForecastSummary::describe(*location, 3);
    EXPECT_NE(offline.find("stored copy"), std::string::npos) << offline;
    EXPECT_NE(offline.find("the service is unreachable"), std::string::npos) << offline;
    EXPECT_NE(offline.find("\n  Now "), std::string::npos) << offline;

    // This location was not fetched while the service ran, so there is no stored copy to fall back
    // on.
    std::string nothing = ForecastSummary::describe(*sLocation::init("USCA0638", "Los Angeles"), 3);
    EXPECT_NE(nothing.find(": no forecast"), std::string::npos) << nothing;
}

TEST_F(WeatherServiceTest, UnknownValuesPrintAsDashesNeverAsZeroOrTheUnknownMark)
{
    // The hours to come on the last day of 2020 in New York.
    zx::ScopedTimeZone zone(*zx::TimeZone::named("America/New_York"));
    // 12:00 GMT is 7:00 in the morning in New York, so the feed's hours from 1 PM to 3 PM are all
    // still to come.
    zx::ScopedManualClock clock(gmt(2020, 12, 31, 12));
    std::string error;
    // The first hour has no usable temperature and a precipitation above 100, the second a
    // precipitation below 0. The third is valid throughout and shows that good values still get
    // through.
    auto forecast = cityCodeParser::parseFeed("<weather><cc><tmp>nan</tmp><t>Fog</t></cc><hbhf>"
                                              "<hday dt=\"12/31/20 1:00 PM\"><tmp>nan</tmp><ppcp>500</ppcp></hday>"
                                              "<hday dt=\"12/31/20 2:00 PM\"><tmp>3</tmp><ppcp>-20</ppcp></hday>"
                                              "<hday dt=\"12/31/20 3:00 PM\"><tmp>4</tmp><ppcp>30</ppcp></hday>"
                                              "</hbhf></weather>",
        0, &error, cityCode::Units {});
    ASSERT_TRUE(forecast) << error;
    std::string text = ForecastSummary::describeForecast(*forecast, 3);
    EXPECT_NE(text.find("  Now      --  Fog"), std::string::npos) << text;
    EXPECT_NE(text.find("    --  "), std::string::npos) << text;
    EXPECT_NE(text.find("precipitation --\n"), std::string::npos) << text;
    EXPECT_NE(text.find("precipitation 30%\n"), std::string::npos) << text;
    EXPECT_EQ(text.find("10000"), std::string::npos) << text;
    // The valid temperatures, 3 and 4, do not end in 0, so a match could come only from an unknown
    // one written as zero.
    EXPECT_EQ(text.find("0°"), std::string::npos) << text;
}

TEST_F(WeatherServiceTest, PrintCountsTheLocationsWithoutAForecastToShow)
{
    auto store = cfgService::sharedCfgService();
    store->loadPrefs();
    auto city = sLocation::init("10001", "New York");
    store->addLocation(city);
    std::string text;
    // Nothing stored, and no domain sends a forecast: nothing to print.
    m_service.fail("", zx::SampleFailure::EmptyDocument);
    EXPECT_EQ(printInto(text), 1);
    EXPECT_NE(text.find("New York (10001): no forecast (The service sent no forecast)"), std::string::npos) << text;
    EXPECT_EQ(text.find("No current conditions"), std::string::npos) << text;

    // A stored copy is a forecast to print, with its age and the error.
    m_service.clearBehaviours();
    // This printout also fetches the forecast that the next step needs as its stored copy.
    EXPECT_EQ(printInto(text), 0) << text;
    // Makes the next printout ask the service again; a fresh cached answer would show neither an
    // age nor an error.
    weatherService::invalidateLocation(std::string("10001"));
    m_service.fail("", zx::SampleFailure::AbsurdValues);
    // The failed request does not count the location as missing, since its stored copy is shown.
    EXPECT_EQ(printInto(text), 0) << text;
    EXPECT_NE(text.find("stored copy, updated"), std::string::npos) << text;
    EXPECT_NE(text.find("The service sent no forecast"), std::string::npos) << text;
    store->deleteLocation(store->getLocationIndex(city->m_pGUID()));
}

// A follow-me location is printed for the position found for the printout,
// as the place the service names there; without one its line names the
// missing position, and the other locations still print.
TEST_F(WeatherServiceTest, PrintShowsTheFollowMeLocationAtThePositionFound)
{
    auto store = cfgService::sharedCfgService();
    store->loadPrefs();
    // A last known position would stand in when the finder gives none, and the line would then not
    // say "position unknown".
    store->setLastKnownLocation(std::nullopt);
    auto city = sLocation::init("10001", "New York");
    auto followMe = sLocation::init("Current location Foreca", "Current location");
    store->addLocation(city);
    store->addLocation(followMe);
    std::string text;
    int asked = 0;
    // Only the follow-me location counts as missing; New York does not depend on the position.
    EXPECT_EQ(printInto(text,
                  [&] {
                      ++asked;
                      return std::optional<zx::Location>();
                  }),
        1)
        << text;
    EXPECT_EQ(asked, 1);
    EXPECT_NE(text.find("Current location (Current location Foreca): position unknown"), std::string::npos) << text;
    EXPECT_NE(text.find("New York (10001) - updated now\n"), std::string::npos) << text;
    EXPECT_FALSE(store->getLastKnownLocationRetained());

    EXPECT_EQ(printInto(text, [] { return std::optional(zx::Location(47.37, 8.54)); }), 0) << text;
    // The header takes the place name from the service but keeps the saved code, and writes the
    // coordinates with four decimals.
    EXPECT_NE(text.find("Zurich (Current location Foreca at 47.3700, 8.5400) - updated now\n  Now "), std::string::npos)
        << text;
    std::string targets;
    // New York was requested too, so the targets are joined and searched, whatever their order.
    for (const auto& request : forecastRequests())
        targets += request.target + "\n";
    // The request carries six decimals, unlike the header's four, with ":" and ";" percent-encoded
    // as %3A and %3B. The closing "?" pins the end of the longitude.
    EXPECT_NE(targets.find("/weather/local/GEOLOC%3A47.370000%3B8.540000?"), std::string::npos) << targets;

    store->deleteLocation(store->getLocationIndex(followMe->m_pGUID()));
    store->deleteLocation(store->getLocationIndex(city->m_pGUID()));
    store->setLastKnownLocation(std::nullopt);
}

// A printout in another interface language says every word in it: no
// English word of the summary's own stays, and numbers are written as ICU's
// number format of the language's locale writes them (its decimal mark, its
// digits).
TEST_F(WeatherServiceTest, PrintSpeaksTheInterfaceLanguage)
{
    auto store = cfgService::sharedCfgService();
    store->loadPrefs();
    store->setLastKnownLocation(std::nullopt);
    auto city = sLocation::init("10001", "New York");
    auto followMe = sLocation::init("Current location Foreca", "Current location");
    store->addLocation(city);
    store->addLocation(followMe);
    struct Case {
        const char* language;
        const char* now;
        // Null where no literal is compared; the ICU comparison below still covers that language.
        const char* coordinates;
    };
    const Case cases[] = {
        { "ru", "Сейчас", "47,3700, 8,5400" },
        { "de", "Jetzt", "47,3700, 8,5400" },
        { "ja", "現在", "47.3700, 8.5400" },
        { "ar", "الان", nullptr },
    };
    // The search is case-sensitive, and the spaces around "at" keep it from matching inside longer
    // words. The saved names stay out of the list, as they are data and not the summary's own
    // words.
    const char* english[] = { "updated", "wind", "precipitation", "position unknown", " at ", "Now", "stored copy",
        "no forecast", "AM", "PM" };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.language);
        chooseLanguage(each.language);
        std::string text;
        // Without a position the printout holds both the missing-position line and a full
        // forecast, so the words of both are checked.
        printInto(text, [] { return std::optional<zx::Location>(); });
        for (const char* word : english)
            EXPECT_EQ(text.find(word), std::string::npos) << word << " in\n" << text;
        EXPECT_NE(text.find(std::string("  ") + each.now + " "), std::string::npos) << text;

        printInto(text, [] { return std::optional(zx::Location(47.37, 8.54)); });
        if (each.coordinates)
            EXPECT_NE(text.find(each.coordinates), std::string::npos) << text;
        for (double coordinate : { 47.37, 8.54 }) {
            UErrorCode status = U_ZERO_ERROR;
            std::unique_ptr<icu::NumberFormat> format(
                icu::NumberFormat::createInstance(icu::Locale(languageLocale::current().identifier().c_str()), status));
            ASSERT_TRUE(U_SUCCESS(status));
            format->setGroupingUsed(false);
            // Equal minimum and maximum pad as well as round: 8.54 becomes 8.5400, with the
            // locale's own mark and digits.
            format->setMinimumFractionDigits(4);
            format->setMaximumFractionDigits(4);
            icu::UnicodeString written;
            format->format(coordinate, written);
            EXPECT_NE(text.find(zx::fromIcu(written)), std::string::npos) << zx::fromIcu(written) << " in\n" << text;
        }
        for (const char* word : english)
            EXPECT_EQ(text.find(word), std::string::npos) << word << " in\n" << text;
        // The next language's first printout again needs to find no position.
        store->setLastKnownLocation(std::nullopt);
    }
    // Other tests here match English words, so the last language of the loop must not stay chosen.
    chooseLanguage("");
    store->deleteLocation(store->getLocationIndex(followMe->m_pGUID()));
    store->deleteLocation(store->getLocationIndex(city->m_pGUID()));
}

} // namespace

// The one-line current conditions the desktop's search shows beside a place.
TEST_F(WeatherServiceTest, CurrentConditionsAreTheTemperatureAndTheSky)
{
    struct Case {
        const char* current;
        int32_t unit;
        const char* expected;
    };
    // Temperatures round to the nearest degree: -3.6 gives -4, where cutting off the decimals
    // would give -3. With unit 2, 12 becomes 12 * 9 / 5 + 32 = 53.6, shown as 54. When one part is
    // missing, the comma goes with it.
    const Case cases[] = {
        { "<cc><tmp>12.4</tmp><t>Cloudy</t></cc>", 1, "12°, Cloudy" },
        { "<cc><tmp>-3.6</tmp><t>Light Snow</t></cc>", 1, "-4°, Light Snow" },
        { "<cc><tmp>12</tmp><t>Fog</t></cc>", 2, "54°, Fog" },
        { "<cc><tmp>nan</tmp><t>Fog</t></cc>", 1, "Fog" },
        { "<cc><tmp>12</tmp></cc>", 1, "12°" },
        { "", 1, "" },
    };
    for (const auto& each : cases) {
        std::string error;
        cityCode::Units units;
        units.temp = each.unit;
        auto forecast
            = cityCodeParser::parseFeed(std::string("<weather>") + each.current + "</weather>", 0, &error, units);
        // A feed without current conditions must still parse; it is the text that comes out empty,
        // not the forecast.
        ASSERT_TRUE(forecast) << each.current << ": " << error;
        EXPECT_EQ(ForecastSummary::currentConditions(*forecast), each.expected) << each.current;
    }
}

TEST_F(WeatherServiceTest, StoredConditionsNeverAskTheService)
{
    auto location = sLocation::init("10001", "New York");
    EXPECT_EQ(ForecastSummary::storedConditions(*location), std::nullopt);
    EXPECT_EQ(forecastRequests().size(), 0u);

    // Makes the single request of this test and leaves the stored copy read below.
    ASSERT_NE(ForecastSummary::describe(*location, 1).find("\n  Now "), std::string::npos);
    // With the copy stale, a call that could use the network would now send a second request.
    weatherService::invalidateLocation(std::string("10001"));
    auto stored = ForecastSummary::storedConditions(*location);
    ASSERT_TRUE(stored);
    // Looks only for the joint between temperature and sky, so the check does not depend on the
    // sample's values.
    EXPECT_NE(stored->find("°, "), std::string::npos) << *stored;
    EXPECT_EQ(forecastRequests().size(), 1u) << "the stale copy was answered without a new request";
}
