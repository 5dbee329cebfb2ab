// A reload of the map page: one job per layer, all at once on the global
// workers, each reading its layer's stored copy and downloading it when
// needed, reporting its progress and handing its result to its loader on the
// main thread.

#include "map/eqRadarCtrl.h"

#include "map/MKMapViewZoomLevel.h"

#include "feeds/cityCode.h"
#include "feeds/feedInfo.h"
#include "feeds/sWxMapParams.h"
#include "feeds/weatherMapItem.h"
#include "feeds/weatherService.h"
#include "settings/cfgService.h"

#include "platform/base/Format.h"
#include "platform/map/MapView.h"
#include "platform/runtime/DispatchQueue.h"
#include "platform/runtime/RunLoop.h"
#include "platform/runtime/Thread.h"

#include <cmath>
#include <functional>

// What one reload needs of the page and the settings, copied on the main
// thread as the reload starts; the jobs never read the page's fields.
struct eqRadarCtrl::ReloadInputs {
    int options { kReloadNormal };
    int bits { 0 };
    Text code;
    Text guid;
    int locationType { 0 };
    int expiry { 0 };
    bool followMe { false };
    double userLat { 0 };
    double userLon { 0 };
    uint32_t feedDisableOptions { 0 };
    int minutes { 1 };
    int interframe { 10 };
    int radarPrediction { 0 };
    int radarTimeOptions { 0 };
    int goesColor { 0 };
    sWxMapParams weatherMapParams;
    sWxMapParams stationParams;
    bool regionCodesKnown { false };

    bool forced() const { return options == kReloadForced; }
    // Every layer request of a forced reload takes its stored copy as expired.
    int layerExpiry() const { return forced() ? 0 : expiry; }
    std::unique_ptr<weatherService> makeService() const
    {
        auto service = std::make_unique<weatherService>();
        service->setM_ewfmMode(weatherService::kFileModeMap);
        service->setFeedDisableOptions(feedDisableOptions);
        return service;
    }
};

// One layer job: its bit, its cache name, its request and where its result goes.
struct eqRadarCtrl::LayerJob {
    using Request = std::function<std::unique_ptr<feedInfo>(weatherService&, int options, int expiry)>;
    using Deliver = std::function<void(eqRadarCtrl&, const std::shared_ptr<feedInfo>&)>;
    int bit { 0 };
    std::string name;
    Request request;
    Deliver deliver;
};

namespace {

double feedSeconds(feedInfo* feed)
{
    if (!feed)
        return 0;
    auto time = feed->getFeedTime();
    return time ? time->timeIntervalSince1970() : 0;
}

} // namespace

// ---- Entry points --------------------------------------------------------------------------

void eqRadarCtrl::reloadDataBack()
{
    checkMapMode();
    startReloadThread(kReloadNormal);
}

void eqRadarCtrl::reloadDataBackForced()
{
    startReloadThread(kReloadForced);
}

void eqRadarCtrl::reloadDataBackForcedMapOnly()
{
    startReloadThread(kReloadRegionOnly);
}

void eqRadarCtrl::startReloadThread(int options)
{
    auto self = std::static_pointer_cast<eqRadarCtrl>(shared_from_this());
    ++m_runningJobs;
    zx::Thread::detach(kReloadThreadName, [self, options]() mutable {
        self->startBackReloadDataExWithOptions(options);
        --self->m_runningJobs;
        // The page goes on the main thread, where its views belong.
        zx::RunLoop::main().post([page = std::move(self)] {});
    });
}

bool eqRadarCtrl::onMain(const std::function<void()>& work)
{
    return zx::RunLoop::main().runSync(work);
}

void eqRadarCtrl::post(std::function<void()> work)
{
    zx::RunLoop::main().post(std::move(work));
}

