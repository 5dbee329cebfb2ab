#pragma once

#include "platform/foundation/PlistValue.h"
#include "platform/services/BusApplication.h"
#include "platform/services/QuickActions.h"
#include "platform/services/SearchableItem.h"
#include "platform/services/UserActivity.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// What the desktop, launchers and later starts ask of the running
// application over the session bus, and where each request goes:
// - Activate: the window comes forward;
// - Open(uris): each URL of the application's scheme goes to the URL routes
//   (any other URL refuses the call), one a turn of the main loop so that
//   frames go on between them, and the window comes forward; at most
//   kMostWaitingURLs wait at once, from however many calls: a user acts on
//   one screen at a time, and more are dropped (and logged);
// - ActivateAction("quick-action", TYPE): the quick action of that type;
// - ActivateAction("activity", TYPE): the user activity (voice shortcut) of that type;
//   a quick action or activity taken brings the window forward too;
// - ActivateAction("push", PLIST): a push payload, given to the notification
//   center as the push service would (there is none on a desktop), leaving
//   the window where it is;
// - the search provider: saved locations by name with their stored current
//   conditions, and a chosen one as a search-result activity; a chosen result and "more results" bring the
//   window forward (a result the search never gave is refused and brings nothing).
// What brings the window forward carries the caller's activation token.
// A request the application does not take is refused, so a later start can
// tell its user.
class ApplicationBusService {
public:
    static constexpr const char* kApplicationId = "com.tessaly.ZephyrixClock";
    static constexpr const char* kQuickActionAction = "quick-action";
    static constexpr const char* kActivityAction = "activity";
    static constexpr const char* kPushAction = "push";

    struct Routes {
        std::function<void(const zx::Activation& activation)> activate;
        // Runs work at a later turn of the main loop; without one it runs at once.
        std::function<void(std::function<void()> work)> later;
        std::function<bool(const std::string& url)> openURL;
        // Whether a URL of the scheme names something there is (a settings
        // screen's URL a screen that exists); without one every URL does.
        std::function<bool(const std::string& url)> knowsURL;
        std::function<bool(const zx::ShortcutItem& item)> performShortcut;
        std::function<bool(const zx::UserActivity& activity)> continueActivity;
        std::function<bool(const zx::PlistDict& payload)> deliverPush;
        // The searchable items the settings store published.
        std::function<std::vector<zx::SearchableItem>()> searchableItems;
        // A result's line under its name: the place's stored current
        // conditions; without them the item's own description is shown.
        std::function<std::optional<std::string>(const std::string& identifier)> resultDescription;
    };

    // The routes into the entry points of the application's delegate, looked
    // up at each request (the bus may be joined before the delegate is made;
    // a request without one is refused).
    static Routes routesToApplicationDelegate();
    // The activity a chosen search result stands for.
    static zx::UserActivity searchResultActivity(const std::string& identifier);
    // The longest URL Open takes: the routes use far less, and a caller
    // cannot make the application hold or log an unbounded text.
    static constexpr std::size_t kMaxURLLength = 2048;
    // The most URLs waiting to open at once: one call's worth.
    static constexpr std::size_t kMostWaitingURLs = zx::BusApplication::kMaxOpenURIs;
    // Whether Open takes the URLs: some, each acceptable.
    static bool acceptsURLs(const std::vector<std::string>& uris);
    // acceptsURLs, and each URL one the routes know: what Open takes.
    bool takes(const std::vector<std::string>& uris) const;
    // A URL of the application's scheme (in any case), at most
    // kMaxURLLength bytes, printable ASCII without spaces.
    static bool acceptsURL(const std::string& url);
    // Whether an item's title (or a keyword) holds every term, with case and
    // accents folded as the desktop's search folds them.
    static bool matches(const zx::SearchableItem& item, const std::vector<std::string>& terms);

    explicit ApplicationBusService(Routes routes);

    zx::BusApplication::Handlers handlers() const;
    zx::BusApplication::SearchProvider searchProvider() const;

    // The dispatch itself (main thread).
    bool open(const std::vector<std::string>& uris, const zx::Activation& activation = {}) const;
    bool activateAction(const std::string& name, const std::optional<std::string>& parameter,
        const zx::Activation& activation = {}) const;
    std::vector<std::string> search(const std::vector<std::string>& terms) const;
    std::vector<zx::BusApplication::ResultMeta> resultMetas(const std::vector<std::string>& identifiers) const;
    // Whether the identifier is one the search gives: a published item's.
    bool knowsResult(const std::string& identifier) const;
    // False, doing nothing, for an identifier the search never gives.
    bool activateResult(const std::string& identifier, const zx::Activation& activation = {}) const;

private:
    struct Opening;

    void comeForward(const zx::Activation& activation) const;
    void later(std::function<void()> work) const;
    // Opens the next waiting URL, or brings the window forward once none waits.
    void openNext() const;

    Routes m_routes;
    // Shared by the copies the bus's handlers hold.
    std::shared_ptr<Opening> m_opening;
};
