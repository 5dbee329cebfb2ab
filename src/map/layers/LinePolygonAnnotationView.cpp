/*
 * Covers a weather overlay on the map with a square grid of picture tiles and passes the answers
 * of their downloads back to them. regionChanged is the main path: the map's scale gives a picture
 * size, the size gives the grid's dimension, and tiles are made, dropped, laid out and loaded to
 * match what is on screen. loadFrame and preLoadFrame work on the tiles already there and make
 * none. Requests name their tile by a cookie and not by a pointer, so an answer for a dropped tile
 * finds nobody. The map is reached through the status receiver, so loadOverlay has to be given one
 * first.
 */
#include "map/layers/LinePolygonAnnotationView.h"

#include "map/layers/IRadarLayerStatus.h"
#include "map/layers/LinePolygonAnnotationInternalView.h"
#include "map/layers/cRidge.h"
#include "map/layers/frameCookie.h"
#include "map/layers/sFrameIndex.h"

#include "settings/cfgService.h"

#include "platform/map/MapView.h"
#include "platform/net/DownloadCache.h"

#include <cmath>
#include <map>

namespace {

// One reference on the overlay view per download in flight, given up when
// the download is answered (the request itself knows its delegate only by
// a plain pointer).
std::map<const zx::QueuedRequest*, std::shared_ptr<zx::View>>& pendingRequests()
{
    // One table for all overlay views, made at first use. The key is the request's address, so an
    // entry has to go once the request is answered.
    static std::map<const zx::QueuedRequest*, std::shared_ptr<zx::View>> table;
    return table;
}

// Closed rectangles: a shared edge counts as overlapping.
bool touches(const zx::MapRect& a, const zx::MapRect& b)
{
    if (a.isNull() || b.isNull())
        return false;
    // With a from 0 to 10 and b from 10 to 20, the test 10 <= 10 holds and they touch.
    return a.minX() <= b.maxX() && b.minX() <= a.maxX() && a.minY() <= b.maxY() && b.minY() <= a.maxY();
}

// Turns a negative width or height around, since touches() relies on the minimum being below the
// maximum. An x of 10 with width -4 becomes x 6 with width 4; the origin moves before the sign
// changes.
zx::MapRect normalised(zx::MapRect rect)
{
    if (rect.size.width < 0) {
        rect.origin.x += rect.size.width;
        rect.size.width = -rect.size.width;
    }
    if (rect.size.height < 0) {
        rect.origin.y += rect.size.height;
        rect.size.height = -rect.size.height;
    }
    return rect;
}

struct Visible {
    zx::MapRect main;
    zx::MapRect across; // the part beyond the 180th meridian, or main again
};

// Without a crossing of the 180th meridian both parts are the same rectangle, so onScreen can test
// the two without asking which case it has.
Visible visibleRects(zx::MapView& map)
{
    zx::MapRect visible = normalised(map.visibleMapRect());
    zx::MapRect across = visible.spans180thMeridian() ? visible.remainder() : visible;
    return { visible, across };
}

// An area that reaches past the east edge of the world is also tested at
// the west edge, where the map shows that part.
bool onScreen(const zx::MapRect& area, const Visible& visible)
{
    if (touches(area, visible.main) || touches(area, visible.across))
        return true;
    // An area from 10 before the east edge to 20 past it becomes -10 to 20 after the shift, and so
    // meets a map showing the west edge.
    if (area.maxX() > zx::kMapWorldSize) {
        zx::MapRect wrapped = area.offsetBy(-zx::kMapWorldSize, 0);
        return touches(wrapped, visible.main) || touches(wrapped, visible.across);
    }
    return false;
}

} // namespace

LinePolygonAnnotationView::LinePolygonAnnotationView(std::shared_ptr<GeometryAnnotation> overlay, cfgService* cfg)
    : zx::OverlayView(overlay)
{
    setClipsToBounds(false);
    loadOverlay(overlay, m_pParent, cfg);
}

LinePolygonAnnotationView::~LinePolygonAnnotationView() = default;

