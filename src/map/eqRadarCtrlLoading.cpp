// A reload of the map page: one job per layer, all at once on the global
// workers, each reading its layer's stored copy and downloading it when
// needed, reporting its progress and handing its result to its loader on the
// main thread. The reload ends when its jobs have: the next one waits.

#include "map/eqRadarCtrl.h"

#include "map/MKMapViewZoomLevel.h"

#include "feeds/cityCode.h"
#include "feeds/feedInfo.h"
#include "feeds/sWxMapParams.h"
#include "feeds/weatherMapItem.h"
#include "feeds/weatherService.h"
#include "settings/cfgService.h"
#include "settings/sLocation.h"

#include "platform/base/Format.h"
#include "platform/map/MapView.h"

#include <cmath>
#include <functional>

// What one reload needs of the page and the settings, copied on the main
// thread as the reload starts; the jobs never read the page's fields.
struct eqRadarCtrl::ReloadInputs {
    int options { kReloadNormal };
    // A reload whose page is gone works from default inputs. With no bit set, the eight layer jobs
    // then return before they make a client or report anything.
    int bits { 0 };
    Text code;
    Text guid;
    // The layers' cache names.
    std::string alerts;
    std::string quakes;
    std::string radar;
    std::string goes;
    std::string map;
    std::string sst;
    std::string tide;
    std::string air;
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
    // Both cover the same region and zoom level but differ in their grid: the first is sized for
    // weather icons, the second for the water, tide and air points.
    sWxMapParams weatherMapParams;
    sWxMapParams stationParams;
    bool regionCodesKnown { false };

    bool forced() const { return options == kReloadForced; }
    // Every layer request of a forced reload takes its stored copy as expired.
    int layerExpiry() const { return forced() ? 0 : expiry; }
    // Each call makes a new client, so no two jobs share one. The location job uses this client as
    // it is, the layer jobs go through makeLayerService.
    std::unique_ptr<weatherService> makeService() const
    {
        auto service = std::make_unique<weatherService>();
        service->setM_ewfmMode(weatherService::kFileModeMap);
        service->setFeedDisableOptions(feedDisableOptions);
        return service;
    }
    // A layer job's client: its feeds keep the layers' cache names.
    std::unique_ptr<weatherService> makeLayerService() const
    {
        auto service = makeService();
        service->setFetchesLayers(true);
        return service;
    }
};

// One layer job: its bit, its cache name, its request and where its result goes.
struct eqRadarCtrl::LayerJob {
    using Request = std::function<std::unique_ptr<feedInfo>(weatherService&, int options, int expiry)>;
    using Deliver = std::function<void(eqRadarCtrl&, const std::shared_ptr<feedInfo>&)>;
    // The rows of kJobs leave this at 0 and runReload fills it from the row's MapLayer, so the
    // layer is named in one place only.
    int bit { 0 };
    std::string name;
    // Called on the job's thread. runTwoPhaseJob may call it twice with the same client, first for
    // the stored copy and then for the download, so it must not use up anything it captured.
    Request request;
    // Runs on the main thread. The feed can be null for the layers run by runTwoPhaseJob, whose
    // stored read may bring nothing. runRegionJob hands over only a feed it has got.
    Deliver deliver;
};

namespace {

// Answers 0 both for a missing feed and for a feed without a time. The jobs compare with 0 to ask
// whether a feed is timed, so the two cases look alike to them.
double feedSeconds(feedInfo* feed)
{
    if (!feed)
        return 0;
    auto time = feed->getFeedTime();
    return time ? time->timeIntervalSince1970() : 0;
}

// The error of the request a job's service made last. Each job has a client
// of its own, so the error is its own request's even while the other jobs run.
std::optional<std::string> lastError(const weatherService& service)
{
    if (service.getLastErrorCode() == 0)
        return std::nullopt;
    return service.getLastErrorString();
}

} // namespace

// ---- Entry points --------------------------------------------------------------------------

void eqRadarCtrl::reloadDataBack()
{
    // The map mode is checked here at once and again when the inputs are copied, as a submitted
    // reload may have to wait for the one before it. The forced entry points rely on the second
    // check alone.
    checkMapMode();
    m_reloader.submit(reload(kReloadNormal));
}

