/*
 * Gathers a store's settings, the device facts, the watch session and the contents of two folders
 * into one block of text. getAppDebugString drives it: it formats the settings entries first, with
 * getDeviceInfoString supplying one of them, then walks the documents and caches folders and
 * appends their listings. The values are read one after another under no common lock here, so a
 * setting changed meanwhile may show in one entry and not in another. Thread numbering and the
 * shared file manager stand apart from the report; each keeps process-wide state that several
 * threads may reach.
 */
#include "settings/Diagnostics.h"

#include "settings/DeviceFacts.h"
#include "settings/cfgService.h"

#include "settings/UIDeviceHardware.h"
#include "settings/cfgFileManager.h"
#include "settings/ewtWidgetType.h"

#include "platform/base/DateFormatter.h"
#include "platform/base/Format.h"
#include "platform/base/NoDestructor.h"
#include "platform/foundation/FileUtil.h"
#include "platform/foundation/Paths.h"
#include "platform/location/LocationServices.h"
#include "platform/runtime/Application.h"
#include "platform/runtime/RunLoop.h"
#include "platform/runtime/Thread.h"
#include "platform/services/WatchSession.h"

#include <atomic>
#include <mutex>

namespace {

// Line feed first, then carriage return. The formats below spell out the same pair in their own
// literals, so a change here alone leaves the report with mixed breaks.
constexpr const char* kLineBreak = "\n\r";
constexpr const char* kMissing = "(null)";

// An empty text stays empty and only an absent one becomes the mark, so the report tells the two
// apart.
std::string textOrMissing(const cfgService::Text& text)
{
    return text.value_or(kMissing);
}

// The origin is fixed at zero, since a size has none: 1170 by 2532 gives {{0, 0}, {1170, 2532}}.
std::string rectangleText(const zx::ScreenSize& size)
{
    return zx::format("{{0, 0}, {%g, %g}}", size.width, size.height);
}

struct Listing {
    std::string text;
    std::uint64_t bytes { 0 };
};

// Every entry below a folder with its modification day and size, then the total.
Listing folderListing(const std::string& folder)
{
    zx::DateFormatter day;
    day.setDateStyle(zx::DateFormatter::Style::Short);
    day.setTimeStyle(zx::DateFormatter::Style::None);
    Listing listing;
    int number = 0;
    for (const zx::FileUtil::Entry& entry : zx::FileUtil::listRecursive(folder)) {
        ++number;
        // Drops the folder and the separator after it: for "/a/docs" (7 characters),
        // "/a/docs/x.txt" is cut at 8 and leaves "x.txt". The folder must therefore come without a
        // trailing slash. The min keeps the start within the path, because substr throws when it
        // lies beyond the end.
        std::string relative = entry.path.substr(std::min(entry.path.size(), folder.size() + 1));
        // A time of zero or less leaves the day blank.
        std::string modified
            = entry.modificationTime > 0 ? day.stringFromDate(zx::Date(entry.modificationTime)) : std::string();
        listing.text += zx::format("\n\r%d) %@ --- %@ --- %llu", number, relative, modified, entry.size);
        listing.bytes += entry.size;
    }
    // Whole kilobytes, rounded down: 1535 bytes print as 1 KB. The exact byte count stays in the
    // listing for the caller's total.
    listing.text += zx::format("\n\r--total %d items with %llu KB", number, listing.bytes / 1024);
    return listing;
}

std::uint64_t folderBytes(const std::string& folder)
{
    std::uint64_t bytes = 0;
    for (const zx::FileUtil::Entry& entry : zx::FileUtil::listRecursive(folder))
        bytes += entry.size;
    return bytes;
}

std::string activationText(const zx::WatchSession& session)
{
    return session.isActivated() ? "Act" : "NotAct";
}

// Starts at 2 because the main thread is always 1. Atomic, so two threads asking at once get
// different numbers.
std::atomic<int> s_nextThreadNumber { 2 };

int currentThreadNumber()
{
    if (zx::RunLoop::isMainThread())
        return 1;
    // Initialised once in each thread, so a thread keeps its number for life. Numbers follow the
    // order in which threads first ask, not the order they started.
    thread_local int number = s_nextThreadNumber.fetch_add(1);
    return number;
}

std::string currentThreadDescription()
{
    std::string name = zx::Thread::currentName();
    return zx::format("<Thread: %p>{number = %d, name = %@}", static_cast<const void*>(&name), currentThreadNumber(),
        name.empty() ? std::string(kMissing) : name);
}

std::mutex& janitorLock()
{
    static std::mutex lock;
    return lock;
}

} // namespace

