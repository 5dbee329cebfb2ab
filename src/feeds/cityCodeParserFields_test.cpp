// Every value the forecast reader stores, for a few whole feeds, written out
// one per line and compared with the lines kept beside the test feeds: a
// change to the reader or to the XML layer under it must leave each of them
// as it was. (With ZX_WRITE_FIELD_LISTS=1 the test writes the lists instead.)
#include "feeds/cityCodeParser.h"

#include "feeds/airQuality.h"
#include "feeds/airQualityItem.h"
#include "feeds/cityDay.h"
#include "feeds/roundArchive.h"
#include "feeds/tideParser.h"
#include "feeds/weatherMapItem.h"

#include "feeds/FeedsTestSupport.h"
#include "sample-service/SampleForecastFeed.h"
#include "sample-service/SamplePlaces.h"

#include "platform/base/Clock.h"
#include "platform/base/TimeZone.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace {

// Reads in binary mode, so line ends reach the comparison as they are stored. A file that cannot
// be opened gives an empty string and no error here; the callers notice it later, as a feed that
// yields no forecast or as an empty expected list.
std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// The same path serves for reading a list and for rewriting it, so a write run replaces the list
// that later runs compare with.
std::string testFile(const std::string& name)
{
    return std::string(ZX_TESTDATA_DIR) + "/feeds/" + name;
}

// Writes each value exactly: doubles with all their digits, absent values as "-".
class FieldList {
public:
    // Seventeen significant digits are enough to tell any two different finite doubles apart: 0.1
    // is written as 0.10000000000000001, so even a change in the last bit shows up. The longest
    // such text is about 24 characters, well within the buffer.
    void put(const char* name, double value)
    {
        char text[64];
        std::snprintf(text, sizeof text, "%.17g", value);
        line(name, text);
    }
    void put(const char* name, int64_t value) { line(name, std::to_string(value)); }
    // Gives a plain int an exact match. Without this overload the conversions to int64_t, double
    // and bool would rank equally and the call would be ambiguous.
    void put(const char* name, int32_t value) { put(name, static_cast<int64_t>(value)); }
    // A bare const char* would land here too, because the built-in conversion from pointer to bool
    // beats the one to std::optional. Text must therefore arrive as a std::string or an optional.
    void put(const char* name, bool value) { line(name, value ? "yes" : "no"); }
    // The quotes keep three cases apart: an absent value is -, an empty text is "", and a text
    // that is itself a dash is "-". Nothing inside the text is escaped, so a line break in a value
    // continues on the next line of the list.
    void put(const char* name, const std::optional<std::string>& value)
    {
        line(name, value ? "\"" + *value + "\"" : "-");
    }
    // Dates are written as seconds since 1970, so the list holds the moment itself and not a text
    // that depends on a time zone or a locale.
    void put(const char* name, const std::optional<zx::Date>& value)
    {
        if (!value)
            return line(name, "-");
        put(name, value->timeIntervalSince1970());
    }
    // Each number is followed by a space, the last one too: 1 and 2 give "1 2 " and an empty
    // vector gives nothing after the equals sign. The stored lists contain these trailing spaces,
    // so an editor that strips them breaks the comparison.
    void put(const char* name, const std::vector<int32_t>& values)
    {
        std::string text;
        for (int32_t v : values)
            text += std::to_string(v) + " ";
        line(name, text);
    }
    // A header has no closing mark: the values below it belong to it until the next header, which
    // is how repeated names such as d, lat or text are told apart.
    void section(const std::string& name) { m_text += "[" + name + "]\n"; }
    const std::string& text() const { return m_text; }

private:
    // Text is only ever appended, so the order of the put calls is the order of the lines in the
    // stored lists. Renaming, moving or adding a call changes the output for all the feeds and
    // means writing the lists again.
    void line(const char* name, const std::string& value) { m_text += std::string(name) + "=" + value + "\n"; }
    std::string m_text;
};

