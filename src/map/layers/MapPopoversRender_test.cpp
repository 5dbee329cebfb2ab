// The map popovers drawn offscreen over a map-coloured screen in English,
// Russian, Arabic and Japanese, written to <build>/map-popovers/.

#include "map/layers/LayerStatusRecorder.h"
#include "map/layers/PopoverTestSupport.h"
#include "map/layers/alertMapOptionsListVC.h"
#include "map/layers/alertMapOptionsPopover.h"
#include "map/layers/alertMapPopover.h"
#include "map/layers/wxLocationAnnotation.h"
#include "map/layers/wxLocationAnnotationView.h"
#include "map/layers/wxMapAnimationPopover.h"
#include "map/layers/wxMapOptionsVC.h"
#include "map/layers/wxMapPopover.h"

#include "controls/FoldingTableView.h"
#include "controls/KVPopoverController.h"
#include "feeds/airMapLocations.h"
#include "feeds/weatherMapItems.h"
#include "forecast/ctrlDetail.h"
#include "forecast/forecastCtrl.h"

#include "platform/gfx/TextLayout.h"
#include "platform/runtime/AppContext.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"

#include <filesystem>

using popovertest::PanelsTest;

namespace {

// The code and locale go to useLanguage; the tag ends each picture's file name and opens the
// message of a failed label check.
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

// Shows one popover at a time: present() puts it up over a fresh root view, and write() takes the
// picture and clears the window again. The two are called in pairs, since the next present()
// replaces both popover and root.
class PopoverRenderTest : public PanelsTest {
protected:
    void SetUp() override
    {
        PanelsTest::SetUp();
        // The optional lets the scope begin here, once the base fixture is set up, instead of when
        // the fixture is constructed.
        m_context.emplace(zx::AppContext::amended([](zx::AppContext& context) { ctrlDetail::install(context); }));
    }
    void TearDown() override
    {
        // The base fixture is torn down while the amended context still stands; the scope ends
        // last, so the detail pager stays installed for as long as the base is at work.
        PanelsTest::TearDown();
        m_context.reset();
    }
    // The detail pager of the forecast panels, as the program hands it on.
    std::optional<zx::AppContext::Scope> m_context;
    // Stands the content in a popover of the given size whose arrow points at the anchor, in
    // window coordinates because root fills the window.
    void present(std::shared_ptr<zx::ViewController> content, zx::Size size, zx::Point anchor)
    {
        popover = std::make_shared<KVPopoverController>(std::move(content));
        popover->setPopoverContentSize(size);
        popover->setContainerViewProperties(KVPopoverController::improvedContainerViewProperties());
        root = zx::View::create(window->bounds());
        root->setBackgroundColor(zx::Color::fromRGB8(186, 210, 170));
        window->addSubview(root);
        // A rectangle of one point stands for the anchor, and no animation is asked for, so the
        // next rendered frame can show the popover in its place.
        popover->presentPopoverFromRect(
            zx::Rect(anchor, zx::Size(1, 1)), root.get(), KVPopoverArrowDirectionAny, false);
    }
    // Draws the popover into the build folder and then takes it down, so the window is empty for
    // the next present().
    void write(const std::string& name)
    {
        host.renderFrame();
        auto folder = std::filesystem::path(ZX_BINARY_DIR) / "map-popovers";
        std::filesystem::create_directories(folder);
        EXPECT_TRUE(host.writePNG((folder / (name + ".png")).string()));
        popover->dismissPopoverAnimated(false);
        popover.reset();
        // The loop runs over a copy of the list, because removing a view changes the window's own
        // list of subviews.
        for (const auto& sub : std::vector(window->subviews()))
            sub->removeFromSuperview();
    }
    // Every label of the view fits its frame (shrunk to its smallest size at most).
    void expectLabelsFit(zx::View& view, const std::string& where)
    {
        // Walks the subviews depth first. The view passed in is itself not measured, so a caller
        // hands over the container of the labels.
        for (const auto& sub : view.subviews()) {
            // Hidden and empty labels show nothing to cut, and the width of one line says nothing
            // about a label that may wrap.
            if (auto* label = dynamic_cast<zx::Label*>(sub.get());
                label && !label->isHidden() && !label->text().empty() && label->numberOfLines() == 1) {
                double width = zx::TextLayout::measure(label->text(), label->font()).width;
                // The narrowest width the text can take. A text 120 points wide at size 16 that
                // may shrink to 12 needs 120 * 12 / 16 = 90 points; without shrinking it needs all
                // 120. The floor of 1.0 keeps a font of size zero from dividing by zero.
                double least = label->adjustsFontSizeToFitWidth()
                    ? width * label->minimumFontSize() / std::max(1.0, label->font().pointSize())
                    : width;
                // One point of slack absorbs the rounding between the measured text and the
                // label's frame.
                EXPECT_LE(least, label->frame().width() + 1) << where << ": " << label->text();
            }
            expectLabelsFit(*sub, where);
        }
    }
    // The marker of a map point standing on the popover's anchor, as the map shows it.
    void showMarker(const std::shared_ptr<wxLocationAnnotation>& point, zx::Point anchor)
    {
        auto marker = std::make_shared<wxLocationAnnotationView>(
            point, &page, wxLocationAnnotationView::reuseIdentifierFor(point->m_itemType()));
        // The size has to be settled first, as the centre on the next line is worked out from the
        // frame's height: a marker 40 points high at an anchor of y = 140 gets its centre at 120
        // and its foot at 140.
        marker->updateSize();
        marker->setCenter({ anchor.x, anchor.y - marker->frame().height() / 2 });
        root->addSubview(marker);
    }
    // The popover of a point of the service's map over its marker, its panel loaded.
    void presentOverMarker(const std::shared_ptr<wxMapPopover>& content,
        const std::shared_ptr<wxLocationAnnotation>& point, zx::Point anchor)
    {
        // present() comes first because it creates the root view that showMarker() adds the marker
        // to. Only then is the panel's loading tracked and waited for.
        present(content, content->preferredContentSize(), anchor);
        showMarker(point, anchor);
        track(*content);
        EXPECT_TRUE(settle());
        // Extra frames after the data have arrived, so that layout following the load is done
        // before write() draws its picture.
        for (int i = 0; i < 3; ++i)
            host.renderFrame();
    }
    std::shared_ptr<KVPopoverController> popover;
    // The map-coloured ground of the popover now shown; showMarker() may be used only after
    // present() has made it.
    std::shared_ptr<zx::View> root;
    // The markers get its address, so it belongs to the fixture and outlives each picture.
    layerstest::LayerStatusRecorder page;
};

// Loads the map points and air stations once, then draws eight popovers in each of the four
// languages, 32 pictures in all. Apart from the label widths, the pictures are for the eye: the
// test does not compare them with anything.
TEST_F(PopoverRenderTest, EveryPopoverInFourLanguages)
{
    weatherMapItems points(weatherMapItem::kForecastPoint);
    // These are assertions that stop the test, because the loop below takes point 1 and station 0
    // by index and would have nothing to draw without them.
    ASSERT_TRUE(points.loadFromXML(mapLayer(popovertest::kHudsonValley)));
    ASSERT_EQ(points.getCount(), 3);
    airMapLocations stations;
    stations.loadFromXML(mapLayer(popovertest::kHudsonValley + "&aqi=2&weather=0"));
    ASSERT_EQ(stations.getCount(), 3);
    for (const auto& language : kLanguages) {
        ::useLanguage(language.code, language.locale);
        std::string tag = language.tag;

        // Set anew in each round, before the popover is built, so that every language shows the
        // same layers switched on.
        cfg->setAlertAppFeatures(2 | 16 | 1 | 64);
        cfg->setAlertMapOptions(16 | 1 | 4);
        auto layers = std::make_shared<alertMapOptionsPopover>();
        layers->setPstrLocation(std::string("10001"));
        layers->setEuroAlert(std::string("1"));
        layers->setEuroRadar(std::string("1"));
        layers->setEuroGoes(std::string("1"));
        layers->initWithNibName("alertMapOptionsPopover");
        auto navigation = std::make_shared<zx::NavigationController>(layers);
        // The size is asked of the layers popover, not of the navigation controller that wraps it.
        present(navigation, layers->preferredContentSize(), zx::Point(340, 630));
        // Section headers are made during layout, so the table is laid out before they are asked
        // for. A section without a header controller is passed over.
        layers->tableView()->layoutIfNeeded();
        for (int section = 0; section < 8; ++section) {
            if (auto* header = layers->tableView()->headerControllerForSection(section))
                expectLabelsFit(*header->view(), tag + " layers header");
        }
        write("layers-" + tag);

        auto filter = std::make_shared<alertMapOptionsListVC>();
        // The filter list opens from the layers popover, so it is given that popover's size and
        // anchor and both pictures match.
        filter->setRectPopup(zx::Rect(zx::Point(), layers->preferredContentSize()));
        filter->setM_blDisableBackground(true);
        filter->setM_blMapTypeDark(false);
        auto filterNavigation = std::make_shared<zx::NavigationController>(filter);
        present(filterNavigation, layers->preferredContentSize(), zx::Point(340, 630));
        write("filter-" + tag);

        auto point = std::make_shared<wxMapPopover>(window.get(), wxMapPopover::kForecastCity, 0);
        point->setM_pstrLocation(std::string("10001"));
        point->setM_pstrTitle(std::string("New York"));
        point->setM_pstrState(std::string("New York"));
        point->setM_iCurrentIcon(3);
        point->setM_pstrCurrentTemp(std::string("21°"));
        present(point, point->preferredContentSize(), zx::Point(187, 120));
        track(*point);
        EXPECT_TRUE(settle());
        for (int i = 0; i < 3; ++i)
            host.renderFrame();
        // The popover's own header (the panel under it is the forecast page's).
        for (auto* label : { point->titleLabel(), point->temperatureLabel() }) {
            // The same shrinking sum as in expectLabelsFit(), applied to the header's two labels
            // alone.
            double width = zx::TextLayout::measure(label->text(), label->font()).width;
            EXPECT_LE(width * label->minimumFontSize() / label->font().pointSize(), label->frame().width() + 1)
                << tag << " point: " << label->text();
        }
        write("point-" + tag);

        // The made-up place between the cities, its current conditions under its marker.
        auto place = points.getByIndex(1);
        auto placePoint = std::make_shared<wxLocationAnnotation>(place->getCoordinates());
        // The unit is set before load(), which receives the item whose temperature the marker
        // tells.
        placePoint->setM_etuTempUnits(cfg->getTempUnits());
        placePoint->load(place, nullptr);
        // Stored before the popover is built, so that it opens on the current conditions.
        cfg->setWXForecastMode(wxMapPopover::kCurrentConditions);
        auto now = std::make_shared<wxMapPopover>(window.get(), wxMapPopover::kForecastCity, 0);
        now->setM_pstrLocation(place->m_strCodeWSI());
        now->setM_pstrTitle(place->m_strName());
        now->setM_iCurrentIcon(place->getIcon());
        now->setM_pstrCurrentTime(std::string("12:00"));
        presentOverMarker(now, placePoint, zx::Point(187, 140));
        write("point-now-" + tag);
        // Without this the stored mode would carry over to the next language and change its first
        // point popover.
        cfg->removeSetting(Setting::WXForecastMode);

        auto station = stations.getByIndex(0);
        // Marker and popover are both made from the same station, so the picture shows whether
        // their indices agree.
        auto stationPoint = std::make_shared<wxLocationAnnotation>(station->m_sLocaiton());
        stationPoint->loadAir(station.get());
        auto air = std::make_shared<wxMapPopover>(window.get(), wxMapPopover::kAirStation, 0);
        air->setM_sStation(station->m_strStationCode());
        presentOverMarker(air, stationPoint, zx::Point(187, 140));
        write("air-" + tag);

        // An empty list of alerts, so the picture is of the text shown when there are none.
        auto alerts = std::make_shared<alertMapPopover>("alertMapPopover", alertMapPopover::Details {});
        present(alerts, alerts->preferredContentSize(), zx::Point(187, 200));
        write("alerts-" + tag);

        auto options = std::make_shared<wxMapOptionsVC>(window.get());
        present(options, options->preferredContentSize(), zx::Point(187, 500));
        write("options-" + tag);

        auto animation = std::make_shared<wxMapAnimationPopover>(window.get());
        present(animation, animation->preferredContentSize(), zx::Point(187, 500));
        write("animation-" + tag);
    }
}

} // namespace
