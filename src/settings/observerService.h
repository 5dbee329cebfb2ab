#pragma once

#include "platform/foundation/PlistValue.h"

#include <atomic>
#include <memory>
#include <string>

// The one observer of the map's annotation views: the map screens register it
// for each view's "selected" key path (context "gmapselected") and it passes
// every change on to the application delegate when that delegate is an
// observerServiceClient.
class observerService {
public:
    static std::shared_ptr<observerService> sharedObserver();

    // Counts the observed views; the views themselves are not kept.
    void add(const void* view);
    void remove(const void* view);
    int observedCount() const { return m_observedCount.load(); }

    void observeValueForKeyPath(
        const std::string& keyPath, const void* object, const zx::PlistDict& change, const std::string& context);

private:
    std::atomic<int> m_observedCount { 0 };
};
