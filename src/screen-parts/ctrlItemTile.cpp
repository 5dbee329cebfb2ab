// A forecast item as a tile of the strip: date or hour on top, weather icon,
// temperatures, the tile's piece of the temperature curve, the alert marker and,
// on the "now" tile, the temperature badge that mirrors the home-screen badge.
#include "screen-parts/ctrlItem.h"

#include "screen-parts/ctrlGraphItem.h"
#include "screen-parts/efcMode.h"
#include "screen-parts/forecastCommon.h"

#include "controls/PipBadge.h"
#include "feeds/cityCode.h"
#include "feeds/roundHalfEven.h"
#include "i18n/CTessalyLanguage.h"
#include "settings/cfgService.h"
#include "settings/cfgText.h"

#include "platform/base/Calendar.h"
#include "platform/base/DateFormatter.h"
#include "platform/base/Format.h"
#include "platform/runtime/Application.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "settings/eIconset.h"
#include "settings/eclColorScheme.h"
#include "settings/ewtWidgetType.h"
#include "settings/screen/cfgScreen.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

using namespace forecast_ui;

namespace {

// Compact modes pass their flag as ignoreLandscape, so their tiles keep the portrait sizes even
// while the screen is turned.
bool landscape(bool ignoreLandscape)
{
    return !ignoreLandscape && cfgService::isLandscape();
}

bool isXRClass()
{
    return cfgService::isIPhoneXR() || cfgService::isIPhoneXMax();
}

// The 4.7-inch and larger phones lay their tiles a little lower.
bool isTallPhone()
{
    return cfgService::isIPhone4_7Inch() || cfgService::isIPhone5Inch() || cfgService::isIPhoneX() || isXRClass();
}

const zx::Color kWeekendOrange = zx::Color::fromRGB8(247, 147, 10);
// The weekend on a light widget panel without its vibrancy.
const zx::Color kWeekendOnPlainLight = zx::Color::fromRGB8(163, 101, 15);
const zx::Color kDateGrey = zx::Color::fromRGB8(122, 122, 122);

} // namespace

// ---- Sizes -----------------------------------------------------------------------------------------

double ctrlItem::iconHeight(bool ignoreLandscape)
{
    return s(landscape(ignoreLandscape) ? 23 : 37);
}

// Landscape wins over the widget type, so the 52 and 42 point widths are reached only in portrait
// or when the caller ignores landscape. Besides giving a tile's width, this number splits the tile
// between high and low: each label's share is the standard width divided by 1.9, whatever width
// the tile really has.
double ctrlItem::standardTileWidth(bool ignoreLandscape)
{
    if (!ignoreLandscape && cfgService::isLandscape())
        return s(51);
    if (cfgService::isWidgetType(ewtDayWidget) || cfgService::isWidgetType(ewtNowWidget))
        return s(52);
    if (cfgService::isWidgetType(ewtClockWidget))
        return s(42);
    return s(62);
}

// Gives the nominal height of the strip, not the height of a given tile. layoutViews takes the
// icon's centre from this value but the curve's place from the frame's real height, so a tile of
// another height moves its curve while its icon stays put.
double ctrlItem::stripHeight(bool ignoreLandscape)
{
    if (landscape(ignoreLandscape))
        return s(90);
    if (cfgService::isiPhone4Inch())
        return s(150);
    if (cfgService::isIPhone4_7Inch())
        return s(176.5);
    if (cfgService::isIPhone5Inch() || cfgService::isIPhoneX())
        return s(194);
    if (isXRClass())
        return s(236.68);
    return s(145);
}

double ctrlItem::curveHeight(bool ignoreLandscape)
{
    if (landscape(ignoreLandscape))
        return s(19);
    if (cfgService::isIPhone5Inch())
        return s(42);
    if (isXRClass())
        return s(51.24);
    return s(33);
}

