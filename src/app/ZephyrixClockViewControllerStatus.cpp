// The main screen's reloads, timers and status strip.
#include "app/ZephyrixClockViewController.h"

#include "app/FollowMeStatus.h"
#include "app/NamedObserver.h"
#include "app/ZephyrixClockAppDelegate.h"

#include "controls/VerticallyAlignedLabel.h"
#include "feeds/feedInfo.h"
#include "feeds/weatherService.h"
#include "i18n/CTessalyLanguage.h"
#include "screen-parts/clockFeedService.h"
#include "screen-parts/weatherServiceFeed.h"
#include "settings/cfgService.h"
#include "settings/screen/cfgScreen.h"
#include "settings/unitCodes.h"

#include "platform/base/Format.h"
#include "platform/base/Log.h"
#include "platform/layers/AnimationGroup.h"
#include "platform/layers/BasicAnimation.h"
#include "platform/runtime/Application.h"
#include "platform/runtime/PostTask.h"
#include "platform/runtime/RunLoop.h"
#include "platform/runtime/Timer.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/ProgressView.h"
#include "platform/ui/SlidingViewController.h"

#include <utility>

namespace {

// The update settings that run no timers of their own.
constexpr int kUpdateAtStart = 0;
// The two settings differ for positions: reloadTimerPeriod gives no period for either, while
// locationTimerPeriod withholds it only for this one.
constexpr int kUpdateManually = 1;

}

// ---- Reloads

void ZephyrixClockViewController::tapReload(ReloadSender sender)
{
    tapReloadExOptions(sender, 0);
}

void ZephyrixClockViewController::tapReloadEx(ReloadSender sender, bool preferFastReload)
{
    // The value 2 is the bit that tapReloadExOptions tests for a fast reload.
    tapReloadExOptions(sender, preferFastReload ? 2 : 0);
}

// Reloads the page of the current location; without a location, a code or a page it does nothing.
// Exceptions end here in the log, so a failed reload does not reach the timer or the button that
// started it.
void ZephyrixClockViewController::tapReloadExOptions(ReloadSender sender, int options)
{
    try {
        // Everything but a reload by the application is forced, the timer's included.
        bool forced = sender != ReloadSender::Application;
        auto& cfg = *m_pCfgService;
        auto location = cfg.getLocation(m_currentCtrl);
        if (!location || !location->m_pCode())
            return;
        auto code = location->m_pCode();
        // The flag is set even though the user may not have moved, so that a place name arriving
        // later is accepted again. The page below is reloaded at once and does not wait for the
        // position.
        if (sender == ReloadSender::Button && cfgService::isFollowByLocation(code)) {
            cfg.setLastKnownLocationRequiresGeocoding(true);
            tapUpdateLocation();
        }
        auto page = getCtrlForLocation(location->m_pGUID(), code, location->m_pName());
        if (!page)
            return;
        // Force comes before the options, so the fast reload is reached only when the application
        // is the sender, and only in modes up to kModeDays.
        if (forced)
            page->reloadDataBackForced();
        else if ((options & 2) && m_ewMode <= kModeDays)
            page->reloadDataFast();
        else
            page->reloadDataBack();
        if (m_ewMode == kModeDays && sender == ReloadSender::Application) {
            auto delegate = std::dynamic_pointer_cast<ZephyrixClockAppDelegate>(zx::Application::shared().delegate());
            if (delegate && delegate->isReselectionRequired())
                page->resetSelected();
        }
    } catch (const std::exception& failure) {
        zx::logError("the reload failed: %s", failure.what());
    }
}

// The worker in performForcedReload repeats this choice on a copy of the factory instead of
// calling this method, because the screen may be gone while it runs.
std::unique_ptr<clockFeedService> ZephyrixClockViewController::makeFeedService() const
{
    if (m_feedServiceFactory)
        return m_feedServiceFactory();
    return std::make_unique<weatherServiceFeed>();
}

