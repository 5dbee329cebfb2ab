/*
 * Keeps the radar and satellite items in one process-wide registry and answers questions about
 * their frames, image sizes, addresses and downloads. createAnnotations refills the registry from
 * a feed; the frame, address and location lookups then read those items, so their answers change
 * with each feed. An address is made by the item whose code matches, and findURL tries it against
 * the disk cache before moving to larger sizes. Picture times are read from the names themselves,
 * by a quick parser first and a date formatter for the rest. Download queues are made on demand,
 * one per image size, in separate tables for display and preloading.
 */
#include "map/layers/cRidge.h"

#include "map/layers/GeometryAnnotation.h"
#include "map/layers/sFrameIndex.h"

#include "feeds/weatherRadarItems.h"
#include "settings/cfgService.h"
#include "settings/settingModes.h"

#include "platform/base/DateFormatter.h"
#include "platform/base/NoDestructor.h"
#include "platform/map/MapView.h"
#include "platform/net/DownloadCache.h"
#include "platform/net/RequestQueue.h"

#include <algorithm>
#include <cstdint>
#include <mutex>
#include <set>
#include <string_view>

namespace {

// The lock guards the two queue tables alone. The other fields have no lock and belong to the main
// thread.
struct Registry {
    std::vector<std::shared_ptr<cRidgeItem>> items;
    std::map<std::string, int> classCounts;
    int maxZoom { 0 };
    std::map<std::string, int> maxZoomPerTile;
    bool cacheMade { false };

    std::mutex queueLock;
    std::map<int, std::shared_ptr<zx::RequestQueue>> displayQueues;
    std::map<int, std::shared_ptr<zx::RequestQueue>> preloadQueues;
};

// Never destroyed: the map layers keep using its request queues until the
// program ends, whose end stops their workers.
Registry& registry()
{
    static zx::NoDestructor<Registry> shared;
    return *shared;
}

// Fixed to GMT and the POSIX locale, so the user's region and clock settings can't change how a
// name is read.
const zx::DateFormatter& pictureNameFormatter()
{
    static const zx::DateFormatter formatter("yyyy-MM-dd'T'HH-mm-ss", zx::TimeZone::gmt(), zx::Locale("en_US_POSIX"));
    return formatter;
}

// Days from 1970-01-01 to a day of the proleptic Gregorian calendar.
std::int64_t daysSince1970(int year, int month, int day)
{
    // January and February count as months 10 and 11 of the year before, which puts the leap day
    // at the very end of a year that starts in March.
    year -= month <= 2 ? 1 : 0;
    int era = year / 400;
    int yearOfEra = year - era * 400;
    // With March as month 0 the term gives the days before each month: 0 for March, 31 for April,
    // 61 for May.
    int dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    int dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    // 146097 is the days in 400 years and 719468 the days from 1 March of year 0 to 1970-01-01.
    // For 2014-05-01: era 5, year of era 14, day of year 61, day of era 5174, so 730485 + 5174 -
    // 719468 = 16191.
    return std::int64_t(era) * 146097 + dayOfEra - 719468;
}

// A picture name's time in its usual form, "2014-05-01T10-00-00" with every
// field in range, read directly: each turn of the wheel reads the names of
// all the tiles in view, and the formatter takes many times as long.
// Anything else (another width, a day the month lacks) is left to the
// formatter, whose answer it is.
std::optional<double> plainPictureTime(std::string_view text)
{
    static constexpr std::string_view kShape = "0000-00-00T00-00-00";
    if (text.size() != kShape.size())
        return std::nullopt;
    // A '0' in the shape stands for any digit, and every other character must match exactly. After
    // this loop number() can convert without checking.
    for (std::size_t i = 0; i < kShape.size(); ++i) {
        bool digit = text[i] >= '0' && text[i] <= '9';
        if (kShape[i] == '0' ? !digit : text[i] != kShape[i])
            return std::nullopt;
    }
    auto number = [&](std::size_t at, std::size_t width) {
        int value = 0;
        for (std::size_t i = at; i < at + width; ++i)
            value = value * 10 + (text[i] - '0');
        return value;
    };
    int year = number(0, 4), month = number(5, 2), day = number(8, 2);
    int hour = number(11, 2), minute = number(14, 2), second = number(17, 2);
    static constexpr int kMonthDays[] = { 31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31 };
    // The month must be checked before it indexes kMonthDays below. Years before 1971 go to the
    // formatter.
    if (year < 1971 || month < 1 || month > 12 || day < 1 || hour > 23 || minute > 59 || second > 59)
        return std::nullopt;
    // 2000 and 2024 are leap years, 2100 is not.
    bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    if (day > kMonthDays[month - 1] + (month == 2 && leap ? 1 : 0))
        return std::nullopt;
    // The day count is 64-bit, so the product in seconds doesn't overflow an int for dates past
    // January 2038.
    return double(daysSince1970(year, month, day) * 86400 + hour * 3600 + minute * 60 + second);
}

// The table must be one of the registry's two, as it is the registry's lock that is taken. A new
// entry starts null and is filled under the same lock, so cancelQueues can't meet a null queue.
std::shared_ptr<zx::RequestQueue> queueFor(std::map<int, std::shared_ptr<zx::RequestQueue>>& table, int size)
{
    std::lock_guard guard(registry().queueLock);
    auto& queue = table[size];
    if (!queue)
        queue = std::make_shared<zx::RequestQueue>();
    return queue;
}

void cancelQueues(std::map<int, std::shared_ptr<zx::RequestQueue>>& table, int exceptSize)
{
    // The copied shared pointers keep the queues alive once the lock is released. The queues also
    // stay in the table and are used again.
    std::vector<std::shared_ptr<zx::RequestQueue>> queues;
    {
        std::lock_guard guard(registry().queueLock);
        for (auto& [size, queue] : table) {
            if (exceptSize == -1 || size != exceptSize)
                queues.push_back(queue);
        }
    }
    // Outside the lock: a cancelled request's delegate may ask for a queue.
    for (auto& queue : queues)
        queue->cancelAllRequests();
}

} // namespace

