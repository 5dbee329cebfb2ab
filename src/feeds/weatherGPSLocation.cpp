/*
 * Joins a place's name, state and country into one comma-separated text, treating an empty state
 * like a missing one.
 */
#include "feeds/weatherGPSLocation.h"

#include "platform/base/Format.h"

std::string weatherGPSLocation::getAsString() const
{
    // Only nullopt reads "(null)"; an empty name or country stays empty.
    auto field = [](const Text& text) -> std::string { return text ? *text : std::string("(null)"); };
    if (m_strState_ && !m_strState_->empty())
        return zx::format("%@,%@,%@", field(m_strName_), field(m_strState_), field(m_strCountry_));
    return zx::format("%@,%@", field(m_strName_), field(m_strCountry_));
}