void listItem(FieldList& out, const cityDay& d)
{
    out.put("type", d.getType());
    out.put("d", d.m_d());
    out.put("dt", d.m_dt());
    out.put("dt0", d.m_dt0());
    out.put("hi", d.getHi(1));
    out.put("hiF", d.getHiF());
    out.put("low", d.getLow(1));
    out.put("lowF", d.getLowF());
    out.put("windchill", d.getWindChill());
    out.put("windchillF", d.getWindChillF());
    out.put("heatindex", d.getHeatIndex());
    out.put("heatindexF", d.getHeatIndexF());
    out.put("watertemp", d.getWaterTemp());
    out.put("watertempF", d.m_watertempF());
    out.put("dewpoint", d.getDewPoint());
    out.put("precipitation", d.getPrecipitationAmount());
    out.put("precipitationSnow", d.getPrecipitationAmountSnow());
    out.put("windSpeed", d.m_dWindSpeed());
    out.put("windDirection", d.getM_iWindDirection());
    out.put("windText", d.m_strWindText());
    out.put("icon", d.getIcon());
    out.put("icon2", d.getIcon2());
    out.put("iconForeca", d.getIconForeca());
    out.put("text", std::optional<std::string>(d.getM_text()));
    out.put("nightText", std::optional<std::string>(d.getM_nightText()));
    out.put("short", d.m_short());
    out.put("desc", d.m_desc());
    out.put("descM", d.m_descM());
    out.put("uv", d.m_iUv());
    out.put("ppcp", d.m_iPpcp());
    out.put("hmid", d.m_iHmid());
    out.put("clc", d.m_iClc());
    out.put("sunr", d.m_strSunr());
    out.put("suns", d.m_strSuns());
    out.put("moonr", d.m_strMoonr());
    out.put("moons", d.m_strMoons());
    out.put("moonp", d.m_strMoonp());
    out.put("moonPhase", d.m_iMoonPhase());
    out.put("moonDay", d.m_iMoonDay());
    out.put("sunLen", d.m_iSunLen());
    out.put("sunDiff", d.m_iSunDiff());
    out.put("pressure", d.m_iPressure());
    out.put("pressureSea", d.m_iPressureSeaLevel());
    out.put("dayPart", d.m_eccDayPart());
    out.put("geoIndex", d.m_iGeoIndex());
    out.put("alertType", d.m_strAlertType());
    out.put("alertText", d.m_strAlertText());
    out.put("alarmH", d.m_idAlarmH());
    out.put("alertBegin", d.m_dtAlertBegin());
    out.put("alertEnd", d.m_dtAlertEnd());
    out.put("alertDateBegin", d.m_dtAlertDateBegin());
    out.put("alertDateEnd", d.m_dtAlertDateEnd());
    // An unset list writes no line at all, while one that is set but empty writes "archiveHours=",
    // so the two states stay distinct. The archive values below follow the same rule.
    if (d.m_parrHours())
        out.put("archiveHours", *d.m_parrHours());
    if (d.m_parrValues())
        out.put("archiveValues", *d.m_parrValues());
    for (const auto& q : d.m_arrEQItems()) {
        out.section("quake");
        out.put("dst", q->m_dDst());
        out.put("lat", q->m_dLat());
        out.put("lon", q->m_dLon());
        out.put("m", q->m_dM());
        out.put("depth", q->m_dD());
        out.put("text", q->m_strEQ());
        out.put("d", q->m_d());
        out.put("dt", q->get_dt());
    }
    if (const auto& sst = d.m_pSST()) {
        out.section("sea station");
        out.put("tempC", sst->m_iTempC());
        out.put("tempF", sst->m_fTempF());
        out.put("name", sst->m_strName());
        out.put("lat", sst->m_dLat());
        out.put("lon", sst->m_dLon());
    }
    // The parts an item may lack get a header only when they are present, so a part that is newly
    // lost or newly created shows as a difference at its header. The archive's entries have no
    // header of their own; each begins at its index line.
    if (const auto& archive = d.m_pRoundArchive()) {
        out.section("archive");
        out.put("from", archive->m_dFrom());
        out.put("to", archive->m_dTo());
        out.put("number", archive->m_iNumber());
        out.put("vector", archive->m_pVector());
        for (const auto& a : archive->m_pItems()) {
            out.put("index", a->m_iIndex());
            out.put("icon", a->m_iIcon());
            out.put("hi", a->m_dHi());
            out.put("lo", a->m_dLo());
            out.put("date", a->m_dDate());
            out.put("water", a->m_dWater());
            out.put("ppcp", a->m_dPPCP());
            out.put("amount", a->m_dPAmount());
        }
    }
    if (const auto& tide = d.m_pTideParser()) {
        out.section("tide");
        out.put("offset", tide->m_timezoneOffset());
        out.put("offsetAstro", tide->m_timezoneOffsetAstro());
        out.put("offsetMinMax", tide->m_timezoneOffsetMinMax());
        out.put("baseStart", tide->m_dBaseStart());
        out.put("baseEnd", tide->m_dBaseEnd());
        out.put("error", tide->errorParsing());
        // The cast selects the 64-bit overload whatever integer type getCRC returns; an unsigned
        // type would otherwise match several overloads equally well.
        out.put("crc", static_cast<int64_t>(tide->getCRC()));
        for (const auto& t : tide->getTides()) {
            out.put("tideType", t.m_ettType());
            out.put("tideDate", t.m_dDate());
            out.put("tideValue", t.m_dValue());
            out.put("tideIndex", t.m_iIndex());
            out.put("tideNext", t.m_iNextIndex());
        }
        for (const auto& a : tide->getAstro()) {
            out.put("astroType", a.m_eaaType());
            out.put("astroDate", a.m_dDate());
            out.put("astroIndex", a.m_iIndex());
        }
        // Loops over the addresses of both lists so that neither is copied, which needs both
        // getters to return references to the same type.
        for (const auto* list : { &tide->m_items(), &tide->m_ditems() }) {
            for (const auto& entry : *list) {
                // The name built from the key is a temporary that lives until put returns, long
                // enough because line copies it into the text.
                for (const auto& [key, value] : entry)
                    out.put(("entry " + key).c_str(), std::optional<std::string>(value));
            }
        }
    }
    if (const auto& air = d.m_pAirQuality()) {
        out.section("air quality");
        out.put("tagType", air->m_TagType());
        for (const auto& a : air->items()) {
            out.put("aqType", a->m_eaqType());
            out.put("aqTime", a->m_eaqTime());
            out.put("aqCategory", a->m_eaqCategory());
            out.put("aqName", a->m_sName());
            out.put("aqNameLoc", a->m_sNameLoc());
            out.put("aqDesc", a->m_sDesc());
            out.put("aqValue", a->m_sValue());
            out.put("aqUnit", a->m_sUnit());
            out.put("aqAQI", a->m_AQI());
            out.put("aqStation", a->m_sStationName());
            out.put("aqDate", a->m_dDate());
            out.put("aqFrom", a->m_dTimeFrom());
            out.put("aqTo", a->m_dTimeTo());
        }
    }
}

