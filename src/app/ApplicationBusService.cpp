/*
 * Turns requests that arrive over the session bus into calls on a set of replaceable functions,
 * the routes, and reports back whether each request was taken. URLs go through a queue shared by
 * the copies of the service: `open` checks a whole call and fills the queue, and `openNext`
 * empties it one URL at a time before it brings the window forward. Actions, pushes and chosen
 * search results go straight to their route. Search reads the published items afresh at each
 * request, and the same item list decides which result identifiers may be activated. An unset
 * route makes its request fail, do nothing or use a default, so tests can supply just the routes
 * they need.
 */
#include "app/ApplicationBusService.h"

#include "app/ZephyrixClockAppDelegate.h"

#include "feeds/ForecastSummary.h"
#include "settings-kit/SettingsScreenRegistry.h"
#include "settings/cfgService.h"
#include "settings/sLocation.h"

#include "platform/base/Log.h"
#include "platform/foundation/PropertyList.h"
#include "platform/runtime/Application.h"
#include "platform/runtime/RunLoop.h"
#include "platform/runtime/WindowActivation.h"
#include "platform/services/SearchableIndex.h"

#include <glib.h>

#include <algorithm>
#include <cctype>
#include <deque>

namespace {

// The words of a text as the desktop's search compares them: case folded
// and normalised in every script and, with `alternates`, each word with
// accents also in plain ASCII ("zürich" and "zurich").
std::vector<std::string> foldedWords(const std::string& text, bool alternates)
{
    // Stays null when no alternates are asked for. The second loop and g_strfreev both accept
    // null, so the two cases share one path.
    char** ascii = nullptr;
    char** words = g_str_tokenize_and_fold(text.c_str(), nullptr, alternates ? &ascii : nullptr);
    std::vector<std::string> folded;
    for (char** each = words; each && *each; ++each)
        folded.emplace_back(*each);
    for (char** each = ascii; each && *each; ++each)
        folded.emplace_back(*each);
    g_strfreev(words);
    g_strfreev(ascii);
    return folded;
}

// Whether every word of the term is part of a word of the text.
bool holds(const std::string& text, const std::vector<std::string>& termWords)
{
    // Only the text gets ASCII alternates, the term does not. So "zurich" finds "Zürich" through
    // the alternate and "zür" finds it through the folded word, while a term typed with an accent
    // does not find a name written without it.
    auto words = foldedWords(text, true);
    return std::all_of(termWords.begin(), termWords.end(), [&words](const std::string& term) {
        return std::any_of(
            words.begin(), words.end(), [&term](const std::string& word) { return word.find(term) != std::string::npos; });
    });
}

} // namespace

ApplicationBusService::Routes ApplicationBusService::routesToApplicationDelegate()
{
    // Copied into the routes below, and run at each request. The cast gives null when there is no
    // delegate yet or it is of another class, and those routes then answer false.
    auto delegate
        = [] { return std::dynamic_pointer_cast<ZephyrixClockAppDelegate>(zx::Application::shared().delegate()); };
    Routes routes;
    routes.activate = [](const zx::Activation& activation) { zx::WindowActivation::request(activation); };
    routes.later = [](std::function<void()> work) { zx::RunLoop::main().post(std::move(work)); };
    routes.openURL = [](const std::string& url) { return zx::Application::shared().dispatchOpenURL(url); };
    // A settings screen that does not exist is refused at once, as an
    // unknown activity is, rather than taken and never shown.
    routes.knowsURL = [](const std::string& url) {
        // No class name means the URL is not one for a settings screen, so there is nothing to
        // look up and it counts as known.
        auto className = ZephyrixClockAppDelegate::settingsScreenIn(url);
        return !className || SettingsScreenRegistry::hasScreen(*className);
    };
    routes.performShortcut = [delegate](const zx::ShortcutItem& item) {
        // The answer is returned as soon as the call ends, so the delegate has to give it before
        // performActionForShortcutItem returns. Without a delegate it stays false.
        bool handled = false;
        if (auto target = delegate())
            target->performActionForShortcutItem(item, [&handled](bool answer) { handled = answer; });
        return handled;
    };
    routes.continueActivity = [delegate](const zx::UserActivity& activity) {
        auto target = delegate();
        return target && target->continueUserActivity(activity);
    };
    routes.deliverPush = [delegate](const zx::PlistDict& payload) {
        auto target = delegate();
        return target && target->deliverRemoteNotification(payload);
    };
    routes.searchableItems = [] { return zx::SearchableIndex::defaultSearchableIndex().items(); };
    routes.resultDescription = [](const std::string& identifier) -> std::optional<std::string> {
        auto store = cfgService::sharedCfgService();
        auto location = store->getLocation(store->getLocationIndex(identifier));
        // No stored place, or no stored conditions, gives nullopt, and `resultMetas` then falls
        // back to the item's own description.
        return location ? ForecastSummary::storedConditions(*location) : std::nullopt;
    };
    return routes;
}

