#pragma once

#include "controls/KVPopoverDelegates.h"
#include "screen-parts/BuoyReading.h"
#include "screen-parts/clockStatusNotify.h"

#include "platform/base/TimeZone.h"
#include "platform/ui/ViewController.h"

#include <limits>
#include <memory>
#include <optional>
#include <string>

class IAirCard;
class IBuoyCard;
class IMapForecastPanel;
class ITideDetailsCard;
class weatherMapItem;

namespace zx {
class ActivityIndicatorView;
class Button;
class ImageView;
class Label;
}

// The popover of a tapped map point: a header (weather icon, temperature or
// local time, place name) and one panel by the point's kind: the place's
// forecast for forecast points, the buoy card for water stations, the tide page
// for tide stations and the air-quality page for air stations. A spinner turns
// while a panel loads. A tap on the weather icon switches the forecast panel
// between the current conditions and the map's time mode and keeps the choice.
class wxMapPopover : public zx::ViewController, public clockStatusNotify, public KVPopoverContentDelegate {
public:
    // Point kinds.
    enum ItemType : int32_t {
        kForecastCity = 1,
        kWaterPoint = 2,
        kMapStep = 3,
        kForecastStep = 4,
        kTideStation = 5,
        kAirStation = 6
    };
    // Forecast panel modes.
    enum ForecastMode : int32_t { kDayByDay = 1, kCurrentConditions = 2, kHourByHour = 4 };

    // The blurred background shows the key window's root screen, or the view given.
    wxMapPopover(zx::View* backgroundView, int32_t mapItemType, unsigned mapType);
    ~wxMapPopover() override;

    // ---- Properties the map page fills before the view loads -------------------------------
    int32_t mapItemType() const { return m_mapItemType; }
    unsigned m_mapType() const { return m_mapType_; }
    const Text& m_pstrLocation() const { return m_pstrLocation_; }
    void setM_pstrLocation(Text v) { m_pstrLocation_ = std::move(v); }
    const Text& m_pstrLocationGUID() const { return m_pstrLocationGUID_; }
    void setM_pstrLocationGUID(Text v) { m_pstrLocationGUID_ = std::move(v); }
    const Text& m_pstrTitle() const { return m_pstrTitle_; }
    void setM_pstrTitle(Text v) { m_pstrTitle_ = std::move(v); }
    void setM_pstrState(Text v) { m_pstrState_ = std::move(v); }
    void setM_pstrCountry(Text v) { m_pstrCountry_ = std::move(v); }
    void setM_iCurrentIcon(int32_t v) { m_iCurrentIcon_ = v; }
    const Text& m_pstrCurrentTemp() const { return m_pstrCurrentTemp_; }
    void setM_pstrCurrentTemp(Text v) { m_pstrCurrentTemp_ = std::move(v); }
    const Text& m_pstrCurrentTime() const { return m_pstrCurrentTime_; }
    void setM_pstrCurrentTime(Text v) { m_pstrCurrentTime_ = std::move(v); }
    void setM_sTime(Text v) { m_sTime_ = std::move(v); }
    // The zone of the map's location: a station's observation time is read on its clock.
    void setLocationZone(std::optional<zx::TimeZone> zone) { m_locationZone = std::move(zone); }
    void setM_sFullName(Text v) { m_sFullName_ = std::move(v); }
    const Text& m_sStation() const { return m_sStation_; }
    void setM_sStation(Text v) { m_sStation_ = std::move(v); }
    void setM_iSrc(int32_t v) { m_iSrc_ = v; }
    void setM_iIce(int32_t v) { m_iIce_ = v; }
    double m_dLat() const { return m_dLat_; }
    void setM_dLat(double v) { m_dLat_ = v; }
    double m_dLon() const { return m_dLon_; }
    void setM_dLon(double v) { m_dLon_ = v; }
    int32_t m_ewtmMode() const { return m_ewtmMode_; }
    void setM_ewtmMode(int32_t v) { m_ewtmMode_ = v; }
    void setM_pMapItem(std::shared_ptr<weatherMapItem> item) { m_pMapItem = std::move(item); }
    // Station observations, handed to the buoy card unchanged.
    using Observations = BuoyReading::Observations;
    Observations& observations() { return m_obs; }

