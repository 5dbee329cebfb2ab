#pragma once

#include <optional>
#include <string>

namespace zx {
class AnnotationView;
class MapView;
} // namespace zx

// What the radar and weather map page offers the layers on its map: its map
// view, and the download and frame events of the image overlays' tiles (the
// page turns them into its progress and frame texts). Sizes are image sizes.
// All calls come on the main thread.
class IRadarLayerStatus {
public:
    using Text = std::optional<std::string>;

    virtual ~IRadarLayerStatus() = default;

    virtual zx::MapView* m_mapView() const = 0;

    // A display download was sent, ended (-1 without cookie), failed or was
    // cancelled (0 without cookie).
    virtual void loadEventsStarted(int zoom) { }
    virtual void loadEventsFinished(int zoom) { }
    virtual void loadEventsFailed(int zoom) { }
    virtual void loadEventsCancelled(int zoom) { }
    virtual void preLoadEventsStarted(int zoom) { }
    virtual void preLoadEventsFinished(int zoom) { }
    virtual void preLoadEventsFailed(int zoom) { }
    virtual void preLoadEventsCancelled(int zoom) { }

    // A frame picture was shown (time in seconds since 1970, 0 when its name
    // carries none), or a preloaded one is in the cache.
    virtual void displayingFrameEx(double time, int itemType, int index, const Text& sclass, int count) { }
    virtual void preLoadDisplayingFrameEx(double time, int itemType, int index, const Text& sclass, int count) { }

    // A map point's view was asked for its place.
    virtual void wxAnnotationLocationChangedDelayed(zx::AnnotationView* view) { }
};
