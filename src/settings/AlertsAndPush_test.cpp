/*
 * Checks the exclusion lists, their parsing, the group names and the push numbers, all through
 * cfgService. The fixture registers a small alert table whose IDs can be worked out by hand: group
 * 3 holds 30, 31 and 32, group 4 holds 40. Within a fixture test the steps build on the list left
 * by the ones before, so their order matters. The last two tests call static functions and need no
 * store.
 */
#include "settings/SettingsTestSupport.h"

#include "settings/IAlertTypeTable.h"
#include "settings/ewtWidgetType.h"

namespace {

class SmallAlertTable final : public IAlertTypeTable {
public:
    int getCountByType(int group) const override { return group == 3 ? 3 : group == 4 ? 1 : 0; }
    int getIDByType(int group, int index) const override { return group * 10 + index; }
    // Dividing by ten undoes getIDByType, so 31 gives group 3 and 40 gives group 4. IDs outside 30
    // to 40 give -1.
    int getTypeByID(int alertID) const override { return alertID >= 30 && alertID < 41 ? alertID / 10 : -1; }
};

class AlertsAndPushTest : public LoadedStoreTest {
protected:
    void SetUp() override
    {
        LoadedStoreTest::SetUp();
        // The table is shared by the whole process, so TearDown has to take it out again before
        // other tests run.
        IAlertTypeTable::registerShared(std::make_shared<SmallAlertTable>());
    }
    void TearDown() override
    {
        IAlertTypeTable::registerShared(nullptr);
        LoadedStoreTest::TearDown();
    }
};

TEST_F(AlertsAndPushTest, SingleTypesAndWholeGroups)
{
    m_store->updateExcludedMapAlerts(5, true);
    EXPECT_EQ(m_store->getMapAlerts(), "5,");
    m_store->updateExcludedMapAlerts(5, false);
    // Removing the last entry drops the setting itself, not just its text.
    EXPECT_FALSE(m_store->hasSetting(Setting::ExcludedMapAlerts));

    m_store->updateExcludedMapAlerts(30, true);
    m_store->updateExcludedMapAlerts(31, true);
    EXPECT_EQ(m_store->getAlertTypePartiallyExcluded(1003), 1);
    m_store->updateExcludedMapAlerts(32, true);
    EXPECT_EQ(m_store->getAlertTypePartiallyExcluded(1003), 2);
    m_store->updateExcludedMapAlerts(1003, true); // the group entry replaces its members
    EXPECT_EQ(m_store->getMapAlerts(), "1003,");
    EXPECT_EQ(m_store->getAlertTypePartiallyExcluded(1003), 2);

    m_store->updateExcludedMapAlerts(31, true); // one member breaks the group entry up
    EXPECT_EQ(m_store->getMapAlerts(), "31,");
    EXPECT_EQ(m_store->getAlertTypePartiallyExcluded(1003), 1);
    m_store->updateExcludedMapAlerts(40, true);
    EXPECT_EQ(m_store->getAlertTypePartiallyExcluded(1004), 2); // its only member
    // The list is "31,40," here with no 1003 in it; removing the group still takes out its member
    // 31 and leaves group 4 alone.
    m_store->updateExcludedMapAlerts(1003, false);
    EXPECT_EQ(m_store->getMapAlerts(), "40,");
    EXPECT_EQ(m_store->getAlertTypePartiallyExcluded(1003), 0);
    EXPECT_EQ(m_store->getAlertTypePartiallyExcluded(1007), 0); // a group without members

    m_store->setMapAlerts(std::string("999,7,"));
    // The table answers -1 for 77, and 1000 - 1 is 999.
    m_store->updateExcludedMapAlerts(77, true); // unknown to the table: its "group" 999 goes
    EXPECT_EQ(m_store->getMapAlerts(), "7,77,");
}

TEST_F(AlertsAndPushTest, TheTwoListsAreKeptApart)
{
    m_store->updateExcludedAlerts(1, 30, true);
    EXPECT_EQ(m_store->getExcludedAlerts(1), "30,");
    EXPECT_EQ(m_store->textForKey(SettingsTable::key(Setting::ExcludedPushAlerts)), "30,");
    EXPECT_EQ(m_store->getExcludedAlerts(0), std::nullopt);
    EXPECT_TRUE(m_store->isAlertExcluded(1, 30));
    EXPECT_FALSE(m_store->isAlertExcluded(30));
    // Kind 2 names no list: reading gives nothing, and the write below must not land in the map's
    // row.
    EXPECT_EQ(m_store->getExcludedAlerts(2), std::nullopt);
    m_store->setExcludedAlerts(2, std::string("1,"));
    EXPECT_FALSE(m_store->hasSetting(Setting::ExcludedMapAlerts));
    m_store->setExcludedAlerts(1, std::nullopt);
    EXPECT_FALSE(m_store->hasSetting(Setting::ExcludedPushAlerts));
}

TEST_F(AlertsAndPushTest, WidgetBuildsHaveNoTable)
{
    cfgService::setWidgetType(ewtDayWidget);
    // The fixture's table is registered and the list is empty, so the 2 comes from the widget type
    // alone.
    EXPECT_EQ(m_store->getAlertTypePartiallyExcluded(1003), 2);
    m_store->updateExcludedMapAlerts(30, true);
    EXPECT_FALSE(m_store->hasSetting(Setting::ExcludedMapAlerts));
}

TEST(AlertsAndPushClassOperations, ExclusionListTexts)
{
    using List = std::vector<int>;
    EXPECT_EQ(cfgService::strVectorToArrayRetained(std::nullopt), List {});
    EXPECT_EQ(cfgService::strVectorToArrayRetained(std::string("5,")), List { 5 });
    EXPECT_EQ(cfgService::strVectorToArrayRetained(std::string(",,5,,1003,,")), (List { 5, 1003 }));
    // A token that is not a number still takes its place in the list, as 0.
    EXPECT_EQ(cfgService::strVectorToArrayRetained(std::string("12;x,7")), (List { 12, 0, 7 }));
    EXPECT_EQ(cfgService::alertType2String(0), "T-storms & tornadoes");
    // 0 and 14 are the two ends of the name table; 15 and -1 lie just outside it.
    EXPECT_EQ(cfgService::alertType2String(14), "Custom...");
    EXPECT_EQ(cfgService::alertType2String(15), "");
    EXPECT_EQ(cfgService::alertType2String(-1), "");
}

TEST(AlertsAndPushClassOperations, NegativeBadgeNumbers)
{
    auto translator = std::make_shared<FakeTranslator>();
    ITextTranslator::registerShared(translator);
    EXPECT_EQ(cfgService::pushFormat2(5), 5);
    EXPECT_EQ(cfgService::pushFormat2(0), 0);
    EXPECT_EQ(cfgService::pushFormat2(-7), 7000000);
    // -19 is the last value multiplied by a million and -20 the first multiplied by a thousand, so
    // the pair pins the boundary.
    EXPECT_EQ(cfgService::pushFormat2(-19), 19000000);
    EXPECT_EQ(cfgService::pushFormat2(-20), 20000);
    EXPECT_EQ(cfgService::pushFormat2(-25), 25000);
    // The registered translator is this same object, so the next call already sees the Indian
    // locale.
    translator->indian = true;
    EXPECT_EQ(cfgService::pushFormat2(-7), 700000);
    ITextTranslator::registerShared(nullptr);
}

} // namespace
