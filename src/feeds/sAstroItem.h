#pragma once

#include <cstdint>
#include <string>

// One sunrise, sunset, moonrise or moonset at a tide station, with the
// station's offset from UTC by which its time is written.
class sAstroItem {
public:
    enum : int32_t { kUnset = 0, kMoonrise = 1, kMoonset = 2, kSunrise = 3, kSunset = 4 };

    sAstroItem() = default;
    explicit sAstroItem(int32_t timezoneOffset)
        : m_timezoneoffset_(timezoneOffset)
    { }

    int32_t m_timezoneoffset() const { return m_timezoneoffset_; }
    void setM_timezoneoffset(int32_t seconds) { m_timezoneoffset_ = seconds; }
    int32_t m_eaaType() const { return m_eaaType_; }
    void setM_eaaType(int32_t type) { m_eaaType_ = type; }
    int32_t m_iIndex() const { return m_iIndex_; }
    void setM_iIndex(int32_t index) { m_iIndex_ = index; }
    int32_t m_iNextIndex() const { return m_iNextIndex_; }
    void setM_iNextIndex(int32_t index) { m_iNextIndex_ = index; }
    double m_dDate() const { return m_dDate_; }
    void setM_dDate(double secondsSince1970) { m_dDate_ = secondsSince1970; }

    // The time of day at the station.
    std::string getFormattedDate() const;

private:
    int32_t m_timezoneoffset_ { 0 };
    int32_t m_eaaType_ { kUnset };
    int32_t m_iIndex_ { 0 };
    int32_t m_iNextIndex_ { 0 };
    double m_dDate_ { 0 };
};
