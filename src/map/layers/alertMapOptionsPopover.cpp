/*
 * Runs the frame of the map layers popover: its size, the folding sections with their switch
 * headers, and the delayed report of changes to the map page. The region codes decide which layers
 * exist, so they must be set before initWithNibName works out the size and before viewDidLoad
 * counts the sections. Layer and fold bits live in the shared cfgService, from which the headers
 * are filled, so a switch change is stored first and the table reloaded after. Switch and row
 * changes pass through startChangeTimer to propertyChangedEvent, which saves and calls the
 * delegate; the filter list's report goes there directly.
 */
#include "map/layers/alertMapOptionsPopover.h"

#include "map/layers/layersCommon.h"

#include "controls/BTBlurredView.h"
#include "controls/FoldingTableView.h"
#include "i18n/CTessalyLanguage.h"
#include "settings/cfgService.h"
#include "settings/screen/cfgScreen.h"

#include "platform/base/Format.h"
#include "platform/runtime/Timer.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Switch.h"
#include "platform/ui/Window.h"

#include <algorithm>
#include <cstdlib>

using namespace map_layers_ui;

using namespace zx;

namespace {

// Compared with the current language in getWidth, where it picks the wider base widths.
constexpr int kRussian = 1049;

// True when the code starts with the number 1, as "1" or "01" do. A missing or empty code, "0",
// "2" and text without a leading number (atoi gives 0) mean that the region lacks the layer.
bool regionFlag(const std::optional<std::string>& code)
{
    return code && !code->empty() && std::atoi(code->c_str()) == 1;
}

// The layer switch of a section header. The header's tap recognizer takes
// every tap on the header and hands one on the switch to it as a touch with no
// touch points: the switch then flips as a tap would flip it.
class LayerSwitch final : public Switch, public TapDelegate {
public:
    using Switch::Switch;
    void touchesBegan(const TouchSet& touches, const Event* event) override
    {
        // A handed-on tap has no touch to track, so the base class sees real touches only; the
        // flip itself waits for touchesEnded.
        if (!touches.empty())
            Switch::touchesBegan(touches, event);
    }
    void touchesEnded(const TouchSet& touches, const Event* event) override
    {
        if (!touches.empty()) {
            Switch::touchesEnded(touches, event);
            return;
        }
        // The new state must be set before the action is sent, because headerSwitchEvent reads
        // isOn() to learn what was chosen.
        setOn(!isOn(), true);
        sendActionsForControlEvents(ControlEventValueChanged);
    }
};

// Finds the layer by its switch tag in kMapLayers. A tag that is not in the table falls back to
// the weather layer, so callers should pass only tags taken from that table.
MapLayer layerOfSwitchTag(int tag)
{
    for (const MapLayerRow& layer : kMapLayers) {
        if (layer.switchTag == tag)
            return layer.layer;
    }
    return MapLayer::kWeather;
}

}

alertMapOptionsPopover::alertMapOptionsPopover() = default;

alertMapOptionsPopover::~alertMapOptionsPopover()
{
    // A change still waiting in the timer is dropped here, not reported; clearing the delegate
    // beforehand is what delivers it.
    stopChangeTimer();
    if (m_ctvTableView) {
        // The table is shared and may outlive the popover, so its pointers back to this object are
        // cleared before it goes.
        m_ctvTableView->setM_tapDelegate(nullptr);
        m_ctvTableView->setDelegate(nullptr);
        m_ctvTableView->setDataSource(nullptr);
        m_ctvTableView->removeFromSuperview();
    }
}

// Creates the table and sets the preferred size that loadView uses for the view's frame.
// viewDidLoad calls it as a fallback when no table exists yet, but by then the frame has already
// been taken.
void alertMapOptionsPopover::initWithNibName(const std::string& nibName)
{
    // The popover builds its view itself; the name only identifies it.
    (void)nibName;
    updateSize();
    m_ctvTableView = FoldingTableView::create();
    m_ctvTableView->setM_tapDelegate(this);
    m_ctvTableView->setM_blAutoHideItemUnderSection(false);
    setTitle(translated("Map"));
}

