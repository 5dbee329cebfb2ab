/*
 * Draws and drives the playback bar over the map and turns its taps and drags into calls on the
 * page it lies on. Data comes in through advance, which places the point on the track, and
 * setStatus, which fills the label and decides which controls show. Input goes out through the
 * on... and ...Changed handlers, which store a choice in the settings before telling the page.
 * Geometry is computed afresh from the bounds and the stored frame options, so a change of either
 * needs a new layout pass. The constructor builds the views once, and later passes only place them
 * again.
 */
#include "map/eqRadarFrame.h"

#include "controls/FXStepper.h"
#include "map/ePlayState.h"
#include "map/eqRadarCtrl.h"
#include "map/layers/cRidge.h"
#include "map/layers/sFrameIndex.h"

#include "i18n/CTessalyLanguage.h"
#include "settings/cfgService.h"
#include "settings/screen/cfgScreen.h"

#include "platform/base/Format.h"
#include "platform/gfx/AffineTransform.h"
#include "platform/gfx/AttributedString.h"
#include "platform/gfx/TextLayout.h"
#include "platform/runtime/Timer.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/SegmentedControl.h"
#include "platform/views/PanGestureRecognizer.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace {

// Seconds between setNotAvailable and the start of the pop-out; a setAvailable within that time
// cancels it.
constexpr double kHideDelay = 1.0;
constexpr double kPopDuration = 0.3;
constexpr double kButtonInset = 4;
constexpr double kPathGap = 7.5;
constexpr double kPathHeight = 3;
constexpr double kPointSide = 20;
// A segment's title is laid out 4 points in from each side; a little air beyond.
constexpr double kTitlePadding = 12;
constexpr int kMinSpeed = 1;
constexpr int kMaxSpeed = 10;

const zx::Color kNowColor(54 / 255.0, 112 / 255.0, 36 / 255.0, 1);
const zx::Color kPastColor(1 / 3.0, 1 / 3.0, 1 / 3.0, 1);

cfgService& settings()
{
    return *cfgService::sharedCfgService();
}

zx::ImagePtr image(const char* name)
{
    return cfgScreen::imageNamedForDevice(std::string(name));
}

// The speed of the layer the stepper stands for: radar, else satellite,
// else weather map; nothing when none of them is on.
std::optional<int> layerSpeed()
{
    // The order of these checks must match speedStepperChanged, or with two layers on the stepper
    // would show one layer's speed and store another's.
    auto& cfg = settings();
    if (cfg.checkAlertAppFeatures(mapLayerBit(MapLayer::kRadar)))
        return cfg.getRadarFPS();
    if (cfg.checkAlertAppFeatures(mapLayerBit(MapLayer::kSatellite)))
        return cfg.getGoesFPS();
    if (cfg.checkAlertAppFeatures(mapLayerBit(MapLayer::kWeather)))
        return cfg.getMapFPS();
    return std::nullopt;
}

} // namespace

eqRadarFrame::eqRadarFrame(const zx::Rect& frame)
    : zx::View(frame)
{
    layout(false);
}

eqRadarFrame::~eqRadarFrame()
{
    // The timer and the recognizer are shared objects that others may hold too, so the timer is
    // invalidated and the recognizer loses its pointer to this bar before the bar goes.
    stopHideStatusTimer();
    if (m_panGesture_) {
        m_panGesture_->setDelegate(nullptr);
        removeGestureRecognizer(m_panGesture_.get());
    }
}

bool eqRadarFrame::mapTypeNotStandard() const
{
    // Any stored map type but 0 counts as not standard and switches texts to black and the more
    // button to its other picture.
    return settings().getRadarMap() != 0;
}

eqRadarCtrl* eqRadarFrame::page() const
{
    // Null while the bar lies on no view or on one of another class, so each caller tests the
    // result before using it.
    return dynamic_cast<eqRadarCtrl*>(superview());
}

