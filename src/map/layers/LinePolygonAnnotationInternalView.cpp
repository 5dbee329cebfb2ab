#include "map/layers/LinePolygonAnnotationInternalView.h"

#include "map/layers/IRadarLayerStatus.h"
#include "map/layers/LinePolygonAnnotationView.h"
#include "map/layers/cRidge.h"
#include "map/layers/frameCookie.h"
#include "map/layers/myImage.h"

#include "feeds/weatherRadarItem.h"

#include "platform/foundation/FileUtil.h"
#include "platform/net/DownloadCache.h"
#include "platform/net/QueuedRequest.h"
#include "platform/net/RequestQueue.h"
#include "platform/ui/Screen.h"

#include <cmath>

namespace {

int g_liveTiles = 0;

// A point of the view moved to the nearest corner of a device pixel of the
// screen (the pixels the view's window is drawn in).
zx::Point onDevicePixels(const zx::View& view, zx::Point point)
{
    double scale = zx::Screen::mainScreen().scale();
    if (scale <= 0)
        return point;
    zx::Point inRoot = view.convertPointToView(point, nullptr);
    zx::Point snapped(std::round(inRoot.x * scale) / scale, std::round(inRoot.y * scale) / scale);
    return view.convertPointFromView(snapped, nullptr);
}

} // namespace

LinePolygonAnnotationInternalView::LinePolygonAnnotationInternalView(LinePolygonAnnotationView* parent)
{
    ++g_liveTiles;
    if (!parent)
        return;
    m_superview = parent;
    m_pImageView_ = std::make_shared<myImage>(zx::Rect(0, 0, 10, 10));
    parent->addSubview(m_pImageView_);
}

LinePolygonAnnotationInternalView::~LinePolygonAnnotationInternalView()
{
    --g_liveTiles;
    if (m_pImageView_)
        m_pImageView_->removeFromSuperview();
}

int LinePolygonAnnotationInternalView::getInstanceCount()
{
    return g_liveTiles;
}

void LinePolygonAnnotationInternalView::setHidden(bool hidden)
{
    m_hidden = hidden;
    if (m_pImageView_)
        m_pImageView_->setHidden(hidden);
}

int LinePolygonAnnotationInternalView::getLoadState(std::int64_t cookie) const
{
    auto it = m_pLoadStates_.find(cookie);
    return it == m_pLoadStates_.end() ? kStateNone : it->second;
}

void LinePolygonAnnotationInternalView::setLoadState(int state, std::int64_t cookie)
{
    if (cookie == frameCookie::kAll) {
        m_pLoadStates_.clear();
        return;
    }
    m_pLoadStates_[cookie] = state;
}

bool LinePolygonAnnotationInternalView::checkImageData(const std::optional<std::string>& data, const Text&)
{
    return data && data->size() >= kMinimumPictureBytes;
}

IRadarLayerStatus* LinePolygonAnnotationInternalView::getStatusDelegate() const
{
    return m_superview ? m_superview->getStatusDelegate() : nullptr;
}

void LinePolygonAnnotationInternalView::setImage(
    const Text& path, const std::optional<TilePictureCache::FileId>& looked)
{
    if (m_pImageView_)
        m_pImageView_->setImagePath(path, looked);
}

void LinePolygonAnnotationInternalView::setFrame(int frame)
{
    if (frame != m_iFrame)
        m_blFrameChanged_ = true;
    m_iFrame = frame;
}

void LinePolygonAnnotationInternalView::sendDisplaying(bool preload, const std::string& address, int frame)
{
    if (getStatusDelegate())
        sendDisplaying(preload, cRidge::dateFromUrl(address), frame);
}

void LinePolygonAnnotationInternalView::sendDisplaying(bool preload, double time, int frame)
{
    IRadarLayerStatus* status = getStatusDelegate();
    if (!status)
        return;
    int count = cRidge::getMaxFrames(m_sClass_);
    if (preload)
        status->preLoadDisplayingFrameEx(time, m_itemType_, frame, m_sClass_, count);
    else
        status->displayingFrameEx(time, m_itemType_, frame, m_sClass_, count);
}

void LinePolygonAnnotationInternalView::sendFinished(bool preload, int zoom)
{
    IRadarLayerStatus* status = getStatusDelegate();
    if (!status)
        return;
    if (preload)
        status->preLoadEventsFinished(zoom);
    else
        status->loadEventsFinished(zoom);
}

void LinePolygonAnnotationInternalView::request(const std::string& address, std::int64_t cookie, bool preload, int zoom)
{
    setLoadState(kStateLoading, cookie);
    if (IRadarLayerStatus* status = getStatusDelegate()) {
        if (preload)
            status->preLoadEventsStarted(zoom);
        else
            status->loadEventsStarted(zoom);
    }
    if (!m_superview)
        return;
    auto download = zx::QueuedRequest::create(address, m_superview);
    download->setUserData(static_cast<std::uint64_t>(cookie));
    download->setCachePolicy(zx::CachePolicy::Default);
    m_superview->retainForRequest(download.get());
    auto queue = preload ? cRidge::preLoadQueueForZoom(zoom) : cRidge::defaultQueueForZoom(zoom);
    queue->addRequest(download);
}