// Measured from the tile's bottom up to the curve's top, so it includes the curve itself and must
// stay larger than curveHeight. In the default portrait case 55 - 33 leaves 22 points under the
// curve, which is where the alert marker goes.
double ctrlItem::curveBottomMargin(bool ignoreLandscape)
{
    if (landscape(ignoreLandscape))
        return s(28);
    if (cfgService::isIPhone5Inch() || isXRClass())
        return s(62);
    return s(55);
}

// ---- Creation and layout ------------------------------------------------------------------------

ctrlItem::ctrlItem(
    const zx::Rect& frame, int index, std::shared_ptr<CTessalyLanguage> language, int mode, int colorScheme)
    : zx::View(frame)
    , m_iIdx_(index)
    , m_efcMode_(mode)
    , m_eclColorScheme_(colorScheme)
    , m_lang(std::move(language))
{
    bool widgetBuild = cfgService::getWidgetType() != ewtApplication;
    // The icon set has to be known before buildViews and layoutViews run below, since the icon
    // size and the temperature margin both depend on it.
    m_eIconset_ = widgetBuild ? cfgService::sharedCfgService()->getIconsetWidget() : 3;
    if (isCompactMode(mode))
        m_blMapIsDark_ = cfgService::sharedCfgService()->getRadarMap() != 0;
    setBackgroundColor(zx::Color::clear());
    setOpaque(false);
    setUserInteractionEnabled(true);
    buildViews(frame);
    // Lays the tile out at once, so the labels have frames before the first update() reads and
    // adjusts them.
    layoutViews(frame);
}

bool ctrlItem::isLandscapeLayout() const
{
    return !isCompactMode(m_efcMode_) && cfgService::isLandscape();
}

// The side margin of both temperature labels. Widgets give it up so that narrow tiles have their
// whole width for the digits, except with the photo icon set, which keeps the margin.
double ctrlItem::tempGAPLEFT() const
{
    if (isWidgetMode(m_efcMode_) && m_eIconset_ != eisPhoto)
        return 0;
    return s(5);
}

// Creates the subviews once, in drawing order: the hidden background first, the alert marker last
// so that it lies over the rest. The colours of the date and the high are only starting values,
// which update() and updateTemperatureLabels() set again; the low's colour is set here alone.
void ctrlItem::buildViews(const zx::Rect& frame)
{
    bool light = m_eclColorScheme_ == eclLight;
    bool widget = isWidgetMode(m_efcMode_);
    m_pImgView = zx::ImageView::create(cfgScreen::imageNamedForDevice(std::string(light ? "wback" : "back")));
    m_pImgView->setHidden(true);
    addSubview(m_pImgView);

    m_pImgIcon = zx::ImageView::create();
    m_pImgIcon->setContentMode(zx::ViewContentMode::ScaleAspectFit);
    m_pImgIcon->setUserInteractionEnabled(false);
    addSubview(m_pImgIcon);

    m_pLblDate = zx::Label::create();
    m_pLblDate->setBackgroundColor(zx::Color::clear());
    m_pLblDate->setTextAlignment(zx::TextAlignment::Center);
    m_pLblDate->setAdjustsFontSizeToFitWidth(true);
    m_pLblDate->setMinimumScaleFactor(0.5);
    m_pLblDate->setUserInteractionEnabled(false);
    if (widget) {
        bool vibrant = !cfgService::isAccessibilityTransparencyDisabled();
        m_pLblDate->setTextColor(light && vibrant ? zx::Color::lightGray() : zx::Color::white());
    } else {
        m_pLblDate->setTextColor(light ? zx::Color::black() : kDateGrey);
    }
    addSubview(m_pLblDate);

    m_pLblTemp = zx::Label::create();
    m_pLblTemp->setBackgroundColor(zx::Color::clear());
    m_pLblTemp->setTextAlignment(zx::TextAlignment::Right);
    m_pLblTemp->setAdjustsFontSizeToFitWidth(true);
    m_pLblTemp->setMinimumScaleFactor(0.5);
    m_pLblTemp->setUserInteractionEnabled(false);
    m_pLblTemp->setTextColor(light ? zx::Color::black() : zx::Color::white());
    addSubview(m_pLblTemp);

    m_pLblLoTemp = zx::Label::create();
    m_pLblLoTemp->setBackgroundColor(zx::Color::clear());
    m_pLblLoTemp->setTextAlignment(widget ? zx::TextAlignment::Center : zx::TextAlignment::Left);
    m_pLblLoTemp->setAdjustsFontSizeToFitWidth(true);
    m_pLblLoTemp->setMinimumScaleFactor(0.5);
    m_pLblLoTemp->setUserInteractionEnabled(false);
    if (widget)
        m_pLblLoTemp->setTextColor(light ? zx::Color::black() : zx::Color::white());
    else
        m_pLblLoTemp->setTextColor(light ? zx::Color(0, 0, 0, 0.7) : zx::Color(1, 1, 1, 0.7));
    addSubview(m_pLblLoTemp);

    // Widgets show no curve, so m_pGraphItem stays null for them and each use has to test it.
    if (!widget) {
        m_pGraphItem = ctrlGraphItem::create({}, m_efcMode_, m_eclColorScheme_);
        addSubview(m_pGraphItem);
    }

    m_pAlertIcon = zx::ImageView::create(cfgScreen::imageNamedForDevice(std::string("alert_ios7")));
    m_pAlertIcon->setContentMode(zx::ViewContentMode::ScaleAspectFit);
    m_pAlertIcon->setHidden(true);
    m_pAlertIcon->setUserInteractionEnabled(false);
    addSubview(m_pAlertIcon);
    (void)frame;
}

