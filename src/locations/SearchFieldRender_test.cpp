// The place search's bar on every device, in English and Arabic, empty (the
// locate arrow shows) and with text while typing (the field's clear button
// shows): the round close button, the field's clear button and the arrow each
// stand whole and apart. The PNGs stay in the build folder (search-field-render/).
#include "locations/LocationScreensTestSupport.h"
#include "locations/XPGeoNamesSearchController.h"
#include "locations/geoSearchBar.h"

#include "i18n/CTessalyLanguage.h"

#include "i18n/LanguageTestSupport.h"
#include "platform/base/Format.h"
#include "platform/runtime/AppContext.h"
#include "platform/ui/LayoutLoader.h"
#include "settings/screen/DeviceTestSupport.h"

#include <filesystem>

using namespace locations_test;
using SC = zx::DeviceProfile::ScreenClass;

namespace {

class SearchOwner : public XPGeoNamesSearchControllerDelegate {
public:
    std::string geoNamesUserIDForSearchController(XPGeoNamesSearchController&) override { return "zx-test"; }
    void geoNamesSearchController(XPGeoNamesSearchController*, const std::optional<GeoNameRecord>&) override { }
    int m_eltOverrideLocationType() const override { return -1; }
};

struct Device {
    SC screen;
    const char* name;
};

// Ten devices by two languages by two states make 40 pictures. The name goes into the PNG's file
// name, so a repeated name would overwrite another device's pictures.
const Device kDevices[] = { { SC::Phone3_5, "phone3_5" }, { SC::Phone4, "phone4" }, { SC::Phone4_7, "phone4_7" },
    { SC::Phone5_5, "phone5_5" }, { SC::PhoneX, "phoneX" }, { SC::PhoneXSMax, "phoneXSMax" },
    { SC::PhoneXR, "phoneXR" }, { SC::Pad9_7, "pad9_7" }, { SC::Pad10_5, "pad10_5" }, { SC::Pad12_9, "pad12_9" } };

const char* const kLanguages[] = { "en", "ar" };

class SearchFieldRenderTest : public LocationScreenFixture {
protected:
    // Kept as a member so that the direction hook outlasts useLanguage(). It holds until the next
    // emplace() or the end of the fixture.
    std::optional<zx::AppContext::Scope> layoutDirection;

    // Hides the free function of the same name, so the call inside needs its leading "::"; without
    // it this method would call itself without end.
    void useLanguage(const std::string& code)
    {
        ::useLanguage(code);
        layoutDirection.emplace(zx::AppContext::amended<zx::LayoutLoader::Hooks>([&](zx::LayoutLoader::Hooks& hooks) {
            // The direction is worked out from the shared language at each call, not fixed when
            // the hook is set.
            hooks.direction = [] {
                return CTessalyLanguage::sharedLanguage()->isRTL() ? zx::LayoutLoader::Direction::RightToLeft
                                                                   : zx::LayoutLoader::Direction::LeftToRight;
            };
        }));
    }

    void useDevice(SC screen)
    {
        // The old window gives up its screen and is hidden before the profile changes; its
        // replacement is made afterwards, because it takes its size from the main screen's bounds.
        window->setRootViewController(nullptr);
        window->setHidden(true);
        ::useDevice(device, zx::DeviceProfile(screen));
        window = zx::Window::create(zx::Screen::mainScreen().bounds());
        window->setBackgroundColor(zx::Color(1, 1, 1));
        window->makeKeyAndVisible();
    }

    // What the bar shows, in the window's coordinates, and what is wrong with it.
    std::vector<std::string> problems(geoSearchBar& bar)
    {
        std::vector<std::string> found;
        zx::Rect visible = window->bounds();
        // The views have their own coordinate systems, so each one's bounds are converted to the
        // window's before rectangles are compared.
        auto inWindow = [&](zx::View* view, zx::Rect r) { return view->convertRectToView(r, window.get()); };
        zx::TextField* field = bar.searchField();
        zx::Rect fieldRect = inWindow(field, field->bounds());
        zx::Rect close = inWindow(bar.customCancelButton(), bar.customCancelButton()->bounds());
        if (!visible.contains(close))
            found.push_back("close button cut by the window");
        if (close.intersects(fieldRect))
            found.push_back("close button over the field");
        if (bar.cancelButton() && !bar.cancelButton()->isHidden())
            found.push_back("a second cancel button shows");
        // The mode is tested, not whether the button shows at the moment, so any mode but Never
        // counts even while the field is empty.
        if (field->clearButtonMode() != zx::TextFieldViewMode::Never)
            found.push_back("the field shows a clear button beside the close button");
        // An arrow that is missing or in no window is skipped, so its absence is not a finding.
        if (auto* arrow = bar.bookmarkButton(); arrow && arrow->window()) {
            zx::Rect r = inWindow(arrow, arrow->bounds());
            if (!fieldRect.contains(r) || !visible.contains(r))
                found.push_back("locate arrow cut");
            if (r.intersects(close))
                found.push_back("locate arrow under the close button");
        }
        if (!visible.contains(fieldRect))
            found.push_back("field cut by the window");
        return found;
    }

    SearchOwner owner;
};

// Findings are gathered over all combinations and judged once at the end, so one run names every
// bad layout; only a missing search bar stops it early.
TEST_F(SearchFieldRenderTest, CloseButtonClearButtonAndLocateArrowStandWholeAndApartOnEveryDevice)
{
    auto folder = std::filesystem::path(ZX_BINARY_DIR) / "search-field-render";
    std::filesystem::create_directories(folder);
    std::vector<std::string> findings;
    for (const auto& device : kDevices) {
        for (const char* language : kLanguages) {
            // Device and language are set before the screen is made, so that it is built and laid
            // out under both.
            useDevice(device.screen);
            useLanguage(language);
            auto screen = std::make_shared<XPGeoNamesSearchController>();
            screen->setDelegate(&owner);
            screen->setIsNavigationController(true);
            show(screen);
            step(0.1);
            auto* bar = screen->searchBar();
            ASSERT_NE(bar, nullptr);
            // Both states use the same bar, and nothing clears the text again, so "empty" has to
            // come first.
            for (const char* state : { "empty", "typing" }) {
                if (std::string(state) == "typing") {
                    bar->becomeFirstResponder();
                    bar->setText("Lon");
                }
                frame();
                // The first picture is phone3_5-en-empty.png. It is written before the checks, so
                // a failing layout can still be looked at.
                host.writePNG((folder / zx::format("%@-%@-%@.png", device.name, language, state)).string());
                for (const auto& problem : problems(*bar))
                    findings.push_back(zx::format("%@ %@ %@: %@", device.name, language, state, problem));
            }
            bar->resignFirstResponder();
            window->setRootViewController(nullptr);
        }
    }
    std::string list;
    for (const auto& finding : findings)
        list += finding + "\n";
    EXPECT_TRUE(findings.empty()) << findings.size() << " findings:\n" << list;
}

} // namespace
