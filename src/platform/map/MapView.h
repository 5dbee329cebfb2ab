#pragma once

#include "platform/geo/MapGeometry.h"
#include "platform/map/AnnotationView.h"
#include "platform/map/CalloutView.h"
#include "platform/map/MapOverlay.h"
#include "platform/map/MapViewDelegate.h"
#include "platform/map/OfflineBaseMap.h"
#include "platform/map/OverlayRenderer.h"
#include "platform/map/OverlayView.h"
#include "platform/map/TileBaseMap.h"
#include "platform/map/UserLocation.h"

#include <platform/location/LocationManager.h>
#include <platform/views/GestureRecognizerDelegate.h>
#include <platform/views/View.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace zx {

class Control;
class Timer;
class PanGestureRecognizer;
class PinchGestureRecognizer;
class TapGestureRecognizer;

enum class MapType { Standard = 0, Satellite = 1, Hybrid = 2 };
enum class OverlayLevel { AboveRoads = 0, AboveLabels = 1 };

// A map: the base map of its type, overlays drawn by their renderers tile by
// tile (or shown by overlay views), annotation views on top with the callout
// of the selected one, scrolled and zoomed by gestures. A drag scrolls, a
// pinch zooms, a double tap zooms in and a two-finger tap out, each about the
// fingers; the desktop wheel zooms about the pointer (the host's wheel
// dispatch reaches scrollWheel). Use it on the main thread.
class MapView : public View, private LocationManagerDelegate, private GestureRecognizerDelegate {
public:
    explicit MapView(const Rect& frame = {});
    ~MapView() override;

    MapViewDelegate* delegate() const { return m_delegate; }
    void setDelegate(MapViewDelegate* delegate) { m_delegate = delegate; }

    // Without tile servers the standard type shows the offline land-and-sea
    // map, satellite our generated imagery and hybrid that imagery under the
    // graticule and labels.
    MapType mapType() const { return m_mapType; }
    void setMapType(MapType type);
    // An XYZ tile server for a map type's base map ("{z}/{x}/{y}" in the URL);
    // empty for the offline one. The templates start from ZEPHYRIX_TILE_URL,
    // ZEPHYRIX_SATELLITE_TILE_URL and ZEPHYRIX_HYBRID_TILE_URL. Hybrid without
    // its own server shows the satellite tiles under the offline labels.
    void setTileURLTemplate(const std::string& urlTemplate, MapType type = MapType::Standard);
    std::string tileURLTemplate(MapType type = MapType::Standard) const;

    CoordinateRegion region() const;
    void setRegion(const CoordinateRegion& region, bool animated = false);
    CoordinateRegion regionThatFits(const CoordinateRegion& region) const;
    LocationCoordinate2D centerCoordinate() const { return coordinateForMapPoint(m_center); }
    void setCenterCoordinate(const LocationCoordinate2D& center, bool animated = false);
    MapRect visibleMapRect() const;
    void setVisibleMapRect(const MapRect& rect, bool animated = false);
    // Screen points per map point.
    double zoomScale() const { return m_zoomScale; }
    double minimumZoomScale() const;
    static constexpr double kMaximumZoomScale = 4.0;

    bool isScrollEnabled() const { return m_scrollEnabled; }
    void setScrollEnabled(bool enabled);
    bool isZoomEnabled() const { return m_zoomEnabled; }
    void setZoomEnabled(bool enabled);
    // Zooms by a factor about a point of the view (the point keeps its map
    // place), within the zoom limits. Nothing happens with zooming disabled.
    void zoomAtPoint(Point point, double factor, bool animated);
    // Wheel notches (positive: away from the user, zooming in) over a point
    // of the view; the host calls it for its pointer.
    void scrollWheel(Point point, double notches);
    bool wheelTurned(Point point, double notchesX, double notchesY) override;
    static constexpr double kWheelZoomPerNotch = 1.25;