eqRadarCtrl::ReloadInputs eqRadarCtrl::reloadInputs(int options)
{
    ReloadInputs inputs;
    inputs.options = options;
    inputs.code = m_pstrLocation_;
    inputs.guid = m_pstrLocationGUID_;
    inputs.locationType = m_eltLocationType_;
    inputs.expiry = m_expiredTime;
    inputs.followMe = cfgService::isFollowByLocation(m_pstrLocation_);
    inputs.userLat = m_dUserLocationLat_;
    inputs.userLon = m_dUserLocationLon_;
    inputs.minutes = getMinutes();
    inputs.interframe = getInterframe();
    inputs.regionCodesKnown = m_strEuroAlert || m_strEuroRadar || m_strEuroGoes || m_strAlertStorm;
    auto cfg = cfgService::sharedCfgService();
    inputs.bits = cfg->getAlertAppFeaturs();
    inputs.feedDisableOptions
        = (inputs.bits & kLayerWeatherMap) ? static_cast<uint32_t>(cfg->getFeedDisableOptions()) : 62;
    inputs.radarPrediction = cfg->getRadarPrediction();
    inputs.radarTimeOptions = cfg->getRadarTimeOptions();
    inputs.goesColor = cfg->getGoesColor();
    if (inputs.goesColor == 0 && m_mapView_) {
        zx::MapType type = m_mapView_->mapType();
        inputs.goesColor = type == zx::MapType::Standard ? 1 : 2;
    }

    const zx::CoordinateRegion& region = m_regionRequest_;
    auto fill = [&](sWxMapParams& params, MKMapViewZoomLevel::Grid grid) {
        params.setM_dLLln(region.center.longitude - region.span.longitudeDelta / 2);
        params.setM_dLLlt(region.center.latitude + region.span.latitudeDelta / 2);
        params.setM_dURln(region.center.longitude + region.span.longitudeDelta / 2);
        params.setM_dURlt(region.center.latitude - region.span.latitudeDelta / 2);
        params.setM_zoomLevelRequest(static_cast<int32_t>(m_zoomLevelRequest_));
        params.setM_dX(static_cast<int32_t>(grid.across));
        params.setM_dY(static_cast<int32_t>(grid.down));
    };
    MKMapViewZoomLevel::Grid none;
    fill(inputs.weatherMapParams, m_mapView_ ? MKMapViewZoomLevel::getIconNumber(*m_mapView_) : none);
    fill(inputs.stationParams, m_mapView_ ? MKMapViewZoomLevel::getWaterIconNumber(*m_mapView_) : none);
    inputs.weatherMapParams.setM_ewtmMode(cfg->getWXMapTimeMode());
    inputs.weatherMapParams.setM_iDaysAmount(cfg->getWXMapDaysAmount());
    inputs.weatherMapParams.setM_iDaysStep(cfg->getWXMapDaysStep());
    inputs.weatherMapParams.setM_iHourlyAmount(cfg->getWXMapHourlyAmount());
    inputs.weatherMapParams.setM_iHourlyStep(cfg->getWXMapHourlyStep());
    return inputs;
}

