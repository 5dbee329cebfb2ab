/*
 * Checks the alert table's counts, order, identifiers and colours, its registration with the
 * settings, and its absence in widgets. Expected values are written out here instead of being
 * derived from the table, so changing a row means changing them too. The widget type is shared by
 * the whole process: the tests rely on it being ewtApplication, and the one that changes it sets
 * it back.
 */
#include "feeds/CAlertList.h"

#include "settings/cfgService.h"
#include "settings/ewtWidgetType.h"

#include <gtest/gtest.h>

#include <set>

namespace {

// Ties the two kinds of lookup together: each identifier found by position must lead back to the
// same group and title.
TEST(CAlertList, GroupsHoldTheirTypesInIdentifierOrder)
{
    CAlertList list;
    const int expectedCounts[] = { 9, 19, 7, 9, 7, 7, 6, 2, 4, 15, 11, 11, 4, 31 };
    int total = 0;
    for (int group = 0; group < CAlertList::kGroupCount; ++group) {
        EXPECT_EQ(list.getCountByType(group), expectedCounts[group]) << "group " << group;
        // Identifiers start at 1, so 0 lets the first row of a group pass the strictly rising
        // check.
        int previous = 0;
        for (int n = 0; n < list.getCountByType(group); ++n) {
            int id = list.getIDByType(group, n);
            EXPECT_GT(id, previous) << "group " << group << " row " << n;
            EXPECT_EQ(list.getTypeByID(id), group);
            EXPECT_EQ(list.getTitleByID(id), list.getNameByType(group, n));
            previous = id;
        }
        total += list.getCountByType(group);
    }
    EXPECT_EQ(total, 142);
    // 14 and -1 lie just outside the valid groups 0 to 13.
    EXPECT_EQ(list.getCountByType(14), 0);
    EXPECT_EQ(list.getCountByType(-1), 0);
}

// Scans from below the first identifier to well past the last, so a stray extra row shows up as
// readily as a missing one.
TEST(CAlertList, IdentifiersCoverTheServiceNumbersWithTheirGaps)
{
    CAlertList list;
    std::set<int> present;
    for (int id = -5; id < 200; ++id) {
        // Zero counts as present because it is the number of a real group.
        if (list.getTypeByID(id) >= 0)
            present.insert(id);
        else
            EXPECT_EQ(list.getTitleByID(id), std::nullopt) << id;
    }
    std::set<int> expected;
    for (int id = 1; id <= 125; ++id)
        expected.insert(id);
    for (int id : { 127, 128, 129, 130 })
        expected.insert(id);
    for (int id = 141; id <= 153; ++id)
        expected.insert(id);
    EXPECT_EQ(present, expected);
}

TEST(CAlertList, LookupsAnswerTheTableAndMissingMarks)
{
    CAlertList list;
    struct Case {
        int group;
        int index;
        int id;
        const char* title;
    };
    const Case cases[] = {
        { 0, 0, 92, "Severe Thunderstorm Warning" },
        { 0, 8, 130, "Extreme Rainfall Warning" },
        { 1, 18, 147, "Small Craft Advisory For Hazardous Seas" },
        { 7, 1, 45, "Freezing Fog Advisory" },
        { 12, 3, 118, "Volcano Warning" },
        { 13, 0, 1, "911 Telephone Outage Emergency" },
        { 13, 30, 153, "LunarEclipse" },
    };
    for (const auto& c : cases) {
        EXPECT_EQ(list.getIDByType(c.group, c.index), c.id);
        EXPECT_EQ(list.getNameByType(c.group, c.index), std::string(c.title));
    }
    // Group 0 has nine types, so index 9 is the first one past its end.
    EXPECT_EQ(list.getIDByType(0, 9), -1);
    EXPECT_EQ(list.getIDByType(0, -1), -1);
    EXPECT_EQ(list.getNameByType(0, 9), std::nullopt);
    EXPECT_EQ(list.getColorByType(0, 9), std::nullopt);
    EXPECT_EQ(list.getTitleByID(126), std::nullopt);
    EXPECT_EQ(list.getTypeByID(126), -1);
    EXPECT_EQ(list.getTypeByID(153), 13);
}

TEST(CAlertList, ColoursAreOpaqueRedFirst)
{
    CAlertList list;
    // Tornado Warning is the fourth type of group 0, Severe Thunderstorm Warning the first.
    EXPECT_EQ(list.getNameByType(0, 3), std::string("Tornado Warning"));
    EXPECT_EQ(list.getColorByType(0, 3), zx::Color::fromRGB8(0x17, 0x17, 0x00, 1.0));
    EXPECT_EQ(list.getColorByType(0, 0), zx::Color::fromRGB8(0x1D, 0x5D, 0xFF, 1.0));
    // The top byte 0xAA must vanish, and the opacity must come from the 0.5 passed in.
    EXPECT_EQ(CAlertList::colorWithRGBHex(0xAA102030, 0.5), zx::Color::fromRGB8(0x10, 0x20, 0x30, 0.5));
}

TEST(CAlertList, SettingsReachTheTableOnceRegistered)
{
    CAlertList::registerWithSettings();
    auto table = IAlertTypeTable::shared();
    EXPECT_EQ(table->getCountByType(13), 31);
    EXPECT_EQ(table->getIDByType(7, 0), 22);
    EXPECT_EQ(table->getTypeByID(147), 1);
}

TEST(CAlertList, WidgetsCarryNoTable)
{
    cfgService::setWidgetType(ewtNowWidget);
    CAlertList list;
    EXPECT_EQ(list.getCountByType(13), 0);
    EXPECT_EQ(list.getNameByType(0, 0), std::nullopt);
    EXPECT_EQ(list.getColorByType(0, 0), std::nullopt);
    EXPECT_EQ(list.getIDByType(0, 0), -1);
    EXPECT_EQ(list.getTitleByID(92), std::nullopt);
    EXPECT_EQ(list.getTypeByID(92), -1);
    // Without this, tests that run later in the same process would find an empty table.
    cfgService::setWidgetType(ewtApplication);
    EXPECT_EQ(list.getTypeByID(92), 0);
}

} // namespace