zx::Rect eqRadarFrame::getCollapsedRect(const zx::Rect& bounds, int frameOptions)
{
    // With option 1 the bounds hold both rows, and the first gets 1.6/3.1 of them: a bar 62 high
    // has a 32 high first row. With any other option the whole bounds are the row.
    double height = frameOptions == 1 ? bounds.height() * kClosedRows / kOpenRows : bounds.height();
    return { bounds.x(), bounds.y(), bounds.width(), height };
}

zx::Rect eqRadarFrame::getPathRect() const
{
    // Reads the frames of both buttons, so these must be placed before the track is asked for.
    // With a bar 320 wide, a play button ending at 36 and a more button 16 wide, the track starts
    // at 43.5 and is 320 - 43.5 - 16 - 7.5 = 253 wide. A bar too narrow gives width 0, not a
    // negative one.
    zx::Rect row = getCollapsedRect(bounds(), settings().getMapFrameOptions());
    double left = m_pPlayButton->frame().maxX() + kPathGap;
    double width = bounds().width() - left - m_pMoreButton->frame().width() - kPathGap;
    return { left, row.y(), std::max(0.0, width), row.height() };
}

zx::Rect eqRadarFrame::getFuturePathRect() const
{
    // The future step counts from 1, so 0 and the -1 passed by the short form of advance both mean
    // no future frames and give an empty rect.
    if (m_iFutureStep_ < 1 || m_iTotalSteps_ < 1)
        return {};
    zx::Rect path = getPathRect();
    double step = path.width() / m_iTotalSteps_;
    // The future part starts at the middle of its first step, where the point would stand. On a
    // track from 40, 200 wide with 10 steps, future step 7 starts at 40 + 20 * 6 + 10 = 170 and
    // runs 70 to the end.
    double left = path.x() + step * (m_iFutureStep_ - 1) + step / 2;
    return { left, path.midY() - kPathHeight / 2, std::max(0.0, path.maxX() - left), kPathHeight };
}