void ZephyrixClockViewController::performForcedReload(std::function<void()> done)
{
    // What the worker downloads is read here, on the main thread; the
    // downloads themselves never run on it, so the window keeps answering
    // while a service times out. One pass runs at a time, in the order asked.
    struct Target {
        std::string code;
        std::string guid;
    };
    std::vector<Target> targets;
    auto& cfg = *m_pCfgService;
    cfg.loadPrefs();
    int count = m_pPageControl ? m_pPageControl->numberOfPages() : cfg.count();
    for (int i = 0; i < count; ++i) {
        auto location = cfg.getLocation(i);
        if (!location || !location->m_pCode())
            continue;
        // The guid is the key by which the reply finds the page; a location without one is looked
        // up by its code.
        targets.push_back({ *location->m_pCode(), location->m_pGUID().value_or(*location->m_pCode()) });
    }
    // The sequence is made once and kept, which is what puts overlapping requests one after the
    // other.
    if (!m_forcedReloads)
        m_forcedReloads = std::make_unique<zx::TaskSequence>("forced reload");
    // Counted up when a pass is queued and down in its reply, so the value includes passes still
    // waiting for their turn.
    ++m_forcedReloadsRunning;
    auto page = m_weakFactory.weak();
    auto makeService = m_feedServiceFactory;
    // `done` may hold views (the progress alert): it goes to the main loop with
    // the answer, so that no copy of it is left to die on the worker. The
    // downloads run even when the screen has gone; only its side is dropped.
    zx::postTaskAndReply(
        zx::kUnowned,
        [targets, makeService] {
            for (const auto& target : targets) {
                // The try block is inside the loop, so a location that fails does not keep the
                // remaining ones from being downloaded.
                try {
                    std::unique_ptr<clockFeedService> service
                        = makeService ? makeService() : std::make_unique<weatherServiceFeed>();
                    if (service)
                        service->requestService(target.code, weatherService::kOptionDownload, 1);
                } catch (const std::exception& failure) {
                    zx::logError("the forced reload failed: %s", failure.what());
                }
            }
        },
        [page, targets, done = std::move(done)] {
            auto* self = page.get();
            if (!self)
                return;
            --self->m_forcedReloadsRunning;
            // The table is chosen when the answer arrives, so if the mode changed during the
            // download, the pages of the new mode are refreshed. Locations without a page in that
            // table are skipped.
            auto& table = self->tableOf(self->m_ewMode);
            for (const auto& target : targets) {
                if (auto found = table.find(target.guid); found != table.end())
                    found->second->reloadDataBack();
            }
            if (done)
                done();
        },
        *m_forcedReloads);
}

// Shows the alert and then runs a forced reload of all locations. The closures hold the alert, so
// it lives until the reload has closed it.
void ZephyrixClockViewController::createProgressionAlertWithMessage(const std::string& title, bool activity)
{
    auto alert = zx::AlertView::create(title, " ", nullptr);
    alert->setTag(kTagProgressAlert);
    if (activity) {
        auto spinner = zx::ActivityIndicatorView::create(zx::ActivityIndicatorViewStyle::White);
        spinner->setFrame({ 121, 80, 37, 37 });
        spinner->startAnimating();
        alert->addSubview(spinner);
    } else {
        auto bar = zx::ProgressView::create(zx::ProgressViewStyle::Bar);
        bar->setFrame(
            { cfgService::scaleX(30), cfgService::scaleX(80), cfgService::scaleX(225), cfgService::scaleX(90) });
        alert->addSubview(bar);
    }
    alert->show();
    // Once the alert is on screen the reload starts; it closes the alert and
    // the presented settings screen when every location is fresh.
    auto page = m_weakFactory.weak();
    zx::postReply(page, [page, alert] {
        page->performForcedReload([page, alert] {
            alert->dismissWithClickedButtonIndex(0, false);
            if (page && page->presentedViewController())
                page->dismissViewControllerAnimated(true);
        });
    });
}

// ---- Timers

std::optional<int> ZephyrixClockViewController::reloadTimerPeriod(int update)
{
    if (update == kUpdateAtStart || update == kUpdateManually)
        return std::nullopt;
    return cfgService::update2Seconds(update);
}

// Positions are asked for twice per update period: 1800 seconds gives 900. A period under 2
// seconds would halve to 0 and ask without pause, so 120 is used instead.
std::optional<int> ZephyrixClockViewController::locationTimerPeriod(int update)
{
    if (update == kUpdateManually)
        return std::nullopt;
    int seconds = cfgService::update2Seconds(update);
    return seconds < 2 ? 120 : seconds / 2;
}