// Takes over the overlay's item, class and type together with the user's settings for that type.
// If any of the three arguments is missing nothing changes, and the view keeps what it had.
void LinePolygonAnnotationView::loadOverlay(
    const std::shared_ptr<GeometryAnnotation>& overlay, IRadarLayerStatus* parent, cfgService* cfg)
{
    if (!overlay || !parent || !cfg)
        return;
    m_pParent = parent;
    m_pstrURL_ = overlay->m_pstrURL();
    m_sClass_ = overlay->m_sClass();
    m_mapTiles.setLoadStateForDimension(-1, LinePolygonAnnotationInternalView::kStateNone, m_pstrURL_);
    // Every type other than radar takes the second set of settings.
    if (overlay->itemType() == GeometryAnnotation::kRadar) {
        m_iCfgCellularZoom_ = cfg->getRadarQuality(1);
        m_iCfgWiFiZoom_ = cfg->getRadarQuality(2);
        m_iTransparency_ = cfg->getRadarTransparency();
    } else {
        m_iCfgCellularZoom_ = cfg->getGoesQuality(1);
        m_iCfgWiFiZoom_ = cfg->getGoesQuality(2);
        m_iTransparency_ = cfg->getGoesTransparency();
    }
    m_itemType_ = overlay->itemType();
}

// Null until loadOverlay has accepted a status receiver, so callers check the result.
zx::MapView* LinePolygonAnnotationView::getMapView() const
{
    return m_pParent ? m_pParent->m_mapView() : nullptr;
}

GeometryAnnotation* LinePolygonAnnotationView::getOverlayAnnotation() const
{
    return dynamic_cast<GeometryAnnotation*>(overlay().get());
}

// The index is kept per class in a shared manager and not in the view, so overlays of one class
// follow the same frame.
int LinePolygonAnnotationView::getFrame() const
{
    return sFrameIndex::sharedFrameManager().getIndexForClass(m_sClass_, 0);
}

// Map level at which `longitudeSpan` degrees fill `width`. The constant times pi is 2^28, so 360
// degrees come to 2^29: over a width of 256 that is 2^21, k is 21 and the level 0. For 45 degrees
// over 1024 it is 2^26 / 2^10, k is 16 and the level 5. Rounding gives whole levels.
float LinePolygonAnnotationView::zoomLevelFor(double longitudeSpan, double width)
{
    constexpr double kPi = 3.14159265358979323846;
    // A map not laid out yet has no width; dividing by it or taking the logarithm of zero would
    // give no usable level.
    if (width <= 0 || longitudeSpan <= 0)
        return 0;
    double k = std::round(std::log2(longitudeSpan * 85445659.44705395 * kPi / (width * 180)));
    return static_cast<float>(21 - k);
}

// With a map this is the plain map level; without one it is the picture size chosen for level 0,
// which is a different scale.
float LinePolygonAnnotationView::GoogleMapzoomlevel() const
{
    zx::MapView* map = getMapView();
    if (!map)
        return cRidge::mapZoomToFileEx(0, m_pstrURL_, m_iCfgCellularZoom_, m_iCfgWiFiZoom_);
    return zoomLevelFor(map->region().span.longitudeDelta, map->bounds().width());
}

// Gives a picture size and not a map level: mapZoomToFileEx picks it from the level, the item and
// the two quality settings. Tiles are loaded at this size, and the grid's dimension follows from
// it.
float LinePolygonAnnotationView::Mapzoomlevel() const
{
    zx::MapView* map = getMapView();
    float level = map ? zoomLevelFor(map->region().span.longitudeDelta, map->bounds().width()) : 0;
    return cRidge::mapZoomToFileEx(level, m_pstrURL_, m_iCfgCellularZoom_, m_iCfgWiFiZoom_);
}

int LinePolygonAnnotationView::getTileDimension() const
{
    return cRidge::getDimensionForZoom(Mapzoomlevel());
}

int LinePolygonAnnotationView::getMaxPossibleZoom(int, bool) const
{
    return static_cast<int>(Mapzoomlevel());
}

// Tells whether a tile is on screen, or the whole overlay when x and y are both -1. For an overlay
// 400 high starting at 0 and a dimension of 4, row 2 is tested from 2 x 100 - 100 = 100 with a
// height of 200, so from 100 to 300.
bool LinePolygonAnnotationView::getVisibility(int dimension, int x, int y) const
{
    auto* annotation = getOverlayAnnotation();
    zx::MapView* map = getMapView();
    if (!annotation || !map)
        return false;
    zx::MapRect whole = annotation->getAnnotationRect();
    zx::MapRect area = whole;
    if (x != -1 || y != -1) {
        // Also keeps the divisions below from dividing by zero.
        if (dimension < 1)
            return false;
        double width = whole.width() / dimension;
        double height = whole.height() / dimension;
        // The tile with the one north of it: a picture's echoes may reach
        // over its top edge.
        area = zx::mapRectMake(whole.minX() + width * x, whole.minY() + height * y - height, width, 2 * height);
    }
    // An area whose origin is exactly (0, 0) is reported as not visible, whatever its size.
    if (area.origin.x == 0 && area.origin.y == 0)
        return false;
    return onScreen(area, visibleRects(*map));
}

