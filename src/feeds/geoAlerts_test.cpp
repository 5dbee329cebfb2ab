/*
 * Feeds hand-written answers to the alert-map reader and checks the areas, polygons, tracks and
 * exclusions that come out, along with the text helpers. The exclusion list lives in the shared
 * settings store and is read when a geoAlerts is made, so a case has to set the list first, then
 * make the object, then parse. The fixture clears the stored list before and after each test,
 * which keeps one test's exclusions out of the next.
 */
#include "feeds/geoAlerts.h"

#include "feeds/CAlertList.h"
#include "feeds/FeedsTestSupport.h"

#include "platform/base/Calendar.h"
#include "platform/base/Clock.h"
#include "settings/cfgService.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

class geoAlertsTest : public FeedsTest {
protected:
    void SetUp() override
    {
        FeedsTest::SetUp();
        CAlertList::registerWithSettings();
        cfgService::sharedCfgService()->setMapAlerts(std::nullopt);
    }
    void TearDown() override
    {
        // Cleared before the base class tears down, the reverse of the order in SetUp.
        cfgService::sharedCfgService()->setMapAlerts(std::nullopt);
        FeedsTest::TearDown();
    }

    // The type and the area's own identifier are separate numbers: area(12, 5) gives an alert with
    // t 12 and ID 5. Further elements go after them.
    static std::string area(int typeID, int id, const std::string& more = "")
    {
        return "<alert><t>" + std::to_string(typeID) + "</t><ID>" + std::to_string(id) + "</ID>" + more + "</alert>";
    }

    // Identifiers in list order, which is the order in which the areas closed.
    static std::vector<int32_t> ids(const geoAlerts& list)
    {
        std::vector<int32_t> found;
        for (const auto& alert : list.pLocations())
            found.push_back(alert->m_iID());
        return found;
    }
};

// Two identifiers of one alert group, and one of another group.
struct GroupMembers {
    // The -1 stays where no fitting group is found; the test using these asserts on group and
    // other before relying on the rest.
    int group { -1 };
    int first { -1 };
    int second { -1 };
    int other { -1 };
};

// Takes the identifiers from the table itself, so the test does not depend on which types a group
// holds. The first group with two or more entries gives the pair, and the first other group that
// is not empty gives the outsider.
GroupMembers membersOfAGroup()
{
    CAlertList table;
    GroupMembers members;
    for (int group = 0; group < CAlertList::kGroupCount; ++group) {
        if (table.getCountByType(group) >= 2) {
            members.group = group;
            members.first = table.getIDByType(group, 0);
            members.second = table.getIDByType(group, 1);
            break;
        }
    }
    for (int group = 0; group < CAlertList::kGroupCount; ++group) {
        if (group != members.group && table.getCountByType(group) > 0) {
            members.other = table.getIDByType(group, 0);
            break;
        }
    }
    return members;
}

} // namespace

