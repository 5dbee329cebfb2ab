// The map popovers (layers, the point popover of a city, a buoy, a tide and an
// air-quality station, and the alerts popover) drawn on every device in
// English, Russian, Arabic and Japanese: each shown text whole, apart from the
// others and the icons, large enough and legible, and the popover within the
// window even when its point lies at the window's edge. The pictures go to
// <build>/map-popovers-legibility/.

#include "map/layers/PopoverTestSupport.h"
#include "map/layers/alertMapOptionsPopover.h"
#include "map/layers/alertMapPopover.h"
#include "map/layers/wxMapPopover.h"

#include "controls/KVPopoverController.h"
#include "controls/LegibilityTestSupport.h"
#include "forecast/ctrlDetail.h"
#include "forecast/forecastCtrl.h"

#include "platform/map/OfflineBaseMap.h"
#include "platform/runtime/AppContext.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Slider.h"

#include <cstdlib>
#include <filesystem>

using popovertest::PanelsTest;
using SC = zx::DeviceProfile::ScreenClass;

namespace popover_legibility {

struct Language {
    const char* code;
    const char* locale;
    const char* tag;
};
const Language kLanguages[] = {
    { "en-US", "en_US", "en" },
    { "ru-RU", "ru_RU", "ru" },
    { "ar-SA", "ar_SA", "ar" },
    { "ja-JP", "ja_JP", "ja" },
};

struct Device {
    SC screen;
    const char* tag;
};
const Device kDevices[] = {
    { SC::Phone3_5, "phone-3.5" },
    { SC::Phone4, "phone-4" },
    { SC::Phone4_7, "phone-4.7" },
    { SC::Phone5_5, "phone-5.5" },
    { SC::PhoneX, "phone-x" },
    { SC::PhoneXSMax, "phone-xs-max" },
    { SC::PhoneXR, "phone-xr" },
    { SC::Pad9_7, "pad-9.7" },
    { SC::Pad10_5, "pad-10.5" },
    { SC::Pad12_9, "pad-12.9" },
};

struct Point {
    int type;
    const char* tag;
    const char* station;
};
const Point kPoints[] = {
    { wxMapPopover::kForecastCity, "city", nullptr },
    { wxMapPopover::kWaterPoint, "buoy", "44025" },
    { wxMapPopover::kTideStation, "tide", "8518750" },
    { wxMapPopover::kAirStation, "air", "8518750" },
};

// Findings still open, each with why; the test fails on any other.
const legibility::KnownFinding kKnownFindings[] = {
    { "^tide-.*: contrast [0-9.]+: \"(2\\.14(m|\u00A0[^\"]+)|12:10.*|١٢:١٠.*)\"",
        "white on the tide page's light blue high-water tile" },
    { "^city-.*: over an icon: ", "the humidity caption reaches into its drops icon's frame" },
    { "^air-.*: small \\(8\\.00 pt\\): ", "the pollutant value's fine print" },
    { "^air-.*: beyond the popover: ", "the station popover is 220 points high; the lower rows scroll" },
    { "^alerts-.*: contrast [0-9.]+: ", "white text on the alerts popover's light frosted ground over the light map" },
};

// ZX_LEGIBILITY_ALL=1 lists the known findings too.
bool known(const std::string& finding)
{
    return !std::getenv("ZX_LEGIBILITY_ALL") && legibility::isKnown(finding, kKnownFindings);
}

class MapPopoversLegibilityTest : public PanelsTest {
protected:
    void SetUp() override
    {
        PanelsTest::SetUp();
        m_context.emplace(zx::AppContext::amended([](zx::AppContext& context) { ctrlDetail::install(context); }));
        m_folder = std::filesystem::path(ZX_BINARY_DIR) / "map-popovers-legibility";
        std::filesystem::create_directories(m_folder);
    }
    void TearDown() override
    {
        PanelsTest::TearDown();
        m_context.reset();
    }
    // The detail pager of the forecast panels, as the program hands it on.
    std::optional<zx::AppContext::Scope> m_context;
    void present(std::shared_ptr<zx::ViewController> content, zx::Size size, zx::Point anchor, unsigned arrows)
    {
        m_popover = std::make_shared<KVPopoverController>(std::move(content));
        m_popover->setPopoverContentSize(size);
        m_popover->setContainerViewProperties(KVPopoverController::improvedContainerViewProperties());
        auto root = zx::View::create(window->bounds());
        // The popover's ground is the map, blurred: its light land is the hardest case for white texts.
        root->setBackgroundColor(zx::OfflineBaseMap::kLandColor);
        window->addSubview(root);
        m_popover->presentPopoverFromRect(zx::Rect(anchor, zx::Size(1, 1)), root.get(), arrows, false);
    }
    // Draws, checks and takes the popover down.
    // `wholeRows`: the popover holds no list, so a text its edge slices is cut
    // even inside a scroll view.
    void check(const std::string& name, bool wholeRows = false, const legibility::Limits& limits = {})
    {
        host.renderFrame();
        auto picture = host.renderFrame();
        auto path = (m_folder / (name + ".png")).string();
        EXPECT_TRUE(host.writePNG(path));
        for (const auto& problem : legibility::problems(*window, picture.get(), limits))
            findings.push_back(name + ": " + problem);
        if (auto* shown = m_popover->view()) {
            zx::Rect frame = shown->convertRectToView(shown->bounds(), nullptr);
            if (!maptestWithin(window->bounds(), frame))
                findings.push_back(name + ": popover beyond the window");
            for (const auto& text : legibility::texts(*shown))
                if (wholeRows
                    && !maptestWithin(
                        frame.intersection(legibility::detail::visiblePart(*text.view, text.box)), text.box))
                    findings.push_back(name + ": beyond the popover: \"" + text.text + "\"");
        }
        for (const auto* knob : sliderKnobsCut(*window))
            findings.push_back(name + ": slider knob cut flat (tag " + std::to_string(knob->tag()) + ")");
        m_popover->dismissPopoverAnimated(false);
        m_popover.reset();
        for (const auto& sub : std::vector(window->subviews()))
            sub->removeFromSuperview();
    }
    // Sliders whose knob is taller than what they and the views above them show.
    static std::vector<const zx::Slider*> sliderKnobsCut(const zx::View& root)
    {
        std::vector<const zx::Slider*> cut;
        if (root.isHidden())
            return cut;
        if (auto* slider = dynamic_cast<const zx::Slider*>(&root)) {
            zx::Rect local = slider->bounds();
            zx::Rect knob = slider->convertRectToView(
                slider->thumbRectForBounds(local, slider->trackRectForBounds(local), slider->value()), nullptr);
            zx::Rect bounds = slider->convertRectToView(local, nullptr);
            zx::Rect shown = legibility::detail::visiblePart(*slider, bounds.intersection(knob));
            if (shown.height() < knob.height() - 0.5)
                cut.push_back(slider);
        }
        for (const auto& child : root.subviews())
            for (const auto* found : sliderKnobsCut(*child))
                cut.push_back(found);
        return cut;
    }
    static bool maptestWithin(const zx::Rect& outer, const zx::Rect& inner)
    {
        return inner.minX() >= outer.minX() - 0.5 && inner.minY() >= outer.minY() - 0.5
            && inner.maxX() <= outer.maxX() + 0.5 && inner.maxY() <= outer.maxY() + 0.5;
    }
    std::shared_ptr<KVPopoverController> m_popover;
    std::filesystem::path m_folder;
    std::vector<std::string> findings;
};

TEST_F(MapPopoversLegibilityTest, EveryPopoverIsLegibleOnEveryDeviceInFourLanguages)
{
    for (const auto& device : kDevices) {
        useDevice(device.screen);
        zx::Rect screen = window->bounds();
        for (const auto& language : kLanguages) {
            ::useLanguage(language.code, language.locale);
            std::string suffix = std::string("-") + device.tag + "-" + language.tag;

            cfg->setAlertAppFeatures(2 | 16 | 1 | 64);
            cfg->setAlertMapOptions(16 | 1 | 4);
            auto layers = std::make_shared<alertMapOptionsPopover>();
            layers->setPstrLocation(std::string("10001"));
            layers->setEuroAlert(std::string("1"));
            layers->setEuroRadar(std::string("1"));
            layers->setEuroGoes(std::string("1"));
            layers->initWithNibName("alertMapOptionsPopover");
            present(std::make_shared<zx::NavigationController>(layers), layers->preferredContentSize(),
                zx::Point(screen.maxX() - 30, screen.maxY() - 30), KVPopoverArrowDirectionAny);
            check("layers" + suffix);

            for (const auto& kind : kPoints) {
                auto point = std::make_shared<wxMapPopover>(window.get(), kind.type, 0);
                point->setM_pstrLocation(std::string("10001"));
                point->setM_pstrTitle(std::string("Saint Petersburg-Clearwater"));
                point->setM_pstrState(std::string("Florida"));
                point->setM_iCurrentIcon(3);
                point->setM_pstrCurrentTemp(std::string("21°"));
                if (kind.station)
                    point->setM_sStation(std::string(kind.station));
                // A point at the window's right edge, as a user taps one.
                present(point, point->preferredContentSize(), zx::Point(screen.maxX() - 12, screen.minY() + 140),
                    KVPopoverArrowDirectionUp | KVPopoverArrowDirectionDown);
                track(*point);
                EXPECT_TRUE(settle());
                // The panels lay their tiles out with a short animation once the
                // data arrive: the picture is of the settled popover.
                pass(1);
                check(std::string(kind.tag) + suffix, true);
            }

            auto alerts = std::make_shared<alertMapPopover>("alertMapPopover", alertMapPopover::Details {});
            present(alerts, alerts->preferredContentSize(), zx::Point(screen.midX(), screen.minY() + 200),
                KVPopoverArrowDirectionUp | KVPopoverArrowDirectionDown);
            check("alerts" + suffix);
        }
    }
    std::string list;
    std::vector<std::string> unknown;
    for (const auto& line : findings)
        if (!known(line)) {
            unknown.push_back(line);
            list += "\n  " + line;
        }
    EXPECT_TRUE(unknown.empty()) << unknown.size() << " findings (pictures in " << m_folder.string() << "):" << list;
}

} // namespace popover_legibility
