/*
 * Plays the frames of a map page: a repeating timer advances a shared frame index, and the new
 * frame goes to the location points, the image overlays and the frame bar. The image class held by
 * the bar is the key for the index, the frame count and the overlays, so playing and preloading
 * work on the same set. Times reach the bar as text in the location's zone and wait until that
 * zone is known. The last such text is kept, because the download counters put it back once no
 * load is pending.
 */
#include "feeds/cityCode.h"
#include "feeds/feedInfo.h"
#include "feeds/weatherMapItem.h"
#include "feeds/weatherService.h"
#include "i18n/CTessalyLanguage.h"
#include "i18n/LanguageLocale.h"
#include "map/ePlayState.h"
#include "map/eqRadarCtrl.h"
#include "map/eqRadarFrame.h"
#include "map/layers/GeometryAnnotation.h"
#include "map/layers/LinePolygonAnnotationView.h"
#include "map/layers/cRidge.h"
#include "map/layers/sFrameIndex.h"
#include "map/layers/wxLocationAnnotation.h"
#include "map/layers/wxLocationAnnotationView.h"
#include "platform/base/Clock.h"
#include "platform/base/DateFormatter.h"
#include "platform/base/Format.h"
#include "platform/base/TimeZone.h"
#include "platform/map/MapView.h"
#include "platform/runtime/Timer.h"
#include "settings/cfgService.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kDefaultPeriod = 1.0;
constexpr double kPreloadRepeatAfter = 600;
constexpr double kFrameOptionsAnimation = 0.33;

// A forecast step's stamp is the wall clock of the step's place, read as if
// it were the device's (the feed sends no zone with it). Undoing that
// reading gives the moment: the wall clock less the place's offset, or the
// location's where the point has none.
double stepMoment(const wxLocationAnnotation& point, const zx::TimeZone& locationZone)
{
    // The date must be set, as it is dereferenced unchecked; goToFrame passes over points without
    // one before it calls this.
    zx::Date stamp = *point.m_pdtDateItem();
    // On a device two hours ahead of GMT, a stamp of 10:00 GMT gives a wall clock of 12:00. For a
    // place at -300 minutes the moment is then 12:00 + 5:00 = 17:00 GMT.
    double wall = stamp.timeIntervalSince1970() + zx::TimeZone::local().secondsFromGMT(stamp);
    int minutes = point.m_iGmtMin();
    // Values more than a day either way count as no offset.
    if (minutes >= -1440 && minutes <= 1440)
        return wall - minutes * 60.0;
    return locationZone.dateFromWallClock(wall).timeIntervalSince1970();
}

// The page's views of image overlays whose class is `imageClass`.
std::vector<std::shared_ptr<LinePolygonAnnotationView>> overlayViewsOfClass(
    zx::MapView* mapView, const std::optional<std::string>& imageClass)
{
    std::vector<std::shared_ptr<LinePolygonAnnotationView>> views;
    if (!mapView)
        return views;
    for (const auto& overlay : mapView->overlays()) {
        if (!std::dynamic_pointer_cast<GeometryAnnotation>(overlay))
            continue;
        // The cast gives null for an overlay without a view or with a view of another type, and
        // such an overlay is skipped. Without a class nothing matches.
        auto view = std::dynamic_pointer_cast<LinePolygonAnnotationView>(mapView->viewForOverlay(overlay.get()));
        if (view && imageClass && view->m_sClass() == imageClass)
            views.push_back(view);
    }
    return views;
}

} // namespace

// The checks run from radar through satellite to weather, and a later layer overwrites an earlier
// one. With radar at 0.7 s and satellite at 0.4 s both on, the period is 0.4 s. The weather layer
// counts only in the days and hours modes.
double eqRadarCtrl::framePeriod(cfgService* cfg)
{
    if (!cfg)
        return kDefaultPeriod;
    double period = kDefaultPeriod;
    if (cfg->checkAlertAppFeatures(mapLayerBit(MapLayer::kRadar)))
        period = cfgService::fps2Delay(cfg->getRadarFPS());
    if (cfg->checkAlertAppFeatures(mapLayerBit(MapLayer::kSatellite)))
        period = cfgService::fps2Delay(cfg->getGoesFPS());
    int timeMode = cfg->getWXMapTimeMode();
    if (cfg->checkAlertAppFeatures(mapLayerBit(MapLayer::kWeather))
        && (timeMode == weatherMapItem::kModeDays || timeMode == weatherMapItem::kModeHours))
        period = cfgService::fps2Delay(cfg->getMapFPS());
    return period;
}

