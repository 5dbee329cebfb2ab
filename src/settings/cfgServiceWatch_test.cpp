/*
 * Checks what a save sends to the watch, which kind of transfer it uses, and when it sends
 * nothing. The fixture offers a ready watch session and a queue standing for the main thread, so a
 * test can act between a save and its send by choosing when to run that queue. The last two tests
 * leave this setup: one sends through the real main run loop, the other looks at a bare watch
 * session.
 */
#include "settings/SettingsTestSupport.h"

#include "platform/base/Clock.h"
#include "platform/runtime/RunLoop.h"

namespace {

class cfgServiceWatch : public SettingsTest {
protected:
    void SetUp() override
    {
        SettingsTest::SetUp();
        m_watch->setSupported(true);
        m_watch->setPaired(true);
        m_watch->setWatchAppInstalled(true);
        m_watch->setComplicationEnabled(true);
        // A generous budget, so that a test gets an ordinary transfer for lack of it just when it
        // lowers the number itself.
        m_watch->setRemainingComplicationUserInfoTransfers(50);
        m_store = makeStore();
        m_store->loadPrefs();
    }

    // Saves, lets the main thread run the send, and answers the newest transfer.
    std::shared_ptr<zx::WatchTransfer> saveAndSend()
    {
        m_store->savePrefs();
        m_mainThread.runAll();
        auto transfers = m_watch->allTransfers();
        // Null means that the watch has been sent nothing so far, which callers check before using
        // the result.
        return transfers.empty() ? nullptr : transfers.back();
    }

