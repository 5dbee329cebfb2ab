/*
 * Keeps one program-wide list that ties a host layer to the layers prepared for it. set replaces a
 * host's entry and clear drops it. all turns the weak references into strong ones for the caller
 * and prunes the entries of dead hosts on the way.
 */
#include "platform/layers/PreparedLayers.h"

#include "platform/layers/Layer.h"

#include "platform/base/NoDestructor.h"

#include <algorithm>

namespace zx {

namespace {

    struct Entry {
        // Compared by address and not dereferenced, so an entry can be found even when the weak
        // host can no longer be locked.
        const Layer* key { nullptr };
        std::weak_ptr<Layer> host;
        std::vector<std::weak_ptr<Layer>> layers;
    };

    // Never destroyed: a layer let go while the static objects go may still
    // clear its entry.
    std::vector<Entry>& entries()
    {
        static NoDestructor<std::vector<Entry>> s_entries;
        return *s_entries;
    }

}

void PreparedLayers::set(const std::shared_ptr<Layer>& host, const std::vector<std::shared_ptr<Layer>>& layers)
{
    if (!host)
        return;
    // Dropping the old entry first keeps one per host, and makes setting an empty list the same as
    // clear.
    clear(*host);
    Entry entry { host.get(), host, {} };
    for (const auto& layer : layers)
        if (layer && layer != host)
            entry.layers.push_back(layer);
    if (!entry.layers.empty())
        entries().push_back(std::move(entry));
}

void PreparedLayers::clear(const Layer& host)
{
    auto& all = entries();
    all.erase(std::remove_if(all.begin(), all.end(), [&](const Entry& e) { return e.key == &host; }), all.end());
}

std::vector<std::pair<std::shared_ptr<Layer>, std::vector<std::shared_ptr<Layer>>>> PreparedLayers::all()
{
    auto& list = entries();
    list.erase(std::remove_if(list.begin(), list.end(), [](const Entry& e) { return e.host.expired(); }), list.end());
    std::vector<std::pair<std::shared_ptr<Layer>, std::vector<std::shared_ptr<Layer>>>> result;
    for (const auto& entry : list) {
        auto host = entry.host.lock();
        std::vector<std::shared_ptr<Layer>> layers;
        // A layer that has a superlayer is left out of the result but stays in the entry, so it
        // comes back once detached.
        for (const auto& weak : entry.layers)
            if (auto layer = weak.lock(); layer && !layer->superlayer())
                layers.push_back(layer);
        if (host && !layers.empty())
            result.emplace_back(host, std::move(layers));
    }
    return result;
}

}