const std::vector<std::shared_ptr<cRidgeItem>>& cRidge::items()
{
    return registry().items;
}

void cRidge::createAnnotations(zx::MapView* mapView, const weatherRadarItems* feed)
{
    // No class with a negative count wipes the counts of all classes, including those set from
    // elsewhere, even when there is no feed.
    updateClassCount(std::nullopt, -1);
    registry().items.clear();
    if (!feed)
        return;

    std::set<std::string> classes;
    Text lastClass;
    for (int32_t k = 0; k < feed->getRidgeCount(); ++k) {
        auto entry = feed->getRidgeByIndex(k);
        if (!entry)
            continue;
        // The general largest size is overwritten by each entry, so the last one in the feed
        // decides it for unknown tiles.
        setMaxZoom(entry->m_iMaxZoom());
        setMaxZoom(entry->m_iMaxZoom(), entry->m_pName());
        auto item = std::make_shared<cRidgeItem>();
        item->setM_dLLlt(entry->m_dullt());
        item->setM_dLLln(entry->m_dulln());
        item->setM_dURlt(entry->m_drblt());
        item->setM_dURln(entry->m_drbln());
        item->setM_scode(entry->m_pName().value_or(""));
        item->setM_sclass(entry->m_pClass());
        // An item without a class counts as radar here, though the item itself keeps its missing
        // class.
        classes.insert(entry->m_pClass().value_or(kRadarClass));
        item->loadFrames(feed);
        registry().items.push_back(item);
        lastClass = entry->m_pClass();
    }
    if (lastClass)
        updateClassCount(lastClass, static_cast<int>(registry().items.size()));
    // The indexes are reset only now, with the new items and their frames in place, once per
    // class.
    for (const auto& name : classes)
        sFrameIndex::sharedFrameManager().resetIndex(name);

    if (!mapView)
        return;
    int level = 1;
    for (const auto& item : registry().items) {
        // The corners go round the rectangle: south-west, south-east, north-east, north-west.
        // Another order would make its edges cross.
        std::vector<zx::LocationCoordinate2D> corners {
            { item->m_dLLlt(), item->m_dLLln() },
            { item->m_dLLlt(), item->m_dURln() },
            { item->m_dURlt(), item->m_dURln() },
            { item->m_dURlt(), item->m_dLLln() },
        };
        auto overlay
            = std::make_shared<GeometryAnnotation>(corners, item->m_scode(), item->m_sclass(), feed->itemType());
        // Levels start at 1 and rise in feed order, so no two overlays of one feed share a level.
        overlay->setZlevel(level++);
        mapView->addOverlay(overlay, zx::OverlayLevel::AboveRoads);
    }
}

void cRidge::updateClassCount(const Text& imageClass, int count)
{
    if (!imageClass) {
        if (count < 0)
            registry().classCounts.clear();
        return;
    }
    registry().classCounts[*imageClass] = count;
}

