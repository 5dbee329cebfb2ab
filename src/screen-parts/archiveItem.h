#pragma once

#include <cstdint>

// One point of the pressure or temperature series of the current conditions:
// the hour it stands for (negative for the past, positive for the outlook),
// its value in the user's unit and, for a pressure point, that unit (0 for a
// temperature point).
class archiveItem {
public:
    archiveItem() = default;
    archiveItem(int32_t hour, double value, int32_t pressureUnit)
        : m_iHour_(hour)
        , m_dValue_(value)
        , m_epuPressure_(pressureUnit)
    { }

    int32_t m_iHour() const { return m_iHour_; }
    void setM_iHour(int32_t hour) { m_iHour_ = hour; }
    double m_dValue() const { return m_dValue_; }
    void setM_dValue(double value) { m_dValue_ = value; }
    int32_t m_epuPressure() const { return m_epuPressure_; }
    void setM_epuPressure(int32_t unit) { m_epuPressure_ = unit; }

private:
    int32_t m_iHour_ { 0 };
    double m_dValue_ { 0 };
    int32_t m_epuPressure_ { 0 };
};
