// The page's own location: its position and regional codes, the forecast
// point built from its own forecast, the first zoom to it, and keeping the
// follow-me points on the device's position.

#include "map/eqRadarCtrl.h"

#include "map/LocationPointAnnotation.h"
#include "map/MKMapViewZoomLevel.h"

#include "map/layers/wxLocationAnnotation.h"

#include "feeds/cityCode.h"
#include "feeds/cityDay.h"
#include "feeds/feedInfo.h"
#include "feeds/weatherMapItem.h"
#include "feeds/weatherService.h"
#include "settings/cfgService.h"
#include "settings/sLocation.h"

#include "platform/map/MapView.h"

#include <cmath>

namespace {

// NaN or infinity in either number means no coordinates were set. Zeros pass as set, so 0, 0 from
// the settings would still replace a forecast's position.
bool isSet(const zx::LocationCoordinate2D& coordinate)
{
    return std::isfinite(coordinate.latitude) && std::isfinite(coordinate.longitude);
}

// The time steps a point shows in a weather-map time mode.
int stepTypeForTimeMode(int timeMode)
{
    if (timeMode == weatherMapItem::kModeHours)
        return cityCode::kHour;
    if (timeMode == weatherMapItem::kModeDays)
        return cityCode::kDay;
    // Other modes have no steps to show, and loadWxToItem hands this 0 on to loadSubitems.
    return 0;
}

} // namespace

// Unlike stepTypeForTimeMode, this falls back to the current conditions, so a point has an entry
// to take its main values from in the other modes too.
int eqRadarCtrl::getWeatherTypeForWeatherTimeMode(int timeMode)
{
    if (timeMode == weatherMapItem::kModeDays)
        return cityCode::kDay;
    if (timeMode == weatherMapItem::kModeHours)
        return cityCode::kHour;
    return cityCode::kCurrent;
}

// Finds the point kept for a GUID or makes one. Later loads fill the same object again, so whoever
// holds it sees the new values. The time mode is set only when the point is made.
std::shared_ptr<weatherMapItem> eqRadarCtrl::ownPointFor(const std::string& guid)
{
    auto found = m_parrWxCurrentLocation_.find(guid);
    if (found != m_parrWxCurrentLocation_.end())
        return found->second;
    auto point = std::make_shared<weatherMapItem>(weatherMapItem::kForecastPoint);
    point->setWXTimeMode(cfgService::sharedCfgService()->getWXMapTimeMode());
    m_parrWxCurrentLocation_[guid] = point;
    return point;
}

// Reads the stored forecast of the page's location and returns its position, or 0, 0 if neither a
// forecast nor custom coordinates give one. onShowUserLocationButton takes 0, 0 as the sign to
// show the whole world.
zx::LocationCoordinate2D eqRadarCtrl::loadRegionFromLocation()
{
    // The codes are cleared before the request, so that those of an earlier location do not stay
    // when no forecast is found.
    m_strEuroAlert.reset();
    m_strAlertStorm.reset();
    m_strEuroGoes.reset();
    m_strEuroRadar.reset();
    zx::LocationCoordinate2D result { 0, 0 };
    auto cfg = m_pCfg_ ? m_pCfg_ : cfgService::sharedCfgService();

    weatherService service;
    service.setM_ewfmMode(weatherService::kFileModeMap);
    // The user's feed options count only while the weather layer is on; otherwise the fixed mask
    // 62 goes to both the feed and the parser.
    uint32_t disable = cfg->checkAlertAppFeatures(mapLayerBit(MapLayer::kWeather))
        ? static_cast<uint32_t>(cfg->getFeedDisableOptions())
        : 62;
    service.setFeedDisableOptions(disable);
    service.setParserDisableOptions(disable);
    std::shared_ptr<feedInfo> feed = m_pstrLocationGUID_
        ? service.requestService(m_pstrLocationGUID_, weatherService::kOptionStoredIgnoreMove, 1)
        : nullptr;
    if (feed && feed->m_pCityCode()) {
        const auto& forecast = feed->m_pCityCode();
        result = { forecast->m_dLat(), forecast->m_dLon() };
        // Coordinates set by hand win over the forecast's own; loadWxToItem and LoadFCastData keep
        // the same order, so the point and the map centre agree.
        auto custom = cfg->getCustomCoordinates(feed->m_strLocationGUID());
        if (isSet(custom))
            result = custom;
        takeLocationOffset(*forecast);
        m_strEuroAlert = forecast->m_sEuroAlert();
        m_strEuroRadar = forecast->m_sEuroRadar();
        m_strEuroGoes = forecast->m_sEuroGoes();
        m_strAlertStorm = forecast->m_sAlertStorm();
    }
    if (feed && feed->m_strLocationGUID()) {
        auto point = ownPointFor(*feed->m_strLocationGUID());
        loadWxToItem(feed.get(), getWeatherTypeForWeatherTimeMode(cfg->getWXMapTimeMode()), 0, point.get());
    }
    // Without a forecast the result is still 0, 0. The page's own GUID is then the only key left
    // for finding custom coordinates.
    if (m_pstrLocationGUID_ && result.latitude == result.longitude) {
        auto custom = cfg->getCustomCoordinates(m_pstrLocationGUID_);
        if (isSet(custom))
            result = custom;
    }
    return result;
}

