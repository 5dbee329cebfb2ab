#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace zx {

// What the system search shows for an item.
struct SearchableItemAttributeSet {
    std::string contentType;
    std::string title;
    std::string contentDescription;
    std::vector<std::string> keywords;
    std::vector<std::uint8_t> thumbnailData;
    bool operator==(const SearchableItemAttributeSet&) const = default;
};

struct SearchableItem {
    std::string uniqueIdentifier;
    std::string domainIdentifier;
    SearchableItemAttributeSet attributeSet;
    bool operator==(const SearchableItem&) const = default;
};

// Content types the program uses.
inline constexpr const char* kContentTypeImage = "public.image";
inline constexpr const char* kContentTypeSearchableActivity = "NSUserActivity.searchableItemContentType";

} // namespace zx
