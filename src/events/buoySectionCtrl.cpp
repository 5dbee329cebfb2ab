/*
 * Draws one half of a buoy card, air or water, as a large temperature beside up to three icon
 * lines. The constructor builds the views once and lays them out; each load then resets the
 * layout, writes the texts for its section type, hides the empty lines and counts what is left.
 * That count, m_texts, is the state shared between loading and layout: while it is negative the
 * plain three-row layout stands, and otherwise each layout pass ends by placing the visible texts
 * again. Card type decides fonts, colours, icon variants and whether the big icon shows.
 */
#include "events/buoySectionCtrl.h"

#include "events/buoyCtrl.h"
#include "events/ebctCardType.h"
#include "events/eventsCommon.h"
#include "feeds/cityCode.h"
#include "feeds/cityDay.h"
#include "feeds/roundHalfEven.h"
#include "i18n/CTessalyLanguage.h"
#include "i18n/Translated.h"
#include "settings/cfgService.h"
#include "settings/screen/cfgScreen.h"
#include "settings/unitCodes.h"

#include "platform/base/Format.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

#include <algorithm>
#include <cmath>
#include <vector>

using namespace events_ui;

namespace {

// Zero and ordinary negative readings, such as an air temperature of -3 or a tendency of 0, count
// as present.
bool missing(double value)
{
    return value <= buoyCtrl::kMissing;
}

// Halves go to the even neighbour: 16.5 gives 16 and 17.5 gives 18. The wave period does not use
// this; std::lround takes its halves away from zero.
int rounded(double value)
{
    return static_cast<int>(roundHalfEven(value));
}

std::string compass(double degrees)
{
    return translated(cfgService::getTextForWindDirection(static_cast<float>(degrees)).value_or(std::string()));
}

// Lengths are imperial with imperial size units, or automatic ones beside miles per hour.
bool imperialLengths()
{
    // The settings are read at each call, so a change takes effect at the next load. Automatic
    // sizes beside any wind unit other than miles per hour are metric.
    auto cfg = cfgService::sharedCfgService();
    int size = cfg->getSizeUnits();
    return size == esuInches || (size == esuAutomatic && cfg->getWindUnits() == ewuMph);
}

std::shared_ptr<zx::Label> makeBuoyLabel(const zx::Font& font, const zx::Color& color, zx::TextAlignment alignment)
{
    auto label = zx::Label::create();
    label->setFont(font);
    label->setTextColor(color);
    label->setTextAlignment(alignment);
    label->setBackgroundColor(zx::Color::clear());
    return label;
}

} // namespace

// The order in the body matters: cityDay is built on cityCode, and updateLayout sets frames on
// views that build creates. cityCode gets its units here and no load renews them, whereas
// temperature and length units are read at each load.
buoySectionCtrl::buoySectionCtrl(int cardType, const zx::Rect& frame, int sectionType, bool darkMap)
    : zx::View(frame)
    , m_blDarkMap_(darkMap)
    , m_type(sectionType)
    , m_ebct_(cardType)
{
    m_pCityCode = std::make_shared<cityCode>(cityCode::Units::fromSettings());
    m_pCityDay = std::make_shared<cityDay>(m_pCityCode);
    build();
    updateLayout(frame);
}

buoySectionCtrl::~buoySectionCtrl() = default;

double buoySectionCtrl::buoy_icon_h() const
{
    return m_ebct_ == ebctMapPopover ? s(19) : s(25);
}

// The popover writes its temperature at size 20 rather than 50, so half the width is enough.
double buoySectionCtrl::tempw() const
{
    return m_ebct_ == ebctMapPopover ? s(60) : s(120);
}

double buoySectionCtrl::temph() const
{
    return s(70);
}

// In the default case, which serves the events tab, a dark map selects "_b", the reverse of cases
// 0 and 2.
std::string buoySectionCtrl::iconSuffix() const
{
    switch (m_ebct_) {
    case 0:
        return m_blDarkMap_ ? "_w" : "";
    case 1:
        return "_w";
    case 2:
        return m_blDarkMap_ ? "_w" : "_b";
    default:
        return m_blDarkMap_ ? "_b" : "_w";
    }
}

