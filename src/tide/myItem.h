#pragma once

#include <cstdint>
#include <string>

// One row of the tide day table: a day's lowest and highest water level, the
// times of its first and last event and the levels of the whole table.
class myItem {
public:
    static constexpr float kNotSet = 1.17549435e-38f;

    double m_dDate { 0 }; // the day's latest event after its first
    double m_dDateGroup { 0 }; // the day's first event
    int32_t m_iTimeZoneOffset { 0 };
    std::string name; // the day text
    float m_allmaxlevel { 0 };
    float m_allminlevel { 0 };
    float m_maxlevel { kNotSet };
    float m_minlevel { kNotSet };
};
