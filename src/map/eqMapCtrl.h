#pragma once

#include "feeds/PageReloader.h"
#include "settings/observerServiceClient.h"

#include "platform/base/Date.h"
#include "platform/foundation/WeakPtrFactory.h"
#include "platform/geo/MapGeometry.h"
#include "platform/map/MapViewDelegate.h"
#include "platform/views/View.h"

#include <atomic>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class EQItem;
class EarthquakeLocationAnnotation;
class MoreInfoView;
class TouchView;
class cfgService;
class cityCode;
class clockStatusNotify;
class feedInfo;
namespace zx {
class Button;
class ImageView;
class MapView;
class Timer;
} // namespace zx

// The earthquake map of one saved location: a circle per recent quake of the
// location's forecast feed (sized by magnitude, filtered by the user's minimum
// magnitude and maximum distance), the location as a pulsing point, a detail
// panel that rises from the bottom for the chosen quake, and back and locate
// buttons. Each reload reads the stored feed and downloads a new one when it
// is stale, on a worker of the page's own; reloads run one after another,
// never two at once. Progress goes to the status delegate as texts.
class eqMapCtrl : public zx::View, public zx::MapViewDelegate, public observerServiceClient {
public:
    using Text = std::optional<std::string>;

    enum Status { kStatusNone = 0, kStatusDownloading = 1, kStatusLoading = 2, kStatusCompleted = 3 };
    static constexpr double kSelectionDelay = 2.0;
    static constexpr double kPanelMoveDuration = 0.5;
    static constexpr double kLocationSpan = 3.4;
    static constexpr double kZoomSpan = 5.0;
    // Quakes closer than this, in degrees each way, are the one to select.
    static constexpr double kSelectionTolerance = 0.001;

    eqMapCtrl(const zx::Rect& frame, const Text& location, std::shared_ptr<cfgService> cfg);
    ~eqMapCtrl() override;
    static std::shared_ptr<eqMapCtrl> create(
        const zx::Rect& frame, const Text& location, const std::shared_ptr<cfgService>& cfg);

    // Builds the page (false) or sets its frames again (true).
    void initWithFrame(const zx::Rect& frame, bool updateSize);

    // What the program hands the pages (zx::AppContext): the wait between
    // showing the stored copy and downloading (3 s; tests shorten it).
    struct Hooks {
        double downloadPause { 3.0 };
    };
    static double downloadPause();

    clockStatusNotify* statusDelegate() const { return m_statusDelegate; }
    void setStatusDelegate(clockStatusNotify* delegate) { m_statusDelegate = delegate; }
    void setExpiredTime(int expiry) { m_expiredTime = expiry; }
    int getExpiredTime() const { return m_expiredTime; }
    const Text& m_pstrLocation() const { return m_pstrLocation_; }
    void setM_pstrLocation(const Text& location) { m_pstrLocation_ = location; }

    void reloadDataBack() { m_reloader.submit(reload(false)); }
    void reloadDataBackForced() { m_reloader.submit(reload(true)); }
    // Queued or running reloads (tests wait for none).
    bool isReloading() const { return m_reloader.isBusy(); }

    // A reload on the calling thread.
    void startBackReloadData() { startBackReloadDataEx(false); }
    void startBackReloadDataForced() { startBackReloadDataEx(true); }
    void startBackReloadDataEx(bool forced) { m_reloader.runHere(reload(forced)); }

    // Main thread.
    void setStatus(int status, const Text& error);
    std::string getStatusString() const;
    // The status text of a feed `age` seconds old.
    static std::string ageText(double age);
    int m_esStatus() const { return m_esStatus_; }
    const std::optional<zx::Date>& m_dtFeedTime() const { return m_dtFeedTime_; }

    void Load(feedInfo* result);
    void loadMap(const cityCode* forecast);
    void loadAllEarthQuakes(const std::vector<std::shared_ptr<EQItem>>& quakes);
    // The shown location's saved name: what a reader hears for its ring.
    std::string locationName() const;
    void delayedSelection();
    void showAnnotation(EarthquakeLocationAnnotation* quake);
    void hideAnnotation(bool animated);
    void stopFollowLocation();
    void zoomToEQLocation(double longitude, double latitude);
    void zoomToUserLocation();
    void goBack10days();
    void viewActivated();
    void clickOnDetailButton() { }