// The period the last frame is held for twice: only the image layers' speeds count.
double eqRadarCtrl::stepPeriod() const
{
    cfgService* cfg = m_pCfg_.get();
    if (!cfg)
        return kDefaultPeriod;
    // With neither image layer on this stays at one second, so the last frame is then held two
    // seconds whatever the map speed is.
    double period = kDefaultPeriod;
    if (cfg->checkAlertAppFeatures(mapLayerBit(MapLayer::kRadar)))
        period = cfgService::fps2Delay(cfg->getRadarFPS());
    if (cfg->checkAlertAppFeatures(mapLayerBit(MapLayer::kSatellite)))
        period = cfgService::fps2Delay(cfg->getGoesFPS());
    return period;
}

// Playing needs a valid timer and stopping drops it. A restart is a change of speed during play:
// it swaps the timer for one with the current period and does nothing while stopped.
void eqRadarCtrl::setPlayState(int state)
{
    if (state == epsRestart && m_ePlayState_ != epsPlaying)
        return;
    if (state == epsStopped) {
        m_ePlayState_ = epsStopped;
        if (m_pPlayTimer && m_pPlayTimer->isValid())
            m_pPlayTimer->invalidate();
        m_pPlayTimer.reset();
        if (m_pFrame_)
            m_pFrame_->setPlayState(epsStopped);
        return;
    }
    if (state == epsPlaying && m_ePlayState_ == epsPlaying)
        return;
    // Stop has returned above, so this turns away unknown values before the running timer is
    // touched.
    if (state != epsPlaying && state != epsRestart)
        return;
    // Taken before the state is overwritten below. It tells a real start, which the bar must hear
    // of, from a restart, which leaves the bar as it is.
    bool wasStopped = m_ePlayState_ == epsStopped;
    if (m_pPlayTimer && m_pPlayTimer->isValid())
        m_pPlayTimer->invalidate();
    // The page holds the timer and the timer holds the callback, so a strong pointer here would
    // keep the page alive through its own timer.
    std::weak_ptr<zx::View> weak = weak_from_this();
    m_pPlayTimer = zx::Timer::scheduled(framePeriod(m_pCfg_.get()), true, [weak](zx::Timer&) {
        if (auto page = std::static_pointer_cast<eqRadarCtrl>(weak.lock()))
            page->updatePlayTimer();
    });
    m_ePlayState_ = epsPlaying;
    if (wasStopped && m_pFrame_)
        m_pFrame_->setPlayState(epsPlaying);
}

void eqRadarCtrl::onPlayButton()
{
    setPlayState(m_ePlayState_ == epsPlaying ? epsStopped : epsPlaying);
}

// The argument is ignored: the timer takes its period from the settings, so the new speed must be
// stored there before this call.
void eqRadarCtrl::onSpeedChangedTo(int)
{
    setPlayState(epsRestart);
}

void eqRadarCtrl::onTimeOptionsChangedTo(int)
{
    reloadDataBack();
}

void eqRadarCtrl::onFrameOptions(int)
{
    std::weak_ptr<zx::View> weak = weak_from_this();
    zx::View::animateWithDuration(kFrameOptionsAnimation, [weak] {
        if (auto page = std::static_pointer_cast<eqRadarCtrl>(weak.lock()))
            page->layoutSubviews();
    });
}