void LinePolygonAnnotationInternalView::load(float zoom, int frameIndex)
{
    bool preload = frameIndex >= 0;
    int frame = preload ? frameIndex : m_iFrame;
    auto cache = zx::DownloadCache::sharedCache();
    if (!cache || !m_pstrURL_)
        return;
    int size = static_cast<int>(zoom);
    auto key = addressKey(frame, size);
    // A copy: the status calls below may load this tile again.
    std::optional<TileAddressMemo::Entry> kept;
    std::uint64_t keptBytes = 0;
    std::optional<TilePictureCache::FileId> keptFile;
    if (auto found = key ? m_addresses.find(frame, *key, *cache) : std::nullopt) {
        kept = *found->entry;
        keptBytes = found->bytes;
        keptFile = found->file;
    }
    Text address;
    bool held = true;
    if (kept) {
        address = kept->address;
    } else {
        // The cache is asked once for each address tried: a turn of the
        // wheel loads every tile in view at a size not yet fetched.
        auto found = cRidge::findURL(*m_pstrURL_, frame, m_iDimension_, m_iPositionX_, m_iPositionY_, zoom, *cache);
        address = found.address;
        // Pictures come from the web only; a feed naming a local file or
        // another scheme gets nothing fetched or shown.
        if (!address || !weatherRadarItem::isWebAddress(*address))
            return;
        held = found.held;
        // Kept only where the cache held the asked size: another size stands
        // in only until the asked one comes, which must then be found.
        if (held && key && found.asked)
            m_addresses.keep(frame, *key,
                TileAddressMemo::Entry { *address, cache->pathForURL(*address), cRidge::dateFromUrl(*address) });
    }

    // A whole picture may be shown from any cached size at once.
    if (!held && m_iDimension_ == 1) {
        auto plain = cRidge::findURL(*m_pstrURL_, frame, 1, m_iPositionX_, m_iPositionY_, 0, *cache);
        if (plain.address && plain.held) {
            // Told by the file's size, as a held picture below.
            std::string path = cache->pathForURL(*plain.address);
            auto bytes = zx::FileUtil::size(path);
            if (bytes && *bytes >= kMinimumPictureBytes) {
                if (!preload)
                    setImage(path);
                sendDisplaying(preload, *address, frame);
                return;
            }
            if (!preload)
                setImage(std::nullopt);
        }
    }

    std::int64_t cookie = frameCookie::makeCookie(frame, m_iDimension_, m_iPositionX_, m_iPositionY_, size, preload);
    int state = getLoadState(cookie);
    if (!held) {
        if (state == kStateNone || state == kStateDone) {
            request(*address, cookie, preload, size);
            if (!preload)
                m_blFrameChanged_ = false;
            return;
        }
    } else if (state != kStateMissing) {
        if (state == kStateDone && (preload || !m_blFrameChanged_)) {
            if (!preload)
                m_blFrameChanged_ = false;
            return;
        }
        setLoadState(kStateLoading, cookie);
        if (!preload) {
            // The entry is current (held): a picture of 100 bytes or more is
            // shown, told by the file's size rather than by reading it, as an
            // animation asks for the same pictures again and again.
            std::string path = kept ? kept->path : cache->pathForURL(*address);
            auto bytes = kept ? std::optional<std::uint64_t>(keptBytes) : zx::FileUtil::size(path);
            if (bytes && *bytes >= kMinimumPictureBytes)
                setImage(path, keptFile);
            else
                setImage(std::nullopt);
        }
        if (kept)
            sendDisplaying(preload, kept->time, frame);
        else
            sendDisplaying(preload, *address, frame);
        setLoadState(kStateDone, cookie);
    }
    if (!preload)
        m_blFrameChanged_ = false;
}

std::optional<TileAddressMemo::Key> LinePolygonAnnotationInternalView::addressKey(int frame, int size) const
{
    const cRidgeItem* item = m_pstrURL_ ? cRidge::itemForCode(*m_pstrURL_) : nullptr;
    if (!item || frame < 0 || frame >= static_cast<int>(item->m_pFrames().size()))
        return std::nullopt;
    return TileAddressMemo::Key { item->m_scode(), item->m_pFrames()[static_cast<std::size_t>(frame)].m_pstrFile(),
        m_iDimension_, m_iPositionX_, m_iPositionY_, size };
}