// Meant to run once, from the constructor: each call creates the views and adds them as subviews,
// so a second one would leave duplicates.
void buoySectionCtrl::build()
{
    if (m_ebct_ == ebctMapPopover)
        setBackgroundColor(zx::Color::fromRGB8(160, 160, 160, m_blDarkMap_ ? 0.3 : 0.1));
    else
        setBackgroundColor(zx::Color::clear());
    m_pIcon = zx::ImageView::create();
    m_pIcon->setBackgroundColor(zx::Color::clear());
    // The big icon is created for all card types, though only the popover shows it, because layout
    // and loading use it without a null check.
    m_pIcon->setHidden(m_ebct_ != ebctMapPopover);
    addSubview(m_pIcon);

    zx::Color lineColor = m_blDarkMap_ ? zx::Color::white() : zx::Color::black();
    // The cards with a single section have a fixed line colour, whatever the map.
    if (m_ebct_ == ebctAirOnly)
        lineColor = zx::Color::black();
    else if (m_ebct_ == ebctWaterOnly)
        lineColor = zx::Color::white();
    if (m_ebct_ == ebctMapPopover) {
        m_pTemp = makeBuoyLabel(cfgScreen::defaultFontOfSize(20, 20), lineColor, zx::TextAlignment::Right);
    } else {
        zx::Color tempColor = zx::Color::fromRGB8(28, 117, 188);
        if (m_ebct_ == ebctWaterOnly || (m_ebct_ == ebctEventsTab && m_type == kWater))
            tempColor = zx::Color::white();
        m_pTemp = makeBuoyLabel(cfgScreen::defaultFontOfSize(50, 50), tempColor, zx::TextAlignment::Center);
    }
    // Long texts in narrow sections and long translations shrink to fit.
    m_pTemp->setAdjustsFontSizeToFitWidth(true);
    m_pTemp->setMinimumScaleFactor(0.5);
    addSubview(m_pTemp);
    zx::Font lineFont
        = m_ebct_ == ebctMapPopover ? cfgScreen::defaultFontOfSize(12, 12) : cfgScreen::defaultFontOfSize(20, 12);
    // The loop goes over the addresses of the members so that it can assign the new labels to
    // them.
    for (auto* line : { &m_pSpeed, &m_pDirection, &m_pPressure }) {
        // The lines read from their icons, in every script.
        *line = makeBuoyLabel(lineFont, lineColor, zx::TextAlignment::Left);
        (*line)->setAdjustsFontSizeToFitWidth(true);
        (*line)->setMinimumScaleFactor(0.6);
        addSubview(*line);
    }
    std::string suffix = iconSuffix();
    auto icon = [&](const std::string& name) {
        auto view = zx::ImageView::create(cfgScreen::imageNamedForDevice(name + suffix));
        addSubview(view);
        return view;
    };
    // Only the first icon depends on the section type here. In a water section the third is
    // replaced at load, when it is known whether the line shows visibility or the dew point.
    m_imgSpeed = icon(m_type == kAir ? "buoy_wind" : "buoy_wave");
    m_imgDirection = icon("buoy_dir");
    m_imgPressure = icon("buoy_press");
}

// Columns and row heights come from the frame passed in, but the vertical centring of the icon and
// temperature uses the view's current height, so the two should agree.
void buoySectionCtrl::updateLayout(const zx::Rect& frame)
{
    double FW = frame.width();
    double SH = this->frame().height();
    double a = s(52.5);
    double g = s(2);
    // Three rows share the height with gaps of g. For a height of 90 and g = 2, r is 30 - 3 = 27
    // and the rows start at 2, 31 and 60.
    double r = frame.height() / 3 - 1.5 * g;
    double ih = buoy_icon_h();
    // The big icon ends exactly at the middle of the section; the temperature is centred in what
    // remains to its left.
    double iconX = FW / 2 - a;
    m_pIcon->setFrame({ iconX, SH / 2 - a / 2, a, a });
    // On the narrowest phones the centred place would start left of the section.
    double tempX = std::max(0.0, (iconX - tempw()) / 2 + (m_ebct_ == ebctEventsTab ? s(5) : 0));
    // If s(n) were n, an events tab 320 wide would have iconX = 107.5 and a temperature width of
    // 120, so (107.5 - 120) / 2 + 5 = -1.25 is raised to 0.
    m_pTemp->setFrame({ tempX, SH / 2 - temph() / 2, tempw(), temph() });
    // The texts start past the middle by the same margin as the temperature has on the left, plus
    // room for a small icon and its gap. placeLines later puts the icon into that room.
    double tx = iconX + a + tempX + ih + s(3);
    zx::Label* lines[] = { m_pSpeed.get(), m_pDirection.get(), m_pPressure.get() };
    zx::ImageView* icons[] = { m_imgSpeed.get(), m_imgDirection.get(), m_imgPressure.get() };
    for (int i = 0; i < 3; ++i) {
        double y = g * (i + 1) + r * i;
        lines[i]->setFrame({ tx, y, FW - tx, r });
        icons[i]->setFrame({ tx, y + r / 2 - ih / 2, ih, ih });
    }
    // A layout pass after a load keeps the places the load gave the texts.
    if (m_texts >= 0)
        placeTexts();
}

