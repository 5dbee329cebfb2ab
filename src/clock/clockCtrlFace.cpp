// The moving parts and the middle of the clock face: hands and their timer, the
// spin of the face overlay, the clock modes and texts, and the touches.
#include "clock/clockCtrl.h"

#include "clock/CircleGradientLayer.h"
#include "clock/clockLabel.h"
#include "clock/clockModeList.h"
#include "clock/clockScale.h"
#include "screen-parts/clockStatusNotify.h"

#include "controls/OutlineLabel.h"
#include "i18n/CTessalyLanguage.h"
#include "settings/cfgService.h"
#include "settings/eclColorScheme.h"
#include "settings/ecmClockMode.h"
#include "settings/screen/cfgScreen.h"
#include "settings/unitCodes.h"

#include "platform/base/Calendar.h"
#include "platform/base/Clock.h"
#include "platform/base/Format.h"
#include "platform/layers/BasicAnimation.h"
#include "platform/layers/MediaTimingFunction.h"
#include "platform/runtime/AppContext.h"
#include "platform/runtime/RunLoop.h"
#include "platform/ui/CoveredPages.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/views/Touch.h"

#include <cmath>
#include <numbers>

using namespace clock_ui;

namespace {

// Stands for "no angle" in m_dSpinFirstAngle. It must stay the same literal as the header's
// initial value of that field, because spinToSector compares the two with ==.
constexpr double kUnset = 3.4028235e38;

// The icon is a base name that modeIconPicture may lengthen with "_w". The caption and the
// description are translation keys, not finished texts.
struct ModeRow {
    const char* icon;
    const char* caption;
    const char* description; // nullptr: the sector's own text
};

// Indexed directly by clock mode, so the rows must keep the order of the mode values and of the
// cases in modeValueText. Code that takes the index from a mode tests it against ecmTemperature
// and ecmDewPoint first. The wind row's missing description is not looked at, since
// modeDescription answers for wind before it reaches the table.
constexpr ModeRow kModes[9] = {
    { "ticon", "Outdoor temperature", nullptr },
    { "wcicon", "Felt air temp", nullptr },
    { "ppcpicon", "Precipitation: 0:slight chance 100:high", "Chance precipitation" },
    { "uvicon", "Sun UV index: 0:low 9:very high", "UV" },
    { "wicon", "Wind forecast", nullptr },
    { "geo_icon", "%@ (K-idx): 0:low 9:very high", "Geomagnetic" },
    { "ppcpamounticon", "Precipitation amounts", "Precipitation amounts" },
    { "rhicon", "Humidity", "Humidity" },
    { "dewpicon", "Dew point", "Dew point" },
};

// The second mode can bring the ring into play when the clock's main mode has no ring values. The
// widget and the application each keep their own setting for it.
int secondClockMode()
{
    auto cfg = cfgService::sharedCfgService();
    return clockCtrl::isWidgetBuild() ? cfg->get2ClockModeWidget() : cfg->get2ClockMode();
}

// Builds a turn between two angles in radians that keeps its last angle on show after it ends.
// Callers also set the layer's own transform to the final angle, so that the picture stands right
// once the animation is taken off.
std::shared_ptr<zx::BasicAnimation> rotation(double from, double to, double duration)
{
    auto spin = zx::BasicAnimation::animating(zx::TransformPart::Rotation);
    spin->setFromValue(from);
    spin->setToValue(to);
    spin->setDuration(duration);
    spin->setFillMode(zx::FillMode::Both);
    spin->setRemovedOnCompletion(false);
    spin->setTimingFunction(zx::MediaTimingFunction::functionWithName("easeInEaseOut"));
    return spin;
}

struct TimeParts {
    int hour, minute, second;
};

TimeParts timeOf(CClock* clock)
{
    // Without a clock, or while the clock has no location time, the hands fall back to the
    // device's current time instead of standing still.
    auto time = clock ? clock->getLocationTime() : std::nullopt;
    auto parts = zx::Calendar::current().components(time.value_or(zx::Date::now()));
    return { parts.hour, parts.minute, parts.second };
}

} // namespace

// ---- Modes: icons and captions --------------------------------------------------------------------

std::string clockCtrl::modeIconName(int mode)
{
    // The range test guards the table lookup; a mode outside it yields an empty name.
    return mode >= ecmTemperature && mode <= ecmDewPoint ? kModes[mode].icon : "";
}

// The white scheme draws its mode icons in dark ink, for its white centre.
std::string clockCtrl::modeIconPicture(int mode) const
{
    std::string name = modeIconName(mode);
    // An empty name stays empty, so that an unknown mode does not turn into a request for a
    // picture called "_w".
    return m_eclColorScheme == eclLight && !name.empty() ? name + "_w" : name;
}