void eqRadarCtrl::reloadDataBackForced()
{
    // Forced means that the stored step is skipped and that the layer requests carry an expiry of
    // 0, whatever the page's own setting says.
    m_reloader.submit(reload(kReloadForced));
}

void eqRadarCtrl::reloadDataBackForcedMapOnly()
{
    // With this option the alerts, quakes, radar and satellite jobs end without a request. The
    // region layers load as usual, and the location job still runs and may be content with a fresh
    // stored copy.
    m_reloader.submit(reload(kReloadRegionOnly));
}

void eqRadarCtrl::startBackReloadDataExWithOptions(int options)
{
    m_reloader.runHere(reload(options));
}

// The reload answers how many jobs it started; each reported its own end, so
// nothing is left to do when they are done.
PageReloader::Reload<eqRadarCtrl::ReloadInputs, int> eqRadarCtrl::reload(int options)
{
    // The steps hold the page weakly, so a waiting or running reload doesn't keep a closed page
    // alive. Each step that needs the page has to cope with it being gone.
    auto page = m_weakFactory.weak();
    auto copy = [page, options] {
        eqRadarCtrl* self = page.get();
        if (!self)
            return ReloadInputs {};
        self->checkMapMode();
        return self->reloadInputs(options);
    };
    auto work
        = [page](const ReloadInputs& inputs, const PageReloader::Job& job) { return runReload(page, inputs, job); };
    return { copy, work, [](const int&) {} };
}

// Takes all values in one pass, so the nine jobs agree on region, names and settings even if the
// map is moved or a setting changes while they run.
eqRadarCtrl::ReloadInputs eqRadarCtrl::reloadInputs(int options)
{
    ReloadInputs inputs;
    inputs.options = options;
    inputs.code = m_pstrLocation_;
    inputs.guid = m_pstrLocationGUID_;
    inputs.alerts = m_pstrLocationAlerts_;
    // The location code is part of the name, so quakes are stored per location: a prefix of q and
    // the code 10001 give q_$10001, and a page without a code gives q_$.
    inputs.quakes = zx::format("%@_$%@", m_pstrLocationQakes_, m_pstrLocation_.value_or(""));
    inputs.radar = m_pstrLocationRadar_;
    inputs.goes = m_pstrLocationGoes_;
    inputs.map = m_pstrLocationMap_;
    inputs.sst = m_pstrLocationSST_;
    inputs.tide = m_pstrLocationTide_;
    inputs.air = m_pstrLocationAir_;
    inputs.locationType = m_eltLocationType_;
    inputs.expiry = m_expiredTime;
    inputs.followMe = cfgService::isFollowByLocation(m_pstrLocation_);
    inputs.userLat = m_dUserLocationLat_;
    inputs.userLon = m_dUserLocationLon_;
    inputs.minutes = getMinutes();
    inputs.interframe = getInterframe();
    // One known code of the four is enough. Only when all are missing does runReload ask the page
    // to look them up.
    inputs.regionCodesKnown = m_strEuroAlert || m_strEuroRadar || m_strEuroGoes || m_strAlertStorm;
    auto cfg = cfgService::sharedCfgService();
    inputs.bits = cfg->getAlertAppFeaturs();
    // The user's setting counts only while the weather layer is on. Otherwise a fixed value
    // replaces it, and it applies to every client of this reload, the location job's included.
    inputs.feedDisableOptions
        = (inputs.bits & mapLayerBit(MapLayer::kWeather)) ? static_cast<uint32_t>(cfg->getFeedDisableOptions()) : 62;
    inputs.radarPrediction = cfg->getRadarPrediction();
    inputs.radarTimeOptions = cfg->getRadarTimeOptions();
    inputs.goesColor = cfg->getGoesColor();
    // A colour of 0 in the settings leaves the choice to the map: 1 on a standard map, 2 on any
    // other type. Without a map view it stays 0.
    if (inputs.goesColor == 0 && m_mapView_) {
        zx::MapType type = m_mapView_->mapType();
        inputs.goesColor = type == zx::MapType::Standard ? 1 : 2;
    }

    const zx::CoordinateRegion& region = m_regionRequest_;
    // Turns centre and span into edges. For centre 40.7, -74.0 and a span of 8 by 8 degrees, the
    // LL pair becomes longitude -78 and latitude 44.7, the UR pair longitude -70 and latitude
    // 36.7. LL therefore holds the western and northern edges, UR the eastern and southern ones.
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
    // Only the weather map is asked for by time. The station parameters keep their defaults for
    // the mode and the day and hour steps.
    inputs.weatherMapParams.setM_ewtmMode(cfg->getWXMapTimeMode());
    inputs.weatherMapParams.setM_iDaysAmount(cfg->getWXMapDaysAmount());
    inputs.weatherMapParams.setM_iDaysStep(cfg->getWXMapDaysStep());
    inputs.weatherMapParams.setM_iHourlyAmount(cfg->getWXMapHourlyAmount());
    inputs.weatherMapParams.setM_iHourlyStep(cfg->getWXMapHourlyStep());
    return inputs;
}