void buoySectionCtrl::layoutSubviews()
{
    if (m_ebct_ == ebctEventsTab)
        updateLayout(frame());
}

// Writes the three lines itself but returns the temperature, empty when missing, so that load can
// set and count it the same way for both sections.
std::string buoySectionCtrl::loadAir(const buoyCtrl& card)
{
    int units = cfgService::sharedCfgService()->getTempUnits();
    m_pIcon->setImage(
        cfgScreen::imageNamedForDevice(std::string(card.m_blDarkMap() ? "buoy_wind_icon_dark" : "buoy_wind_icon")));
    std::string temp;
    if (!missing(card.m_fATMP())) {
        temp = units == etuFahrenheit ? zx::format("%d°F", rounded(card.m_fATMP() * 9 / 5 + 32))
                                      : zx::format("%d°C", rounded(card.m_fATMP()));
    }
    std::string wind;
    if (!missing(card.m_fWSPD())) {
        m_pCityDay->setM_dWindSpeed(card.m_fWSPD() * 3.6);
        std::string speed = m_pCityDay->getWindSpeedText();
        std::string number = m_pCityDay->getWindSpeedTextNoUnits();
        wind = speed;
        if (!missing(card.m_fGST())) {
            m_pCityDay->setM_dWindSpeed(card.m_fGST() * 3.6);
            std::string gust = m_pCityDay->getWindSpeedText();
            auto language = CTessalyLanguage::sharedLanguage();
            // English is recognised as the default language; the others join the two speeds with a
            // dash, which needs no translation.
            bool english = language->GetLanguage() == language->GetLCIDDefault();
            wind = zx::format(english ? "%@ to %@" : "%@ - %@", number, gust);
        }
    }
    m_pSpeed->setText(wind);
    m_pDirection->setText(missing(card.m_fWDIR()) ? std::string() : compass(card.m_fWDIR()));
    std::string pressure;
    if (!missing(card.m_fPRES())) {
        int hPa = rounded(card.m_fPRES());
        // Both pressure fields get the same value, so the text is right whichever of them the
        // formatter reads.
        m_pCityDay->setM_iPressureSeaLevel(hPa);
        m_pCityDay->setM_iPressure(hPa);
        pressure = m_pCityDay->getPressureText();
        // The arrow is added only to a pressure that is present; a tendency of 0 takes the
        // downward one.
        if (!missing(card.m_fPTDY()))
            pressure = zx::format(card.m_fPTDY() > 0 ? "%@, ↑" : "%@, ↓", pressure);
    }
    m_pPressure->setText(pressure);
    return temp;
}

std::string buoySectionCtrl::loadWater(const buoyCtrl& card)
{
    int units = cfgService::sharedCfgService()->getTempUnits();
    bool imperial = imperialLengths();
    m_pIcon->setImage(
        cfgScreen::imageNamedForDevice(std::string(m_blDarkMap_ ? "buoy_water_icon_dark" : "buoy_water_icon")));
    // The two card types that show both sections read the water temperature field, the others the
    // general one.
    const auto& source = m_ebct_ == ebctMapPopover || m_ebct_ == ebctEventsTab ? card.m_pstrCurrentTempWater()
                                                                               : card.m_pstrCurrentTemp();
    std::string temp;
    // The text is not converted, only given its degree sign, so it has to arrive in the unit of
    // the setting.
    if (source && !source->empty())
        temp = zx::format(units == etuCelsius ? "%@°C" : "%@°F", *source);

    std::string waves;
    if (!missing(card.m_fWVHT())) {
        double height = imperial ? card.m_fWVHT() * 3.28084 : card.m_fWVHT();
        std::string unit = translated(imperial ? "ft" : "m");
        // The period appears only behind a height; without a wave height the line stays empty even
        // if a period is known.
        waves = missing(card.m_fdAPD()) ? zx::format("%0.1f %@", height, unit)
                                        : zx::format("%0.1f %@, %d %@", height, unit,
                                            static_cast<int>(std::lround(card.m_fdAPD())), translated("sec"));
    }
    m_pSpeed->setText(waves);
    m_pDirection->setText(
        missing(card.m_fMWD()) ? std::string() : zx::format("%@ (%0.1f°)", compass(card.m_fMWD()), card.m_fMWD()));

    // The events tab uses the "_b" icons whatever the map, unlike iconSuffix, which built the
    // first ones.
    std::string suffix = m_ebct_ == ebctEventsTab ? "_b" : iconSuffix();
    std::string third;
    // Visibility comes in nautical miles and wins over the dew point. With neither, the icon keeps
    // its last picture, and load hides it along with the empty line.
    if (!missing(card.m_fVIS())) {
        third = imperial ? zx::format("%0.1f nmi", card.m_fVIS())
                         : zx::format("%0.1f %@", card.m_fVIS() * 1.852, translated("km"));
        m_imgPressure->setImage(cfgScreen::imageNamedForDevice("buoy_vis" + suffix));
    } else if (!missing(card.m_fDEWP())) {
        third = units == etuCelsius ? zx::format("%0.1f°C", card.m_fDEWP())
                                    : zx::format("%0.1f°F", card.m_fDEWP() * 9 / 5 + 32);
        m_imgPressure->setImage(cfgScreen::imageNamedForDevice("buoy_dew" + suffix));
    }
    m_pPressure->setText(third);
    return temp;
}

