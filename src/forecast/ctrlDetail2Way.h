#pragma once

#include "platform/gfx/TextLayout.h"
#include "platform/views/View.h"

#include <memory>
#include <optional>
#include <string>

class CTessalyLanguage;
class VerticallyAlignedLabel;
class ctrlItem;
namespace zx {
class Altimeter;
class Font;
class ImageView;
}

// A small tile of a detail page: an icon and one or two values with their
// captions (sunrise and sunset, moonrise and moonset, moon phase, wind,
// pressure, humidity or dew point with the water temperature, precipitation,
// UV, day length). The pressure tile of the current conditions can show the
// device barometer's live reading in a third row (type 7). In the now
// widget's mode 8 a tile has one centred value and no captions.
class ctrlDetail2Way : public zx::View {
public:
    enum Type {
        kSun = 0,
        kMoon = 1,
        kMoonPhase = 2,
        kWindRight = 3,
        kPressure = 4,
        kHumidity = 5,
        kWind = 6,
        kLivePressure = 7,
        kPrecipitation = 8,
        kUV = 9,
        kDayLength = 10,
        kDayWind = 11,
        kTypeCount
    };
    // Humidity captions carry which of the two they show.
    static constexpr int kHumidityTag = 954;
    static constexpr int kDewPointTag = 955;

    ctrlDetail2Way(
        const zx::Rect& frame, int type, std::shared_ptr<CTessalyLanguage> language, int colorScheme, int efcMode);
    ~ctrlDetail2Way() override;
    static std::shared_ptr<ctrlDetail2Way> create(
        const zx::Rect& frame, int type, std::shared_ptr<CTessalyLanguage> language, int colorScheme, int efcMode)
    {
        return std::make_shared<ctrlDetail2Way>(frame, type, std::move(language), colorScheme, efcMode);
    }

    // Fills the texts and the icon from the item; the flag is not used.
    void Load(const ctrlItem* item, bool visible);
    void Load(const std::string& str1, const std::string& str2, const std::string& str3);
    // Ends the live barometer readings of a type-7 tile.
    void stopAutoUpdates();
    int etwType() const { return m_etwType; }
    // The tile reads as one text, each caption before its value
    // ("Sunrise, 7:02, Sunset, 16:30"), where its labels apart would be read
    // captions first.
    zx::AccessibilityRole accessibilityRole() const override { return zx::AccessibilityRole::Label; }
    std::string accessibilityText() const override;

    static zx::Rect getDefaultIconRect(const zx::Rect& frame);
    static double getheight();
    static double getwidth();
    // Whether the locale writes times with AM and PM.
    static bool is12HourClock();
    // A barometer reading (kilopascals) in a pressure unit (1 inHg, 2 mmHg,
    // 3 mbar, 4 hPa, 5 kPa, 6 PSI, 7 atm, 8 at, 9 Torr).
    static double convertKilopascals(double kilopascals, int pressureUnit);

    // Subviews, for the page and tests (nullptr where the type has none).
    zx::ImageView* icon() const { return m_pIcon.get(); }
    zx::ImageView* barometerIndicator() const { return m_pIcon2.get(); }
    zx::ImageView* hairline() const { return m_pSpleet.get(); }
    VerticallyAlignedLabel* name1() const { return m_pName1.get(); }
    VerticallyAlignedLabel* name2() const { return m_pName2.get(); }
    VerticallyAlignedLabel* text1() const { return m_pText1.get(); }
    VerticallyAlignedLabel* text2() const { return m_pText2.get(); }
    VerticallyAlignedLabel* text3() const { return m_pText3.get(); }
    std::string iconName() const { return m_iconName; }
    double m_dtAltimeter() const { return m_dtAltimeter_; }

protected:
    void layoutSubviews() override;

private:
    struct Columns;
    // What sets one type of tile apart from the others.
    struct TileRow {
        int type { -1 };
        const char* icon { nullptr };
        const char* widgetIcon { nullptr };
        const char* caption1 { nullptr };
        const char* caption2 { nullptr };
        bool singleValue { false };
        zx::TextAlignment valueAlignment { zx::TextAlignment::Right };
        void (ctrlDetail2Way::*load)(const ctrlItem&) { nullptr };
    };
    static const TileRow& tile(int type);
    static std::string iconNameFor(int type, bool widget);

    void createWidgetViews();
    void createViews();
    void layoutWidgetViews(const zx::Rect& frame);
    void fitWidgetValue();
    void layoutViews(const zx::Rect& frame, bool updateSize);
    Columns columns(const zx::Rect& frame) const;
    void layoutThirdRow();
    void keepCaptionsClearOfValues();
    void layoutHumidity(const Columns& c);
    void mirrorForRightToLeft(double width);
    void setValueAlignment(VerticallyAlignedLabel& label, zx::TextAlignment leftToRight);
    void setHumidityCaption();
    void setIcon(const std::string& name);
    void setValue(VerticallyAlignedLabel* label, const std::optional<std::string>& text, const char* inch = nullptr);
    void loadSunTimes(const ctrlItem& item);
    void loadMoonTimes(const ctrlItem& item);
    void loadMoonPhase(const ctrlItem& item);
    void loadPressure(const ctrlItem& item);
    void loadPrecipitation(const ctrlItem& item);
    void loadUV(const ctrlItem& item);
    void loadDayLength(const ctrlItem& item);
    void loadWind(const ctrlItem& item);
    void loadHumidity(const ctrlItem& item);
    std::string humidityValue(const ctrlItem& item, bool dewPoint) const;
    void startBarometer();
    void barometerReading(double kilopascals);
    std::shared_ptr<VerticallyAlignedLabel> makeLabel(const zx::Font& font, const zx::Color& color);
    zx::Color captionColor() const;

    int m_etwType { 0 };
    std::shared_ptr<zx::ImageView> m_pIcon;
    std::shared_ptr<zx::ImageView> m_pIcon2;
    std::shared_ptr<zx::ImageView> m_pSpleet;
    std::shared_ptr<VerticallyAlignedLabel> m_pName1;
    std::shared_ptr<VerticallyAlignedLabel> m_pName2;
    std::shared_ptr<VerticallyAlignedLabel> m_pText1;
    std::shared_ptr<VerticallyAlignedLabel> m_pText2;
    std::shared_ptr<VerticallyAlignedLabel> m_pText3;
    int m_eclColorScheme { 0 };
    int m_efcMode { 0 };
    std::unique_ptr<zx::Altimeter> m_pAltimeter;
    double m_dtAltimeter_ { 0 };
    int m_ePressUnits { 0 };
    std::optional<std::string> m_pstrPressName;
    bool m_blDarkMap { false };
    std::string m_iconName;
};