// ---- Sections and size ------------------------------------------------------------------------

void alertMapOptionsPopover::updateSettings()
{
    // Two codes feed the alerts layer and either one is enough; radar and satellite have one code
    // each.
    m_alert = regionFlag(m_pstrAlertStorm) || regionFlag(m_pstrEuroAlert);
    m_radar = regionFlag(m_pstrEuroRadar);
    m_goes = regionFlag(m_pstrEuroGoes);
}

// Maps a section to its layer, closing the gaps left by absent region layers. With alerts and
// satellite but no radar, the first two sections after the fixed ones are alerts and satellite.
// With radar and satellite but no alerts they are satellite, then radar. With no region flag set,
// the three places give alerts, radar and satellite.
alertMapOptionsPopover::Layer alertMapOptionsPopover::layerForSection(int section) const
{
    // The region layers that exist take the sections after the fixed ones.
    switch (section - kFixedMapLayerCount) {
    case 0:
        if (m_alert)
            return Layer::kAlerts;
        if (m_goes)
            return Layer::kSatellite;
        return m_radar ? Layer::kRadar : Layer::kAlerts;
    case 1:
        if (m_radar)
            return Layer::kRadar;
        return m_goes ? Layer::kSatellite : Layer::kRadar;
    case 2:
        return Layer::kSatellite;
    default:
        // Fixed sections map straight to the layer of the same number. The clamp keeps the cast
        // inside the fixed layers for a negative or too large section.
        return Layer(std::clamp(section, 0, kFixedMapLayerCount - 1));
    }
}

std::string alertMapOptionsPopover::sectionTitle(int section)
{
    // This is the key under which the table keeps a section's fold state, not a visible title.
    // Setting and reading the state must use the same form, for example "Tag 3" for section 3.
    return zx::format("Tag %li", long(section));
}

float alertMapOptionsPopover::getWidth() const
{
    bool russian = CTessalyLanguage::sharedLanguage()->GetLanguage() == kRussian;
    bool pad = cfgService::isIPad();
    float base = russian ? (pad ? 190 : 220) : (pad ? 150 : 190);
    // The scaled width is cut to whole points, so 237.5 becomes 237.
    return float(int(cfgService::scaleX(base)));
}

// Reads the region codes afresh, then stretches the base height by 15 percent per region layer
// present. With two of them f is 0.3 and a matching device gets 1.3 times the height; a device
// that matches no test keeps the base height.
void alertMapOptionsPopover::updateSize()
{
    updateSettings();
    double f = 0.15 * (int(m_alert) + int(m_radar) + int(m_goes));
    double height = 260 + cfgService::scaleX(2) + cfgService::scaleX(30);
    const bool tests[] = { cfgService::isiPhone4Inch(), cfgService::isIPhone4_7Inch() || cfgService::isIPhoneX(),
        cfgService::isIPhone5Inch(), cfgService::isIPhoneXMax() || cfgService::isIPhoneXR(), cfgService::isIPad() };
    // Each matching entry multiplies again, so a device class must not match two entries, or the
    // height grows twice.
    for (bool yes : tests) {
        if (yes)
            height *= 1 + f;
    }
    setPreferredContentSize(Size(getWidth(), height));
}

// ---- View ----------------------------------------------------------------------------------

void alertMapOptionsPopover::loadView()
{
    // The last subview of the key window, the topmost one, is handed to the blurred view as its
    // background. It stays null when there is no key window or the window is empty.
    View* background = nullptr;
    if (Window* key = Window::keyWindow(); key && !key->subviews().empty())
        background = key->subviews().back().get();
    auto blurred
        = std::make_shared<BTBlurredView>(Rect(Point(), preferredContentSize()), background, Point(0, 0), true);
    blurred->setM_ebsStyle(1);
    blurred->setDelegateBlurredView(this);
    setView(blurred);
}