std::string clockCtrl::modeCaption(int mode, int tempUnits)
{
    if (mode < ecmTemperature || mode > ecmDewPoint)
        return {};
    // The word for geomagnetic is translated first and put in place of the placeholder, then the
    // finished sentence is looked up as a whole. A translation of this caption must therefore be
    // keyed by the sentence with the translated word already in it.
    if (mode == ecmGeomagnetic)
        return translated(zx::format(kModes[5].caption, translated("Geomagnetic")));
    std::string caption = kModes[mode].caption;
    // The unit is added before the translation, so it is part of the key: temperature in Celsius
    // looks up "Outdoor temperature, C". With any other unit value the plain caption is used.
    if ((mode == ecmTemperature || mode == ecmFeltTemperature)
        && (tempUnits == etuCelsius || tempUnits == etuFahrenheit))
        return translated(caption + (tempUnits == etuCelsius ? ", C" : ", F"));
    return translated(caption);
}

// ---- Hands and timer ----------------------------------------------------------------------------------

void clockCtrl::scheduleTimer()
{
    // The running timer is ended first, so that calling this again does not leave two timers
    // ticking for one clock.
    if (m_pTimer)
        m_pTimer->invalidate();
    // The view invalidates the timer when it goes away, so the timer never outlives it.
    // In the background the hands stand; back, they are put right at once.
    m_pTimer = std::make_unique<zx::ForegroundTimer>(1.0, [this] { updateTimer(); });
    // A clock made under a screen that hides it stands until it is uncovered.
    m_pTimer->setShown(!zx::CoveredPages::holds(*this));
}

void clockCtrl::updateTimer()
{
    // The widget has no face image and ticks regardless; an application clock without its face
    // image skips the tick.
    if (isWidgetBuild())
        drawArrows2({});
    else if (m_pimgClockFace)
        drawArrows2(m_pimgClockFace->frame());
}

void clockCtrl::drawArrows2(const zx::Rect& rect)
{
    // The posted work holds a weak handle, so a clock that is gone by the time the main loop gets
    // there is simply skipped. weak_from_this needs a clock already owned by a shared_ptr; before
    // that the handle is empty and nothing is drawn.
    std::weak_ptr<zx::View> weak = weak_from_this();
    zx::RunLoop::main().post([weak, rect] {
        if (auto view = std::static_pointer_cast<clockCtrl>(weak.lock()))
            view->drawArrows2ForMainThread(rect, false);
    });
}

// Only the white scheme's hands cast a shadow: a thin black edge that sets
// them off its pale face.
void clockCtrl::setupHand(zx::View& hand, int colorScheme)
{
    if (colorScheme != eclLight)
        return;
    hand.layer().setShadowColor(zx::Color::black());
    hand.layer().setShadowOffset({ 1, 1 });
    hand.layer().setShadowOpacity(1);
    hand.layer().setShadowRadius(1);
}

// Makes just the hands that are still missing, which is why every drawn tick can call it. Each
// hand takes its place from the clock's centre at the moment it is made; later ticks do not move
// it.
void clockCtrl::createHands()
{
    zx::Point c = m_pClock ? m_pClock->m_pntCenter() : zx::Point {};
    bool widget = isWidgetBuild();
    auto make = [&](const char* name, double anchorY) {
        // The white scheme's hour and minute hands are dark, for its white centre.
        std::string picture = name;
        // The second hand has one picture for all colour schemes, so it gets no suffix.
        if (m_eclColorScheme == eclLight && picture != "secund320")
            picture += "_w";
        auto image = cfgScreen::imageNamedForDevice(picture);
        // The widget's own minute hand picture may not be among the assets:
        // without a picture the hand would have no size and not show at all,
        // so the application's hand stands in for it.
        if (!image && picture.rfind("wminute320", 0) == 0)
            image = cfgScreen::imageNamedForDevice(picture.substr(1));
        auto hand = zx::ImageView::create(image);
        if (hand->image()) {
            // Hands are drawn for the smallest face and grow with the face on
            // every device, as the widget's smaller face shrinks them.
            zx::Size size = hand->image()->size();
            size = { s(size.width), s(size.height) };
            hand->setBounds({ 0, 0, size.width, size.height });
        }
        hand->setUserInteractionEnabled(false);
        // The rotation turns about the anchor point, so it has to lie where the hand's picture has
        // its pivot, near one end. The position set next then puts that pivot, not the middle of
        // the picture, on the dial's centre.
        hand->layer().setAnchorPoint({ 0.5, anchorY });
        hand->layer().setPosition(c);
        setupHand(*hand, m_eclColorScheme);
        return hand;
    };
    if (!m_pivHour) {
        m_pivHour = make("hour320", 0.87);
        addSubview(m_pivHour);
    }
    if (!m_pivMinute) {
        m_pivMinute = make(widget ? "wminute320" : "minute320", 0.88);
        // The minute hand is placed relative to the hour hand, so the hour hand has to be made
        // first. The second hand is added last and lies above both.
        insertSubviewBelowSubview(m_pivMinute, m_pivHour.get());
    }
    if (!m_pivSecond) {
        m_pivSecond = make("secund320", 0.88);
        addSubview(m_pivSecond);
    }
}

