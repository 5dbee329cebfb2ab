#include "clock/clockCtrl.h"

#include "clock/CircleGradientLayer.h"
#include "clock/clockScale.h"
#include "screen-parts/clockStatusNotify.h"

#include "feeds/FeedAge.h"
#include "feeds/cityCode.h"
#include "feeds/feedInfo.h"
#include "feeds/weatherService.h"
#include "i18n/CTessalyLanguage.h"
#include "i18n/Translated.h"
#include "settings/cfgService.h"
#include "settings/eclColorScheme.h"
#include "settings/ecmClockMode.h"
#include "settings/ewtWidgetType.h"
#include "settings/screen/cfgScreen.h"

#include "platform/base/Clock.h"
#include "platform/base/DeviceProfile.h"
#include "platform/base/Format.h"
#include "platform/base/Log.h"
#include "platform/runtime/AppContext.h"
#include "platform/runtime/PostTask.h"
#include "platform/runtime/RunLoop.h"
#include "platform/runtime/Thread.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <map>

using namespace clock_ui;

namespace {

// The mode button at the face's centre as the keyboard and a reader meet it:
// a button named by the clock's mode that opens the list of modes. It takes
// no touches: Enter taps its middle, and the face under it opens the list as
// it does for a finger.
class ModeButton : public zx::ImageView {
public:
    using zx::ImageView::ImageView;
    zx::AccessibilityRole accessibilityRole() const override { return zx::AccessibilityRole::PushButton; }
    bool isAccessibilityFocusable() const override { return true; }
    bool isAccessibilityEnabled() const override { return true; }
};

std::atomic<int> s_widgetClockScale { 0 };

clockCtrl::Text nonEmpty(const std::optional<std::string>& text)
{
    if (text && !text->empty())
        return text;
    return std::nullopt;
}

} // namespace

// ---- Class operations -------------------------------------------------------------------------

bool clockCtrl::isWidgetBuild()
{
    return cfgService::getWidgetType() != ewtApplication;
}

namespace {

// The widget draws its clock smaller: a third of the width on the small
// widget size (scale 1), half of it otherwise.
double widgetScaleX(double length)
{
    if (clockCtrl::getWidgetClockScale() == 1) {
        if (cfgService::isIPad())
            return cfgService::scaleX(static_cast<float>(length)) / (cfgService::isIPadRetina() ? 3.0 : 2.7);
        if (isMidPhone())
            return length / 1.5;
        if (isLargePhone())
            return length / 1.75;
        return cfgService::scaleX(static_cast<float>(length)) / 1.6;
    }
    // The two phones 320 points wide leave a widget column narrower than the
    // full clock.
    if ((cfgService::isiPhone4Inch() || cfgService::isiPhone3Inch()) && cfgService::screenFacts().systemVersion >= 10)
        length *= 0.9;
    double scaled = cfgService::scaleX(static_cast<float>(length));
    return cfgService::isIPad() ? scaled / 2 : scaled;
}

} // namespace

double clockCtrl::scaleX(double length)
{
    if (isWidgetBuild())
        return widgetScaleX(length);
    return cfgService::clockScaleX(length);
}

double clockCtrl::iPadFontSize(double size)
{
    if (!isWidgetBuild())
        return size;
    if (getWidgetClockScale() == 1)
        return size / (cfgService::isIPadRetina() ? 3.0 : 2.5);
    return size / 2;
}

double clockCtrl::iPhoneFontSize(double size)
{
    return isWidgetBuild() ? scaleX(size) : size;
}

int clockCtrl::getWidgetClockScale()
{
    return s_widgetClockScale.load();
}
void clockCtrl::setWidgetClockScale(int scale)
{
    s_widgetClockScale.store(scale);
}

// ---- Creation and layout -------------------------------------------------------------------------