// Places everything from the frame and the device class alone, without regard to whether this is
// the "now" tile or how many digits the temperatures have. updateTemperatureLabels() makes those
// corrections afterwards. Widgets take their own branch and return early; the other modes use
// fixed offsets per device class.
void ctrlItem::layoutViews(const zx::Rect& frame)
{
    double W = frame.size.width;
    double H = frame.size.height;
    bool compact = isCompactMode(m_efcMode_);
    bool widget = isWidgetMode(m_efcMode_);
    bool land = isLandscapeLayout();
    bool pad = cfgService::isIPad();
    double S = stripHeight(compact);

    m_pImgView->setFrame({ 0, 0, W, H });

    // Icon.
    zx::Size icon = compact ? zx::Size(s(50), s(37)) : zx::Size(s(land ? 30 : 50), iconHeight(false));
    if (widget && m_eIconset_ != eisPhoto)
        icon = pad ? zx::Size(s(24), s(24)) : zx::Size(s(32), s(32));
    if (widget) {
        // At a scale of 1 the 32 point icon becomes 25.6 points and the 24 point one on a tablet
        // 9.6. The photo set keeps its wider shape and is reduced by the same factor.
        double factor = pad ? 0.4 : 0.8;
        icon = zx::Size(icon.width * factor, icon.height * factor);
        // A widget's tile is as high as what the widget shows of its strip:
        // the date at the top, the temperatures (the low under the high in
        // the day strip) at the bottom, and the icon in the room between
        // them, smaller when the room is low, so that no text is cut or covered.
        auto dateFont = cfgScreen::defaultFontOfSize(11, 12, 12, 6.5f);
        auto tempFont = cfgScreen::defaultFontOfSize(12, 13, 15, 7);
        auto lowFont = cfgScreen::defaultFontOfSize(12, 13, 14, 7);
        m_pLblDate->setFont(dateFont);
        m_pLblTemp->setFont(tempFont);
        m_pLblLoTemp->setFont(lowFont);
        // Long day names shrink, but never below what stays readable.
        constexpr double kSmallestText = 9;
        // The factor is relative to the font size: a 12 point font may shrink to 9 / 12 = 0.75. A
        // font already under 9 points would give more than 1, so the cap keeps it at its own size.
        m_pLblDate->setMinimumScaleFactor(std::min(1.0, kSmallestText / dateFont.pointSize()));
        m_pLblTemp->setMinimumScaleFactor(std::min(1.0, kSmallestText / tempFont.pointSize()));
        m_pLblLoTemp->setMinimumScaleFactor(std::min(1.0, kSmallestText / lowFont.pointSize()));

        double margin = s(2);
        double inset = s(2);
        double dateHeight = std::ceil(dateFont.pointSize() * 1.35);
        m_pLblDate->setFrame({ inset, margin, W - 2 * inset, dateHeight });

        double tempHeight = std::ceil(tempFont.pointSize() * 1.3);
        int rows = m_efcMode_ == efcDayWidget ? 2 : 1;
        // The temperatures hang from the bottom but never climb into the date. With a scale of 1,
        // a 17 point date and 17 point rows, a day tile 100 high starts them at 100 - 2 - 34 = 64.
        // A tile 50 high would give 14, so they start at 19, right under the date, and run past
        // the bottom.
        double tempTop = std::max(margin + dateHeight, H - margin - rows * tempHeight);
        double gap = tempGAPLEFT();
        m_pLblTemp->setFrame({ gap, tempTop, W - 2 * gap, tempHeight });
        m_pLblLoTemp->setFrame({ gap, tempTop + tempHeight, W - 2 * gap, tempHeight });

        double roomTop = margin + dateHeight + 1;
        // In the 100 point example the room runs from 20 to 63, which is 43 points, and a 25.6
        // point icon keeps its size. In the 50 point one the difference is negative and is raised
        // to 0, so the icon shrinks to nothing instead of getting a negative size.
        double room = std::max(0.0, tempTop - 1 - roomTop);
        // Scales only downwards, and the test for a positive height keeps an empty icon from
        // causing a division by zero.
        double scale = icon.height > room && icon.height > 0 ? room / icon.height : 1;
        zx::Size shown { icon.width * scale, icon.height * scale };
        m_pImgIcon->setFrame(
            { W / 2 - shown.width / 2, roomTop + (room - shown.height) / 2, shown.width, shown.height });

        double side = s(9);
        m_pAlertIcon->setFrame({ W - side - inset, roomTop, side, side });
        return;
    }
    // The centre sits a little above a third of the strip in portrait: 145 / 3.3 is about 44
    // points, before scaling.
    double iconCenterY = land ? S / 3 : S / 3.3;
    if (!land && (cfgService::isiPhone4Inch() || isTallPhone()))
        iconCenterY += s(1.5);
    m_pImgIcon->setFrame({ W / 2 - icon.width / 2, iconCenterY - icon.height / 2, icon.width, icon.height });

    // Date.
    double dateHeight = s(land ? 15 : 20);
    double dateTop = isTallPhone() ? 7 : 0;
    m_pLblDate->setFrame({ 0, dateTop, W, dateHeight });
    if (land)
        m_pLblDate->setFont(cfgScreen::defaultFontOfSize(11, 11));
    else
        m_pLblDate->setFont(cfgScreen::defaultFontOfSize(12, 14, 14, 12));

    // Temperatures.
    double gap = tempGAPLEFT();
    // The gap between icon and temperatures grows with the taller strips. In portrait the default
    // puts the high at 20 + 37 + 7 = 64, and an offset of 35 puts it at 92.
    double offset = 7;
    if (cfgService::isiPhone4Inch())
        offset = 12;
    else if (cfgService::isIPhone4_7Inch() || cfgService::isIPhoneX())
        offset = 25;
    else if (cfgService::isIPhone5Inch())
        offset = 35;
    else if (isXRClass())
        offset = 42.7;
    double tempHeight = s(20);
    double tempTop = dateHeight + icon.height + s(offset);
    m_pLblTemp->setFrame({ gap, tempTop, W - 2 * gap, tempHeight });
    m_pLblTemp->setFont(cfgScreen::defaultFontOfSize(land ? 14 : 17, land ? 14 : 17));
    double standard = ctrlItem::standardTileWidth(compact);
    // Provisional place for the low. The final one depends on the digits of both temperatures and
    // is set in updateTemperatureLabels().
    m_pLblLoTemp->setFrame({ gap + standard / 1.9, tempTop + 0.7, standard / 1.9, tempHeight });
    m_pLblLoTemp->setFont(cfgScreen::defaultFontOfSize(land ? 11 : 14, land ? 11 : 14));

    // Curve piece.
    double curveTop = H - curveBottomMargin(compact);
    double curveH = curveHeight(compact);
    if (m_pGraphItem) {
        m_pGraphItem->setFrame({ 0, curveTop, W, curveH });
        m_pGraphItem->setNeedsDisplay();
    }

    // Alert marker.
    bool light = m_eclColorScheme_ == eclLight;
    double side = s(land ? 9 : 14);
    double x;
    if (land)
        x = light ? W - s(12) : W / 2 - 9 + 2;
    else
        x = light ? W - s(18) : W / 2 - 9 + 2 - (pad ? 2 : 0);
    double y = land ? curveTop + curveH - s(2.2) : curveTop + curveH + s(5);
    if (light && (cfgService::isIPhone4_7Inch() || cfgService::isIPhone5Inch() || cfgService::isIPhoneX()))
        y -= s(4);
    if (light && isXRClass())
        y -= s(12);
    m_pAlertIcon->setFrame({ x, y, side, side });
}