void clockCtrl::animateSecondHand(int second)
{
    // One second is 6 degrees, so second 15 moves the hand from 84 to 90.
    double from = radians((second - 1) * 6.0);
    double to = radians(second * 6.0);
    // For second 0 the plain formula would start at -6 degrees; the start becomes 354 instead.
    // That is not below the target of 0, so the test further down gives the tick no angles, where
    // a move from 354 to 0 would sweep back round the whole dial.
    if (second == 0)
        from = radians(59 * 6.0);
    auto tick = zx::BasicAnimation::animating(zx::TransformPart::Rotation);
    tick->setDuration(0.09);
    // The second hand's own transform is not set along with the tick, so the held end value is
    // what keeps the hand at its second between two ticks.
    tick->setFillMode(zx::FillMode::Both);
    tick->setRemovedOnCompletion(false);
    tick->setTimingFunction(zx::MediaTimingFunction::functionWithName("easeInEaseOut"));
    if (from < to) {
        tick->setFromValue(from);
        tick->setToValue(to);
    }
    m_pivSecond->layer().addAnimation(tick, "rotateAnimation");
}

void clockCtrl::drawArrows2ForMainThread(const zx::Rect&, bool forced)
{
    double now = zx::Clock::timeNow();
    // Ticks and redraws both post here. An unforced call is dropped while less than a second has
    // passed since the noted time, which the first call and the forced calls set.
    if (forced) {
        m_dtlastDrawArrowsCall = now;
    } else if (m_dtlastDrawArrowsCall == 0) {
        m_dtlastDrawArrowsCall = now;
    } else if (std::fabs(now - m_dtlastDrawArrowsCall) < 1.0) {
        return;
    }
    createHands();
    TimeParts t = timeOf(m_pClock.get());
    if (isWidgetBuild() && m_pCircularGradient) {
        // The widget's ring turns to the nearest hour on a twelve-hour dial, with minute 30 still
        // counting to the hour before. At 14:45 the hour becomes 15, then 3, and the angle 90; at
        // 23:40 it becomes 24, then 0, and the angle 0.
        int h = t.hour + (t.minute > 30 ? 1 : 0);
        if (h >= 24)
            h = 0;
        if (h > 12)
            h -= 12;
        // The ring is touched only when its angle differs, as this runs on every drawn tick while
        // the hour changes rarely.
        if (m_pCircularGradient->m_dAngle() != h * 30.0)
            m_pCircularGradient->setAngle(h * 30.0);
    }
    m_pivHour->layer().removeAllAnimations();
    // The hour hand moves with the minutes: 15:30 gives 15.5 * 30 = 465 degrees, which shows the
    // same as 105. It is set without animation because each step is tiny.
    m_pivHour->layer().setTransform(zx::AffineTransform::makeRotation(radians((t.minute / 60.0 + t.hour) * 30)));

    // Apart from an angle in degrees, m_iMinutePrev can hold two marks: -1 places the hand without
    // animation, and -2, set by updateDisplay, says that the middle texts still wait for a
    // forecast. The old value is kept here because the mark is overwritten before it is tested at
    // the end.
    int previous = m_iMinutePrev;
    int angle = t.minute * 6;
    if (previous == -1) {
        m_iMinutePrev = angle;
        m_pivMinute->layer().removeAllAnimations();
        m_pivMinute->layer().setTransform(zx::AffineTransform::makeRotation(radians(angle)));
    } else if (previous != angle) {
        m_iMinutePrev = angle;
        std::shared_ptr<zx::BasicAnimation> move;
        // With the mark -2 the old angle is unknown, so the move starts and ends at the new angle
        // and the hand does not appear to travel.
        if (previous < angle)
            move = rotation(radians(previous == -2 ? angle : previous), radians(angle), 0.1);
        else if (angle != 0)
            move = rotation(radians(previous), radians(angle), 0.1);
        else
            move = rotation(6.178466, 6.28, 0.1);
        m_pivMinute->layer().setTransform(zx::AffineTransform::makeRotation(radians(angle)));
        m_pivMinute->layer().addAnimation(move, "rotateAnimation");
    }
    animateSecondHand(t.second);
    if (m_pClock)
        m_pClock->resetTouchEvent();
    auto minute = static_cast<long long>(std::floor(now / 60));
    // A tick can come late and skip second 0, so a change of the minute number also counts. The
    // first tick has nothing to compare with, as the field starts at -1, and so reports no missed
    // minute.
    bool minuteMissed = m_lastTickMinute >= 0 && minute != m_lastTickMinute;
    m_lastTickMinute = minute;
    // While the shown sector has no forecast, updateDisplay sets the mark -2 again, so the texts
    // are tried anew on each drawn tick until one arrives.
    if (t.second == 0 || previous == -2 || minuteMissed)
        updateDisplay();
}