TEST_F(geoAlertsTest, AreasWithTheirTextsTimesColoursAndPolygons)
{
    // The first area tries the awkward forms: a line feed before a number, letters after one,
    // vertices with a 0, an entry without a comma and polygons that come out empty. The second has
    // nothing but a colour, so its other fields show their defaults.
    const std::string answer = "<?xml version=\"1.0\"?><alerts>"
                               "<alert><type>Severe Thunderstorm Warning</type><desc>\nLine one\nThe storm moves east"
                               "</desc><beg>2020-05-14T12:00:00</beg><end>2020-05-14T13:30:00</end><ct>ff8000</ct>"
                               "<classID>\n123</classID><t>12a</t><ID>4711</ID><IDH>154</IDH>"
                               "<poli>40.1,-70.2 40.5,-70.0 0,-71 41,0 40.1,-70.2</poli>"
                               "<poli>39,-75   \n39.5,-75.5\n38.9,-75.2 nocomma</poli><poli>0,0</poli><poli/>"
                               "</alert>"
                               "<alert><ct> 0x00ff00</ct></alert>"
                               "</alerts>";
    geoAlerts list;
    ASSERT_TRUE(list.loadFromXML(answer));
    ASSERT_EQ(list.getCount(), 2);
    auto storm = list.getByIndex(0);
    EXPECT_EQ(storm->m_strType(), "Severe Thunderstorm Warning");
    EXPECT_EQ(storm->m_strDesc(), "\nLine one\nThe storm moves east");
    EXPECT_EQ(geoAlerts::preprocessAlertText(storm->m_strDesc()), "The storm moves east");
    EXPECT_EQ(storm->m_strAlertBeg(), "2020-05-14T12:00:00");
    EXPECT_EQ(storm->m_strAlertEnd(), "2020-05-14T13:30:00");
    EXPECT_EQ(storm->m_iColor(), 0xff8000u) << "orange";
    auto colour = CAlertList::colorWithRGBHex(storm->m_iColor(), 1);
    EXPECT_EQ(std::lround(colour.r * 255), 255);
    // 0x80 is 128, the middle byte of ff8000; the channels run from 0 to 1 and are scaled back by
    // 255.
    EXPECT_EQ(std::lround(colour.g * 255), 128);
    EXPECT_EQ(std::lround(colour.b * 255), 0);
    EXPECT_EQ(list.getByIndex(1)->m_iColor(), 0x00ff00u) << "pure green, with the prefix";
    EXPECT_EQ(storm->m_iClassID(), 123);
    EXPECT_EQ(storm->m_iTypeID(), 12);
    EXPECT_EQ(storm->m_iID(), 4711);
    EXPECT_EQ(storm->m_iIDH(), 154);
    EXPECT_EQ(list.getByIndex(1)->m_iID(), -1) << "an area without an identifier";

    // Four poli elements were sent; "0,0" and the empty one yield no vertex, and setPoli drops
    // them.
    ASSERT_EQ(storm->getCount(), 2) << "polygons without a vertex are left out";
    auto polygon = storm->getByIndex(0);
    // Of the five pairs, "0,-71" and "41,0" go. The repeated closing vertex stays, which makes
    // three.
    ASSERT_EQ(polygon->getCount(), 3) << "vertices with a 0 are dropped";
    EXPECT_NEAR(polygon->getCoordinateByIndex(1).latitude, 40.5, 1e-6);
    EXPECT_NEAR(polygon->getCoordinateByIndex(1).longitude, -70.0, 1e-6);
    EXPECT_EQ(polygon->getCoordinateByIndex(1).latitude, static_cast<double>(40.5f));
    // This is the line that shows the precision: 40.5 is exact as a float, but 40.1 is not, so a
    // vertex kept as a double would differ here.
    EXPECT_EQ(polygon->getCoordinateByIndex(0).latitude, static_cast<double>(40.1f)) << "single precision";
    auto lines = storm->getByIndex(1);
    // Parted at spaces, the text gives "39,-75", one token with the line break in it, and
    // "nocomma", which adds no vertex.
    EXPECT_EQ(lines->getCount(), 2) << "a line break inside a token does not split it";
    // Past the end, or below 0, a vertex comes back as infinity, while a missing polygon is a null
    // pointer.
    EXPECT_TRUE(std::isinf(polygon->getCoordinateByIndex(3).latitude));
    EXPECT_TRUE(std::isinf(polygon->getMapPointByIndex(-1).x));
    EXPECT_FALSE(storm->getByIndex(2));
}