// Copies one forecast entry, chosen by type and index, into a point. If the feed, the point, the
// city data or the entry is missing, the point keeps its earlier values.
void eqRadarCtrl::loadWxToItem(feedInfo* feed, int type, int index, weatherMapItem* point)
{
    if (!feed || !point || !feed->m_pCityCode())
        return;
    const auto& forecast = feed->m_pCityCode();
    auto item = forecast->getDay(index, type);
    if (!item)
        return;
    auto cfg = m_pCfg_ ? m_pCfg_ : cfgService::sharedCfgService();

    zx::LocationCoordinate2D position { forecast->m_dLat(), forecast->m_dLon() };
    auto custom = cfg->getCustomCoordinates(feed->m_strLocationGUID());
    if (isSet(custom))
        position = custom;
    point->setM_dLat(position.latitude);
    point->setM_dLon(position.longitude);

    point->setM_iIcon(item->getIcon());
    // The cast drops any fraction towards zero, so 21.7 becomes 21 and -3.6 becomes -3. The
    // Fahrenheit value below is passed on without a cast.
    point->setM_iTempC(static_cast<int32_t>(item->getHi(1)));
    point->setM_fTempF(item->getHi(2));
    point->setM_fWSPD(item->m_dWindSpeed());
    point->setM_fWDIR(item->getM_iWindDirection());

    const auto& code = feed->m_strLocation();
    point->setM_pstrLocationCode(code);
    point->setM_pstrLocationGUID(feed->m_strLocationGUID());
    // The provider decides which code field is filled, and other providers fill neither.
    // syncCurrentLocation therefore has to look at both fields.
    int provider = cfgService::getProviderFromLocation(code);
    point->setM_ewpProvider(provider);
    if (provider == weatherMapItem::kProviderForeca)
        point->setcodeforeca(code);
    else if (provider == weatherMapItem::kProviderUS)
        point->setcodewsi(code);
    point->setM_blEdited(true);

    // The name depends on the kind of location: a follow-me location takes the forecast's name, an
    // edited one keeps its saved name, and the rest start from the provider's name and state.
    auto saved = cfg->getLocation(cfg->getLocationIndex(feed->m_strLocationGUID()));
    if (cfgService::isFollowByLocation(code)) {
        point->setname(forecast->m_sLocNameG());
    } else if (saved && saved->m_blEdited()) {
        point->setname(saved->m_pName());
    } else {
        bool foreca = provider == weatherMapItem::kProviderForeca;
        point->setname(foreca ? forecast->m_sLocNameF() : forecast->m_sLocNameW());
        point->setstate(foreca ? forecast->m_sLocStateF() : forecast->m_sLocStateW());
        // A saved name replaces only the provider's name; the state set just above stays.
        if (saved)
            point->setname(saved->m_pName());
    }
    // This mark is what syncCurrentLocation looks for when it picks the points to move with the
    // device.
    point->setM_iPop(kOwnLocationMark);
    // An offset below -1440 minutes, which is a whole day, counts as missing, and the offset in
    // hours is used instead: -5 hours gives -300 minutes.
    point->setM_iGmtMin(forecast->m_GMTMin() < -1440 ? forecast->m_GMT() * 60 : forecast->m_GMTMin());
    point->setDateItem(item->m_dt());
    point->loadSubitems(forecast, stepTypeForTimeMode(cfg->getWXMapTimeMode()));
}