// Forks the location job and one job per row of kJobs. Each job decides for itself whether it has
// work, so the answer is 9 even when most layers are switched off.
int eqRadarCtrl::runReload(const Page& page, const ReloadInputs& inputs, const PageReloader::Job& job)
{
    int started = 0;
    auto start = [&](std::function<void(const PageReloader::Job&)> work) {
        job.fork(std::move(work));
        ++started;
    };
    // The inputs are captured by value, so each job owns a copy and doesn't depend on the
    // reference passed to runReload.
    start([page, inputs](const PageReloader::Job& layer) { runLocationJob(page, inputs, layer); });
    // The location job goes on only for a weather location. A water station gets its LoadFCastData
    // call here instead, with no feed, so the page has to work from what it already knows of the
    // station.
    if (inputs.locationType == sLocation::kWaterStation && inputs.guid)
        job.onMain(page, [](eqRadarCtrl& shown) { shown.LoadFCastData(nullptr); });

    // Each layer's job, in the order the jobs start: the layers read from a
    // stored copy and then downloaded first, then those asked for the map's region.
    struct JobRow {
        MapLayer layer;
        bool regionRequest;
        // A plain function pointer lets the table be constexpr, so the lambdas in it can't
        // capture. They get the inputs as an argument, and the request inside copies them because
        // it runs later on another thread.
        LayerJob (*make)(const ReloadInputs&);
    };
    static constexpr JobRow kJobs[] = {
        { MapLayer::kAlerts, false,
            [](const ReloadInputs& in) {
                return LayerJob { 0, in.alerts,
                    [in](weatherService& svc, int opt, int exp) {
                        return svc.requestAlertMapService(in.alerts, opt, exp);
                    },
                    [](eqRadarCtrl& page, const std::shared_ptr<feedInfo>& feed) {
                        // A missing feed becomes a missing list, so the loader is still called
                        // when the stored read brings nothing. Radar and satellite do the same,
                        // while quakes pass the feed on whole.
                        page.loadAlerts(feed ? feed->m_pAlertMapItems() : nullptr);
                    } };
            } },
        { MapLayer::kQuakes, false,
            [](const ReloadInputs& in) {
                return LayerJob { 0, in.quakes,
                    [in](weatherService& svc, int opt, int exp) { return svc.requestService(in.quakes, opt, exp); },
                    [](eqRadarCtrl& page, const std::shared_ptr<feedInfo>& feed) { page.loadQuakes(feed); } };
            } },
        { MapLayer::kRadar, false,
            [](const ReloadInputs& in) {
                return LayerJob { 0, in.radar,
                    [in](weatherService& svc, int opt, int exp) {
                        return svc.requestRadarService(
                            in.radar, opt, exp, in.minutes, in.interframe, in.radarPrediction, in.radarTimeOptions);
                    },
                    [](eqRadarCtrl& page, const std::shared_ptr<feedInfo>& feed) {
                        page.loadRadar(feed ? feed->m_pRadarItems() : nullptr);
                    } };
            } },
        { MapLayer::kSatellite, false,
            [](const ReloadInputs& in) {
                return LayerJob { 0, in.goes,
                    [in](weatherService& svc, int opt, int exp) {
                        return svc.requestGoesService(in.goes, opt, exp, in.goesColor, in.minutes, in.interframe);
                    },
                    [](eqRadarCtrl& page, const std::shared_ptr<feedInfo>& feed) {
                        // Satellite frames arrive in the same feed member as radar frames. What
                        // tells them apart is the request made and the loader called.
                        page.loadGoes(feed ? feed->m_pRadarItems() : nullptr);
                    } };
            } },
        { MapLayer::kWeather, true,
            [](const ReloadInputs& in) {
                return LayerJob { 0, in.map,
                    [in](weatherService& svc, int opt, int exp) {
                        // The pointer leads into the copy of the inputs that this request object
                        // owns, so it is good only as long as the request object lives.
                        return svc.requestWxMapService(in.map, opt, exp, &in.weatherMapParams);
                    },
                    [](eqRadarCtrl& page, const std::shared_ptr<feedInfo>& feed) {
                        // The feed is used without a null check, here and in the three rows below.
                        // That holds because runRegionJob hands nothing over without a feed;
                        // moving such a row to runTwoPhaseJob would break it.
                        page.loadWeatherMap(feed->m_pWeatherMapItems());
                    } };
            } },
        { MapLayer::kWater, true,
            [](const ReloadInputs& in) {
                return LayerJob { 0, in.sst,
                    [in](weatherService& svc, int opt, int exp) {
                        return svc.requestSSTMapService(in.sst, opt, exp, &in.stationParams);
                    },
                    [](eqRadarCtrl& page, const std::shared_ptr<feedInfo>& feed) {
                        page.loadSST(feed->m_pWeatherMapItems());
                    } };
            } },
        { MapLayer::kTides, true,
            [](const ReloadInputs& in) {
                return LayerJob { 0, in.tide,
                    [in](weatherService& svc, int opt, int exp) {
                        return svc.requestTideService(in.tide, opt, exp, &in.stationParams);
                    },
                    [](eqRadarCtrl& page, const std::shared_ptr<feedInfo>& feed) {
                        page.loadTide(feed->m_pWeatherMapItems());
                    } };
            } },
        { MapLayer::kAir, true,
            [](const ReloadInputs& in) {
                return LayerJob { 0, in.air,
                    [in](weatherService& svc, int opt, int exp) {
                        return svc.requestAirMapService(in.air, opt, exp, &in.stationParams);
                    },
                    [](eqRadarCtrl& page, const std::shared_ptr<feedInfo>& feed) {
                        page.loadAir(feed->m_pAirMapLocations());
                    } };
            } },
    };
    // Adding a layer to MapLayer without a row here, or giving one layer two rows, stops the
    // build.
    static_assert(coversEachMapLayerOnce(kJobs), "every map layer needs its job");

    for (const JobRow& row : kJobs) {
        LayerJob layer = row.make(inputs);
        layer.bit = mapLayerBit(row.layer);
        if (row.regionRequest)
            start([page, inputs, layer](const PageReloader::Job& own) { runRegionJob(page, inputs, layer, own); });
        else
            start([page, inputs, layer](const PageReloader::Job& own) { runTwoPhaseJob(page, inputs, layer, own); });
    }

    if (!inputs.regionCodesKnown)
        job.post(page, [](eqRadarCtrl& shown) { shown.loadRegionFromLocation(); });
    return started;
}