clockCtrl::clockCtrl(const zx::Rect& frame, Text location, Text locationGUID)
    : zx::View(frame)
    , m_pstrLocation_(std::move(location))
{
    m_pstrLocationGUID_ = locationGUID ? locationGUID : m_pstrLocation_;
    m_eclColorScheme = cfgService::sharedCfgService()->getColorScheme();
    setOpaque(false);
    if (!isWidgetBuild()) {
        // The notice may be posted on any thread; the clock is a view and
        // reloads from the main thread. The destructor's removal waits for a
        // call already running, so `this` is still there while it does.
        m_onUpdateClockFaceObserver = zx::NotificationCenter::defaultCenter().addObserver(
            kUpdateClockFaceNotification, nullptr, [this](const zx::Notification&) {
                if (zx::RunLoop::isMainThread()) {
                    onUpdateClockFaceNotification();
                    return;
                }
                std::weak_ptr<zx::View> weak = weak_from_this();
                zx::RunLoop::main().post([weak] {
                    if (auto view = std::static_pointer_cast<clockCtrl>(weak.lock()))
                        view->onUpdateClockFaceNotification();
                });
            });
    }
    initWithFrameEx(frame, false);
}

std::shared_ptr<clockCtrl> clockCtrl::create(const zx::Rect& frame, Text location, Text locationGUID)
{
    return std::make_shared<clockCtrl>(frame, std::move(location), std::move(locationGUID));
}

clockCtrl::~clockCtrl()
{
    m_reloader.cancel();
    if (m_onUpdateClockFaceObserver)
        zx::NotificationCenter::defaultCenter().removeObserver(m_onUpdateClockFaceObserver);
    if (m_popoverController)
        m_popoverController->setDelegate(nullptr);
    if (m_pTimer)
        m_pTimer->invalidate();
    if (m_offScreenTimer)
        m_offScreenTimer->invalidate();
    if (m_pCircularGradient)
        m_pCircularGradient->removeFromSuperlayer();
}

zx::Rect clockCtrl::faceRect() const
{
    zx::Rect f = frame();
    double side = std::trunc(s(320));
    double x0 = std::trunc(f.size.width / 2 - std::trunc(side / 2));
    double y0 = std::trunc(f.size.height / 2 - std::trunc(side / 2));
    if (!isWidgetBuild() && cfgService::isIPad() && cfgService::isLandscape())
        y0 += std::trunc(cfgScreen::headerHeight() / 2);
    return { x0, y0, side, side };
}

void clockCtrl::initWithFrameEx(const zx::Rect& frame, bool updateSize)
{
    if (!updateSize) {
        createChildren(frame);
        // The children stand for this frame; a frame set before the first
        // layout pass (a host sizing the clock to its panel) lays them out anew.
        m_lastFrame = frame;
        return;
    }
    layoutChildren(frame);
    if (isWidgetBuild()) {
        // The widget keeps its hands and only moves them to the new centre.
        zx::Point c = m_pClock->m_pntCenter();
        for (auto* hand : { m_pivHour.get(), m_pivMinute.get(), m_pivSecond.get() }) {
            if (hand)
                hand->layer().setPosition(c);
        }
        return;
    }
    for (auto* hand : { &m_pivHour, &m_pivMinute, &m_pivSecond }) {
        if (*hand) {
            (*hand)->layer().removeAllAnimations();
            (*hand)->removeFromSuperview();
            hand->reset();
        }
    }
    if (m_iHourPrev != -2 && m_iMinutePrev != -2)
        m_iHourPrev = m_iMinutePrev = -1;
}