// Starts a one-shot timer in place of the running one. It does not repeat: showStatus starts the
// next one when a load reports status 3. With now set it fires without delay, even under settings
// that have no period.
void ZephyrixClockViewController::startReloadTimer(bool now)
{
    // An immediate reload that has not fired yet must not be pushed back by a whole period, as
    // would happen when a load already under way reports status 3 just after newPhysicalLocation
    // asked for a reload.
    if (!now && reloadNowPending())
        return;
    stopReloadTimer();
    if (!m_pCfgService)
        return;
    auto period = reloadTimerPeriod(m_pCfgService->getUpdate());
    if (!now && !period)
        return;
    auto alive = m_weakFactory.weak();
    // Set after stopReloadTimer, which clears it.
    m_reloadNow = now;
    m_pReloadTimer = zx::Timer::scheduled(now ? 0.0 : double(*period), false, [this, alive] {
        if (!alive)
            return;
        // Both are cleared before the reload starts. Otherwise, a status that arrives during the
        // reload would work on a timer that has already fired.
        m_pReloadTimer.reset();
        m_reloadNow = false;
        tapReload(ReloadSender::Timer);
    });
}

bool ZephyrixClockViewController::reloadNowPending() const
{
    return m_reloadNow && m_pReloadTimer && m_pReloadTimer->isValid();
}

void ZephyrixClockViewController::stopReloadTimer()
{
    if (m_pReloadTimer && m_pReloadTimer->isValid())
        m_pReloadTimer->invalidate();
    m_pReloadTimer.reset();
    m_reloadNow = false;
}

// Also one-shot: newPhysicalLocation and gpsError start it again outside the background. Unlike
// startReloadTimer, it replaces even an immediate request that is still pending.
void ZephyrixClockViewController::startLocationUpdateTimer(bool now)
{
    stopLocationUpdateTimer();
    if (!m_pCfgService)
        return;
    auto period = locationTimerPeriod(m_pCfgService->getUpdate());
    if (!now && !period)
        return;
    auto alive = m_weakFactory.weak();
    m_pUpdateLocationTimer = zx::Timer::scheduled(now ? 0.0 : double(*period), false, [this, alive] {
        if (!alive)
            return;
        m_pUpdateLocationTimer.reset();
        tapUpdateLocation();
    });
}

void ZephyrixClockViewController::stopLocationUpdateTimer()
{
    if (m_pUpdateLocationTimer && m_pUpdateLocationTimer->isValid())
        m_pUpdateLocationTimer->invalidate();
    m_pUpdateLocationTimer.reset();
}

// The waiting feed name lives only in the timer's closure, so stopping the timer discards the name
// as well.
void ZephyrixClockViewController::stopGeocoderTimer()
{
    if (m_pGeocoderTimer && m_pGeocoderTimer->isValid())
        m_pGeocoderTimer->invalidate();
    m_pGeocoderTimer.reset();
}

bool ZephyrixClockViewController::inBackground() const
{
    return zx::Application::shared().applicationState() == zx::ApplicationState::Background;
}

// ---- Status

std::string ZephyrixClockViewController::statusText() const
{
    return m_pStatusLabelCtrl ? m_pStatusLabelCtrl->text() : std::string();
}

void ZephyrixClockViewController::statusChanged(int status, const Text& text)
{
    showStatus(status, text, false);
}

// Takes a load status through the timers, the spinner, the radar parts and at last the text.
// Status 1 and 2 mean loading and 3 means done; 7, 8 and 10 matter only in the radar mode. The
// order lets the text be chosen last, after the label has been shown or hidden.
void ZephyrixClockViewController::showStatus(int status, const Text& text, bool positionError)
{
    m_lastStatus = status;
    if (status == 3)
        zx::logInfo("main screen page %d loaded%s%@", m_currentCtrl, text ? ": " : "", text.value_or(""));
    // In the background the timers stay as they are. Otherwise, the end of a load starts the next
    // period and the start of a load cancels it, unless an immediate reload is pending, which
    // would then be lost.
    if (!inBackground()) {
        if (status == 3)
            startReloadTimer(false);
        else if (status == 1 && !reloadNowPending())
            stopReloadTimer();
    }
    if (m_pStatusActivity && m_pReloadImage) {
        // Other status values leave the spinner and the reload image unchanged.
        if (status == 1 || status == 2) {
            m_pStatusActivity->setHidden(false);
            m_pStatusActivity->startAnimating();
            m_pReloadImage->setHidden(true);
        } else if (status == 3) {
            m_pStatusActivity->stopAnimating();
            m_pStatusActivity->setHidden(true);
            m_pReloadImage->setHidden(false);
        }
    }
    if (m_ewMode != kModeRadar) {
        if (m_pRadarStatus) {
            m_pRadarStatus->setHidden(true);
            setupProgressBar(false);
            // A pad in portrait keeps its status label hidden.
            if (m_pStatusLabelCtrl && (!cfgService::isIPad() || cfgService::isLandscape()))
                m_pStatusLabelCtrl->setHidden(false);
        }
    } else {
        int layers = m_pCfgService->getAlertAppFeaturs();
        bool radarLayer = layers & 1;
        bool satelliteLayer = layers & 32;
        // Status 10 shows the bar and its colors only with the radar layer on, status 7 shows them
        // in either case, and status 8 takes the bar away.
        if (status == 10) {
            setupProgressBar(radarLayer);
            if (radarLayer)
                statusImageChanged(2);
        } else if (status == 8) {
            setupProgressBar(false);
        } else if (status == 7) {
            setupProgressBar(true);
            statusImageChanged(2);
        }
        bool loading = status == 1 || status == 2;
        // With either layer on, m_pRadarStatus and the status label take turns: loading shows the
        // first and hides the second, and status 3 turns that round. With neither on, only the
        // progress bar follows the loading.
        if (radarLayer || satelliteLayer) {
            if (loading || status == 3) {
                setupProgressBar(loading);
                if (m_pRadarStatus)
                    m_pRadarStatus->setHidden(!loading);
                if (m_pStatusLabelCtrl)
                    m_pStatusLabelCtrl->setHidden(loading);
            }
        } else if (loading || status == 3) {
            setupProgressBar(loading);
        }
    }
    // A follow-me page that had no position to load reports "Updated"; the
    // line says the position is unknown instead.
    if (status == 3 && !positionError && m_pCfgService && followMePositionUnknown(*m_pCfgService, m_currentCtrl)) {
        showStatusText(CTessalyLanguage::sharedLanguage()->translateFrom(kPositionUnknownText));
        return;
    }
    // No text leaves the line as it is, while an empty text clears it.
    if (text)
        showStatusText(*text);
}