bool LinePolygonAnnotationView::isVisible() const
{
    return getVisibility(getTileDimension(), -1, -1);
}

void LinePolygonAnnotationView::setTilesVisibility(bool visibility, int dimension)
{
    m_mapTiles.setVisibilityForDimension(dimension, visibility);
}

// The tiles take the new value at once; the view's own alpha takes it up at the next setActive.
void LinePolygonAnnotationView::setTransparency(int percent)
{
    m_iTransparency_ = percent;
    m_mapTiles.setTransparency(percent);
}

void LinePolygonAnnotationView::setActive(bool active)
{
    // The setting is a percentage of transparency, so 30 gives an opacity of 0.7. An inactive
    // overlay is half opaque whatever the setting.
    setAlpha(active ? (100 - m_iTransparency_) / 100.0 : 0.5);
    m_mapTiles.setActive(active);
}

// The arguments choose what is measured, not a single tile. All -2 gives the overlay's shift, all
// -1 the overlay's frame in the map's coordinates, and other values the same frame in this view's
// coordinates. Without a map or annotation the result is an empty rectangle.
zx::Rect LinePolygonAnnotationView::GetTileRectEx(int dimension, int x, int y) const
{
    auto* annotation = getOverlayAnnotation();
    zx::MapView* map = getMapView();
    if (dimension == -2 && x == -2 && y == -2) {
        if (!annotation || !map)
            return {};
        const auto& offset = annotation->coordinate_offset();
        // A zero in either coordinate stands for no shift, and the caller then gets 0 by 0.
        if (offset.latitude == 0 || offset.longitude == 0)
            return {};
        zx::Point real = map->convertCoordinateToPoint(annotation->getCoordReal(), this);
        zx::Point shown = map->convertCoordinateToPoint(offset, this);
        // Width and height carry a distance here and may be negative.
        return zx::Rect(0, 0, real.x - shown.x, real.y - shown.y);
    }
    if (!annotation || !map || annotation->points().size() != 4)
        return {};
    // The corners are expected in the order south-west, south-east, north-east, north-west; three
    // of them are enough for an upright rectangle.
    const auto& points = annotation->points();
    const zx::View* target = dimension == -1 && x == -1 && y == -1 ? static_cast<const zx::View*>(map) : this;
    zx::Point southWest = map->convertCoordinateToPoint(points[0], target);
    zx::Point southEast = map->convertCoordinateToPoint(points[1], target);
    zx::Point northWest = map->convertCoordinateToPoint(points[3], target);
    return zx::Rect(southWest.x, northWest.y, southEast.x - southWest.x, southWest.y - northWest.y);
}

// Brings the grid in line with the map after it moved or zoomed. With `lockDimension` the
// dimension and size of the last unlocked call stay in use and tiles off screen are kept; without
// it both are chosen anew and such tiles are dropped.
void LinePolygonAnnotationView::regionChanged(zx::MapView* mapView, bool lockDimension)
{
    auto* annotation = getOverlayAnnotation();
    if (!annotation)
        return;
    zx::Rect offset = GetTileRectEx(-2, -2, -2);
    m_offset = { offset.width(), offset.height() };
    zx::MapRect whole = annotation->getAnnotationRect();
    if (lockDimension || m_blInitRequired) {
        m_blInitRequired = false;
        zx::Rect frame;
        if (mapView) {
            zx::Point northWest = mapView->convertCoordinateToPoint(zx::coordinateForMapPoint(whole.origin), mapView);
            zx::Point southEast
                = mapView->convertCoordinateToPoint(zx::coordinateForMapPoint({ whole.maxX(), whole.maxY() }), mapView);
            frame = zx::Rect(northWest.x, northWest.y, southEast.x - northWest.x, southEast.y - northWest.y);
        }
        // The base method is called because the override would lay out the tiles as well; those of
        // the grid in use get their frames at the end, after new ones have joined.
        zx::OverlayView::setFrame(frame);
    }

    float size = Mapzoomlevel();
    int dimension = getTileDimension();
    // The old dimension is negative until an unlocked pass has stored one, so a first locked call
    // still chooses its own.
    if (lockDimension && m_iOldDimension >= 0) {
        dimension = m_iOldDimension;
        size = m_iOldZoomLevel;
    } else {
        m_iOldDimension = dimension;
        m_iOldZoomLevel = size;
    }
    setTilesVisibility(true, dimension);
    auto grid = m_mapTiles.getTilesFor(dimension);
    if (!grid)
        return;

    for (int y = 0; y < dimension; ++y) {
        for (int x = 0; x < dimension; ++x) {
            const auto& held = grid->getObjectAtX(x, y);
            bool visible = getVisibility(dimension, x, y);
            // Unloading also cancels the tile's downloads in flight. A locked pass skips this and
            // leaves the tile in its slot.
            if (!visible && !lockDimension) {
                if (held)
                    grid->unloadTile(held.get());
                continue;
            }
            // A slot already filled is left alone, so its tile keeps its picture and load states.
            if (!visible || held)
                continue;
            auto tile = std::make_shared<LinePolygonAnnotationInternalView>(this);
            // Position and item are set before the first load: answers are routed back by
            // dimension, x and y.
            tile->setM_iDimension(dimension);
            tile->setM_iPositionY(y);
            tile->setM_iPositionX(x);
            tile->setM_pstrURL(m_pstrURL_);
            tile->setM_sClass(m_sClass_);
            tile->setM_itemType(m_itemType_);
            grid->setObjectAtX(x, y, tile);
        }
    }

    // Copies: a load may drop nothing, but events reach the page in between.
    int frame = getFrame();
    auto tiles = grid->arrTiles();
    for (const auto& tile : tiles) {
        if (!tile)
            continue;
        // The local `frame` is the frame number and hides the method, hence `this->`.
        tile->setFrameEx(this->frame(), mapView, m_offset.x, m_offset.y);
        tile->setTransparency((100 - m_iTransparency_) / 100.0f);
        tile->setFrame(frame);
        // A hidden tile is laid out and told the frame but downloads nothing.
        if (!tile->isHidden())
            tile->load(size);
    }
}