void clockCtrl::createChildren(const zx::Rect& frame)
{
    auto image = [](const std::string& name) { return cfgScreen::imageNamedForDevice(name); };
    bool light = m_eclColorScheme == eclLight;
    bool widget = isWidgetBuild();
    if (widget) {
        // The widget draws its dial into the ring; only the (empty) face mask
        // is kept, as the place the sectors' views are stacked by.
        m_pimgClockFaceMask = zx::ImageView::create();
        m_pimgClockFaceMask->setUserInteractionEnabled(false);
        addSubview(m_pimgClockFaceMask);
    } else {
        m_pimgClockFace = zx::ImageView::create(image(light ? "base4_w" : "base4"));
        addSubview(m_pimgClockFace);
        m_pimgClockCenter = zx::ImageView::create(image(light ? "wcentr_clock" : "centr_clock"));
        int theme = cfgService::sharedCfgService()->getColorTheme();
        m_pimgClockCenter->setAlpha(theme == 4 || theme == 8 || theme == 16 ? 0.3 : 1);
        addSubview(m_pimgClockCenter);
        m_pimgClockSpin = zx::ImageView::create(image("base42"));
        addSubview(m_pimgClockSpin);
        m_pimgClockFaceMask = zx::ImageView::create(image("base41"));
        m_pimgClockFaceMask->setAlpha(light ? 0.3 : 1);
        insertSubviewAboveSubview(m_pimgClockFaceMask, m_pimgClockFace.get());
        m_pimgClockFaceMaskWind = zx::ImageView::create(image("base_wind"));
        m_pimgClockFaceMaskWind->setAlpha(light ? 0.5 : 1);
        insertSubviewAboveSubview(m_pimgClockFaceMaskWind, m_pimgClockFace.get());
        for (const char* point : { "N", "E", "S", "W" }) {
            auto label = zx::Label::create({});
            label->setText(translated(point));
            label->setTextAlignment(zx::TextAlignment::Center);
            // The arrows' light blue toned down to the wind face's navy,
            // yet standing out from it.
            label->setTextColor(zx::Color::fromRGB8(0x8b, 0xb9, 0xe1));
            label->setAdjustsFontSizeToFitWidth(true);
            m_pimgClockFaceMaskWind->addSubview(label);
            m_compassLabels.push_back(std::move(label));
        }
        for (auto* v : { m_pimgClockFace.get(), m_pimgClockCenter.get(), m_pimgClockSpin.get(),
                 m_pimgClockFaceMask.get(), m_pimgClockFaceMaskWind.get() })
            v->setUserInteractionEnabled(false);
    }

    m_pClock = std::make_unique<CClock>(this, this, frame, m_pimgClockFaceMask.get());
    if (m_pimgClockFaceMaskWind)
        m_pimgClockFaceMaskWind->setHidden(m_pClock->getRawMode() != ecmWind);

    if (!widget) {
        m_pbtnModeIcon = std::make_shared<ModeButton>(image(light ? "wclockbtnoff" : "clockbtnoff"));
        m_pbtnModeIcon->setUserInteractionEnabled(false);
        addSubview(m_pbtnModeIcon);
        // The mode's icon shows from the start, with or without a forecast.
        int mode = m_pClock->getRawMode();
        nameModeButton(mode);
        m_pimgModeIcon = zx::ImageView::create(cfgScreen::imageNamedForDevice(modeIconPicture(mode)));
        m_pimgModeIcon->setHidden(mode < ecmTemperature || mode > ecmDewPoint);
        m_pimgModeIcon->setUserInteractionEnabled(false);
        addSubview(m_pimgModeIcon);
    }

    zx::Color textColor = m_eclColorScheme != eclDark ? zx::Color::black() : zx::Color::fromRGB8(211, 214, 219);
    // The widget's value and time stand on the desktop's own background.
    zx::Color widgetColor = m_eclColorScheme == eclLight ? zx::Color::black() : zx::Color::white();
    // A pad larger than the 9.7-inch one has a larger face: its centre texts
    // grow with it, as their frames do.
    double padGrowth = cfgService::isIPad() && !widget ? s(1) / cfgService::scaleX(1) : 1;
    auto makeLabel = [&](double fontSize, const zx::Color& color) {
        auto label = zx::Label::create({});
        label->setTextAlignment(zx::TextAlignment::Center);
        label->setUserInteractionEnabled(false);
        label->setFont(cfgScreen::defaultFontOfSize(
            static_cast<float>(iPhoneFontSize(fontSize)), static_cast<float>(iPadFontSize(fontSize) * padGrowth)));
        label->setTextColor(color);
        addSubview(label);
        return label;
    };
    m_pTempText = makeLabel(19, widget ? widgetColor : textColor);
    // A wind speed with a long unit (Arabic "km/h") narrows rather than losing its unit.
    m_pTempText->setAdjustsFontSizeToFitWidth(true);
    m_pTempText->setMinimumScaleFactor(0.7);
    m_pSkyText = makeLabel(13, textColor);
    m_pSkyText->setMinimumFontSize(s(10));
    m_pSkyText->setAdjustsFontSizeToFitWidth(true);
    m_pSkyText->setLineBreakMode(zx::LineBreakMode::WordWrap);
    m_pDateText = makeLabel(13, textColor);
    m_pTimeText = makeLabel(15, widget ? widgetColor : textColor);

    if (!widget) {
        m_pModeImg = zx::ImageView::create(image(light ? "infoback" : "binfoback"));
        m_pModeImg->layer().setOpacity(0);
        addSubview(m_pModeImg);
        m_pModeText = zx::Label::create({});
        m_pModeText->setTextAlignment(zx::TextAlignment::Center);
        m_pModeText->setUserInteractionEnabled(false);
        m_pModeText->setFont(zx::Font::systemFont(12));
        m_pModeText->setTextColor(zx::Color::white());
        m_pModeText->layer().setOpacity(0);
        addSubview(m_pModeText);
    }

    scheduleTimer();
    m_pCircularGradient = CircleGradientLayer::layer();
    m_pCircularGradient->setM_pClock(m_pClock.get());
    m_pCircularGradient->setContentsScale(2.0);
    m_pCircularGradient->setup();
    layer().addSublayer(m_pCircularGradient);
    layoutChildren(frame);
    checkGradientVisibility();
    showHourMarker();
}