// ---- Jobs ------------------------------------------------------------------------------------

void eqRadarCtrl::handOverLayer(const Page& page, const PageReloader::Job& job, const LayerJob& layer,
    const std::shared_ptr<feedInfo>& feed, bool show)
{
    // The time is read on the job's thread, and the posted step shares ownership of the feed, so
    // the feed lives until the main thread has used it.
    double time = feedSeconds(feed.get());
    job.post(page, [deliver = layer.deliver, feed, time, show](eqRadarCtrl& shown) {
        if (show)
            deliver(shown, feed);
        // Set even when the feed isn't shown. Each hand-over overwrites it, so it holds the time
        // of the layer handed over last, or 0 if that one had none.
        shown.m_dFeedTime_ = time;
    });
}

// Tries the stored copy first unless the reload is forced, and downloads if that copy won't do.
// Its reports carry no layer bit, so it leaves no entry among the layers' statuses.
void eqRadarCtrl::runLocationJob(const Page& page, const ReloadInputs& inputs, const PageReloader::Job& job)
{
    using Status = PageReloader::Status;
    if (inputs.locationType != sLocation::kWeatherLocation)
        return;
    auto service = inputs.makeService();
    if (!inputs.forced() && service->checkLocation(inputs.code) == 1) {
        job.report(Status::Downloading);
        std::shared_ptr<feedInfo> stored
            = service->requestService(inputs.guid, weatherService::kOptionStored, inputs.expiry);
        bool good = false;
        if (stored) {
            // The expiry has to be set before isFeedExpired is asked. A copy is good only if it is
            // still fresh, has no error and its coordinates haven't changed.
            stored->setExpireTime(inputs.expiry);
            good = !(stored->m_FeedLoadResult() & feedInfo::kCoordinatesChanged) && !stored->isFeedExpired()
                && stored->getFeedError() == 0;
        }
        if (good)
            job.onMain(page, [stored](eqRadarCtrl& shown) { shown.LoadFCastData(stored); });
        // The stored step is completed even when the copy was no good. The download below then
        // opens a new Downloading and Completed pair.
        job.report(Status::Completed);
        if (good)
            return;
    }
    job.report(Status::Downloading);
    std::shared_ptr<feedInfo> feed;
    // A location that follows the user is asked for by coordinates first. If that brings no feed,
    // the request by code below takes over.
    if (inputs.followMe)
        feed = service->requestServiceByCoordinates(
            inputs.code, inputs.userLat, inputs.userLon, weatherService::kOptionDownload, 2);
    if (!feed)
        feed = service->requestService(inputs.code, weatherService::kOptionDownload, 5);
    if (feed && feed->getFeedTime() && !feed->isFeedExpired())
        job.onMain(page, [feed](eqRadarCtrl& shown) { shown.LoadFCastData(feed); });
    job.report(Status::Completed);
}

