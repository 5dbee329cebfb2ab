/*
 * Translates between the panel's controls and the values kept in cfgService. viewDidLoad reads the
 * preferences into the controls that loadView created, and each handler does the reverse for its
 * own setting, saves, and restarts one shared timer that ends in a single report. The Radar /
 * Satellite choice and the track switch live in one set of feature bits, so their handlers read
 * the current bits, change their own and write the whole back. The two label switches are likewise
 * folded into one style number.
 */
#include "map/layers/wxMapOptionsVC.h"

#include "controls/BTBlurredView.h"
#include "i18n/CTessalyLanguage.h"
#include "settings/cfgService.h"
#include "settings/screen/cfgScreen.h"

#include "platform/runtime/Timer.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/SegmentedControl.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Switch.h"
#include "platform/ui/Window.h"

using namespace zx;

namespace {

// Map label styles: times and names, neither, times only, names only.
constexpr int kLabelsBoth = 1;
// These numbers are what setMapLabels stores, so changing one would alter the meaning of
// preferences already saved.
constexpr int kLabelsNone = 2;
constexpr int kLabelsTimes = 3;
constexpr int kLabelsNames = 4;

View* rootScreenView(View* fallback)
{
    Window* key = Window::keyWindow();
    if (key && key->rootViewController())
        return key->rootViewController()->view();
    return fallback;
}

}

wxMapOptionsVC::wxMapOptionsVC(View* backgroundView)
    : m_pBackgroundView(rootScreenView(backgroundView))
{
    // Has to happen before the view loads, because loadView takes the root view's frame from the
    // preferred size.
    updateSize();
}

wxMapOptionsVC::~wxMapOptionsVC()
{
    stopChangeTimer();
}

void wxMapOptionsVC::updateSize()
{
    bool pad = cfgService::isIPad();
    setPreferredContentSize(Size(cfgService::scaleX(pad ? 147 : 300), cfgService::scaleX(pad ? 110 : 210)));
}

bool wxMapOptionsVC::shouldAutorotateToInterfaceOrientation(DeviceProfile::Orientation orientation)
{
    return orientation == DeviceProfile::Orientation::Portrait;
}

void wxMapOptionsVC::loadView()
{
    auto root = std::make_shared<BTBlurredView>(Rect(Point(), preferredContentSize()), m_pBackgroundView, Point(0, 0));
    root->setM_ebsStyle(1);
    root->setDelegateBlurredView(this);
    setView(root);

    m_pOpacityImage = ImageView::create(Rect(14, 7, 30, 30));
    m_pOpacityImage0 = ImageView::create(Rect(14, 7, 30, 30));
    m_pDetail = Slider::create(Rect(18, 14, 264, 29));
    m_pDetail->addTarget(
        this, [this](Control& s, ControlEvents) { slDetailChanged(&s); }, ControlEventValueChanged);
    m_pTitleImage = ImageView::create(Rect(14, 55, 45, 30));
    m_pswShowLabels = Switch::create(Rect(85, 55, 51, 31));
    m_pTimeImage = ImageView::create(Rect(168, 55, 30, 30));
    m_pswShowTimes = Switch::create(Rect(226, 55, 51, 31));
    // Names and times share one handler because the two switches together make up one stored
    // style.
    for (auto* sw : { m_pswShowLabels.get(), m_pswShowTimes.get() })
        sw->addTarget(
            this, [this](Control& s, ControlEvents) { swLabelsChanged(&s); }, ControlEventValueChanged);
    // The segments start without titles; viewDidLoad fills in the translated words by index, which
    // needs both segments to exist already.
    m_pSegment = SegmentedControl::create({ std::string(), std::string() });
    m_pSegment->setFrame(Rect(34, 113, 232, 30));
    m_pSegment->addTarget(
        this, [this](Control& s, ControlEvents) { sgModeChanged(&s); }, ControlEventValueChanged);

    // The storm-track pair stands centred under the segment, as far below it
    // as the segment stands below the name icon.
    Rect segment = m_pSegment->frame();
    // The segment spans 113 to 143 and the name icon ends at 85, so the gap is 28 and the pair
    // starts at 171.
    double y = segment.maxY() + (segment.minY() - m_pTitleImage->frame().maxY());
    double pairWidth = 122;
    // The pair is 122 wide: the switch starts 71 in and is 51 wide. The segment's middle is 34 +
    // 116 = 150, so the picture starts at 150 - 61 = 89 and the switch at 160.
    double dx = segment.minX() + segment.width() / 2 - pairWidth / 2;
    m_pTrackImage = ImageView::create(Rect(dx, y, 45, 30));
    m_pswTrack = Switch::create(Rect(71 + dx, y, 51, 31));
    m_pswTrack->addTarget(
        this, [this](Control& s, ControlEvents) { swTrackChanged(&s); }, ControlEventValueChanged);

    // The element type is spelled out because the pointers have different types, from which no
    // common list type could be deduced. The order of the list is the order in which the views are
    // added.
    for (const std::shared_ptr<View>& v :
        std::initializer_list<std::shared_ptr<View>> { m_pOpacityImage, m_pOpacityImage0, m_pDetail, m_pTitleImage,
            m_pswShowLabels, m_pTimeImage, m_pswShowTimes, m_pSegment, m_pTrackImage, m_pswTrack })
        root->addSubview(v);
}