void clockCtrl::stopTimer(int flag)
{
    // Flag 1 stops the timer; any other value starts it afresh and puts the existing hands right
    // at once.
    if (flag == 1) {
        if (m_pTimer)
            m_pTimer->invalidate();
        m_pTimer.reset();
        return;
    }
    scheduleTimer();
    // Before the first drawn tick there are no hands to correct; that tick makes them and sets
    // their angles.
    if (!m_pivSecond)
        return;
    TimeParts t = timeOf(m_pClock.get());
    animateSecondHand(t.second);
    // Makes the next tick drop any animation left on the minute hand and place it directly, since
    // the time may have moved far while the timer stood.
    m_iMinutePrev = -1;
    if (m_pivMinute)
        m_pivMinute->layer().setTransform(zx::AffineTransform::makeRotation(radians(t.minute * 6)));
}

void clockCtrl::hideArrows(bool hide)
{
    zx::View::animateWithDuration(0.5, [this, hide] {
        // The hands are faded, not removed, so they go on following the time while hidden. Before
        // the first tick they do not exist yet, hence the test.
        for (auto* hand : { m_pivHour.get(), m_pivMinute.get(), m_pivSecond.get() }) {
            if (hand)
                hand->setAlpha(hide ? 0 : 1);
        }
    });
}

void clockCtrl::paint()
{
    std::weak_ptr<zx::View> weak = weak_from_this();
    zx::RunLoop::main().post([weak] {
        if (auto view = std::static_pointer_cast<clockCtrl>(weak.lock()))
            view->paintForMainThread();
    });
}

void clockCtrl::paintForMainThread()
{
    redrawFace();
}

void clockCtrl::setNeedsFaceRedraw()
{
    if (m_faceRedrawPending)
        return;
    m_faceRedrawPending = true;
    std::weak_ptr<zx::View> weak = weak_from_this();
    zx::RunLoop::main().post([weak] {
        if (auto view = std::static_pointer_cast<clockCtrl>(weak.lock())) {
            // Cleared before the drawing starts, so a request made during redrawFace queues
            // another redraw instead of being lost. The flag has no lock, so requests belong on
            // the main thread.
            view->m_faceRedrawPending = false;
            view->redrawFace();
        }
    });
}

void clockCtrl::redrawFace()
{
    // A touch that hit a sector sets m_blFastRedraw, which leaves the hands out of the next
    // redraw. The flag counts for one redraw and is cleared below.
    if (!m_blFastRedraw)
        drawArrows2(m_pimgClockFace ? m_pimgClockFace->frame() : bounds());
    m_blFastRedraw = false;
    if (m_pClock && m_pClock->Paint(3) != 1)
        m_pClock->Paint(4);
    if (m_pCircularGradient)
        loadGradientValues();
}

// ---- Spin ----------------------------------------------------------------------------------------------