    // Selection changes of the quake circles, passed on by the main screen.
    void observeValueForKeyPathEx(const std::string& keyPath, const void* object, const zx::PlistDict& change,
        const std::string& context) override;
    void observeValueForKeyPath(
        const std::string& keyPath, const void* object, const zx::PlistDict& change, const std::string& context);

    std::shared_ptr<zx::AnnotationView> mapViewViewForAnnotation(
        zx::MapView& mapView, const std::shared_ptr<zx::MapAnnotation>& annotation) override;
    void mapViewDidSelectAnnotationView(zx::MapView&, zx::AnnotationView& view) override;
    void mapViewDidDeselectAnnotationView(zx::MapView&, zx::AnnotationView& view) override;

    zx::MapView* m_mapView() const { return m_mapView_.get(); }
    MoreInfoView* moreInfoView() const { return m_moreInfoView.get(); }
    TouchView* touchView() const { return m_touchView.get(); }
    zx::Button* backButton() const { return m_pbtnBack.get(); }
    zx::Button* locateButton() const { return m_pbtnLocate.get(); }
    const zx::Rect& rectmoreInfoView() const { return m_rectmoreInfoView; }
    double m_dLat() const { return m_dLat_; }
    double m_dLon() const { return m_dLon_; }
    const std::vector<std::shared_ptr<EQItem>>& m_parrEQ() const { return m_parrEQ_; }
    // The quake circles on the map now.
    std::vector<std::shared_ptr<EarthquakeLocationAnnotation>> quakeAnnotations() const;
    // Where the panel rests while shown, and while hidden.
    double panelShownY() const;
    double panelHiddenY() const;

protected:
    void layoutSubviews() override;

private:
    // What a reload reads of the page, copied on the main thread as it starts.
    struct ReloadInputs {
        bool forced { false };
        Text location;
        int expiry { 9 };
    };
    PageReloader::Reload<ReloadInputs, Text> reload(bool forced);
    static Text runReload(const zx::WeakPtr<eqMapCtrl>& page, const ReloadInputs& inputs, const PageReloader::Job& job);
    std::shared_ptr<zx::Button> makeButton(void (eqMapCtrl::*handler)());
    void applyStoredMapType();

    int m_esStatus_ { kStatusNone };
    clockStatusNotify* m_statusDelegate { nullptr };
    std::shared_ptr<zx::MapView> m_mapView_;
    int m_expiredTime { 9 };
    std::optional<zx::Date> m_dtFeedTime_;
    Text m_pstrLocation_;
    std::shared_ptr<cfgService> m_pCfgService;
    std::shared_ptr<zx::Button> m_pbtnBack;
    std::shared_ptr<zx::ImageView> m_pimgBack;
    std::shared_ptr<zx::Button> m_pbtnLocate;
    std::shared_ptr<zx::ImageView> m_pimgLocate;
    double m_dLat_ { 0 };
    double m_dLon_ { 0 };
    std::vector<std::shared_ptr<EQItem>> m_parrEQ_;
    std::shared_ptr<TouchView> m_touchView;
    std::shared_ptr<MoreInfoView> m_moreInfoView;
    zx::Rect m_rectmoreInfoView;
    double m_dSelectedLon { 0 };
    double m_dSelectedLat { 0 };
    bool m_built { false };
    zx::Size m_laidOutSize;
    std::shared_ptr<zx::Timer> m_selectionTimer;
    // Before the reloader, whose status handler takes a handle from it.
    zx::WeakPtrFactory<eqMapCtrl> m_weakFactory { this };
    // One reload at a time: a second waits for the first, so that two reloads
    // never hand their feeds and status changes over in between.
    PageReloader m_reloader { "earthquake map reload",
        [page = m_weakFactory.weak()](const PageReloader::Report& report) {
            if (auto* shown = page.get())
                shown->setStatus(static_cast<int>(report.status), report.text);
        } };
};