// The marker of the shown hour needs a forecast with the place's time: without
// one it would stand at 12 whatever the hands say.
void clockCtrl::showHourMarker()
{
    if (m_pimgClockSpin)
        m_pimgClockSpin->setHidden(!m_pClock->getLocationTime());
}

// The compass points stand on the wind face's outer ring, 140 of its 320
// units from the middle, in a box as wide as two of their letters.
void clockCtrl::layoutCompass(zx::Size face)
{
    double unit = face.width / 320;
    for (size_t i = 0; i < m_compassLabels.size(); ++i) {
        double angle = M_PI / 2 * double(i);
        zx::Point at { face.width / 2 + std::sin(angle) * 140 * unit, face.height / 2 - std::cos(angle) * 140 * unit };
        m_compassLabels[i]->setFont(zx::Font::boldSystemFont(11 * unit));
        m_compassLabels[i]->setFrame({ at.x - 14 * unit, at.y - 8 * unit, 28 * unit, 16 * unit });
    }
}

void clockCtrl::layoutChildren(const zx::Rect& frame)
{
    // The dial takes the frame first: the middle texts stand round its new centre.
    m_pClock->setRect(frame);
    zx::Rect face = faceRect();
    zx::Point c = m_pClock->m_pntCenter();
    double r = m_pClock->m_iRadius();
    for (auto* v :
        { m_pimgClockFace.get(), m_pimgClockSpin.get(), m_pimgClockFaceMask.get(), m_pimgClockFaceMaskWind.get() }) {
        if (!v)
            continue;
        v->setTransform(zx::AffineTransform::identity());
        v->setFrame(face);
    }
    layoutCompass(face.size);
    if (m_pimgClockCenter) {
        double cap = s(169);
        m_pimgClockCenter->setFrame({ face.origin.x + face.size.width / 2 - cap / 2,
            face.origin.y + face.size.height / 2 - cap / 2, cap, cap });
    }
    zx::Rect icon { c.x + std::trunc(r / 2) - s(10), c.y - s(2), s(20), s(20) };
    if (m_pimgModeIcon)
        m_pimgModeIcon->setFrame(icon);
    if (m_pbtnModeIcon) {
        double button = s(33);
        m_pbtnModeIcon->setFrame({ icon.origin.x + icon.size.width / 2 - button / 2,
            icon.origin.y + icon.size.height / 2 - button / 2, button, button });
    }
    zx::Rect value { c.x - r + s(40), c.y - r + s(20), 2 * r - s(80), s(20) };
    m_pTempText->setFrame(value);
    zx::Rect sky { value.origin.x - s(15), value.origin.y + s(20), value.size.width + s(30), s(20) };
    m_pSkyText->setFrame(sky);
    updateSkyTextRect(m_pSkyText->text());
    zx::Rect date { c.x - r + s(40), c.y + r - s(40), 2 * r - s(80), s(20) };
    m_pDateText->setFrame(date);
    m_pTimeText->setFrame({ date.origin.x, date.origin.y - s(23), date.size.width, s(20) });
    zx::Rect caption { 0, frame.size.height - s(30), frame.size.width, s(30) };
    if (m_pModeImg)
        m_pModeImg->setFrame(caption);
    if (m_pModeText)
        m_pModeText->setFrame(caption);
    m_pCircularGradient->setFrame(face);
    m_pCircularGradient->setNeedsDisplay();
}

