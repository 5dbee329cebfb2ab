#pragma once

#include "map/ePlayState.h"
#include "map/sStatusObject.h"

#include "map/layers/IPopoverPropertyChanged.h"
#include "map/layers/IRadarLayerStatus.h"
#include "map/layers/MapLayerTable.h"

#include "controls/KVPopoverDelegates.h"
#include "feeds/PageReloader.h"
#include "screen-parts/IViewWithStatus.h"
#include "screen-parts/IWeatherDescription.h"

#include "platform/foundation/WeakPtrFactory.h"
#include "platform/geo/MapGeometry.h"
#include "platform/map/MapViewDelegate.h"
#include "platform/views/GestureRecognizerDelegate.h"
#include "platform/views/View.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

class KVPopoverController;
class EarthquakeLocationAnnotation;
class MoreInfoView;
class RidgeClass;
class TouchView;
class airMapLocation;
class airMapLocations;
class sLocation;
class wxLocationAnnotation;
class wxLocationAnnotationView;
struct KVPopoverContainerViewProperties;
class cfgService;
class cityCode;
class clockStatusNotify;
class eqRadarFrame;
class feedInfo;
class geoAlerts;
class sAlertDetails;
class sShowAlertsParams;
class weatherMapItem;
class weatherMapItems;
class weatherRadarItems;
class EQItem;

namespace zx {
class TimeZone;
class Button;
class GestureRecognizer;
class ImageView;
class MapView;
class PanGestureRecognizer;
class PinchGestureRecognizer;
class TapGestureRecognizer;
class Timer;
} // namespace zx