void eqRadarCtrl::startBackReloadDataExWithOptions(int options)
{
    onMain([this] { checkMapMode(); });
    ReloadInputs inputs;
    onMain([&] { inputs = reloadInputs(options); });

    auto self = std::static_pointer_cast<eqRadarCtrl>(shared_from_this());
    auto start = [&](std::function<void(eqRadarCtrl&)> job) {
        ++m_runningJobs;
        zx::DispatchQueue::global().async([self, job = std::move(job)]() mutable {
            job(*self);
            --self->m_runningJobs;
            zx::RunLoop::main().post([page = std::move(self)] {});
        });
    };

    start([inputs](eqRadarCtrl& page) { page.runLocationJob(inputs); });
    if (inputs.locationType == 1 && inputs.guid)
        onMain([this] { LoadFCastData(nullptr); });

    const std::string quakes = zx::format("%@_$%@", m_pstrLocationQakes_, inputs.code.value_or(""));
    const std::string alerts = m_pstrLocationAlerts_;
    const std::string radar = m_pstrLocationRadar_;
    const std::string goes = m_pstrLocationGoes_;
    const ReloadInputs& in = inputs;
    LayerJob twoPhase[] = {
        { kLayerAlerts, alerts,
            [alerts](weatherService& svc, int opt, int exp) { return svc.requestAlertMapService(alerts, opt, exp); },
            [](eqRadarCtrl& page, const std::shared_ptr<feedInfo>& feed) {
                page.loadAlerts(feed ? feed->m_pAlertMapItems() : nullptr);
            } },
        { kLayerQuakes, quakes,
            [quakes](weatherService& svc, int opt, int exp) { return svc.requestService(quakes, opt, exp); },
            [](eqRadarCtrl& page, const std::shared_ptr<feedInfo>& feed) { page.loadQuakes(feed); } },
        { kLayerRadar, radar,
            [radar, in](weatherService& svc, int opt, int exp) {
                return svc.requestRadarService(
                    radar, opt, exp, in.minutes, in.interframe, in.radarPrediction, in.radarTimeOptions);
            },
            [](eqRadarCtrl& page, const std::shared_ptr<feedInfo>& feed) {
                page.loadRadar(feed ? feed->m_pRadarItems() : nullptr);
            } },
        { kLayerSatellite, goes,
            [goes, in](weatherService& svc, int opt, int exp) {
                return svc.requestGoesService(goes, opt, exp, in.goesColor, in.minutes, in.interframe);
            },
            [](eqRadarCtrl& page, const std::shared_ptr<feedInfo>& feed) {
                page.loadGoes(feed ? feed->m_pRadarItems() : nullptr);
            } },
    };
    for (const LayerJob& job : twoPhase)
        start([inputs, job](eqRadarCtrl& page) { page.runTwoPhaseJob(inputs, job); });

    const std::string map = m_pstrLocationMap_;
    const std::string sst = m_pstrLocationSST_;
    const std::string tide = m_pstrLocationTide_;
    const std::string air = m_pstrLocationAir_;
    LayerJob region[] = {
        { kLayerWeatherMap, map,
            [map, in](weatherService& svc, int opt, int exp) {
                return svc.requestWxMapService(map, opt, exp, &in.weatherMapParams);
            },
            [](eqRadarCtrl& page, const std::shared_ptr<feedInfo>& feed) {
                page.loadWeatherMap(feed->m_pWeatherMapItems());
            } },
        { kLayerWater, sst,
            [sst, in](weatherService& svc, int opt, int exp) {
                return svc.requestSSTMapService(sst, opt, exp, &in.stationParams);
            },
            [](eqRadarCtrl& page, const std::shared_ptr<feedInfo>& feed) {
                page.loadSST(feed->m_pWeatherMapItems());
            } },
        { kLayerTide, tide,
            [tide, in](weatherService& svc, int opt, int exp) {
                return svc.requestTideService(tide, opt, exp, &in.stationParams);
            },
            [](eqRadarCtrl& page, const std::shared_ptr<feedInfo>& feed) {
                page.loadTide(feed->m_pWeatherMapItems());
            } },
        { kLayerAir, air,
            [air, in](weatherService& svc, int opt, int exp) {
                return svc.requestAirMapService(air, opt, exp, &in.stationParams);
            },
            [](eqRadarCtrl& page, const std::shared_ptr<feedInfo>& feed) {
                page.loadAir(feed->m_pAirMapLocations());
            } },
    };
    for (const LayerJob& job : region)
        start([inputs, job](eqRadarCtrl& page) { page.runRegionJob(inputs, job); });

    if (!inputs.regionCodesKnown) {
        post([self] { self->loadRegionFromLocation(); });
    }
}

// ---- Jobs ------------------------------------------------------------------------------------

void eqRadarCtrl::reportError(sStatusObject& report, const weatherService& service) const
{
    if (service.getLastErrorCode() != 0)
        report.setError(service.getLastErrorString());
}