    // Conversions to and from a view's coordinates (nullptr: the window).
    Point convertCoordinateToPoint(const LocationCoordinate2D& coordinate, const View* toView) const;
    LocationCoordinate2D convertPointToCoordinate(Point point, const View* fromView) const;
    Rect convertRegionToRect(const CoordinateRegion& region, const View* toView) const;
    CoordinateRegion convertRectToRegion(const Rect& rect, const View* fromView) const;

    // Annotations.
    void addAnnotation(std::shared_ptr<MapAnnotation> annotation);
    void addAnnotations(const std::vector<std::shared_ptr<MapAnnotation>>& annotations);
    void removeAnnotation(const std::shared_ptr<MapAnnotation>& annotation);
    void removeAnnotations(const std::vector<std::shared_ptr<MapAnnotation>>& annotations);
    const std::vector<std::shared_ptr<MapAnnotation>>& annotations() const { return m_annotations; }
    std::shared_ptr<AnnotationView> viewForAnnotation(const MapAnnotation* annotation) const;
    std::shared_ptr<AnnotationView> dequeueReusableAnnotationViewWithIdentifier(const std::string& identifier);
    // With the flag, marker views (AnnotationView::spreadsWhenCrowded) that
    // would stand on top of each other (their centres closer than half the
    // smaller one's size, as places that share a coordinate do) are spread on
    // a small circle about their common centre, just far enough apart that
    // their frames do not overlap, so that a tap reaches each. The spread is
    // in points, the same at every zoom, and only where the views are shown
    // changes: the annotations' coordinates stay. The user location's view
    // and hidden or transparent views take no part. Off by default.
    bool spreadsCrowdedAnnotations() const { return m_spreadsCrowded; }
    void setSpreadsCrowdedAnnotations(bool spreads);
    void selectAnnotation(const std::shared_ptr<MapAnnotation>& annotation, bool animated);
    void deselectAnnotation(const std::shared_ptr<MapAnnotation>& annotation, bool animated);
    std::vector<std::shared_ptr<MapAnnotation>> selectedAnnotations() const;
    // The bubble over the selected annotation view while one shows, else nullptr.
    CalloutView* calloutView() const { return m_callout && m_callout->superview() ? m_callout.get() : nullptr; }

    // Overlays, drawn level by level in the order they were added.
    void addOverlay(std::shared_ptr<MapOverlay> overlay, OverlayLevel level = OverlayLevel::AboveLabels);
    void insertOverlayAtIndex(std::shared_ptr<MapOverlay> overlay, std::size_t index);
    void removeOverlay(const std::shared_ptr<MapOverlay>& overlay);
    std::vector<std::shared_ptr<MapOverlay>> overlays() const;
    std::shared_ptr<OverlayRenderer> rendererForOverlay(const MapOverlay* overlay) const;
    std::shared_ptr<OverlayView> viewForOverlay(const MapOverlay* overlay) const;

    // The device's position, from a location manager of the map's own.
    bool showsUserLocation() const { return m_showsUserLocation; }
    void setShowsUserLocation(bool shows);
    const std::shared_ptr<UserLocation>& userLocation() const { return m_userLocation; }
    bool isUserLocationVisible() const;

    // Pictures of the offline map's tiles kept (for tests and benchmarks).
    std::size_t keptTilePictures() const { return m_offlineTiles.count(); }

    // The map paints every pixel of its picture opaque or clears it
    // (drawRect): drawn again on each frame of a pan, it is not cleared first.
    bool drawsOverEveryPixel(const Layer&) const override { return true; }

protected:
    void drawRect(const Rect& rect) override;
    void didMoveToWindow() override;
    void layoutSubviews() override;
    void setFrame(const Rect& frame) override;
    void setBounds(const Rect& bounds) override;

private:
    struct OverlayEntry {
        std::shared_ptr<MapOverlay> overlay;
        OverlayLevel level { OverlayLevel::AboveLabels };
        std::shared_ptr<OverlayRenderer> renderer;
        std::shared_ptr<OverlayView> view;
    };