std::shared_ptr<cfgFileManager> Diagnostics::sharedFileManager()
{
    // Never destroyed: a reload on a worker thread may still ask for it while
    // the process exits.
    static zx::NoDestructor<std::shared_ptr<cfgFileManager>> janitor;
    // Covers both the check and the creation, so threads calling first at the same time share one
    // manager. The returned pointer is copied before the lock is released.
    std::lock_guard guard(janitorLock());
    if (!*janitor)
        *janitor = std::make_shared<cfgFileManager>();
    return *janitor;
}

std::string Diagnostics::getDeviceInfoString()
{
    // A probe's facts decide the scales and bounds printed here, while the version text is read
    // straight from the device profile.
    DeviceFacts::ScreenFacts facts = DeviceFacts::screenFacts();
    return zx::format("[ios:%@ devscale:%f natscale:%f bnds:%@ ipX:%d ipXMax:%d ipXR:%d  ip5.5:%d ip4.7:%d ip4:%d "
                      "ip3:%d retina:%d ipad:%d ipadretina:%d ipad105:%d ipad129:%d arm64:%d]",
        zx::DeviceProfile::systemVersion(), facts.scale, facts.nativeScale, rectangleText(facts.nativeBounds),
        DeviceFacts::isIPhoneX(), DeviceFacts::isIPhoneXMax(), DeviceFacts::isIPhoneXR(), DeviceFacts::isIPhone5Inch(),
        DeviceFacts::isIPhone4_7Inch(), DeviceFacts::isiPhone4Inch(), DeviceFacts::isiPhone3Inch(),
        DeviceFacts::isRetinaDisplay(), DeviceFacts::isIPad(), DeviceFacts::isIPadRetina(), DeviceFacts::isIPadPro105(),
        DeviceFacts::isIPadPro129(), DeviceFacts::is64bit());
}

// Keeps what stands between the braces of the description and removes the "number = " label:
// "{number = 3, name = (null)}" becomes "3, name = (null)". The text ends at the first closing
// brace, so a thread name containing one is cut there. Without an opening brace, or with nothing
// after it, the whole description is returned.
std::string Diagnostics::getCurrentThreadID()
{
    std::string description = currentThreadDescription();
    size_t open = description.find('{');
    if (open == std::string::npos || open + 1 >= description.size())
        return description;
    std::string inner = description.substr(open + 1);
    inner = inner.substr(0, inner.find('}'));
    // 9 is the length of "number = ". Each search starts over after an erase, so the label also
    // goes from a thread name that holds it.
    for (size_t at = inner.find("number = "); at != std::string::npos; at = inner.find("number = "))
        inner.erase(at, 9);
    return inner;
}