void eqRadarFrame::build()
{
    setOpaque(false);
    setBackgroundColor(zx::Color(0, 0, 0, 0));
    m_pBack = zx::View::create();
    m_pBack->setBackgroundColor(zx::Color(0, 0, 0, 0.55));
    m_pBack->setUserInteractionEnabled(false);
    m_pBack->setHidden(true);
    addSubview(m_pBack);

    m_pPlayButton = zx::Button::create();
    m_pPlayButton->setContentMode(zx::ViewContentMode::ScaleToFill);
    // The bar is built in its constructor, before any shared pointer owns
    // it, so the controls find it as their superview when they fire.
    auto bar = [](zx::Control& control) { return dynamic_cast<eqRadarFrame*>(control.superview()); };
    m_pPlayButton->addAction(
        [bar](zx::Control& control, zx::ControlEvents) {
            if (auto* frame = bar(control))
                frame->onPlayButton();
        },
        zx::ControlEventTouchUpInside);
    addSubview(m_pPlayButton);

    m_pRadarStatus = zx::Label::create();
    m_pRadarStatus->setBackgroundColor(zx::Color(0, 0, 0, 0));
    m_pRadarStatus->setTextAlignment(zx::TextAlignment::Left);
    m_pRadarStatus->setNumberOfLines(1);
    m_pRadarStatus->setAdjustsFontSizeToFitWidth(true);
    m_pRadarStatus->setMinimumScaleFactor(0.5);
    m_pRadarStatus->setLineBreakMode(zx::LineBreakMode::TruncateTail);
    m_pRadarStatus->setUserInteractionEnabled(false);
    m_pRadarStatus->setFont(cfgScreen::defaultFontOfSize(12, 8));
    // Black on a map that is not standard, white otherwise. This colour matters for plain text;
    // setStatus gives its attributed text a colour of its own.
    m_pRadarStatus->setTextColor(mapTypeNotStandard() ? zx::Color(0, 0, 0) : zx::Color(1, 1, 1));
    addSubview(m_pRadarStatus);

    m_pMoreButton = zx::Button::create();
    m_pMoreButton->addAction(
        [bar](zx::Control& control, zx::ControlEvents) {
            if (auto* frame = bar(control))
                frame->onMoreButton();
        },
        zx::ControlEventTouchUpInside);
    addSubview(m_pMoreButton);
    // Pictures only: they read as what they start and open.
    m_pPlayButton->setAccessibilityLabel(CTessalyLanguage::sharedLanguage()->translateFrom("Animations"));
    m_pMoreButton->setAccessibilityLabel(CTessalyLanguage::sharedLanguage()->translateFrom("More options"));

    m_pPath = zx::ImageView::create(image("framenew"));
    m_pPathOld = zx::ImageView::create(image("framenew"));
    m_pFuturePath = zx::ImageView::create(image("framefuture"));
    m_pPoint = zx::ImageView::create(image("framepoint"));
    m_pPoint->setHidden(true);
    addSubview(m_pPathOld);
    addSubview(m_pPath);
    addSubview(m_pFuturePath);
    addSubview(m_pPoint);

    auto lang = CTessalyLanguage::sharedLanguage();
    m_pTimeSegment = zx::SegmentedControl::create();
    for (const char* title : { "Past", "Auto", "Future" })
        m_pTimeSegment->insertSegmentWithTitle(lang->translateFrom(title), m_pTimeSegment->numberOfSegments());
    m_pTimeSegment->setTitleTextAttributes({ cfgScreen::defaultFontOfSize(9, 9),
        mapTypeNotStandard() ? zx::Color(0, 0, 0) : zx::Color(1, 1, 1), std::nullopt, std::nullopt });
    m_pTimeSegment->setTitleTextAttributes(
        { std::nullopt, zx::Color(1, 1, 1), std::nullopt, std::nullopt }, zx::ControlStateSelected);
    int timeOption = settings().getRadarTimeOptions();
    // Stored options and segments are numbered differently: option 1 is segment 0 (Past), option 0
    // is segment 1 (Auto), option 2 is segment 2 (Future). Any other stored value selects nothing.
    // timeSegmentChanged holds the reverse mapping, and the two must change together.
    m_pTimeSegment->setSelectedSegmentIndex(timeOption == 1 ? 0
            : timeOption == 0                               ? 1
            : timeOption == 2                               ? 2
                                                            : zx::SegmentedControl::noSegment);
    m_pTimeSegment->addAction(
        [bar](zx::Control& control, zx::ControlEvents) {
            if (auto* frame = bar(control))
                frame->timeSegmentChanged();
        },
        zx::ControlEventValueChanged);
    addSubview(m_pTimeSegment);

    m_pSpeedStepper = FXStepper::create();
    // The speed is stepped, never typed: a keyboard would cover the map.
    m_pSpeedStepper->setDisableKeyboard(true);
    m_pSpeedStepper->setMinimumValue(kMinSpeed);
    m_pSpeedStepper->setMaximumValue(kMaxSpeed);
    m_pSpeedStepper->setStepValue(1);
    m_pSpeedStepper->setTextFormatString(std::string("%@x"));
    m_pSpeedStepper->setFont("HelveticaNeue-Light", cfgService::isIPad() ? 12 : 10);
    m_pSpeedStepper->setTextColor(mapTypeNotStandard() ? zx::Color(0, 0, 0) : zx::Color(1, 1, 1));
    m_pSpeedStepper->setTintColor(zx::Color(0, 122 / 255.0, 1, 1));
    // With none of the three layers on there is no speed to show, and the stepper keeps the value
    // it was created with.
    if (auto speed = layerSpeed())
        m_pSpeedStepper->setValue(*speed);
    m_pSpeedStepper->addAction(
        [bar](zx::Control& control, zx::ControlEvents) {
            if (auto* frame = bar(control))
                frame->speedStepperChanged();
        },
        zx::ControlEventValueChanged);
    addSubview(m_pSpeedStepper);

    setPlayState(epsStopped);
    m_pPlayButton->setImage(image("radplay_ios7"));
}

