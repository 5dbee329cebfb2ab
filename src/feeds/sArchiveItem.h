#pragma once

#include "platform/base/DateFormatter.h"

#include <cstdint>

// One day of the 365-day archive: its number within the built year, high and
// low temperature, icon, sea temperature and precipitation probability, and a
// check value made from high and low. Dates count seconds from 1 January 2001
// 00:00 UTC. A missing sea temperature or precipitation value is -999 (or
// not-a-number for the sea temperature of a copy).
class sArchiveItem {
public:
    static constexpr double kMissing = -999;

    sArchiveItem(int32_t index, double low, double high);

    int32_t m_iIndex() const { return m_iIndex_; }
    void setM_iIndex(int32_t index) { m_iIndex_ = index; }
    int32_t m_iIcon() const { return m_iIcon_; }
    void setM_iIcon(int32_t icon) { m_iIcon_ = icon; }
    double m_dHi() const { return m_dHi_; }
    void setM_dHi(double value) { m_dHi_ = value; }
    double m_dLo() const { return m_dLo_; }
    void setM_dLo(double value) { m_dLo_ = value; }
    double m_dDate() const { return m_dDate_; }
    void setM_dDate(double secondsSinceReferenceDate) { m_dDate_ = secondsSinceReferenceDate; }
    double m_dWater() const { return m_dWater_; }
    void setM_dWater(double value) { m_dWater_ = value; }
    double m_dPPCP() const { return m_dPPCP_; }
    void setM_dPPCP(double percent) { m_dPPCP_ = percent; }
    double m_dPAmount() const { return m_dPAmount_; }
    void setM_dPAmount(double value) { m_dPAmount_ = value; }
    double m_dHashCode() const { return m_dHashCode_; }
    void setM_dHashCode(double value) { m_dHashCode_ = value; }

    // "MMM dd" in the device's zone, shared by the round chart's centre.
    static const zx::DateFormatter& getSharedFormatter();
    void print() const;

private:
    int32_t m_iIndex_ { 0 };
    int32_t m_iIcon_ { 0 };
    double m_dHi_ { 0 };
    double m_dLo_ { 0 };
    double m_dDate_ { 0 };
    double m_dWater_ { kMissing };
    double m_dPPCP_ { kMissing };
    double m_dPAmount_ { kMissing };
    double m_dHashCode_ { 0 };
};