void alertMapOptionsPopover::viewDidLoad()
{
    // Without a location the count stays 0, which numberOfSectionsInTableView reads as "show every
    // layer". With a location and two region layers it is the fixed count plus 2.
    if (m_pstrLocation) {
        updateSettings();
        m_numberOfLines = kFixedMapLayerCount + int(m_alert) + int(m_radar) + int(m_goes);
    }
    // Read once per load and before the table gets its data source, since header colours, row
    // colours and the blur depend on it.
    m_mapTypeDark = cfgService::sharedCfgService()->getRadarMap() != 0;
    ViewController::viewDidLoad();
    if (auto* navigation = navigationController()) {
        navigation->navigationBar()->setTintColor(Color::white());
        navigation->navigationBar()->setTranslucent(true);
        navigation->setNavigationBarHidden(true, false);
    }
    if (!m_ctvTableView)
        initWithNibName("alertMapOptionsPopover");
    // The table is connected only now, when the section count and the dark flag that its callbacks
    // use are ready.
    m_ctvTableView->setDataSource(this);
    m_ctvTableView->setDelegate(this);
    m_ctvTableView->setFrame(view()->bounds());
    m_ctvTableView->setAutoresizingMask(AutoresizingFlexibleWidth | AutoresizingFlexibleHeight);
    m_ctvTableView->setBackgroundColor(Color::clear());
    m_ctvTableView->setSeparatorColor(Color::clear());
    view()->addSubview(m_ctvTableView);

    // Restore which sections were left open.
    auto cfg = cfgService::sharedCfgService();
    int options = cfg->getAlertMapOptions();
    int features = cfg->getAlertAppFeaturs();
    for (int section = 0; section < kMapLayerCount; ++section) {
        // Stops at the first region section that does not exist. With one region layer the count
        // is the fixed count plus 1, so the first region section is handled and the next one ends
        // the loop. A count of 0 ends it right after the fixed sections.
        if (section >= kFixedMapLayerCount && m_numberOfLines < section + 1)
            break;
        const auto& layer = info(layerForSection(section));
        // A section starts folded only if its layer is on and its expand bit is missing. A layer
        // that is off has no rows, so it needs no folding.
        bool collapsed = (features & layer.bit) && !(options & layer.expandBit);
        m_ctvTableView->setIsCollapsed(collapsed, sectionTitle(section));
    }
}

// Rebuilds the expand bits from the table's fold state, so they replace whatever headerSwitchEvent
// stored meanwhile. A section without an entry in the map counts as not open.
void alertMapOptionsPopover::viewDidDisappear(bool animated)
{
    ViewController::viewDidDisappear(animated);
    auto cfg = cfgService::sharedCfgService();
    if (!m_ctvTableView || !cfg)
        return;
    auto map = m_ctvTableView->headerTitleToIsCollapsedMap();
    int features = cfg->getAlertAppFeaturs();
    int options = 0;
    for (int section = 0; section < kMapLayerCount; ++section) {
        auto it = map.find(sectionTitle(section));
        if (it == map.end() || it->second)
            continue;
        const auto& layer = info(layerForSection(section));
        // A fixed layer that is off was left unfolded in viewDidLoad, so an unfolded state alone
        // does not mean the user opened it.
        if (section < kFixedMapLayerCount && !(features & layer.bit))
            continue;
        options |= layer.expandBit;
    }
    cfg->setAlertMapOptions(options);
    cfg->savePrefs();
}

bool alertMapOptionsPopover::shouldAutorotateToInterfaceOrientation(DeviceProfile::Orientation orientation)
{
    return orientation == DeviceProfile::Orientation::Portrait;
}

// Refits the table to the view's current size; the flags are not used. Before the view is loaded
// there is no size to fit to.
void alertMapOptionsPopover::contentOverflow(int)
{
    if (m_ctvTableView && isViewLoaded())
        m_ctvTableView->setFrame(Rect(Point(), view()->bounds().size));
}

// Gives no image when there is none to blur. The dark effect goes with the white text of
// textColor, the light tint with the black text.
std::optional<ImagePtr> alertMapOptionsPopover::blurImageForBlurredView(BTBlurredView&, const ImagePtr& image)
{
    if (!image)
        return std::nullopt;
    if (m_mapTypeDark)
        return BTBlurredView::applyDarkEffect2(image);
    return image->blurred(30, Color(1, 1, 1, 0.3), 1.8);
}