void eqRadarFrame::layout(bool blUpdateSize)
{
    // False comes from the constructor alone and builds the views; true only places them again. A
    // second pass with false would add a second set of subviews.
    if (!blUpdateSize) {
        m_blNotAvailable = false;
        m_sClass_.reset();
        m_pHideStatusTimer.reset();
        build();
        m_built = true;
    }
    zx::Rect b = bounds();
    double width = b.width();
    zx::Rect row = getCollapsedRect(b, settings().getMapFrameOptions());
    double height = row.height();

    m_pBack->setFrame(b);
    // The button is square and at most a quarter of the bar wide, so a high row cannot let it eat
    // the track. A row 40 high in a bar 320 wide gives 40, and 32 after the inset.
    double side = std::min(height, width / 4);
    m_pPlayButton->setFrame(zx::Rect(row.x(), row.y(), side, side).insetBy(kButtonInset, kButtonInset));
    // The frame time stands above the bar with nothing beside it: it may take
    // the row's width, so that a long date or a translation is not cut.
    m_pRadarStatus->setFrame({ row.x(), row.y(), std::max(width / 4, row.width() - row.x()), height });
    // A row 40 high gives a button 16 square; rows of 24 or less give it no size.
    double more = std::max(0.0, height - 24);
    // Chosen on each pass and not just in build, so that a changed map type shows at the next
    // layout.
    m_pMoreButton->setImage(image(mapTypeNotStandard() ? "radmoreb_ios7" : "radmore_ios7"));
    m_pMoreButton->setFrame({ row.maxX() - more - 2.5, row.midY() - more / 2, more, more });
    // Must follow the placing of both buttons, whose frames bound the track.
    zx::Rect path = getPathRect();
    zx::Rect line(path.x(), path.midY() - kPathHeight / 2, path.width(), kPathHeight);
    m_pPath->setFrame(line);
    m_pPathOld->setFrame(line);
    m_pFuturePath->setFrame(getFuturePathRect());
    // Only the first pass sets the point's size and height; afterwards syncPoint moves it sideways
    // alone.
    if (!blUpdateSize)
        m_pPoint->setFrame({ row.x() + width / 4, height / 2 - kPointSide / 2, kPointSide, kPointSide });

    // The second row starts where the first ends. A first row 40 high gives controls 24 high and a
    // stepper 72 wide, its right edge in line with the more button's. With the row closed these
    // rects lie below the bounds, where hideSubcontrols keeps the controls hidden.
    double segmentHeight = std::max(0.0, 0.75 * height - 6);
    double stepperWidth = 3 * segmentHeight;
    m_rStepper = { m_pMoreButton->frame().maxX() - stepperWidth, row.maxY(), stepperWidth, segmentHeight };
    m_rTimeSegment = { m_pPlayButton->frame().x(), row.maxY(), width / 2, segmentHeight };
    // Needs m_rStepper set already, because the stepper's left edge limits how far the time choice
    // may grow.
    fitTimeSegments();
    placeStepper();

    if (!blUpdateSize) {
        // Built in the constructor too: the recognizer finds the bar as its view.
        m_panGesture_ = zx::PanGestureRecognizer::create([](zx::GestureRecognizer& g) {
            auto* bar = dynamic_cast<eqRadarFrame*>(g.view());
            if (!bar)
                return;
            auto& pan = static_cast<zx::PanGestureRecognizer&>(g);
            if (g.state() == zx::GestureRecognizerState::Began) {
                bar->panBegan();
                return;
            }
            if (g.state() != zx::GestureRecognizerState::Changed)
                return;
            bar->panMoved(pan.translationInView(bar).x);
            // Clearing the translation after each move makes the next one relative, which is what
            // panMoved adds up; without it every earlier move would be counted again.
            pan.setTranslation({ 0, 0 }, bar);
        });
        m_panGesture_->setMaximumNumberOfTouches(1);
        m_panGesture_->setDelegate(this);
        addGestureRecognizer(m_panGesture_);
        m_pntStartPan = { 0, 0 };
        m_iTotalSteps_ = 0;
        m_iFutureStep_ = 0;
        // A new bar shows no controls until a status arrives and showControlsForTag brings them
        // out.
        hideControls(true);
        return;
    }
    // The button sits on the track line, the frame time just above the bar.
    m_pPlayButton->setCenter({ m_pPlayButton->center().x, m_pPath->center().y });
    double lift = m_pRadarStatus->font().lineHeight() / 2;
    m_pRadarStatus->setCenter({ m_pRadarStatus->frame().midX(), -lift });
    // The track may have changed its width, so the point is placed again for the frame the shared
    // index names for this class.
    syncPoint(sFrameIndex::sharedFrameManager().getIndexForClass(m_sClass_));
}