bool buoySectionCtrl::load(const buoyCtrl& card)
{
    // Every load starts from the section's own layout, so that loading the
    // same fields twice gives the same picture.
    m_texts = -1;
    // With m_texts at -1 this restores the plain rows and skips placeTexts, which would otherwise
    // run with the count of the previous load.
    updateLayout(frame());
    std::string temp = m_type == kAir ? loadAir(card) : loadWater(card);
    m_pTemp->setText(temp);
    int texts = temp.empty() ? 0 : 1;
    zx::Label* lines[] = { m_pSpeed.get(), m_pDirection.get(), m_pPressure.get() };
    zx::ImageView* icons[] = { m_imgSpeed.get(), m_imgDirection.get(), m_imgPressure.get() };
    for (int i = 0; i < 3; ++i) {
        bool shown = !lines[i]->text().empty();
        // The hidden flags must be set before placeTexts, because placeLines goes by them.
        lines[i]->setHidden(!shown);
        icons[i]->setHidden(!shown);
        texts += shown ? 1 : 0;
    }
    m_texts = texts;
    placeTexts();
    // False means that nothing at all was written, so the caller can tell an empty section.
    return texts > 0;
}

void buoySectionCtrl::placeTexts()
{
    placeLines(m_texts);
    // What follows applies only when the temperature is the sole text: it and the icon are then
    // drawn together around the middle.
    if (m_texts != 1 || m_pTemp->text().empty())
        return;
    double SW = frame().width();
    zx::Rect tempFrame = m_pTemp->frame();
    zx::Rect iconFrame = m_pIcon->frame();
    // In a popover 320 wide, if s(n) were n, the temperature would run from 160 - 30 - 26.25 - 10
    // = 93.75 to 153.75 and the icon would start at 170. Both places are computed from the width,
    // not from the old x, so repeating the step moves nothing.
    tempFrame.origin.x = SW / 2 - tempFrame.width() / 2 - iconFrame.width() / 2 - s(10);
    iconFrame.origin.x = SW / 2 + s(10);
    m_pTemp->setFrame(tempFrame);
    m_pIcon->setFrame(iconFrame);
}

// The count includes the temperature, so there are never fewer slots than visible lines. With four
// texts no slots are made and each line keeps its row.
void buoySectionCtrl::placeLines(int texts)
{
    zx::Label* lines[] = { m_pSpeed.get(), m_pDirection.get(), m_pPressure.get() };
    zx::ImageView* icons[] = { m_imgSpeed.get(), m_imgDirection.get(), m_imgPressure.get() };
    // A copy, taken before the loop moves this label; its left edge, width and height serve all
    // the lines.
    zx::Rect first = m_pSpeed->frame();
    double r = first.height();
    double SH = frame().height();
    double g = s(2);
    std::vector<double> slots;
    if (texts == 1) {
        slots = { SH / 2 - r / 2 };
    } else if (texts == 2) {
        // For a height of 90, r = 27 and g = 2, the two rows start at 17 and 46, leaving the gap
        // across the middle.
        slots = { SH / 2 - r - g / 2, SH / 2 + g / 2 };
    } else if (texts == 3) {
        // With the same numbers m is 30.5 and the rows start at 2, 30.5 and 59.5.
        double m = SH / 2 - r / 2 - g / 2;
        slots = { g, m, g + m + r };
    }
    size_t next = 0;
    double ih = buoy_icon_h();
    for (int i = 0; i < 3; ++i) {
        // A hidden line uses up no slot, so the visible ones close up in their usual order.
        if (lines[i]->isHidden())
            continue;
        zx::Rect line = lines[i]->frame();
        if (texts < 4 && next < slots.size())
            line = { first.minX(), slots[next++], first.width(), r };
        lines[i]->setFrame(line);
        // The icon follows its line even when the line stays put, standing to its left and centred
        // on its height.
        icons[i]->setFrame({ line.minX() - ih - s(3), line.midY() - ih / 2, ih, ih });
    }
}
