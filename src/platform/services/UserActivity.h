#pragma once

#include "platform/services/SearchableItem.h"

#include "platform/foundation/PlistValue.h"

#include <optional>
#include <string>

namespace zx {

// The activity type of a search result the user chose, and the user-info key
// holding the chosen item's unique identifier.
inline constexpr const char* kSearchableItemActionType = "zx.searchable-item.action";
inline constexpr const char* kSearchableItemActivityIdentifier = "zx.searchable-item.identifier";

// Something the user does in the program that the system may offer again
// (search, suggestions, voice shortcuts).
struct UserActivity {
    std::string activityType;
    std::string title;
    PlistDict userInfo;
    bool eligibleForSearch { false };
    bool eligibleForPrediction { false };
    std::string suggestedInvocationPhrase;
    std::string persistentIdentifier;
    std::optional<SearchableItemAttributeSet> contentAttributeSet;
    std::string webpageURL;
    // The class name of the intent that started the activity, when one did.
    std::string interactionIntentClassName;
    bool operator==(const UserActivity&) const = default;
};

} // namespace zx