TEST_F(geoAlertsTest, BoundingRectanglesInMapPoints)
{
    geoVector box(std::string("40,-75 42,-75 42,-70 40,-70"));
    auto rect = box.getBoundingRect();
    // Map points grow downwards, so the smallest y belongs to the northern edge, latitude 42, and
    // the largest to latitude 40.
    auto topLeft = zx::mapPointForCoordinate(zx::locationCoordinate2DMake(42, -75));
    auto bottomRight = zx::mapPointForCoordinate(zx::locationCoordinate2DMake(40, -70));
    EXPECT_DOUBLE_EQ(rect.minX(), topLeft.x);
    EXPECT_DOUBLE_EQ(rect.minY(), topLeft.y);
    EXPECT_DOUBLE_EQ(rect.maxX(), bottomRight.x);
    EXPECT_DOUBLE_EQ(rect.maxY(), bottomRight.y);
    EXPECT_EQ(box.getMapPointByIndex(0), zx::mapPointForCoordinate(box.getCoordinateByIndex(0)));

    // The longitudes 179 and -179 lie on either side of the meridian; such an area gets the null
    // rectangle instead of one spanning the world.
    EXPECT_TRUE(geoVector(std::string("-17,179 -18,-179 -19,178")).getBoundingRect().isNull())
        << "an area across the 180th meridian";
    EXPECT_TRUE(geoVector(std::nullopt).getBoundingRect().isNull());
    EXPECT_TRUE(geoVector(std::string("95,10 96,11")).getBoundingRect().isNull()) << "no vertex inside the world";
    // Latitude 95 is outside the world, but the single vertex left at 50,11 is enough for a
    // rectangle that is not null.
    EXPECT_FALSE(geoVector(std::string("95,10 50,11")).getBoundingRect().isNull());

    auto region = box.getBoundingRegion();
    // The centre is halfway in degrees: (40 + 42) / 2 = 41 and (-75 - 70) / 2 = -72.5. The
    // latitude span is checked loosely around 42 - 40 = 2.
    EXPECT_NEAR(region.center.latitude, 41, 1e-9);
    EXPECT_NEAR(region.center.longitude, -72.5, 1e-9);
    EXPECT_GT(region.span.latitudeDelta, 1.9);
    EXPECT_LT(region.span.latitudeDelta, 2.1);
}

TEST_F(geoAlertsTest, StormTracks)
{
    // Now is held at 12:00 UTC on 1 September 2020, so the points at 06:00, at 12:00 and at the
    // next midnight are earlier, equal and later on every run.
    zx::ScopedManualClock clock(zx::Calendar::gmt().date(2020, 9, 1, 12, 0, 0).timeIntervalSince1970());
    const std::string answer
        = "<alerts><alert><t>1</t><track>"
          "<pt lat=\"25.5\" lon=\"-80.25\" ws=\"95\" wg=\"110\" current=\"1\" t=\"2020-09-01T06:00:00\" "
          "stormType=\"HU\" tcdvlLbl=\"H\" wrad0=\"40\" wrad1=\"80\" wrad2=\"150\" wspd0=\"64\" wspd1=\"50\" "
          "wspd2=\"34\"/>"
          "<pt lat=\"26\" current=\"-5\" t=\"2020-09-01T12:00:00\" tcdvlLbl=\"R\"/>"
          "<pt lon=\"-81\" current=\"2\" t=\"2020-09-02T00:00:00\" tcdvlLbl=\"X\"/>"
          "<pt t=\"soon\"/>"
          "</track></alert></alerts><pt lat=\"1\"/>";
    geoAlerts list;
    // The last pt stands beside alerts, and a document may have one root element, hence the
    // wrapper.
    ASSERT_TRUE(list.loadFromXML("<root>" + answer + "</root>"));
    ASSERT_EQ(list.getCount(), 1);
    auto storm = list.getByIndex(0);
    // The fifth pt comes after the alert has closed, when no area is open to take it.
    ASSERT_EQ(storm->getPointCount(), 4) << "points outside an area are ignored";
    auto first = storm->getPointByIndex(0);
    EXPECT_EQ(first->getMapCoordinate(), zx::locationCoordinate2DMake(25.5, -80.25));
    EXPECT_EQ(first->m_ws(), 95);
    EXPECT_EQ(first->m_wg(), 110);
    EXPECT_EQ(first->m_iCurrent(), 1);
    EXPECT_EQ(first->m_esst(), 1);
    EXPECT_EQ(first->m_pstrType(), "HU");
    EXPECT_EQ(first->m_pstrLbl(), "H");
    EXPECT_EQ(first->m_espt(), 3);
    EXPECT_EQ(first->m_wrad2(), 150);
    EXPECT_EQ(first->m_wspd0(), 64);
    EXPECT_EQ(first->m_iIndex(), 0);
    EXPECT_EQ(first->getStateByDate(), 0) << "earlier than now";
    auto second = storm->getPointByIndex(1);
    // The number sent was -5, which is outside the known states and becomes -1.
    EXPECT_EQ(second->m_esst(), -1);
    EXPECT_EQ(second->m_espt(), 2) << "R is drawn like D";
    EXPECT_EQ(second->getMapCoordinate().longitude, 0) << "a missing coordinate is 0";
    EXPECT_EQ(second->getStateByDate(), 1) << "now";
    EXPECT_EQ(second->m_iIndex(), 1);
    auto third = storm->getPointByIndex(2);
    EXPECT_EQ(third->m_esst(), 2);
    // X is not a known label, so the symbol is 0.
    EXPECT_EQ(third->m_espt(), 0);
    EXPECT_EQ(third->getStateByDate(), 2) << "later than now";
    // "soon" does not match the time format, so the point has no time and counts as now.
    EXPECT_EQ(storm->getPointByIndex(3)->getStateByDate(), 1) << "no time";
    // Without the attribute no setter runs, and the default of -1 shows.
    EXPECT_EQ(storm->getPointByIndex(3)->m_iCurrent(), -1);
    EXPECT_FALSE(storm->getPointByIndex(4));

    trackPoint point(zx::locationCoordinate2DMake(1, 2));
    point.setlbl(std::string("D"));
    // Passing no label resets the symbol to 0 but leaves the earlier label text in place.
    point.setlbl(std::nullopt);
    EXPECT_EQ(point.m_espt(), 0);
    EXPECT_EQ(point.m_pstrLbl(), "D");
}