// Switches the tiles on screen to another frame without making or moving any. Tiles off screen
// keep their old frame until they are next visited.
void LinePolygonAnnotationView::loadFrame(int frame, bool lockDimension)
{
    // Once per frame change: the size asks the settings about the device.
    float size = Mapzoomlevel();
    int dimension = cRidge::getDimensionForZoom(size);
    if (lockDimension && m_iOldDimension >= 0) {
        dimension = m_iOldDimension;
    } else {
        m_iOldDimension = dimension;
        m_iOldZoomLevel = size;
    }
    auto grid = m_mapTiles.getTilesFor(dimension);
    if (!grid)
        return;
    auto tiles = grid->arrTiles();
    for (const auto& tile : tiles) {
        if (!tile || !getVisibility(dimension, tile->m_iPositionX(), tile->m_iPositionY()))
            continue;
        tile->setFrame(frame);
        tile->load(size);
    }
}

// Hands the frame to load() and leaves out setFrame, so the tiles fill the cache while the picture
// shown stays. The frame must be 0 or more, as -1 would mean an ordinary load.
void LinePolygonAnnotationView::preLoadFrame(int frame, bool)
{
    int dimension = getTileDimension();
    auto grid = m_mapTiles.getTilesFor(dimension);
    if (!grid)
        return;
    float size = Mapzoomlevel();
    auto tiles = grid->arrTiles();
    for (const auto& tile : tiles) {
        if (tile && getVisibility(dimension, tile->m_iPositionX(), tile->m_iPositionY()))
            tile->load(size, frame);
    }
}

// Spares the downloads of size `zoom` and reaches only the grid of the present dimension.
void LinePolygonAnnotationView::cancellAllPreLoad(int zoom)
{
    auto grid = m_mapTiles.getTilesFor(getTileDimension());
    if (!grid)
        return;
    auto tiles = grid->arrTiles();
    for (const auto& tile : tiles) {
        if (tile)
            tile->cancellAllDownloads(true, zoom);
    }
}

void LinePolygonAnnotationView::setFrame(const zx::Rect& frame)
{
    zx::OverlayView::setFrame(frame);
    layoutTiles();
}

// The map moves and scales the view between region changes; the tiles
// follow it.
void LinePolygonAnnotationView::layoutTiles()
{
    // Grids of all dimensions are laid out, not only the one in use.
    for (const auto& [dimension, grid] : m_mapTiles.m_mapTiles()) {
        for (const auto& tile : grid->arrTiles()) {
            if (tile)
                tile->setFrameEx(frame(), getMapView(), m_offset.x, m_offset.y);
        }
    }
}

// Has to be called for each request sent with this view as its delegate. shared_from_this needs
// the view to be owned by a shared_ptr and throws otherwise.
void LinePolygonAnnotationView::retainForRequest(const zx::QueuedRequest* request)
{
    pendingRequests()[request] = shared_from_this();
}

