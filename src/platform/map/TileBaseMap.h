#pragma once

#include "platform/geo/MapGeometry.h"

#include <platform/gfx/GraphicsContext.h>
#include <platform/gfx/Image.h>
#include <platform/net/QueuedRequest.h>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>

namespace zx {

class DownloadCache;

// Raster base-map tiles from an XYZ tile server ("{z}", "{x}" and "{y}" in
// the URL template), loaded through the request queue and kept in the
// "MapTiles" disk cache. Use it on the main thread.
class TileBaseMap : public QueuedRequestDelegate {
public:
    explicit TileBaseMap(std::string urlTemplate, std::shared_ptr<DownloadCache> cache = nullptr);
    ~TileBaseMap() override;
    TileBaseMap(const TileBaseMap&) = delete;
    TileBaseMap& operator=(const TileBaseMap&) = delete;

    // The environment variable's value (ZEPHYRIX_TILE_URL by default), when set.
    static std::optional<std::string> urlTemplateFromEnvironment(const char* variable = "ZEPHYRIX_TILE_URL");
    static constexpr int kMaximumZoomLevel = 19;

    const std::string& urlTemplate() const { return m_template; }
    std::string urlForTile(int z, int x, int y) const;

    // Draws the server's tiles that cover mapRect and have arrived, and asks
    // for the others; the context's user space is map points.
    void drawMapRect(const MapRect& mapRect, double zoomScale, GraphicsContext& context);
    // Told on the main loop whenever a tile arrives.
    void setTileArrivedHandler(std::function<void()> handler) { m_arrived = std::move(handler); }
    std::size_t loadedTileCount() const { return m_images.size(); }

    void requestFinished(QueuedRequest& request) override;
    void requestFailed(QueuedRequest& request, const NetError& error) override;

private:
    void request(const std::string& url);

    std::string m_template;
    std::shared_ptr<DownloadCache> m_cache;
    std::map<std::string, ImagePtr> m_images;
    std::map<std::string, std::shared_ptr<QueuedRequest>> m_pending;
    std::set<std::string> m_failed;
    std::function<void()> m_arrived;
};

} // namespace zx