zx::UserActivity ApplicationBusService::searchResultActivity(const std::string& identifier)
{
    zx::UserActivity activity;
    activity.activityType = zx::kSearchableItemActionType;
    activity.userInfo[zx::kSearchableItemActivityIdentifier] = zx::PlistValue(identifier);
    return activity;
}

bool ApplicationBusService::acceptsURLs(const std::vector<std::string>& uris)
{
    // std::all_of is true for an empty list, so a call without URLs has to be refused separately.
    return !uris.empty() && std::all_of(uris.begin(), uris.end(), acceptsURL);
}

bool ApplicationBusService::takes(const std::vector<std::string>& uris) const
{
    // The form of every URL is checked before the first one reaches the `knowsURL` route, so that
    // route sees only bounded, printable URLs of the scheme.
    return acceptsURLs(uris)
        && (!m_routes.knowsURL || std::all_of(uris.begin(), uris.end(), [this](const std::string& url) {
               return m_routes.knowsURL(url);
           }));
}

bool ApplicationBusService::acceptsURL(const std::string& url)
{
    const std::string prefix = std::string(ZephyrixClockAppDelegate::kURLScheme) + "://";
    // The lower bound must come before the comparison: std::equal reads as many characters from
    // the URL as the prefix has. The upper bound keeps the scan at the end short for an oversized
    // text.
    if (url.size() > kMaxURLLength || url.size() < prefix.size())
        return false;
    bool ourScheme = std::equal(prefix.begin(), prefix.end(), url.begin(), [](char a, char b) {
        // std::tolower is undefined for negative values other than EOF, which a plain char holding
        // a byte above 0x7f can be; hence the casts.
        return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
    });
    // Printable ASCII only: a URL is percent-encoded, and this keeps control
    // characters and stray bytes out of logs and routes.
    return ourScheme && std::all_of(url.begin(), url.end(), [](char c) { return c > 0x20 && c < 0x7f; });
}

bool ApplicationBusService::matches(const zx::SearchableItem& item, const std::vector<std::string>& terms)
{
    // Without this, std::all_of over no terms would make every item match an empty search.
    if (terms.empty())
        return false;
    return std::all_of(terms.begin(), terms.end(), [&item](const std::string& term) {
        auto folded = foldedWords(term, false);
        // A term of punctuation alone can fold to no words. `holds` would be true for it with any
        // text, so it is turned down here.
        if (folded.empty())
            return false;
        const auto& keywords = item.attributeSet.keywords;
        // The words of one term must all be in the title or all in a single keyword, but separate
        // terms may be found in different places. "new" and "lon" both match "New London", while
        // "lon" alone matches "London" too.
        return holds(item.attributeSet.title, folded)
            || std::any_of(keywords.begin(), keywords.end(), [&](const std::string& k) { return holds(k, folded); });
    });
}

// The URLs waiting to open, on the main thread, and what came with them.
struct ApplicationBusService::Opening {
    std::deque<std::string> urls;
    // The latest call's: the window comes forward once, after the last URL.
    zx::Activation activation;
    // True from the call that posts the first turn until `openNext` finds the queue empty. It
    // keeps a second chain of turns from starting beside the first.
    bool scheduled { false };
    // URLs refused a place in the queue since the last warning, summed over the calls so that one
    // line reports them.
    std::size_t dropped { 0 };
};

ApplicationBusService::ApplicationBusService(Routes routes)
    : m_routes(std::move(routes))
    , m_opening(std::make_shared<Opening>())
{ }

