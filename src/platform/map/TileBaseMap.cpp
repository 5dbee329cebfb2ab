/*
 * Draws a raster base map from tiles fetched by URL. A drawing pass works out which tiles cover
 * the rect, draws those in memory and requests the rest. A finished request stores its image and
 * calls the arrival handler, so that the owner can draw again. A URL goes from pending to either
 * loaded or failed, and a failed one is not requested again by this object.
 */
#include "platform/map/TileBaseMap.h"

#include "platform/map/MapTiles.h"

#include <platform/net/DownloadCache.h>
#include <platform/net/RequestQueue.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace zx {

namespace {

    void replaceAll(std::string& text, const std::string& key, const std::string& value)
    {
        // The search goes on behind the inserted value, so a value that contains the key is not
        // expanded again.
        for (auto at = text.find(key); at != std::string::npos; at = text.find(key, at + value.size()))
            text.replace(at, key.size(), value);
    }

    // Decoded tiles kept in memory; the disk cache keeps the rest.
    constexpr std::size_t kMemoryTiles = 256;

} // namespace

TileBaseMap::TileBaseMap(std::string urlTemplate, std::shared_ptr<DownloadCache> cache)
    : m_template(std::move(urlTemplate))
    , m_cache(cache ? std::move(cache) : DownloadCache::named("MapTiles"))
{ }

TileBaseMap::~TileBaseMap()
{
    // The requests have this object as their delegate, so that link is cut before they are
    // cancelled.
    for (auto& [url, request] : m_pending) {
        request->clearDelegate();
        request->cancel();
    }
}

std::optional<std::string> TileBaseMap::urlTemplateFromEnvironment(const char* variable)
{
    const char* text = std::getenv(variable);
    if (!text || !*text)
        return std::nullopt;
    return std::string(text);
}

std::string TileBaseMap::urlForTile(int z, int x, int y) const
{
    std::string url = m_template;
    replaceAll(url, "{z}", std::to_string(z));
    replaceAll(url, "{x}", std::to_string(x));
    replaceAll(url, "{y}", std::to_string(y));
    return url;
}

void TileBaseMap::drawMapRect(const MapRect& mapRect, double zoomScale, GraphicsContext& context)
{
    if (mapRect.isEmpty() || zoomScale <= 0)
        return;
    int z = std::clamp(MapTiles::zoomLevelForZoomScale(zoomScale), 0, kMaximumZoomLevel);
    int count = 1 << z;
    double size = kMapWorldSize / count;
    int firstX = static_cast<int>(std::floor(mapRect.minX() / size));
    // Taking one off the ceiling leaves out a tile that the rect only touches: a right edge at
    // exactly 3 tile sizes ends at column 2.
    int lastX = static_cast<int>(std::ceil(mapRect.maxX() / size)) - 1;
    // Rows stop at the top and bottom of the world, while columns may run past its sides.
    int firstY = std::max(0, static_cast<int>(std::floor(mapRect.minY() / size)));
    int lastY = std::min(count - 1, static_cast<int>(std::ceil(mapRect.maxY() / size)) - 1);
    for (int y = firstY; y <= lastY; ++y) {
        for (int x = firstX; x <= lastX; ++x) {
            // Adding count makes a negative remainder positive: with 4 columns, x = -1 fetches
            // column 3. The image is still drawn at the unwrapped x, so the world repeats
            // sideways.
            int wrapped = ((x % count) + count) % count;
            std::string url = urlForTile(z, wrapped, y);
            auto image = m_images.find(url);
            if (image == m_images.end()) {
                request(url);
                continue;
            }
            context.drawImage(*image->second, Rect(x * size, y * size, size, size));
        }
    }
}

void TileBaseMap::request(const std::string& url)
{
    // Each pass asks again for the tiles it lacks, so URLs under way or failed are filtered here.
    if (m_pending.count(url) || m_failed.count(url))
        return;
    auto queued = QueuedRequest::create(url, this);
    queued->setDownloadCache(m_cache);
    m_pending[url] = queued;
    RequestQueue::mainQueue().addRequest(queued);
}

void TileBaseMap::requestFinished(QueuedRequest& request)
{
    std::string url = request.url();
    m_pending.erase(url);
    auto image = request.responseStatusCode() < 400 ? Image::fromData(request.responseData()) : nullptr;
    // An error status and data that gives no image both mark the URL as failed, without calling
    // the arrival handler.
    if (!image) {
        m_failed.insert(url);
        return;
    }
    if (m_images.size() >= kMemoryTiles)
        m_images.erase(m_images.begin());
    m_images[url] = image;
    if (m_arrived)
        m_arrived();
}

void TileBaseMap::requestFailed(QueuedRequest& request, const NetError&)
{
    m_failed.insert(request.url());
    m_pending.erase(request.url());
}

} // namespace zx
