/*
 * Checks feedInfo against a clock fixed at kNow, so that ages come out exact to the second. Most
 * tests build a result from a small index with withIndex and then ask for its expiry or its
 * converted values; the last one only stores values and reads them back.
 */
#include "feeds/feedInfo.h"

#include "platform/base/Clock.h"
#include "platform/base/Format.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

constexpr double kNow = 1718020800.0;

feedInfo withIndex(zx::PlistDict index, int32_t expiry = 4)
{
    feedInfo result;
    result.setM_info(std::move(index));
    result.setExpireTime(expiry);
    return result;
}

TEST(FeedInfo, ExpiryAtTheBoundaryOfTheUpdateInterval)
{
    // The manual clock must be in place before isFeedExpired runs, since the age is taken from the
    // clock at that call.
    zx::ScopedManualClock clock(kNow);
    struct Case {
        double age;
        int32_t expiry;
        bool expired;
    };
    // The rows bracket each interval from both sides: code 4 turns at 3600 seconds and code 2 at
    // 600, while code 1 still holds after 365 days.
    const Case cases[] = {
        { 0, 4, false },
        { 3599, 4, false },
        { 3600, 4, true }, // not less than the interval
        { -3599, 4, false }, // a time ahead of the clock counts by its distance
        { -3600, 4, true },
        { 0, 0, true }, // an interval of length 0 expires everything
        { 599, 2, false },
        { 600, 2, true },
        { 86400 * 365, 1, false },
    };
    for (const auto& c : cases) {
        // A negative age puts the time after kNow: -3599 gives kNow + 3599.
        auto result = withIndex({ { "time", zx::format("%f", kNow - c.age) } }, c.expiry);
        EXPECT_EQ(result.isFeedExpired(), c.expired) << c.age << " with code " << c.expiry;
        // isFeedExpired has stored the time it read, so the accessor answers without a call to
        // getFeedTime here.
        ASSERT_TRUE(result.m_dtFeedTime());
        EXPECT_EQ(result.m_dtFeedTime()->timeIntervalSince1970(), kNow - c.age);
    }
}

TEST(FeedInfo, MissingIndexOrTimeIsExpired)
{
    zx::ScopedManualClock clock(kNow);
    // No index at all here; noTime below has an index that lacks only "time". Both must end the
    // same way.
    feedInfo empty;
    empty.setExpireTime(1);
    EXPECT_EQ(empty.getFeedTime(), std::nullopt);
    EXPECT_TRUE(empty.isFeedExpired());
    EXPECT_EQ(empty.getFeedError(), 0);
    auto noTime = withIndex({ { "lasterror", "1002" } }, 1);
    EXPECT_EQ(noTime.getFeedTime(), std::nullopt);
    // Code 1 outlasts a year, but the missing time is taken as 1970, about 54 years before kNow.
    EXPECT_TRUE(noTime.isFeedExpired());
}

TEST(FeedInfo, IndexValuesReadLeniently)
{
    zx::ScopedManualClock clock(kNow);
    auto result = withIndex({ { "lasterror", "" }, { "feedoptions", "991" }, { "sessionID", "abc-1" },
        { "sessionT", zx::format("%f", kNow - 100) } });
    EXPECT_EQ(result.getFeedError(), 0);
    EXPECT_EQ(result.getFeedOptions(), 991);
    EXPECT_EQ(result.getPendingSessionID(), std::string("abc-1"));
    EXPECT_EQ(result.getPendingSessionTime(), kNow - 100);
    EXPECT_EQ(result.getPendingSessionEndTime(), std::numeric_limits<double>::max());
    // The session is 100 seconds old, well under the 3600 seconds of the default code 4.
    EXPECT_FALSE(result.isPendingSessionExpired());

    auto errors = withIndex({ { "lasterror", "-9540717" } });
    EXPECT_EQ(errors.getFeedError(), -9540717);
    EXPECT_EQ(errors.getPendingSessionID(), std::nullopt);
    EXPECT_EQ(errors.getPendingSessionTime(), std::numeric_limits<double>::max());
    EXPECT_TRUE(errors.isPendingSessionExpired());
}

TEST(FeedInfo, HoldsWhatTheRequestGaveIt)
{
    feedInfo result;
    EXPECT_EQ(result.m_FeedLoadResult(), 0);
    EXPECT_EQ(result.m_pCityCode(), nullptr);
    EXPECT_EQ(result.m_data(), std::nullopt);
    result.setM_FeedLoadResult(feedInfo::kCoordinatesChanged | feedInfo::kAnswerPending);
    result.setM_strLocation(std::string("10001"));
    result.setM_strLocationGUID(std::string("guid"));
    result.setM_data(std::string("<xml/>"));
    // The two bits are 1 and 2, so together they read 3.
    EXPECT_EQ(result.m_FeedLoadResult(), 3);
    EXPECT_EQ(result.m_strLocation(), std::string("10001"));
    EXPECT_EQ(result.m_strLocationGUID(), std::string("guid"));
    EXPECT_EQ(result.m_data(), std::string("<xml/>"));
}

} // namespace