// The order matters: layoutViews() puts the temperature labels back to their general places, so
// updateTemperatureLabels() has to follow it on every pass or the centring and the digit
// corrections would be lost.
void ctrlItem::layoutSubviews()
{
    zx::View::layoutSubviews();
    zx::Rect current = frame();
    layoutViews(current);
    if (m_pTempBadge)
        checkCreateBadge();
    updateTemperatureLabels(current.size.width);
    m_lastFrame = current;
}

// ---- Update ---------------------------------------------------------------------------------------

zx::Color ctrlItem::dateColor() const
{
    // The "now" tile takes its weekday from the current time, the others from their own date.
    // Without a date the weekday becomes 0, which counts as a working day.
    std::optional<zx::Date> day = m_ewType_ == cityCode::kCurrent ? m_pCurrentTime_ : m_pDate_;
    int weekday = day ? zx::Calendar::current().components(*day).weekday : 0;
    // The calendar numbers the days from Sunday as 1 to Saturday as 7.
    bool weekend = weekday == 7 || weekday == 1;
    bool light = m_eclColorScheme_ == eclLight;
    bool widget = isWidgetMode(m_efcMode_);
    bool modernWidget = widget && cfgService::screenFacts().systemVersion >= 10;
    bool plain = cfgService::isAccessibilityTransparencyDisabled();
    if (weekend) {
        zx::Color color = kWeekendOrange;
        // From system version 10 the weekend in a widget is white on the dark scheme. On the light
        // scheme it is orange, or the darker brown when transparency is turned off.
        if (modernWidget)
            color = !light ? zx::Color::white() : plain ? kWeekendOnPlainLight : kWeekendOrange;
        // Comes after the widget colours so that the map's brightness has the last word in the day
        // and hour popovers.
        if (m_efcMode_ == efcMapDays || m_efcMode_ == efcMapHours)
            color = m_blMapIsDark_ ? zx::Color::white() : zx::Color::darkGray();
        return color;
    }
    if (m_efcMode_ == efcMapNow || m_efcMode_ == efcNowWidget)
        return m_blMapIsDark_ ? zx::Color::white() : zx::Color::darkGray();
    if (widget) {
        if (!light)
            return zx::Color::white();
        if (!plain)
            return zx::Color::black();
        // Reached only on the light scheme with transparency turned off.
        return modernWidget ? zx::Color::darkGray() : zx::Color::white();
    }
    if (m_efcMode_ == efcMapDays || m_efcMode_ == efcMapHours)
        return m_blMapIsDark_ ? zx::Color::white() : zx::Color::darkGray();
    return light ? zx::Color::black() : kDateGrey;
}

