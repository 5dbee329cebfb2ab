/*
 * Checks the gazetteer by itself and then through a running sample service. The first three tests
 * look at entries, prefix search and line parsing in memory; the last one starts the service, asks
 * it over HTTP and reads the parsed XML replies. The two helpers serve that last test: one fetches
 * and parses a document, the other evens out how repeated elements are held.
 */
#include "sample-service/SampleGazetteer.h"
#include "sample-service/SampleHosts.h"
#include "sample-service/SampleService.h"

#include "platform/net/HttpClient.h"
#include "platform/xml/XmlDictionaryReader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

using namespace zx;

namespace {

// An absent name gives an empty list, and a value that is not a list becomes a list of one, so
// callers can count and index without caring how many elements the reply held.
XmlList records(const XmlValue& container, const std::string& name)
{
    const XmlValue* value = container.find(name);
    if (!value)
        return {};
    return value->isList() ? value->list() : XmlList { *value };
}

XmlDictionary document(SampleService& service, const std::string& host, const std::string& target)
{
    HttpRequest request;
    request.url = service.url(host, target);
    request.timeoutInterval = 5;
    auto result = HttpClient::sendSynchronousRequest(request);
    // These checks are EXPECT because gtest's ASSERT macros return without a value and do not
    // compile in a function that returns one. A failed parse is recorded and yields an empty
    // dictionary.
    EXPECT_EQ(result.statusCode(), 200) << target;
    auto dictionary = XmlDictionaryReader::dictionaryForXMLString(result.body);
    EXPECT_TRUE(dictionary) << target;
    return dictionary ? *dictionary : XmlDictionary {};
}

} // namespace

TEST(SampleGazetteerTest, HoldsTwoThousandPlacesWithDistinctCodes)
{
    auto& entries = SampleGazetteer::shared().entries();
    ASSERT_GE(entries.size(), 2000u);
    std::set<std::string> codes, forecaCodes;
    for (auto& entry : entries) {
        // insert().second is false for a code already in the set, so a duplicate fails here and
        // the message names it.
        EXPECT_TRUE(codes.insert(entry.place.code).second) << entry.place.code;
        EXPECT_TRUE(forecaCodes.insert(entry.place.codeForeca).second) << entry.place.codeForeca;
        EXPECT_FALSE(entry.place.name.empty());
        EXPECT_LE(std::abs(entry.place.latitude), 90.0) << entry.place.name;
        EXPECT_LE(std::abs(entry.place.longitude), 180.0) << entry.place.name;
    }
}

TEST(SampleGazetteerTest, PrefixSearchPutsTheMostPopulousPlaceFirst)
{
    const struct {
        std::string text;
        std::string name;
        std::string country;
    } cases[] = {
        { "Lon", "London", "United Kingdom" },
        { "lon", "London", "United Kingdom" },
        { "par", "Paris", "France" },
        { "Spring", "Springfield", "U.S." },
        { "zur", "Zurich", "Switzerland" },
    };
    for (auto& c : cases) {
        auto found = SampleGazetteer::shared().search(c.text, 10);
        // Has to be an ASSERT: the lines below index found[0], which an empty result does not
        // have.
        ASSERT_FALSE(found.empty()) << c.text;
        EXPECT_EQ(found[0]->place.name, c.name) << c.text;
        EXPECT_EQ(found[0]->place.country, c.country) << c.text;
    }
    // The short table's codes survive the merge with the gazetteer.
    EXPECT_EQ(SampleGazetteer::shared().search("London", 1)[0]->place.code, "UKXX0085");
    EXPECT_TRUE(SampleGazetteer::shared().search("qqqq").empty());
}

TEST(SampleGazetteerTest, ReadsOnlyWellFormedLines)
{
    // One usable line among three that must add nothing: a comment, a line without separators, and
    // one with six fields where the good one has seven. The good line ends in "\r\n", so finding
    // "62701", its last field, also shows that the carriage return does not stick to the code.
    SampleGazetteer gazetteer("# comment\n"
                              "Springfield|IL|US|39.80|-89.64|113000|62701\r\n"
                              "broken line\n"
                              "Nowhere|X|XYZ|1|2|3\n");
    std::size_t builtIn = SamplePlaces::known().size();
    ASSERT_EQ(gazetteer.entries().size(), builtIn + 1);
    auto* springfield = gazetteer.find("62701");
    ASSERT_NE(springfield, nullptr);
    EXPECT_EQ(springfield->place.state, "IL");
    EXPECT_EQ(springfield->place.country, "U.S.");
    // Both codes must lead to the same stored entry, hence the comparison of pointers.
    EXPECT_EQ(gazetteer.find(springfield->place.codeForeca), springfield);
}

TEST(SampleGazetteerTest, ServiceAnswersPlaceZipNearestAndStationLookups)
{
    SampleService service;
    ASSERT_TRUE(service.start());

    auto search = document(service, SampleHosts::locationHost(SampleHosts::places, 1),
        "/tessalylocation/getLocation.aspx?type=2&coordinates=1&filter=Lon&max=5&page=0&la=en&order=1");
    auto places = records(search["locations"], "l");
    ASSERT_EQ(places.size(), 5u);
    EXPECT_EQ(places[0].textFor("N"), "London");
    EXPECT_EQ(search["locations"].textFor("next"), "1");

    auto second = document(service, SampleHosts::locationHost(SampleHosts::places, 1),
        "/tessalylocation/getLocation.aspx?filter=Lon&max=5&page=1");
    auto more = records(second["locations"], "l");
    ASSERT_FALSE(more.empty());
    // Pages count from 0: page 0 named "1" as the next one, and page 1 must not begin with the
    // same place again.
    EXPECT_NE(more[0].textFor("F"), places[0].textFor("F"));

    // A ZIP code of the gazetteer through the forwarded forecast request.
    auto zip = document(service, SampleHosts::locationHost(SampleHosts::places, 2),
        "/wsi/wsiservices.aspx?url=http://xoap.example/weather/local/98101?cc=*&dayf=10&prod=xoap");
    EXPECT_EQ(zip["weather"].find("LN")->textFor("text"), "Seattle");

    auto nearest = document(service, SampleHosts::locationHost(SampleHosts::places, 3),
        "/wsi/wsiservices.aspx?url=locfind&lat=48.20000000&lon=16.37000000&foreca=1&hideStreetName=1&la=en");
    auto near = records(nearest["ls"], "l");
    // Vienna may stand anywhere in the list; its rank among the nearest places is not checked.
    EXPECT_TRUE(std::any_of(near.begin(), near.end(), [](auto& r) { return r.textFor("N") == "Vienna"; }));

    auto buoys
        = document(service, SampleHosts::locationHost(SampleHosts::stations, 4), "/tessalysst/getSST.aspx?filter=san");
    auto stations = records(buoys["ls"], "SST");
    EXPECT_GT(stations.size(), 10u);
    EXPECT_LE(stations.size(), 100u);

    auto tides = document(service, SampleHosts::locationHost(SampleHosts::tideStations, 5),
        "/tide/tideservices.aspx?geofilter=&lat=-33.90000000&lon=151.20000000");
    // at(0) throws on an empty list, which gtest reports as a failure of this test.
    EXPECT_EQ(records(tides["ls"], "ltide").at(0).textFor("name"), "Sydney Harbour");
}
