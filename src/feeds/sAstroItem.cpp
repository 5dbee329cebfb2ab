/*
 * Writes the item's time using the station's offset from UTC.
 */
#include "feeds/sAstroItem.h"

#include "feeds/tideEventFormatters.h"

std::string sAstroItem::getFormattedDate() const
{
    return tideEventFormatters::timeText(m_dDate_, m_timezoneoffset_);
}
