#pragma once

#include "platform/services/SearchableItem.h"
#include "platform/services/StandInLog.h"

#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace zx {

// The system search index. No desktop search reads it here
// (isIndexingAvailable() is false), but it keeps the items it is given, so
// the program's own search and tests can see them. Completions run on the
// main loop.
class SearchableIndex {
public:
    using Completion = std::function<void(const std::optional<std::string>& error)>;

    static SearchableIndex& defaultSearchableIndex();
    static bool isIndexingAvailable() { return false; }

    // Adds the items; an item with a known unique identifier replaces the old one.
    void indexSearchableItems(const std::vector<SearchableItem>& items, Completion completion = {});
    void deleteSearchableItemsWithIdentifiers(const std::vector<std::string>& identifiers, Completion completion = {});
    void deleteSearchableItemsWithDomainIdentifiers(
        const std::vector<std::string>& domains, Completion completion = {});
    void deleteAllSearchableItems(Completion completion = {});

    std::vector<SearchableItem> items() const;
    const StandInLog& log() const { return m_log; }
    void resetForTesting();

private:
    void complete(Completion completion);

    mutable std::mutex m_mutex;
    std::vector<SearchableItem> m_items;
    StandInLog m_log;
};

} // namespace zx