void clockCtrl::layoutSubviews()
{
    zx::View::layoutSubviews();
    zx::Rect current = frame();
    if (m_lastFrame && *m_lastFrame == current)
        return;
    m_lastFrame = current;
    initWithFrameEx(current, true);
}

void clockCtrl::didMoveToSuperview()
{
    if (superview())
        viewActivated();
}

void clockCtrl::willMoveToWindow(zx::Window* window)
{
    if (window && isWidgetBuild())
        paint();
}

// A page taken off the screen (another mode, another location) lets its hands
// stand; shown again, they are put right at once.
void clockCtrl::didMoveToWindow()
{
    if (m_pTimer)
        m_pTimer->setShown(window() != nullptr);
    if (isWidgetBuild() || !m_pClock)
        return;
    if (m_offScreenTimer) {
        m_offScreenTimer->invalidate();
        m_offScreenTimer.reset();
    }
    if (window()) {
        m_pClock->restoreSectorViews();
        return;
    }
    // A page is kept for every place visited: off screen for a while, its
    // dial's sector views go, and are made again when it shows.
    m_offScreenTimer = zx::Timer::scheduled(kOffScreenRelease, false, [page = m_weakFactory.weak()] {
        auto* clock = page.get();
        if (!clock)
            return;
        clock->m_offScreenTimer.reset();
        if (!clock->window() && clock->m_pClock)
            clock->m_pClock->releaseSectorViews();
    });
}

// ---- Reloading -------------------------------------------------------------------------------------

void clockCtrl::reloadDataBack()
{
    m_iHourPrev = m_iMinutePrev = -2;
    m_reloader.submit(reload(kReloadNormal));
}

void clockCtrl::reloadDataFast()
{
    m_iHourPrev = m_iMinutePrev = -2;
    m_reloader.submit(reload(kReloadFast));
}

PageReloader::Reload<clockCtrl::ReloadInputs, PageReloader::Outcome> clockCtrl::reload(int option)
{
    // The view's fields belong to the main thread: the reload takes copies of
    // what it needs there as it starts, and works on the copies.
    // Every part reaches the view through its handle: one that went hears nothing.
    auto page = m_weakFactory.weak();
    auto copy = [page, option] {
        clockCtrl* self = page.get();
        if (!self)
            return ReloadInputs {};
        if (option == kReloadForced)
            self->m_blfireLocationNameChanged = false;
        return ReloadInputs { option, self->m_pstrLocationGUID_, self->m_expiredTime, isWidgetBuild() };
    };
    auto work
        = [page](const ReloadInputs& inputs, const PageReloader::Job& job) { return runReload(page, inputs, job); };
    auto done = [page](const PageReloader::Outcome& outcome) {
        if (auto* self = page.get())
            self->reloadEnded(outcome);
    };
    return { copy, work, done };
}

