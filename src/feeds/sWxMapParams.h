#pragma once

#include <cstdint>
#include <string>

// A map region for the forecast-map, sea-temperature, air-quality and tide
// requests: its corners, the grid of points wanted, the zoom level and the time
// steps, and the date range of a tide request. toString() is the region query
// the requests carry and their cache index keeps, so that a cached answer is
// reused only for the same region and steps.
class sWxMapParams {
public:
    // Time modes.
    static constexpr int32_t kDayByDay = 1;
    static constexpr int32_t kHourByHour = 2;
    static constexpr int32_t kNow = 3;

    sWxMapParams() = default;

    std::string toString() const;
    // "start=%@&end=%@" in UTC, "yyyy-MM-dd'T'HH:mm:ss": from one day before the
    // start date (today 00:00 UTC when 0) for the number of days (9 when none).
    std::string getDateRangeString() const;
    bool hasValidCoordinates() const;

    double m_dLLlt() const { return m_dLLlt_; }
    void setM_dLLlt(double value) { m_dLLlt_ = value; }
    double m_dLLln() const { return m_dLLln_; }
    void setM_dLLln(double value) { m_dLLln_ = value; }
    double m_dURlt() const { return m_dURlt_; }
    void setM_dURlt(double value) { m_dURlt_ = value; }
    double m_dURln() const { return m_dURln_; }
    void setM_dURln(double value) { m_dURln_ = value; }
    int32_t m_dX() const { return m_dX_; }
    void setM_dX(int32_t value) { m_dX_ = value; }
    int32_t m_dY() const { return m_dY_; }
    void setM_dY(int32_t value) { m_dY_ = value; }
    int32_t m_zoomLevelRequest() const { return m_zoomLevelRequest_; }
    void setM_zoomLevelRequest(int32_t value) { m_zoomLevelRequest_ = value; }
    int32_t m_ewtmMode() const { return m_ewtmMode_; }
    void setM_ewtmMode(int32_t value) { m_ewtmMode_ = value; }
    int32_t m_iHourlyAmount() const { return m_iHourlyAmount_; }
    void setM_iHourlyAmount(int32_t value) { m_iHourlyAmount_ = value; }
    int32_t m_iHourlyStep() const { return m_iHourlyStep_; }
    void setM_iHourlyStep(int32_t value) { m_iHourlyStep_ = value; }
    int32_t m_iDaysAmount() const { return m_iDaysAmount_; }
    void setM_iDaysAmount(int32_t value) { m_iDaysAmount_ = value; }
    int32_t m_iDaysStep() const { return m_iDaysStep_; }
    void setM_iDaysStep(int32_t value) { m_iDaysStep_ = value; }
    int32_t m_etroOptions() const { return m_etroOptions_; }
    void setM_etroOptions(int32_t value) { m_etroOptions_ = value; }
    double m_dDateFrom() const { return m_dDateFrom_; }
    void setM_dDateFrom(double value) { m_dDateFrom_ = value; }
    double m_dDateTo() const { return m_dDateTo_; }
    void setM_dDateTo(double value) { m_dDateTo_ = value; }

private:
    double m_dLLlt_ { 0 };
    double m_dLLln_ { 0 };
    double m_dURlt_ { 0 };
    double m_dURln_ { 0 };
    int32_t m_dX_ { 0 };
    int32_t m_dY_ { 0 };
    int32_t m_zoomLevelRequest_ { 0 };
    int32_t m_ewtmMode_ { 0 };
    int32_t m_iHourlyAmount_ { 0 };
    int32_t m_iHourlyStep_ { 0 };
    int32_t m_iDaysAmount_ { 0 };
    int32_t m_iDaysStep_ { 0 };
    int32_t m_etroOptions_ { 0 };
    double m_dDateFrom_ { 0 };
    double m_dDateTo_ { 0 };
};