void eqRadarFrame::layoutSubviews()
{
    // Until build has run the child views are null, so a layout pass asked for earlier must do
    // nothing.
    if (m_built)
        layout(true);
}

void eqRadarFrame::placeStepper()
{
    zx::Rect rect = m_rStepper;
    // Without the time choice beside it the stepper stands in the middle. This reads the hidden
    // flag, so it has to run again whenever that flag changes, as hideSubcontrols does.
    if (m_pTimeSegment->isHidden())
        rect = { bounds().midX() - rect.width() / 2, rect.y(), rect.width(), rect.height() };
    m_pSpeedStepper->setFrame(rect);
}

// Half the bar holds the three choices; where their titles need more (the
// small phones, longer translations) the control takes the room up to the
// speed. Each choice gets its title's width and an even share of what is
// left; a control still too narrow gives each its part of the room.
void eqRadarFrame::fitTimeSegments()
{
    size_t count = m_pTimeSegment->numberOfSegments();
    zx::Font font
        = m_pTimeSegment->titleTextAttributesForState(zx::ControlStateNormal).font.value_or(zx::Font::systemFont(13));
    std::vector<double> needs;
    double need = 0;
    for (size_t i = 0; i < count; ++i) {
        needs.push_back(
            std::ceil(zx::TextLayout::measure(m_pTimeSegment->titleForSegmentAtIndex(i), font).width) + kTitlePadding);
        need += needs.back();
    }
    // Taking the larger of the two keeps the upper bound at or above the lower one, as std::clamp
    // requires, even when the stepper leaves less than half the bar.
    double room = std::max(m_rTimeSegment.width(), m_rStepper.x() - kPathGap - m_rTimeSegment.x());
    m_rTimeSegment.size.width = std::clamp(need, m_rTimeSegment.width(), room);
    m_pTimeSegment->setFrame(m_rTimeSegment);
    double width = m_rTimeSegment.width();
    if (count == 0 || width <= 0)
        return;
    // Titles needing 40, 36 and 50 in a control 160 wide leave 34, so each segment gets about 11.3
    // more. If they need 132 and only 110 is there, each is scaled by 110/132, about 0.83. Either
    // way the widths add up to the control's.
    double extra = need <= width ? (width - need) / double(count) : 0;
    double shrink = need <= width ? 1 : width / need;
    for (size_t i = 0; i < count; ++i)
        m_pTimeSegment->setWidth(needs[i] * shrink + extra, i);
}

void eqRadarFrame::hideControls(bool hidden)
{
    for (zx::View* view : std::initializer_list<zx::View*> { m_pMoreButton.get(), m_pRadarStatus.get(),
             m_pPlayButton.get(), m_pFuturePath.get(), m_pPath.get(), m_pPathOld.get(), m_pPoint.get(),
             m_pTimeSegment.get(), m_pSpeedStepper.get() })
        view->setHidden(hidden);
    // Showing turns on the second row as well, so the stored option must be applied afterwards to
    // close it again. The backdrop is not in the list and is switched by setBackHidden.
    if (!hidden)
        hideSubcontrols(settings().getMapFrameOptions() == 0);
}

void eqRadarFrame::hideSubcontrols(bool hidden)
{
    m_pSpeedStepper->setHidden(hidden);
    // Past and future frames exist for radar only.
    m_pTimeSegment->setHidden(hidden || m_sClass_ != std::string(cRidge::kRadarClass));
    // Must come after the time choice's flag is set, since that decides between the right-hand and
    // the middle place.
    placeStepper();
}

void eqRadarFrame::setBackHidden(bool hidden)
{
    m_pBack->setHidden(hidden);
}

