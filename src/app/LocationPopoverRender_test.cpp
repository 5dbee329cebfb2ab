// The header's location popover drawn offscreen on phones of three sizes and
// a large tablet, in English, Russian, Arabic and Japanese: it opens under
// the name, inside the screen, with one legible row per saved location and
// the shown one selected; a row chosen shows that location and closes it.
// The PNGs stay in build/main-screen-render/.
#include "app/MainScreenTestSupport.h"

#include "controls/KVPopoverController.h"
#include "settings-ui/LocationsVC.h"

#include "platform/base/Format.h"
#include "platform/base/Locale.h"
#include "platform/gfx/Image.h"
#include "platform/gfx/TextLayout.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"

#include <cmath>
#include <filesystem>

using namespace main_screen_test;

namespace location_popover_test {

using SC = zx::DeviceProfile::ScreenClass;

std::string popoverPNG(const std::string& name)
{
    auto folder = std::filesystem::path(ZX_BINARY_DIR) / "main-screen-render";
    std::filesystem::create_directories(folder);
    return (folder / name).string();
}

// Light pixels (the rows' white text) inside a rectangle of the screen, in points.
int lightInk(const zx::Image& image, const zx::Rect& r)
{
    double scale = image.scale();
    int ink = 0;
    for (int y = int(r.minY() * scale); y < int(r.maxY() * scale); ++y) {
        for (int x = int(r.minX() * scale); x < int(r.maxX() * scale); ++x) {
            if (x < 0 || y < 0 || x >= image.pixelWidth() || y >= image.pixelHeight())
                continue;
            zx::Color c = image.pixel(x, y);
            ink += c.r + c.g + c.b > 2.4;
        }
    }
    return ink;
}

// Switches devices and languages through the fixture's useDevice and useLanguage.
class LocationPopoverRenderTest : public MainScreenTest { };

} // namespace location_popover_test

using namespace location_popover_test;

TEST_F(LocationPopoverRenderTest, ThePopoverListsTheLocationsLegiblyOnEveryDeviceAndLanguage)
{
    const SC devices[] = { SC::Phone4, SC::Phone4_7, SC::PhoneX, SC::Pad12_9 };
    const char* deviceNames[] = { "phone4", "phone4_7", "phoneX", "pad12_9" };
    const std::pair<const char*, const char*> languages[]
        = { { "en", "en_US" }, { "ru", "ru_RU" }, { "ar", "ar_EG" }, { "ja", "ja_JP" } };
    const std::vector<std::pair<std::string, std::string>> places
        = { { "10001", "New York" }, { "100002643743", "Лондон" }, { "02108", "بوسطن" }, { "100001850147", "東京" } };
    for (int d = 0; d < 4; ++d) {
        for (const auto& [code, locale] : languages) {
            SCOPED_TRACE(std::string(deviceNames[d]) + " " + code);
            useDevice(devices[d]);
            useLanguage(code, locale);
            // The list reports identifiers, which the screen tells from codes
            // by their form: the locations keep the ones they were made with.
            setLocations({});
            for (const auto& [placeCode, placeName] : places)
                cfg->addLocation(sLocation::init(placeCode, placeName));
            cfg->setCityPosition(1);
            open();
            screen->touchesBeganOnName();
            auto* popover = screen->popoverController();
            ASSERT_NE(popover, nullptr);
            zx::RunLoop::main().advanceAndRun(1);
            auto image = frame();
            ASSERT_TRUE(image);
            image->writePNG(popoverPNG(std::string("location-popover-") + deviceNames[d] + "-" + code + ".png"));

            auto* list = dynamic_cast<LocationsVC*>(popover->contentViewController().get());
            ASSERT_NE(list, nullptr);
            EXPECT_EQ(list->ListType(), LocationsVC::kMainList);
            // The card lies on the screen, below the header's name it points at.
            zx::Rect screenRect = zx::Screen::mainScreen().bounds();
            zx::Rect card = list->view()->convertRectToView(list->view()->bounds(), nullptr);
            EXPECT_TRUE(inside(card, screenRect)) << card.minX() << " " << card.minY() << " " << card.maxY();
            zx::Rect name = screen->nameLabel()->frame();
            EXPECT_GE(card.minY(), name.maxY() - 0.5);
            EXPECT_NEAR(card.midX(), screenRect.midX(), 2);
            // One row per location, the shown one selected, each name drawn in its row.
            auto* table = list->m_myTableView();
            ASSERT_EQ(table->numberOfRowsInSection(0), int(places.size()));
            auto selected = table->indexPathForSelectedRow();
            ASSERT_TRUE(selected);
            EXPECT_EQ(selected->row, 1);
            for (int row = 0; row < int(places.size()); ++row) {
                auto cell = table->cellForRowAtIndexPath(zx::IndexPath(0, row));
                ASSERT_TRUE(cell) << row;
                auto* text = cell->textLabel();
                EXPECT_EQ(text->text(), places[size_t(row)].second);
                zx::Rect rect = text->convertRectToView(text->bounds(), nullptr);
                EXPECT_TRUE(inside(rect, card)) << row;
                zx::Size size = zx::TextLayout::measure(text->text(), text->font());
                EXPECT_LE(size.width, rect.width()) << text->text();
                if (row != 1) {
                    EXPECT_GT(lightInk(*image, rect), 10) << "row " << row << " is drawn";
                }
            }

            // A row chosen shows its location and closes the popover.
            list->didSelectRowAtIndexPath(*table, zx::IndexPath(0, 2));
            EXPECT_EQ(screen->m_iCurrentCtrl(), 2);
            EXPECT_EQ(screen->nameLabel()->text(), places[2].second);
            EXPECT_EQ(screen->popoverController(), nullptr);
            window->setRootViewController(nullptr);
            screen.reset();
            zx::RunLoop::main().runUntilIdle();
        }
    }
}

