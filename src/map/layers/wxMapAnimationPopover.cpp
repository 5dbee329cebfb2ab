/*
 * Turns one slider and two segmented controls into stored preferences, with a single delayed
 * report to the delegate. loadView creates the controls and their targets, and viewDidLoad then
 * styles them and selects the segments that match the stored modes, so it needs loadView to have
 * run. The change handlers write through the shared cfgService and restart one common timer, so a
 * burst of changes ends in one propertyChanged call. That call passes the controller itself and no
 * values.
 */
#include "map/layers/wxMapAnimationPopover.h"

#include "map/layers/alertMapOptionsPopover.h"
#include "map/layers/layersCommon.h"

#include "controls/BTBlurredView.h"
#include "i18n/CTessalyLanguage.h"
#include "settings/cfgService.h"

#include "platform/runtime/Timer.h"
#include "platform/ui/SegmentedControl.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Window.h"

using namespace zx;

namespace {

using map_layers_ui::capitalizedTranslation;

// Used for both the preferred size and the root view's frame, so the two cannot drift apart.
double contentHeight()
{
    return cfgService::scaleX(cfgService::isIPad() ? 100 : 160);
}

}

// The argument is only a fallback for when there is no key window or it has no root controller.
// The pointer is raw, so the view must still exist when loadView hands it to the blurred view.
wxMapAnimationPopover::wxMapAnimationPopover(View* backgroundView)
{
    Window* key = Window::keyWindow();
    m_pbackgroundView = key && key->rootViewController() ? key->rootViewController()->view() : backgroundView;
    updateSize();
}

wxMapAnimationPopover::~wxMapAnimationPopover()
{
    stopChangeTimer();
}

void wxMapAnimationPopover::updateSize()
{
    setPreferredContentSize(Size(cfgService::scaleX(295), contentHeight()));
}

bool wxMapAnimationPopover::shouldAutorotateToInterfaceOrientation(DeviceProfile::Orientation orientation)
{
    return orientation == DeviceProfile::Orientation::Portrait;
}

void wxMapAnimationPopover::loadView()
{
    double w = cfgService::scaleX(295);
    auto root = std::make_shared<BTBlurredView>(Rect(0, 0, w, contentHeight()), m_pbackgroundView, Point(0, 0));
    setView(root);

    // The order of the titles fixes the meaning of the indexes: viewDidLoad and sgModeChanged both
    // map 0, 1 and 2 to the stored modes 3, 2 and 1. Reordering the titles means changing both
    // mappings.
    m_pSegment = SegmentedControl::create({ capitalizedTranslation("Now"), capitalizedTranslation("Hour by hour"),
        capitalizedTranslation("Day by Day") });
    m_pSegment->setFrame(Rect(w / 50, cfgService::scaleX(5), w - 2 * w / 50, 30));
    m_pSegment->addTarget(
        this, [this](Control& s, ControlEvents) { sgModeChanged(&s); }, ControlEventValueChanged);
    root->addSubview(m_pSegment);

    // The slider stands under the time choice, 50 points in from each side.
    Rect time = m_pSegment->frame();
    Rect sliderFrame(time.minX() + 50, time.maxY() + cfgService::scaleX(15), time.width() - 100, 30);
    m_pDetails = Slider::create(sliderFrame);
    // wxMapOptionsVC edits the same stored level on a range that starts at 0, so the level read
    // here can be below this minimum.
    m_pDetails->setMinimumValue(10);
    m_pDetails->setMaximumValue(100);
    m_pDetails->setValue(cfgService::sharedCfgService()->getMapDetailLevel());
    m_pDetails->setMinimumValueImage(fixedImage3("wxplus", float(m_pDetails->value()), false));
    m_pDetails->addTarget(
        this, [this](Control& s, ControlEvents) { updateDetailsSlider(&s); }, ControlEventValueChanged);
    root->addSubview(m_pDetails);

    m_pSegmentData = SegmentedControl::create({ capitalizedTranslation("Weather"), capitalizedTranslation("Wind") });
    m_pSegmentData->setFrame(
        Rect(sliderFrame.minX(), sliderFrame.maxY() + cfgService::scaleX(15), sliderFrame.width(), 30));
    m_pSegmentData->addTarget(
        this, [this](Control& s, ControlEvents) { sgDataChanged(&s); }, ControlEventValueChanged);
    root->addSubview(m_pSegmentData);
}