    struct Camera {
        MapPoint center;
        double zoomScale { 0 };
    };
    void moveTo(MapPoint center, double zoomScale, bool animated);
    // Runs a camera change between the will- and did-change notices: at once
    // (the path's end), or in steps along the path (t from 0 to 1, eased).
    void changeCamera(bool animated, std::function<Camera(double t)> path);
    void applyCamera(MapPoint center, double zoomScale);
    void updateOpaque();
    double clampZoomScale(double zoomScale) const;
    MapPoint clampCenter(MapPoint center, double zoomScale) const;
    Point pointForMapPoint(const MapPoint& point) const;
    MapPoint mapPointForPoint(const Point& point) const;
    std::shared_ptr<AnnotationView> makeView(const std::shared_ptr<MapAnnotation>& annotation);
    void placeView(AnnotationView& view) const;
    void spreadCrowdedViews();
    void dropPins(const std::vector<std::shared_ptr<AnnotationView>>& views);
    void showCallout(AnnotationView& view, bool animated);
    void hideCallout();
    void placeCallout();
    void revealCallout(bool animated);
    void calloutAccessoryTapped(Control& control);
    void watchRenderer(OverlayRenderer& renderer);
    void arrangeOverlayViews();
    void placeOverlayViews();
    TileBaseMap* tilesFor(MapType type) const;
    void drawBaseMap(GraphicsContext& context, const MapRect& tile);
    bool baseMapCoversPicture(GraphicsContext& context, const std::vector<MapRect>& tiles) const;
    void drawOverlays(GraphicsContext& context, const MapRect& tile, OverlayLevel level);
    void handleTap(TapGestureRecognizer& tap);
    void handleDoubleTap(TapGestureRecognizer& tap);
    void handleTwoFingerTap(TapGestureRecognizer& tap);
    void handlePan(PanGestureRecognizer& pan);
    void handlePinch(PinchGestureRecognizer& pinch);
    void drawTile(GraphicsContext& context, const MapRect& tile);
    bool overlayReplacesMapContent() const;
    void makeTilePicturesWhenStill();
    void drawWorkerTiles(GraphicsContext& context, const std::vector<MapRect>& tiles);
    void locationManagerDidUpdateLocations(LocationManager&, const std::vector<Location>& locations) override;
    bool gestureRecognizerShouldReceiveTouch(GestureRecognizer& recognizer, const Touch& touch) override;

    MapViewDelegate* m_delegate { nullptr };
    MapType m_mapType { MapType::Standard };
    MapPoint m_center { kMapWorldSize / 2, kMapWorldSize / 2 };
    double m_zoomScale { 0 };
    bool m_scrollEnabled { true };
    bool m_zoomEnabled { true };
    std::shared_ptr<Timer> m_animation;
    std::vector<std::shared_ptr<MapAnnotation>> m_annotations;
    std::map<const MapAnnotation*, std::shared_ptr<AnnotationView>> m_views;
    std::map<std::string, std::vector<std::shared_ptr<AnnotationView>>> m_reusePool;
    std::vector<OverlayEntry> m_overlays;
    std::shared_ptr<TapGestureRecognizer> m_tap;
    std::shared_ptr<TapGestureRecognizer> m_doubleTap;
    std::shared_ptr<TapGestureRecognizer> m_twoFingerTap;
    std::vector<Point> m_twoFingerStarts;
    std::shared_ptr<PanGestureRecognizer> m_pan;
    std::shared_ptr<PinchGestureRecognizer> m_pinch;
    bool m_showsUserLocation { false };
    std::shared_ptr<UserLocation> m_userLocation { std::make_shared<UserLocation>() };
    std::unique_ptr<LocationManager> m_locationManager;
    std::map<MapType, std::unique_ptr<TileBaseMap>> m_tiles;
    OfflineBaseMapTiles m_offlineTiles;
    bool m_offlineDrawnAtOnce { false }; // for the frame being drawn
    // Makes the offline tiles' pictures while the map holds still.
    std::shared_ptr<Timer> m_tilePictures;
    uint64_t m_memoryWarningObserver { 0 };
    std::shared_ptr<CalloutView> m_callout;
    AnnotationView* m_calloutOwner { nullptr };
    bool m_spreadsCrowded { false };
};

} // namespace zx
