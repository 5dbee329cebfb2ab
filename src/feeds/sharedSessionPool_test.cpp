/*
 * Checks the pool's rules for pending answers, recorded session values, host choice and task
 * identifiers, and then the date formatter kept for each thread. The static helpers are fed
 * literal texts. The two cases that store values share the one process-wide pool, so each calls
 * resetForTesting before it starts, or entries of an earlier case would change its result. Times
 * are a manual clock or plain numbers, so no case waits for real time to pass.
 */
#include "feeds/sharedSessionPool.h"

#include "platform/base/Clock.h"

#include <gtest/gtest.h>
#include <unistd.h>

namespace {

std::string pendingOfLength(std::size_t length)
{
    // The text itself has 64 characters, so a length of 64 or more keeps every attribute and pads
    // with blanks, while a shorter one would cut into them.
    std::string text = "<weather dataPending=\"1\" sessionID=\"s-1\" sessionT=\"1700000000\"/>";
    text.resize(length, ' ');
    return text;
}

TEST(sharedSessionPool, PendingAnswersAreShortValidTextsNamingDataPending)
{
    // 999 and 1000 bytes sit on either side of kPendingLimit, with the same marker in both, so
    // only the length decides.
    EXPECT_TRUE(sharedSessionPool::isDataPending(pendingOfLength(999)));
    EXPECT_FALSE(sharedSessionPool::isDataPending(pendingOfLength(1000)));
    std::string invalid = "dataPending\xff\xfe\x80\x80\xc0\xaf  xx";
    // The literal has 21 bytes and is cut to 20. It is short and contains the marker, which leaves
    // the malformed UTF-8 as the only ground for refusing it.
    invalid.resize(20, '\xff');
    EXPECT_FALSE(sharedSessionPool::isDataPending(invalid));
    EXPECT_FALSE(sharedSessionPool::isDataPending(std::nullopt));
    EXPECT_FALSE(sharedSessionPool::isDataPending(std::string("<weather/>")));
}

TEST(sharedSessionPool, SessionInformationHoldsOnlyTheAttributesPresent)
{
    auto both = sharedSessionPool::getSessionInfoFromData(pendingOfLength(80));
    ASSERT_TRUE(both);
    EXPECT_EQ(both->at("sessionID"), "s-1");
    EXPECT_EQ(both->at("sessionT"), "1700000000");
    auto idOnly = sharedSessionPool::getSessionInfoFromData(std::string("<w dataPending=\"1\" sessionID=\"abc\"/>"));
    ASSERT_TRUE(idOnly);
    EXPECT_EQ(idOnly->size(), 1u);
    EXPECT_EQ(idOnly->at("sessionID"), "abc");
    EXPECT_FALSE(sharedSessionPool::getSessionInfoFromData(std::string()));
}

TEST(sharedSessionPool, SessionValuesAndCleanUp)
{
    zx::ScopedManualClock clock(10'000);
    auto& pool = sharedSessionPool::sharedInstance();
    pool.resetForTesting();
    // At clock time 10000 the first entry finished 1000 s ago and the third was cancelled 500 s
    // ago; cleanTasks must drop the first and keep the third. The second has the same age as the
    // first but only a start time, which must not count as finished.
    pool.setSessionInfo(std::string("a"), "finishedt", std::string("9000"));
    pool.setSessionInfo(std::string("b"), "sessionT", std::string("9000"));
    pool.setSessionInfo(std::string("c"), "cancelledt", std::string("9500"));
    pool.setSessionInfo(std::nullopt, "x", std::string("ignored"));
    pool.cleanTasks();
    EXPECT_FALSE(pool.getSessionInfo(std::string("a"), "finishedt")) << "finished 1000 s ago";
    EXPECT_TRUE(pool.getSessionInfo(std::string("b"), "sessionT")) << "started only 1000 s ago";
    EXPECT_TRUE(pool.getSessionInfo(std::string("c"), "cancelledt"));
    // Storing nullopt removes the value.
    pool.setSessionInfo(std::string("b"), "sessionT", std::nullopt);
    EXPECT_FALSE(pool.getSessionInfo(std::string("b"), "sessionT"));

    pool.setObject(std::string("v"), std::string("d"), "k");
    pool.setObject(std::string("v"), std::string("e"), "k");
    pool.setObject(std::string("v"), std::string("*"), "k");
    EXPECT_FALSE(pool.getObject(std::string("d"), "k"));
    EXPECT_FALSE(pool.getObject(std::string("e"), "k"));
}

TEST(sharedSessionPool, BestHostFailedLeastRecentlyThenSucceededMostRecently)
{
    auto& pool = sharedSessionPool::sharedInstance();
    pool.resetForTesting();
    EXPECT_FALSE(pool.getBestDomainForService(std::string("wsi")));
    pool.setDomainInfo(std::string("a/wsi"), std::string("wsi"), "fail", std::string("500"));
    pool.setDomainInfo(std::string("b/wsi"), std::string("wsi"), "success", std::string("400"));
    pool.setDomainInfo(std::string("c/wsi"), std::string("wsi"), "success", std::string("450"));
    // Both b and c have no failure, so the later success decides: 450 beats 400. The failure at
    // 500 keeps a behind them.
    EXPECT_EQ(pool.getBestDomainForService(std::string("wsi")), "c/wsi");
    // The test never sets "registered"; the pool adds it itself when a host is first recorded.
    EXPECT_TRUE(pool.getDomainInfo(std::string("a/wsi"), std::string("wsi"), "registered"));
    pool.setDomainInfo(std::string("c/wsi"), std::string("wsi"), "fail", std::string("600"));
    pool.setDomainInfo(std::string("b/wsi"), std::string("wsi"), "fail", std::string("700"));
    // Now all three have failed, at 500, 700 and 600, and the oldest failure wins although a never
    // succeeded.
    EXPECT_EQ(pool.getBestDomainForService(std::string("wsi")), "a/wsi");
}

TEST(sharedSessionPool, TaskIdentifierTextNamesSessionProcessAndTask)
{
    std::string text = sharedSessionPool::taskIdentifierText(12);
    EXPECT_EQ(text, "com.tessaly.wbs-" + std::to_string(::getpid()) + "-12");
    EXPECT_TRUE(sharedSessionPool::isValidSessionID(text));
    // The "x" stands where the dash between process and task belongs.
    EXPECT_FALSE(sharedSessionPool::isValidSessionID(std::string("com.tessaly.wbs-4711x12")));
}

} // namespace

#include "feeds/isoDateFormatterForThread.h"

#include <thread>

namespace {

TEST(isoDateFormatterForThread, OnePerThreadReadingGmtTimes)
{
    zx::DateFormatter* first = &isoDateFormatterForThread();
    EXPECT_EQ(first, &isoDateFormatterForThread());
    zx::DateFormatter* other = nullptr;
    std::thread([&] { other = &isoDateFormatterForThread(); }).join();
    // The other thread has ended by now, so its pointer may only be compared, not followed.
    EXPECT_NE(first, other);
    auto date = first->dateFromString("2023-11-14T22:13:20");
    ASSERT_TRUE(date);
    EXPECT_EQ(date->timeIntervalSince1970(), 1'700'000'000.0);
}

} // namespace