void ZephyrixClockViewController::showStatusText(const std::string& text)
{
    // While a notice is on the line, a new status is set aside instead of shown. Only the latest
    // is kept, and showNotice's timer puts it up afterwards.
    if (m_pNoticeTimer) {
        m_statusAfterNotice = text;
        return;
    }
    // The same text again does not start a new flash.
    if (!m_pStatusLabelCtrl || m_pStatusLabelCtrl->text() == text)
        return;
    m_pStatusLabelCtrl->setText(text);
    hideStatus();
}

// ---- Notices

void ZephyrixClockViewController::observeSaveNotices()
{
    m_saveNoticeObserver = std::make_unique<NamedObserver>(
        cfgService::kSaveNoticeNotification, m_pCfgService.get(), [this] { showSaveNotice(); });
    // A location renamed anywhere (the side menu, the locations screen) shows
    // its new name in the header at once.
    m_renameObserver = std::make_unique<NamedObserver>(
        cfgService::kLocationRenamedNotification, m_pCfgService.get(), [this] { showLocationHeader(m_currentCtrl); });
    // A save that failed before the screen was there is told now.
    showSaveNotice();
}

// A failed save loses what the user just did unless it is told, with its
// reason. The status line is one line and cuts what does not fit, so it takes
// the notice's short line, which leads with the reason; the whole notice goes
// to the log and to what a screen reader hears of the line. Where the line
// cannot show even that in full (over Add City or a settings screen it cannot
// be seen at all, and a narrow window or a long translation cuts it), the
// whole notice also comes as an alert, which stays until the user closes it.
void ZephyrixClockViewController::showSaveNotice()
{
    // Called for the notification and once directly at the start, so finding no notice is a normal
    // case.
    auto notice = m_pCfgService->takeSaveNotice();
    if (!notice)
        return;
    zx::logWarning("told the user: %@", notice->whole);
    showNotice(notice->line, notice->whole);
    // The check comes after showNotice because it measures the text now in the label. The alert is
    // left out only if the line is uncovered, exists and shows its text uncut.
    if (!isStatusLineCovered() && m_pStatusLabelCtrl && !m_pStatusLabelCtrl->drawnText().cut)
        return;
    // An alert still on screen gets the new message, so several failed saves in a row do not pile
    // up alerts.
    if (auto shown = m_noticeAlert.lock(); shown && shown->isVisible()) {
        shown->setMessage(notice->whole);
        return;
    }
    auto alert
        = zx::AlertView::create({}, notice->whole, nullptr, CTessalyLanguage::sharedLanguage()->translateFrom("OK"));
    m_noticeAlert = alert;
    alert->show();
}

// The line counts as covered under a presented screen, while the right panel is showing, or when
// the top view has been moved off the screen.
bool ZephyrixClockViewController::isStatusLineCovered() const
{
    if (presentedViewController())
        return true;
    auto* container = dynamic_cast<const zx::SlidingViewController*>(parentViewController());
    return container && (container->underRightShowing() || container->topViewIsOffScreen());
}

