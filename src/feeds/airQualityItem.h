#pragma once

#include "platform/color/Color.h"
#include "platform/xml/XmlParser.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// One air-quality value of a location: the overall index (kind 999) or one
// pollutant, with its category on the index scale (0 good .. 5 hazardous),
// whether it is a current or a whole-day value, and its texts and times. A
// missing index or time is -10000, a missing kind, category or time kind -1.
class airQualityItem {
public:
    using Text = std::optional<std::string>;

    static constexpr int32_t kMissing = -10000;
    static constexpr int32_t kOverallIndex = 999;
    enum : int32_t { kCurrent = 0, kAllDay = 1 };

    airQualityItem() = default;

    // Fills the fields from the attributes of one "AirQuality" element.
    void setAttributes(const zx::XmlAttributes& attributes);

    int32_t m_eaqType() const { return m_eaqType_; }
    void setM_eaqType(int32_t type) { m_eaqType_ = type; }
    int32_t m_eaqTime() const { return m_eaqTime_; }
    void setM_eaqTime(int32_t time) { m_eaqTime_ = time; }
    int32_t m_eaqCategory() const { return m_eaqCategory_; }
    void setM_eaqCategory(int32_t category) { m_eaqCategory_ = category; }
    const Text& m_sName() const { return m_sName_; }
    void setM_sName(Text text) { m_sName_ = std::move(text); }
    const Text& m_sNameLoc() const { return m_sNameLoc_; }
    void setM_sNameLoc(Text text) { m_sNameLoc_ = std::move(text); }
    const Text& m_sDesc() const { return m_sDesc_; }
    void setM_sDesc(Text text) { m_sDesc_ = std::move(text); }
    const Text& m_sValue() const { return m_sValue_; }
    void setM_sValue(Text text) { m_sValue_ = std::move(text); }
    const Text& m_sUnit() const { return m_sUnit_; }
    void setM_sUnit(Text text) { m_sUnit_ = std::move(text); }
    int32_t m_AQI() const { return m_AQI_; }
    void setM_AQI(int32_t index) { m_AQI_ = index; }
    const Text& m_sStationName() const { return m_sStationName_; }
    void setM_sStationName(Text text) { m_sStationName_ = std::move(text); }
    double m_dDate() const { return m_dDate_; }
    void setM_dDate(double secondsSince1970) { m_dDate_ = secondsSince1970; }
    double m_dTimeFrom() const { return m_dTimeFrom_; }
    void setM_dTimeFrom(double secondsSince1970) { m_dTimeFrom_ = secondsSince1970; }
    double m_dTimeTo() const { return m_dTimeTo_; }
    void setM_dTimeTo(double secondsSince1970) { m_dTimeTo_ = secondsSince1970; }

    // The pollutant's name and the description as the screens show them: the
    // service's known texts translated, any other as sent.
    Text getNameText() const;
    Text getDescriptionText() const;
    // The category's name, translated; nullopt outside 0 to 5.
    Text getCategoryText() const;
    static std::optional<zx::Color> getCategoryColorForCategory(int32_t category);
    std::optional<zx::Color> getCategoryColor() const { return getCategoryColorForCategory(m_eaqCategory_); }
    static std::optional<zx::Color> getCategoryTextColorForCategory(int32_t category);
    std::optional<zx::Color> getCategoryTextColor() const { return getCategoryTextColorForCategory(m_eaqCategory_); }
    // "#RRGGBB" → an opaque colour; black without readable digits.
    static zx::Color colorFromHexString(std::string_view text);

private:
    int32_t m_eaqType_ { -1 };
    int32_t m_eaqTime_ { -1 };
    int32_t m_eaqCategory_ { -1 };
    Text m_sName_;
    Text m_sNameLoc_;
    Text m_sDesc_;
    Text m_sValue_;
    Text m_sUnit_;
    int32_t m_AQI_ { kMissing };
    Text m_sStationName_;
    double m_dDate_ { kMissing };
    double m_dTimeFrom_ { kMissing };
    double m_dTimeTo_ { kMissing };
};
