#pragma once

#include "feeds/BuoyFields.h"
#include "screen-parts/IBuoyCard.h"

#include "platform/base/TimeZone.h"
#include "platform/views/View.h"

#include <memory>
#include <optional>
#include <string>

class buoySectionCtrl;
class ctrlItem;
class weatherMapItem;
namespace zx {
class Label;
}

// The latest observation of a buoy or sea station: its code and name, the
// observation time and two sections, air above water. Card types: 0 the map
// point's popover (name and time shown), 1 the air section alone, 2 the
// water section alone, 3 the events panel's buoy tab (each section centred
// in its own band). A measurement of -10000 or less is missing.
class buoyCtrl : public zx::View, public IBuoyCard {
public:
    using Text = std::optional<std::string>;
    static constexpr double kMissing = -10000;

    buoyCtrl(int cardType, const zx::Rect& frame, bool darkMap);
    ~buoyCtrl() override;
    static std::shared_ptr<buoyCtrl> create(int cardType, const zx::Rect& frame, bool darkMap)
    {
        return std::make_shared<buoyCtrl>(cardType, frame, darkMap);
    }
    // The card of a map point's popover.
    static std::shared_ptr<IBuoyCard> createForMapPoint(const zx::Rect& frame, bool darkMap);

    // Lays the labels and sections out again for the frame.
    void updateLayout(const zx::Rect& frame);
    void initValues();
    // Fills the sections and labels from the fields; true when a section shows.
    bool load();
    // Copies a station record (nullptr empties the card) and shows it.
    bool loadSST(const weatherMapItem* record);
    bool load(const ctrlItem& tile);
    bool isEmpty() const;
    zx::View& cardView() override { return *this; }
    void showReading(const BuoyReading& reading) override;
    double bsheight() const;

    // ---- Fields --------------------------------------------------------------------------
    int m_ebctBuoyCtrl() const { return m_ebctBuoyCtrl_; }
    bool m_blDarkMap() const { return m_blDarkMap_; }
    void setM_blDarkMap(bool dark) { m_blDarkMap_ = dark; }
    const Text& m_sTime() const { return m_sTime_; }
    void setM_sTime(Text text) { m_sTime_ = std::move(text); }
    const Text& m_sFullName() const { return m_sFullName_; }
    void setM_sFullName(Text text) { m_sFullName_ = std::move(text); }
    const Text& m_sStation() const { return m_sStation_; }
    void setM_sStation(Text text) { m_sStation_ = std::move(text); }
    int m_iSrc() const { return m_iSrc_; }
    void setM_iSrc(int value) { m_iSrc_ = value; }
    int m_iIce() const { return m_iIce_; }
    void setM_iIce(int value) { m_iIce_ = value; }
    const Text& m_pstrCurrentTemp() const { return m_pstrCurrentTemp_; }
    void setM_pstrCurrentTemp(Text text) { m_pstrCurrentTemp_ = std::move(text); }
    const Text& m_pstrCurrentTempAir() const { return m_pstrCurrentTempAir_; }
    void setM_pstrCurrentTempAir(Text text) { m_pstrCurrentTempAir_ = std::move(text); }
    const Text& m_pstrCurrentTempWater() const { return m_pstrCurrentTempWater_; }
    void setM_pstrCurrentTempWater(Text text) { m_pstrCurrentTempWater_ = std::move(text); }

    ZX_BUOY_FIELDS(ZX_BUOY_FIELD_ACCESSORS)
    // Fahrenheit as the station gave it, beside the listed measurements.
    ZX_BUOY_FIELD_ACCESSORS(WaterTempF, nullptr)

    zx::Label* nameLabel() const { return m_pName.get(); }
    zx::Label* timeLabel() const { return m_pTime.get(); }
    buoySectionCtrl* airSection() const { return m_pWave.get(); }
    buoySectionCtrl* waterSection() const { return m_pWind.get(); }

    // The name label's text for a full name and station code ("123\nBay Entrance").
    static std::string nameText(const Text& fullName, const Text& station);
    // The observation time on the location's clock (`zone`), in the interface
    // language, with the date unless it is the location's today; free text
    // stays as it is; nullopt when a stamp cannot be read.
    static Text timeText(const std::string& observed, double now, const zx::TimeZone& zone);

    // The zone of the location the card is shown for; the device's until set.
    void setLocationZone(std::optional<zx::TimeZone> zone) { m_locationZone = std::move(zone); }

protected:
    void layoutSubviews() override;

private:
    void layoutCard(const zx::Rect& frame, bool creating);
    void centreSection(buoySectionCtrl* section, bool otherHidden);

    std::shared_ptr<zx::Label> m_pName;
    std::shared_ptr<zx::Label> m_pTime;
    std::shared_ptr<buoySectionCtrl> m_pWave;
    std::shared_ptr<buoySectionCtrl> m_pWind;
    std::optional<zx::TimeZone> m_locationZone;
    bool m_blDarkMap_ { false };
    Text m_sTime_;
    Text m_sFullName_;
    Text m_sStation_;
    int m_iSrc_ { 0 };
    int m_iIce_ { 0 };
    Text m_pstrCurrentTemp_;
    Text m_pstrCurrentTempAir_;
    Text m_pstrCurrentTempWater_;
    int m_ebctBuoyCtrl_ { 0 };
#define ZX_BUOY_FIELD_MEMBER(name, attribute) double m_f##name##_ { kMissing };
    ZX_BUOY_FIELDS(ZX_BUOY_FIELD_MEMBER)
#undef ZX_BUOY_FIELD_MEMBER
    double m_fWaterTempF_ { kMissing };
};