// Writes the item's current values into the labels, to be called again whenever they change. Texts
// come first, because the badge copies the high's text and is sized to it; the layout requested at
// the end then fits the frames to the new values. A tile that is neither "now" nor dated keeps its
// former date text.
void ctrlItem::update()
{
    if (m_ewType_ == cityCode::kCurrent) {
        m_pLblDate->setText(translate("Now"));
        updateTemperatureLabels(frame().size.width);
    } else if (m_pDate_) {
        std::string text;
        if (m_efcMode_ == efcMultiViewWidget) {
            const zx::DateFormatter& time = timeFormatter();
            text = trimHourText(strFromDate(m_pDate_, true), time.amSymbol(), time.pmSymbol());
        } else if (m_efcMode_ == efcMapHours) {
            // The hour popover keeps the whole hour text, while the multi-view above cuts the a.m.
            // and p.m. marks from it.
            text = strFromDate(m_pDate_, true);
        } else if (zx::Calendar::current().isDateInSameDay(
                       *m_pDate_, zx::Date::now().addingTimeInterval(m_dLocationShift_))) {
            text = translate("Today");
        } else {
            text = strFromDate(m_pDate_, false);
        }
        m_pLblDate->setText(text);
    }
    m_pLblDate->setTextColor(dateColor());

    if (m_ewType_ == cityCode::kCurrent && m_blPushFeelsLike_) {
        int feels = getFeelsLikeInt();
        // An unset value leaves the label empty rather than showing the marker number. The low is
        // not written in this branch, as the "now" tile hides it.
        m_pLblTemp->setText(feels == kUnsetInt ? std::string() : zx::format("%d°", feels));
    } else {
        m_pLblTemp->setText(getTempStr());
        m_pLblLoTemp->setText(getLoTempStr());
    }
    // The badge shows the text just written, not the one of the last load.
    if (m_pTempBadge || m_blBadgeTemp_)
        checkCreateBadge();
    if (m_pGraphItem)
        m_pGraphItem->setNeedsDisplay();
    // The low keeps its distance from the new high's width.
    setNeedsLayout();
}