int cRidge::getMaxFrames(const Text& imageClass, int option)
{
    // For a class whose name lacks "ridge", option 2 answers -1 without looking at any item.
    if (imageClass && option == 2 && imageClass->find(kRadarClass) == std::string::npos)
        return -1;
    // The first item of the class speaks for the whole class, and an item without a class matches
    // any. The stored count is used only when no item matches.
    for (const auto& item : registry().items) {
        if (!item->m_sclass() || item->m_sclass() == imageClass)
            return item->getFrameCount(option);
    }
    if (!imageClass)
        return kDefaultFrameCount;
    auto it = registry().classCounts.find(*imageClass);
    return it == registry().classCounts.end() ? kDefaultFrameCount : it->second;
}

void cRidge::setMaxZoom(int size)
{
    registry().maxZoom = size;
}

void cRidge::setMaxZoom(int size, const Text& tile)
{
    if (tile)
        registry().maxZoomPerTile[*tile] = size;
}

int cRidge::getMaxZoomForClass(const Text& tile)
{
    if (tile) {
        auto it = registry().maxZoomPerTile.find(*tile);
        if (it != registry().maxZoomPerTile.end())
            return it->second;
    }
    return registry().maxZoom;
}

// The largest size sets the finest grid: 200 allows up to 4 tiles a side, 400 up to 8, 800 up to
// 16 and 1600 up to 32. Any other size allows only the whole picture.
bool cRidge::isDimensionAllowed(int dimension, const Text& tile)
{
    switch (getMaxZoomForClass(tile)) {
    case 200:
        return dimension < 5;
    case 400:
        return dimension < 9;
    case 800:
        return dimension < 17;
    case 1600:
        return dimension < 33;
    default:
        return dimension < 2;
    }
}

int cRidge::getDimensionForZoom(float size)
{
    if (size == 200)
        return 4;
    if (size == 400)
        return 8;
    if (size == 800)
        return 16;
    if (size == 1600)
        return 32;
    return 1;
}

float cRidge::mapZoomToFileEx(float zoomLevel, const Text& tile, int cfgCell, int cfgWiFi)
{
    struct Step {
        int size;
        int dimension;
    };
    constexpr Step steps[] = { { 200, 4 }, { 400, 8 }, { 800, 16 }, { 1600, 32 } };
    // A threshold no map zoom level reaches, which switches a size off.
    constexpr int never = 1000;
    // Zoom levels from which each size is used; smaller memories stop at 800.
    int from[4];
    if (cfgService::is256MBDevice()) {
        bool pad = cfgService::isIPad();
        int table[4] = { 7, pad ? 9 : 8, pad ? 10 : 9, never };
        std::copy(table, table + 4, from);
    } else {
        int table[4] = { cfgService::isIPadRetina() ? 7 : 6, 8, 9, 10 };
        std::copy(table, table + 4, from);
    }

    // The thresholds rise, so the loop stops at the first one above the zoom level. A size the
    // tile doesn't allow is passed over and the last allowed one stays: at level 10 on a larger
    // device, a tile with largest size 400 takes 200, then 400, and keeps 400.
    int size = 100;
    for (int k = 0; k < 4; ++k) {
        if (zoomLevel < from[k])
            break;
        if (isDimensionAllowed(steps[k].dimension, tile))
            size = steps[k].size;
        else if (k == 0)
            size = 100;
    }

    int type = cfgService::getConnectionType();
    int quality = type == 1 ? cfgWiFi : type == 2 ? cfgCell : 0;
    // 10 and 25 set the size outright, while 50 and 75 only cap it, so a size of 100 stays 100
    // under them. Other values, including the 0 used for any other connection type, leave the size
    // as it is.
    switch (quality) {
    case 10:
        size = 75;
        break;
    case 25:
        size = 100;
        break;
    case 50:
        size = std::min(size, 200);
        break;
    case 75:
        size = std::min(size, 400);
        break;
    default:
        break;
    }
    return static_cast<float>(size);
}

int cRidge::getNextZoomFor(int size)
{
    // Smaller pictures first; on a cellular connection nothing above 50.
    if (cfgService::getConnectionType() == ectWiFi) {
        if (size < 25)
            return 25;
        return size < 50 ? 50 : -1;
    }
    if (size < 50)
        return 50;
    if (size < 75)
        return 75;
    return size < 100 ? 100 : -1;
}