TEST_F(geoAlertsTest, ExcludedTypesAndGroupsHideExactlyTheirAreas)
{
    auto members = membersOfAGroup();
    ASSERT_GE(members.group, 0);
    ASSERT_GE(members.other, 0);
    // Areas 1 and 2 share a group, 3 is from another group and 4 has type 777. The fifth has the
    // outsider's type, but its own identifier equals the first member's type number, which would
    // expose a filter that compares the wrong field.
    std::string answer = "<alerts>" + area(members.first, 1) + area(members.second, 2) + area(members.other, 3)
        + area(777, 4) + area(members.other, members.first) + "</alerts>";
    struct Case {
        std::string list;
        std::vector<int32_t> kept;
    };
    // The stored list is numbers parted by commas; the doubled comma in the last case shows that
    // an empty entry excludes nothing.
    const std::vector<Case> cases {
        { "", { 1, 2, 3, 4, members.first } },
        // One type; the area whose own identifier equals that number stays.
        { std::to_string(members.first) + ",", { 2, 3, 4, members.first } },
        { std::to_string(1000 + members.group) + ",", { 3, 4, members.first } }, // the whole group
        { "777,", { 1, 2, 3, members.first } }, { "1042,,", { 1, 2, 3, 4, members.first } }, // no group 42
    };
    for (const auto& c : cases) {
        cfgService::sharedCfgService()->setMapAlerts(c.list.empty() ? std::nullopt : std::optional(c.list));
        // Made anew in each round, after the setting, because the constructor reads the list.
        geoAlerts list;
        ASSERT_TRUE(list.loadFromXML(answer)) << c.list;
        auto kept = ids(list);
        // Both sides are sorted because members.first comes from the table, so its place among 1
        // to 4 is not known here.
        std::sort(kept.begin(), kept.end());
        auto expected = c.kept;
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(kept, expected) << "excluded: " << c.list;
    }

    // The list is read when the object is made.
    cfgService::sharedCfgService()->setMapAlerts(std::string("777,"));
    geoAlerts early;
    cfgService::sharedCfgService()->setMapAlerts(std::nullopt);
    // The setting is already cleared, yet the object still applies the 777 it read when made: four
    // of the five areas remain.
    ASSERT_TRUE(early.loadFromXML(answer));
    EXPECT_EQ(early.getCount(), 4);
    EXPECT_EQ(early.pMapExcludedAlerts(), std::set<int32_t> { 777 });

    geoAlerts copy(early);
    EXPECT_EQ(copy.getCount(), 4);
    // Compares pointers, so equal means the very same area object.
    EXPECT_EQ(copy.getByIndex(0), early.getByIndex(0)) << "a copy shares the areas";
    EXPECT_EQ(copy.pMapExcludedAlerts(), early.pMapExcludedAlerts());
}