// One tick of the animation. The index is moved first and then read back, which leaves the wrap
// after the last frame to the index manager.
void eqRadarCtrl::updatePlayTimer()
{
    Text imageClass = m_pFrame_ ? m_pFrame_->m_sClass() : std::nullopt;
    auto& frames = sFrameIndex::sharedFrameManager();
    frames.goForward(imageClass);
    int frame = frames.getIndexForClass(imageClass);
    // Not forced, because the shared index already stands on this frame.
    goToFrame(frame, false);
    int count = cRidge::getMaxFrames(imageClass);
    // The newest frame stays a period longer, so that a loop reads as one.
    if (frame == count - 1 && m_pPlayTimer && m_pPlayTimer->isValid())
        m_pPlayTimer->setFireDate(zx::Clock::timeNow() + 2 * stepPeriod());
    if (m_pFrame_)
        m_pFrame_->advance(frame, count, cRidge::getMaxFrames(imageClass, 2));
}

// Shows one frame on points and overlays. With `forced` the shared index is set too, even when
// there is no map view yet, so that later ticks go on from this frame.
void eqRadarCtrl::goToFrame(int frame, bool forced)
{
    Text imageClass = m_pFrame_ ? m_pFrame_->m_sClass() : std::nullopt;
    if (forced)
        sFrameIndex::sharedFrameManager().setIndex(frame, imageClass);
    if (!m_mapView_)
        return;
    // A negative frame would wrap to a huge number in the unsigned type: -1 would become
    // 4294967295.
    auto index = static_cast<uint32_t>(std::max(frame, 0));
    std::vector<std::shared_ptr<wxLocationAnnotation>> points;
    for (const auto& annotation : m_mapView_->annotations())
        if (auto point = std::dynamic_pointer_cast<wxLocationAnnotation>(annotation))
            points.push_back(point);
    std::vector<std::shared_ptr<wxLocationAnnotation>> order;
    auto update = [&](const std::shared_ptr<wxLocationAnnotation>& point, const std::optional<zx::Date>& date) {
        point->setFrame(index, date);
        if (auto view = std::dynamic_pointer_cast<wxLocationAnnotationView>(m_mapView_->viewForAnnotation(point.get())))
            view->updateValues(point.get());
        order.push_back(point);
    };
    // The forecast steps follow the date of the map step on show.
    std::optional<zx::Date> stepDate;
    // Two passes, because the annotations may come in any order and a forecast step needs the date
    // found here. If several map steps exist, the last one's date is used.
    for (const auto& point : points) {
        if (point->m_itemType() == wxLocationAnnotation::kForecastStep)
            continue;
        update(point, std::nullopt);
        if (point->m_itemType() == wxLocationAnnotation::kMapStep)
            stepDate = point->m_pdtDateItem();
    }
    for (const auto& point : points)
        if (point->m_itemType() == wxLocationAnnotation::kForecastStep)
            update(point, stepDate);

    // The first updated point with a date in days or hours mode gives the bar its text, and the
    // loop ends there. Since `order` follows the two passes, forecast steps are considered last.
    for (const auto& point : order) {
        int mode = point->m_ewtmMode();
        if ((mode != weatherMapItem::kModeDays && mode != weatherMapItem::kModeHours) || !point->m_pdtDateItem())
            continue;
        if (mode == weatherMapItem::kModeHours) {
            displayingFrame(stepMoment(*point, locationZone().value_or(zx::TimeZone::local())), frame,
                cRidge::getMaxFrames(imageClass));
        } else if (m_pFrame_) {
            // The stamp read in the device's zone gives back the place's own date.
            zx::DateFormatter day("dd MMM", zx::TimeZone::local(), languageLocale::current());
            m_pFrame_->setStatus(day.stringFromDate(*point->m_pdtDateItem()));
        }
        break;
    }

    // The timer decides, not the play state. When it is not running, hidden overlays load the
    // frame as well.
    bool playing = m_pPlayTimer && m_pPlayTimer->isValid();
    for (const auto& view : overlayViewsOfClass(m_mapView_.get(), imageClass)) {
        // While playing, overlays off screen are not asked for frames.
        if (playing && !view->isVisible())
            continue;
        view->loadFrame(frame, false);
    }
}