void wxMapOptionsVC::viewDidLoad()
{
    auto cfg = cfgService::sharedCfgService();
    // Loaded before any getter below is called, so that the controls start from the saved state.
    cfg->loadPrefs();
    int labels = cfg->getMapLabels();
    // Undoes the folding done in swLabelsChanged: style 1 turns both switches on, 4 only the
    // names, 3 only the times, and 2 or an unknown number neither.
    m_pswShowLabels->setOn(labels == kLabelsBoth || labels == kLabelsNames);
    m_pswShowTimes->setOn(labels == kLabelsBoth || labels == kLabelsTimes);
    m_pswShowLabels->setEnabled(true);
    m_pOpacityImage->setHidden(true);
    m_pOpacityImage0->setHidden(true);

    int features = cfg->getAlertAppFeaturs();
    // Tests one bit and ignores the rest: features of 17 hold 16 and 1, so this switch goes on and
    // Radar is selected further down.
    m_pswTrack->setOn(features & kAlertsBit);

    m_pDetail->setMinimumValue(0);
    m_pDetail->setMaximumValue(100);
    m_pDetail->setValue(cfg->getMapDetailLevel());
    m_pDetail->setMinimumValueImage(cfgScreen::imageNamedForPhone(std::string("wxminus")));
    m_pDetail->setMaximumValueImage(cfgScreen::imageNamedForPhone(std::string("wxplus")));

    for (auto* sw : { m_pswShowLabels.get(), m_pswShowTimes.get(), m_pswTrack.get() }) {
        sw->setTintColor(Color::gray());
        sw->setOnTintColor(Color::gray());
    }
    m_pDetail->setThumbTintColor(Color::gray());
    m_pDetail->setMinimumTrackTintColor(Color::gray());
    m_pDetail->setMaximumTrackTintColor(Color::darkGray());

    auto language = CTessalyLanguage::sharedLanguage();
    // Each switch stands beside a picture that says what it shows; a reader
    // hears it in words.
    m_pswShowLabels->setAccessibilityLabel(language->translateFrom("Place names"));
    m_pswShowTimes->setAccessibilityLabel(language->translateFrom("Time"));
    m_pswTrack->setAccessibilityLabel(language->translateFrom("Alerts"));
    m_pSegment->setSegmentedControlStyle(SegmentedControlStyle::Bar);
    m_pSegment->setTitle(cfgService::capitalizedString(language->translateFrom("Radar")).value_or(""), 0);
    m_pSegment->setTitle(cfgService::capitalizedString(language->translateFrom("Satellite")).value_or(""), 1);
    TextAttributes normal;
    normal.font = cfgScreen::defaultFontOfSize(12, 10);
    // Chosen once, while the view loads; the handlers of this panel do not set it again.
    normal.textColor = cfg->getRadarMap() != 0 ? Color::white() : Color::black();
    m_pSegment->setTitleTextAttributes(normal, ControlStateNormal);
    TextAttributes selected;
    selected.font = normal.font;
    selected.textColor = Color::white();
    m_pSegment->setTitleTextAttributes(selected, ControlStateSelected);
    // Radar is tested first, so it wins if both bits are set. With neither bit set, no segment is
    // selected here.
    if (features & kRadarBit)
        m_pSegment->setSelectedSegmentIndex(0);
    else if (features & kSatelliteBit)
        m_pSegment->setSelectedSegmentIndex(1);

    m_pTitleImage->setImage(cfgScreen::imageNamedForDevice(std::string("wxname")));
    m_pTrackImage->setImage(cfgScreen::imageNamedForDevice(std::string("wxtrack")));
    m_pTimeImage->setImage(cfgScreen::imageNamedForDevice(std::string("wxtime")));
    view()->setBackgroundColor(Color::lightGray());
}