PageReloader::Outcome clockCtrl::runReload(
    const zx::WeakPtr<clockCtrl>& page, const ReloadInputs& inputs, const PageReloader::Job& job)
{
    using Status = PageReloader::Status;
    std::unique_ptr<clockFeedService> service;
    if (auto factory = zx::appHook(&clockCtrl::Hooks::serviceFactory))
        service = factory();
    if (!service) {
        zx::logWarning("no weather service for %@", inputs.guid.value_or(""));
        return {};
    }
    int option = inputs.option;
    const Text& guid = inputs.guid;
    int expiry = inputs.expiry;
    bool widget = inputs.widget;
    if (widget)
        service->setFeedDisableOptions(kWidgetFeedDisableOptions);
    // The widget paints after every load; the application's view redraws itself.
    auto load = [&page, &job, widget](std::shared_ptr<feedInfo> result) {
        job.onMain(page, [result](clockCtrl& shown) { shown.Load(result.get()); });
        if (widget)
            job.onMain(page, [](clockCtrl& shown) { shown.paint(); });
    };
    bool hasStored = service->checkLocation(guid) == 1;
    int storedState = 0; // 0 nothing, 1 fresh, 2 expired
    bool storedHadFeedTime = false;
    bool storedStepRan = false;
    if (option != kReloadForced && hasStored) {
        storedStepRan = true;
        job.report(Status::Loading);
        int expire = option == kReloadStoredOnly ? weatherService::kExpireAlways : expiry;
        auto stored = service->requestService(guid,
            option == kReloadFast ? weatherService::kOptionStoredIndexOnly : weatherService::kOptionStored, expire);
        if (stored && widget)
            stored->setExpireTime(expiry);
        if (stored) {
            bool fresh = !stored->isFeedExpired() && !(stored->m_FeedLoadResult() & 1);
            storedState = fresh ? 1 : 2;
            storedHadFeedTime = stored->getFeedTime().has_value();
        }
        if (option != kReloadFast)
            load(std::move(stored));
    } else if (option == kReloadForced) {
        job.report(Status::Loading);
    }
    int loaded = storedState;
    bool download = option != kReloadStoredOnly && (option == kReloadForced || storedState != 1);
    if (download) {
        job.report(Status::Downloading);
        bool forced = option == kReloadForced;
        auto result = service->requestService(
            guid, weatherService::kOptionDownload, forced ? weatherService::kExpireAlways : expiry);
        if (result) {
            bool hasFeedTime = result->getFeedTime().has_value();
            bool noStoredTime = !storedStepRan || !storedHadFeedTime;
            if (hasFeedTime || noStoredTime) {
                bool expired = result->isFeedExpired() || (result->m_FeedLoadResult() & 1);
                if (!expired || noStoredTime || expiry == 0) {
                    load(std::move(result));
                    loaded = 1;
                }
            }
        }
    }
    return PageReloader::Outcome::of(loaded, service->getLastErrorCode(), service->getLastErrorString());
}

void clockCtrl::reloadEnded(const PageReloader::Outcome& outcome)
{
    if (outcome.noPosition)
        fireUpdateCurrentLocation();
    setStatus(kStatusCompleted, outcome.error);
}

// ---- Hand-over and status -------------------------------------------------------------------------

void clockCtrl::Load(feedInfo* result)
{
    m_dtFeedTime_.reset();
    if (!result) {
        m_pClock->Load(nullptr, false);
        showHourMarker();
        return;
    }
    auto forecast = result->m_pCityCode();
    m_pClock->Load(forecast, m_iMinutePrev == -2);
    if (forecast) {
        m_pstrLocationForeca_ = nonEmpty(forecast->m_sLocCodeForeca());
        m_pstrLocationWSI_ = nonEmpty(forecast->m_sLocCodeWSI());
        Text previous = m_pstrLocationName_;
        auto [name, state] = forecast->getPlaceNameAndState();
        m_pstrLocationName_ = nonEmpty(name);
        m_pstrLocationState_ = nonEmpty(state);
        if (previous != m_pstrLocationName_) {
            m_blfireLocationNameChanged = false;
            fireLocationNameChanged();
        }
    }
    m_dtFeedTime_ = result->getFeedTime();
    showHourMarker();
    // The widget is drawn as soon as a load ends: its middle texts follow the
    // new forecast now, not at the next tick of its clock.
    if (isWidgetBuild()) {
        updateDisplay();
        return;
    }
    setNeedsFaceRedraw();
    m_pClock->resetTouchEvent();
    auto weak = std::weak_ptr<zx::View>(shared_from_this());
    zx::postReplyAfter(weak, 0.1, [weak] {
        if (auto view = std::static_pointer_cast<clockCtrl>(weak.lock()))
            view->drawArrows2ForMainThread(view->bounds(), true);
    });
}