void eqRadarFrame::advance(int index, int total, int future)
{
    m_iStep_ = index;
    m_iFutureStep_ = future;
    m_iTotalSteps_ = total;
    // No frames means no step width to divide by: the track goes, while the buttons and the
    // backdrop stay as they are.
    if (total == 0) {
        m_pPath->setHidden(true);
        m_pPathOld->setHidden(true);
        m_pFuturePath->setHidden(true);
        m_pPoint->setHidden(true);
        return;
    }
    // The point's hidden flag stands for the whole track: the parts are shown together when it was
    // hidden. syncPoint runs afterwards and hides the future part again if there is none.
    if (m_pPoint->isHidden()) {
        setBackHidden(false);
        m_pFuturePath->setHidden(false);
        m_pPath->setHidden(false);
        m_pPathOld->setHidden(false);
        m_pPoint->setHidden(false);
    }
    syncPoint(index);
}

void eqRadarFrame::syncPoint(int index)
{
    if (m_iTotalSteps_ < 1)
        return;
    zx::Rect path = getPathRect();
    double step = path.width() / m_iTotalSteps_;
    // The point stands in the middle of its step: on a track from 40, 200 wide with 10 steps,
    // index 3 gives 40 + 60 + 10 = 110.
    double x = path.x() + step * index + step / 2;
    // Positions that have not changed are not written, since this runs for repeated frames and at
    // the end of each later layout pass.
    if (m_pPoint->center().x != x)
        m_pPoint->setCenter({ x, m_pPoint->center().y });
    zx::Rect future = getFuturePathRect();
    if (m_pFuturePath->frame() != future)
        m_pFuturePath->setFrame(future);
    if (future.isEmpty())
        m_pFuturePath->setHidden(true);
}

void eqRadarFrame::setStatus(const Text& text)
{
    // Every tile of a frame reports the frame's text: the same text again,
    // still on show, is not styled anew (its font is asked of the settings).
    const auto& shownNow = m_pRadarStatus->attributedText();
    // Both the raw text and the text on show must match. The raw one catches a time whose minutes
    // changed sign and so needs another colour; the shown one catches a label changed by other
    // means. The controls are still updated, because they may have been hidden since.
    if (text && text == m_lastStatus && shownNow && shownNow->text() == text->substr(0, text->find('/'))) {
        showControlsForTag();
        return;
    }
    m_lastStatus = text;
    if (!text) {
        m_pRadarStatus->setAttributedText(std::nullopt);
        m_pRadarStatus->setText("");
        m_pRadarStatus->setTag(0);
    } else {
        zx::AttributedString::Attributes attributes;
        attributes.font = cfgScreen::defaultFontOfSize(12, 8);
        attributes.color = zx::Color(1, 1, 1);
        attributes.backgroundColor = kNowColor;
        auto slash = text->find('/');
        std::string shown = *text;
        m_pRadarStatus->setTag(0);
        // "18:30/-15" shows "18:30" on gray, while "18:30/0" and "18:30/20" show it on green. What
        // follows the slash is read by atoi, so anything that is no number counts as 0. Label tag
        // 1 marks such a split text and 0 any other; showControlsForTag and setAvailable read it.
        if (slash != std::string::npos) {
            shown = text->substr(0, slash);
            // Frames before now read on gray, the present and forecasts on green.
            if (std::atoi(text->c_str() + slash + 1) < 0)
                attributes.backgroundColor = kPastColor;
            m_pRadarStatus->setTag(1);
        }
        m_pRadarStatus->setAttributedText(zx::AttributedString(shown, attributes));
    }
    showControlsForTag();
}

void eqRadarFrame::showControlsForTag()
{
    // This is the bar's own tag, not the label's, which is tested below.
    bool notAvailable = tag() == kNotAvailableTag;
    hideControls(notAvailable);
    // A bar whose layer does not cover the area says so until it pops out,
    // instead of standing empty for that second.
    if (notAvailable && m_pRadarStatus->tag() == 0 && !status().value_or("").empty())
        m_pRadarStatus->setHidden(false);
}

eqRadarFrame::Text eqRadarFrame::status() const
{
    if (auto attributed = m_pRadarStatus->attributedText())
        return attributed->text();
    return m_pRadarStatus->text();
}

