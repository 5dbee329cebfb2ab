#pragma once

#include "map/layers/GeometryAnnotation.h"
#include "map/layers/MapTiles.h"

#include "platform/map/OverlayView.h"
#include "platform/net/QueuedRequest.h"

#include <memory>
#include <optional>
#include <string>

class IRadarLayerStatus;
class cfgService;

namespace zx {
class DownloadCache;
class MapView;
}

// The view of one radar or satellite overlay. It draws nothing itself: it
// covers the overlay with a square grid of tiles (1, 4, 8, 16 or 32 per side
// by the map's zoom level), of which only those on screen exist, each showing
// the class's current frame from the disk cache. After a change of grid the
// old grid's tiles stay shown under the new ones until these have loaded. It is the delegate of its
// tiles' downloads and hands each answer to the tile it belongs to. Main
// thread only.
class LinePolygonAnnotationView : public zx::OverlayView, public zx::QueuedRequestDelegate {
public:
    using Text = std::optional<std::string>;

    LinePolygonAnnotationView(std::shared_ptr<GeometryAnnotation> overlay, cfgService* cfg);
    ~LinePolygonAnnotationView() override;

    // Binds the view to its overlay, page and settings (all three needed):
    // the page becomes the status delegate, the tiles forget their downloads
    // and take the overlay's code, and the quality and transparency settings
    // of the overlay's kind are read.
    void loadOverlay(const std::shared_ptr<GeometryAnnotation>& overlay, IRadarLayerStatus* parent, cfgService* cfg);

    void setStatusDelegate(IRadarLayerStatus* parent) { m_pParent = parent; }
    IRadarLayerStatus* getStatusDelegate() const { return m_pParent; }
    zx::MapView* getMapView() const;
    GeometryAnnotation* getOverlayAnnotation() const;
    int getFrame() const;

    // The image size for the map's zoom level, and that zoom level.
    float Mapzoomlevel() const;
    float GoogleMapzoomlevel() const;
    int getTileDimension() const;
    int getMaxPossibleZoom(int zoom, bool lockDimension) const;
    // The zoom level Z = 21 - round(log2(span * 2^28 / (width * 180))) of a
    // map showing `longitudeSpan` degrees across `width` points.
    static float zoomLevelFor(double longitudeSpan, double width);

    // Makes the tiles that are on screen (and the row south of them), drops
    // the others and loads the current frame into them.
    void regionChanged(zx::MapView* mapView, bool lockDimension);
    void loadFrame(int frame, bool lockDimension);
    void preLoadFrame(int frame, bool lockDimension);
    void cancellAllPreLoad(int zoom);

    // Whether tile (x, y) of n per side (with the tile north of it), or the
    // whole overlay for x = y = -1, overlaps or touches the visible map.
    bool getVisibility(int dimension, int x, int y) const;
    bool isVisible() const;
    void setTilesVisibility(bool visibility, int dimension);
    void setTransparency(int percent);
    void setActive(bool active);
    // (-2, -2, -2): the display offset of the overlay in this view; (-1, -1,
    // -1): the overlay in the map's coordinates; otherwise the overlay's
    // rectangle in this view.
    zx::Rect GetTileRectEx(int dimension, int x, int y) const;
    void prepareForReuse() { m_blInitRequired = true; }
    void releaseMemory() { m_mapTiles.releaseMemory(); }

    const MapTiles& mapTiles() const { return m_mapTiles; }
    MapTiles& mapTiles() { return m_mapTiles; }
    const Text& m_pstrURL() const { return m_pstrURL_; }
    const Text& m_sClass() const { return m_sClass_; }
    int m_iTransparency() const { return m_iTransparency_; }
    int m_iPendingVisibility() const { return m_iPendingVisibility_; }
    void setM_iPendingVisibility(int value) { m_iPendingVisibility_ = value; }
    int m_itemType() const { return m_itemType_; }
    int m_iCfgCellularZoom() const { return m_iCfgCellularZoom_; }
    int m_iCfgWiFiZoom() const { return m_iCfgWiFiZoom_; }

    // Keeps the view alive until the download has been answered.
    void retainForRequest(const zx::QueuedRequest* request);

    void setFrame(const zx::Rect& frame) override;

private:
    void requestFinished(zx::QueuedRequest& request) override;
    void requestCancelled(zx::QueuedRequest& request) override;
    void requestFailed(zx::QueuedRequest& request, const zx::NetError& error) override;
    LinePolygonAnnotationInternalView* tileForRequest(const zx::QueuedRequest& request);
    bool regionHasPictures(const zx::QueuedRequest& request, const zx::DownloadCache& cache);
    std::shared_ptr<zx::View> releaseForRequest(const zx::QueuedRequest& request);
    void layoutTiles();

    bool m_blInitRequired { false };
    int m_iCfgCellularZoom_ { 0 };
    int m_iCfgWiFiZoom_ { 0 };
    int m_iTransparency_ { 0 };
    IRadarLayerStatus* m_pParent { nullptr };
    Text m_pstrURL_;
    Text m_sClass_;
    MapTiles m_mapTiles;
    int m_iOldDimension { 0 };
    float m_iOldZoomLevel { 0 };
    int m_iPendingVisibility_ { 0 };
    int m_itemType_ { 0 };
    zx::Point m_offset;
};