Color alertMapOptionsPopover::textColor() const
{
    return m_mapTypeDark ? Color::white() : Color::black();
}

double alertMapOptionsPopover::headerHeight() const
{
    return cfgService::scaleX(cfgService::isIPad() ? 25 : 50);
}

// ---- Headers -------------------------------------------------------------------------------

int alertMapOptionsPopover::numberOfSectionsInTableView(TableView&)
{
    // Zero means that viewDidLoad had no location to count region layers for.
    return m_numberOfLines == 0 ? kMapLayerCount : m_numberOfLines;
}

std::shared_ptr<View> alertMapOptionsPopover::viewForHeaderInSection(TableView& table, int section)
{
    return viewForHeaderInSectionEx(table, section, nullptr);
}

// The table's way to refresh a header that is already on screen. Without a view, or without the
// update flag, it does nothing; building is left to the overload that returns a view.
void alertMapOptionsPopover::viewForHeaderInSectionEx(TableView& table, int section, View* view, bool blUpdateOnly)
{
    if (blUpdateOnly && view)
        viewForHeaderInSectionEx(table, section, view);
}

// Works in two ways: with an existing header it finds the parts by tag, brings them up to date and
// returns null; without one it builds a new header from the same stored bits.
std::shared_ptr<View> alertMapOptionsPopover::viewForHeaderInSectionEx(TableView& table, int section, View* existing)
{
    const auto& layer = info(layerForSection(section));
    int features = cfgService::sharedCfgService()->getAlertAppFeaturs();
    bool on = features & layer.bit;
    if (existing) {
        for (const auto& sub : existing->subviews()) {
            if (sub->tag() == kTitleTag) {
                if (auto* title = dynamic_cast<Label*>(sub.get()))
                    title->setText(translated(layer.name));
            } else if (sub->tag() == kIndicatorTag) {
                if (auto* indicator = dynamic_cast<Label*>(sub.get())) {
                    indicator->setText("-");
                    // The fold mark is hidden for a layer that is off, because there are no rows
                    // to fold.
                    indicator->setHidden(!on);
                }
            } else if (auto* sw = dynamic_cast<Switch*>(sub.get()); sw && sub->tag() == layer.switchTag) {
                sw->setOn(on, false);
            }
        }
        return nullptr;
    }

    bool pad = cfgService::isIPad();
    // The table takes the popover's width once it is shown; before, it may still be wider.
    double width = preferredContentSize().width;
    // A table without a width yet is passed over; taking the minimum with 0 would leave the header
    // no room.
    if (table.bounds().width() > 0)
        width = std::min(width, table.bounds().width());
    double height = headerHeight();
    auto header = View::create(Rect(0, 0, width, height));

    double left = (pad ? 70 : cfgService::scaleX(70)) + cfgService::scaleX(pad ? 10 : 3);
    // The title fills the space between the switch and the fold mark. On a phone 190 wide where
    // scaleX changes nothing, left is 73 and the title 92 wide, so it ends at 165 and the mark
    // starts at 175.
    auto title = Label::create(Rect(left, 0, width - cfgService::scaleX(25) - left, height));
    title->setAutoresizingMask(
        AutoresizingFlexibleLeftMargin | AutoresizingFlexibleTopMargin | AutoresizingFlexibleBottomMargin);
    title->setBackgroundColor(Color::clear());
    title->setTextAlignment(TextAlignment::Right);
    title->setMinimumFontSize(cfgService::scaleX(10));
    title->setAdjustsFontSizeToFitWidth(true);
    title->setTag(kTitleTag);
    title->setTextColor(textColor());
    title->setFont(cfgScreen::defaultFontOfSize(14, 10));
    title->setText(translated(layer.name));
    header->addSubview(title);

    auto indicator = Label::create(
        Rect(width - cfgService::scaleX(15), 0, cfgService::scaleX(50), cfgService::scaleX(pad ? 25 : 50)));
    indicator->setAutoresizingMask(
        AutoresizingFlexibleRightMargin | AutoresizingFlexibleTopMargin | AutoresizingFlexibleBottomMargin);
    indicator->setBackgroundColor(Color::clear());
    indicator->setTextColor(textColor());
    indicator->setTag(kIndicatorTag);
    indicator->setText("-");
    indicator->setHidden(!on);
    header->addSubview(indicator);

    double switchWidth = pad ? 70 : cfgService::scaleX(70);
    double switchHeight = pad ? 30 : cfgService::scaleX(30);
    // Centred by height: with a header of 50 and a switch of 30 the top is 25 - 15 = 10.
    auto sw = std::make_shared<LayerSwitch>(
        Rect(cfgService::scaleX(5), height / 2 - switchHeight / 2, switchWidth, switchHeight));
    sw->setOnTintColor(Color(0.22, 0.565, 0.722, 1.0));
    // The tag names the layer, not the section, so the handler finds the right layer even though
    // region layers move between sections.
    sw->setTag(layer.switchTag);
    sw->setOn(on, false);
    sw->setAccessibilityLabelledBy(title);
    sw->addTarget(
        this, [this](Control& sender, ControlEvents) { headerSwitchEvent(&sender); }, ControlEventValueChanged);
    header->addSubview(sw);

    header->setTag(section);
    // A header stays pinned at the top while its rows scroll under it: it
    // needs a ground of its own, in the veil's colour, to stay readable.
    header->setBackgroundColor(m_mapTypeDark ? Color(0.16, 0.17, 0.19, 0.97) : Color(0.96, 0.97, 0.96, 0.97));
    return header;
}