void clockCtrl::spinToSector(CSector* sector, bool back, bool isMove)
{
    // Turns the overlay from the sector last left to the new one. Forward spins hide the hands,
    // and the spin back to the default sector shows them again.
    if (!sector || !m_pimgClockSpin)
        return;
    // A value divisible by 12 maps to 360 and not to 0, so that a step from 330 to it runs
    // forward. A value of 15 gives 90.
    double target = sector->m_i() % 12 == 0 ? 360 : (sector->m_i() % 12) * 30.0;
    CSector* previous = m_pClock->getSectorByIndex(m_lastActiveSector);
    double from = 0;
    if (previous) {
        from = previous->m_i() % 12 == 0 ? 360 : (previous->m_i() % 12) * 30.0;
        // A spin back has to run towards smaller angles: from 30 to 330 it starts at 390 and turns
        // back by 60 degrees.
        if (back) {
            if (target > from)
                from += 360;
        } else if (target < from && (!isMove || std::fabs(target - from) >= 31)) {
            target += 360;
        }
    } else {
        // With no earlier sector the overlay starts at 0, and a target of 360 would make it turn a
        // full round to arrive where it already is.
        if (target == 360)
            target = 0;
    }
    if (back)
        m_dSpinFirstAngle = kUnset;
    else if (m_dSpinFirstAngle == kUnset)
        m_dSpinFirstAngle = target;
    auto spin = rotation(radians(from), radians(target), 0.8);
    spin->setFillMode(zx::FillMode::Forwards);
    spin->setValue("MyDirection", back ? 1 : 0);
    std::weak_ptr<zx::View> weak = weak_from_this();
    // The animation may outlast the view, so its handlers hold a weak handle, too. The hands
    // hidden here return when a spin back has stopped.
    spin->setDidStartHandler([weak, back](zx::Animation&) {
        if (auto view = std::static_pointer_cast<clockCtrl>(weak.lock()); view && !back)
            view->hideArrows(true);
    });
    spin->setDidStopHandler([weak, back](zx::Animation&, bool) {
        auto view = std::static_pointer_cast<clockCtrl>(weak.lock());
        if (!view)
            return;
        if (back)
            view->hideArrows(false);
        view->loadGradientValues();
    });
    // The layer itself already stands at the target, so the overlay is in the right place when
    // removeFromSuperview takes the animation away.
    m_pimgClockSpin->layer().setTransform(zx::AffineTransform::makeRotation(radians(target)));
    m_pimgClockSpin->layer().addAnimation(spin, "rotateAnimation");
    m_dSpinLastAngle = target;
}

void clockCtrl::removeFromSuperview()
{
    if (isWidgetBuild()) {
        zx::View::removeFromSuperview();
        return;
    }
    // The spin is not removed on completion, so it stays on the layer until it is taken off by its
    // key.
    if (m_pimgClockSpin)
        m_pimgClockSpin->layer().removeAnimationForKey("rotateAnimation");
    if (m_pClock) {
        if (CSector* selected = m_pClock->getSelectedSector())
            selected->setActive(false, false);
    }
    zx::View::removeFromSuperview();
}

// A sector chosen by default spins the overlay back, as byDefault is handed on as the direction;
// one chosen by touch spins it forward and gets the three highlight animations. Without a sector
// the middle texts are still refreshed.
void clockCtrl::selectedSector(CSector* sector, bool byDefault, bool isMove)
{
    m_pClock->Paint(0);
    updateDisplay();
    if (!sector)
        return;
    spinToSector(sector, byDefault, isMove);
    if (!byDefault) {
        sector->animateSelection(sector->m_pImageView().get(), "selIcon");
        sector->animateSelection(sector->m_pTempLabel().get(), "selTemp");
        sector->animateSelection(sector->m_pSectorLabel().get(), "selSector");
    }
}

void clockCtrl::unselectedSector(CSector* sector)
{
    if (!sector)
        return;
    // spinToSector takes its starting angle from this index, so the old sector has to be reported
    // as unselected before the new one is reported as selected.
    m_lastActiveSector = sector->m_i();
    updateDisplay();
}

// ---- Middle texts --------------------------------------------------------------------------------------

std::string clockCtrl::modeValueText(CSector* sector, int mode) const
{
    // The numbers follow the rows of kModes. A mode outside them gives an empty text.
    switch (mode) {
    case 0:
        return sector->getTempText();
    case 1:
        return sector->getWindChillText();
    case 2:
        return sector->getPPCPText();
    case 3:
        return sector->getUVText();
    case 4:
        return sector->getWindText();
    case 5:
        return sector->getGeoText();
    case 6:
        return sector->getPPCPAmountText(CTessalyLanguage::sharedLanguage().get());
    case 7:
        return sector->getHumidityText();
    case 8:
        return sector->getDewPointText();
    default:
        return {};
    }
}

void clockCtrl::keepCentreTextsOf(const clockCtrl& shown)
{
    const std::pair<zx::Label*, const zx::Label*> pairs[]
        = { { m_pTempText.get(), shown.m_pTempText.get() }, { m_pSkyText.get(), shown.m_pSkyText.get() },
              { m_pDateText.get(), shown.m_pDateText.get() }, { m_pTimeText.get(), shown.m_pTimeText.get() } };
    // Texts this clock already has are kept; only empty labels are filled.
    for (auto [own, other] : pairs) {
        if (own && other && own->text().empty())
            own->setText(other->text());
    }
    // The sky label's height depends on its text, so a text taken over needs the frame fitted
    // again.
    if (m_pSkyText)
        updateSkyTextRect(m_pSkyText->text());
}

