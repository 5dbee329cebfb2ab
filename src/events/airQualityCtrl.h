#pragma once

#include "feeds/PageReloader.h"
#include "screen-parts/IAirCard.h"

#include "platform/base/Date.h"
#include "platform/foundation/WeakPtrFactory.h"
#include "platform/views/View.h"

#include <memory>
#include <optional>
#include <string>

class aqInfoCtrl;
class clockStatusNotify;
class feedInfo;

// The page of one air-quality station of the map: it loads the station's
// forecast feed on a worker of its own (the stored copy first, a download
// when that is stale) and shows its air-quality values through the info
// view. It reports its status and the station's place name to its host like
// the main screen's per-location pages. Reloads run one after another, never
// two at once.
class airQualityCtrl : public zx::View, public IAirCard {
public:
    using Text = std::optional<std::string>;

    enum Status { kStatusNone = 0, kStatusDownloading = 1, kStatusLoading = 2, kStatusCompleted = 3 };
    enum ReloadOption { kReloadNormal = 0, kReloadForced = 1, kReloadStoredOnly = 2 };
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

    void reloadDataBack() override { m_reloader.submit(reload(kReloadNormal)); }
    void reloadDataBackForced() { m_reloader.submit(reload(kReloadForced)); }
    // The reload itself on the calling thread; every view change is handed
    // to the main thread.
    void startBackReloadDataWithOptions(int options) { m_reloader.runHere(reload(options)); }

    // Main thread.
    void Load(feedInfo* result);
    void setStatus(int status, const Text& error);
    std::string getStatusString() const;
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
    void setStatusDelegate(clockStatusNotify* delegate) override { m_statusDelegate = delegate; }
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
    zx::View& cardView() override { return *this; }

protected:
    void layoutSubviews() override;

private:
    // What a reload reads of the page, copied on the main thread as it starts.
    struct ReloadInputs {
        int options { kReloadNormal };
        Text guid;
        int expiry { 9 };
        int locationType { 0 };
    };

    PageReloader::Reload<ReloadInputs, PageReloader::Outcome> reload(int options);
    static PageReloader::Outcome runReload(
        const zx::WeakPtr<airQualityCtrl>& page, const ReloadInputs& inputs, const PageReloader::Job& job);
    void reloadEnded(const PageReloader::Outcome& outcome);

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
    // Before the reloader, whose status handler takes a handle from it.
    zx::WeakPtrFactory<airQualityCtrl> m_weakFactory { this };
    // One reload at a time: a second waits for the first instead of sharing
    // the page's fields and the station's cache files with it.
    PageReloader m_reloader { "air-quality reload", [page = m_weakFactory.weak()](const PageReloader::Report& report) {
                                 if (auto* shown = page.get())
                                     shown->setStatus(static_cast<int>(report.status), report.text);
                             } };
};