// Corrects the frames from layoutViews() for the kind of item and its digits. Centred tiles show
// the high alone, or in the day widget the low beneath it; the rest set high and low side by side.
void ctrlItem::updateTemperatureLabels(double w)
{
    if (!m_pLblTemp || !m_pLblLoTemp)
        return;
    double gap = tempGAPLEFT();
    bool light = m_eclColorScheme_ == eclLight;
    zx::Rect temp = m_pLblTemp->frame();
    bool centred = m_ewType_ == cityCode::kCurrent || m_efcMode_ == efcMapHours || m_efcMode_ == efcDayWidget
        || m_efcMode_ == efcMultiViewWidget;
    if (centred) {
        temp.size.width = w - 2 * gap;
        if (m_efcMode_ != efcDayWidget)
            temp.origin.x = gap + s(3);
        m_pLblTemp->setFrame(temp);
        m_pLblTemp->setTextAlignment(zx::TextAlignment::Center);
        m_pLblTemp->setTextColor(light ? zx::Color::black() : zx::Color::white());
        // The second row belongs to the days only: the day widget's "now" tile has a single
        // temperature.
        if (m_efcMode_ == efcDayWidget && m_ewType_ != cityCode::kCurrent) {
            zx::Rect low = temp;
            low.origin.y += temp.size.height;
            m_pLblLoTemp->setFrame(low);
            m_pLblLoTemp->setHidden(false);
        } else {
            m_pLblLoTemp->setHidden(true);
        }
        return;
    }
    double standard = ctrlItem::standardTileWidth(isCompactMode(m_efcMode_));
    bool threeDigits = m_dTemp_ >= 100;
    // A high of 100 or more starts 2 points further left to gain room.
    temp.origin.x = gap + (threeDigits ? 0 : s(2));
    temp.size.width = standard / 1.9;
    m_pLblTemp->setFrame(temp);
    m_pLblTemp->setTextAlignment(zx::TextAlignment::Center);
    m_pLblTemp->setTextColor(light ? zx::Color::black() : zx::Color::white());
    zx::Rect low = m_pLblLoTemp->frame();
    // The two corrections cancel out, so the low stays where it is: at a scale of 1 with a margin
    // of 5 and a standard width of 62, both 5 + 32.6 - 4 + 2 and 7 + 32.6 - 4 give 35.6.
    low.origin.x = temp.origin.x + temp.size.width - s(4) + (threeDigits ? s(2) : 0);
    low.size.width = w - low.origin.x - gap;
    // A low such as 12 or -10 gets the right margin as well: in a tile 62 wide its label grows
    // from 21.4 to 26.4 points and ends at the edge. The first test keeps the unset marker from
    // counting as a long number.
    bool twoDigits = m_dLoTemp_ > kUnset && (m_dLoTemp_ <= -10 || m_dLoTemp_ >= 10);
    if (twoDigits)
        low.size.width += s(5);
    low.origin.y = temp.origin.y + 0.7;
    low.size.height = temp.size.height;
    m_pLblLoTemp->setTextAlignment(zx::TextAlignment::Center);
    m_pLblLoTemp->setFrame(low);
    m_pLblLoTemp->setHidden(false);
}

