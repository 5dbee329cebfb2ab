#pragma once

#include "map/layers/TileAddressMemo.h"

#include "platform/gfx/Rect.h"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>

namespace zx {
class MapView;
class QueuedRequest;
} // namespace zx

class IRadarLayerStatus;
class LinePolygonAnnotationView;
class myImage;

// One tile of a radar or satellite overlay: position (x, y) in an n x n grid
// over the overlay, the frame it shows and the image view that shows it. It
// finds its picture in the disk cache or downloads it through the queue of
// its image size, and keeps the state of each download it made (keyed by
// frameCookie): 0 none, 1 loading, 2 done, 3 the server has no such picture.
// A plain object on the main thread; its image view lives in the overlay
// view.
class LinePolygonAnnotationInternalView {
public:
    using Text = std::optional<std::string>;
    enum : int { kStateNone = 0, kStateLoading = 1, kStateDone = 2, kStateMissing = 3 };
    // Picture data shorter than this is no picture.
    static constexpr std::size_t kMinimumPictureBytes = 100;

    // A parent that is an overlay view receives the tile's image view.
    explicit LinePolygonAnnotationInternalView(LinePolygonAnnotationView* parent);
    ~LinePolygonAnnotationInternalView();
    LinePolygonAnnotationInternalView(const LinePolygonAnnotationInternalView&) = delete;
    LinePolygonAnnotationInternalView& operator=(const LinePolygonAnnotationInternalView&) = delete;

    // Shows the current frame.
    void load(float zoom) { load(zoom, -1); }
    // A frame of 0 or more is preloaded into the cache and not shown.
    void load(float zoom, int frameIndex);

    int getLoadState(std::int64_t cookie) const;
    // The reserved all-downloads cookie empties the table.
    void setLoadState(int state, std::int64_t cookie);
    const std::map<std::int64_t, int>& m_pLoadStates() const { return m_pLoadStates_; }
    static bool checkImageData(const std::optional<std::string>& data, const Text& address);

    // Answers of the request package, forwarded by the overlay view. A code
    // of 404 marks the picture as missing for good.
    void requestDidFinishLoadEx(zx::QueuedRequest& request, int code);
    void requestDidCancel(zx::QueuedRequest& request);
    void requestDidFail(zx::QueuedRequest& request);

    // Forgets the downloads in flight (except those of `zoom` when `keep` is
    // set), reporting each as cancelled.
    void cancellAllDownloads(bool keep, int zoom);
    IRadarLayerStatus* getStatusDelegate() const;
    void setImage(const Text& path, const std::optional<TilePictureCache::FileId>& looked = std::nullopt);

    // Lays the image view out as this tile's share of the overlay view's frame,
    // its edges on the screen's device pixels.
    void setFrameEx(const zx::Rect& frame, zx::MapView* map, double deltax, double deltay);
    void setTransparency(float alpha);
    int getFrame() const { return m_iFrame; }
    void setFrame(int frame);
    void setActive(bool active) { m_blFrameChanged_ = true; }
    bool getVisibility(int dimension, int x, int y) const;
    zx::Rect getRect() const;

    static int getInstanceCount();

    const Text& m_pstrURL() const { return m_pstrURL_; }
    void setM_pstrURL(Text code) { m_pstrURL_ = std::move(code); }
    const Text& m_sClass() const { return m_sClass_; }
    void setM_sClass(Text imageClass) { m_sClass_ = std::move(imageClass); }
    int m_itemType() const { return m_itemType_; }
    void setM_itemType(int type) { m_itemType_ = type; }
    int m_iDimension() const { return m_iDimension_; }
    void setM_iDimension(int dimension) { m_iDimension_ = dimension; }
    int m_iPositionX() const { return m_iPositionX_; }
    void setM_iPositionX(int x) { m_iPositionX_ = x; }
    int m_iPositionY() const { return m_iPositionY_; }
    void setM_iPositionY(int y) { m_iPositionY_ = y; }
    bool m_blFrameChanged() const { return m_blFrameChanged_; }
    bool isHidden() const { return m_hidden; }
    void setHidden(bool hidden);
    const std::shared_ptr<myImage>& m_pImageView() const { return m_pImageView_; }
    LinePolygonAnnotationView* superview() const { return m_superview; }

private:
    void sendDisplaying(bool preload, const std::string& address, int frame);
    void sendDisplaying(bool preload, double time, int frame);
    // The key the frame's address is kept under at this size, nullopt when
    // the tile's item or frame is unknown.
    std::optional<TileAddressMemo::Key> addressKey(int frame, int size) const;
    void sendFinished(bool preload, int zoom);
    void request(const std::string& address, std::int64_t cookie, bool preload, int zoom);

    int m_iFrame { -1 };
    std::shared_ptr<myImage> m_pImageView_;
    Text m_pstrURL_;
    Text m_sClass_;
    int m_itemType_ { 0 };
    std::map<std::int64_t, int> m_pLoadStates_;
    bool m_blFrameChanged_ { false };
    bool m_hidden { false };
    LinePolygonAnnotationView* m_superview { nullptr };
    int m_iPositionX_ { -1 };
    int m_iPositionY_ { -1 };
    int m_iDimension_ { -1 };
    TileAddressMemo m_addresses;
};