std::string clockCtrl::modeDescription(CSector* sector, int mode) const
{
    // Wind is described by the sector's direction, so it has to be answered before the table,
    // whose empty description would lead to the sector's general text.
    if (mode == ecmWind)
        return sector->getWindDirText();
    if (mode < ecmTemperature || mode > ecmDewPoint)
        return {};
    if (!kModes[mode].description)
        return translated(sector->m_pText());
    return translated(kModes[mode].description);
}

void clockCtrl::updateDisplay()
{
    checkGradientVisibility();
    // The selected sector decides what the middle shows; without one, the sector of the location's
    // current hour does.
    CSector* sector = m_pClock->getSelectedSector();
    bool fromSelection = sector != nullptr;
    if (!sector)
        sector = m_pClock->getSectorByIndex(m_pClock->getCurrentLocationHour());
    if (!sector)
        return;
    // A sector without a forecast (cleared for a reload, or left empty by one
    // that failed) keeps the texts shown until a forecast fills it again.
    if (sector->m_hour() < 0) {
        // Tells drawArrows2ForMainThread to come back here on its next drawn tick, without waiting
        // for the minute to turn.
        m_iMinutePrev = -2;
        return;
    }
    int mode = m_pClock->getClockMode();
    clockLabel::showText(*m_pTempText, modeValueText(sector, mode));
    clockLabel::showText(*m_pDateText, sector->getDateText());
    if (!m_pimgModeIcon) {
        // The widget has no mode icon.
    } else if (mode >= ecmTemperature && mode <= ecmDewPoint) {
        m_pimgModeIcon->setImage(cfgScreen::imageNamedForDevice(modeIconPicture(mode)));
        m_pimgModeIcon->setHidden(false);
    } else {
        m_pimgModeIcon->setHidden(true);
    }
    // Only a sector picked by touch shows its own time. A default selection, like none at all,
    // shows the location's current time.
    bool byTouch = fromSelection && !sector->checkTouchDefault();
    clockLabel::showText(*m_pTimeText, byTouch ? sector->getTimeText() : m_pClock->getCurrentLocationTimeText());
    std::string description = modeDescription(sector, mode);
    clockLabel::showText(*m_pSkyText, description);
    if (mode == ecmTemperature || mode == ecmFeltTemperature)
        updateSkyTextRect(description);
    else
        updateSkyTextRect(std::string(1, ' '));
}

void clockCtrl::updateSkyTextRect(const std::string& text)
{
    if (text.empty() || !m_pSkyText)
        return;
    zx::Rect r = m_pSkyText->frame();
    // Counted in characters: a Japanese description is three bytes a character.
    std::size_t characters = 0;
    // In UTF-8 each character has one byte that is not of the form 10xxxxxx, so skipping those
    // continuation bytes counts characters.
    for (unsigned char byte : text)
        characters += (byte & 0xC0) != 0x80;
    // Fifteen characters still get one line and the height 20; from sixteen on it is two lines and
    // 35, both scaled to the face.
    bool oneLine = characters < 16;
    if (m_pSkyText->numberOfLines() != (oneLine ? 1 : 2))
        m_pSkyText->setNumberOfLines(oneLine ? 1 : 2);
    m_pSkyText->setFrame({ r.origin.x, r.origin.y, r.size.width, oneLine ? s(20) : s(35) });
}

// ---- Ring ---------------------------------------------------------------------------------------------------

void clockCtrl::checkGradientVisibility()
{
    if (!m_pCircularGradient)
        return;
    int mode = m_pClock->getRawMode();
    int second = secondClockMode();
    // The ring has values to show for precipitation chance and UV, and either the main or the
    // second mode may ask for them.
    bool shown = mode == ecmPrecipitationChance || mode == ecmUV || second == ecmPrecipitationChance || second == ecmUV;
    // The widget's ring carries its dial, so it always shows.
    m_pCircularGradient->setHidden(!shown && !isWidgetBuild());
}

void clockCtrl::loadGradientValues()
{
    if (!m_pCircularGradient)
        return;
    int mode = m_pClock->getRawMode();
    // The main mode wins when it suits the ring; otherwise the second mode supplies the values.
    int ringMode = mode == ecmPrecipitationChance || mode == ecmUV ? mode : secondClockMode();
    // The ring starts from the selected sector; a negative index means that none is selected, and
    // the location's current hour is used.
    int start = m_pClock->getSelectedIndex();
    if (start < 0)
        start = m_pClock->getCurrentLocationHour();
    m_pCircularGradient->setValues(ringMode, m_pClock->getValues(ringMode, start));
    m_pCircularGradient->setCurrentHour(start, m_pClock->isHourCorrection());
    m_pCircularGradient->update();
}

