#pragma once

#include <cstdint>
#include <string>

// One high or low water of a tide station: its time, its level in metres and
// the station's offset from UTC, by which its texts are written. The tide page
// fills the two position slots.
class sTideItem {
public:
    enum : int32_t { kUnset = 0, kHigh = 1, kLow = 2 };

    sTideItem() = default;
    explicit sTideItem(int32_t timezoneOffset)
        : m_timezoneoffset_(timezoneOffset)
    { }

    int32_t m_timezoneoffset() const { return m_timezoneoffset_; }
    void setM_timezoneoffset(int32_t seconds) { m_timezoneoffset_ = seconds; }
    int32_t m_ettType() const { return m_ettType_; }
    void setM_ettType(int32_t type) { m_ettType_ = type; }
    int32_t m_iIndex() const { return m_iIndex_; }
    void setM_iIndex(int32_t index) { m_iIndex_ = index; }
    int32_t m_iNextIndex() const { return m_iNextIndex_; }
    void setM_iNextIndex(int32_t index) { m_iNextIndex_ = index; }
    double m_dDate() const { return m_dDate_; }
    void setM_dDate(double secondsSince1970) { m_dDate_ = secondsSince1970; }
    double m_dValue() const { return m_dValue_; }
    void setM_dValue(double metres) { m_dValue_ = metres; }

    std::string getFormattedLevel() const;
    std::string getFormattedLevelImperial() const;
    // Feet for size unit 2, metres otherwise.
    std::string getFormattedLevel(int32_t sizeUnit) const;
    // The time of day at the station.
    std::string getFormattedDate() const;
    // The day at the station, "MMM dd".
    std::string getFormattedDay() const;

private:
    int32_t m_timezoneoffset_ { 0 };
    int32_t m_ettType_ { kUnset };
    int32_t m_iIndex_ { 0 };
    int32_t m_iNextIndex_ { 0 };
    double m_dDate_ { 0 };
    double m_dValue_ { 0 };
};