    // Quarters are exact in binary, so the timestamp can be compared as text.
    zx::ScopedManualClock m_clock { 1700000000.25 };
    std::shared_ptr<cfgService> m_store;
};

TEST_F(cfgServiceWatch, ThePayloadCarriesTheTimeAndTheWholeSettingsButNoSecrets)
{
    m_store->setTempUnits(2);
    m_store->setProxyPassword(std::string("s3cret"));
    m_store->addLocation(sLocation::init("10001", "NY"));
    m_store->savePrefs();
    EXPECT_TRUE(m_watch->allTransfers().empty()); // sent later, on the main thread
    // Moved between the save and the send: the expected 1700000001.75 shows that the payload
    // carries the time of the send, not of the save.
    m_clock.advance(1.5);
    EXPECT_EQ(m_mainThread.runAll(), 1u);

    auto transfers = m_watch->allTransfers();
    ASSERT_EQ(transfers.size(), 1u);
    const zx::PlistDict& payload = transfers[0]->userInfo();
    EXPECT_EQ(payload.at("timestamp").asString(), "1700000001.750000");
    const zx::PlistDict& settings = payload.at("ls").asDictionary();
    EXPECT_EQ(settings.at(SettingsTable::key(Setting::TempUnits)).asString(), "F");
    // Finding the text at position 0 is a test for how the list begins.
    EXPECT_EQ(settings.at(SettingsTable::kLocationListKey).asString().rfind("<sl><l l954uniqcode=\"10001\"", 0), 0u);
    EXPECT_FALSE(settings.contains(SettingsTable::key(Setting::ProxyPassword)));
    // Just the timestamp and the settings; nothing else travels along.
    EXPECT_EQ(payload.size(), 2u);
}

TEST_F(cfgServiceWatch, DecidesBetweenComplicationAndOrdinaryTransfers)
{
    struct Step {
        const char* name;
        std::function<void(cfgService&, zx::WatchSession&)> change;
        bool complication;
    };
    // The steps share one store and one watch, so their order matters: each is compared with the
    // copy left by the step before. A complication transfer needs a known key with a new value,
    // the complication switched on and at least one transfer left in the budget.
    const Step steps[] = {
        { "first save after launch", [](cfgService& s, zx::WatchSession&) { s.setUpdate(3); }, true },
        { "nothing changed", [](cfgService&, zx::WatchSession&) {}, false },
        { "a value changed", [](cfgService& s, zx::WatchSession&) { s.setUpdate(5); }, true },
        { "only a new key", [](cfgService& s, zx::WatchSession&) { s.setPushToken(std::string("t")); }, false },
        { "only a removed key", [](cfgService& s, zx::WatchSession&) { s.setPushToken(std::nullopt); }, false },
        { "no complication budget left",
            [](cfgService& s, zx::WatchSession& w) {
                // The update value changes as well, so the missing budget is the sole reason for
                // an ordinary transfer.
                w.setRemainingComplicationUserInfoTransfers(0);
                s.setUpdate(6);
            },
            false },
        { "budget back",
            [](cfgService& s, zx::WatchSession& w) {
                // A budget of 1 is the lowest that still allows a complication transfer.
                w.setRemainingComplicationUserInfoTransfers(1);
                s.setUpdate(7);
            },
            true },
        { "complication off",
            [](cfgService& s, zx::WatchSession& w) {
                w.setComplicationEnabled(false);
                // Plenty of budget does not help while the complication is off.
                w.setRemainingComplicationUserInfoTransfers(9);
                s.setUpdate(8);
            },
            false },
        { "a location changed",
            [](cfgService& s, zx::WatchSession& w) {
                w.setComplicationEnabled(true);
                // The location list is one value under one key that has been sent before, so
                // adding a place changes a known key.
                s.addLocation(sLocation::init("10001", "NY"));
            },
            true },
    };
    for (const Step& step : steps) {
        step.change(*m_store, *m_watch);
        auto transfer = saveAndSend();
        ASSERT_TRUE(transfer) << step.name;
        EXPECT_EQ(transfer->isCurrentComplicationInfo(), step.complication) << step.name;
    }
    // Every older transfer was cancelled: only the newest waits for the watch.
    auto outstanding = m_watch->outstandingUserInfoTransfers();
    ASSERT_EQ(outstanding.size(), 1u);
    EXPECT_EQ(outstanding[0], m_watch->allTransfers().back());
}

TEST_F(cfgServiceWatch, TwoQuickSavesLeaveOnlyTheSecondQueued)
{
    m_store->setUpdate(3);
    m_store->savePrefs();
    m_store->setUpdate(4);
    m_store->savePrefs();
    // Both sends were queued by the saves and run now, one after the other; the second cancels the
    // first.
    EXPECT_EQ(m_mainThread.runAll(), 2u);
    auto transfers = m_watch->allTransfers();
    ASSERT_EQ(transfers.size(), 2u);
    EXPECT_TRUE(transfers[0]->isCancelled());
    EXPECT_TRUE(transfers[1]->isTransferring());
    EXPECT_EQ(
        transfers[1]->userInfo().at("ls").asDictionary().at(SettingsTable::key(Setting::Update)).asString(), "1h");

    // A delivered transfer is no longer cancelled by the next send.
    m_watch->deliverOutstandingTransfers();
    // The delivered transfer is no longer outstanding, so this send does not find it to cancel.
    saveAndSend();
    EXPECT_FALSE(transfers[1]->isCancelled());
}

TEST_F(cfgServiceWatch, ASettingChangedBeforeTheSendIsPartOfThePreviousCopy)
{
    // Gives the store a first copy, so that the later saves have something to be compared with.
    saveAndSend();
    m_store->setUpdate(5);
    m_store->savePrefs();
    m_store->setUpdate(6); // changed after the save, before its send
    m_mainThread.runAll();
    ASSERT_TRUE(m_store->m_mapPrefsWatchOS());
    // The save carried update code 5, but the copy is made from memory during the send, where the
    // code is already 6, stored as "8h".
    EXPECT_EQ(m_store->m_mapPrefsWatchOS()->at("update").asString(), "8h");
    auto transfer = saveAndSend();
    // Code 6 is saved now and the copy already holds it, so nothing counts as changed and the
    // transfer is an ordinary one.
    EXPECT_FALSE(transfer->isCurrentComplicationInfo());
}

TEST_F(cfgServiceWatch, NothingIsPreparedWithoutAReadyWatchOrInAWidget)
{
    struct Case {
        const char* name;
        bool supported, paired, installed;
        int widgetType;
        bool shared;
    };
    // Each case breaks a single condition and keeps the others met, so a failure points to the one
    // that was ignored.
    const Case cases[] = {
        { "not supported", false, true, true, 0, true },
        { "not paired", true, false, true, 0, true },
        { "app not installed", true, true, false, 0, true },
        { "widget build", true, true, true, 1, true },
        { "save without the shared copy", true, true, true, 0, false },
    };
    for (const Case& test : cases) {
        m_watch->setSupported(test.supported);
        m_watch->setPaired(test.paired);
        m_watch->setWatchAppInstalled(test.installed);
        cfgService::setWidgetType(test.widgetType);
        m_store->savePrefsEx(test.shared);
        // Zero tasks means that the decision falls during the save itself, not later in a queued
        // send.
        EXPECT_EQ(m_mainThread.runAll(), 0u) << test.name;
        EXPECT_TRUE(m_watch->allTransfers().empty()) << test.name;
        // With no send there is no copy either, so the first save with a ready watch would still
        // count as a change.
        EXPECT_FALSE(m_store->m_mapPrefsWatchOS()) << test.name;
    }
}

TEST_F(cfgServiceWatch, TheDefaultSendRunsOnTheMainRunLoop)
{
    cfgService::Environment env = environment();
    // Without this hook the store falls back to the main run loop.
    env.mainThread = nullptr;
    // A shared pointer has to own the store: otherwise the send would run inside savePrefs, and
    // the check for no transfers below would fail.
    auto store = std::make_shared<cfgService>(env);
    zx::RunLoop::main().reset();
    store->savePrefs();
    EXPECT_TRUE(m_watch->allTransfers().empty());
    zx::RunLoop::main().runUntilIdle();
    EXPECT_EQ(m_watch->allTransfers().size(), 1u);
}

TEST(WatchSessionStandIn, ADesktopHasNoWatch)
{
    zx::WatchSession session;
    EXPECT_FALSE(session.isSupported());
    EXPECT_FALSE(session.isPaired());
    EXPECT_FALSE(session.isWatchAppInstalled());
    EXPECT_EQ(session.remainingComplicationUserInfoTransfers(), 0);
    // A transfer is accepted and queued even though no watch is supported, so callers have to ask
    // for readiness first.
    auto transfer = session.transferUserInfo({ { "a", zx::PlistValue("b") } });
    EXPECT_TRUE(transfer->isTransferring()); // kept, never delivered
    EXPECT_EQ(session.outstandingUserInfoTransfers().size(), 1u);
    // Cancelling takes the transfer off the outstanding list at once.
    transfer->cancel();
    EXPECT_TRUE(session.outstandingUserInfoTransfers().empty());
}

} // namespace
