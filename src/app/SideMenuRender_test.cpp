// The side menu drawn offscreen, open beside the main screen, on a phone and
// a tablet in four languages (Arabic mirrored). The PNGs stay in
// build/side-menu-render/.
#include "app/SideMenuTestSupport.h"

#include "app/UITableViewCellFixed.h"
#include "app/locationCell.h"
#include "app/sharingCell.h"

#include "platform/base/Locale.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"

#include <cmath>
#include <filesystem>

using namespace side_menu_test;

namespace {

using SC = zx::DeviceProfile::ScreenClass;

// Creates the folder on demand, so a picture can be written in a fresh build tree; an existing
// folder is left as it is.
std::string menuPngPath(const std::string& name)
{
    auto folder = std::filesystem::path(ZX_BINARY_DIR) / "side-menu-render";
    std::filesystem::create_directories(folder);
    return (folder / name).string();
}

// Pixels of a window rectangle (points) that differ clearly from the colour.
int menuInkIn(const zx::Image& image, const zx::Rect& r, const zx::Color& ground)
{
    // The rectangle is in points and the image in pixels. At scale 2, x from 10.5 to 20 covers
    // pixels 21 to 39.
    double scale = image.scale();
    int ink = 0;
    for (int y = int(r.minY() * scale); y < int(r.maxY() * scale); ++y) {
        for (int x = int(r.minX() * scale); x < int(r.maxX() * scale); ++x) {
            // Parts of the rectangle outside the image add nothing, so a label drawn off screen
            // counts as blank.
            if (x < 0 || y < 0 || x >= image.pixelWidth() || y >= image.pixelHeight())
                continue;
            zx::Color p = image.pixel(x, y);
            // The three channel differences are summed. Against a ground of 0.25, a grey of 0.36
            // differs by 0.33 and counts, while 0.34 differs by 0.27 and does not.
            if (std::fabs(p.r - ground.r) + std::fabs(p.g - ground.g) + std::fabs(p.b - ground.b) > 0.3)
                ++ink;
        }
    }
    return ink;
}

// Switches devices and languages through the fixture's useDevice and useLanguage.
class SideMenuRenderTest : public SideMenuTest {
protected:
    // Views in different parents can only be compared, or looked up in the window's picture, once
    // their bounds are in window coordinates.
    zx::Rect inWindow(zx::View* view) const { return view->convertRectToView(view->bounds(), window.get()); }
};

} // namespace

// Runs the same checks for two devices in four languages, eight passes in one test, each leaving
// its own PNG.
TEST_F(SideMenuRenderTest, ThePanelIsLegibleOnAPhoneAndATabletInFourLanguages)
{
    struct Device {
        SC screenClass;
        const char* name;
    };
    struct Language {
        const char* code;
        const char* locale;
    };
    const Device devices[] = { { SC::Phone4_7, "phone4_7" }, { SC::Pad12_9, "pad12_9" } };
    const Language languages[] = { { "en", "en_US" }, { "ru", "ru_RU" }, { "ar", "ar_EG" }, { "ja", "ja_JP" } };
    for (const auto& d : devices) {
        for (const auto& language : languages) {
            // Names the pass in a failure message, for example "pad12_9 ar", since every pass
            // shares the same assertions.
            SCOPED_TRACE(std::string(d.name) + " " + language.code);
            // Device and language are set before openMenu, so the container and the menu are built
            // under them.
            useDevice(d.screenClass);
            useLanguage(language.code, language.locale);
            setLocations({ { "Current location Foreca", "Massachusetts Avenue, Cambridge" }, { "10001", "New York" },
                { "100002643743", "London" } });
            openMenu();
            reveal();
            zx::RunLoop::main().advanceAndRun(4.5); // the promotion strip turns once
            auto image = frame();
            // A failed ASSERT leaves the whole test, so the remaining devices and languages are
            // not drawn either.
            ASSERT_TRUE(image);
            // Written before the layout checks, so the picture is there to look at when one of
            // them fails.
            image->writePNG(menuPngPath(std::string("menu-") + d.name + "-" + language.code + ".png"));

            bool rtl = std::string(language.code) == "ar";
            zx::Rect panel = inWindow(menu->m_pTableView());
            EXPECT_NEAR(panel.width(), root->anchorLeftRevealAmount(), 0.5);
            // The panel touches the window's right edge in Arabic too; only its contents are
            // mirrored.
            EXPECT_NEAR(panel.maxX(), window->bounds().maxX(), 0.5);
            for (int row = 0; row < 3; ++row) {
                auto* location = dynamic_cast<locationCell*>(cell(0, row));
                ASSERT_NE(location, nullptr);
                zx::Rect name = inWindow(location->textLabel());
                EXPECT_TRUE(inside(name, panel)) << row;
                // A frame of the right size may still be drawn empty, so some pixels must stand
                // out from the panel's grey.
                EXPECT_GT(menuInkIn(*image, name, zx::Color(0.25, 0.25, 0.25)), 20) << "name of row " << row;
                zx::Rect icon = inWindow(location->providerIcon());
                zx::Rect detail = inWindow(location->detailTextLabel());
                // With an icon from x = 300 to 320, the detail text must end by 300.5 in Arabic
                // and start no earlier than 319.5 in the other languages.
                if (rtl)
                    EXPECT_LE(detail.maxX(), icon.minX() + 0.5) << "the provider icon leads at the right";
                else
                    EXPECT_GE(detail.minX(), icon.maxX() - 0.5);
            }
            // Section 1 holds the menu items. Their title and icon may not overlap at all; no half
            // point is allowed here.
            for (int row = 0; row < 3; ++row) {
                auto* item = dynamic_cast<UITableViewCellFixed*>(cell(1, row));
                ASSERT_NE(item, nullptr);
                zx::Rect title = inWindow(item->textLabel());
                zx::Rect icon = inWindow(item->icon());
                EXPECT_TRUE(inside(title, panel) && inside(icon, panel));
                EXPECT_GT(menuInkIn(*image, icon, zx::Color(0.25, 0.25, 0.25)), 10);
                if (rtl)
                    EXPECT_LE(title.maxX(), icon.minX());
                else
                    EXPECT_GE(title.minX(), icon.maxX());
                // The title fits its label.
                EXPECT_LE(item->textLabel()->sizeThatFits({}).width, title.width() + 1) << item->textLabel()->text();
            }
            auto* sharing = dynamic_cast<sharingCell*>(cell(2, 0));
            ASSERT_NE(sharing, nullptr);
            for (const auto& target : sharingCell::targets())
                EXPECT_TRUE(inside(inWindow(sharing->buttonForCode(target.code)), panel)) << target.image;
            // The header's add and edit buttons stand at the trailing end.
            auto* header = menu->headerView(0);
            ASSERT_NE(header, nullptr);
            // A negative value means no button found yet, so only the first button in subview
            // order sets the position.
            double firstButtonX = -1;
            for (auto& child : header->subviews()) {
                if (dynamic_cast<zx::Button*>(child.get()) && firstButtonX < 0)
                    firstButtonX = inWindow(child.get()).minX();
            }
            // The trailing end is the left half in Arabic and the right half otherwise. For a
            // panel from 95 to 375 the dividing line is 235.
            if (rtl)
                EXPECT_LT(firstButtonX, panel.minX() + panel.width() / 2);
            else
                EXPECT_GT(firstButtonX, panel.minX() + panel.width() / 2);
            // Takes this pass's container off the window before the next pass changes the device
            // and language.
            window->setRootViewController(nullptr);
        }
    }
}