// ---- Mode changes ---------------------------------------------------------------------------------------------

void clockCtrl::cycleClockMode()
{
    if (isWidgetBuild())
        return;
    showClockModepopover();
}

KVPopoverContainerViewProperties clockCtrl::improvedContainerViewProperties()
{
    return KVPopoverController::improvedContainerViewProperties();
}

void clockCtrl::showClockModepopover()
{
    // The same call opens and closes: with a popover showing, it is dismissed and no new one is
    // made.
    if (m_popoverController) {
        m_popoverController->dismissPopoverAnimated(true);
        m_popoverController.reset();
        return;
    }
    std::shared_ptr<zx::ViewController> content;
    if (auto factory = zx::appHook(&clockCtrl::Hooks::clockModePopoverFactory))
        content = factory(*this);
    // Reached when no factory is set or the factory returned nothing. The built-in list reports
    // the choice through selectedValueType.
    if (!content) {
        auto list = std::make_shared<clockModeList>(
            m_pClock ? m_pClock->m_ewpProvider() : 0, m_pClock ? m_pClock->getRawMode() : 0);
        list->setDelegate(this);
        content = list;
    }
    m_popoverController = std::make_unique<KVPopoverController>(content);
    // The size is taken from the content only if it is a clockModeList; for other content no size
    // is set here.
    if (auto* list = dynamic_cast<clockModeList*>(content.get()))
        m_popoverController->setPopoverContentSize(list->contentSize());
    m_popoverController->setContainerViewProperties(improvedContainerViewProperties());
    m_popoverController->setDelegate(this);
    zx::Rect anchor = m_pimgModeIcon ? m_pimgModeIcon->frame() : zx::Rect {};
    anchor.size.width = 100;
    m_popoverController->presentPopoverFromRect(
        anchor, this, KVPopoverArrowDirectionRight, cfgService::screenFacts().systemVersion < 9.0);
}

void clockCtrl::popoverControllerDidDismissPopover(KVPopoverController&)
{
    // Cleared on the main loop: the popover is still finishing its own call.
    std::weak_ptr<zx::View> weak = weak_from_this();
    zx::RunLoop::main().post([weak] {
        if (auto view = std::static_pointer_cast<clockCtrl>(weak.lock()))
            view->m_popoverController.reset();
    });
}

void clockCtrl::selectedValueType(int mode)
{
    if (m_popoverController) {
        m_popoverController->dismissPopoverAnimated(true);
        // The list that called us lives in the popover: let it go after the call.
        std::shared_ptr<KVPopoverController> closing(std::move(m_popoverController));
        // The empty closure exists to own the popover until the main loop has run it. The member
        // is already empty by then, so a new popover can be opened straight away.
        zx::RunLoop::main().post([closing] {});
    }
    m_pClock->setClockMode(mode);
    loadGradientValues();
}

void clockCtrl::clockModeChanged(int mode)
{
    nameModeButton(mode);
    // A clock without a mode icon has just its mode button renamed here; the icon, caption and
    // text updates below are left out.
    if (!m_pimgModeIcon)
        return;
    CSector* selected = m_pClock->getSelectedSector();
    if (m_pimgClockFaceMaskWind)
        m_pimgClockFaceMaskWind->setHidden(mode != ecmWind);
    if (mode < ecmTemperature || mode > ecmDewPoint) {
        checkGradientVisibility();
        return;
    }
    m_pimgModeIcon->setImage(cfgScreen::imageNamedForDevice(modeIconPicture(mode)));
    m_pimgModeIcon->setHidden(false);
    m_pModeText->setText(modeCaption(mode, selected ? selected->m_eTempUnis() : 0));
    // Without a selected sector the value and sky texts stay as they are; updateDisplay fills them
    // from the sector of the current hour.
    if (selected) {
        m_pTempText->setText(modeValueText(selected, mode));
        std::string description = modeDescription(selected, mode);
        m_pSkyText->setText(description);
        updateSkyTextRect(mode == ecmTemperature || mode == ecmFeltTemperature ? description : std::string(1, ' '));
    }
    checkGradientVisibility();
    popCaption();
}