// Each handler holds a copy of the service, so the handlers stay usable after the original is
// gone. The routes are copied, but `m_opening` points to the same queue, so URLs from different
// handler copies still wait in one line.
zx::BusApplication::Handlers ApplicationBusService::handlers() const
{
    zx::BusApplication::Handlers handlers;
    handlers.activate = [self = *this](const zx::Activation& activation) {
        self.comeForward(activation);
        return true;
    };
    handlers.open = [self = *this](const std::vector<std::string>& uris, const zx::Activation& activation) {
        return self.open(uris, activation);
    };
    handlers.activateAction = [self = *this](const std::string& name, const std::optional<std::string>& parameter,
                                  const zx::Activation& activation) {
        return self.activateAction(name, parameter, activation);
    };
    return handlers;
}

zx::BusApplication::SearchProvider ApplicationBusService::searchProvider() const
{
    zx::BusApplication::SearchProvider provider;
    provider.results = [self = *this](const std::vector<std::string>& terms) { return self.search(terms); };
    provider.resultMetas = [self = *this](const std::vector<std::string>& ids) { return self.resultMetas(ids); };
    // The search terms that come with a chosen result are not used: the identifier alone says
    // which place was meant.
    provider.activateResult
        = [self = *this](const std::string& identifier, const std::vector<std::string>&,
              const zx::Activation& activation) { return self.activateResult(identifier, activation); };
    // The application has no search screen of its own: it comes forward.
    provider.launchSearch = [self = *this](const std::vector<std::string>&, const zx::Activation& activation) {
        self.comeForward(activation);
        return true;
    };
    return provider;
}

void ApplicationBusService::comeForward(const zx::Activation& activation) const
{
    if (m_routes.activate)
        m_routes.activate(activation);
}

// When no `later` route is set, the work runs inside the caller. `open` then returns only after
// its URLs have been opened and the window brought forward, with `openNext` nested once for each
// URL and once more for the end.
void ApplicationBusService::later(std::function<void()> work) const
{
    if (m_routes.later)
        m_routes.later(std::move(work));
    else
        work();
}

bool ApplicationBusService::open(const std::vector<std::string>& uris, const zx::Activation& activation) const
{
    // All or nothing: one unacceptable URL refuses the call before anything is queued, so no part
    // of a refused call is opened.
    if (!takes(uris))
        return false;
    // As with the socket: a URL of the scheme is taken whether or not a
    // route uses it ("ZephyrixClock://" alone only brings the window forward).
    // Each opens a screen, which takes a frame's time or more: one a turn.
    auto& opening = *m_opening;
    // A full queue does not refuse the call. The URLs that fit are kept, the others are only
    // counted, and the caller still gets true.
    for (const auto& url : uris) {
        if (opening.urls.size() < kMostWaitingURLs)
            opening.urls.push_back(url);
        else
            ++opening.dropped;
    }
    opening.activation = activation;
    if (!opening.scheduled) {
        // Set before `later`, which may run the work at once. Set afterwards, it would overwrite
        // the false that `openNext` leaves at the end, and no later call would start a chain
        // again. While it is true, a new call just adds its URLs to the running chain.
        opening.scheduled = true;
        later([self = *this] { self.openNext(); });
    }
    return true;
}

void ApplicationBusService::openNext() const
{
    auto& opening = *m_opening;
    // Reached one turn after the last URL: two URLs take three turns, the third for the window.
    // The flag is cleared before the window comes forward, so a call made from then on starts its
    // own chain.
    if (opening.urls.empty()) {
        opening.scheduled = false;
        if (opening.dropped > 0) {
            zx::logWarning("%d URLs asked to open were dropped: more came at once than the %d that may wait",
                int(opening.dropped), int(kMostWaitingURLs));
            opening.dropped = 0;
        }
        comeForward(opening.activation);
        return;
    }
    // The URL is taken out of the queue before its route runs, so the route may itself lead to
    // another `open` that changes the queue.
    std::string url = std::move(opening.urls.front());
    opening.urls.pop_front();
    if (m_routes.openURL)
        m_routes.openURL(url);
    // Posted even when the queue is now empty, because that next turn is the one that brings the
    // window forward and ends the chain.
    later([self = *this] { self.openNext(); });
}