// The pointer does not own the alert, and it is null once the alert has been closed.
zx::AlertView* ZephyrixClockViewController::noticeAlert() const
{
    auto alert = m_noticeAlert.lock();
    return alert && alert->isVisible() ? alert.get() : nullptr;
}

void ZephyrixClockViewController::showNotice(const std::string& text, const std::string& whole)
{
    if (!m_pStatusLabelCtrl)
        return;
    // A second notice restarts the time but keeps the status saved before the first. With
    // "Updated" on the line, notice A and then notice B, the line returns to "Updated"
    // kNoticeSeconds after B; saving the text again would bring back A.
    if (m_pNoticeTimer)
        m_pNoticeTimer->invalidate();
    else
        m_statusAfterNotice = m_pStatusLabelCtrl->text();
    m_pStatusLabelCtrl->setText(text);
    m_pStatusLabelCtrl->setAccessibilityLabel(whole == text ? std::string() : whole);
    hideStatus();
    auto alive = m_weakFactory.weak();
    m_pNoticeTimer = zx::Timer::scheduled(kNoticeSeconds, false, [this, alive] {
        if (!alive)
            return;
        // The timer must be cleared before showStatusText is called, since that method sets its
        // text aside for as long as the timer exists.
        m_pNoticeTimer.reset();
        if (m_pStatusLabelCtrl)
            m_pStatusLabelCtrl->setAccessibilityLabel({});
        // An empty line would only flash: the notice then stays until a status comes.
        if (auto status = std::exchange(m_statusAfterNotice, std::nullopt); status && !status->empty())
            showStatusText(*status);
    });
}

void ZephyrixClockViewController::statusImageChanged(int bits)
{
    // Bit 32 comes before 2, and 2 before 4, so 34 gives the wind image that fits the units. With
    // none of these bits the name stays empty and the image is hidden.
    std::string name;
    if (bits & 32)
        name = m_pCfgService->getWindUnits() == ewuMph ? "hmcolors" : "hkcolors";
    else if (bits & 2)
        name = "color";
    else if (bits & 4)
        name = "jcolor";
    // Kept even when there is no image view to show it.
    m_radarColorsImage = name;
    if (!m_pRadarColors)
        return;
    m_pRadarColors->setHidden(name.empty());
    if (!name.empty())
        m_pRadarColors->setImage(cfgScreen::imageNamedForDevice(name));
}

void ZephyrixClockViewController::setupProgressBar(bool started)
{
    if (!m_pRadarStatus)
        return;
    cfgScreen::setupProgressBar(m_pRadarStatus.get(), started);
}

// Flashes the status line: it rises to full opacity in 0.1 seconds, stays there, and fades back to
// kStatusRestingOpacity between 5.0 and 5.3 seconds.
void ZephyrixClockViewController::hideStatus()
{
    if (!m_pStatusLabelCtrl)
        return;
    static int counter = 0;
    ++m_statusFlashes;
    auto& layer = m_pStatusLabelCtrl->layer();
    // A new text drops the flash still running, so the line's time starts afresh and an old fade
    // cannot dim it early.
    layer.removeAllAnimations();
    auto timing = zx::MediaTimingFunction::functionWithName(zx::MediaTimingFunction::Name::EaseInEaseOut);
    auto up = zx::BasicAnimation::animating(zx::LayerProperty::Opacity);
    up->setFromValue(kStatusRestingOpacity);
    up->setToValue(1.0);
    up->setDuration(0.1);
    up->setTimingFunction(timing);
    up->setFillMode(zx::FillMode::Both);
    auto down = zx::BasicAnimation::animating(zx::LayerProperty::Opacity);
    down->setFromValue(1.0);
    down->setToValue(kStatusRestingOpacity);
    down->setBeginTime(5.0);
    down->setDuration(0.3);
    down->setTimingFunction(timing);
    down->setFillMode(zx::FillMode::Both);
    auto group = zx::AnimationGroup::animation();
    group->setAnimations({ up, down });
    // The group must outlast its parts: the fade ends at 5.0 + 0.3 = 5.3, and a shorter group
    // would cut it off. After 5.4 seconds the group is removed and the layer's own opacity applies
    // again.
    group->setDuration(5.4);
    group->setRemovedOnCompletion(true);
    // The counter gives each flash a key of its own.
    layer.addAnimation(group, zx::format("changeStat%d", counter++));
}
