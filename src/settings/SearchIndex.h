#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

// The saved locations in the system search, one item each, and the program's
// four home-screen quick actions, both rebuilt whole from the shared store's
// location list and its translator; and the hook a save calls when it finds
// that list changed. A base of cfgService, so reached through it
// (cfgService::setupSpotlight()).
class SearchIndex {
public:
    // Clears the program's items from the search index, then adds one for each
    // saved location; returns at once. Nothing in a widget program.
    static void setupSpotlight();
    static void setupSpotlightEx(bool add);
    // Hands the four quick actions to the program on the main thread; nothing
    // in a widget program.
    static void setupQuickactions();
    // The search keywords made from a location's display name.
    static std::vector<std::string> spotlightKeywords(const std::optional<std::string>& name);

    // What the program hands the index (zx::AppContext): `spotlight` is called by
    // a save that finds the location list changed (application only), after the
    // save, without the store's lock held.
    struct Hooks {
        std::function<void()> spotlight;
    };
    static bool hasSpotlightHook();

protected:
    // Calls the hook, when one is set, with no lock held.
    static void runSpotlightHook();
};
