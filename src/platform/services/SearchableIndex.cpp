/*
 * Keeps searchable items in memory, in the order they were first added, and lets callers replace,
 * delete or copy them. Each change is logged, made under the mutex and then reported through
 * complete, which posts the callback to the main run loop. The callback therefore gets no error,
 * even when a deletion matched nothing.
 */
#include "platform/services/SearchableIndex.h"

#include "platform/base/NoDestructor.h"
#include "platform/runtime/RunLoop.h"

#include <algorithm>

namespace zx {

SearchableIndex& SearchableIndex::defaultSearchableIndex()
{
    static NoDestructor<SearchableIndex> index;
    return *index;
}

void SearchableIndex::complete(Completion completion)
{
    // An empty completion is skipped, since calling an empty std::function would throw.
    if (completion)
        RunLoop::main().post([completion] { completion(std::nullopt); });
}

void SearchableIndex::indexSearchableItems(const std::vector<SearchableItem>& items, Completion completion)
{
    m_log.record("indexSearchableItems " + std::to_string(items.size()));
    {
        // One lock covers the whole batch, so items() sees either none or all of it.
        std::lock_guard lock(m_mutex);
        for (const auto& item : items) {
            auto same = [&](const SearchableItem& kept) { return kept.uniqueIdentifier == item.uniqueIdentifier; };
            // A replaced item keeps its position: with a and b kept, indexing b and c gives a, new
            // b, c. If a batch repeats an identifier, its last item wins.
            if (auto it = std::find_if(m_items.begin(), m_items.end(), same); it != m_items.end())
                *it = item;
            else
                m_items.push_back(item);
        }
    }
    // Called after the lock's scope has ended, so the mutex is not held while the completion is
    // queued.
    complete(std::move(completion));
}

void SearchableIndex::deleteSearchableItemsWithIdentifiers(
    const std::vector<std::string>& identifiers, Completion completion)
{
    m_log.record("deleteSearchableItemsWithIdentifiers " + std::to_string(identifiers.size()));
    {
        std::lock_guard lock(m_mutex);
        // Identifiers that match no item are ignored, and an empty list deletes nothing.
        std::erase_if(m_items, [&](const SearchableItem& item) {
            return std::find(identifiers.begin(), identifiers.end(), item.uniqueIdentifier) != identifiers.end();
        });
    }
    complete(std::move(completion));
}

void SearchableIndex::deleteSearchableItemsWithDomainIdentifiers(
    const std::vector<std::string>& domains, Completion completion)
{
    std::string list;
    for (const auto& domain : domains)
        list += (list.empty() ? "" : ",") + domain;
    m_log.record("deleteSearchableItemsWithDomainIdentifiers " + list);
    {
        std::lock_guard lock(m_mutex);
        std::erase_if(m_items, [&](const SearchableItem& item) {
            // Domains are compared as whole strings: "a" does not remove items of domain "a.b".
            return std::find(domains.begin(), domains.end(), item.domainIdentifier) != domains.end();
        });
    }
    complete(std::move(completion));
}

void SearchableIndex::deleteAllSearchableItems(Completion completion)
{
    m_log.record("deleteAllSearchableItems");
    {
        std::lock_guard lock(m_mutex);
        m_items.clear();
    }
    complete(std::move(completion));
}

std::vector<SearchableItem> SearchableIndex::items() const
{
    std::lock_guard lock(m_mutex);
    // Returns a copy, so the caller can walk it without the lock while the index changes.
    return m_items;
}

void SearchableIndex::resetForTesting()
{
    std::lock_guard lock(m_mutex);
    m_items.clear();
    m_log.clear();
}

} // namespace zx
