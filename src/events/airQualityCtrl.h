#pragma once

#include "platform/base/Date.h"
#include "platform/ui/View.h"

#include <memory>
#include <optional>
#include <string>

class aqInfoCtrl;
class clockStatusNotify;
class feedInfo;
namespace zx {
class DispatchQueue;
}

// The page of one air-quality station of the map: it loads the station's
// forecast feed on a thread of its own (the stored copy first, a download
// when that is stale) and shows its air-quality values through the info
// view. It reports its status and the station's place name to its host like
// the main screen's per-location pages. Reloads run one after another, never
// two at once.
class airQualityCtrl : public zx::View {
public:
    using Text = std::optional<std::string>;

    // Status values.
    static constexpr int kStatusNone = 0;
    static constexpr int kStatusDownloading = 1;
    static constexpr int kStatusLoading = 2;
    static constexpr int kStatusCompleted = 3;
    static constexpr int kAirStation = 3;

    // The map popover's page for a station.
    airQualityCtrl(const zx::Rect& frame, const Text& station, bool darkMap);
    // A page for a location code and, when a saved location has it, its identifier.
    airQualityCtrl(const zx::Rect& frame, const Text& location, const Text& locationGUID);
    ~airQualityCtrl() override;
    static std::shared_ptr<airQualityCtrl> create(const zx::Rect& frame, const Text& station, bool darkMap)
    {
        return std::make_shared<airQualityCtrl>(frame, station, darkMap);
    }

    void initWithFrameEx(const zx::Rect& frame, const Text& location, const Text& locationGUID, bool updateSize);

    void reloadDataBack();
    void reloadDataBackForced();
    // The reload itself (options 0 normal, 1 forced, 2 stored copy only); runs
    // on the reload thread and hands every view change to the main thread.
    void startBackReloadDataWithOptions(int options);

    // Main thread.
    void Load(feedInfo* result);
    void setStatus(int status, const Text& error);
    std::string getStatusString() const;
    void setStatusLoading() { setStatus(kStatusLoading, std::nullopt); }
    void setStatusDownloading() { setStatus(kStatusDownloading, std::nullopt); }
    void setStatusCompleted(const Text& error) { setStatus(kStatusCompleted, error); }
    void fireLocationNameChanged();
    void fireUpdateCurrentLocation();

    void viewActivated();
    void didMoveToSuperview() override;
    void setupDisplayMode(int deviceOrientation);
    void layoutSubviewsForced();
    std::string getWeatherDescription() const;
    void setExpiredTime(int code) { m_expiredTime = code; }
    int getExpiredTime() const { return m_expiredTime; }
    void showInfo();
    void showNextView(bool next);
    void stopTimer(bool) { }
    void prepareForUnload() { }

    // The age text of a feed `age` seconds old.
    static std::string ageText(double age);

    clockStatusNotify* statusDelegate() const { return m_statusDelegate; }
    void setStatusDelegate(clockStatusNotify* delegate) { m_statusDelegate = delegate; }
    const Text& m_pstrLocation() const { return m_pstrLocation_; }
    const Text& m_pstrLocationGUID() const { return m_pstrLocationGUID_; }
    const Text& m_pstrLocationForeca() const { return m_pstrLocationForeca_; }
    const Text& m_pstrLocationWSI() const { return m_pstrLocationWSI_; }
    const Text& m_pstrLocationName() const { return m_pstrLocationName_; }
    const Text& m_pstrLocationState() const { return m_pstrLocationState_; }
    int m_esStatus() const { return m_esStatus_; }
    int m_eltLocationType() const { return m_eltLocationType_; }
    const std::optional<zx::Date>& m_dtFeedTime() const { return m_dtFeedTime_; }
    aqInfoCtrl* infoView() const { return m_pAirInfoCtrl.get(); }

protected:
    void layoutSubviews() override;

private:
    struct ReloadInputs {
        Text guid;
        int expiry { 9 };
        int locationType { 0 };
    };

    void startReloadThread(int options);
    bool handOver(const std::function<void()>& work);
    void runReload(int options, const ReloadInputs& inputs);

    int m_eactmMode { 1 };
    int m_eltLocationType_ { 0 };
    bool m_blDarkMap { false };
    Text m_pstrLocation_;
    Text m_pstrLocationGUID_;
    Text m_pstrLocationForeca_;
    Text m_pstrLocationWSI_;
    Text m_pstrLocationName_;
    Text m_pstrLocationState_;
    int m_esStatus_ { kStatusNone };
    std::optional<zx::Date> m_dtFeedTime_;
    int m_expiredTime { 9 };
    bool m_blfireLocationNameChanged { false };
    int m_devOrientation { 0 };
    std::shared_ptr<aqInfoCtrl> m_pAirInfoCtrl;
    clockStatusNotify* m_statusDelegate { nullptr };
    std::shared_ptr<zx::DispatchQueue> m_reloadQueue;
};