void wxMapAnimationPopover::viewDidLoad()
{
    m_pSegment->setSegmentedControlStyle(SegmentedControlStyle::Bar);
    TextAttributes normal;
    normal.font = Font::systemFont(cfgService::scaleX(cfgService::isIPad() ? 8 : 13));
    // The dark flag is read only while the view loads, so setM_bDarkMap has to be called before
    // that to affect the colours.
    normal.textColor = m_darkMap ? Color::black() : Color::darkGray();
    TextAttributes selected;
    selected.textColor = m_darkMap ? Color::black() : Color::white();
    for (auto* control : { m_pSegment.get(), m_pSegmentData.get() }) {
        control->setTitleTextAttributes(normal, ControlStateNormal);
        control->setTitleTextAttributes(selected, ControlStateSelected);
        if (m_darkMap)
            control->setTintColor(Color::white());
    }
    auto cfg = cfgService::sharedCfgService();
    int time = cfg->getWXMapTimeMode();
    // The inverse of the mapping in sgModeChanged: stored mode 1 selects segment 2, mode 3 selects
    // segment 0, and an unknown mode leaves nothing selected.
    m_pSegment->setSelectedSegmentIndex(time == 1 ? 2 : time == 2 ? 1 : time == 3 ? 0 : SegmentedControl::noSegment);
    int data = cfg->getWXMapDataMode();
    m_pSegmentData->setSelectedSegmentIndex(data == 0 ? 0 : data == 1 ? 1 : SegmentedControl::noSegment);
}

void wxMapAnimationPopover::sgModeChanged(Control*)
{
    auto cfg = cfgService::sharedCfgService();
    if (!cfg)
        return;
    int stored = cfg->getWXMapTimeMode();
    int index = m_pSegment->selectedSegmentIndex();
    // With no segment selected the stored mode is kept and nothing is saved. Index 1 over a stored
    // 3 gives 2, which is written. The timer below restarts in either case.
    int mode = index == 0 ? 3 : index == 1 ? 2 : index == 2 ? 1 : stored;
    if (mode != stored) {
        cfg->setWXMapTimeMode(mode);
        cfg->savePrefs();
    }
    startChangeTimer();
}

void wxMapAnimationPopover::sgDataChanged(Control*)
{
    auto cfg = cfgService::sharedCfgService();
    if (!cfg)
        return;
    int stored = cfg->getWXMapDataMode();
    int index = m_pSegmentData->selectedSegmentIndex();
    // Here index and stored mode are the same number, and any other index keeps what is stored.
    int mode = index == 0 ? 0 : index == 1 ? 1 : stored;
    if (mode != stored) {
        cfg->setWXMapDataMode(mode);
        cfg->savePrefs();
    }
    startChangeTimer();
}

void wxMapAnimationPopover::updateDetailsSlider(Control*)
{
    auto cfg = cfgService::sharedCfgService();
    if (!cfg)
        return;
    float value = float(m_pDetails->value());
    m_pDetails->setMinimumValueImage(fixedImage3("wxplus", value, false));
    // The conversion cuts the fraction off, so 47.9 is stored as 47, while the picture above is
    // made from the uncut value.
    cfg->setMapDetailLevel(int(value));
    cfg->savePrefs();
    startChangeTimer();
}

void wxMapAnimationPopover::startChangeTimer()
{
    stopChangeTimer();
    // The pending report keeps the popover alive: it may fire after the popover closed.
    auto self = std::static_pointer_cast<wxMapAnimationPopover>(shared_from_this());
    m_pChangeTimer = Timer::scheduled(kSettleDelay, false, [self] { self->propertyChangedEvent(); });
}

// May be called with no timer pending. Afterwards changeTimer() returns null.
void wxMapAnimationPopover::stopChangeTimer()
{
    if (m_pChangeTimer && m_pChangeTimer->isValid())
        m_pChangeTimer->invalidate();
    m_pChangeTimer.reset();
}

void wxMapAnimationPopover::propertyChangedEvent()
{
    // Cleared before the delegate is called, so that a delegate which looks at changeTimer() finds
    // nothing pending.
    m_pChangeTimer.reset();
    if (m_pPropertyChanged)
        m_pPropertyChanged->propertyChanged(static_cast<ViewController*>(this));
}

ImagePtr wxMapAnimationPopover::fixedImage3(const std::string& name, float value, bool blShowText)
{
    return alertMapOptionsPopover::fixedImage3(name, value, blShowText);
}

// The flags are ignored. Only the left edge and width of the time control change; its vertical
// place stays, so the controls under it need no move.
void wxMapAnimationPopover::contentOverflow(int)
{
    if (!m_pSegment || !isViewLoaded())
        return;
    Rect f = m_pSegment->frame();
    m_pSegment->setFrame(
        Rect(cfgService::scaleX(5), f.minY(), view()->bounds().width() - 2 * cfgService::scaleX(5), f.height()));
}
