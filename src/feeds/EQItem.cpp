/*
 * Derives an earthquake's coordinate, optional dates and filter verdict from its stored fields,
 * and copies the item.
 */
#include "feeds/EQItem.h"

EQItem::Coordinate EQItem::getCoordinates()
{
    m_coordinates = { m_dLat_, m_dLon_ };
    return m_coordinates;
}

std::optional<zx::Date> EQItem::get_dt() const
{
    if (m_d_ == 0)
        return std::nullopt;
    return zx::Date(m_d_);
}

std::optional<zx::Date> EQItem::get_dtCurrent() const
{
    if (m_dCurrent_ == 0)
        return std::nullopt;
    return zx::Date(m_dCurrent_);
}

bool EQItem::isOkForFiltering() const
{
    // Written as a negated >= so that a NaN magnitude is rejected; the distance test below lets a
    // NaN distance through. A value equal to its limit passes both.
    if (!(m_dM_ >= m_dMagFilter_))
        return false;
    return m_dDstFilter_ == kNoDistanceLimit || !(m_dDst_ > m_dDstFilter_);
}

std::shared_ptr<EQItem> EQItem::copy() const
{
    auto twin = std::make_shared<EQItem>(*this);
    twin->m_coordinates = {};
    return twin;
}