void clockCtrl::setStatus(int status, const Text& error)
{
    m_esStatus_ = status;
    if (m_statusDelegate)
        m_statusDelegate->statusChanged(status, error ? error : getStatusString());
    if (status == kStatusCompleted)
        fireLocationNameChanged();
}

clockCtrl::Text clockCtrl::ageText(double seconds)
{
    return FeedAge::text(seconds, FeedAge::Style::Days);
}

clockCtrl::Text clockCtrl::getStatusString() const
{
    auto feedTime = m_dtFeedTime_ ? std::optional(m_dtFeedTime_->timeIntervalSince1970()) : std::nullopt;
    return FeedAge::statusText(m_esStatus_, feedTime, FeedAge::Style::Days);
}

void clockCtrl::fireLocationNameChanged()
{
    if (m_blfireLocationNameChanged || !m_statusDelegate || !superview())
        return;
    // Without the system's geocoder the feed is the only namer: no name is
    // reported until a forecast brings one.
    if (cfgService::disableAPPLEGEO(cfgService::sharedCfgService().get()) && !m_pstrLocationName_)
        return;
    m_blfireLocationNameChanged = true;
    m_statusDelegate->locationNameChanged(
        m_pstrLocationGUID_, m_pstrLocationWSI_, m_pstrLocationForeca_, m_pstrLocationName_, m_pstrLocationState_);
}

void clockCtrl::fireUpdateCurrentLocation()
{
    if (m_statusDelegate && superview())
        m_statusDelegate->updateCurrentLocationRequest(m_pstrLocationGUID_);
}

void clockCtrl::viewActivated()
{
    if (!m_statusDelegate)
        return;
    m_statusDelegate->statusChanged(m_esStatus_, getStatusString());
    fireLocationNameChanged();
}

void clockCtrl::showInfo()
{
    if (m_statusDelegate)
        m_statusDelegate->showInfo(0);
}

void clockCtrl::showNextView(int direction)
{
    if (m_statusDelegate)
        m_statusDelegate->showNextView(direction);
}

std::string clockCtrl::getWeatherDescription()
{
    auto cfg = cfgService::sharedCfgService();
    Text name;
    int position = cfg->getCityPosition();
    if (position >= 0) {
        if (auto location = cfg->getLocation(position))
            name = location->m_pName();
    }
    if (!name)
        name = m_pstrLocationName_;
    return zx::format("#%@ #%@ ", translated("Weather"), name.value_or("")) + m_pClock->getWeatherDescription();
}

void clockCtrl::orderAccessibilityElements(std::vector<zx::View*>& elements) const
{
    if (!m_pClock)
        return;
    // Each hour's icon stands for its sector; the other elements keep their places.
    std::map<const zx::View*, zx::Date> hours;
    for (int i = 0; i < CClock::kSectorCount; ++i) {
        CSector* sector = m_pClock->getSectorByIndex(i);
        if (sector && sector->m_pImageView() && sector->m_date())
            hours.emplace(sector->m_pImageView().get(), *sector->m_date());
    }
    std::vector<size_t> places;
    std::vector<zx::View*> icons;
    for (size_t i = 0; i < elements.size(); ++i) {
        if (hours.count(elements[i])) {
            places.push_back(i);
            icons.push_back(elements[i]);
        }
    }
    std::stable_sort(icons.begin(), icons.end(), [&](const zx::View* a, const zx::View* b) {
        return hours.at(a).timeIntervalSinceReferenceDate() < hours.at(b).timeIntervalSinceReferenceDate();
    });
    for (size_t i = 0; i < places.size(); ++i)
        elements[places[i]] = icons[i];
}

void clockCtrl::nameModeButton(int mode)
{
    if (m_pbtnModeIcon)
        m_pbtnModeIcon->setAccessibilityLabel(
            cfgService::clockMode2Str(mode, cfgService::sharedCfgService()->m_pLang().get()));
}