TEST_F(geoAlertsTest, TextsOutsideAnAreaAndMalformedAnswers)
{
    geoAlerts list;
    // The first alert lies outside alerts, so its t and ID are not applied. The stray type lies
    // inside alerts but outside an alert, so no area is open to take it.
    ASSERT_TRUE(list.loadFromXML("<x><alert><t>5</t><ID>9</ID></alert><alerts><type>stray</type>"
                                 "<alert><type>kept</type></alert></alerts></x>"));
    ASSERT_EQ(list.getCount(), 2) << "an area outside \"alerts\" still closes";
    EXPECT_EQ(list.getByIndex(0)->m_iID(), -1) << "but gets no values";
    EXPECT_EQ(list.getByIndex(1)->m_strType(), "kept");

    EXPECT_FALSE(list.loadFromXML(""));
    // The two areas of the answer before are gone: the list is emptied even when there is no data
    // to parse.
    EXPECT_EQ(list.getCount(), 0);
    // The second alert is not closed before the end of alerts, which is the fault; the first had
    // already joined the list.
    EXPECT_FALSE(list.loadFromXML("<alerts><alert><ID>1</ID></alert><alert><ID>2</ID></alerts>"));
    EXPECT_EQ(list.getCount(), 1) << "areas closed before the fault stay";
    // A document type declaration makes the parse fail, even with a well-formed root after it.
    EXPECT_FALSE(list.loadFromXML("<!DOCTYPE alerts><alerts/>"));
}

TEST_F(geoAlertsTest, TextHelpers)
{
    using Text = geoAlerts::Text;
    // The members first and second are the results expected of preprocessAlertText and
    // preprocessAlertText2 for the same text.
    struct Case {
        Text text;
        Text first;
        Text second;
    };
    // The last two rows mark the length limit: "\n\nabc" has five characters and loses two, while
    // "\nab" has three, not more than three, and stays whole in the second helper.
    const std::vector<Case> cases {
        { std::nullopt, std::nullopt, std::nullopt },
        { "plain", "plain", "plain" },
        { "head\nbody", "body", "head\nbody" },
        { "ends with a line feed\n", "ends with a line feed\n", "ends with a line feed\n" },
        { "\n\nabc", "abc", "abc" },
        { "\nab", "ab", "\nab" },
    };
    for (const auto& c : cases) {
        EXPECT_EQ(geoAlerts::preprocessAlertText(c.text), c.first) << c.text.value_or("nil");
        EXPECT_EQ(geoAlerts::preprocessAlertText2(c.text), c.second) << c.text.value_or("nil");
    }
    EXPECT_EQ(geoAlert::parseInt(std::string("\n123")), 123);
    EXPECT_EQ(geoAlert::parseInt(std::string("12a")), 12);
    EXPECT_EQ(geoAlert::parseInt(std::nullopt), -1);
    // A text without a number reads as 0, which keeps it apart from no text at all, -1.
    EXPECT_EQ(geoAlert::parseInt(std::string("x")), 0);
    // The line before the last line feed is cut off first, so "old" does not spoil the match.
    auto date = geoAlert::getDateFromString(std::string("old\n2020-05-14T12:30:00"));
    ASSERT_TRUE(date);
    EXPECT_EQ(date->timeIntervalSince1970(), zx::Calendar::gmt().date(2020, 5, 14, 12, 30, 0).timeIntervalSince1970());
    // Fails on two counts: a space in place of the T, and no seconds.
    EXPECT_FALSE(geoAlert::getDateFromString(std::string("2020-05-14 12:30")));
    EXPECT_EQ(geoAlerts::tagNumber("IDH"), geoAlerts::kIDH);
    // Element names are matched with regard to case, so "Alert" is not "alert".
    EXPECT_EQ(geoAlerts::tagNumber("Alert"), -1);
}
