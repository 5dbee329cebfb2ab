#pragma once

#include "forecast/IDaySelection.h"
#include "forecast/IDetailChanged.h"
#include "forecast/IDetailPager.h"
#include "forecast/scrollNotify.h"
#include "screen-parts/efcMode.h"

#include "feeds/PageReloader.h"
#include "screen-parts/IMapForecastPanel.h"
#include "screen-parts/IViewWithStatus.h"
#include "screen-parts/IWeatherDescription.h"
#include "screen-parts/clockFeedService.h"
#include "settings/settingModes.h"

#include "platform/base/Date.h"
#include "platform/foundation/WeakPtrFactory.h"
#include "platform/views/View.h"

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

class CTessalyLanguage;
class TransitionImageView;
class cfgService;
class clockStatusNotify;
class ctrlDays;
class ctrlItem;
class feedInfo;

// The forecast of one saved location in the days mode of the main screen (and
// in the map popovers and the widgets): the day strip over a detail pager,
// with two arrows that hint the pager can be dragged. The page reloads its
// feed on a worker of its own, one reload at a time (stored copy first, then
// a download when needed), hands every result to the strip on the main
// thread and reports a
// status with an age text, the place name of the feed and requests for a new
// device position to its status delegate.
//
// Display modes: 0 main screen; 1, 2 and 4 weather-map popover; 5 a widget's
// strip; 7 the clock widget's multi-view; 8 the now widget. Modes 1, 4, 5 and
// 7 are compact: a strip at the top and no pager.
class forecastCtrl : public zx::View,
                     public IDaySelection,
                     public scrollNotify,
                     public IDetailChanged,
                     public IViewWithStatus,
                     public IWeatherDescription,
                     public IMapForecastPanel {
public:
    using Text = std::optional<std::string>;
    using ServiceFactory = std::function<std::unique_ptr<clockFeedService>()>;
    // Makes the detail pager of a page (frame, page, translator, settings store, mode, colour scheme).
    using DetailPagerFactory = std::function<std::shared_ptr<IDetailPager>(const zx::Rect& frame, forecastCtrl& page,
        std::shared_ptr<CTessalyLanguage> language, std::shared_ptr<cfgService> cfg, int mode, int colorScheme)>;

    enum Status { kStatusNone = 0, kStatusDownloading = 1, kStatusLoading = 2, kStatusCompleted = 3 };
    enum ReloadOption { kReloadNormal = 0, kReloadForced = 1, kReloadStoredOnly = 2, kReloadFast = 3 };
    static constexpr int kNoLastKnownLocation = -9540717;
    // The name of the threads a page reloads on (zx::Thread::running counts them).
    static constexpr const char* kReloadThreadName = "forecast reload";

    forecastCtrl(const zx::Rect& frame, int mode, Text location, Text locationGUID, std::shared_ptr<cfgService> cfg,
        Text selectAlertTitle, int colorScheme);
    ~forecastCtrl() override;
    static std::shared_ptr<forecastCtrl> create(const zx::Rect& frame, int mode, Text location, Text locationGUID,
        std::shared_ptr<cfgService> cfg, Text selectAlertTitle, int colorScheme);
    // The page of a tapped map point (a map popover's mode), on the shared settings.
    static std::shared_ptr<IMapForecastPanel> createForMapPoint(
        const zx::Rect& frame, int mode, const Text& location, const Text& locationGUID);

    static bool isCompactMode(int mode)
    {
        return mode == efcMapDays || mode == efcMapHours || mode == efcDayWidget || mode == efcMultiViewWidget;
    }
    // The feed parts a mode leaves out of its requests, or nullopt for the settings' choice.
    static std::optional<uint32_t> feedDisableOptionsForMode(int mode, bool widgetBuild);

    // ---- Class operations -------------------------------------------------------------------
    static double getSH();
    static double getSH_PortraitOnly();
    static double getGHEIGHT(bool ignoreLandscape);

    // ---- What the program hands the pages (zx::AppContext) -----------------------------------
    struct Hooks {
        // Every reload makes its service through this factory (else the weather service).
        ServiceFactory serviceFactory;
        // Pages made with one carry a detail pager.
        DetailPagerFactory detailPagerFactory;
    };

    // ---- Reloading ---------------------------------------------------------------------------
    void reloadDataBack() override { m_reloader.submit(reload(kReloadNormal)); }
    void reloadDataFast() { m_reloader.submit(reload(kReloadFast)); }
    void reloadDataBackForced() { m_reloader.submit(reload(kReloadForced)); }
    // Runs one reload on the calling thread: 0 nothing shown, 1 a current feed
    // shown, 2 the stored copy shown was stale or from a moved position.
    int startBackReloadDataWithOptions(int option) { return m_reloader.runHere(reload(option)).loaded; }
    void setExpiredTime(int expiry) override { m_expiredTime = expiry; }
    int getExpiredTime() const { return m_expiredTime; }

    // ---- Status and reports (main thread) ------------------------------------------------------
    void Load(feedInfo* result);
    void setStatus(int status, const Text& error);
    void setStatusLoading() { setStatus(kStatusLoading, std::nullopt); }
    void setStatusDownloading() { setStatus(kStatusDownloading, std::nullopt); }
    void setStatusCompleted(const Text& error) { setStatus(kStatusCompleted, error); }
    Text getStatusString() const;
    // The age text of a feed that is the given seconds old.
    static Text ageText(double seconds);
    int m_esStatus() const { return m_esStatus_; }
    clockStatusNotify* statusDelegate() const { return m_statusDelegate; }
    void setStatusDelegate(clockStatusNotify* delegate) override;
    zx::View& cardView() override { return *this; }
    void viewActivated() override;
    void fireLocationNameChanged();
    void fireUpdateCurrentLocation();
    void showNextView(int direction) override;
    void showInfo();
    std::string getWeatherDescription() override;

    // ---- Day selection and the pager's reports ---------------------------------------------------
    void selectedItem(int index) override;
    void resetSelected();
    void resetRemoteAlert();
    void detailWillSelected(int index, int lastDetail) override;
    void detailSelected(int index) override;
    void detailShowArrows() override;
    void detailCreatedDelayed(int pageType) override;
    void detailRequestedLoad(IDetailPage* page) override;
    zx::Size suggestDetailSize(int index) override;
    double eventsRoom(bool stripAway) const;
    void eventTabSelected(int tab) override;
    void animateChange(zx::View* view, const std::string& key);
    void setDetail(int index, bool animation);
    void hideDays(bool hide);
    void stopTimer(bool stop);
    void widgetActiveDisplayModeDidChange(int displayMode);

    void setBadgeTemp(bool badgeTemp, int pushNegative, int pushFormat2, bool pushFeelsLike);
    bool getBadgeTemp() const { return m_blBadgeTemp; }

    // ---- Accessors ---------------------------------------------------------------------------------
    const Text& m_pstrLocation() const { return m_pstrLocation_; }
    void setM_pstrLocation(Text code) { m_pstrLocation_ = std::move(code); }
    const Text& m_pstrLocationGUID() const { return m_pstrLocationGUID_; }
    void setM_pstrLocationGUID(Text guid) { m_pstrLocationGUID_ = std::move(guid); }
    const Text& m_pstrLocationName() const { return m_pstrLocationName_; }
    void setM_pstrLocationName(Text name) { m_pstrLocationName_ = std::move(name); }
    const Text& m_pstrLocationState() const { return m_pstrLocationState_; }
    void setM_pstrLocationState(Text state) { m_pstrLocationState_ = std::move(state); }
    const Text& m_pstrLocationForeca() const { return m_pstrLocationForeca_; }
    void setM_pstrLocationForeca(Text code) { m_pstrLocationForeca_ = std::move(code); }
    const Text& m_pstrLocationWSI() const { return m_pstrLocationWSI_; }
    void setM_pstrLocationWSI(Text code) { m_pstrLocationWSI_ = std::move(code); }
    const Text& m_pstrRemoteAlertTitle() const { return m_pstrRemoteAlertTitle_; }
    const std::optional<zx::Date>& m_dtFeedTime() const { return m_dtFeedTime_; }
    int m_efcMode() const { return m_efcMode_; }
    void setM_efcMode(int mode) { m_efcMode_ = mode; }
    double m_dCreatedTime() const { return m_dCreatedTime_; }
    void setM_dCreatedTime(double time) { m_dCreatedTime_ = time; }
    int m_edSelectionOptions() const { return m_edSelectionOptions_; }
    bool m_blSelectionOptionsProcessed() const { return m_blSelectionOptionsProcessed_; }
    void setM_blSelectionOptionsProcessed(bool processed) { m_blSelectionOptionsProcessed_ = processed; }
    int m_iSelected() const { return m_iSelected_; }
    int m_currentEventTab() const { return m_currentEventTab_; }
    int colorScheme() const { return m_eclColorScheme; }
    ctrlDays* m_pDaysCtrl() const { return m_pDaysCtrl_.get(); }
    IDetailPager* m_pDetails() const { return m_pDetails_.get(); }
    TransitionImageView* upperArrow() const { return m_pScrollDownIcon.get(); }
    TransitionImageView* lowerArrow() const { return m_pScrollUpIcon.get(); }

protected:
    void layoutSubviews() override;
    void didMoveToSuperview() override;
    void willMoveToSuperview(zx::View* newSuperview) override;

private:
    void initWithFrameEx(const zx::Rect& frame, bool updateSize);
    void createChildren(const zx::Rect& frame);
    void layoutChildren(const zx::Rect& frame);
    void layoutArrows(const zx::Rect& frame, double stripTop);
    // The pager's page tabs stand in the lower arrow's band, across the page.
    void layoutPageTabs(const zx::Rect& arrow);
    // What a reload reads of the page, copied on the main thread as it starts.
    struct ReloadInputs {
        int option { kReloadNormal };
        Text guid;
        int expiry { 0 };
        bool widget { false };
        // The feed parts the requests leave out; none set for the service's own.
        std::optional<uint32_t> feedParts;
    };
    PageReloader::Reload<ReloadInputs, PageReloader::Outcome> reload(int option);
    static PageReloader::Outcome runReload(
        const zx::WeakPtr<forecastCtrl>& page, const ReloadInputs& inputs, const PageReloader::Job& job);
    void reloadEnded(const PageReloader::Outcome& outcome);
    std::string arrowImageName(bool upper) const;

    int m_iSelected_ { -1 };
    Text m_pstrLocationName_;
    Text m_pstrLocationState_;
    Text m_pstrLocation_;
    Text m_pstrLocationGUID_;
    Text m_pstrLocationForeca_;
    Text m_pstrLocationWSI_;
    int m_esStatus_ { kStatusNone };
    clockStatusNotify* m_statusDelegate { nullptr };
    int m_expiredTime { 0 };
    bool m_blBadgeTemp { false };
    int m_iPushNegative { 0 };
    int m_iPushFormat2 { 0 };
    bool m_blPushFeelsLike { false };
    std::optional<zx::Date> m_dtFeedTime_;
    std::shared_ptr<cfgService> m_pCfgService;
    std::shared_ptr<ctrlDays> m_pDaysCtrl_;
    std::shared_ptr<IDetailPager> m_pDetails_;
    std::shared_ptr<TransitionImageView> m_pScrollDownIcon;
    std::shared_ptr<TransitionImageView> m_pScrollUpIcon;
    // The keyboard's and a reader's way through the pager: one page tab per
    // page (big icon, details, events), drawn nothing but the focus ring.
    std::vector<std::shared_ptr<zx::View>> m_pageTabs;
    std::optional<zx::Rect> m_lastFrame;
    // Which tile a page selects first (essSelection); the current-conditions
    // tile comes first in the strip and today's after it.
    int m_edSelectionOptions_ { essCurrentConditions };
    Text m_pstrRemoteAlertTitle_;
    bool m_blfireLocationNameChanged { false };
    int m_eclColorScheme { 0 };
    int m_currentEventTab_ { 0 };
    zx::Point m_savedDaysOrigin;
    bool m_blSelectionOptionsProcessed_ { false };
    int m_efcMode_ { 0 };
    double m_dCreatedTime_ { 0 };

    // Before the reloader, whose status handler takes a handle from it.
    zx::WeakPtrFactory<forecastCtrl> m_weakFactory { this };
    PageReloader m_reloader { kReloadThreadName, [page = m_weakFactory.weak()](const PageReloader::Report& report) {
                                 if (auto* shown = page.get())
                                     shown->setStatus(static_cast<int>(report.status), report.text);
                             } };
};
