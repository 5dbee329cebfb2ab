#pragma once

#include "clock/CClock.h"
#include "clock/ClockEventsDelegate.h"
#include "screen-parts/IViewWithStatus.h"
#include "screen-parts/IWeatherDescription.h"
#include "screen-parts/clockFeedService.h"
#include "screen-parts/clockModePopoverDelegate.h"

#include "controls/KVPopoverController.h"
#include "feeds/PageReloader.h"

#include "platform/base/Date.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/WeakPtrFactory.h"
#include "platform/runtime/ForegroundTimer.h"
#include "platform/runtime/Timer.h"
#include "platform/views/View.h"

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace zx {
class ImageView;
class Label;
}
class CircleGradientLayer;
class clockStatusNotify;
class feedInfo;

// The forecast clock of one saved location: the face with its dial, hands,
// ring and middle texts; its reloads on a worker of its own (stored copy
// first, then a download when needed); and its status reports with an age text.
//
// The widget build (cfgService::getWidgetType() not 0) makes the same view
// without face images, mode controls or popover, scales by the widget clock
// scale, paints on request and only opens the application when touched.
class clockCtrl : public zx::View,
                  public ClockEventsDelegate,
                  public IViewWithStatus,
                  public IWeatherDescription,
                  public clockModePopoverDelegate,
                  public KVPopoverControllerDelegate {
public:
    using Text = std::optional<std::string>;
    using ServiceFactory = std::function<std::unique_ptr<clockFeedService>()>;
    // Makes the clock-mode popover's content for a clock; without one the
    // clock shows its own list of the modes.
    using ClockModePopoverFactory = std::function<std::shared_ptr<zx::ViewController>(clockCtrl& clock)>;
    static constexpr const char* kUpdateClockFaceNotification = "com.tessaly.quorvadial.updateclockface";
    // The feed parts a widget's clock never asks for.
    static constexpr uint32_t kWidgetFeedDisableOptions = 765;

    enum Status { kStatusNone = 0, kStatusDownloading = 1, kStatusLoading = 2, kStatusCompleted = 3 };
    enum ReloadOption { kReloadNormal = 0, kReloadForced = 1, kReloadStoredOnly = 2, kReloadFast = 3 };
    static constexpr int kNoLastKnownLocation = -9540717;

    clockCtrl(const zx::Rect& frame, Text location, Text locationGUID);
    ~clockCtrl() override;
    // Seconds a page stands off screen before its dial lets its sector views
    // go: longer than a page move, so that a page sliding out keeps them.
    static constexpr double kOffScreenRelease = 3;

    static std::shared_ptr<clockCtrl> create(const zx::Rect& frame, Text location, Text locationGUID);

    // ---- Layout scale (class operations) ------------------------------------------------
    static double scaleX(double length);
    static double iPadFontSize(double size);
    static double iPhoneFontSize(double size);
    // True in the widget programs (the build kind of the settings store).
    static bool isWidgetBuild();
    static int getWidgetClockScale();
    static void setWidgetClockScale(int scale);

    // ---- What the program hands the clocks (zx::AppContext) ---------------------------------
    struct Hooks {
        // Every reload makes its service through this factory.
        ServiceFactory serviceFactory;
        ClockModePopoverFactory clockModePopoverFactory;
    };

    // ---- Reloading -------------------------------------------------------------------------
    void reloadDataBack();
    void reloadDataFast();
    void reloadDataBackForced() { m_reloader.submit(reload(kReloadForced)); }
    // A reload on the calling thread: 0 nothing shown, 1 a fresh feed, 2 an expired one.
    int startBackReloadDataWithOptions(int option) { return m_reloader.runHere(reload(option)).loaded; }
    void setExpiredTime(int expiry) { m_expiredTime = expiry; }
    int getExpiredTime() const { return m_expiredTime; }
    void onUpdateClockFaceNotification() { reloadDataBack(); }

    // ---- Hand-over and status (main thread) --------------------------------------------------
    void Load(feedInfo* result);
    void setStatus(int status, const Text& error);
    Text getStatusString() const;
    // The age text of a feed that is the given seconds old.
    static Text ageText(double seconds);
    int m_esStatus() const { return m_esStatus_; }
    void fireLocationNameChanged();
    void fireUpdateCurrentLocation();
    void viewActivated() override;
    void showInfo();
    void showNextView(int direction);
    std::string getWeatherDescription() override;

    // ---- Hands, timer, spin -------------------------------------------------------------------
    void updateTimer();
    void drawArrows2(const zx::Rect& rect);
    void drawArrows2ForMainThread(const zx::Rect& rect, bool forced);
    void stopTimer(int flag);
    void hideArrows(bool hide);
    void spinToSector(CSector* sector, bool back, bool isMove);
    void removeFromSuperview() override;
    // The redraw of the face: hands, sector window and ring values; the
    // request coalesces into one redraw on the main loop.
    void redrawFace();
    void setNeedsFaceRedraw();
    // The widget's drawing: queued on the main loop, then what the
    // application's redraw does.
    void paint();
    void paintForMainThread();

    // ---- Modes, texts, touch --------------------------------------------------------------------
    void updateDisplay();
    // Shows the middle texts of the clock this one replaces where it has none
    // yet: its own load replaces them.
    void keepCentreTextsOf(const clockCtrl& shown);
    void updateSkyTextRect(const std::string& text);
    void checkGradientVisibility();
    void loadGradientValues();
    void cycleClockMode();
    void showClockModepopover();
    static KVPopoverContainerViewProperties improvedContainerViewProperties();
    void selectedValueType(int mode) override;
    bool popoverControllerShouldDismissPopover(KVPopoverController&) override { return true; }
    void popoverControllerDidDismissPopover(KVPopoverController&) override;
    KVPopoverController* popoverController() const { return m_popoverController.get(); }
    int getm_etouchStat() const { return m_etouchStat_private; }
    void setm_etouchStat(int state);

    void selectedSector(CSector* sector, bool byDefault, bool isMove) override;
    void unselectedSector(CSector* sector) override;
    void clockModeChanged(int mode) override;

    void touchesBegan(const zx::TouchSet& touches, const zx::Event* event) override;
    void touchesMoved(const zx::TouchSet& touches, const zx::Event* event) override;
    void touchesEnded(const zx::TouchSet& touches, const zx::Event* event) override;
    void touchesCancelled(const zx::TouchSet& touches, const zx::Event* event) override;

    // ---- Accessors -------------------------------------------------------------------------------
    const Text& m_pstrLocation() const { return m_pstrLocation_; }
    void setM_pstrLocation(Text code) { m_pstrLocation_ = std::move(code); }
    const Text& m_pstrLocationGUID() const { return m_pstrLocationGUID_; }
    void setM_pstrLocationGUID(Text guid) { m_pstrLocationGUID_ = std::move(guid); }
    const Text& m_pstrLocationForeca() const { return m_pstrLocationForeca_; }
    void setM_pstrLocationForeca(Text code) { m_pstrLocationForeca_ = std::move(code); }
    const Text& m_pstrLocationWSI() const { return m_pstrLocationWSI_; }
    void setM_pstrLocationWSI(Text code) { m_pstrLocationWSI_ = std::move(code); }
    const Text& m_pstrLocationName() const { return m_pstrLocationName_; }
    const Text& m_pstrLocationState() const { return m_pstrLocationState_; }
    const std::optional<zx::Date>& m_dtFeedTime() const { return m_dtFeedTime_; }
    clockStatusNotify* statusDelegate() const { return m_statusDelegate; }
    void setStatusDelegate(clockStatusNotify* delegate) { m_statusDelegate = delegate; }
    int colorScheme() const { return m_eclColorScheme; }
    CClock* clock() const { return m_pClock.get(); }
    CircleGradientLayer* ring() const { return m_pCircularGradient.get(); }
    zx::Label* tempText() const { return m_pTempText.get(); }
    zx::Label* skyText() const { return m_pSkyText.get(); }
    zx::Label* dateText() const { return m_pDateText.get(); }
    zx::Label* timeText() const { return m_pTimeText.get(); }
    zx::Label* modeText() const { return m_pModeText.get(); }
    zx::ImageView* modeIcon() const { return m_pimgModeIcon.get(); }
    zx::ImageView* windMask() const { return m_pimgClockFaceMaskWind.get(); }
    zx::ImageView* faceMask() const { return m_pimgClockFaceMask.get(); }
    zx::ImageView* hourHand() const { return m_pivHour.get(); }
    zx::ImageView* minuteHand() const { return m_pivMinute.get(); }
    zx::ImageView* secondHand() const { return m_pivSecond.get(); }
    zx::ImageView* spinOverlay() const { return m_pimgClockSpin.get(); }
    int minuteAngle() const { return m_iMinutePrev; }
    zx::Rect faceRect() const;

    static std::string modeIconName(int mode);
    // The picture of a mode's icon in this clock's colour scheme.
    std::string modeIconPicture(int mode) const;
    static std::string modeCaption(int mode, int tempUnits);

    // The face's mode button reads as the clock's mode.
    void nameModeButton(int mode);
    // The hours read round the dial from the current one, as time runs.
    void orderAccessibilityElements(std::vector<zx::View*>& elements) const override;

protected:
    void layoutSubviews() override;
    void didMoveToSuperview() override;
    void willMoveToWindow(zx::Window* window) override;
    void didMoveToWindow() override;

private:
    void initWithFrameEx(const zx::Rect& frame, bool updateSize);
    void createChildren(const zx::Rect& frame);
    void layoutCompass(zx::Size face);
    void layoutChildren(const zx::Rect& frame);
    void createHands();
    static void setupHand(zx::View& hand, int colorScheme);
    void showHourMarker();
    // What a reload reads of the view, copied on the main thread as it is asked for.
    struct ReloadInputs {
        int option { kReloadNormal };
        Text guid;
        int expiry { 0 };
        bool widget { false };
    };
    PageReloader::Reload<ReloadInputs, PageReloader::Outcome> reload(int option);
    static PageReloader::Outcome runReload(
        const zx::WeakPtr<clockCtrl>& page, const ReloadInputs& inputs, const PageReloader::Job& job);
    void reloadEnded(const PageReloader::Outcome& outcome);
    std::string modeValueText(CSector* sector, int mode) const;
    std::string modeDescription(CSector* sector, int mode) const;
    void popCaption();
    void scheduleTimer();
    void animateSecondHand(int second);
    void touchesEndedInWidget(zx::Point point);

    Text m_pstrLocation_;
    Text m_pstrLocationGUID_;
    Text m_pstrLocationForeca_;
    Text m_pstrLocationWSI_;
    Text m_pstrLocationName_;
    Text m_pstrLocationState_;
    std::optional<zx::Date> m_dtFeedTime_;
    int m_esStatus_ { kStatusNone };
    int m_expiredTime { 0 };
    bool m_blfireLocationNameChanged { false };

    std::unique_ptr<CClock> m_pClock;
    std::shared_ptr<CircleGradientLayer> m_pCircularGradient;
    std::shared_ptr<zx::ImageView> m_pimgClockFace;
    std::shared_ptr<zx::ImageView> m_pimgClockCenter;
    std::shared_ptr<zx::ImageView> m_pimgClockSpin;
    std::shared_ptr<zx::ImageView> m_pimgClockFaceMask;
    std::shared_ptr<zx::ImageView> m_pimgClockFaceMaskWind;
    // The wind face's compass points, written in the interface language (N, E, S, W).
    std::vector<std::shared_ptr<zx::Label>> m_compassLabels;
    std::shared_ptr<zx::ImageView> m_pimgModeIcon;
    std::shared_ptr<zx::ImageView> m_pbtnModeIcon;
    std::shared_ptr<zx::Label> m_pTempText;
    std::shared_ptr<zx::Label> m_pSkyText;
    std::shared_ptr<zx::Label> m_pDateText;
    std::shared_ptr<zx::Label> m_pTimeText;
    std::shared_ptr<zx::Label> m_pModeText;
    std::shared_ptr<zx::ImageView> m_pModeImg;
    std::shared_ptr<zx::ImageView> m_pivHour;
    std::shared_ptr<zx::ImageView> m_pivMinute;
    std::shared_ptr<zx::ImageView> m_pivSecond;
    std::unique_ptr<zx::ForegroundTimer> m_pTimer;
    // Lets the dial's sector views go once the page has stood off screen
    // for kOffScreenRelease seconds.
    std::shared_ptr<zx::Timer> m_offScreenTimer;

    int m_iHourPrev { -1 };
    int m_iMinutePrev { -1 };
    double m_dtlastDrawArrowsCall { 0 };
    // The minute of the hands' last tick: a dial that stood (off screen, in
    // the background) across a minute's turn is brought up to date at once.
    long long m_lastTickMinute { -1 };
    using enum CClock::TouchStatus;
    int m_etouchStat_private { kTouchNone };
    zx::Point m_pntTouchBegan;
    zx::Point m_pntTouchLast;
    bool m_blFastRedraw { false };
    int m_lastActiveSector { -1 };
    double m_dSpinFirstAngle { 3.4028235e38 };
    double m_dSpinLastAngle { 3.4028235e38 };
    std::optional<zx::Rect> m_lastFrame;
    int m_eclColorScheme { 0 };
    bool m_faceRedrawPending { false };
    clockStatusNotify* m_statusDelegate { nullptr };
    std::unique_ptr<KVPopoverController> m_popoverController;
    zx::ObserverToken m_onUpdateClockFaceObserver { 0 };

    // Before the reloader, whose status handler takes a handle from it.
    zx::WeakPtrFactory<clockCtrl> m_weakFactory { this };
    PageReloader m_reloader { "clock reload", [page = m_weakFactory.weak()](const PageReloader::Report& report) {
                                 if (auto* shown = page.get())
                                     shown->setStatus(static_cast<int>(report.status), report.text);
                             } };
};