// The main list follows the main screen's look: black labels on a light blur
// in the light scheme and over the maps, white labels on a dark blur
// otherwise; the other lists stay dark.
TEST_F(LocationPopoverRenderTest, TheMainListFollowsTheColourSchemeAndTheMaps)
{
    struct Case {
        int scheme;
        int mode;
        int listType;
        bool light;
    };
    const Case cases[] = { { 0, 0, LocationsVC::kMainList, false }, { 1, 0, LocationsVC::kMainList, true },
        { 0, 2, LocationsVC::kMainList, true }, { 0, 3, LocationsVC::kMainList, true },
        { 0, 1, LocationsVC::kMainList, false }, { 1, 0, 2, false }, { 0, 3, 4, false } };
    setLocations({ { "10001", "New York" }, { "02108", "Boston" } });
    auto host = zx::View::create({ 0, 0, 320, 480 });
    for (const auto& c : cases) {
        SCOPED_TRACE(zx::format("scheme %d, mode %d, list %d", c.scheme, c.mode, c.listType));
        cfg->setColorScheme(c.scheme);
        cfg->setGUIMode(c.mode);
        auto list = std::make_shared<LocationsVC>(host.get());
        list->setListType(c.listType);
        list->loadViewIfNeeded();
        EXPECT_EQ(list->getHardwareBlurEffectStyle(), std::optional<int>(c.light ? 1 : 2));
        int row = list->hasExtraRow() ? 1 : 0;
        auto cell = list->cellForRowAtIndexPath(*list->m_myTableView(), zx::IndexPath(0, row));
        ASSERT_TRUE(cell);
        zx::Color expected = c.light ? zx::Color(0, 0, 0) : zx::Color(1, 1, 1);
        EXPECT_EQ(cell->textLabel()->textColor(), expected);
        EXPECT_EQ(cell->detailTextLabel()->textColor(), expected);
    }
    cfg->setGUIMode(0);

    // The light scheme's popover as the header opens it, for a look.
    cfg->setColorScheme(1);
    open();
    screen->touchesBeganOnName();
    ASSERT_NE(screen->popoverController(), nullptr);
    zx::RunLoop::main().advanceAndRun(1);
    auto image = frame();
    ASSERT_TRUE(image);
    image->writePNG(popoverPNG("location-popover-light.png"));
    window->setRootViewController(nullptr);
    screen.reset();
    zx::RunLoop::main().runUntilIdle();
    cfg->setColorScheme(0);
}