cRidge::Text cRidge::getURL(
    const std::string& code, int frame, int dimension, int x, int y, float zoom, const zx::DownloadCache* cache)
{
    if (!cache) {
        const cRidgeItem* found = itemForCode(code);
        return found ? found->GetUrl(frame, dimension, x, y, static_cast<int>(zoom)) : std::nullopt;
    }
    return findURL(code, frame, dimension, x, y, zoom, *cache).address;
}

cRidge::FoundURL cRidge::findURL(
    const std::string& code, int frame, int dimension, int x, int y, float zoom, const zx::DownloadCache& cache)
{
    const cRidgeItem* found = itemForCode(code);
    if (!found)
        return {};
    const cRidgeItem& item = *found;
    // An item that can't make the asked address has no such frame, so other sizes needn't be
    // tried.
    Text asked = item.GetUrl(frame, dimension, x, y, static_cast<int>(zoom));
    if (!asked)
        return {};
    if (cache.isEntryCurrentForURL(*asked))
        return { asked, true, true };
    // Each address is looked up once: the asked one is known not held.
    for (int size = static_cast<int>(zoom); size != -1; size = getNextZoomFor(size)) {
        Text address = item.GetUrl(frame, dimension, x, y, size);
        if (address && *address != *asked && cache.isEntryCurrentForURL(*address))
            return { address, true, false };
    }
    return { asked, false, true };
}

// The match is by substring, so "j" finds "j1", and feed order decides between several. The
// pointer is good only until createAnnotations replaces the items.
const cRidgeItem* cRidge::itemForCode(const std::string& code)
{
    auto it = std::find_if(registry().items.begin(), registry().items.end(),
        [&](const auto& item) { return item->m_scode().find(code) != std::string::npos; });
    return it == registry().items.end() ? nullptr : it->get();
}

double cRidge::dateFromUrl(const std::string& address)
{
    // The time runs from the first underscore to the next one, or to a dot if there is none:
    // "r1_2014-05-01T10-00-00_75.gif" and the same name without "_75" give the same time. The part
    // before the time must hold no underscore of its own.
    std::size_t first = address.find('_');
    if (first == std::string::npos)
        return 0;
    std::string rest = address.substr(first + 1);
    std::size_t end = rest.find('_');
    if (end == std::string::npos)
        end = rest.find('.');
    if (end == std::string::npos)
        return 0;
    return dateFromPictureName(std::string_view(rest).substr(0, end));
}

double cRidge::dateFromPictureName(std::string_view name)
{
    if (auto plain = plainPictureTime(name))
        return *plain;
    auto date = pictureNameFormatter().dateFromString(name);
    return date ? date->timeIntervalSince1970() : 0;
}

bool cRidge::checkLocation(const Text& code, zx::MapView* mapView)
{
    // Without a code, a map or a matching item nothing can be ruled out, so the answer is true.
    if (!code || !mapView)
        return true;
    for (const auto& item : registry().items) {
        if (item->m_scode().find(*code) == std::string::npos)
            continue;
        zx::Point southWest = mapView->convertCoordinateToPoint({ item->m_dLLlt(), item->m_dLLln() }, mapView);
        zx::Point northEast = mapView->convertCoordinateToPoint({ item->m_dURlt(), item->m_dURln() }, mapView);
        // Taking the minimum and the absolute difference gives a proper rectangle whichever way
        // the view's axes run.
        zx::Rect area(std::min(southWest.x, northEast.x), std::min(southWest.y, northEast.y),
            std::abs(northEast.x - southWest.x), std::abs(northEast.y - southWest.y));
        return area.intersects(mapView->bounds());
    }
    return true;
}

void cRidge::initCache()
{
    // Later calls return here, so the shared cache is set up once and its age limit isn't set
    // again.
    if (registry().cacheMade)
        return;
    registry().cacheMade = true;
    zx::RequestQueue::mainQueue();
    auto cache = zx::DownloadCache::named(kCacheName);
    cache->setInvalidationAge(kCacheAge);
    zx::DownloadCache::setSharedCache(cache);
}

std::shared_ptr<zx::RequestQueue> cRidge::defaultQueueForZoom(int size)
{
    return queueFor(registry().displayQueues, size);
}

std::shared_ptr<zx::RequestQueue> cRidge::preLoadQueueForZoom(int size)
{
    return queueFor(registry().preloadQueues, size);
}

void cRidge::cancelDownloadsExceptZoom(int size)
{
    cancelQueues(registry().displayQueues, size);
}

void cRidge::cancelAllPreLoadDownloadsExceptZoom(int size)
{
    cancelQueues(registry().preloadQueues, size);
}
