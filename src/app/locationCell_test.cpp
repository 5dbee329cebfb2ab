// A location row of the side menu while its delete button shows: the name
// of the place about to go stays whole and readable beside the button, in
// both reading directions. The PNGs stay in build/side-menu-render/.
#include "app/SideMenuTestSupport.h"

#include "app/locationCell.h"

#include "platform/ui/Button.h"
#include "platform/ui/Label.h"

#include <cmath>
#include <filesystem>

using namespace side_menu_test;

namespace {

using SC = zx::DeviceProfile::ScreenClass;

std::string confirmPngPath(const std::string& name)
{
    auto folder = std::filesystem::path(ZX_BINARY_DIR) / "side-menu-render";
    std::filesystem::create_directories(folder);
    return (folder / name).string();
}

// Bright pixels (the white name on the panel's grey) in a window rectangle (points).
int brightInkIn(const zx::Image& image, const zx::Rect& r)
{
    double scale = image.scale();
    int ink = 0;
    for (int y = int(r.minY() * scale); y < int(r.maxY() * scale); ++y) {
        for (int x = int(r.minX() * scale); x < int(r.maxX() * scale); ++x) {
            if (x < 0 || y < 0 || x >= image.pixelWidth() || y >= image.pixelHeight())
                continue;
            zx::Color p = image.pixel(x, y);
            if (p.r + p.g + p.b > 2.1)
                ++ink;
        }
    }
    return ink;
}

double shownAlpha(zx::View* view)
{
    double alpha = 1;
    for (; view; view = view->superview()) {
        if (view->isHidden())
            return 0;
        alpha *= view->alpha();
    }
    return alpha;
}

class DeleteConfirmationTest : public SideMenuTest {
protected:
    zx::Rect inWindow(zx::View* view) const { return view->convertRectToView(view->bounds(), window.get()); }
};

} // namespace

TEST_F(DeleteConfirmationTest, TheNameOfTheRowBeingDeletedStaysReadableBesideTheButton)
{
    struct Case {
        SC screenClass;
        const char* device;
        const char* code;
        const char* locale;
    };
    const Case cases[] = {
        { SC::Phone4, "phone4", "en", "en_US" },
        { SC::Phone4, "phone4", "ar", "ar_EG" },
        { SC::Pad12_9, "pad12_9", "en", "en_US" },
        { SC::Pad12_9, "pad12_9", "ar", "ar_EG" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.device) + " " + c.code);
        useDevice(c.screenClass);
        useLanguage(c.code, c.locale);
        setLocations({ { "10001", "New York" }, { "100002643743", "London" }, { "100002988507", "Paris" } });
        openMenu();
        reveal();
        // The header's minus: edit mode; then the row's delete control.
        menu->deleteLocation();
        settle();
        auto* row = dynamic_cast<locationCell*>(cell(0, 1));
        ASSERT_NE(row, nullptr);
        zx::Rect control = row->convertRectToView(row->editingControlRect(), window.get());
        host.tap(control.center());
        settle();
        ASSERT_EQ(table().rowShowingDeleteConfirmation(), std::optional(zx::IndexPath { 0, 1 }));
        auto image = frame();
        ASSERT_TRUE(image);
        image->writePNG(confirmPngPath(std::string("confirm-delete-") + c.device + "-" + c.code + ".png"));

        zx::Button* button = row->deleteConfirmationButton();
        ASSERT_NE(button, nullptr);
        zx::Rect buttonRect = inWindow(button);
        zx::Rect name = inWindow(row->textLabel());
        zx::Rect cellRect = inWindow(row);
        EXPECT_EQ(row->textLabel()->text(), "London");
        EXPECT_GT(shownAlpha(row->textLabel()), 0.99) << "the name shows";
        EXPECT_TRUE(inside(name, cellRect));
        EXPECT_FALSE(name.intersects(buttonRect)) << "the button leaves the name clear";
        // The whole name fits the room it has.
        EXPECT_LE(row->textLabel()->sizeThatFits({}).width, name.width() + 1);
        EXPECT_GT(brightInkIn(*image, name), 40) << "the name is drawn";
        // The rename field no longer stands over it.
        if (auto* field = row->getEditCtrl()) {
            EXPECT_LT(shownAlpha(field), 0.01);
        }
        // Its neighbours keep their rename fields.
        auto* other = dynamic_cast<locationCell*>(cell(0, 2));
        ASSERT_NE(other, nullptr);
        EXPECT_GT(shownAlpha(other->getEditCtrl()), 0.99);
        window->setRootViewController(nullptr);
    }
}
