/*
 * Checks the keyword rules, the search rebuild and the quick actions against the shared index and
 * action list. The fixture resets those and the main run loop before each test, and empties the
 * shared store after it. The rebuild and the quick actions finish on the main loop, so a test asks
 * for them, runs the loop until it is idle, and only then looks at the results.
 */
#include "settings/SettingsTestSupport.h"
#include "settings/ewtWidgetType.h"

#include "platform/runtime/RunLoop.h"
#include "platform/services/QuickActions.h"
#include "platform/services/SearchableIndex.h"

namespace {

class SearchIndexTest : public SettingsTest {
protected:
    void SetUp() override
    {
        SettingsTest::SetUp();
        ITextTranslator::registerShared(m_translator);
        zx::RunLoop::main().reset();
        zx::SearchableIndex::defaultSearchableIndex().resetForTesting();
        zx::QuickActions::shared().resetForTesting();
    }

    void TearDown() override
    {
        // The store is shared between tests, so saved locations would show up in the next one.
        // Index 0 is deleted until none is left, which needs no count kept in step with the
        // shrinking list.
        auto store = cfgService::sharedCfgService();
        while (store->count() > 0)
            store->deleteLocation(0);
        ITextTranslator::registerShared(nullptr);
        SettingsTest::TearDown();
    }

