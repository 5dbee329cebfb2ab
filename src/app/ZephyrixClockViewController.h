#pragma once

#include "app/ILocationServicesClient.h"
#include "app/IMainScreenPage.h"

#include "controls/KVPopoverContainerViewProperties.h"
#include "controls/KVPopoverDelegates.h"
#include "controls/customPageControl.h"
#include "controls/locationsPopoverDelegate.h"
#include "screen-parts/clockStatusNotify.h"
#include "settings-kit/PreferencesViewControllerDelegate.h"

#include "platform/foundation/PlistValue.h"
#include "platform/foundation/WeakPtrFactory.h"
#include "platform/location/Location.h"
#include "platform/location/LocationError.h"
#include "platform/location/Placemark.h"
#include "platform/runtime/TaskSequence.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/ViewController.h"

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

class KVPopoverController;
class NamedObserver;
class PageStatusRelay;
class MainScreenView;
class VerticallyAlignedLabel;
class cfgService;
class clockFeedService;
namespace zx {
class ActivityIndicatorView;
class Button;
class Label;
class AlertView;
class Timer;
class View;
}

// Who asks the main screen for a reload. Every sender but the application
// delegate forces a download; the delegate's reloads download only when the
// stored feed has expired.
enum class ReloadSender { User, Button, Timer, Application };