// Creates the badge on first use, then brings it in line with the high's label; other tiles than
// "now" are left alone. It runs from update() and, once the badge exists, from each layout pass,
// so it must bear repeated calls.
void ctrlItem::checkCreateBadge()
{
    if (m_ewType_ != cityCode::kCurrent || !m_pLblTemp)
        return;
    zx::Color ring = m_blPushFeelsLike_ ? zx::Color::fromRGB8(246, 171, 59) : zx::Color::white();
    if (!m_pTempBadge) {
        m_pTempBadge = std::make_shared<PipBadge>(
            "", zx::Color::white(), zx::Color::red(), true, ring, cfgService::isIPad() ? 1.8 : 1.1, true);
        addSubview(m_pTempBadge);
    } else {
        m_pTempBadge->setBadgeFrameColor(ring);
    }
    zx::Rect label = m_pLblTemp->frame();
    // The width of 50 is provisional: the badge sizes itself to the text next, and only then can
    // it be centred on the label.
    m_pTempBadge->setFrame({ label.origin.x, label.origin.y, 50, label.size.height });
    m_pTempBadge->autoBadgeSizeWithString(m_pLblTemp->text());
    m_pTempBadge->setCenter({ label.midX(), label.midY() });
    m_pTempBadge->setHidden(!m_blBadgeTemp_);
    // Label and badge swap places, so exactly one of them is visible.
    m_pLblTemp->setHidden(m_blBadgeTemp_);
    // Only the application itself sets the home-screen number, and only while the badge is on;
    // otherwise the number stays as it was.
    if (!m_blBadgeTemp_ || cfgService::getWidgetType() != ewtApplication)
        return;
    int v;
    if (m_blPushFeelsLike_) {
        v = getFeelsLikeInt();
        // Keeps the unset marker from reaching the home screen as a number.
        if (v == kUnsetInt)
            v = 0;
    } else {
        v = cfgText::intValue(m_pLblTemp->text());
    }
    long number = v;
    // Without this option a negative value is passed on as it is. With it, -5 becomes 5, or
    // whatever pushFormat2() makes of it.
    if (m_iPushNegative_ != 0)
        number = m_iPushFormat2_ != 0 ? cfgService::pushFormat2(v) : std::abs(v);
    zx::Application::shared().setApplicationIconBadgeNumber(number);
}