void wxMapOptionsVC::sgModeChanged(Control*)
{
    auto cfg = cfgService::sharedCfgService();
    if (!cfg)
        return;
    int features = cfg->getAlertAppFeaturs();
    // Setting one bit clears the other, so the two layers exclude each other while the remaining
    // bits stay. Choosing Satellite with features of 17 gives 16 | 32 = 48. With no segment
    // selected the value is written back unchanged.
    if (m_pSegment->selectedSegmentIndex() == 0)
        features = (features | kRadarBit) & ~kSatelliteBit;
    else if (m_pSegment->selectedSegmentIndex() == 1)
        features = (features & ~kRadarBit) | kSatelliteBit;
    cfg->setAlertAppFeatures(features);
    cfg->savePrefs();
    startChangeTimer();
}

void wxMapOptionsVC::slDetailChanged(Control*)
{
    auto cfg = cfgService::sharedCfgService();
    if (!cfg)
        return;
    // The fraction is cut off. This is the same stored level that the slider of
    // wxMapAnimationPopover shows.
    cfg->setMapDetailLevel(int(m_pDetail->value()));
    cfg->savePrefs();
    startChangeTimer();
}

void wxMapOptionsVC::swLabelsChanged(Control*)
{
    auto cfg = cfgService::sharedCfgService();
    if (!cfg)
        return;
    // Both switches are read, whichever of them was touched, since the stored style depends on the
    // pair. Names on with times off gives 4.
    bool names = m_pswShowLabels->isOn();
    bool times = m_pswShowTimes->isOn();
    cfg->setMapLabels(names && times ? kLabelsBoth : names ? kLabelsNames : times ? kLabelsTimes : kLabelsNone);
    cfg->savePrefs();
    startChangeTimer();
}

// The switch shows whether alerts and storm tracks are drawn, and switching it
// turns that layer on or off.
void wxMapOptionsVC::swTrackChanged(Control*)
{
    auto cfg = cfgService::sharedCfgService();
    if (!cfg)
        return;
    // Read afresh and not remembered from viewDidLoad, because sgModeChanged may have written
    // other bits since. Switching off with 48 stored leaves 32, so the Satellite choice survives.
    int features = cfg->getAlertAppFeaturs();
    features = m_pswTrack->isOn() ? features | kAlertsBit : features & ~kAlertsBit;
    cfg->setAlertAppFeatures(features);
    cfg->savePrefs();
    startChangeTimer();
}

// Each call cancels the pending report and begins the wait again: changes at 0 and 0.3 seconds
// lead to one report at 0.8. The panel must be held by a shared_ptr for shared_from_this to work.
void wxMapOptionsVC::startChangeTimer()
{
    stopChangeTimer();
    // The pending report keeps the panel alive: it may fire after the popover closed.
    auto self = std::static_pointer_cast<wxMapOptionsVC>(shared_from_this());
    m_pChangeTimer = Timer::scheduled(kChangeDelay, false, [self] { self->propertyChangedEvent(); });
}

// Also the first step of every restart, so it has to accept that no timer exists yet.
void wxMapOptionsVC::stopChangeTimer()
{
    if (m_pChangeTimer && m_pChangeTimer->isValid())
        m_pChangeTimer->invalidate();
    m_pChangeTimer.reset();
}

void wxMapOptionsVC::propertyChangedEvent()
{
    m_pChangeTimer.reset();
    // The delegate is a raw pointer and the report can come after the popover has closed, so a
    // delegate that goes away first must be unset through setPropertyChangedDelegate.
    if (m_pPropertyChanged)
        m_pPropertyChanged->propertyChanged(static_cast<ViewController*>(this));
}
