#pragma once

#include "platform/base/Date.h"
#include "platform/foundation/PlistValue.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

class cityCode;
class weatherRadarItems;
class weatherMapItems;
class geoAlerts;
class tideParser;
class airMapLocations;

// The result of one request of the weather-service client: the cache index of
// the feed, the parsed objects of whichever request was made, the location it
// belongs to, the expiry setting that decides whether the stored copy is still
// fresh, and the load-result bits. The raw bytes are kept only when the result
// was read from the cache.
//
// A result is used by one thread at a time.
class feedInfo {
public:
    using Text = std::optional<std::string>;

    // Load-result bits.
    static constexpr int32_t kCoordinatesChanged = 1;
    static constexpr int32_t kAnswerPending = 2;

    feedInfo() = default;

    // The update-interval code (settings store's update2Seconds) that decides expiry.
    void setExpireTime(int32_t updateCode) { m_expireTime = updateCode; }
    int32_t expireTime() const { return m_expireTime; }

    const std::optional<std::string>& m_data() const { return m_data_; }
    void setM_data(std::optional<std::string> data) { m_data_ = std::move(data); }
    // The cache index; values are texts ("time", "lasterror", "feedoptions",
    // "sessionID", "sessionT", "sessionET").
    const std::optional<zx::PlistDict>& m_info() const { return m_info_; }
    std::optional<zx::PlistDict>& mutableInfo() { return m_info_; }
    void setM_info(std::optional<zx::PlistDict> info) { m_info_ = std::move(info); }

    const std::shared_ptr<cityCode>& m_pCityCode() const { return m_pCityCode_; }
    void setM_pCityCode(std::shared_ptr<cityCode> value) { m_pCityCode_ = std::move(value); }
    const std::shared_ptr<weatherRadarItems>& m_pRadarItems() const { return m_pRadarItems_; }
    void setM_pRadarItems(std::shared_ptr<weatherRadarItems> value) { m_pRadarItems_ = std::move(value); }
    const std::shared_ptr<weatherMapItems>& m_pWeatherMapItems() const { return m_pWeatherMapItems_; }
    void setM_pWeatherMapItems(std::shared_ptr<weatherMapItems> value) { m_pWeatherMapItems_ = std::move(value); }
    const std::shared_ptr<geoAlerts>& m_pAlertMapItems() const { return m_pAlertMapItems_; }
    void setM_pAlertMapItems(std::shared_ptr<geoAlerts> value) { m_pAlertMapItems_ = std::move(value); }
    const std::shared_ptr<tideParser>& m_tideItems() const { return m_tideItems_; }
    void setM_tideItems(std::shared_ptr<tideParser> value) { m_tideItems_ = std::move(value); }
    const std::shared_ptr<airMapLocations>& m_pAirMapLocations() const { return m_pAirMapLocations_; }
    void setM_pAirMapLocations(std::shared_ptr<airMapLocations> value) { m_pAirMapLocations_ = std::move(value); }
    const Text& m_strLocation() const { return m_strLocation_; }
    void setM_strLocation(Text value) { m_strLocation_ = std::move(value); }
    const Text& m_strLocationGUID() const { return m_strLocationGUID_; }
    void setM_strLocationGUID(Text value) { m_strLocationGUID_ = std::move(value); }
    int32_t m_FeedLoadResult() const { return m_FeedLoadResult_; }
    void setM_FeedLoadResult(int32_t bits) { m_FeedLoadResult_ = bits; }
    // The download time answered last by getFeedTime().
    const std::optional<zx::Date>& m_dtFeedTime() const { return m_dtFeedTime_; }

    // The download time of the index's "time"; nil without an index or "time".
    std::optional<zx::Date> getFeedTime();
    // "lasterror" and "feedoptions" as integers; 0 when missing or empty.
    int32_t getFeedError() const;
    int32_t getFeedOptions() const;
    Text getPendingSessionID() const;
    // "sessionT" and "sessionET"; the largest finite double when missing.
    double getPendingSessionTime() const;
    double getPendingSessionEndTime() const;
    // Whether the download time lies at least the update interval away from now.
    // A result without a download time is expired.
    bool isFeedExpired();
    bool isPendingSessionExpired() const;

private:
    Text indexText(const std::string& key) const;
    bool isExpiredSince(double seconds) const;

    std::optional<std::string> m_data_;
    std::optional<zx::PlistDict> m_info_;
    std::shared_ptr<cityCode> m_pCityCode_;
    std::shared_ptr<weatherRadarItems> m_pRadarItems_;
    std::shared_ptr<weatherMapItems> m_pWeatherMapItems_;
    std::shared_ptr<geoAlerts> m_pAlertMapItems_;
    std::shared_ptr<tideParser> m_tideItems_;
    std::shared_ptr<airMapLocations> m_pAirMapLocations_;
    std::optional<zx::Date> m_dtFeedTime_;
    int32_t m_expireTime { 0 };
    Text m_strLocation_;
    Text m_strLocationGUID_;
    int32_t m_FeedLoadResult_ { 0 };
};