void eqRadarFrame::setPlayState(int state)
{
    // Stopping sets the picture each time, while playing again when already playing changes
    // nothing. Any state but epsStopped is taken as playing.
    if (state == epsStopped) {
        m_ePlayState = epsStopped;
        m_pPlayButton->setImage(image("radplay_ios7"));
        return;
    }
    if (m_ePlayState == epsPlaying)
        return;
    m_ePlayState = epsPlaying;
    m_pPlayButton->setImage(image("radstop_ios7"));
}

void eqRadarFrame::panBegan()
{
    if (m_iTotalSteps_ == 0)
        return;
    // Remembers the exact place of the drag, apart from the point, which jumps from step to step.
    m_pntStartPan = m_pPoint->center();
}

void eqRadarFrame::panMoved(double dx)
{
    if (m_iTotalSteps_ == 0)
        return;
    zx::Rect path = getPathRect();
    // Small moves add up here. With steps of 20 from 40 and the point at 50, three moves of 4
    // reach 62, which is index 1, and the point jumps to 70. Starting each move from the point
    // instead would throw the first moves away and it would never leave its step.
    m_pntStartPan.x = std::clamp(m_pntStartPan.x + dx, path.x(), path.maxX());
    double step = path.width() / m_iTotalSteps_;
    int index = step > 0 ? static_cast<int>((m_pntStartPan.x - path.x()) / step) : 0;
    // The right end of the track divides to one past the last step: 200 / 20 is 10 where the last
    // of ten frames is 9.
    int count = cRidge::getMaxFrames(m_sClass_);
    if (index >= count)
        index = count - 1;
    if (auto* radar = page()) {
        // The animation is stopped first, so that it does not move on from the frame being dragged
        // to. Many moves fall within one step, and only a new index is sent to the page.
        radar->stop();
        if (sFrameIndex::sharedFrameManager().getIndexForClass(m_sClass_) != index)
            radar->goToFrame(index, true);
    }
    syncPoint(index);
}

void eqRadarFrame::onPlayButton()
{
    if (auto* radar = page())
        radar->onPlayButton();
}

void eqRadarFrame::onMoreButton()
{
    auto& cfg = settings();
    int options = cfg.getMapFrameOptions();
    // Only 0 and 1 are switched, 0 being one row and 1 two; another stored value is passed on as
    // it is. The setting is stored before the page is told, because the bar's layout reads it from
    // the settings.
    if (options == 0 || options == 1) {
        options = 1 - options;
        cfg.setMapFrameOptions(options);
        cfg.savePrefs();
    }
    if (auto* radar = page())
        radar->onFrameOptions(options);
    // The row opens filled: while the animation stands still no frame text
    // arrives to show its controls (a bar whose controls are hidden shows none).
    if (options == 0)
        hideSubcontrols(true);
    else if (options == 1 && !m_pPlayButton->isHidden())
        hideSubcontrols(false);
}

void eqRadarFrame::timeSegmentChanged()
{
    auto& cfg = settings();
    int option = cfg.getRadarTimeOptions();
    switch (m_pTimeSegment->selectedSegmentIndex()) {
    case 0:
        option = 1;
        break;
    case 1:
        option = 0;
        break;
    case 2:
        option = 2;
        break;
    // With no segment selected the stored option is kept, then saved and reported unchanged.
    default:
        break;
    }
    cfg.setRadarTimeOptions(option);
    cfg.savePrefs();
    if (auto* radar = page())
        radar->onTimeOptionsChangedTo(option);
}

void eqRadarFrame::speedStepperChanged()
{
    auto& cfg = settings();
    int speed = static_cast<int>(m_pSpeedStepper->value());
    // Only the first layer that is on gets the speed, in the same order as in layerSpeed. With
    // none on nothing is set, but the page still hears of the change.
    if (cfg.checkAlertAppFeatures(mapLayerBit(MapLayer::kRadar)))
        cfg.setRadarFPS(speed);
    else if (cfg.checkAlertAppFeatures(mapLayerBit(MapLayer::kSatellite)))
        cfg.setGoesFPS(speed);
    else if (cfg.checkAlertAppFeatures(mapLayerBit(MapLayer::kWeather)))
        cfg.setMapFPS(speed);
    cfg.savePrefs();
    if (auto* radar = page())
        radar->onSpeedChangedTo(speed);
}