// ---- Layer switches ------------------------------------------------------------------------

int alertMapOptionsPopover::checkSwitch(int switchTag, bool on, int features)
{
    const auto& layer = info(layerOfSwitchTag(switchTag));
    if (!on)
        return features & ~layer.bit;
    features |= layer.bit;
    if (switchTag == info(Layer::kRadar).switchTag)
        features &= ~info(Layer::kSatellite).bit;
    else if (switchTag == info(Layer::kSatellite).switchTag)
        features &= ~info(Layer::kRadar).bit;
    return features;
}

// Compares the wanted bits with the stored ones, so it must run before the new bits are stored.
// With time mode 1 or 2 the weather map cannot share the map with radar or satellite, and the
// layer switched on last wins: weather on and radar newly on drops weather, radar on and weather
// newly on drops radar. In other modes both stay.
int alertMapOptionsPopover::featuresWillChanged(int n) const
{
    int f = cfgService::sharedCfgService()->getAlertAppFeaturs();
    int m = cfgService::sharedCfgService()->getWXMapTimeMode();
    const int images = info(Layer::kRadar).bit | info(Layer::kSatellite).bit;
    const int weather = info(Layer::kWeather).bit;
    bool hoursOrDays = m == 1 || m == 2;
    // An image layer counts as new if it is in the wanted bits but not in the stored ones.
    bool imageNewlyOn = (n & images & ~f) != 0;
    if (imageNewlyOn) {
        if (hoursOrDays && (f & weather))
            n &= ~weather;
        return n;
    }
    if ((n & weather) && !(f & weather) && hoursOrDays && (f & images))
        n &= ~(f & images);
    return n;
}

// Stores a header switch's new state. Switching on makes this layer the one with an expand bit;
// switching off clears the expand bits and folds its section. viewDidDisappear later rebuilds
// these bits from the table.
void alertMapOptionsPopover::headerSwitchEvent(Control* sender)
{
    auto* sw = dynamic_cast<Switch*>(sender);
    if (!sw)
        return;
    auto cfg = cfgService::sharedCfgService();
    int f = cfg->getAlertAppFeaturs();
    int n = checkSwitch(sw->tag(), sw->isOn(), f);
    Layer layer = layerOfSwitchTag(sw->tag());
    int options = 0;
    if (sw->isOn()) {
        options = info(layer).expandBit;
    } else {
        for (int section = 0; section < numberOfSectionsInTableView(*m_ctvTableView); ++section) {
            if (layerForSection(section) == layer)
                m_ctvTableView->setIsCollapsed(true, sectionTitle(section));
        }
    }
    cfg->setAlertMapOptions(options);
    // Must come before the bits are stored, since it reads the old ones to see what is new.
    n = featuresWillChanged(n);
    cfg->setAlertAppFeatures(n);
    cfg->savePrefs();
    // The whole table is reloaded because one switch can turn another layer off, which changes
    // that layer's header and row count too.
    m_ctvTableView->reloadData();
    if (n != f)
        startChangeTimer(nullptr);
}

