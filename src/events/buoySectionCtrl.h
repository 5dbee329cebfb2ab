#pragma once

#include "platform/views/View.h"

#include <memory>
#include <string>

class buoyCtrl;
class cityCode;
class cityDay;
namespace zx {
class ImageView;
class Label;
}

// One section of the buoy station card: the air section (air temperature,
// wind with gusts, wind direction, pressure with its tendency) or the water
// section (water temperature, waves with their period, wave direction,
// visibility or dew point). A section formats wind and pressure through a
// private forecast item, in the units in force when the section was made.
class buoySectionCtrl : public zx::View {
public:
    enum : int { kWater = 0, kAir = 1 };

    buoySectionCtrl(int cardType, const zx::Rect& frame, int sectionType, bool darkMap);
    ~buoySectionCtrl() override;
    static std::shared_ptr<buoySectionCtrl> create(int cardType, const zx::Rect& frame, int sectionType, bool darkMap)
    {
        return std::make_shared<buoySectionCtrl>(cardType, frame, sectionType, darkMap);
    }

    // Sets the frames of the subviews for the frame (the update pass).
    void updateLayout(const zx::Rect& frame);
    // Fills the section from the card's fields; true when any text shows.
    bool load(const buoyCtrl& card);

    double buoy_icon_h() const;
    double tempw() const;
    double temph() const;

    int type() const { return m_type; }
    void setType(int type) { m_type = type; }
    bool m_blDarkMap() const { return m_blDarkMap_; }
    void setM_blDarkMap(bool dark) { m_blDarkMap_ = dark; }
    int m_ebct() const { return m_ebct_; }

    zx::Label* tempLabel() const { return m_pTemp.get(); }
    zx::Label* line1() const { return m_pSpeed.get(); }
    zx::Label* line2() const { return m_pDirection.get(); }
    zx::Label* line3() const { return m_pPressure.get(); }
    zx::ImageView* largeIcon() const { return m_pIcon.get(); }
    zx::ImageView* line3Icon() const { return m_imgPressure.get(); }

protected:
    void layoutSubviews() override;

private:
    void build();
    std::string iconSuffix() const;
    std::string loadAir(const buoyCtrl& card);
    std::string loadWater(const buoyCtrl& card);
    void placeLines(int texts);
    void placeTexts();

    std::shared_ptr<zx::ImageView> m_pIcon;
    std::shared_ptr<zx::Label> m_pTemp;
    std::shared_ptr<zx::Label> m_pSpeed;
    std::shared_ptr<zx::Label> m_pDirection;
    std::shared_ptr<zx::Label> m_pPressure;
    std::shared_ptr<zx::ImageView> m_imgSpeed;
    std::shared_ptr<zx::ImageView> m_imgDirection;
    std::shared_ptr<zx::ImageView> m_imgPressure;
    std::shared_ptr<cityCode> m_pCityCode;
    std::shared_ptr<cityDay> m_pCityDay;
    bool m_blDarkMap_ { false };
    int m_type { kWater };
    int m_ebct_ { 0 };
    int m_texts { -1 }; // texts shown by the last load; -1 before one
};
