// The screen catalogue holds every screen the program has lists of: each
// registered settings screen, each popover class, each events tab, each
// alert kind and each widget program in both display modes has an entry, so that a sweep over the catalogue misses
// none.
#include "app/ScreenCatalogue.h"

#include "events/buoyCtrl.h"

#include <algorithm>

namespace screen_catalogue_test {

using namespace screen_catalogue;

class ScreenCatalogueTest : public Stage { };

std::set<std::string> subjects(const std::vector<Entry>& list, Kind kind)
{
    std::set<std::string> found;
    for (const auto& entry : list)
        if (entry.kind == kind)
            found.insert(entry.subject);
    return found;
}

} // namespace screen_catalogue_test

using screen_catalogue_test::ScreenCatalogueTest;

TEST_F(ScreenCatalogueTest, EveryScreenTheProgramListsHasAnEntry)
{
    using namespace screen_catalogue;
    using screen_catalogue_test::subjects;
    auto list = entries();
    struct Listed {
        Kind kind;
        std::vector<std::string> names;
    };
    std::vector<std::string> tabs;
    for (int tab = 0; tab < ctrlEvents::kTabCount; ++tab)
        tabs.push_back(std::to_string(tab));
    std::vector<std::string> widgets;
    for (int type : { ewtClockWidget, ewtDayWidget, ewtNowWidget })
        for (int mode : { 0, 1 })
            widgets.push_back(widgetSubject(type, mode));
    const Listed listed[] = { { Kind::Settings, SettingsScreenRegistry::classNames() },
        { Kind::Popover, popoverClasses() }, { Kind::EventsTab, tabs }, { Kind::Dialog, alertKinds() },
        { Kind::ModePage, { "0", "1", "2", "3" } }, { Kind::Widget, widgets } };
    // The registry was filled by the program's wiring, as at start.
    EXPECT_GE(SettingsScreenRegistry::classNames().size(), 30u);
    for (const auto& [kind, names] : listed) {
        auto covered = subjects(list, kind);
        for (const auto& name : names)
            EXPECT_TRUE(covered.count(name)) << kindName(kind) << " \"" << name << "\" has no catalogue entry";
    }
    for (Kind kind : { Kind::SideMenu, Kind::AddCity, Kind::Widget, Kind::ShareText })
        EXPECT_FALSE(subjects(list, kind).empty()) << kindName(kind);
    std::set<std::string> names;
    for (const auto& entry : list)
        EXPECT_TRUE(names.insert(entry.name).second) << "two entries named " << entry.name;
}

// The buoy's popover shows the values its marker carries: the card loads
// them from nowhere else, so a popover made without them is blank but for
// the station's name.
TEST_F(ScreenCatalogueTest, TheBuoyPopoverShowsItsStationsValues)
{
    using namespace screen_catalogue;
    for (auto screenClass : { zx::DeviceProfile::ScreenClass::Phone3_5, zx::DeviceProfile::ScreenClass::Phone4 }) {
        useDevice(screenClass);
        clear();
        rewind();
        for (const auto& entry : entries())
            if (entry.name == "popover-point-buoy")
                entry.show(*this);
        ASSERT_TRUE(m_popover);
        auto* point = dynamic_cast<wxMapPopover*>(m_popover->contentViewController().get());
        auto* card = point ? dynamic_cast<buoyCtrl*>(point->buoyPanel()) : nullptr;
        ASSERT_TRUE(card);
        EXPECT_FALSE(card->isEmpty()) << "no section of the buoy's card has a value";
    }
}