void eqRadarFrame::stopHideStatusTimer()
{
    if (m_pHideStatusTimer)
        m_pHideStatusTimer->invalidate();
    m_pHideStatusTimer.reset();
}

void eqRadarFrame::setNotAvailable()
{
    // A repeated call starts the delay anew instead of leaving two timers running.
    stopHideStatusTimer();
    // The timer may outlive the bar, so its callback holds a weak pointer and does nothing once
    // the bar is gone. This needs a bar owned by a shared pointer, which it is not yet in its
    // constructor.
    std::weak_ptr<zx::View> weak = weak_from_this();
    m_pHideStatusTimer = zx::Timer::scheduled(kHideDelay, false, [weak](zx::Timer&) {
        if (auto bar = std::static_pointer_cast<eqRadarFrame>(weak.lock()))
            bar->delayedHideStatus();
    });
}

void eqRadarFrame::delayedHideStatus()
{
    m_pHideStatusTimer.reset();
    std::weak_ptr<zx::View> weak = weak_from_this();
    zx::View::animateWithDuration(
        kPopDuration,
        [weak] {
            if (auto bar = weak.lock()) {
                bar->setTransform(zx::AffineTransform::makeScale(0.75, 0.75));
                bar->setAlpha(0);
            }
        },
        [weak](bool) {
            auto bar = std::static_pointer_cast<eqRadarFrame>(weak.lock());
            if (!bar)
                return;
            // Hidden first, then set back to full size, so the bar does not flash up large. Its
            // alpha stays 0 until setAvailable. The flag turns here, so isAvailable still answers
            // true during the delay and the animation.
            bar->setHidden(true);
            bar->setTransform(zx::AffineTransform::identity());
            bar->m_blNotAvailable = true;
            bar->hideControls(true);
            bar->setBackHidden(false);
            bar->setUserInteractionEnabled(true);
        });
}

void eqRadarFrame::setAvailable()
{
    stopHideStatusTimer();
    // Only a bar that has popped out needs the way back; one still in its delay was never hidden,
    // and stopping the timer is enough. Size and alpha are set before it is shown, so that it
    // grows from half size and does not appear at once.
    if (m_blNotAvailable) {
        setTransform(zx::AffineTransform::makeScale(0.5, 0.5));
        setAlpha(0);
        setHidden(false);
        std::weak_ptr<zx::View> weak = weak_from_this();
        zx::View::animateWithDuration(
            kPopDuration,
            [weak] {
                if (auto bar = weak.lock()) {
                    bar->setTransform(zx::AffineTransform::identity());
                    bar->setAlpha(1);
                }
            },
            [weak](bool) {
                auto bar = std::static_pointer_cast<eqRadarFrame>(weak.lock());
                if (!bar)
                    return;
                bar->m_blNotAvailable = false;
                bar->setBackHidden(false);
                // Brings the controls back after delayedHideStatus hid them, with the second row
                // as the stored option has it.
                bar->hideControls(false);
                bar->setHidden(false);
                bar->setUserInteractionEnabled(true);
            });
    }
    // Tag 0 means the text is not a split frame time.
    if (m_pRadarStatus->tag() == 0)
        m_pRadarStatus->setTextColor(mapTypeNotStandard() ? zx::Color(0, 0, 0) : zx::Color(1, 1, 1));
    auto& cfg = settings();
    // Here the bar's own class picks the speed, not the layers that are on as in layerSpeed. With
    // another class, or none set, the stepper keeps its value.
    if (m_sClass_ == std::string("ridge"))
        m_pSpeedStepper->setValue(cfg.getRadarFPS());
    else if (m_sClass_ == std::string("goes"))
        m_pSpeedStepper->setValue(cfg.getGoesFPS());
    else if (m_sClass_ == std::string(cRidge::kWeatherMapClass))
        m_pSpeedStepper->setValue(cfg.getMapFPS());
}
