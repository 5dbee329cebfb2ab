/*
 * Checks the air-quality parser, its look-ups and the category table, and then the map station
 * list, against fixture documents. Each test parses its own copy, so no state passes between them.
 * The expected indexes, counts and values follow the order and content of the fixtures, so a
 * change there has to be matched here.
 */
#include "feeds/airMapLocations.h"
#include "feeds/airQuality.h"

#include "feeds/FeedsTestSupport.h"

#include "platform/base/TimeZone.h"

#include <gtest/gtest.h>

namespace {

TEST(airQuality, ReadsValuesWithTheirTextsAndTimes)
{
    airQuality values;
    ASSERT_TRUE(values.loadFromXML(fixture("air-quality.xml")));
    ASSERT_EQ(values.getCount(), 6);
    // Items keep the document's order, which is why the test can address them by index.
    auto current = values.getAirQualityItem(0);
    EXPECT_EQ(current->m_eaqType(), 999);
    EXPECT_EQ(current->m_eaqTime(), airQualityItem::kCurrent);
    EXPECT_EQ(current->m_AQI(), 55);
    EXPECT_EQ(current->m_sStationName(), "Mitte \u00d6st") << "percent escapes are decoded";
    EXPECT_EQ(current->m_dTimeFrom(), gmt(2020, 5, 14, 10));
    EXPECT_EQ(current->m_dTimeTo(), gmt(2020, 5, 14, 11));
    // A current value that gives a time span but no day keeps the missing mark in its day field.
    EXPECT_EQ(current->m_dDate(), airQualityItem::kMissing);
    EXPECT_EQ(values.getAirQualityItem(1)->m_sUnit(), "%C2%B5g/m3") << "units are taken as they are";
    EXPECT_EQ(values.getAirQualityItem(2)->m_dDate(), gmt(2020, 5, 14));

    auto odd = values.getAirQualityItem(5);
    EXPECT_EQ(odd->m_eaqTime(), -1) << "allDay 2 leaves the time kind";
    EXPECT_EQ(odd->m_dTimeFrom(), airQualityItem::kMissing) << "an unreadable time stays missing";
    // With six items, index 5 is the last; 6 and -1 fall just outside on either side and must
    // answer null.
    EXPECT_FALSE(values.getAirQualityItem(6));
    EXPECT_FALSE(values.getAirQualityItem(-1));
}

TEST(airQuality, LooksUpDaysAndCurrentValues)
{
    // Day look-ups depend on the device's zone, so it is pinned for this test; otherwise the
    // results would vary with the machine.
    zx::ScopedTimeZone zone(*zx::TimeZone::named("America/New_York"));
    airQuality values;
    ASSERT_TRUE(values.loadFromXML(fixture("air-quality.xml")));

    // 14 May 22:30 in New York is already 15 May in UTC; the device's calendar day counts.
    zx::Date lateEvening(gmt(2020, 5, 15, 2, 30));
    auto day = values.getAirQualityItemFor(lateEvening, 2, airQuality::kAnyKind);
    ASSERT_TRUE(day);
    ASSERT_EQ(day->size(), 1u);
    EXPECT_EQ(day->front()->m_AQI(), 110);

    // 16:00 UTC is noon in New York, so both clocks agree on 15 May here; kind 999 also narrows
    // the look-up to the overall index.
    auto nextDay = values.getAirQualityItemFor(zx::Date(gmt(2020, 5, 15, 16)), 2, 999);
    ASSERT_TRUE(nextDay);
    ASSERT_EQ(nextDay->size(), 1u) << "the value of allDay 2 is never found";
    EXPECT_EQ(nextDay->front()->m_AQI(), 160);

    // A date years away from the fixture's shows that type 1 does not compare days, although a
    // date must still be given, as the last check confirms.
    auto current = values.getAirQualityItemFor(zx::Date(gmt(2031, 1, 1, 12)), 1, airQuality::kAnyKind);
    ASSERT_TRUE(current);
    EXPECT_EQ(current->size(), 2u) << "current values of any day";

    EXPECT_FALSE(values.getAirQualityItemFor(lateEvening, 3, airQuality::kAnyKind));
    EXPECT_FALSE(values.getAirQualityItemFor(std::nullopt, 1, airQuality::kAnyKind));
}

TEST(airQuality, CategoriesHaveTextsAndColours)
{
    // A fresh item has category -1, which lies outside the table and so has neither text nor
    // colour.
    airQualityItem item;
    EXPECT_FALSE(item.getCategoryText());
    EXPECT_FALSE(item.getCategoryColor());
    item.setM_eaqCategory(2);
    EXPECT_EQ(item.getCategoryText(), "Unhealthy for Sensitive Groups");
    EXPECT_EQ(item.getCategoryColor(), airQualityItem::colorFromHexString("#FF7E00"));
    EXPECT_EQ(item.getCategoryTextColor(), zx::Color::black());
    EXPECT_EQ(airQualityItem::getCategoryColorForCategory(3), airQualityItem::colorFromHexString("#FF0000"));
    EXPECT_EQ(airQualityItem::getCategoryTextColorForCategory(3), zx::Color::white());
    // 6 is the first number past the last category.
    EXPECT_FALSE(airQualityItem::getCategoryTextColorForCategory(6));
    EXPECT_EQ(airQualityItem::colorFromHexString("#zz"), zx::Color::black());
    EXPECT_EQ(airQualityItem::colorFromHexString("#8F3F97"), zx::Color::fromRGB8(0x8F, 0x3F, 0x97));
}

TEST(airMapLocations, ReadsStations)
{
    airMapLocations stations;
    stations.loadFromXML(fixture("air-quality-map.xml"));
    ASSERT_EQ(stations.getCount(), 4);
    auto first = stations.getByIndex(0);
    EXPECT_EQ(first->m_strName(), "Old%20Town") << "map station names are taken unchanged";
    EXPECT_EQ(first->m_eaqtTime(), 0);
    EXPECT_NEAR(first->m_sLocaiton().latitude, 52.52, 1e-5);
    EXPECT_EQ(first->m_iAQI(), 42);
    EXPECT_EQ(first->m_itzOffsetMinutes(), 60);
    EXPECT_EQ(first->m_strStationCode(), "DE001");
    EXPECT_EQ(stations.getByIndex(1)->m_eaqtTime(), -1) << "allDay 0 with day 1";
    EXPECT_EQ(stations.getByIndex(1)->m_eaqcCategory(), 3);
    EXPECT_EQ(stations.getByIndex(2)->m_eaqtTime(), 1);
    EXPECT_EQ(stations.getByIndex(2)->m_sLocaiton(), zx::kLocationCoordinate2DInvalid) << "lat without lon";
    EXPECT_EQ(stations.getByIndex(3)->m_sLocaiton(), zx::kLocationCoordinate2DInvalid) << "lat -10000";
    EXPECT_FALSE(stations.getByIndex(-1));
    EXPECT_FALSE(stations.getByIndex(4));

    // Loading again replaces the earlier four stations instead of adding to them, and empty input
    // leaves none.
    stations.loadFromXML("");
    EXPECT_EQ(stations.getCount(), 0);
}

} // namespace
