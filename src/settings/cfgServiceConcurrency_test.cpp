/*
 * Drives one store from four worker threads while a fifth thread drains the queued main-thread
 * work. The workers mix reads, writes, list changes, saves and reloads so that their calls
 * overlap. After they are joined, a last save and a last drain bring everything to rest, and a
 * second store then reads the settings back to compare them with memory.
 */
#include "platform/runtime/AppContext.h"
#include "settings/SettingsTestSupport.h"

#include <atomic>
#include <thread>

namespace {

using cfgServiceConcurrency = SettingsTest;

// Accessors, list changes, handed-out locations and saves from several threads at
// once, with the watch sends running on a "main thread" of their own. Run under
// ThreadSanitizer this shows the store's locking is complete.
TEST_F(cfgServiceConcurrency, AccessorsListChangesAndSavesFromSeveralThreads)
{
    m_watch->setSupported(true);
    m_watch->setPaired(true);
    m_watch->setWatchAppInstalled(true);
    m_watch->setComplicationEnabled(true);
    m_watch->setRemainingComplicationUserInfoTransfers(1000);
    std::atomic<int> spotlight { 0 };
    std::optional<zx::AppContext::Scope> hook;
    hook.emplace(zx::AppContext::amended<SearchIndex::Hooks>(
        [&](SearchIndex::Hooks& hooks) { hooks.spotlight = [&] { ++spotlight; }; }));
    auto store = makeStore();

    std::atomic<bool> done { false };
    std::thread mainThread([&] {
        while (!done)
            m_mainThread.runAll();
        // One more pass picks up work queued between the last drain and the moment the flag was
        // seen.
        m_mainThread.runAll();
    });

    constexpr int kThreads = 4;
    constexpr int kRounds = 120;
    std::vector<std::thread> workers;
    for (int t = 0; t < kThreads; ++t) {
        workers.emplace_back([&, t] {
            for (int i = 0; i < kRounds; ++i) {
                store->setCityPosition(i);
                (void)store->getCityPosition();
                store->setUpdate(i % 10);
                (void)store->getUpdate();
                (void)store->getTempUnits();
                store->setMagnitude(i / 10.0);
                (void)store->getMagnitudeMap();
                // Each thread has its own range of ids: thread 1 uses 100 to 106.
                store->updateExcludedMapAlerts(t * 100 + i % 7, i % 2 == 0);
                (void)store->isAlertExcluded(t * 100);
                (void)store->getMapAlerts();
                if (i % 20 == 0)
                    store->addLocation(sLocation::init(std::to_string(10000 + t * 1000 + i), "Place"));
                // The list may hold fewer than five locations, so a missing one is skipped.
                if (auto location = store->getLocation(i % 5)) {
                    location->setM_blEdited(i % 2 == 0);
                    (void)location->m_pName();
                    (void)location->getAsXMLString();
                }
                store->renameLocation(0, std::string("Renamed ") + std::to_string(i));
                store->setBadgeForLocation(i % 3, true);
                (void)store->getLocationWithBadge();
                if (i % 40 == 0)
                    store->savePrefs();
                // Only the first worker reloads, at rounds 30 and 90, while the others keep
                // changing the store.
                if (t == 0 && i % 60 == 30) {
                    store->setNeedsReload();
                    store->loadPrefsEx(true);
                }
            }
        });
    }
    for (auto& worker : workers)
        worker.join();
    // With the workers joined nothing can change after this save, so the stored list and the one
    // in memory can be compared. It comes before the flag is set so that the sends it queues are
    // still drained.
    store->savePrefs();
    done = true;
    mainThread.join();
    hook.reset();

    EXPECT_GT(spotlight.load(), 0);
    EXPECT_FALSE(m_watch->allTransfers().empty());
    // Many saves ran, yet just one transfer may be left waiting.
    EXPECT_EQ(m_watch->outstandingUserInfoTransfers().size(), 1u);
    // What was saved last reads back as it stands in memory.
    auto reread = makeStore();
    reread->loadPrefs();
    EXPECT_EQ(reread->count(), store->count());
    EXPECT_EQ(reread->textForKey(SettingsTable::kLocationListKey), store->textForKey(SettingsTable::kLocationListKey));
}

} // namespace