// Gives clock time, a slash and the whole minutes from now, negative for the past. A frame 20
// minutes old ends in "/-20". A time of zero or less gives an empty text.
std::string eqRadarCtrl::frameTimeText(double time, double now, const zx::TimeZone& locationZone)
{
    if (time <= 0)
        return {};
    zx::Locale locale = languageLocale::current();
    zx::DateFormatter formatter(locale.shortTimePattern(), locationZone, locale);
    auto minutes = static_cast<int>((time - now) / 60);
    return formatter.stringFromDate(zx::Date::fromTimeIntervalSince1970(time)) + "/" + std::to_string(minutes);
}

// The exact offset in seconds comes first, then the whole hours. Only a page without a location
// falls back to the device's zone; an empty result means that a location is set but its offset is
// still unknown.
std::optional<zx::TimeZone> eqRadarCtrl::locationZone() const
{
    if (m_locationOffset_)
        return zx::TimeZone::fixed(*m_locationOffset_);
    // A forecast without an offset gives a mark far outside any zone.
    if (m_dGMT_ >= -25 && m_dGMT_ <= 25)
        return zx::TimeZone::fixed(m_dGMT_ * 3600);
    if (!m_pstrLocationGUID_)
        return zx::TimeZone::local();
    return std::nullopt;
}

void eqRadarCtrl::learnLocationOffset()
{
    double now = zx::Clock::timeNow();
    // Frames can arrive in quick succession, so the forecast is asked for at most once a second.
    // The absolute difference keeps this working when the clock is set back.
    if (!m_pstrLocationGUID_ || std::abs(now - m_dLastOffsetRead_) < 1)
        return;
    // Noted before the request, so a failed read also waits its second.
    m_dLastOffsetRead_ = now;
    weatherService service;
    service.setM_ewfmMode(weatherService::kFileModeMap);
    auto feed = service.requestService(m_pstrLocationGUID_, weatherService::kOptionStoredIgnoreMove, 1);
    if (feed && feed->m_pCityCode())
        takeLocationOffset(*feed->m_pCityCode());
}

void eqRadarCtrl::takeLocationOffset(const cityCode& forecast)
{
    m_dGMT_ = forecast.m_GMT();
    // Cleared first, or the minutes of an earlier forecast would outrank the hours of this one in
    // locationZone. An offset of 330 minutes is stored as 19800 seconds.
    m_locationOffset_.reset();
    if (forecast.m_GMTMin() >= -1440 && forecast.m_GMTMin() <= 1440)
        m_locationOffset_ = forecast.m_GMTMin() * 60;
}

void eqRadarCtrl::displayingFrameEx(double time, int, int index, const Text& sclass, int count)
{
    // Only the class the user looks at drives the frame bar.
    Text visible = getVisibleGoesClass();
    if (sclass && visible && sclass != visible)
        return;
    if (m_pFrame_)
        m_pFrame_->advance(index, count, cRidge::getMaxFrames(sclass, 2));
    // Kept even while the zone is unknown, so that showFrameTime has a time to show once the
    // offset has been learnt.
    m_shownFrameTime_ = time;
    if (!locationZone())
        learnLocationOffset();
    showFrameTime();
}

void eqRadarCtrl::showFrameTime()
{
    auto zone = locationZone();
    if (!zone || !m_shownFrameTime_)
        return;
    std::string text = frameTimeText(*m_shownFrameTime_, zx::Clock::timeNow(), *zone);
    // Remembered for the download counters, which show it again when the last load ends.
    m_strLastStatus = text;
    setStatusRadar(4, text);
}

// Passes the visible class itself, so the class check in displayingFrameEx lets the frame through.
void eqRadarCtrl::displayingFrame(double time, int index, int count)
{
    displayingFrameEx(time, 0, index, getVisibleGoesClass(), count);
}

std::string eqRadarCtrl::downloadText(int pending, int maxPending)
{
    // The share still pending, while the text shows the share done: 3 of 4 is 75 %, shown as "25%
    // ". A maximum of zero counts as one to avoid a division by zero.
    double share = static_cast<double>(pending) / (maxPending == 0 ? 1 : maxPending) * 100;
    // Halves go to the even neighbour (the default rounding mode).
    auto pct = static_cast<int>(std::nearbyint(share));
    if (pct == 100)
        return CTessalyLanguage::sharedLanguage()->translateFrom("getting weather now ...");
    return zx::format("%d%% ", 100 - pct);
}

