/*
 * Grows a class's corners tile by tile and tests the outcome against a map rectangle. The
 * constructor takes the first corners from an item, load() widens them, and intersectsWithRect()
 * turns them into an origin and a size.
 */
#include "feeds/RidgeClass.h"

#include "platform/base/Log.h"

#include <algorithm>
#include <cmath>

namespace {

double smaller(double known, double value)
{
    // Without the test for 0, a fresh corner would stay at 0 against a tile at 12, as 0 is the
    // smaller.
    return known == 0 ? value : std::min(known, value);
}

double larger(double known, double value)
{
    return known == 0 ? value : std::max(known, value);
}

} // namespace

// The item's largest zoom is not taken over and stays 0.
RidgeClass::RidgeClass(const RidgeItem& item)
    : RidgeItem()
{
    setM_pName(item.m_pName());
    setM_pClass(item.m_pClass());
    setM_dullt(item.m_dullt());
    setM_dulln(item.m_dulln());
    setM_drblt(item.m_drblt());
    setM_drbln(item.m_drbln());
}

void RidgeClass::load(const RidgeItem* tile)
{
    if (!tile)
        return;
    setM_dulln(smaller(m_dulln(), tile->m_dulln()));
    setM_dullt(smaller(m_dullt(), tile->m_dullt()));
    setM_drbln(larger(m_drbln(), tile->m_drbln()));
    setM_drblt(larger(m_drblt(), tile->m_drblt()));
}

bool RidgeClass::intersectsWithRect(const zx::MapRect& rect) const
{
    // Taking the smaller corner and the absolute difference keeps the size from going negative:
    // longitudes 10 and 4 give x 4 and width 6.
    zx::MapRect own = zx::mapRectMake(std::min(m_dulln(), m_drbln()), std::min(m_dullt(), m_drblt()),
        std::fabs(m_drbln() - m_dulln()), std::fabs(m_drblt() - m_dullt()));
    return own.intersectsRect(rect);
}

void RidgeClass::dump() const
{
    zx::logDebug("class %s ul %f,%f rb %f,%f", m_pClass().value_or("(null)").c_str(), m_dullt(), m_dulln(), m_drblt(),
        m_drbln());
}