// Takes in a forecast that has arrived: refreshes the point of its location, learns the UTC offset
// and, if still due, makes the first zoom. A water station goes on without a forecast, since
// custom coordinates may still place it.
void eqRadarCtrl::LoadFCastData(const std::shared_ptr<feedInfo>& feed)
{
    const auto forecast = feed ? feed->m_pCityCode() : nullptr;
    if (m_eltLocationType_ != sLocation::kWaterStation && !forecast)
        return;
    auto cfg = m_pCfg_ ? m_pCfg_ : cfgService::sharedCfgService();
    zx::LocationCoordinate2D position { 0, 0 };
    if (forecast)
        position = { forecast->m_dLat(), forecast->m_dLon() };
    auto custom = cfg->getCustomCoordinates(m_pstrLocationGUID_);
    if (isSet(custom))
        position = custom;

    Text feedGUID = feed ? feed->m_strLocationGUID() : std::nullopt;
    // A missing GUID on either side counts as a match. A feed for another location still refreshes
    // that location's point, but changes neither the offset nor the map.
    bool ours = !m_pstrLocationGUID_ || !feedGUID || *feedGUID == *m_pstrLocationGUID_;
    if (feedGUID) {
        auto point = ownPointFor(*feedGUID);
        loadWxToItem(feed.get(), getWeatherTypeForWeatherTimeMode(cfg->getWXMapTimeMode()), 0, point.get());
    }
    // The location's forecast tells its offset from UTC. Frames shown before
    // it came (their tiles may come first) got no time; the one on show gets
    // it now, as no other frame may follow while the animation stands still.
    if (ours && forecast && m_pstrLocationGUID_) {
        // This has to be read before takeLocationOffset, which may set the zone; the frame time is
        // shown again only if the zone was unknown until now.
        bool known = locationZone().has_value();
        takeLocationOffset(*forecast);
        if (!known)
            showFrameTime();
    }
    if (!ours || m_eslShowLocationMode_ == kShowDevice || !m_mapView_)
        return;
    zx::LocationCoordinate2D centre = m_mapView_->centerCoordinate();
    // A centre of exactly 0, 0 is taken as a map not yet placed, so the zoom is made even if the
    // first-zoom flag is already cleared.
    bool centreUnset = centre.latitude == 0 && centre.longitude == 0;
    if (!m_blFirstStartZoom_ && !centreUnset)
        return;
    m_regionRequest_.center = position;
    // Set before the map moves, so that the region handler sees a move by the page: it records the
    // region but neither reloads data nor saves it.
    m_eptzLastOperation_ = kOperationPage;
    setFirstStartZoom(false);
    MKMapViewZoomLevel::setCenterCoordinate(*m_mapView_, position, cfgService::isIPad() ? 7 : 5, false);
}

// Does nothing unless the page's location is the follow-me one. The ring moves with any valid fix,
// while forecast points also need a fix that passes the stricter test below.
void eqRadarCtrl::syncCurrentLocation()
{
    if (!m_mapView_ || !cfgService::isFollowByLocation(m_pstrLocation_))
        return;
    auto device
        = m_mapView_->userLocation() ? m_mapView_->userLocation()->coordinate() : zx::kLocationCoordinate2DInvalid;
    // A fix with either number at exactly 0 does not count as known, so it leaves the forecast
    // points where they are.
    bool known = device.isValid() && device.latitude != 0 && device.longitude != 0;
    for (const auto& annotation : m_mapView_->annotations()) {
        if (auto ring = std::dynamic_pointer_cast<LocationPointAnnotation>(annotation)) {
            if (device.isValid())
                ring->setCoordinate(device);
            continue;
        }
        auto point = std::dynamic_pointer_cast<wxLocationAnnotation>(annotation);
        if (!point || point->m_iPop() != kOwnLocationMark || !known)
            continue;
        // Own points of fixed places carry the same mark but not a follow-me code, so they stay
        // put.
        if (cfgService::isFollowByLocation(point->m_pCodeWSI())
            || cfgService::isFollowByLocation(point->m_pCodeForeca()))
            point->setCoordinate(device);
    }
}

// A null feed keeps the earlier feed time, while a feed without a time sets it to 0. In both cases
// the points are moved and the page is redrawn.
void eqRadarCtrl::Load(feedInfo* feed)
{
    if (feed) {
        auto time = feed->getFeedTime();
        m_dFeedTime_ = time ? time->timeIntervalSince1970() : 0;
    }
    syncCurrentLocation();
    setNeedsDisplay();
}

// Satellite settings win when that layer is on; otherwise the radar's are used, even with both
// layers off. Without settings a fixed value is returned, and the getters below choose the same
// way.
int eqRadarCtrl::getHours() const
{
    if (!m_pCfg_)
        return 1;
    return m_pCfg_->checkAlertAppFeatures(mapLayerBit(MapLayer::kSatellite)) ? m_pCfg_->getGoesHours()
                                                                             : m_pCfg_->getRadarHours();
}

int eqRadarCtrl::getMinutes() const
{
    if (!m_pCfg_)
        return 1;
    return m_pCfg_->checkAlertAppFeatures(mapLayerBit(MapLayer::kSatellite)) ? m_pCfg_->getGoesMinutes()
                                                                             : m_pCfg_->getRadarMinutes();
}

int eqRadarCtrl::getInterframe() const
{
    if (!m_pCfg_)
        return 10;
    return m_pCfg_->checkAlertAppFeatures(mapLayerBit(MapLayer::kSatellite)) ? m_pCfg_->getGoesInterframe()
                                                                             : m_pCfg_->getRadarInterframe();
}

int eqRadarCtrl::getPrediction() const
{
    if (!m_pCfg_)
        return 10;
    // Satellite gets no prediction, whatever is set for radar.
    return m_pCfg_->checkAlertAppFeatures(mapLayerBit(MapLayer::kSatellite)) ? 0 : m_pCfg_->getRadarPrediction();
}
