#pragma once

#include "widget/ILocationStatus.h"
#include "widget/WidgetExtensionContext.h"

#include "screen-parts/clockStatusNotify.h"

#include "platform/gfx/EdgeInsets.h"
#include "platform/gfx/Rect.h"
#include "platform/ui/ViewController.h"
#include "platform/views/GestureRecognizerDelegate.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace zx {
class Label;
class TapGestureRecognizer;
class Timer;
class View;
class VisualEffectView;
}
class LocationTracker;
class clockCtrl;
class forecastCtrl;
class widgetMultiView;

// The controller of the clock, day and now widgets (one code, the widget type
// of the settings store telling them apart): it reloads the shared settings,
// sizes its content for the device and the display mode, shows the clock, the
// day strip or the current conditions of its location from the stored
// forecast, keeps a status line under them, follows the host's display-mode
// changes and update requests, opens the application at its route when
// tapped, and fixes, stores and names the device's position when its location
// follows the device. Main thread only.
class TodayViewController : public zx::ViewController,
                            public clockStatusNotify,
                            public ILocationStatus,
                            public zx::GestureRecognizerDelegate {
public:
    using Text = std::optional<std::string>;
    using CompletionHandler = std::function<void(int result)>;

    // A control of the multi view whose reload waits for the next completion report.
    static constexpr int kDeferredReloadTag = 9540717;
    // Options of updateView.
    static constexpr int kUpdateMultiView = 2;
    static constexpr int kUpdateContent = 4;
    // Update results handed to the host.
    static constexpr int kUpdateNewData = 0;
    static constexpr int kUpdateFailed = 2;
    // A published fix this much nearer than the stored position is no move.
    static constexpr double kMoveThresholdMeters = 3000.0;
    static constexpr double kGeocoderHoldSeconds = 2.0;
    static constexpr double kLayoutCheckDelay = 2.0;
    static constexpr const char* kURLScheme = "ZephyrixClock";
    static constexpr const char* kNoLocationText = "Please add forecast location";

    TodayViewController();
    ~TodayViewController() override;
    static std::shared_ptr<TodayViewController> create(std::shared_ptr<WidgetExtensionContext> context);

    // The host's context; none when the widget runs without one.
    WidgetExtensionContext* extensionContext() const { return m_context.get(); }
    void setExtensionContext(std::shared_ptr<WidgetExtensionContext> context) { m_context = std::move(context); }

    // ---- View life cycle -------------------------------------------------------------------
    void loadView() override;
    void updateView(int options);
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void didReceiveMemoryWarning() override;
    void cleanupControls();
    void cleanup();
    void statusImageChanged(int) override { }

    // ---- Geometry --------------------------------------------------------------------------
    zx::Rect getWidgetRect(int widgetType);
    zx::Rect getWidgetRect(int widgetType, bool expanded);
    zx::Rect statusLabelRect(zx::Size area);
    zx::Rect statusLabelRect(zx::Size area, bool expanded);
    void viewWillLayoutSubviews() override;
    void viewDidLayoutSubviews() override;
    void viewDidLayoutSubviewsTimer();

    // ---- Content ---------------------------------------------------------------------------
    void createClockInRect(const zx::Rect& rect);
    void createForecastInRect(const zx::Rect& rect);
    void createNowInRect(const zx::Rect& rect);
    void removeClock();
    void removeForecast();
    void removeNowForecast();

    // ---- Display modes and refresh ------------------------------------------------------------
    void viewWillTransitionToSize(zx::Size size, zx::TransitionCoordinator& coordinator) override;
    void widgetActiveDisplayModeDidChange(int mode, zx::Size maximumSize);
    void checkMultivewDisplayMode(int mode);
    void widgetPerformUpdateWithCompletionHandler(const CompletionHandler& completion);
    zx::EdgeInsets widgetMarginInsetsForProposedMarginInsets(const zx::EdgeInsets& proposed);

    // ---- Status line and opening the application (clockStatusNotify) ----------------------------
    void statusChanged(int status, const Text& text) override;
    Text getLocationName();
    void showInfo();
    void showInfo(int settings) override;
    void goWidgetConfig(bool settings);
    void updateCurrentLocationRequest(const Text&) override { }
    void showNextView(int) override { }
    void showMapView(double, double, int) override { }
    void detailCreated(int) override { }
    void backFromMapView() override { }
    // The route a tap opens ("ZephyrixClock://daywidget", ...).
    static std::string routeURL(bool settings);

    // ---- Location naming --------------------------------------------------------------------------
    void locationNameChanged(
        const Text& code, const Text& codeW, const Text& codeF, const Text& name, const Text& state) override;
    void locationNameChangedExDelayed(const std::shared_ptr<zx::Timer>& timer);
    void locationNameChangedEx(
        const Text& code, const Text& codeW, const Text& codeF, const Text& name, const Text& state);
    void reverseGeocoderEvent(const std::optional<zx::Placemark>& placemark) override;
    void stopGeocoderTimer();
    void gotGeocodedName(const Text& name);

    // ---- Location fetch (ILocationStatus) ------------------------------------------------------------
    void fetch();
    void started() override { }
    void stopped() override { }
    void updated(const std::string&) override { }
    void succeeded(const std::string&) override { fetch(); }
    void failed(const std::string&) override { fetch(); }

    // ---- State ------------------------------------------------------------------------------------
    widgetMultiView* m_pMultiView() const { return m_pMultiView_.get(); }
    clockCtrl* m_pClockCtrl() const { return m_pClockCtrl_.get(); }
    forecastCtrl* m_pForecastCtrl() const { return m_pForecastCtrl_.get(); }
    forecastCtrl* m_pNowForecastCtrl() const { return m_pNowForecastCtrl_.get(); }
    zx::Label* m_plblStatus() const { return m_plblStatus_.get(); }
    zx::VisualEffectView* m_plblVibrantStatus() const { return m_plblVibrantStatus_.get(); }
    LocationTracker* m_pLocationTracker() const { return m_pLocationTracker_.get(); }
    zx::TapGestureRecognizer* m_pTapGesture() const { return m_pTapGesture_.get(); }
    int m_efrFeedResult() const { return m_efrFeedResult_; }
    bool hasGeocoderTimer() const { return m_pGeocoderTimer != nullptr; }
    // The system version the widget behaves by (10 and 11 change its layout).
    static double systemVersion();
    // What the program hands the widget (zx::AppContext): another system
    // version to behave by (tests); none, the device's.
    struct Hooks {
        std::optional<double> systemVersion;
    };

private:
    bool isAtLeast(double version) const { return systemVersion() >= version; }
    bool isExpanded() const;
    int activeDisplayMode() const;
    std::shared_ptr<TodayViewController> self();
    // The root view, without loading one.
    zx::View* rootView() const;
    void setRootView(std::shared_ptr<zx::View> view);
    void attachStatusLabel();
    void installTapGesture();
    void placeStatusLabel(const zx::Rect& rect);
    void setStatusLabelHidden(bool hidden);
    void setStatusLine(const Text& name);
    void fitContent(zx::Size area, int mode);
    void startTracking();
    void stopTracking();
    struct WidgetLocation {
        Text code;
        Text guid;
        Text name;
        bool found { false };
    };
    WidgetLocation widgetLocation();
    int widgetLocationIndex();
    void reloadAfterMove();
    void reloadControl(zx::View* control);
    bool isVisible(zx::View* control) const;
    template<typename Control> int loadAndPlace(const std::shared_ptr<Control>& control, bool placeAsRoot);

    std::shared_ptr<WidgetExtensionContext> m_context;
    std::shared_ptr<widgetMultiView> m_pMultiView_;
    std::shared_ptr<clockCtrl> m_pClockCtrl_;
    std::shared_ptr<forecastCtrl> m_pForecastCtrl_;
    std::shared_ptr<forecastCtrl> m_pNowForecastCtrl_;
    std::shared_ptr<zx::VisualEffectView> m_plblVibrantStatus_;
    std::shared_ptr<zx::Label> m_plblStatus_;
    std::shared_ptr<LocationTracker> m_pLocationTracker_;
    // What the stored-copy load of the content found; only a current copy
    // spares the next update its reload.
    enum FeedResult : int { kNoStoredFeed = 0, kStoredCurrent = 1, kStoredExpired = 2 };
    int m_efrFeedResult_ { kNoStoredFeed };
    std::shared_ptr<zx::Timer> m_pGeocoderTimer;
    std::shared_ptr<zx::Timer> m_pLayoutTimer;
    std::shared_ptr<zx::TapGestureRecognizer> m_pTapGesture_;
    double m_dCreationTime { 0 };
    // The status part of the status line, kept apart from the name so that a
    // new name never cuts a status text that holds a "-" itself.
    Text m_strStatusText;
    // What the settings load had to tell (shared settings that could not be
    // read): the status line shows it in place of name and status until the
    // next refresh makes a new widget.
    Text m_strLoadNotice;
};
