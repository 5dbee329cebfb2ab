#pragma once

#include "tide/ITideViewWithStatus.h"
#include "tide/etcvVersion.h"

#include "controls/UISimpleTabBar.h"
#include "feeds/PageReloader.h"
#include "screen-parts/ITideDisplay.h"
#include "screen-parts/IViewWithStatus.h"
#include "screen-parts/IWeatherDescription.h"

#include "platform/base/Date.h"
#include "platform/foundation/WeakPtrFactory.h"
#include "platform/runtime/AppContext.h"
#include "platform/ui/WebViewDelegate.h"
#include "platform/views/View.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace zx {
class ImageView;
}
class clockStatusNotify;
class feedInfo;
class tideParser;
class UILineChartViewController;
class UITideRoundCtrl;
class UITideVerticalCtrl;

// The tide page of a location or a tide station: loads the tide feed on a
// worker of its own, one reload at a time, keeps the day the user chose for the location, hands the
// feed to the tide graph and reports its progress to a status delegate. The
// widgets' page also holds the round dial and the day table behind tabs.
class tideCtrl : public zx::View,
                 public zx::WebViewDelegate,
                 public UISimpleTabBarDelegate,
                 public IViewWithStatus,
                 public IWeatherDescription,
                 public ITideViewWithStatus,
                 public ITideDisplay {
public:
    using Text = std::optional<std::string>;
    enum Status { kStatusNone = 0, kStatusDownloading = 1, kStatusLoading = 2, kStatusCompleted = 3 };
    enum ReloadOption { kReloadNormal = 0, kReloadForced = 1, kReloadStoredOnly = 2 };
    static constexpr int32_t kNoLastKnownLocation = -9540717;

    tideCtrl(const zx::Rect& frame, Text location, Text locationGUID, Text name, int32_t version);
    ~tideCtrl() override;
    static std::shared_ptr<tideCtrl> create(
        const zx::Rect& frame, Text location, Text locationGUID, Text name = std::nullopt, int32_t version = 0)
    {
        return std::make_shared<tideCtrl>(
            frame, std::move(location), std::move(locationGUID), std::move(name), version);
    }
    void initWithFrameExWithOptions(
        const zx::Rect& frame, Text location, Text locationGUID, Text name, bool updateSize, int32_t version);
    void layoutSubviewsForced();

    // The events panel's tide tab makes its graph through this (a full page
    // without code), once `context` is current.
    static void registerWithEventsPanel(zx::AppContext& context);

    // ---- Data ----
    void Load(feedInfo* feed);
    // ITideDisplay: the tide tab hands over its forecast's tides.
    void Load(const std::shared_ptr<feedInfo>& feed) override { Load(feed.get()); }
    std::shared_ptr<zx::View> displayView() override { return shared_from_this(); }
    void reloadDataBack() { m_reloader.submit(reload(kReloadNormal)); }
    void reloadDataBackForced() { m_reloader.submit(reload(kReloadForced)); }
    void startBackReloadData() { startBackReloadDataEx(false); }
    void startBackReloadDataForced() { startBackReloadDataEx(true); }
    int32_t startBackReloadDataEx(bool forced) { return startBackReloadDataWithOptions(forced ? 1 : 0); }
    // Runs a reload on the calling thread: 0 nothing loaded, 1 a current feed, 2 a stale or failed stored copy.
    int32_t startBackReloadDataWithOptions(int32_t options) { return m_reloader.runHere(reload(options)).loaded; }
    void requestTideDataFor(double date, int32_t options) override;
    void selectedDate(double date, zx::View* control) override;
    void setExpiredTime(int32_t expiry) { m_expiredTime = expiry; }
    int32_t getExpiredTime() const { return m_expiredTime; }

    // ---- Days ----
    // Today at 00:00:00 UTC as the reload sees it: the present UTC date.
    static double todayUTC(double now);
    // Today as a load sees it: the date at the tides' place (its offset from
    // GMT) of the moment the day was chosen.
    static double todayLocal(double saveDate, int32_t localOffset);
    // A choice older (or newer) than an hour is dropped.
    static bool choiceExpired(double saveDate, double now) { return std::abs(now - saveDate) > 3600; }

    // ---- Status and roles ----
    void setStatus(int32_t status, const Text& error);
    Text getStatusString() const;
    static std::string ageText(double seconds);
    void viewActivated() override;
    void fireLocationNameChanged();
    void fireUpdateCurrentLocation();
    std::string getWeatherDescription() override;
    void setupDisplayMode(int32_t orientation);
    void stopTimer(bool stop);
    void prepareForUnload();
    zx::Rect getRectForInteraction() const override;
    std::optional<std::string> getWatchAppData() const;
    void showInfo();
    void showNextView(bool next);
    void showTab(int32_t index);
    void loadTabs();
    void tabBarDidSelectTabAtIndex(UISimpleTabBar& tabBar, int index) override;

    // Only web, secure web and mail addresses leave the page, through the desktop's URL handler.
    bool webViewShouldStartLoadWithRequest(
        zx::WebView& webView, const std::string& url, zx::WebViewNavigationType navigationType) override;

    // ---- Properties ----
    int32_t m_esStatus() const { return m_esStatus_; }
    const Text& m_pstrLocationName() const { return m_pstrLocationName_; }
    const Text& m_pstrLocationState() const { return m_pstrLocationState_; }
    int32_t m_etcv() const { return m_etcv_; }
    uint32_t m_CRC() const override { return m_CRC_; }
    int32_t m_etdc() const { return m_etdc_; }
    int32_t colorScheme() const { return m_eclColorScheme; }
    zx::ImageView* m_pimgClockFaceMask() const { return nullptr; }
    const Text& m_pstrLocation() const { return m_pstrLocation_; }
    void setM_pstrLocation(Text code) { m_pstrLocation_ = std::move(code); }
    const Text& m_pstrLocationGUID() const { return m_pstrLocationGUID_; }
    void setM_pstrLocationGUID(Text guid) { m_pstrLocationGUID_ = std::move(guid); }
    const Text& m_pstrLocationForeca() const { return m_pstrLocationForeca_; }
    void setM_pstrLocationForeca(Text code) { m_pstrLocationForeca_ = std::move(code); }
    const Text& m_pstrLocationWSI() const { return m_pstrLocationWSI_; }
    void setM_pstrLocationWSI(Text code) { m_pstrLocationWSI_ = std::move(code); }
    clockStatusNotify* statusDelegate() const { return m_statusDelegate; }
    void setStatusDelegate(clockStatusNotify* delegate) { m_statusDelegate = delegate; }
    bool m_blDetailsForDarkBackground() const { return m_blDetailsForDarkBackground_; }
    void setM_blDetailsForDarkBackground(bool dark) { m_blDetailsForDarkBackground_ = dark; }
    const std::optional<zx::Date>& m_dtFeedTime() const { return m_dtFeedTime_; }
    UILineChartViewController* graph() const { return m_pTideGraph.get(); }
    UITideRoundCtrl* roundCtrl() const { return m_pRoundCtrl.get(); }
    UITideVerticalCtrl* verticalCtrl() const { return m_pVerticalCtrl.get(); }
    UISimpleTabBar* tabBar() const { return m_pBar.get(); }

protected:
    void layoutSubviews() override;
    void didMoveToSuperview() override;

private:
    // What a reload reads of the page, copied on the main thread as it starts.
    struct ReloadInputs {
        int32_t options { kReloadNormal };
        Text guid;
        int32_t expiry { 0 };
        bool graphShown { false };
        bool tableShown { false };
        double tableStart { 0 };
        bool dialShown { false };
        double dialStart { 0 };
        int32_t etdc { 0 };
        std::optional<int32_t> locationOffset;
    };
    PageReloader::Reload<ReloadInputs, PageReloader::Outcome> reload(int32_t options);
    ReloadInputs reloadInputs(int32_t options);
    static PageReloader::Outcome runReload(
        const zx::WeakPtr<tideCtrl>& page, const ReloadInputs& inputs, const PageReloader::Job& job);
    void reloadEnded(const PageReloader::Outcome& outcome);
    double chosenDay(const Text& guid, std::optional<int32_t> locationOffset, bool alwaysToday);
    // The offset from GMT of the station, when the data has tides to go with it.
    static std::optional<int32_t> locationOffset(const tideParser* tides);
    void reportStatus();

    Text m_pstrLocationForeca_;
    Text m_pstrLocationWSI_;
    Text m_pstrLocation_;
    Text m_pstrLocationGUID_;
    Text m_pstrLocationName_;
    Text m_pstrLocationState_;
    int32_t m_esStatus_ { kStatusNone };
    std::optional<zx::Date> m_dtFeedTime_;
    // The tides' place's offset from GMT, known once a load had tide data.
    std::optional<int32_t> m_locationOffset_;
    int32_t m_expiredTime { 9 };
    bool m_blfireLocationNameChanged { false };
    int32_t m_eclColorScheme { 0 };
    int32_t m_etcv_ { etcvFull };
    uint32_t m_CRC_ { 0 };
    // Set when the page was created with an empty frame: no graph is built.
    enum : int32_t { kWithGraph = 0, kWithoutGraph = 1 };
    int32_t m_etdc_ { kWithGraph };
    int32_t m_devOrientation { 0 };
    std::shared_ptr<UILineChartViewController> m_pTideGraph;
    std::shared_ptr<UITideVerticalCtrl> m_pVerticalCtrl;
    std::shared_ptr<UITideRoundCtrl> m_pRoundCtrl;
    std::shared_ptr<UISimpleTabBar> m_pBar;
    bool m_blDetailsForDarkBackground_ { false };
    clockStatusNotify* m_statusDelegate { nullptr };
    // Before the reloader, whose status handler takes a handle from it.
    zx::WeakPtrFactory<tideCtrl> m_weakFactory { this };
    PageReloader m_reloader { "tide reload", [page = m_weakFactory.weak()](const PageReloader::Report& report) {
                                 if (auto* shown = page.get())
                                     shown->setStatus(static_cast<int32_t>(report.status), report.text);
                             } };
    std::optional<zx::Size> m_lastLayoutSize;
};