std::string Diagnostics::getAppDebugString(cfgService& settings)
{
    // Leaves before the location services, the watch session or the folders are touched.
    if (settings.isWidgetType(ewtAnyWidget))
        return "watchOS or Widget or Intent or Service";

    auto& locationServices = zx::LocationServices::shared();
    std::shared_ptr<zx::WatchSession> session = settings.watchSession();
    // Stays as it is both without a session and when the session reports that it is not supported.
    std::string watchLine = "wcs:nil";
    if (session && session->isSupported()) {
        watchLine
            = zx::format("wcs:%@ (state=%@) pair:%@ reach:%@ app:%@ compl:%d crem:%d", "y", activationText(*session),
                session->isPaired() ? "paired" : "not paired", "n", session->isWatchAppInstalled() ? "instl" : "no app",
                session->isComplicationEnabled() ? 1 : 0, session->remainingComplicationUserInfoTransfers());
    }
    // Bytes to megabytes of 1024 * 1024: 3145728 bytes give 3.0.
    float urlCacheMB = static_cast<float>(folderBytes(cfgFileManager::urlCacheFolder())) / 1048576.0f;

    // The order here is the order in the report. Some entries hold several lines of their own,
    // joined by the same break that the loop below puts after each entry.
    const std::string entries[] = {
        zx::format("ver=%@,%@", settings.getAppVersionBuild(), settings.getAppID()),
        zx::format("hw=%@", textOrMissing(UIDeviceHardware::platform())),
        zx::format("bf=%d,ls=%d,lsa=%d", static_cast<int>(zx::Application::shared().backgroundRefreshStatus()),
            locationServices.servicesEnabled() ? 1 : 0, static_cast<int>(locationServices.authorizationStatus())),
        zx::format("token=%@", textOrMissing(settings.getPushToken())),
        zx::format("etu=%d", settings.getUpdate()),
        zx::format("tu=%d", settings.getTempUnits()),
        zx::format("tn=%d", settings.getPushNegative()),
        zx::format("tl=%@", textOrMissing(settings.getLocationWithBadge())),
        zx::format("tna=%d", settings.getPushNegativeAlert()),
        zx::format("tnas=%d", settings.getPushNegativeAlertSound()),
        zx::format("tnf=%d", settings.getPushNegativeFormat2()),
        zx::format("tv=%d", settings.getPushValueType()),
        zx::format("tec=%d", settings.getPushEveryChange()),
        zx::format("tecs=%d,%d", settings.getPushEveryChangeSound(), settings.getPushEveryChangeSoundType()),
        zx::format("al=%@\n\ral1=%@\n\ral2=%@\n\ral3=%@\n\ral4=%@\n\ralf=%@\n\radt=%d",
            textOrMissing(settings.getLocationWithPushAlert()), textOrMissing(settings.getLocationWithPushAlertEx(1)),
            textOrMissing(settings.getLocationWithPushAlertEx(2)),
            textOrMissing(settings.getLocationWithPushAlertEx(3)),
            textOrMissing(settings.getLocationWithPushAlertEx(4)), textOrMissing(settings.getExcludedAlerts(1)),
            settings.getAlertDeliveryTime()),
        zx::format("als=%d,%d", settings.getPushAlertSound(), settings.getPushAlertSoundType()),
        zx::format("wl=%@", textOrMissing(settings.getLocationWithWidget())),
        zx::format("awl=%@", textOrMissing(settings.getLocationWithWatch())),
        zx::format("pal=%@", textOrMissing(settings.getLocationWithPressureAlert())),
        zx::format("pah=%d", settings.getPressureAlertHours()),
        zx::format("pas=%d", settings.getPressureAlertSoundType()),
        zx::format("pat=%d", settings.getPressureNotificationType()),
        zx::format("cs=%d\n\rct=%d\n\rtnm=%d\n\rdtt=%d\n\rntt=%d\n\rntb=%.2f\n\rnte=%.2f\n\ratt=%d",
            settings.getColorScheme(), settings.getColorTheme(), settings.getThemeNightMode(),
            settings.getColorThemeForTime(2), settings.getColorThemeForTime(4), settings.getNightTimeBegin(),
            settings.getNightTimeEnd(), settings.getActiveThemeTime()),
        zx::format("cm/cm2=%d/%d", settings.getClockMode(), settings.get2ClockMode()),
        zx::format("wcm/wcm2=%d/%d", settings.getClockModeWidget(), settings.get2ClockModeWidget()),
        getDeviceInfoString(),
        watchLine,
        zx::format("surldisk:%fMB", urlCacheMB),
    };

    std::string text = "-------data block begin-------";
    text += kLineBreak;
    for (const std::string& entry : entries) {
        text += entry;
        text += kLineBreak;
    }
    text += "-------data block end-------";

    text += "\n\r**********Cache**********";
    // The documents folder goes under the first heading and the caches folder under the second.
    Listing documents = folderListing(zx::Paths::documents());
    text += documents.text;
    text += "\n\r**********R-Cache**********";
    Listing caches = folderListing(zx::Paths::caches());
    text += caches.text;
    // Adds the bytes before dividing, so the total can exceed the sum of the two printed figures:
    // 600 and 600 bytes show as 0 KB each but 1 KB together.
    text += zx::format("\n\r***total  %llu KB", (documents.bytes + caches.bytes) / 1024);
    return text;
}