// ---- Change timer --------------------------------------------------------------------------

void alertMapOptionsPopover::setPropertyChangedDelegate(IPopoverPropertyChanged* delegate)
{
    if (!delegate) {
        if (m_pChangeTimer && m_pChangeTimer->isValid()) {
            // The local copy keeps the timer alive after stopChangeTimer drops the member, as
            // propertyChangedEvent still reads the slider from its user info.
            auto timer = m_pChangeTimer;
            stopChangeTimer();
            propertyChangedEvent(timer.get());
        }
        if (m_ctvTableView)
            m_ctvTableView->setM_tapDelegate(nullptr);
    }
    m_pPropertyChanged = delegate;
}

// Restarts the wait, so a burst of changes gives one report: changes at 0, 0.3 and 0.6 seconds are
// reported once, at 1.1 seconds. The sender and the popover are held weakly, so a waiting timer
// keeps neither alive.
void alertMapOptionsPopover::startChangeTimer(Control* sender)
{
    stopChangeTimer();
    // The type matters: propertyChangedEvent asks the user info for exactly a weak pointer to View
    // and finds nothing under another type.
    std::weak_ptr<View> control;
    if (sender)
        control = sender->weak_from_this();
    std::weak_ptr<ViewController> weak = weak_from_this();
    m_pChangeTimer = Timer::scheduled(
        kChangeDelay, false,
        [weak](Timer& timer) {
            if (auto self = std::static_pointer_cast<alertMapOptionsPopover>(weak.lock()))
                self->propertyChangedEvent(&timer);
        },
        control);
}

void alertMapOptionsPopover::stopChangeTimer()
{
    if (m_pChangeTimer && m_pChangeTimer->isValid())
        m_pChangeTimer->invalidate();
    m_pChangeTimer.reset();
}

// Reached from the timer, from detaching the delegate, and with null from the filter list. A
// control that is gone, or one that is not a slider, just skips the icon step.
void alertMapOptionsPopover::propertyChangedEvent(Timer* timer)
{
    if (timer) {
        auto* held = std::any_cast<std::weak_ptr<View>>(&timer->userInfo());
        auto view = held ? held->lock() : nullptr;
        if (auto* slider = dynamic_cast<Slider*>(view.get())) {
            int tag = slider->tag();
            // These sliders show their number while being moved, so the plain icon is put back
            // here. The transparency sliders have icons without numbers and need no change.
            if (tag == kMagnitudeSlider || tag == kWeatherDetailSlider || tag == kWaveSlider || tag == kTideSlider
                || tag == kAirSlider)
                slider->setMinimumValueImage(sliderIcon(tag, float(slider->value()), false));
        }
    }
    // Drops the member only if it is the timer that fired. A call with null leaves a waiting timer
    // running, and it reports its own change later.
    if (m_pChangeTimer.get() == timer)
        m_pChangeTimer.reset();
    if (auto cfg = cfgService::sharedCfgService())
        cfg->savePrefs();
    if (m_pPropertyChanged)
        m_pPropertyChanged->propertyChanged(static_cast<ViewController*>(this));
}

void alertMapOptionsPopover::transactionSucceeded(const Text& identifier)
{
    if (!identifier || identifier->empty())
        return;
    if (*identifier != "ALOPTIONS")
        return;
    // Null because no slider is involved. The reload afterwards lets the group check marks show
    // what the filter list changed.
    propertyChangedEvent(nullptr);
    if (m_ctvTableView)
        m_ctvTableView->reloadData();
}
