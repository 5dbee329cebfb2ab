#pragma once

#include "platform/location/LocationCoordinate2D.h"

#include <cstdint>
#include <optional>
#include <string>

// One air-quality station of a map region: its position, index and category,
// whether it reports a current or a whole-day value, its offset from UTC in
// minutes and its code. Missing numbers are -1 (kinds) or -10000.
class airMapLocation {
public:
    using Text = std::optional<std::string>;

    airMapLocation() = default;

    int32_t m_eaqtType() const { return m_eaqtType_; }
    void setM_eaqtType(int32_t type) { m_eaqtType_ = type; }
    int32_t m_eaqcCategory() const { return m_eaqcCategory_; }
    void setM_eaqcCategory(int32_t category) { m_eaqcCategory_ = category; }
    int32_t m_eaqtTime() const { return m_eaqtTime_; }
    void setM_eaqtTime(int32_t time) { m_eaqtTime_ = time; }
    const zx::LocationCoordinate2D& m_sLocaiton() const { return m_sLocaiton_; }
    void setM_sLocaiton(zx::LocationCoordinate2D coordinate) { m_sLocaiton_ = coordinate; }
    int32_t m_iAQI() const { return m_iAQI_; }
    void setM_iAQI(int32_t index) { m_iAQI_ = index; }
    int32_t m_itzOffsetMinutes() const { return m_itzOffsetMinutes_; }
    void setM_itzOffsetMinutes(int32_t minutes) { m_itzOffsetMinutes_ = minutes; }
    const Text& m_strStationCode() const { return m_strStationCode_; }
    void setM_strStationCode(Text code) { m_strStationCode_ = std::move(code); }
    const Text& m_strName() const { return m_strName_; }
    void setM_strName(Text name) { m_strName_ = std::move(name); }

private:
    int32_t m_eaqtType_ { -1 };
    int32_t m_eaqcCategory_ { -1 };
    int32_t m_eaqtTime_ { -1 };
    zx::LocationCoordinate2D m_sLocaiton_ { zx::kLocationCoordinate2DInvalid };
    int32_t m_iAQI_ { -10000 };
    int32_t m_itzOffsetMinutes_ { -10000 };
    Text m_strStationCode_;
    Text m_strName_;
};