void clockCtrl::popCaption()
{
    for (auto* view : { static_cast<zx::View*>(m_pModeImg.get()), static_cast<zx::View*>(m_pModeText.get()) }) {
        auto pop = zx::BasicAnimation::animating(zx::LayerProperty::Opacity);
        pop->setFromValue(0.0);
        pop->setToValue(1.0);
        pop->setDuration(0.8);
        auto out = zx::BasicAnimation::animating(zx::LayerProperty::Opacity);
        out->setFromValue(1.0);
        out->setToValue(0.0);
        // The fade out starts in the layer's own time when the fade in has run its 0.8 seconds, so
        // the caption is gone after one second.
        out->setBeginTime(view->layer().localTime() + 0.8);
        out->setDuration(0.2);
        out->setFillMode(zx::FillMode::Backwards);
        // The layer's own opacity is 0, so the caption is invisible again as soon as the
        // animations are over.
        view->layer().setOpacity(0);
        view->layer().addAnimation(pop, "popIn");
        view->layer().addAnimation(out, "popOut");
    }
}

// ---- Touches -----------------------------------------------------------------------------------------------------

void clockCtrl::setm_etouchStat(int state)
{
    // The clock object holds its own copy of the touch state, so changes go through here to keep
    // the two in step.
    m_etouchStat_private = state;
    if (m_pClock)
        m_pClock->setM_etTouchStatus(state);
}

void clockCtrl::touchesBegan(const zx::TouchSet& touches, const zx::Event*)
{
    if (touches.empty() || !m_pClock)
        return;
    zx::Point p = (*touches.begin())->locationInView(this);
    if (m_pClock->touchEvent(p, false)) {
        setm_etouchStat(kTouchSector);
        // A zero point means "no start recorded", so that touchesEnded does not take a drag along
        // the sectors for a swipe to another page.
        m_pntTouchBegan = {};
        m_blFastRedraw = true;
        return;
    }
    setm_etouchStat(m_pClock->touchModeEvent(p) ? kTouchModeArea : kTouchSwipe);
    m_pntTouchBegan = p;
}

void clockCtrl::touchesMoved(const zx::TouchSet& touches, const zx::Event*)
{
    if (touches.empty() || !m_pClock)
        return;
    zx::Point p = (*touches.begin())->locationInView(this);
    // Only a touch that began on a sector can drag the selection along; other touches just have
    // their last point noted.
    if (m_etouchStat_private == kTouchSector) {
        if (m_pClock->touchEvent(p, true)) {
            m_pntTouchLast = {};
            m_blFastRedraw = true;
        }
        return;
    }
    m_pntTouchLast = p;
}

void clockCtrl::touchesEnded(const zx::TouchSet& touches, const zx::Event*)
{
    if (touches.empty() || !m_pClock)
        return;
    zx::Point p = (*touches.begin())->locationInView(this);
    if (isWidgetBuild()) {
        touchesEndedInWidget(p);
        return;
    }
    // The distance is cut to whole points, so 50.9 counts as 50 and is no swipe, while 51 is one.
    // A tap on the mode area has to stay under 50 and both begin and end there.
    double dx = std::trunc(p.x - m_pntTouchBegan.x);
    if (m_etouchStat_private == kTouchModeArea && m_pClock->touchModeEvent(p) && std::fabs(dx) < 50)
        cycleClockMode();
    bool recorded = m_pntTouchBegan.x != 0 && m_pntTouchBegan.y != 0;
    if (m_etouchStat_private != kTouchSector && recorded && std::fabs(dx) >= 51)
        showNextView(dx > 0 ? 0 : 1);
    m_pntTouchBegan = {};
    // The state is reset before the closing touchEvent, so the clock handles that call with
    // kTouchNone already set.
    setm_etouchStat(kTouchNone);
    if (m_pClock->touchEvent(p, false))
        m_blFastRedraw = true;
}

// The widget opens the application: at the shown location from the mode
// area, or at the list's first location when the widget has none of its own.
void clockCtrl::touchesEndedInWidget(zx::Point p)
{
    double dx = std::fabs(std::trunc(p.x - m_pntTouchBegan.x));
    int state = m_etouchStat_private;
    bool inMode = m_pClock->touchModeEvent(p);
    // With a location of its own, the widget reacts only to a touch that both began and ended in
    // the mode area.
    if (m_pstrLocation_) {
        if (state == kTouchModeArea && inMode && dx < 50 && m_statusDelegate)
            m_statusDelegate->showInfo(0);
    } else if ((state == kTouchSector || state == kTouchSwipe || (state == kTouchModeArea && inMode)) && dx < 50
        && m_statusDelegate) {
        m_statusDelegate->showInfo(1);
    }
    m_pntTouchBegan = {};
    setm_etouchStat(kTouchNone);
}

// In the application a cancelled touch is finished like an ended one, which also resets the touch
// state. The widget ignores it, so that a cancelled touch does not open the application.
void clockCtrl::touchesCancelled(const zx::TouchSet& touches, const zx::Event* event)
{
    if (isWidgetBuild())
        return;
    touchesEnded(touches, event);
}
