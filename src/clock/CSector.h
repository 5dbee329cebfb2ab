#pragma once

#include "platform/base/Date.h"
#include "platform/gfx/Image.h"
#include "platform/gfx/Rect.h"

#include <array>
#include <memory>
#include <optional>
#include <string>

namespace zx {
class ImageView;
class Label;
class View;
}
class CClock;
class CTessalyLanguage;
class OutlineLabel;
class cityDay;
class clockLabel;

// One hour of the forecast clock: the values of one hourly forecast item (and,
// for the current hour, of the current conditions), its place on the face, its
// four views (icon, hour label, value label, wind label) and its touch area.
// The icon view shows the picture of the code in the dial's icon set, or the
// wind-direction picture in the wind mode.
// A value of -10000 or less means none.
class CSector {
public:
    static constexpr double kNone = -10000;
    static constexpr int kNoneInt = -10000;
    // Marks an icon view that carries the smaller wind-direction frame.
    static constexpr int kWindIconTag = 9540717;

    CSector() = default;
    ~CSector();
    CSector(const CSector&) = delete;
    CSector& operator=(const CSector&) = delete;

    // Creation (re-layout NO) and re-layout (YES) around the dial's centre; the
    // views are made on first creation when a host view is given.
    void initwithclockEx(CClock* clock, zx::View* view, int index, bool updateSize, bool createViews);

    void clear();
    void Load(const std::shared_ptr<cityDay>& item);

    // ---- Texts and values --------------------------------------------------------------
    std::string getTempText() const;
    std::string getWindChillText() const;
    std::string getDewPoint() const;
    std::string getDewPointText() const;
    std::string getPPCPText() const;
    std::string getPPCPAmountText(CTessalyLanguage* translator) const;
    std::string getUVText() const;
    std::string getHumidityText() const;
    std::string getGeoText() const;
    std::string getWindText() const { return m_strWindText; }
    std::string getWindDirText() const { return m_strWindDir; }
    std::string getDateText() const;
    std::string getTimeText() const;
    double getFeltAirTemp() const;
    double getDewPointTemp() const;
    double getValue(int mode) const;
    int getIcon() const { return m_icon; }
    // The text the value label shows in a clock mode (empty for a missing value).
    std::string valueTextForMode(int mode) const;
    // The hour label's text in a time format (1 12-hour, 2 24-hour).
    std::string hourText(int timeFormat) const;

    // ---- Drawing -------------------------------------------------------------------------
    void drawSectorText();
    void setIcon(int code, bool forced);
    zx::Rect getIconRect() const;
    static zx::ImagePtr windArrowPicture(const zx::ImagePtr& picture, zx::Rect& inked);
    void setHidden(bool hidden);
    void animateSelection(zx::View* view, const std::string& key);

    // ---- Activity and touch ---------------------------------------------------------------
    void setActive(bool active, bool byDefault);
    bool checkTouchActive(bool expire);
    bool checkTouchDefault() const { return m_blTouchDefault; }
    void drawSector() { checkTouchActive(false); }
    bool isPtInSector(zx::Point point) const;
    static bool isIntersect(const zx::Point* corners, int count, zx::Point point);

    // ---- Accessors --------------------------------------------------------------------------
    int m_i() const { return m_i_; }
    void setI(int index) { m_i_ = index; }
    int m_hour() const { return m_hour_; }
    void setHour(int hour) { m_hour_ = hour; }
    const std::optional<zx::Date>& m_date() const { return m_date_; }
    const std::string& m_pText() const { return m_pText_; }
    int m_eTempUnis() const { return m_eTempUnis_; }
    bool m_blHidden() const { return m_blHidden_; }
    // The sector's four views (icon, hour, value, wind direction), in the
    // order their host shows them among its subviews: let go while the dial
    // stands off screen and made again, as they were, when it shows.
    std::array<zx::View*, 4> views() const;
    void releaseViews();
    void restoreViews();
    bool m_blCreated() const { return m_blCreated_; }
    int m_iPpcp() const { return m_iPpcp_; }
    int m_iUv() const { return m_iUv_; }
    int m_iHumidity() const { return m_iHumidity_; }
    double m_temp() const { return m_temp_; }
    zx::Point m_pntIconCenter() const { return m_pntIconCenter_; }
    zx::Point m_pntTempCenter() const { return m_pntTempCenter_; }
    const std::shared_ptr<zx::ImageView>& m_pImageView() const { return m_pImageView_; }
    const std::shared_ptr<zx::Label>& m_pSectorLabel() const { return m_pSectorLabel_; }
    const std::shared_ptr<OutlineLabel>& m_pTempLabel() const { return m_pTempLabel_; }
    const std::shared_ptr<clockLabel>& m_pWindLabel() const { return m_pWindLabel_; }

private:
    // Where the shown wind arrow inks its picture (fractions of the picture).
    zx::Rect m_windInked { 0, 0, 1, 1 };
    zx::Point pointAt(double radius, double degrees) const;
    void layoutPoints(int k);
    void createViews(zx::View* host, int k);
    void layoutViews(int k);
    zx::Rect valueLabelRect(int k) const;
    void animateVisibility(zx::View* view, bool hidden, const std::string& key);
    std::string temperatureText(double value) const;
    // The hour as a reader says it, with its AM or PM in the 12-hour format.
    std::string spokenHour(int timeFormat) const;
    // What a screen reader hears of the sector: "3 PM, 12°, light rain".
    void labelForReader(int mode);
    int dialMode() const;
    void releaseWidgetViews();

    CClock* m_pClock { nullptr };
    zx::View* m_pHostView { nullptr };
    int m_i_ { 0 };
    int m_hour_ { -1 };
    std::optional<zx::Date> m_date_;
    double m_temp_ { kNone };
    double m_windchill { kNone };
    double m_heatindex { kNone };
    double m_dewpoint { kNone };
    double m_dPPCPAmount { kNone };
    int m_iPpcp_ { kNoneInt };
    int m_iUv_ { kNoneInt };
    int m_iGeo { kNoneInt };
    int m_iHumidity_ { kNoneInt };
    int m_icon { -1 };
    std::string m_strWindText;
    std::string m_strWindTextNoUnits;
    std::string m_strWindDir;
    std::optional<std::string> m_strWindDirEnglish;
    std::string m_strGeoText;
    std::string m_pText_;
    int m_eTempUnis_ { 0 };
    int m_eWindUnits { 0 };
    int m_eSizeUnits { 0 };
    double m_x { 0 };
    double m_y { 0 };
    zx::Point m_pntIconCenter_;
    zx::Point m_pntTempCenter_;
    zx::Point m_pntWindCenter;
    zx::Point m_pntSectorLo0;
    zx::Point m_pntSectorLo1;
    zx::Point m_pntSectorHi0;
    zx::Point m_pntSectorHi1;
    std::shared_ptr<zx::ImageView> m_pImageView_;
    std::shared_ptr<zx::Label> m_pSectorLabel_;
    std::shared_ptr<OutlineLabel> m_pTempLabel_;
    std::shared_ptr<clockLabel> m_pWindLabel_;
    double m_dtTouchTime { 0 };
    bool m_blTouchDefault { false };
    bool m_blHidden_ { false };
    bool m_blCreated_ { false };
    int m_eclColorScheme { 0 };
};