// A normal reload shows the stored copy and downloads only if it is missing or expired, a forced
// one goes straight to the download, and any other option ends without a request.
void eqRadarCtrl::runTwoPhaseJob(
    const Page& page, const ReloadInputs& inputs, const LayerJob& layer, const PageReloader::Job& job)
{
    using Status = PageReloader::Status;
    if (!(inputs.bits & layer.bit))
        return;
    auto service = inputs.makeLayerService();
    int expiry = inputs.layerExpiry();
    bool storedTimed = false;
    if (inputs.options == kReloadNormal && service->checkLocation(layer.name) == 1) {
        job.report(Status::Loading, std::nullopt, layer.bit);
        std::shared_ptr<feedInfo> stored = layer.request(*service, weatherService::kOptionStored, expiry);
        bool fresh = stored && !stored->isFeedExpired();
        storedTimed = feedSeconds(stored.get()) != 0;
        // Handed over even if expired or missing, so the map has the old data to show while the
        // download runs.
        handOverLayer(page, job, layer, stored, true);
        job.report(Status::Completed, lastError(*service), layer.bit);
        if (fresh)
            return;
    }
    // Returns before any report, so a region reload leaves this layer's status and error as they
    // were.
    if (inputs.options != kReloadNormal && inputs.options != kReloadForced)
        return;
    job.report(Status::Downloading, std::nullopt, layer.bit);
    // If the stored copy had a time and the download has none, the download is dropped. In a
    // forced reload, or with no timed stored copy, storedTimed is false and even an untimed
    // download is shown.
    std::shared_ptr<feedInfo> feed = layer.request(*service, weatherService::kOptionDownload, expiry);
    // A download without a time never replaces a stored copy that had one.
    if (feed && (feedSeconds(feed.get()) != 0 || !storedTimed))
        handOverLayer(page, job, layer, feed, true);
    // Reported whether or not a feed came, since a layer left at Downloading would never look
    // finished. The error tells the two cases apart.
    job.report(Status::Completed, lastError(*service), layer.bit);
}

// Has no stored step of its own, because the answer depends on the region the map shows now. It
// runs for every reload option; a forced reload differs only in the expiry of 0.
void eqRadarCtrl::runRegionJob(
    const Page& page, const ReloadInputs& inputs, const LayerJob& layer, const PageReloader::Job& job)
{
    using Status = PageReloader::Status;
    if (!(inputs.bits & layer.bit))
        return;
    auto service = inputs.makeLayerService();
    job.report(Status::Downloading, std::nullopt, layer.bit);
    std::shared_ptr<feedInfo> feed = layer.request(*service, 3, inputs.layerExpiry());
    // A feed without a time is not shown, but its time still goes to the status line.
    if (feed)
        handOverLayer(page, job, layer, feed, feedSeconds(feed.get()) != 0);
    job.report(Status::Completed, lastError(*service), layer.bit);
}
