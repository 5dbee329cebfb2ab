/*
 * Answers questions about a cached feed from its index: when it was downloaded, which error and
 * options it carries, and whether it or its pending session has expired. The getters look their
 * text up through indexText and convert it on every call, with a default when it is missing. Both
 * expiry checks share isExpiredSince, which compares a time with the clock and the interval chosen
 * by m_expireTime.
 */
#include "feeds/feedInfo.h"

#include "settings/cfgService.h"

#include "platform/base/Clock.h"
#include "platform/base/Format.h"
#include "platform/base/Numbers.h"

#include <cmath>
#include <limits>

feedInfo::Text feedInfo::indexText(const std::string& key) const
{
    if (!m_info_)
        return std::nullopt;
    auto found = m_info_->find(key);
    if (found == m_info_->end())
        return std::nullopt;
    const zx::PlistValue& value = found->second;
    // The client writes texts; a number written by hand still reads as itself.
    if (value.isInteger())
        return zx::format("%lld", static_cast<long long>(value.asInteger()));
    if (value.isReal())
        return zx::format("%f", value.asReal());
    return value.asString();
}

std::optional<zx::Date> feedInfo::getFeedTime()
{
    auto time = indexText("time");
    // Without the reset, m_dtFeedTime() would go on answering the time of an index replaced since.
    if (!time)
        m_dtFeedTime_.reset();
    else
        m_dtFeedTime_ = zx::Date(zx::doubleValue(*time));
    return m_dtFeedTime_;
}

int32_t feedInfo::getFeedError() const
{
    auto text = indexText("lasterror");
    return text ? zx::intValue(*text) : 0;
}

int32_t feedInfo::getFeedOptions() const
{
    auto text = indexText("feedoptions");
    return text ? zx::intValue(*text) : 0;
}

feedInfo::Text feedInfo::getPendingSessionID() const
{
    return indexText("sessionID");
}

double feedInfo::getPendingSessionTime() const
{
    auto text = indexText("sessionT");
    return text ? zx::doubleValue(*text) : std::numeric_limits<double>::max();
}

double feedInfo::getPendingSessionEndTime() const
{
    auto text = indexText("sessionET");
    return text ? zx::doubleValue(*text) : std::numeric_limits<double>::max();
}

bool feedInfo::isExpiredSince(double seconds) const
{
    double age = std::fabs(seconds - zx::Clock::timeNow());
    // Written as a negation so that an age equal to the interval is expired, and a NaN age too.
    return !(age < cfgService::update2Seconds(m_expireTime));
}

bool feedInfo::isFeedExpired()
{
    auto time = getFeedTime();
    // A missing time counts as 1970, decades away from a present-day clock.
    return isExpiredSince(time ? time->timeIntervalSince1970() : 0);
}

bool feedInfo::isPendingSessionExpired() const
{
    auto text = indexText("sessionT");
    if (!text)
        return true;
    return isExpiredSince(zx::doubleValue(*text));
}
