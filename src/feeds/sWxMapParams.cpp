/*
 * Builds the query texts of a map or tide request from the stored region, steps and dates, without
 * changing the object.
 */
#include "feeds/sWxMapParams.h"

#include "platform/base/Calendar.h"
#include "platform/base/DateFormatter.h"
#include "platform/base/Format.h"

std::string sWxMapParams::toString() const
{
    std::string query = zx::format("top=%f&left=%f&bottom=%f&right=%f&numberX=%d&numberY=%d&zoom=%d", m_dLLlt_,
        m_dLLln_, m_dURlt_, m_dURln_, m_dX_, m_dY_, m_zoomLevelRequest_);
    // Other modes, kNow among them, add no time steps.
    if (m_ewtmMode_ == kHourByHour)
        query += zx::format("&hour=0&number=%d&step=%d", m_iHourlyAmount_, m_iHourlyStep_);
    else if (m_ewtmMode_ == kDayByDay)
        query += zx::format("&day=0&number=%d&step=%d", m_iDaysAmount_, m_iDaysStep_);
    return query;
}

std::string sWxMapParams::getDateRangeString() const
{
    zx::Date base(m_dDateFrom_);
    if (m_dDateFrom_ == 0)
        base = zx::Calendar::gmt().startOfDay(zx::Date::now());
    // The span counts from this earlier start: with a base of 2 May and 7 days, the range runs
    // from 1 May to 8 May.
    zx::Date start = base.addingTimeInterval(-86400);
    // The span is computed in single precision, as the service has always
    // received it.
    double span
        = m_iDaysAmount_ >= 1 ? static_cast<double>(static_cast<float>(m_iDaysAmount_) * 24.0f * 3600.0f) : 777600.0;
    zx::Date end = start.addingTimeInterval(span);
    // Fixed zone and locale keep the device's settings out of the request.
    zx::DateFormatter formatter("yyyy-MM-dd'T'HH:mm:ss", zx::TimeZone::gmt(), zx::Locale("en_US"));
    return zx::format("start=%@&end=%@", formatter.stringFromDate(start), formatter.stringFromDate(end));
}

// Answers false only when all four corner values are 0, as in a new object.
bool sWxMapParams::hasValidCoordinates() const
{
    return m_dLLlt_ != 0 || m_dLLln_ != 0 || m_dURlt_ != 0 || m_dURln_ != 0;
}