void eqRadarCtrl::runLocationJob(const ReloadInputs& inputs)
{
    if (inputs.locationType != 0)
        return;
    auto service = inputs.makeService();
    if (!inputs.forced() && service->checkLocation(inputs.code) == 1) {
        onMain([this] { setStatusDownloading(); });
        std::shared_ptr<feedInfo> stored
            = service->requestService(inputs.guid, weatherService::kOptionStored, inputs.expiry);
        bool good = false;
        if (stored) {
            stored->setExpireTime(inputs.expiry);
            good = !(stored->m_FeedLoadResult() & feedInfo::kCoordinatesChanged) && !stored->isFeedExpired()
                && stored->getFeedError() == 0;
        }
        if (good)
            onMain([this, stored] { LoadFCastData(stored); });
        onMain([this] { setStatusCompleted(std::nullopt); });
        if (good)
            return;
    }
    onMain([this] { setStatusDownloading(); });
    std::shared_ptr<feedInfo> feed;
    if (inputs.followMe)
        feed = service->requestServiceByCoordinates(
            inputs.code, inputs.userLat, inputs.userLon, weatherService::kOptionDownload, 2);
    if (!feed)
        feed = service->requestService(inputs.code, weatherService::kOptionDownload, 5);
    if (feed && feed->getFeedTime() && !feed->isFeedExpired())
        onMain([this, feed] { LoadFCastData(feed); });
    onMain([this] { setStatusCompleted(std::nullopt); });
}

void eqRadarCtrl::runTwoPhaseJob(const ReloadInputs& inputs, const LayerJob& job)
{
    if (!(inputs.bits & job.bit))
        return;
    // Each job has a client of its own, so the error it reports is its own
    // request's even while the other jobs run.
    auto service = inputs.makeService();
    auto self = std::static_pointer_cast<eqRadarCtrl>(shared_from_this());
    int expiry = inputs.layerExpiry();
    bool storedTimed = false;
    if (inputs.options == kReloadNormal && service->checkLocation(job.name) == 1) {
        sStatusObject report(job.bit);
        onMain([this, &report] { setStatusLoadingEx(report); });
        std::shared_ptr<feedInfo> stored = job.request(*service, weatherService::kOptionStored, expiry);
        bool fresh = stored && !stored->isFeedExpired();
        double time = feedSeconds(stored.get());
        storedTimed = time != 0;
        post([self, stored, deliver = job.deliver] { deliver(*self, stored); });
        m_dFeedTime_.store(time);
        reportError(report, *service);
        onMain([this, &report] { setStatusCompletedEx(report); });
        if (fresh)
            return;
    }
    if (inputs.options != kReloadNormal && inputs.options != kReloadForced)
        return;
    sStatusObject report(job.bit);
    onMain([this, &report] { setStatusDownloadingEx(report); });
    std::shared_ptr<feedInfo> feed = job.request(*service, weatherService::kOptionDownload, expiry);
    if (feed) {
        double time = feedSeconds(feed.get());
        // A download without a time never replaces a stored copy that had one.
        if (time != 0 || !storedTimed) {
            post([self, feed, deliver = job.deliver] { deliver(*self, feed); });
            m_dFeedTime_.store(time);
        }
    }
    reportError(report, *service);
    onMain([this, &report] { setStatusCompletedEx(report); });
}

void eqRadarCtrl::runRegionJob(const ReloadInputs& inputs, const LayerJob& job)
{
    if (!(inputs.bits & job.bit))
        return;
    auto service = inputs.makeService();
    auto self = std::static_pointer_cast<eqRadarCtrl>(shared_from_this());
    sStatusObject report(job.bit);
    onMain([this, &report] { setStatusDownloadingEx(report); });
    std::shared_ptr<feedInfo> feed = job.request(*service, 3, inputs.layerExpiry());
    if (feed) {
        double time = feedSeconds(feed.get());
        if (time != 0)
            post([self, feed, deliver = job.deliver] { deliver(*self, feed); });
        m_dFeedTime_.store(time);
    }
    reportError(report, *service);
    onMain([this, &report] { setStatusCompletedEx(report); });
}