void LinePolygonAnnotationInternalView::requestDidFinishLoadEx(zx::QueuedRequest& request, int code)
{
    auto cookie = static_cast<std::int64_t>(request.userData());
    bool preload = false;
    int frame = -1;
    if (cookie != 0) {
        preload = frameCookie::preloadFromCookie(cookie);
        frame = frameCookie::FrameFromCookie(cookie);
        setLoadState(code != 0 ? kStateMissing : kStateDone, cookie);
        sendFinished(preload, frameCookie::ZoomFromCookie(cookie));
    } else {
        sendFinished(false, -1);
    }
    if (!request.response() && !request.didUseCachedResponse())
        return;
    if (code == 0 && frame == getFrame() && !preload && request.responseData().size() >= kMinimumPictureBytes) {
        auto cache = request.downloadCache() ? request.downloadCache() : zx::DownloadCache::sharedCache();
        if (cache) {
            if (auto path = cache->pathToCachedDataForURL(request.url()))
                setImage(path);
        }
    }
    sendDisplaying(preload, request.url(), getFrame());
}

// A download that did not end is tried again at the next load of its frame,
// so a passing failure does not leave the tile blank.
void LinePolygonAnnotationInternalView::requestDidCancel(zx::QueuedRequest& request)
{
    auto cookie = static_cast<std::int64_t>(request.userData());
    if (cookie != 0 && getLoadState(cookie) == kStateLoading)
        setLoadState(kStateNone, cookie);
    IRadarLayerStatus* status = getStatusDelegate();
    if (!status)
        return;
    int zoom = cookie != 0 ? frameCookie::ZoomFromCookie(cookie) : 0;
    if (cookie != 0 && frameCookie::preloadFromCookie(cookie))
        status->preLoadEventsCancelled(zoom);
    else
        status->loadEventsCancelled(zoom);
}

void LinePolygonAnnotationInternalView::requestDidFail(zx::QueuedRequest& request)
{
    auto cookie = static_cast<std::int64_t>(request.userData());
    if (cookie != 0 && getLoadState(cookie) == kStateLoading)
        setLoadState(kStateNone, cookie);
    IRadarLayerStatus* status = getStatusDelegate();
    if (!status)
        return;
    int zoom = cookie != 0 ? frameCookie::ZoomFromCookie(cookie) : 0;
    if (cookie != 0 && frameCookie::preloadFromCookie(cookie))
        status->preLoadEventsFailed(zoom);
    else
        status->loadEventsFailed(zoom);
}

void LinePolygonAnnotationInternalView::cancellAllDownloads(bool keep, int zoom)
{
    IRadarLayerStatus* status = getStatusDelegate();
    if (!status)
        return;
    bool first = true;
    for (auto& [cookie, state] : m_pLoadStates_) {
        if (state != kStateLoading)
            continue;
        int size = frameCookie::ZoomFromCookie(cookie);
        if (keep && size == zoom)
            continue;
        if (first) {
            cRidge::cancelDownloadsExceptZoom(size);
            first = false;
        }
        state = kStateNone;
        status->loadEventsCancelled(size);
    }
}

void LinePolygonAnnotationInternalView::setFrameEx(const zx::Rect& frame, zx::MapView*, double deltax, double deltay)
{
    if (!m_pImageView_ || m_iDimension_ < 1)
        return;
    double width = frame.width() / m_iDimension_;
    double height = frame.height() / m_iDimension_;
    // Each edge lies on the screen's device pixels, rounded from where the
    // grid puts it, as the base map lays its own tiles: neighbours (also
    // those of the next overlay) share an exact edge, so no pixel is covered
    // by two tiles and no seam shows where they meet, and the overlay's fade
    // can be drawn on each tile alone.
    zx::Point topLeft(deltax + width * m_iPositionX_, deltay + height * m_iPositionY_);
    zx::Point bottomRight(deltax + width * (m_iPositionX_ + 1), deltay + height * (m_iPositionY_ + 1));
    if (m_superview) {
        topLeft = onDevicePixels(*m_superview, topLeft);
        bottomRight = onDevicePixels(*m_superview, bottomRight);
    }
    m_pImageView_->setFrame(zx::Rect(topLeft.x, topLeft.y, bottomRight.x - topLeft.x, bottomRight.y - topLeft.y));
}

void LinePolygonAnnotationInternalView::setTransparency(float alpha)
{
    if (m_pImageView_)
        m_pImageView_->setAlpha(alpha);
}

bool LinePolygonAnnotationInternalView::getVisibility(int, int, int) const
{
    if (!m_superview)
        return false;
    return m_superview->getVisibility(m_iDimension_, m_iPositionX_, m_iPositionY_);
}

zx::Rect LinePolygonAnnotationInternalView::getRect() const
{
    if (!m_superview || m_iDimension_ < 1)
        return {};
    zx::Rect whole = m_superview->GetTileRectEx(0, 0, 0);
    double width = whole.width() / m_iDimension_;
    double height = whole.height() / m_iDimension_;
    return zx::Rect(whole.minX() + width * m_iPositionX_, whole.minY() + height * m_iPositionY_, width, height);
}