// The location's values come first, then one section per item in the order the forecast holds
// them, so a changed item order fails the comparison as a changed value does.
std::string listForecast(const cityCode& forecast)
{
    FieldList out;
    out.section("location");
    out.put("name", forecast.m_sLocName());
    out.put("nameG", forecast.m_sLocNameG());
    out.put("stateG", forecast.m_sLocStateG());
    out.put("nameW", forecast.m_sLocNameW());
    out.put("stateW", forecast.m_sLocStateW());
    out.put("nameF", forecast.m_sLocNameF());
    out.put("stateF", forecast.m_sLocStateF());
    out.put("code", forecast.m_sLocCode());
    out.put("codeWSI", forecast.m_sLocCodeWSI());
    out.put("codeForeca", forecast.m_sLocCodeForeca());
    out.put("euroAlert", forecast.m_sEuroAlert());
    out.put("alertStorm", forecast.m_sAlertStorm());
    out.put("euroRadar", forecast.m_sEuroRadar());
    out.put("euroGoes", forecast.m_sEuroGoes());
    out.put("lat", forecast.m_dLat());
    out.put("lon", forecast.m_dLon());
    out.put("gmt", forecast.m_GMT());
    out.put("gmtMin", forecast.m_GMTMin());
    out.put("supplied", forecast.m_pdtSupplied());
    for (const auto& item : forecast.m_pDays()) {
        out.section("item");
        listItem(out, *item);
    }
    return out.text();
}