    // The titles of the program's items and the identifiers of the others, sorted.
    static std::vector<std::string> names()
    {
        // An item left over in the program's domain shows here even if it has no title: it adds an
        // empty string to the list. Sorting makes the comparison independent of the index's own
        // order.
        std::vector<std::string> result;
        for (const auto& item : zx::SearchableIndex::defaultSearchableIndex().items())
            result.push_back(
                item.domainIdentifier == cfgService::getAppID() ? item.attributeSet.title : item.uniqueIdentifier);
        std::sort(result.begin(), result.end());
        return result;
    }
};

TEST_F(SearchIndexTest, KeywordsFromTheName)
{
    using Words = std::vector<std::string>;
    // "Köln" and "São" hold a two-byte letter and must come out whole. "A B" is long enough as a
    // name but has no word of three characters, and the double space in "São  Tomé" must not give
    // an empty keyword.
    const std::pair<cfgService::Text, Words> rows[]
        = { { "New York", { "New", "York" } }, { "St Louis", { "Louis" } }, { "Rome", { "Rome" } }, { "Ny", {} },
              { "Köln", { "Köln" } }, { "A B", {} }, { "São  Tomé", { "São", "Tomé" } }, { std::nullopt, {} } };
    for (const auto& [name, words] : rows)
        EXPECT_EQ(cfgService::spotlightKeywords(name), words) << name.value_or("nil");
}

TEST_F(SearchIndexTest, TheRebuildReplacesTheProgramsItemsOnly)
{
    auto& index = zx::SearchableIndex::defaultSearchableIndex();
    // The two items differ in domain: the first has the program's own and must go, the second
    // another program's and must stay.
    zx::SearchableItem stale { "OLD-GUID", cfgService::getAppID(), {} };
    zx::SearchableItem foreign { "OTHER", "another.program", {} };
    index.indexSearchableItems({ stale, foreign });

    auto store = cfgService::sharedCfgService();
    auto newYork = sLocation::init("10001", "New York");
    store->addLocation(newYork);
    store->addLocation(sLocation::init("ITXX0067", "Rome"));
    cfgService::setupSpotlight();
    // Runs the deletion's callback and, through it, the pass that adds the items.
    zx::RunLoop::main().runUntilIdle();

    auto items = index.items();
    EXPECT_EQ(names(), (std::vector<std::string> { "New York", "OTHER", "Rome" }));
    // Found by identifier, which also proves that an item carries its location's GUID.
    auto ours = std::find_if(
        items.begin(), items.end(), [&](const auto& item) { return item.uniqueIdentifier == newYork->m_pGUID(); });
    ASSERT_NE(ours, items.end());
    // Spelled out, not taken from getAppID(), so that a change of the identifier fails here.
    EXPECT_EQ(ours->domainIdentifier, "ios_quorvadial");
    EXPECT_EQ(ours->attributeSet.contentType, zx::kContentTypeImage);
    EXPECT_EQ(ours->attributeSet.keywords, (std::vector<std::string> { "New", "York" }));
    // In the default language the text stands alone, without the leading "Weather, " of the other
    // languages.
    EXPECT_EQ(ours->attributeSet.contentDescription,
        "Weather forecast, current conditions, severe alerts, radar, earthquakes, NOAA buoys, tide predictions...");
    EXPECT_TRUE(
        std::none_of(items.begin(), items.end(), [](const auto& item) { return item.uniqueIdentifier == "OLD-GUID"; }));

    // New York was added first, so it is the one at index 0. The second rebuild must drop its item
    // without being told which location went.
    store->deleteLocation(0);
    cfgService::setupSpotlight();
    zx::RunLoop::main().runUntilIdle();
    EXPECT_EQ(names(), (std::vector<std::string> { "OTHER", "Rome" }));
}

TEST_F(SearchIndexTest, OtherLanguagesAndQuickActions)
{
    // A language other than the default one. The prefix marks each text that went through the
    // translator, so an untranslated one stands out.
    m_translator->language = 1031;
    m_translator->prefix = "de:";
    cfgService::sharedCfgService()->addLocation(sLocation::init("GMXX0087", "München"));
    cfgService::setupSpotlight();
    cfgService::setupQuickactions();
    EXPECT_TRUE(zx::QuickActions::shared().shortcutItems().empty()); // handed over on the main loop
    zx::RunLoop::main().runUntilIdle();

    auto items = zx::SearchableIndex::defaultSearchableIndex().items();
    ASSERT_EQ(items.size(), 1u);
    // Comparing rfind from position 0 with 0 asks whether the text starts so. The first "Weather"
    // has no "de:" because it is added after the translation.
    EXPECT_EQ(items[0].attributeSet.contentDescription.rfind("Weather, de:Weather forecast", 0), 0u);

    auto actions = zx::QuickActions::shared().shortcutItems();
    ASSERT_EQ(actions.size(), 4u);
    EXPECT_EQ(actions[0].type, "com.tessaly.ZephyrixClock.map");
    // Not "de:Radar & weather maps": other languages translate a different English source text.
    EXPECT_EQ(actions[0].localizedTitle, "de:Weather maps");
    EXPECT_EQ(actions[0].iconTemplateImageName, "icon-3d-map");
    EXPECT_EQ(actions[1].type, "com.tessaly.ZephyrixClock.alert");
    EXPECT_EQ(actions[2].localizedTitle, "de:10-day weather");
    EXPECT_EQ(actions[3].type, "com.tessaly.ZephyrixClock.hour");
    EXPECT_TRUE(actions[3].localizedSubtitle.empty());

    // Back in English, a second call must replace the titles set by the first.
    m_translator->language = ITextTranslator::kLanguageEnglish;
    m_translator->prefix.clear();
    cfgService::setupQuickactions();
    zx::RunLoop::main().runUntilIdle();
    EXPECT_EQ(zx::QuickActions::shared().shortcutItems()[0].localizedTitle, "Radar & weather maps");
}

TEST_F(SearchIndexTest, WidgetsTouchNeitherIndexNorActions)
{
    // A location is saved first, so that an empty index can only come from the widget check and
    // not from an empty store.
    cfgService::sharedCfgService()->addLocation(sLocation::init("10001", "New York"));
    cfgService::setWidgetType(ewtClockWidget);
    cfgService::setupSpotlight();
    cfgService::setupQuickactions();
    zx::RunLoop::main().runUntilIdle();
    EXPECT_TRUE(zx::SearchableIndex::defaultSearchableIndex().items().empty());
    EXPECT_TRUE(zx::QuickActions::shared().shortcutItems().empty());
}

} // namespace
