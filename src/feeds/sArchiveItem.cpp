/*
 * Gives a day item its check value, its shared date format and a debug line.
 */
#include "feeds/sArchiveItem.h"

#include "platform/base/Log.h"

#include <cmath>

// Low comes before high. High 55 and low 35 give 110 + 140 = 250.
sArchiveItem::sArchiveItem(int32_t index, double low, double high)
    : m_iIndex_(index)
    , m_dHi_(high)
    , m_dLo_(low)
    , m_dHashCode_(2 * std::fabs(high) + 4 * std::fabs(low))
{ }

const zx::DateFormatter& sArchiveItem::getSharedFormatter()
{
    static const zx::DateFormatter formatter("MMM dd");
    return formatter;
}

void sArchiveItem::print() const
{
    zx::logDebug("Item %d Date:%@ Hi:%f Lo:%f", m_iIndex_,
        getSharedFormatter().stringFromDate(zx::Date::fromTimeIntervalSinceReferenceDate(m_dDate_)), m_dHi_, m_dLo_);
}
