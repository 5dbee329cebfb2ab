#pragma once

#include "map/layers/cRidgeItem.h"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zx {
class DownloadCache;
class MapView;
class RequestQueue;
} // namespace zx

class weatherRadarItems;

// The process-wide registry of radar and satellite image items: the current
// items and their frames, the frame count per image class, the image size
// and tile grid for a map zoom level, picture and tile addresses, the time in
// a picture name, and the picture download queues with their disk cache.
// Never instantiated. Used on the main thread, except the queue tables,
// which have a lock of their own.
class cRidge {
public:
    using Text = std::optional<std::string>;

    static constexpr const char* kRadarClass = "ridge";
    static constexpr const char* kWeatherMapClass = "weathermap";
    static constexpr const char* kCacheName = "VuvozEruzo";
    static constexpr double kCacheAge = 21600; // six hours
    // The frame count of a class nothing has told about.
    static constexpr int kDefaultFrameCount = 7;

    cRidge() = delete;

    // Replaces the items with the feed's (none: just clears them) and puts
    // one rectangle overlay per item on the map, above the roads.
    static void createAnnotations(zx::MapView* mapView, const weatherRadarItems* feed);
    static const std::vector<std::shared_ptr<cRidgeItem>>& items();

    // A missing class with a negative count empties the table; a class gets
    // its count.
    static void updateClassCount(const Text& imageClass, int count);
    static int getMaxFrames(const Text& imageClass) { return getMaxFrames(imageClass, 0); }
    // Option 2 asks for the number of frames before the first forecast one.
    static int getMaxFrames(const Text& imageClass, int option);

    static void setMaxZoom(int size);
    static void setMaxZoom(int size, const Text& tile);
    static int getMaxZoomForClass(const Text& tile);
    static bool isDimensionAllowed(int dimension, const Text& tile);
    static int getDimensionForZoom(float size);
    // The image size for a map zoom level on this device and connection,
    // within the item's largest size and the quality settings of the
    // cellular and WiFi connections.
    static float mapZoomToFileEx(float zoomLevel, const Text& tile, int cfgCell, int cfgWiFi);
    static float mapZoomToFile(float zoomLevel, int cfgCell, int cfgWiFi)
    {
        return mapZoomToFileEx(zoomLevel, std::nullopt, cfgCell, cfgWiFi);
    }
    // The next size to look for in the cache, or -1.
    static int getNextZoomFor(int size);
    // The address of a frame's picture or tile; with a cache, a cached
    // address of another size where the asked one is not cached.
    static Text getURL(
        const std::string& code, int frame, int dimension, int x, int y, float zoom, const zx::DownloadCache* cache);
    // getURL's address with the cache's answer, each address looked up once:
    // held, the cache holds it current; asked, it is of the asked size (held
    // or not: no size was held). No address without the item or its frame.
    struct FoundURL {
        Text address;
        bool held { false };
        bool asked { false };
    };
    static FoundURL findURL(
        const std::string& code, int frame, int dimension, int x, int y, float zoom, const zx::DownloadCache& cache);
    // The item getURL makes addresses from: the first whose code contains
    // `code`; nullptr when there is none.
    static const cRidgeItem* itemForCode(const std::string& code);
    // The frame time in a picture name (seconds since 1970), 0 without one.
    static double dateFromUrl(const std::string& address);
    // The time a picture name gives in the form yyyy-MM-dd'T'HH-mm-ss (GMT),
    // 0 for a name not in it.
    static double dateFromPictureName(std::string_view name);
    // Whether the first item whose code contains `code` may be on the map:
    // false only when it lies wholly outside the map view.
    static bool checkLocation(const Text& code, zx::MapView* mapView);

    // The disk cache and main request queue, made once.
    static void initCache();
    static std::shared_ptr<zx::RequestQueue> defaultQueueForZoom(int size);
    static std::shared_ptr<zx::RequestQueue> preLoadQueueForZoom(int size);
    // -1: every queue; otherwise the queues of every other size.
    static void cancelDownloadsExceptZoom(int size);
    static void cancelAllPreLoadDownloadsExceptZoom(int size);
};