// The radar and weather map page of one saved location: a map with the layers
// the user switched on (radar and satellite loops, forecast points, quakes,
// alert areas and storm tracks, water, tide and air-quality stations), a frame
// strip and the location and options buttons. Reloads run one after another
// on a worker of the page; each runs one job per layer at the same time on
// background workers, and each job reads its layer's stored copy and
// downloads it when it is stale, reports its progress and hands the result to
// its loader on the main thread. The page merges the layers' progress into
// one status for its status delegate, the main screen.
//
// Other screens hold it through eqRadarCtrlWithOptions. Main thread, except
// the reload entry points startBackReloadData*, which run a whole reload on
// the calling thread.
class eqRadarCtrl : public zx::View,
                    public IViewWithStatus,
                    public IWeatherDescription,
                    public IRadarLayerStatus,
                    public zx::MapViewDelegate,
                    public zx::GestureRecognizerDelegate,
                    public IPopoverPropertyChanged,
                    public KVPopoverControllerDelegate {
public:
    using Text = std::optional<std::string>;
    // The name of the threads a page reloads on (zx::Thread::running counts them).
    static constexpr const char* kReloadThreadName = "map reload";

    // The layers' bits and annotation kinds are their rows of kMapLayers.
    // The kind mask of removeAllAnnotations that removes everything.
    static constexpr int kRemoveAll = 65535;
    // What moved the map last.
    enum Operation : int {
        kOperationNone = 0,
        kOperationPan = 1,
        kOperationPinch = 2,
        kOperationTap = 3,
        kOperationPage = 4
    };
    // Reload options.
    enum ReloadOption : int { kReloadNormal = 1, kReloadForced = 2, kReloadRegionOnly = 4 };
    // Layer and page status codes.
    enum Status : int { kStatusNone = 0, kStatusDownloading = 1, kStatusLoading = 2, kStatusCompleted = 3 };
    // The population mark of the page's own forecast point.
    static constexpr int32_t kOwnLocationMark = 1219540717;
    static constexpr int kUnknownGMT = 255;

    eqRadarCtrl(const zx::Rect& frame, Text strLoc, Text strTitle, std::shared_ptr<cfgService> cfg);
    ~eqRadarCtrl() override;
    // The page, built. The location is a saved location's identifier (or a code).
    static std::shared_ptr<eqRadarCtrl> create(
        const zx::Rect& frame, const Text& strLoc, const Text& strTitle, std::shared_ptr<cfgService> cfg);
    // Lays the existing page out again for a frame (update size) or builds it.
    void initWithFrame(const zx::Rect& frame, bool blUpdateSize);

    // ---- Life cycle ------------------------------------------------------------------------
    void setStatusDelegate(clockStatusNotify* delegate) { m_statusDelegate = delegate; }
    clockStatusNotify* statusDelegate() const { return m_statusDelegate; }
    void setExpiredTime(int expiry) { m_expiredTime = expiry; }
    int getExpiredTime() const { return m_expiredTime; }
    void setFirstStartZoom(bool first) { m_blFirstStartZoom_ = first; }
    void viewActivated() override;
    void stop();
    void prepareForUnload();
    void removeFromSuperview() override;
    void didMoveToWindow() override;
    void pageCurl();
    // A turn of the device: an open popover and the quake panel close.
    void setupDisplayMode(int orientation);
    void abortShowAlert();
    std::string getWeatherDescription() override;
    // The shown location's saved name, else the title the page was given.
    std::string locationName() const;

    // Raised by the radar animation settings when they change while no map
    // page is shown; the next page activated reloads once and clears both.
    static void setRadarSettingsChanged(bool changed) { s_radarSettingsChanged = changed; }
    static void setGoesSettingsChanged(bool changed) { s_goesSettingsChanged = changed; }
    static bool radarSettingsChanged() { return s_radarSettingsChanged; }
    static bool goesSettingsChanged() { return s_goesSettingsChanged; }
    static int livePages() { return s_livePages; }

    // ---- Reloading ---------------------------------------------------------------------------
    void reloadDataBack();
    void reloadDataBackForced();
    void reloadDataBackForcedMapOnly();
    void startBackReloadData() { startBackReloadDataExWithOptions(kReloadNormal); }
    void startBackReloadDataForced() { startBackReloadDataExWithOptions(kReloadForced); }
    void startBackReloadDataForcedMapOnly() { startBackReloadDataExWithOptions(kReloadRegionOnly); }
    void startBackReloadDataEx(bool forced)
    {
        startBackReloadDataExWithOptions(forced ? kReloadForced : kReloadNormal);
    }
    // Runs one reload, its layer jobs at the same time, and returns when they
    // have all ended.
    void startBackReloadDataExWithOptions(int options);
    // Whether reloads are queued or their jobs still run (tests wait for none).
    bool isReloading() const { return m_reloader.isBusy(); }
    zx::LocationCoordinate2D loadRegionFromLocation();
    static int getWeatherTypeForWeatherTimeMode(int timeMode);
    int getHours() const;
    int getMinutes() const;
    int getInterframe() const;
    int getPrediction() const;

    // ---- Status ------------------------------------------------------------------------------
    void setStatusLoadingEx(const sStatusObject& report);
    void setStatusDownloadingEx(const sStatusObject& report);
    void setStatusCompletedEx(const sStatusObject& report);
    void setStatusLoading() { setStatus(kStatusLoading, std::nullopt); }
    void setStatusDownloading() { setStatus(kStatusDownloading, std::nullopt); }
    void setStatusCompleted(const Text& text);
    void setStatusRadar(int code, const Text& text);
    void setStatus(int code, const Text& text);
    std::string getStatusString() const;
    // The age text of a feed that many seconds old, translated.
    static std::string ageText(double seconds);
    int m_esStatus() const { return m_esStatus_; }
    double m_dFeedTime() const { return m_dFeedTime_; }
    void setM_dFeedTime(double time) { m_dFeedTime_ = time; }

    // ---- The location's own points -----------------------------------------------------------
    void loadWxToItem(feedInfo* feed, int type, int index, weatherMapItem* point);
    void LoadFCastData(const std::shared_ptr<feedInfo>& feed);
    void syncCurrentLocation();
    void Load(feedInfo* feed);

    // ---- Layer loaders -----------------------------------------------------------------------
    void loadAlerts(const std::shared_ptr<geoAlerts>& items);
    void loadQuakes(const std::shared_ptr<feedInfo>& feed);
    void loadRadar(const std::shared_ptr<weatherRadarItems>& items);
    void loadGoes(const std::shared_ptr<weatherRadarItems>& items);
    void loadWeatherMap(const std::shared_ptr<weatherMapItems>& items);
    void loadSST(const std::shared_ptr<weatherMapItems>& items);
    void loadTide(const std::shared_ptr<weatherMapItems>& items);
    void loadAir(const std::shared_ptr<airMapLocations>& items);
    void delayedFixLoadedTiles();
    static double getWeatherPointSpacing(float zoomLevel, cfgService* cfg);
    static double getStationPointSpacing(float zoomLevel, int kind, cfgService* cfg);
    static bool compareItemSourceDescending(
        const std::shared_ptr<weatherMapItem>& a, const std::shared_ptr<weatherMapItem>& b);

    // ---- Region and map --------------------------------------------------------------------
    float Mapzoomlevel() const;
    bool loadRegion();
    void saveRegion();
    void zoomToUserLocation(int mode, const zx::LocationCoordinate2D& center);
    void removeAllAnnotations(int kinds);
    void stopFollowLocation();
    void onShowUserLocationButton();
    void animateLoctionPoint();
    bool isRadarRect() const;
    Text getVisibleGoesClass() const;
    void checkMapMode();
    void updateRadarFeatureLabel();
    void updateGoesFeatureLabel() { }
    // Tells the status delegate which legends the layers in view need.
    void updateMapLegend();
    // The legend bits for the overlays reaching the visible rectangle: 2 radar,
    // 4 Japanese radar (instead of 2), 8 satellite, 32 storm track points.
    static int legendBits(
        const std::vector<std::shared_ptr<zx::MapOverlay>>& overlays, const zx::MapRect& visible, double zoomScale);
    static constexpr int kLegendRadar = 2;
    static constexpr int kLegendJapaneseRadar = 4;
    static constexpr int kLegendSatellite = 8;
    static constexpr int kLegendHurricane = 32;
    void updateMapControls(bool animated);
    // ---- Frame animation ---------------------------------------------------------------------
    // The time one frame stays on screen for the layers switched on.
    static double framePeriod(cfgService* cfg);
    // 0 stops, 1 plays, 2 restarts a running animation with the current speed.
    void setPlayState(int state);
    void onPlayButton();
    void onSpeedChangedTo(int speed);
    void onTimeOptionsChangedTo(int option);
    void onFrameOptions(int options);
    void updatePlayTimer();
    // Shows a frame of the animated layer on every image overlay and point.
    void goToFrame(int frame, bool forced);
    void preload(int zoom);
    void onPreLoadTimer();
    int getCurrentMaxPossibleZoom() const;
    void displayingFrame(double time, int index, int count);
    // The frame-time text: the time in the location's zone, in the interface
    // language, and the whole minutes from now to it, "14:05/-20".
    static std::string frameTimeText(double time, double now, const zx::TimeZone& locationZone);
    // The location's zone as its forecast gives it (to the minute where the
    // feed says so), else its whole-hour offset; the device's for a map of no
    // location. None while a location's offset is still unknown: the
    // computer's clock would be shown as the location's.
    std::optional<zx::TimeZone> locationZone() const;
    // The download text for pending and most pending tile downloads.
    static std::string downloadText(int pending, int maxPending);
    zx::Timer* playTimer() const { return m_pPlayTimer.get(); }
    // The timer that checks the tiles again shortly after a layer came; none once done.
    zx::Timer* loadTimer() const { return m_pLoadTimer.get(); }
    const Text& lastStatus() const { return m_strLastStatus; }
    int maxFilesToLoad() const { return m_iMaxFilesToLoad; }
    int preloadingForZoom() const { return m_iPreloadingForZoom; }
    void setGMTForTesting(int hours) { m_dGMT_ = hours; }
    void setLocationOffsetForTesting(std::optional<int> seconds) { m_locationOffset_ = seconds; }
    // Reads the offset from the location's stored forecast while it is unknown
    // (a fresh start shows frames before that forecast is stored); at most
    // once a second, since it reads the stored feed.
    void learnLocationOffset();
    void takeLocationOffset(const cityCode& forecast);
    // The time of the frame on show in the bar, once the location's zone is known.
    void showFrameTime();

    // ---- Map view delegate -------------------------------------------------------------------
    void mapViewRegionDidChangeAnimated(zx::MapView& mapView, bool animated) override;
    std::shared_ptr<zx::OverlayView> mapViewViewForOverlay(
        zx::MapView& mapView, const std::shared_ptr<zx::MapOverlay>& overlay) override;
    std::shared_ptr<zx::AnnotationView> mapViewViewForAnnotation(
        zx::MapView& mapView, const std::shared_ptr<zx::MapAnnotation>& annotation) override;
    void mapViewDidAddAnnotationViews(
        zx::MapView& mapView, const std::vector<std::shared_ptr<zx::AnnotationView>>& views) override;

    // ---- What the layers tell the page -------------------------------------------------------
    zx::MapView* m_mapView() const override { return m_mapView_.get(); }
    void loadEventsStarted(int zoom) override;
    void loadEventsFinished(int zoom) override;
    void loadEventsFailed(int zoom) override;
    void loadEventsCancelled(int zoom) override;
    void displayingFrameEx(double time, int itemType, int index, const Text& sclass, int count) override;

    // ---- Selection and popovers ---------------------------------------------------------------
    void mapViewDidSelectAnnotationView(zx::MapView& mapView, zx::AnnotationView& view) override;
    void mapViewDidDeselectAnnotationView(zx::MapView& mapView, zx::AnnotationView& view) override;
    // A point bubble was selected (true) or deselected.
    void annotationSelectionChanged(zx::AnnotationView& view, bool selected);
    void showWxMapAnnotation(wxLocationAnnotationView* view);
    void hideWxMapAnnotation(wxLocationAnnotationView* view);
    void hideWxMapSelectedAnnotation();
    void showWxMapPopover(wxLocationAnnotationView* view);
    // A chosen quake slides the detail panel in above the frame bar (or the
    // options button); its deselection slides the panel out below the page.
    void showEQAnnotation(EarthquakeLocationAnnotation* quake);
    void hideEQAnnotation(bool animated);
    MoreInfoView* moreInfoView() const { return m_moreInfoView.get(); }
    // The panel's resting place while a quake is shown.
    zx::Rect eqPanelShownFrame() const;
    static KVPopoverContainerViewProperties improvedContainerViewProperties();
    void popoverControllerDidDismissPopover(KVPopoverController& popover) override;
    bool popoverControllerShouldDismissPopover(KVPopoverController&) override { return true; }
    // The options popovers' changes settled: the map reloads its layers.
    using IPopoverPropertyChanged::propertyChanged;
    void propertyChanged(zx::ViewController* popover) override;
    // Forgets when the last point or alert popover was asked for (tests).
    static void resetPopoverRequestTime() { s_lastPopoverRequest = 0; }
    double selectedLat() const { return m_dSelectedLat; }
    double selectedLon() const { return m_dSelectedLon; }

    // ---- Gestures ----------------------------------------------------------------------------
    void handlePanGesture(zx::GestureRecognizer& recognizer);
    void handlePinchGesture(zx::GestureRecognizer& recognizer);
    void handleTapGesture(zx::GestureRecognizer& recognizer);
    void handleAlertTapGesture(zx::GestureRecognizer& recognizer);
    // Tests the tap against the alert areas and storm tracks, and opens the
    // alert popover when any contains it.
    void delayedShowAlert(const sShowAlertsParams& params);
    void onUpdateAnnotationsTimer();
    // Queues a moved point bubble for the next crowding check (during a pinch or a tap only).
    void wxAnnotationLocationChangedDelayed(zx::AnnotationView* view) override;
    // Fades a bubble out when a more important visible point crowds it and
    // back in when none does (zoom -1: the map's zoom level now).
    void wxAnnotationLocationChanged(zx::AnnotationView* view, float zoom);
    bool gestureRecognizerShouldBegin(zx::GestureRecognizer&) override { return true; }
    bool gestureRecognizerShouldRecognizeSimultaneouslyWithGestureRecognizer(
        zx::GestureRecognizer&, zx::GestureRecognizer&) override
    {
        return true;
    }
    // The page's own tap leaves touches on its controls and its frame bar to them.
    bool gestureRecognizerShouldReceiveTouch(zx::GestureRecognizer& recognizer, const zx::Touch& touch) override;

    // ---- Accessors ---------------------------------------------------------------------------
    const std::shared_ptr<cfgService>& m_pCfg() const { return m_pCfg_; }
    const Text& m_pstrLocation() const { return m_pstrLocation_; }
    void setM_pstrLocation(Text code) { m_pstrLocation_ = std::move(code); }
    const Text& m_pstrLocationGUID() const { return m_pstrLocationGUID_; }
    void setM_pstrLocationGUID(Text guid) { m_pstrLocationGUID_ = std::move(guid); }
    const Text& m_pstrLocationTitle() const { return m_pstrLocationTitle_; }
    int m_eltLocationType() const { return m_eltLocationType_; }
    const std::string& m_pstrLocationAlerts() const { return m_pstrLocationAlerts_; }
    const std::string& m_pstrLocationRadar() const { return m_pstrLocationRadar_; }
    const std::string& m_pstrLocationMap() const { return m_pstrLocationMap_; }
    const std::string& m_pstrLocationQakes() const { return m_pstrLocationQakes_; }
    const std::string& m_pstrLocationGoes() const { return m_pstrLocationGoes_; }
    const std::string& m_pstrLocationSST() const { return m_pstrLocationSST_; }
    const std::string& m_pstrLocationTide() const { return m_pstrLocationTide_; }
    const std::string& m_pstrLocationAir() const { return m_pstrLocationAir_; }
    int m_eptzLastOperation() const { return m_eptzLastOperation_; }
    void setM_eptzLastOperation(int operation) { m_eptzLastOperation_ = operation; }
    int m_emMapMode() const { return m_emMapMode_; }
    bool m_blFirstStartZoom() const { return m_blFirstStartZoom_; }
    bool m_blFirstStartMapZoomRequired() const { return m_blFirstStartMapZoomRequired_; }
    bool m_blEnableMapModeButtonsForever() const { return m_blEnableMapModeButtonsForever_; }
    bool m_blLocationPointAnnotationCreated() const { return m_blLocationPointAnnotationCreated_; }
    int m_eslShowLocationMode() const { return m_eslShowLocationMode_; }
    int m_dGMT() const { return m_dGMT_; }
    const zx::CoordinateRegion& m_regionRequest() const { return m_regionRequest_; }
    void setM_regionRequest(const zx::CoordinateRegion& region) { m_regionRequest_ = region; }
    float m_zoomLevelRequest() const { return m_zoomLevelRequest_; }
    void setM_zoomLevelRequest(float zoom) { m_zoomLevelRequest_ = zoom; }
    double m_dUserLocationLat() const { return m_dUserLocationLat_; }
    double m_dUserLocationLon() const { return m_dUserLocationLon_; }
    const std::map<std::string, std::shared_ptr<weatherMapItem>>& m_parrWxCurrentLocation() const
    {
        return m_parrWxCurrentLocation_;
    }
    const std::vector<std::shared_ptr<EQItem>>& m_parrEQ() const { return m_parrEQ_; }
    // A copy of the image classes of the radar or satellite answer shown last.
    std::vector<std::shared_ptr<RidgeClass>> goesClasses() const;
    const std::map<int, int>& m_pmapStatus() const { return m_pmapStatus_; }
    const std::map<int, std::string>& m_pmapStatusErrors() const { return m_pmapStatusErrors_; }
    int m_ePlayState() const { return m_ePlayState_; }
    int filesToLoad() const { return m_iFilesToLoad; }
    eqRadarFrame* m_pFrame() const { return m_pFrame_.get(); }
    TouchView* m_touchView() const { return m_touchView_.get(); }
    zx::Button* locationButton() const { return m_pShowLocationButton.get(); }
    zx::ImageView* locationButtonImage() const { return m_pImgShowLocation.get(); }
    zx::Button* optionsButton() const { return m_pShowOptionsButton.get(); }
    zx::ImageView* optionsButtonImage() const { return m_pImgShowOptionsButton.get(); }
    zx::Button* pageCurlButton() const { return m_pbtnPageCurl.get(); }
    zx::Timer* showAlertTimer() const { return m_pShowAlertTimer.get(); }
    zx::Timer* updateAnnotationsTimer() const { return m_pUpdateAnnotationsTimer.get(); }
    double scheduledStopForUpdateAnnotationsTimer() const { return m_dScheduledStopForUpdateAnnotationsTimer; }
    std::size_t pendingAnnotationUpdates() const { return m_pUpdateAnnotations.size(); }
    double kmPerPixelForTesting() const { return kmPerPixel(); }
    const std::shared_ptr<geoAlerts>& m_pAlertMapItems() const { return m_pAlertMapItems_; }
    const Text& euroAlert() const { return m_strEuroAlert; }
    const Text& euroRadar() const { return m_strEuroRadar; }
    const Text& euroGoes() const { return m_strEuroGoes; }
    const Text& alertStorm() const { return m_strAlertStorm; }
    KVPopoverController* popoverController() const { return m_popoverController.get(); }
    void setPopoverController(std::shared_ptr<KVPopoverController> popover)
    {
        m_popoverController = std::move(popover);
    }

    // The frame strip's rectangle for a page of the given size on this device.
    static zx::Rect frameBarRect(double width, double height, int frameOptions);

protected:
    void layoutSubviews() override;

public:
    // Opens the alert popover with the details of the areas under a tap.
    virtual void showAlertMapPopover(const std::vector<std::shared_ptr<sAlertDetails>>& details, zx::Point tapPoint);
    // Opens the layer options over the page.
    virtual void showAlertMapOptions();
    // The options button. While the map plays, its options concern what plays:
    // the animation stops and the weather map's animation options open when
    // the weather map is on, else the quick options of the image layer; a
    // still map opens the layer options. An open popover closes instead.
    void showMapOptions();
    void showWxMapOptions();
    void showWxMapAnimationOptions();
    template<typename Panel> void forgetOnLeaving(const std::shared_ptr<Panel>& panel);

protected:
    // A point or alert popover asked for within a second of the last is not opened.
    static bool popoverRequestTooSoon();
    // Closes an open popover; true when one was open.
    bool closePopover(bool animated);
    // Presents a popover's content from the options button.
    void presentFromOptionsButton(const std::shared_ptr<KVPopoverController>& popover);

private:
    struct ReloadInputs;
    struct LayerJob;
    PageReloader::Reload<ReloadInputs, int> reload(int options);
    // The work of a reload and its jobs run off the main thread: they reach
    // the page only through its handle, in their hand-overs.
    using Page = zx::WeakPtr<eqRadarCtrl>;
    static int runReload(const Page& page, const ReloadInputs& inputs, const PageReloader::Job& job);

    void build(const zx::Rect& frame);
    void layoutButtons(const zx::Rect& frame);
    void createGestures();
    void observeUserLocation();
    void stopObservingUserLocation();
    void userLocationChanged();
    void applyMapType();
    void endFailedFileLoad();
    double stepPeriod() const;
    void stopAllTimers();
    void clearOverlayDelegates();
    ReloadInputs reloadInputs(int options);
    static void runLocationJob(const Page& page, const ReloadInputs& inputs, const PageReloader::Job& job);
    static void runTwoPhaseJob(
        const Page& page, const ReloadInputs& inputs, const LayerJob& layer, const PageReloader::Job& job);
    static void runRegionJob(
        const Page& page, const ReloadInputs& inputs, const LayerJob& layer, const PageReloader::Job& job);
    // Queues a layer's feed for its loader (when shown) and its time for the status line.
    static void handOverLayer(const Page& page, const PageReloader::Job& job, const LayerJob& layer,
        const std::shared_ptr<feedInfo>& feed, bool show);
    // A report of the reloader: the location's own (layer 0) or a layer's.
    void reportStatus(const PageReloader::Report& report);
    void addLocationPoint(const zx::LocationCoordinate2D& position, int mapMode);
    void placeRegionLocation();
    std::shared_ptr<wxLocationAnnotation> makePoint(const std::shared_ptr<weatherMapItem>& item) const;
    std::shared_ptr<wxLocationAnnotation> makeAirPoint(const airMapLocation& station) const;
    void markAirNearForecast();
    int32_t addWeatherPoint(const std::shared_ptr<weatherMapItem>& item, double limit, int frame);
    std::vector<std::shared_ptr<sLocation>> savedStations(int locationType) const;
    void replaceGoesClasses(const std::shared_ptr<weatherRadarItems>& items);
    void loadImageLayer(const std::shared_ptr<weatherRadarItems>& items, bool satellite);
    void restartImageTimers();
    bool beginRegionLoad(int layerBit, int removeKind);
    std::vector<std::string> savedStationCodes(int locationType) const;
    std::shared_ptr<weatherMapItem> ownPointFor(const std::string& guid);
    float currentZoomForSpacing() const;
    double kmPerPixel() const;

    // Fields in the order the page's data lists them.
    std::vector<std::shared_ptr<RidgeClass>> m_parrGoesClass;
    // One lock for the class list for the page's whole life: the list is
    // replaced under it and read under it, never locked through the list object.
    mutable std::mutex m_goesClassLock;
    int m_esStatus_ { kStatusNone };
    clockStatusNotify* m_statusDelegate { nullptr };
    std::shared_ptr<zx::MapView> m_mapView_;
    bool m_blLocationObserverActive { false };
    std::uint64_t m_locationObserverId { 0 };
    int m_expiredTime { 0 };
    // The time of the feed loaded last, 0 when it had none.
    double m_dFeedTime_ { 0 };
    Text m_pstrLocation_;
    int m_eltLocationType_ { 0 };
    Text m_pstrLocationGUID_;
    Text m_pstrLocationTitle_;
    std::string m_pstrLocationAlerts_ { "alerts1" };
    std::string m_pstrLocationRadar_ { "ridge1" };
    std::string m_pstrLocationMap_ { "wxmap1" };
    std::string m_pstrLocationQakes_ { "quakes1" };
    std::string m_pstrLocationGoes_ { "goes1" };
    std::string m_pstrLocationSST_ { "sst1" };
    std::string m_pstrLocationTide_ { "tide1" };
    std::string m_pstrLocationAir_ { "air1" };
    std::shared_ptr<cfgService> m_pCfg_;
    std::shared_ptr<weatherRadarItems> m_pRadarItems;
    std::shared_ptr<weatherRadarItems> m_pGoesItems;
    std::shared_ptr<weatherMapItems> m_pWeatherMapItems;
    std::shared_ptr<weatherMapItems> m_pWeatherSSTItems;
    std::shared_ptr<weatherMapItems> m_pWeatherTideItems;
    std::shared_ptr<airMapLocations> m_pAirMapLocations;
    std::shared_ptr<geoAlerts> m_pAlertMapItems_;
    double m_dUserLocationLat_ { 0 };
    double m_dUserLocationLon_ { 0 };
    std::map<std::string, std::shared_ptr<weatherMapItem>> m_parrWxCurrentLocation_;
    int m_dGMT_ { kUnknownGMT };
    std::optional<int> m_locationOffset_;
    double m_dLastOffsetRead_ { 0 };
    // The time of the frame last shown, kept for its text until the zone is known.
    std::optional<double> m_shownFrameTime_;
    double m_dSelectedLon { std::numeric_limits<double>::infinity() };
    double m_dSelectedLat { std::numeric_limits<double>::infinity() };
    int m_ePlayState_ { epsStopped };
    std::shared_ptr<zx::Button> m_pShowLocationButton;
    std::shared_ptr<zx::ImageView> m_pImgShowLocation;
    std::shared_ptr<zx::Button> m_pShowOptionsButton;
    std::shared_ptr<zx::ImageView> m_pImgShowOptionsButton;
    std::shared_ptr<zx::Timer> m_pPlayTimer;
    std::shared_ptr<zx::Timer> m_pLoadTimer;
    std::shared_ptr<zx::Timer> m_pShowAlertTimer;
    int m_iFilesToLoad { 0 };
    int m_iMaxFilesToLoad { 0 };
    int m_iPreLoadFilesToLoad { 0 };
    int m_iPreLoadMaxFilesToLoad { 0 };
    Text m_strLastStatus;
    std::shared_ptr<eqRadarFrame> m_pFrame_;
    std::shared_ptr<zx::Button> m_pbtnPageCurl;
    int m_idelayedFixAttempts { 0 };
    std::shared_ptr<zx::PinchGestureRecognizer> m_pinchGesture;
    std::shared_ptr<zx::PanGestureRecognizer> m_panGesture;
    std::shared_ptr<zx::TapGestureRecognizer> m_ptapGesture;
    std::shared_ptr<zx::TapGestureRecognizer> m_ptap2Gesture;
    std::shared_ptr<zx::TapGestureRecognizer> m_pAlertTapGesture;
    int m_eptzLastOperation_ { kOperationNone };
    // Whether the map shows the device's position or the location's; neither
    // was chosen yet at creation unless the location follows the device.
    enum : int { kShowUnset = -1, kShowLocation = 0, kShowDevice = 1 };
    int m_eslShowLocationMode_ { kShowUnset };
    bool m_blFirstStartZoom_ { true };
    int m_emMapMode_ { 3 };
    zx::CoordinateRegion m_regionRequest_ {};
    float m_zoomLevelRequest_ { 0 };
    bool m_blEnableMapModeButtonsForever_ { false };
    bool m_blWeatherMapVisited { true };
    bool m_blFirstStartMapZoomRequired_ { false };
    std::vector<std::shared_ptr<EQItem>> m_parrEQ_;
    std::shared_ptr<TouchView> m_touchView_;
    std::shared_ptr<MoreInfoView> m_moreInfoView;
    zx::Rect m_rectmoreInfoView;
    bool m_blLocationPointAnnotationCreated_ { false };
    Text m_strEuroAlert;
    Text m_strEuroRadar;
    Text m_strEuroGoes;
    Text m_strAlertStorm;
    int m_devOrientation { 0 };
    std::shared_ptr<zx::Timer> m_pPreloadTimer;
    std::shared_ptr<zx::Timer> m_pUpdateAnnotationsTimer;
    double m_dScheduledStopForUpdateAnnotationsTimer { 0 };
    std::map<std::pair<double, double>, std::shared_ptr<zx::AnnotationView>> m_pUpdateAnnotations;
    int m_iLastLoadedZoom { -1 };
    double m_tsLastLoadedZoom { 0 };
    double m_tsPreloadingForZoom { 0 };
    int m_iPreloadingForZoom { 0 };
    bool m_blmapChangedFromUserInteraction { false };
    std::map<int, int> m_pmapStatus_;
    std::map<int, std::string> m_pmapStatusErrors_;
    std::shared_ptr<KVPopoverController> m_popoverController;
    // Option panels this page opened: one closed a moment ago may still report
    // its settled changes, and is told to forget the page when the page goes.
    std::vector<std::function<void()>> m_forgetOptionPanels;

    // Before the reloader, whose status handler takes a handle from it.
    zx::WeakPtrFactory<eqRadarCtrl> m_weakFactory { this };
    PageReloader m_reloader { kReloadThreadName, [page = m_weakFactory.weak()](const PageReloader::Report& report) {
                                 if (auto* shown = page.get())
                                     shown->reportStatus(report);
                             } };
    bool m_built { false };

    static inline std::atomic<bool> s_radarSettingsChanged { false };
    static inline std::atomic<bool> s_goesSettingsChanged { false };
    static inline std::atomic<int> s_livePages { 0 };
    static inline double s_lastPopoverRequest { 0 };
};
