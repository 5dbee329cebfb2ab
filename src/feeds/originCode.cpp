#include "feeds/originCode.h"

#include "platform/base/Clock.h"
#include "platform/base/Date.h"
#include "platform/base/Format.h"
#include "platform/base/TimeZone.h"

#include <cctype>
#include <cmath>
#include <ctime>

originCode::originCode()
    : originCode(zx::Clock::timeNow())
{ }

originCode::originCode(double secondsSince1970)
{
    int offset = zx::TimeZone::local().secondsFromGMT(zx::Date(secondsSince1970));
    auto t = static_cast<time_t>(std::floor(secondsSince1970)) + offset;
    std::tm tm {};
    gmtime_r(&t, &tm);
    m_str = zx::format(
        "%d%02d%02d%02d%02d%02d", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec);
    m_strCode = checkCode(m_str);
}

// The check code is this client's arithmetic, which the service repeats to
// accept a stamp: take the digit groups year (4), month, day, hour, minute and
// second (2 each), count the seconds of a calendar of 12 months of 31 days,
//   n = (((((year * 12 + month) * 31 + day) * 24 + hour) * 60 + minute) * 60 + second),
// and send (n * 7919 + 104729) modulo 999999937 in decimal ("%ld").
std::optional<std::string> originCode::checkCode(const std::string& stamp)
{
    if (stamp.size() != 14)
        return std::nullopt;
    for (char c : stamp) {
        if (!std::isdigit(static_cast<unsigned char>(c)))
            return std::nullopt;
    }
    auto group = [&](std::size_t at, std::size_t length) { return std::stol(stamp.substr(at, length)); };
    long n = group(0, 4);
    n = n * 12 + group(4, 2);
    n = n * 31 + group(6, 2);
    n = n * 24 + group(8, 2);
    n = n * 60 + group(10, 2);
    n = n * 60 + group(12, 2);
    long code = (n % 999999937 * 7919 + 104729) % 999999937;
    return zx::format("%ld", code);
}