bool ApplicationBusService::activateAction(
    const std::string& name, const std::optional<std::string>& parameter, const zx::Activation& activation) const
{
    // Each of the three actions needs its parameter, so a missing one is refused before the name
    // is looked at.
    if (!parameter)
        return false;
    if (name == kQuickActionAction) {
        zx::ShortcutItem item;
        item.type = *parameter;
        // The route runs first and its answer decides: an unknown type, or no route at all, leaves
        // the window where it is.
        bool taken = m_routes.performShortcut && m_routes.performShortcut(item);
        if (taken)
            comeForward(activation);
        return taken;
    }
    if (name == kActivityAction) {
        zx::UserActivity activity;
        activity.activityType = *parameter;
        bool taken = m_routes.continueActivity && m_routes.continueActivity(activity);
        if (taken)
            comeForward(activation);
        return taken;
    }
    if (name == kPushAction) {
        // Any program on the session bus can send this: what it sent is
        // refused with its reason, and never takes the application down.
        auto error = zx::PropertyList::Error::None;
        auto payload = zx::PropertyList::fromXml(*parameter, &error);
        // The null test comes first, since text that does not parse gives no value to ask. A list
        // that parses but has another type at its root is refused as well, because the route takes
        // a dictionary.
        if (!payload || !payload->isDictionary()) {
            zx::logWarning(
                "a pushed message was refused: %@", payload ? "not a dictionary" : zx::PropertyList::errorText(error));
            return false;
        }
        return m_routes.deliverPush && m_routes.deliverPush(payload->asDictionary());
    }
    return false;
}

std::vector<std::string> ApplicationBusService::search(const std::vector<std::string>& terms) const
{
    std::vector<std::string> found;
    if (!m_routes.searchableItems)
        return found;
    for (const auto& item : m_routes.searchableItems()) {
        // An item without an identifier is left out even when its title matches: `knowsResult`
        // refuses an empty identifier, so such a result could not be activated.
        if (!item.uniqueIdentifier.empty() && matches(item, terms))
            found.push_back(item.uniqueIdentifier);
    }
    return found;
}

std::vector<zx::BusApplication::ResultMeta> ApplicationBusService::resultMetas(
    const std::vector<std::string>& identifiers) const
{
    std::vector<zx::BusApplication::ResultMeta> metas;
    if (!m_routes.searchableItems)
        return metas;
    // Fetched once and kept for the whole loop, since `item` below is an iterator into this list.
    auto items = m_routes.searchableItems();
    for (const auto& identifier : identifiers) {
        auto item = std::find_if(items.begin(), items.end(),
            [&](const zx::SearchableItem& each) { return each.uniqueIdentifier == identifier; });
        // An item may have been withdrawn since the search. Its identifier is skipped, so the
        // answer can be shorter than the request and has to be matched by id, not by position.
        if (item == items.end())
            continue;
        auto conditions = m_routes.resultDescription ? m_routes.resultDescription(identifier) : std::nullopt;
        // The installed themed icon, which the desktop shows beside the result.
        metas.push_back({ identifier, item->attributeSet.title,
            conditions.value_or(item->attributeSet.contentDescription), kApplicationId });
    }
    return metas;
}

bool ApplicationBusService::knowsResult(const std::string& identifier) const
{
    if (identifier.empty() || !m_routes.searchableItems)
        return false;
    auto items = m_routes.searchableItems();
    return std::any_of(items.begin(), items.end(),
        [&](const zx::SearchableItem& each) { return each.uniqueIdentifier == identifier; });
}

bool ApplicationBusService::activateResult(const std::string& identifier, const zx::Activation& activation) const
{
    // Any program on the session bus can send this: only a result the
    // search gives shows anything, as with Open's URLs.
    if (!knowsResult(identifier)) {
        zx::logInfo("a search result the search never gave was refused");
        return false;
    }
    // The route's answer is not used: once the identifier is known, the request counts as taken
    // and the window comes forward.
    if (m_routes.continueActivity)
        m_routes.continueActivity(searchResultActivity(identifier));
    comeForward(activation);
    return true;
}