// The device in New York, on a day whose coming hours cross the change to
// summer time.
class cityCodeParserFieldsTest : public FeedsTest {
protected:
    // Returns void because ASSERT_TRUE, ASSERT_FALSE and GTEST_SKIP leave the function with a
    // plain return. They end this helper and not the calling test, so the call should stay the
    // last statement there.
    void expectSameFields(const std::string& feed, const std::string& listName)
    {
        // A mask of 0 sets none of the skip bits, so the earthquake, archive, tide and air quality
        // sections are read as well. The units are passed explicitly instead of being left to the
        // parser's handling of nullopt.
        auto forecast = cityCodeParser::parseFeed(feed, 0, nullptr, cityCode::Units {});
        ASSERT_TRUE(forecast);
        std::string fields = listForecast(*forecast);
        // Just the presence of the variable counts: setting it to 0 also writes the lists. The
        // test then reports itself as skipped, so a write run is not mistaken for a successful
        // comparison.
        if (std::getenv("ZX_WRITE_FIELD_LISTS")) {
            // The stream is a temporary, so the file is flushed and closed at the end of this
            // statement.
            std::ofstream(testFile(listName), std::ios::binary) << fields;
            GTEST_SKIP() << "wrote " << listName;
        }
        std::string expected = readFile(testFile(listName));
        // A forecast's list has at least its location header, so an empty expectation means the
        // file is missing or blank. Without this check the failure would be reported below as too
        // many values.
        ASSERT_FALSE(expected.empty()) << listName;
        if (fields == expected)
            return;
        // Name the first value that differs.
        std::istringstream got(fields), want(expected);
        std::string a, b;
        for (int line = 1; std::getline(want, b); ++line) {
            // Stops at the first difference, since one missing or extra line shifts all that
            // follow. Lines count from 1, as in an editor. If the parse stored fewer values,
            // getline fails and the message shows nothing after "got".
            if (!std::getline(got, a) || a != b) {
                ADD_FAILURE() << listName << " line " << line << ": expected " << b << ", got " << a;
                return;
            }
        }
        // Reached when each expected line matched but the whole texts differ: the parse wrote
        // further lines, or the stored list has lost its final line break.
        ADD_FAILURE() << listName << ": the parse stores more values than expected";
    }

    zx::ScopedTimeZone m_zone { *zx::TimeZone::named("America/New_York") };
    // This is 10:00 in New York, two days before the clocks go forward on 14 March 2021. The time
    // must be fixed because the parser stamps items with the moment of reading until the feed
    // dates them.
    zx::ScopedManualClock m_clock { gmt(2021, 3, 12, 15) };
};

TEST_F(cityCodeParserFieldsTest, TheFullTestFeedIsReadToTheSameValues)
{
    expectSameFields(readFile(testFile("forecast-full.xml")), "forecast-full.fields.txt");
}

TEST_F(cityCodeParserFieldsTest, TheSampleServiceFeedIsReadToTheSameValues)
{
    // The feed is generated for the same moment the fixture's clock shows. A change to the
    // generator alters this list too, so a failure here alone may not come from the reader.
    auto place = zx::SamplePlaces::forCode("USNY0996");
    expectSameFields(zx::SampleForecastFeed::generate(place, gmt(2021, 3, 12, 15)), "sample-forecast.fields.txt");
}

// Its hours cross the return to winter time, where one hour of the clock comes twice.
TEST_F(cityCodeParserFieldsTest, TheSampleServiceFeedOverTheAutumnChangeIsReadToTheSameValues)
{
    // The feed starts at 11:00 New York time on 5 November 2021, two days before the clocks go
    // back on 7 November. The fixture's clock stays in March, so here the reading moment lies
    // months before the feed's own dates.
    auto place = zx::SamplePlaces::forCode("USNY0996");
    expectSameFields(
        zx::SampleForecastFeed::generate(place, gmt(2021, 11, 5, 15)), "sample-forecast-autumn.fields.txt");
}

} // namespace
