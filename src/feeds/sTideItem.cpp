/*
 * Writes a tide item's level and time as display text; levels are kept in metres and converted
 * only while being written, and times are passed on with the station's own offset.
 */
#include "feeds/sTideItem.h"

#include "feeds/tideEventFormatters.h"

#include <cstdio>

namespace {

constexpr double kFeetPerMetre = 3.2808399;

std::string levelText(const char* format, double value)
{
    char text[64];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

} // namespace

std::string sTideItem::getFormattedLevel() const
{
    return levelText("%0.2fm", m_dValue_);
}

// The stored level is unchanged: 1.5 m times 3.2808399 is 4.9213, written as "4.92ft".
std::string sTideItem::getFormattedLevelImperial() const
{
    return levelText("%0.2fft", m_dValue_ * kFeetPerMetre);
}

std::string sTideItem::getFormattedLevel(int32_t sizeUnit) const
{
    return sizeUnit == 2 ? getFormattedLevelImperial() : getFormattedLevel();
}

std::string sTideItem::getFormattedDate() const
{
    return tideEventFormatters::timeText(m_dDate_, m_timezoneoffset_);
}

std::string sTideItem::getFormattedDay() const
{
    return tideEventFormatters::dayText(m_dDate_, m_timezoneoffset_);
}