// Moves the reference out to the caller before erasing the entry. It may be the last one, and
// dropping it here would destroy the view in the middle of handling the answer. A request that was
// not retained gives null.
std::shared_ptr<zx::View> LinePolygonAnnotationView::releaseForRequest(const zx::QueuedRequest& request)
{
    auto& table = pendingRequests();
    auto it = table.find(&request);
    if (it == table.end())
        return nullptr;
    auto held = std::move(it->second);
    table.erase(it);
    return held;
}

// Null when the grid or the tile has gone since the request was sent. A tile made anew in the same
// place receives the answer instead.
LinePolygonAnnotationInternalView* LinePolygonAnnotationView::tileForRequest(const zx::QueuedRequest& request)
{
    auto cookie = static_cast<std::int64_t>(request.userData());
    auto grid = m_mapTiles.getTilesFor(frameCookie::DimensionFromCookie(cookie));
    if (!grid)
        return nullptr;
    return grid->getObjectAtX(frameCookie::XFromCookie(cookie), frameCookie::YFromCookie(cookie)).get();
}

void LinePolygonAnnotationView::requestFinished(zx::QueuedRequest& request)
{
    // Released when this call ends, after the tile has had the answer.
    auto keepAlive = releaseForRequest(request);
    // Code 0 is an ordinary answer; requestFailed uses the same method with 404.
    if (auto* tile = tileForRequest(request))
        tile->requestDidFinishLoadEx(request, 0);
}

void LinePolygonAnnotationView::requestCancelled(zx::QueuedRequest& request)
{
    auto keepAlive = releaseForRequest(request);
    if (auto* tile = tileForRequest(request))
        tile->requestDidCancel(request);
}

// Whether the server has pictures of the answered tile's place and frame:
// the cache holds the tile at another size, or another tile of its grid at
// the same frame and size. A 404 then most likely means a picture not made
// yet, not an empty place.
bool LinePolygonAnnotationView::regionHasPictures(const zx::QueuedRequest& request, const zx::DownloadCache& cache)
{
    auto cookie = static_cast<std::int64_t>(request.userData());
    auto* tile = tileForRequest(request);
    if (!tile || !m_pstrURL_ || cookie == 0)
        return false;
    int frame = frameCookie::FrameFromCookie(cookie);
    float size = static_cast<float>(frameCookie::ZoomFromCookie(cookie));
    // Empty entries kept for earlier 404s are below the 100 byte minimum and so do not count as
    // pictures. The request's own address is left out, because it is the one that was just
    // answered with 404.
    auto picture = [&](const Text& address) {
        return address && *address != request.url() && cache.isEntryCurrentForURL(*address)
            && LinePolygonAnnotationInternalView::checkImageData(cache.cachedDataForURL(*address), address);
    };
    int dimension = tile->m_iDimension();
    if (picture(
            cRidge::getURL(*m_pstrURL_, frame, dimension, tile->m_iPositionX(), tile->m_iPositionY(), size, &cache)))
        return true;
    auto grid = m_mapTiles.getTilesFor(dimension);
    if (!grid)
        return false;
    for (const auto& other : grid->arrTiles()) {
        if (other && other.get() != tile
            && picture(cRidge::getURL(
                *m_pstrURL_, frame, dimension, other->m_iPositionX(), other->m_iPositionY(), size, nullptr)))
            return true;
    }
    return false;
}

// A 404 is treated as an answer: the tile gets it as finished and marks the picture as missing.
// Any other error goes to the tile as a failure.
void LinePolygonAnnotationView::requestFailed(zx::QueuedRequest& request, const zx::NetError& error)
{
    auto keepAlive = releaseForRequest(request);
    if (error.domain == zx::NetError::httpDomain && error.code == 404) {
        // Remembered as an empty picture until the cache expires it, unless
        // the place has pictures: then the tile shows nothing only while it
        // lives, and a tile made there again asks anew.
        auto cache = request.downloadCache() ? request.downloadCache() : zx::DownloadCache::sharedCache();
        // Stored before the tile hears of it, so whatever its answer sets off already finds the
        // entry.
        if (cache && !regionHasPictures(request, *cache))
            cache->storeEmptyEntryForURL(request.url());
        if (auto* tile = tileForRequest(request))
            tile->requestDidFinishLoadEx(request, 404);
    } else if (auto* tile = tileForRequest(request)) {
        // Nothing is written to the cache here, so a later load can ask the server again.
        tile->requestDidFail(request);
    }
}
