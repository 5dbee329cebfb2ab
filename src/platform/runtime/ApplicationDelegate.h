#pragma once

#include <any>
#include <functional>
#include <map>
#include <string>

namespace zx {

class Application;

// The answer an application gives after a background fetch.
enum class BackgroundFetchResult { NewData, NoData, Failed };

// What the program was started for: a location event, a notification, a
// quick action, a URL. Keys are the LaunchOptionKey names below.
using LaunchOptions = std::map<std::string, std::any>;

namespace LaunchOptionKey {
    inline constexpr const char* kLocation = "location";
    inline constexpr const char* kRemoteNotification = "remoteNotification";
    inline constexpr const char* kShortcutItem = "shortcutItem";
    inline constexpr const char* kURL = "url";
    inline constexpr const char* kSourceApplication = "sourceApplication";
} // namespace LaunchOptionKey

// The life-cycle hooks of the program, all called on the main thread. Every
// hook has a harmless default so a delegate overrides only what it needs.
class ApplicationDelegate {
public:
    using FetchCompletion = std::function<void(BackgroundFetchResult)>;

    virtual ~ApplicationDelegate() = default;

    virtual bool applicationDidFinishLaunchingWithOptions(Application&, const LaunchOptions&) { return true; }
    virtual void applicationWillResignActive(Application&) { }
    virtual void applicationDidEnterBackground(Application&) { }
    virtual void applicationWillEnterForeground(Application&) { }
    virtual void applicationDidBecomeActive(Application&) { }
    virtual void applicationDidReceiveMemoryWarning(Application&) { }
    virtual void applicationWillTerminate(Application&) { }
    // A URL handed to the program; answers whether it was taken.
    virtual bool applicationOpenURL(Application&, const std::string& /*url*/, const std::string& /*sourceApplication*/)
    {
        return false;
    }
    // The system asks for a background fetch; completion must be called once.
    virtual void applicationPerformFetch(Application&, FetchCompletion completion)
    {
        completion(BackgroundFetchResult::NoData);
    }
};

} // namespace zx