// The main weather screen: one saved location at a time in one of four modes
// (0 clock, 1 days, 2 earthquake map, 3 radar and weather map), each served by
// its own kind of per-location page kept in a table per mode (location
// identifier to page, made on demand). It pages through the locations with
// wrap-around, keeps the shown forecast fresh on its reload timer, shows what
// the shown page is doing in its status strip, follows the device's position
// for the follow-me location, and rebuilds itself when a settings screen closes.
//
// The application delegate, the root container and the side menu talk to it
// through the virtual operations below, so that their tests can put a
// recording screen in its place.
class ZephyrixClockViewController : public zx::ViewController,
                                    public clockStatusNotify,
                                    public PreferencesViewControllerDelegate,
                                    public PageControlDelegate,
                                    public KVPopoverControllerDelegate,
                                    public locationsPopoverDelegate {
public:
    using Text = std::optional<std::string>;
    using PageFactory = std::function<std::shared_ptr<IMainScreenPage>(const MainScreenPageRequest&)>;
    using FeedServiceFactory = std::function<std::unique_ptr<clockFeedService>()>;
    using Table = std::map<std::string, std::shared_ptr<IMainScreenPage>>;

    static constexpr const char* kLayoutName = "ZephyrixClockViewController";
    static constexpr int kModeClock = 0;
    static constexpr int kModeDays = 1;
    static constexpr int kModeEQMap = 2;
    static constexpr int kModeRadar = 3;
    static constexpr int kTagLocationName = 954;
    static constexpr int kTagFollowMeProvider = 955;
    // The status line's opacity between notices (a notice flashes it to 1).
    static constexpr double kStatusRestingOpacity = 0.6;
    static constexpr int kTagProgressAlert = 1111;
    // Both accuracies of a position handed over by the background monitor.
    static constexpr double kBackgroundAccuracy = 9540717.0;
    // A new position counts from this distance to the last known one, metres.
    static constexpr double kMinimumMove = 1500.0;
    static constexpr double kGeocoderWait = 2.0;
    static constexpr double kPageTransitionDuration = 0.25;

    explicit ZephyrixClockViewController(std::shared_ptr<cfgService> cfg = {});
    ~ZephyrixClockViewController() override;

    // ---- Pages of the modes -----------------------------------------------------------
    // The page a mode makes for a location: the clock (0), the forecast page
    // (1), the earthquake map (2) and the radar and weather map (3).
    // This screen's own choice for a mode (tests); an empty one goes back to the default.
    void setPageFactory(int mode, PageFactory factory);
    // How the forced reload of every location downloads (default: the weather service).
    void setFeedServiceFactory(FeedServiceFactory factory) { m_feedServiceFactory = std::move(factory); }

    std::shared_ptr<IMainScreenPage> getCtrlForLocationEx(
        const Text& guid, const Text& code, const Text& title, bool getOnly);
    std::shared_ptr<IMainScreenPage> getCtrlForLocation(const Text& guid, const Text& code, const Text& title);
    std::shared_ptr<IMainScreenPage> getCtrlForCurrentLocationEx(bool getOnly);
    std::shared_ptr<IMainScreenPage> getCtrlForCurrentLocation() { return getCtrlForCurrentLocationEx(false); }
    void addCtrl(const std::shared_ptr<IMainScreenPage>& page, const Text& code, const Text& guid);
    const Table& table(int mode) const;
    // Whether reports of the page of that mode and location are the shown page's.
    bool isShownPage(int mode, const std::string& guid) const;
    zx::Rect getCtrlFrame();

    // ---- Modes ------------------------------------------------------------------------
    int weatherMode() const { return m_ewMode; }
    int previousWeatherMode() const { return m_ewPreviousMode; }
    virtual void setWeatherMode(int mode);
    virtual void setWeatherMode(int mode, int subMode);
    void tapDays();
    void tapRadar();
    void showMapView(double longitude, double latitude, int position) override;
    void backFromMapView() override;

    // ---- Paging -----------------------------------------------------------------------
    int m_iCurrentCtrl() const { return m_currentCtrl; }
    void showNextView(int direction) override;
    void pageControlPageDidChange(customPageControl& control) override;
    // Left and right arrow keys page; answers whether the key was used.
    virtual bool keyPressed(const std::string& key);
    bool wheelTurned(double notchesX, double notchesY);

    // ---- Forwarding to the shown page ----------------------------------------------------
    virtual void stopTimer(bool stop);
    virtual void didBecomeActive();
    virtual std::string getWeatherDescription();
    void observeValueForKeyPathEx(
        const std::string& keyPath, const void* object, const zx::PlistDict& change, const std::string& context);
    const Text& m_pstrCurrentLocationCode() const { return m_currentCode; }
    const Text& m_pstrCurrentLocationGUID() const { return m_currentGUID; }

    // ---- Reloads, timers and status --------------------------------------------------------
    virtual void tapReload(ReloadSender sender);
    virtual void tapReloadEx(ReloadSender sender, bool preferFastReload);
    void tapReloadExOptions(ReloadSender sender, int options);
    // Downloads every saved location's forecast on a worker (one pass at a
    // time), then reloads their pages; `done` runs on the main thread after it.
    virtual void performForcedReload(std::function<void()> done = {});
    bool forcedReloadRunning() const { return m_forcedReloadsRunning > 0; }
    void createProgressionAlertWithMessage(const std::string& title, bool activity);
    void startReloadTimer(bool now);
    virtual void stopReloadTimer();
    // True while a reload asked for at once waits for its turn on the main loop.
    bool reloadNowPending() const;
    void startLocationUpdateTimer(bool now);
    virtual void stopLocationUpdateTimer();
    void stopGeocoderTimer();
    zx::Timer* reloadTimer() const { return m_pReloadTimer.get(); }
    zx::Timer* updateLocationTimer() const { return m_pUpdateLocationTimer.get(); }
    zx::Timer* geocoderTimer() const { return m_pGeocoderTimer.get(); }
    // Seconds of the reload and location-update timers for an update setting;
    // nothing when that setting runs no such timer.
    static std::optional<int> reloadTimerPeriod(int update);
    static std::optional<int> locationTimerPeriod(int update);

    void statusChanged(int status, const Text& text) override;
    void statusImageChanged(int bits) override;
    void hideStatus();
    VerticallyAlignedLabel* statusLabel() const { return m_pStatusLabelCtrl.get(); }
    zx::ActivityIndicatorView* statusActivity() const { return m_pStatusActivity.get(); }
    zx::ImageView* reloadImage() const { return m_pReloadImage.get(); }
    zx::ImageView* radarColors() const { return m_pRadarColors.get(); }
    zx::ImageView* radarStatus() const { return m_pRadarStatus.get(); }
    const std::string& radarColorsImage() const { return m_radarColorsImage; }
    // How many times the status label flashed.
    int statusFlashes() const { return m_statusFlashes; }
    // The last status the shown page reported (0 before any).
    int lastStatus() const { return m_lastStatus; }
    std::string statusText() const;
    // Shows a notice for the user (a failed save) in the status line, which it
    // keeps for kNoticeSeconds: a page's status meanwhile waits until then.
    // The line is one short text; `whole`, the notice in full, is what a
    // screen reader hears of the line meanwhile (the line itself when empty).
    static constexpr double kNoticeSeconds = 8.0;
    void showNotice(const std::string& text, const std::string& whole = {});
    zx::Timer* noticeTimer() const { return m_pNoticeTimer.get(); }
    // Whether another screen (a presented one, or the side menu with Add City)
    // stands over the main screen's status line.
    bool isStatusLineCovered() const;
    // The alert a failed save was told in while the status line was covered,
    // or too narrow for the notice's line (null when there was none, or it
    // was dismissed).
    zx::AlertView* noticeAlert() const;

    // ---- Follow-me position and place names ------------------------------------------------
    virtual void newPhysicalLocation(const std::optional<zx::Location>& location);
    virtual void gpsError(const zx::LocationError& error);
    virtual void reverseGeocoderEvent(const std::optional<zx::Placemark>& placemark);
    void tapUpdateLocation();
    void updateCurrentLocationRequest(const Text& guid) override;
    void locationNameChanged(
        const Text& code, const Text& codeW, const Text& codeF, const Text& name, const Text& state) override;
    void locationNameChangedEx(
        const Text& code, const Text& codeW, const Text& codeF, const Text& name, const Text& state);
    // The display name of a place mark (US places as "Boston, MA").
    static Text placemarkName(const zx::Placemark& placemark);
    ILocationServicesClient* m_ILocationDelegate() const { return m_locationDelegate; }
    virtual void setM_ILocationDelegate(ILocationServicesClient* delegate) { m_locationDelegate = delegate; }

    // ---- Settings callbacks, location screens, provider switch -----------------------------
    void preferencesViewControllerDidFinish(zx::ViewController* screen) override;
    void preferencesViewControllerDidFinishWithRestart(zx::ViewController* screen) override;
    void preferencesViewControllerDidFinishEx(zx::ViewController* screen, bool update, int goPage) override;
    void preferencesViewControllerDidFinishWithPage(zx::ViewController* screen, int goPage) override;
    void preferencesViewControllerDidFinishWithReload(zx::ViewController* screen) override;
    void showInfo(int kind) override;
    void showInfoEx(int kind);
    virtual void displayWidgetCfg(int kind);
    void tapShowInfo();
    void addNewLocations();
    // Makes the side menu the container's right panel when it has none yet.
    void installSideMenu();
    void tapProvider();
    // The header name's popover of the saved locations; a second touch on the
    // name closes it.
    void showLocationsPopover();
    static KVPopoverContainerViewProperties improvedContainerViewProperties();
    void selectedLocation(const Text& location) override;
    bool popoverControllerShouldDismissPopover(KVPopoverController&) override { return true; }
    void popoverControllerDidDismissPopover(KVPopoverController&) override;
    KVPopoverController* popoverController() const { return m_popoverController.get(); }

    // ---- Locations chosen from outside (notifications, routes, search results) -------------
    virtual void setRemoteLocation(const Text& code);
    virtual void setRemoteAlertLocation(const Text& code, const Text& title);
    virtual void selectedLocationRemote(const Text& code);
    const Text& remoteLocation() const { return m_pRemoteLocation; }
    const Text& remoteAlertLocation() const { return m_pRemoteAlertLocation; }
    const Text& remoteAlertTitle() const { return m_pRemoteAlertTitle; }

    // ---- Memory, theme, rotation ------------------------------------------------------------
    // 1 memory warning, 2 entering the background, 3 before the root screen is rebuilt.
    virtual void releaseMemory(int level);
    virtual void onThemeTimer();
    // Lays the screen out again for a new window size or orientation.
    virtual void didRotate();
    void setupDisplayMode(int orientation);

    // ---- Layout and header --------------------------------------------------------------------
    void viewDidLoadEx(bool updateSize);
    void updateHeaderIcon();
    void updateHeaderLabel();
    void setRadarButton();
    void setMapButton();
    zx::Rect getAppFrame();
    static double providerSizeUnscaled();
    int headerIconState() const { return m_eHeaderIcon; }
    zx::Label* nameLabel() const { return m_pLabelCtrl.get(); }
    zx::ImageView* providerIcon() const { return m_pHeaderProviderIcon.get(); }
    zx::ImageView* daysIcon() const { return m_pHeaderIcon.get(); }
    zx::ImageView* radarIcon() const { return m_pHeaderIconRadar.get(); }
    zx::Button* daysButton() const { return m_pDaysButton.get(); }
    zx::Button* radarButton() const { return m_pHeaderButtonRadarBtn.get(); }
    zx::Button* providerButton() const { return m_pHeaderButtonProvider.get(); }
    zx::Button* reloadButton() const { return m_pReloadButton.get(); }
    zx::Button* infoButton() const { return m_pInfoButton.get(); }
    zx::Button* startMessage() const { return m_pStartMessageCtrl.get(); }
    customPageControl* pageControl() const { return m_pPageControl.get(); }
    zx::View* header() const { return m_pHeader.get(); }
    // The image names the header icons show now.
    const std::string& daysIconImage() const { return m_daysIconImage; }
    const std::string& radarIconImage() const { return m_radarIconImage; }

    // ---- View controller -------------------------------------------------------------------
    void loadView() override;
    void viewDidLoad() override;
    void viewWillLayoutSubviews() override;
    void viewDidAppear(bool animated) override;
    bool shouldAutorotateToInterfaceOrientation(zx::DeviceProfile::Orientation orientation) override;
    unsigned supportedInterfaceOrientations() override;
    void touchesBeganOnName();

    // clockStatusNotify: nothing here (the page's own selection).
    void selectedItem(int) { }
    void detailCreated(int) override { }

private:
    // ---- Pages
    Table& tableOf(int mode);
    PageFactory pageFactory(int mode) const;
    void removeFromScreen(Table& table, bool dropDelegate, bool stopTimers, bool stopMaps);
    void dropTable(Table& table, bool stopTimers, bool stopMaps);
    void forgetDelegate(IMainScreenPage& page);
    void showPageOf(int index, bool reload);
    void showLocationHeader(int index);
    void animatePage(bool next);
    void prepareNeighbourPages();

    // ---- Layout
    void buildHeader();
    void buildStatusStrip();
    void layoutHeader();
    void layoutStatusStrip();
    void layoutStatusLabel(double stripHeight, bool landscape);
    void layoutStartMessage();
    void layoutRadarViews();
    void chooseShownLocation();
    void loadColorScheme();
    void loadBackground(bool plain);
    void setHeaderImage(zx::ImageView* view, const std::string& name);
    void setProviderIconFor(const Text& code);
    std::string schemeImage(const std::string& name) const;
    void setupProgressBar(bool started);

    // ---- Status line and notices
    void showStatusText(const std::string& text);
    // A page's report, or (positionError) the failed fix's own text, which
    // the follow-me override lets through.
    void showStatus(int status, const Text& text, bool positionError);
    void observeSaveNotices();
    void showSaveNotice();

    // ---- Forced reloads
    std::unique_ptr<clockFeedService> makeFeedService() const;
    bool inBackground() const;

    std::shared_ptr<cfgService> m_pCfgService;
    std::array<PageFactory, 4> m_pageFactories;
    std::map<const IMainScreenPage*, std::unique_ptr<PageStatusRelay>> m_relays;
    FeedServiceFactory m_feedServiceFactory;

    float m_statusBarHeight { 0 };
    int m_edmDisplayMode { 0 };
    int m_ewMode { kModeDays };
    int m_ewPreviousMode { -1 };
    Table m_pDaysCtrls;
    Table m_pClockCtrls;
    Table m_pEQMapCtrls;
    Table m_pRadarCtrls;
    int m_currentCtrl { 0 };
    bool m_built { false };

    std::shared_ptr<zx::Timer> m_pReloadTimer;
    // The reload timer stands for a reload asked for at once (a new position):
    // a status report or the periodic restart must not drop it before it runs.
    bool m_reloadNow { false };
    std::shared_ptr<zx::Timer> m_pUpdateLocationTimer;
    std::shared_ptr<zx::Timer> m_pGeocoderTimer;
    std::shared_ptr<zx::Timer> m_pNoticeTimer;
    // The page's last status while a notice holds the status line.
    Text m_statusAfterNotice;
    std::unique_ptr<NamedObserver> m_saveNoticeObserver;
    std::weak_ptr<zx::AlertView> m_noticeAlert;
    std::unique_ptr<NamedObserver> m_renameObserver;
    std::unique_ptr<zx::TaskSequence> m_forcedReloads;
    int m_forcedReloadsRunning { 0 };

    zx::Rect m_rPage;
    Text m_pRemoteLocation;
    Text m_pRemoteAlertLocation;
    Text m_pRemoteAlertTitle;
    std::unique_ptr<KVPopoverController> m_popoverController;
    ILocationServicesClient* m_locationDelegate { nullptr };
    int m_eclColorScheme { 0 };
    int m_ectLastTheme { 0 };
    // Which mode button the header shows; unset until the first layout.
    enum HeaderIcon : int { kHeaderIconUnset = -1, kHeaderIconClock = 0, kHeaderIconDays = 1 };
    int m_eHeaderIcon { kHeaderIconUnset };
    Text m_currentCode;
    Text m_currentGUID;

    std::shared_ptr<MainScreenView> m_mainView;
    std::shared_ptr<zx::ImageView> m_pBackground;
    std::shared_ptr<zx::ImageView> m_pHeader;
    std::shared_ptr<zx::ImageView> m_pHeaderProviderIcon;
    std::shared_ptr<zx::Button> m_pHeaderButtonProvider;
    std::shared_ptr<zx::Label> m_pLabelCtrl;
    std::shared_ptr<zx::ImageView> m_pHeaderIcon;
    std::shared_ptr<zx::Button> m_pDaysButton;
    std::shared_ptr<zx::ImageView> m_pHeaderIconRadar;
    std::shared_ptr<zx::Button> m_pHeaderButtonRadarBtn;
    std::shared_ptr<customPageControl> m_pPageControl;
    std::shared_ptr<VerticallyAlignedLabel> m_pStatusLabelCtrl;
    std::shared_ptr<zx::ActivityIndicatorView> m_pStatusActivity;
    std::shared_ptr<zx::ImageView> m_pReloadImage;
    std::shared_ptr<zx::Button> m_pReloadButton;
    std::shared_ptr<zx::Button> m_pInfoButton;
    std::shared_ptr<zx::Button> m_pStartMessageCtrl;
    std::shared_ptr<zx::ImageView> m_pRadarColors;
    std::shared_ptr<zx::ImageView> m_pRadarStatus;
    std::string m_daysIconImage;
    std::string m_radarIconImage;
    std::string m_radarColorsImage;
    bool m_radarCoverage { false };
    int m_statusFlashes { 0 };
    int m_lastStatus { 0 };
    // Last, so that handles go empty before the rest of the object.
    zx::WeakPtrFactory<ZephyrixClockViewController> m_weakFactory { this };
};