void eqRadarCtrl::loadEventsStarted(int)
{
    ++m_iFilesToLoad;
    // The maximum is the highest number pending since the last reset and is the base of the
    // percentage.
    m_iMaxFilesToLoad = std::max(m_iMaxFilesToLoad, m_iFilesToLoad);
    setStatusRadar(m_iFilesToLoad == 0 ? 6 : 5, downloadText(m_iFilesToLoad, m_iMaxFilesToLoad));
}

void eqRadarCtrl::loadEventsFinished(int)
{
    --m_iFilesToLoad;
    m_iMaxFilesToLoad = std::max(m_iMaxFilesToLoad, m_iFilesToLoad);
    // Without a frame text there is nothing to return to, so the counters are not reset and the
    // progress text stays.
    if (m_iFilesToLoad < 1 && m_strLastStatus) {
        m_iFilesToLoad = 0;
        m_iMaxFilesToLoad = 0;
        setStatusRadar(6, m_strLastStatus);
        return;
    }
    setStatusRadar(5, downloadText(m_iFilesToLoad, m_iMaxFilesToLoad));
}

// Shared by failed and cancelled loads. Unlike a finished load it shows no new percentage while
// others are pending. At zero or below it resets both counters, provided a frame text exists.
void eqRadarCtrl::endFailedFileLoad()
{
    --m_iFilesToLoad;
    if (m_iFilesToLoad > 0 || !m_strLastStatus)
        return;
    m_iFilesToLoad = 0;
    m_iMaxFilesToLoad = 0;
    setStatusRadar(6, m_strLastStatus);
}

void eqRadarCtrl::loadEventsFailed(int)
{
    endFailedFileLoad();
}

void eqRadarCtrl::loadEventsCancelled(int)
{
    endFailedFileLoad();
}

// The highest zoom that any overlay of the class reports for any of its frames; 0 without a class
// or without overlays.
int eqRadarCtrl::getCurrentMaxPossibleZoom() const
{
    Text imageClass = m_pFrame_ ? m_pFrame_->m_sClass() : std::nullopt;
    if (!imageClass)
        return 0;
    int count = cRidge::getMaxFrames(imageClass);
    auto views = overlayViewsOfClass(m_mapView_.get(), imageClass);
    int zoom = 0;
    for (int frame = 0; frame < count; ++frame)
        for (const auto& view : views)
            zoom = std::max(zoom, view->getMaxPossibleZoom(frame, false));
    return zoom;
}

void eqRadarCtrl::onPreLoadTimer()
{
    m_iLastLoadedZoom = getCurrentMaxPossibleZoom();
    double now = zx::Clock::timeNow();
    // Zero means that no preload has run yet. The time test then cannot pass, and the first
    // preload depends on the zoom differing from the stored one. Later the same zoom is loaded
    // again after more than 600 seconds.
    double elapsed = m_tsPreloadingForZoom == 0 ? 0 : now - m_tsPreloadingForZoom;
    if (elapsed <= kPreloadRepeatAfter && m_iLastLoadedZoom == m_iPreloadingForZoom)
        return;
    m_iPreloadingForZoom = m_iLastLoadedZoom;
    m_tsPreloadingForZoom = now;
    preload(m_iLastLoadedZoom);
}

void eqRadarCtrl::preload(int zoom)
{
    Text imageClass = m_pFrame_ ? m_pFrame_->m_sClass() : std::nullopt;
    if (!imageClass)
        return;
    auto views = overlayViewsOfClass(m_mapView_.get(), imageClass);
    int count = cRidge::getMaxFrames(imageClass);
    bool cancelled = false;
    for (int frame = 0; frame < count; ++frame) {
        for (const auto& view : views) {
            // Downloads for other zooms are dropped once, just before the first request. With no
            // overlays or no frames nothing is cancelled.
            if (!cancelled) {
                cRidge::cancelAllPreLoadDownloadsExceptZoom(zoom);
                cancelled = true;
            }
            view->preLoadFrame(frame, false);
        }
    }
}