    // ---- Size and behaviour ------------------------------------------------------------------
    float getWXPOPUP_H_PORTRAIT() const;
    void updateSize();
    int32_t m_efmMode() const { return m_efmMode_; }
    void tapForecastButton();
    void contentOverflow(int flags) override;
    void statusChanged(int status, const Text& text) override;
    void locationNameChanged(const Text&, const Text&, const Text&, const Text&, const Text&) override { }
    void updateCurrentLocationRequest(const Text&) override { }
    void showInfo(int) override { }
    void showNextView(int) override { }

    void loadView() override;
    void viewDidLoad() override;
    void viewDidDisappear(bool animated) override;
    bool shouldAutorotateToInterfaceOrientation(zx::DeviceProfile::Orientation orientation) override;

    // The parts, for tests and the page.
    zx::Label* titleLabel() const { return m_pTitle.get(); }
    zx::Label* temperatureLabel() const { return m_pCurrentTemp.get(); }
    zx::ImageView* iconView() const { return m_pCurrentIcon.get(); }
    zx::Button* forecastButton() const { return m_pForecastButton.get(); }
    zx::ActivityIndicatorView* spinner() const { return m_pActivity.get(); }
    IMapForecastPanel* forecastPanel() const { return m_pForecastCtrl.get(); }
    IBuoyCard* buoyPanel() const { return m_pBuoyCtrl.get(); }
    ITideDetailsCard* tidePanel() const { return m_pTideCtrl.get(); }
    IAirCard* airPanel() const { return m_pAirCtrl.get(); }
    // The header title of a forecast point.
    std::string titleText() const;

private:
    void initForecastCtrl();
    void nameForecastButton();
    void initBuoyCtrl();
    void initTideCtrl();
    void initAirCtrl();
    void centreSpinnerOn(const zx::Rect& rect);
    void showTemperatureText();
    bool isDark() const { return m_mapType_ != 0; }

    int32_t m_mapItemType { 0 };
    unsigned m_mapType_ { 0 };
    Text m_pstrLocation_;
    Text m_pstrLocationGUID_;
    Text m_pstrTitle_;
    Text m_pstrState_;
    Text m_pstrCountry_;
    int32_t m_iCurrentIcon_ { 0 };
    Text m_pstrCurrentTemp_;
    Text m_pstrCurrentTime_;
    Observations m_obs;
    Text m_sTime_;
    std::optional<zx::TimeZone> m_locationZone;
    Text m_sFullName_;
    Text m_sStation_;
    int32_t m_iSrc_ { 0 };
    int32_t m_iIce_ { 0 };
    double m_dLat_ { std::numeric_limits<double>::infinity() };
    double m_dLon_ { std::numeric_limits<double>::infinity() };
    int32_t m_ewtmMode_ { 0 };
    std::shared_ptr<weatherMapItem> m_pMapItem;

    int32_t m_efmMode_ { 0 };
    zx::View* m_pbackgroundView { nullptr };
    std::shared_ptr<zx::Label> m_pTitle;
    std::shared_ptr<zx::ImageView> m_pTitleBack;
    std::shared_ptr<zx::ImageView> m_pCurrentIcon;
    std::shared_ptr<zx::Label> m_pCurrentTemp;
    std::shared_ptr<zx::Button> m_pForecastButton;
    std::shared_ptr<zx::ImageView> m_pForecastButtonImage;
    std::shared_ptr<zx::Label> m_pForecastButtonImageFix;
    std::shared_ptr<zx::ActivityIndicatorView> m_pActivity;
    std::shared_ptr<IMapForecastPanel> m_pForecastCtrl;
    std::shared_ptr<IBuoyCard> m_pBuoyCtrl;
    std::shared_ptr<ITideDetailsCard> m_pTideCtrl;
    std::shared_ptr<IAirCard> m_pAirCtrl;
};
