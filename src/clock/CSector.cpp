/*
 * Holds one hour of the dial: where it stands, the forecast values it carries, and the icon and
 * labels that show them. Initialising computes the points from the clock's radii, makes or places
 * the views and, on first use, clears the values; forecast items are then merged in one after
 * another by Load. Drawing turns those values into text for the clock's raw mode, and hiding or
 * showing only fades the views. Because values, icon code and host view are kept apart from the
 * views, the views can be released and built again. The clock is held as a plain pointer, and the
 * geometry code needs it to be set.
 */
#include "clock/CSector.h"

#include "clock/CClock.h"
#include "clock/clockCtrl.h"
#include "clock/clockLabel.h"
#include "clock/clockScale.h"
#include "clock/clockTimeText.h"

#include "controls/OutlineLabel.h"
#include "feeds/cityCode.h"
#include "feeds/cityDay.h"
#include "feeds/iconService.h"
#include "feeds/images/iconImages.h"
#include "feeds/roundHalfEven.h"
#include "i18n/CTessalyLanguage.h"
#include "settings/cfgService.h"
#include "settings/eIconset.h"
#include "settings/eclColorScheme.h"
#include "settings/ecmClockMode.h"
#include "settings/screen/cfgScreen.h"
#include "settings/unitCodes.h"

#include "platform/base/Calendar.h"
#include "platform/base/Clock.h"
#include "platform/base/DateFormatter.h"
#include "platform/base/Format.h"
#include "platform/layers/BasicAnimation.h"
#include "platform/layers/GradientLayer.h"
#include "platform/runtime/Application.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <numbers>

using namespace clock_ui;

namespace {

// The radius of the widget's hour numerals, in dial units: inside the tick
// marks, which start at 80.
constexpr double kWidgetNumeralRadius = 71;
constexpr double kWidgetNumeralPoints = 9;
constexpr double kWidgetNumeralWidth = 36;
// Nudges for the hour numerals in dial units, indexed by clock position with 0 at the top.
// Position 4, for instance, moves 3 units to the left. The widget does not use them.
constexpr int kHourDx[12] = { 0, 0, -3, -3, -3, 1, 0, 0, 3, 2, 4, 2 };
constexpr int kHourDy[12] = { 2, 3, 0, 0, 0, -3, -2, -3, 1, 0, 0, 3 };
// Corrections for the value labels, the first pair for large phones and the second for mid-size
// ones. They are added to a distance that is then subtracted, so a positive number moves the label
// left or up.
constexpr int kX1[12] = { 0, -2, 0, 1, 0, 1, 1, 1, 0, 0, 0, 0 };
constexpr int kY1[12] = { 2, -3, -3, -1, 0, 2, 2, 3, 3, 3, 3, 3 };
constexpr int kX2[12] = { -2, -2, 0, 1, 0, 1, 1, 1, 0, 0, 0, 0 };
constexpr int kY2[12] = { 2, -2, -2, -1, 0, 2, 2, 3, 3, 3, 3, 3 };

// Everything at or below the sentinel counts as missing, not just the exact value. The double and
// int overloads compare with different sentinels, so a field's type decides which one applies.
bool isNone(double v)
{
    return v <= CSector::kNone;
}
bool isNone(int v)
{
    return v <= CSector::kNoneInt;
}

} // namespace

// The host shares ownership of the views, so dropping the sector's pointers alone would leave them
// on the dial.
CSector::~CSector()
{
    for (zx::View* view : { static_cast<zx::View*>(m_pImageView_.get()), static_cast<zx::View*>(m_pSectorLabel_.get()),
             static_cast<zx::View*>(m_pTempLabel_.get()), static_cast<zx::View*>(m_pWindLabel_.get()) }) {
        if (view)
            view->removeFromSuperview();
    }
}

// Angles run clockwise from twelve o'clock, hence sine for x and minus cosine for y, which grows
// downwards. Coordinates are cut to whole numbers: centre (100, 100), radius 50 and 45 degrees
// give (135, 64).
zx::Point CSector::pointAt(double radius, double degrees) const
{
    zx::Point c = m_pClock->m_pntCenter();
    double a = degrees * std::numbers::pi / 180;
    return { std::trunc(c.x + radius * std::sin(a)), std::trunc(c.y - radius * std::cos(a)) };
}

void CSector::initwithclockEx(CClock* clock, zx::View* view, int index, bool updateSize, bool createViews)
{
    // Only a first initialisation adopts the clock and its colour scheme; on a resize the clock
    // argument is ignored and the stored one is used.
    if (!updateSize) {
        m_pClock = clock;
        m_eclColorScheme = clock ? clock->colorScheme() : 0;
    }
    // A null view keeps the earlier host, which restoreViews and setHidden need to rebuild the
    // views.
    if (view)
        m_pHostView = view;
    m_i_ = index;
    // Sectors 0 to 11 and 12 to 23 share twelve positions, so sector 14 stands where sector 2
    // does.
    int k = index % 12;
    layoutPoints(k);
    // The widget makes a sector's views when it is first shown.
    bool make = view && (clockCtrl::isWidgetBuild() ? createViews : !updateSize);
    if (make)
        this->createViews(view, k);
    else if (m_blCreated_)
        layoutViews(k);
    // A resize must keep the loaded values, so only a first initialisation clears them.
    if (!updateSize) {
        m_blCreated_ = true;
        clear();
    }
    // Set again because clear, in a widget build, releases views and resets this flag.
    m_blCreated_ = true;
}

void CSector::layoutPoints(int k)
{
    double r = m_pClock->m_iRadius(), b = m_pClock->m_iBorder(), i = m_pClock->m_iIcon();
    // Each position is 30 degrees wide, so position 3 points to 90 degrees, the right-hand side.
    double a = k * 30.0;
    if (clockCtrl::isWidgetBuild()) {
        // The widget's dial has no hour band: its numerals stand on the panel
        // inside the hour ring, clear of the ring and of the tick marks.
        zx::Point anchor = pointAt(s(kWidgetNumeralRadius), a);
        m_x = anchor.x;
        m_y = anchor.y;
    } else {
        zx::Point anchor = pointAt(r + (b - r) / 2, a);
        m_x = anchor.x + s(kHourDx[k]);
        m_y = anchor.y + s(kHourDy[k]);
    }
    // The icon stands midway between the border and icon radii. The value and wind points below
    // turn 9.5 degrees further clockwise, to stand beside the sector's axis.
    m_pntIconCenter_ = pointAt(b + (i - b) / 2, a);
    m_pntTempCenter_ = pointAt(i - s(15), a + 9.5);
    m_pntWindCenter = pointAt(i - s(35), a + 9.5);
    // The corners go round the outline in order: two at the outer angle pair on r, then back along
    // i. isPtInSector joins them in this order, and swapping the last two would make the edges
    // cross.
    m_pntSectorLo0 = pointAt(r, a - 15);
    m_pntSectorLo1 = pointAt(r, a + 15);
    m_pntSectorHi0 = pointAt(i, a + 15);
    m_pntSectorHi1 = pointAt(i, a - 15);
}

// The box is 23 units square but starts 10 units before the point, so it extends further right and
// down. At position 0 on a large phone the vertical distance becomes 12 units, lifting the label
// by 2.
zx::Rect CSector::valueLabelRect(int k) const
{
    double dx = s(10), dy = s(10);
    if (isLargePhone()) {
        dx += s(kX1[k]);
        dy += s(kY1[k]);
    } else if (isMidPhone()) {
        dx += s(kX2[k]);
        dy += s(kY2[k]);
    }
    return { m_pntTempCenter_.x - dx, m_pntTempCenter_.y - dy, s(23), s(23) };
}

void CSector::createViews(zx::View* host, int k)
{
    // The face mask separates the layers: icons go beneath it, values and wind text above. When
    // the mask is not in this host, views are simply added in the order they are made.
    zx::View* mask = m_pClock->faceMaskView();
    auto insertBelowMask = [&](std::shared_ptr<zx::View> v) {
        if (mask && mask->superview() == host)
            host->insertSubviewBelowSubview(std::move(v), mask);
        else
            host->addSubview(std::move(v));
    };
    auto insertAboveMask = [&](std::shared_ptr<zx::View> v) {
        if (mask && mask->superview() == host)
            host->insertSubviewAboveSubview(std::move(v), mask);
        else
            host->addSubview(std::move(v));
    };

    // Views are made only where missing: the widget releases the icon and
    // value views of a cleared sector and makes them again when it shows.
    if (!m_pImageView_) {
        m_pImageView_ = zx::ImageView::create(getIconRect());
        m_pImageView_->setContentMode(zx::ViewContentMode::ScaleAspectFit);
        // Colours and shadows are fixed when a view is made, from the scheme taken at first
        // initialisation; layoutViews does not touch them.
        if (m_eclColorScheme == eclLight) {
            m_pImageView_->layer().setShadowColor(zx::Color::black());
            m_pImageView_->layer().setShadowOffset({ 1, 1 });
            m_pImageView_->layer().setShadowOpacity(1);
            m_pImageView_->layer().setShadowRadius(1);
        }
        insertBelowMask(m_pImageView_);
    }
    if (!m_pSectorLabel_) {
        m_pSectorLabel_ = zx::Label::create({ m_x - s(10), m_y - s(10), s(20), s(20) });
        m_pSectorLabel_->setUserInteractionEnabled(false);
        m_pSectorLabel_->setTextAlignment(zx::TextAlignment::Center);
        // Nine points on every device. A widget's stand on the desktop panel,
        // read at arm's length: never below 9 points either.
        bool widget = clockCtrl::isWidgetBuild();
        double numeral = 9;
        m_pSectorLabel_->setFont(zx::Font::systemFont(widget ? std::max(numeral, kWidgetNumeralPoints) : numeral));
        m_pSectorLabel_->setAdjustsFontSizeToFitWidth(true);
        if (widget)
            m_pSectorLabel_->setMinimumFontSize(kWidgetNumeralPoints);
        else
            m_pSectorLabel_->setMinimumScaleFactor(0.3);
        // The widget's numerals stand on the desktop panel, dark or light.
        bool darkPanel = widget && m_eclColorScheme == eclDark;
        m_pSectorLabel_->setTextColor(darkPanel ? zx::Color::fromRGB8(226, 229, 234) : zx::Color::black());
        // The numeral starts transparent and appears only when setHidden or restoreViews raises
        // the opacity.
        m_pSectorLabel_->layer().setOpacity(0);
        host->addSubview(m_pSectorLabel_);
    }
    if (!m_pTempLabel_) {
        m_pTempLabel_ = OutlineLabel::create(valueLabelRect(k));
        m_pTempLabel_->setUserInteractionEnabled(false);
        m_pTempLabel_->setTextAlignment(zx::TextAlignment::Center);
        // An iPad gets 12 points whatever this works out to.
        double fontSize = isLargePhone() ? 16 : (isMidPhone() ? 14.5 : 12);
        m_pTempLabel_->setFont(zx::Font::boldSystemFont(cfgService::isIPad() ? 12 : fontSize));
        m_pTempLabel_->setAdjustsFontSizeToFitWidth(true);
        m_pTempLabel_->setMinimumScaleFactor(0.3);
        m_pTempLabel_->setTextColor(m_eclColorScheme != eclDark ? zx::Color::black() : zx::Color::white());
        if (m_eclColorScheme == eclLight) {
            // Black values on the white scheme's pale face, lifted by a white
            // glow and edge.
            m_pTempLabel_->layer().setShadowColor(zx::Color::white());
            m_pTempLabel_->layer().setShadowOffset({ s(2), s(2) });
            m_pTempLabel_->layer().setShadowOpacity(1);
            m_pTempLabel_->layer().setShadowRadius(s(3));
            m_pTempLabel_->setOutlineSize(1);
            m_pTempLabel_->setOutlineColor(zx::Color::white());
        }
        insertAboveMask(m_pTempLabel_);
    }
    if (!m_pWindLabel_) {
        // The empty frame is enough here, since layoutViews at the end places every view that
        // exists.
        m_pWindLabel_ = clockLabel::create({});
        m_pWindLabel_->setFont(zx::Font::systemFont(9));
        m_pWindLabel_->setTextColor(zx::Color::white());
        m_pWindLabel_->setHidden(true);
        m_pWindLabel_->setOffsetTop(std::trunc(s(3)));
        m_pWindLabel_->setOffsetBottom(std::trunc(-s(3)));
        m_pWindLabel_->setMinimumFontSize(s(10));
        // Positions 0 to 5 and 6 to 11 are aligned to opposite ends because layoutViews gives
        // facing positions the same rotation.
        bool firstHalf = k < 6;
        m_pWindLabel_->setVerticalAlignment(
            firstHalf ? clockLabel::VerticalAlignment::Bottom : clockLabel::VerticalAlignment::Top);
        m_pWindLabel_->setTextAlignment(firstHalf ? zx::TextAlignment::Left : zx::TextAlignment::Right);
        insertAboveMask(m_pWindLabel_);
    }
    layoutViews(k);
}

void CSector::layoutViews(int k)
{
    if (m_pImageView_)
        m_pImageView_->setFrame(getIconRect());
    if (m_pSectorLabel_) {
        // The widget's numerals keep their size, so their box takes the
        // longest of them: noon with its marker ("12 PM", "午後12").
        double width = clockCtrl::isWidgetBuild() ? s(kWidgetNumeralWidth) : s(20);
        m_pSectorLabel_->setFrame({ m_x - width / 2, m_y - s(10), width, s(20) });
    }
    if (m_pTempLabel_)
        m_pTempLabel_->setFrame(valueLabelRect(k));
    if (m_pWindLabel_) {
        // The frame has to be set on an unrotated label, so the rotation from an earlier layout is
        // taken off first and put back after.
        m_pWindLabel_->setTransform(zx::AffineTransform::identity());
        m_pWindLabel_->setFrame({ m_pntWindCenter.x - s(15), m_pntWindCenter.y - s(13), s(31), s(27) });
        // Runs from -75 degrees at position 0 to 75 at position 5, then starts over at position 6.
        // No label is turned by more than 75 degrees, so none stands upside down.
        double degrees = (k % 6) * 30.0 - 75;
        m_pWindLabel_->setTransform(zx::AffineTransform::makeRotation(degrees * std::numbers::pi / 180));
    }
}

// The part of a wind picture its arrow inks, and the picture cut down to it,
// so that the icon's frame is the arrow's and not the picture's empty sides.
zx::ImagePtr CSector::windArrowPicture(const zx::ImagePtr& picture, zx::Rect& inked)
{
    // Starts as the whole picture in fractions, so each early return leaves a rectangle that
    // matches the uncut picture.
    inked = { 0, 0, 1, 1 };
    if (!picture || picture->pixelWidth() <= 0 || picture->pixelHeight() <= 0)
        return picture;
    int w = picture->pixelWidth(), h = picture->pixelHeight();
    // The bounds start inverted, so the first inked pixel sets all four; if x1 is still below x0
    // after the scan, nothing was inked.
    int x0 = w, y0 = h, x1 = -1, y1 = -1;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            // Nearly transparent pixels count as empty, so a faint fringe does not widen the cut.
            if (picture->pixel(x, y).a < 0.05)
                continue;
            x0 = std::min(x0, x);
            y0 = std::min(y0, y);
            x1 = std::max(x1, x);
            y1 = std::max(y1, y);
        }
    }
    if (x1 < x0)
        return picture;
    // Both bounds are inclusive, hence the added one: columns 10 to 39 are 30 wide.
    zx::Rect ink { double(x0), double(y0), double(x1 - x0 + 1), double(y1 - y0 + 1) };
    auto cut = picture->cropped(ink);
    if (!cut)
        return picture;
    // Stored as fractions so it fits any frame size: those 30 columns in a picture 100 wide give
    // 0.1 and 0.3. Written only once the cut succeeded, to keep rectangle and picture in step.
    inked = { ink.x() / w, ink.y() / h, ink.width() / w, ink.height() / h };
    return cut;
}

zx::Rect CSector::getIconRect() const
{
    zx::Size size { s(32), s(32) };
    if (m_pClock && m_pClock->m_eIconset() == eisPhoto)
        size = { s(50), s(37) };
    // The wind mode overrides the size chosen for the icon set, so the photo set makes no
    // difference here.
    if (m_pClock && m_pClock->getRawMode() == ecmWind) {
        // The arrow's inked part only, where it stands in the whole picture's frame.
        size = { 0.75 * s(50), 0.75 * s(37) };
        zx::Rect whole { m_pntIconCenter_.x - size.width / 2, m_pntIconCenter_.y - size.height / 2, size.width,
            size.height };
        // Scales the stored fractions to the frame: with a left edge at 100, width 40 and
        // fractions 0.1 and 0.3, the arrow starts at 104 and is 12 wide. m_windInked must
        // therefore belong to the picture being shown.
        return { whole.x() + m_windInked.x() * whole.width(), whole.y() + m_windInked.y() * whole.height(),
            m_windInked.width() * whole.width(), m_windInked.height() * whole.height() };
    }
    return { m_pntIconCenter_.x - size.width / 2, m_pntIconCenter_.y - size.height / 2, size.width, size.height };
}

// Puts the numeric fields back to their missing values, which Load relies on to tell which ones it
// may still fill. The sector is hidden at once, without a fade.
void CSector::clear()
{
    m_hour_ = -1;
    m_icon = -1;
    m_temp_ = m_windchill = m_heatindex = m_dewpoint = m_dPPCPAmount = kNone;
    m_date_.reset();
    m_eTempUnis_ = m_eWindUnits = m_eSizeUnits = 0;
    m_iGeo = m_iHumidity_ = m_iUv_ = m_iPpcp_ = kNoneInt;
    // Comes before the early return, so a sector that is already hidden gives up its widget views
    // too.
    if (clockCtrl::isWidgetBuild())
        releaseWidgetViews();
    if (m_blHidden_)
        return;
    m_blHidden_ = true;
    for (zx::View* view : { static_cast<zx::View*>(m_pImageView_.get()), static_cast<zx::View*>(m_pSectorLabel_.get()),
             static_cast<zx::View*>(m_pTempLabel_.get()), static_cast<zx::View*>(m_pWindLabel_.get()) }) {
        if (view) {
            // A running fade would go on showing its own opacity over the value set next.
            view->layer().removeAllAnimations();
            view->layer().setOpacity(0);
        }
    }
}

// Merges one item into the sector, so the order of calls matters. Temperatures and units come from
// the latest item, while chance, UV and amount stay with the first item that had them. An hourly
// item followed by current conditions thus shows the current temperature with the hourly chance. A
// null item changes nothing.
void CSector::Load(const std::shared_ptr<cityDay>& item)
{
    if (!item)
        return;
    // Halves go to the even neighbour: 2.5 becomes 2 and 3.5 becomes 4.
    m_temp_ = roundHalfEven(item->getHi());
    m_eTempUnis_ = item->m_eTempUnits();
    m_eWindUnits = item->m_eWindUnits();
    m_eSizeUnits = item->m_eSizeUnits();
    m_windchill = roundHalfEven(item->getWindChill());
    m_heatindex = roundHalfEven(item->getHeatIndex());
    // An item of type 1 brings no hour of its own: the sector keeps its date and offset, and only
    // geo index, humidity and dew point are overwritten.
    if (item->getType() != 1) {
        m_date_ = item->m_dt();
        m_hour_ = item->getHourOffset();
    } else {
        m_iGeo = item->m_iGeoIndex();
        m_iHumidity_ = item->m_iHmid();
        m_dewpoint = item->getDewPoint();
    }
    auto takeIfNone = [](int& mine, int theirs) {
        if (isNone(mine) && !isNone(theirs))
            mine = theirs;
    };
    takeIfNone(m_iUv_, item->m_iUv());
    takeIfNone(m_iGeo, item->m_iGeoIndex());
    takeIfNone(m_iPpcp_, item->m_iPpcp());
    takeIfNone(m_iHumidity_, item->m_iHmid());
    if (isNone(m_dPPCPAmount)) {
        // A snow amount takes precedence over the general amount, and both are read only while the
        // sector has none.
        double snow = item->getPrecipitationAmountSnow();
        m_dPPCPAmount = isNone(snow) ? item->getPrecipitationAmount() : snow;
    }
    if (isNone(m_dewpoint))
        m_dewpoint = item->getDewPoint();
    // An item without a given wind text leaves the earlier one standing.
    auto replaceIfSet = [](std::string& mine, const std::string& theirs) {
        if (!theirs.empty())
            mine = theirs;
    };
    replaceIfSet(m_strWindTextNoUnits, item->getWindSpeedTextNoUnits());
    replaceIfSet(m_strWindText, item->getWindSpeedText());
    if (auto geo = item->getGeoText(); geo && !geo->empty())
        m_strGeoText = *geo;
    replaceIfSet(m_strWindDir, item->getWindDirectionText());
    if (auto english = item->getWindDirectionTextEnglish(); !english.empty())
        m_strWindDirEnglish = english;
    // Must follow the wind direction above, from which the wind mode picks its picture. It is
    // forced because the direction can change while the icon code stays the same.
    setIcon(item->getIcon(), true);
    m_pText_ = item->getM_text();
}

// ---- Texts ------------------------------------------------------------------------------------

std::string CSector::temperatureText(double value) const
{
    if (isNone(value))
        return {};
    // Cuts towards zero, which matters for the dew point as Load does not round it: -3.7 reads as
    // -3.
    int t = static_cast<int>(std::trunc(value));
    switch (m_eTempUnis_) {
    case 1:
        return zx::format("%d°C", t);
    case 2:
        return zx::format("%d°F", t);
    case 0:
        return zx::format("%d°", t);
    default:
        return {};
    }
}

std::string CSector::getTempText() const
{
    return temperatureText(m_temp_);
}
std::string CSector::getWindChillText() const
{
    return temperatureText(getFeltAirTemp());
}
std::string CSector::getDewPointText() const
{
    return temperatureText(m_dewpoint);
}

std::string CSector::getDewPoint() const
{
    // Leaves out the unit letter that getDewPointText adds, to fit the dial.
    return isNone(m_dewpoint) ? std::string() : zx::format("%d°", static_cast<int>(std::trunc(m_dewpoint)));
}

std::string CSector::getPPCPText() const
{
    return isNone(m_iPpcp_) ? std::string() : zx::format("%d%%", m_iPpcp_);
}
std::string CSector::getHumidityText() const
{
    return isNone(m_iHumidity_) ? std::string() : zx::format("%d%%", m_iHumidity_);
}
std::string CSector::getUVText() const
{
    return isNone(m_iUv_) ? std::string() : zx::format("%d", m_iUv_);
}
std::string CSector::getGeoText() const
{
    return isNone(m_iGeo) ? std::string() : zx::format("%d", m_iGeo);
}

std::string CSector::getPPCPAmountText(CTessalyLanguage* translator) const
{
    if (isNone(m_dPPCPAmount))
        return {};
    // The automatic setting follows the wind unit: miles per hour implies inches. Only the marking
    // depends on this; the number is printed as it was loaded.
    bool inches = m_eSizeUnits == esuInches || (m_eSizeUnits == esuAutomatic && m_eWindUnits == ewuMph);
    std::string amount = zx::format("%0.1f", m_dPPCPAmount);
    if (inches)
        return amount + "\"";
    // Without a translator the millimetre unit is left off, which is how the dial asks for it.
    if (translator)
        return zx::format("%@ %@", amount, translator->translateFrom("mm"));
    return amount;
}

double CSector::getFeltAirTemp() const
{
    // Heat index comes before wind chill, and either counts only if it differs from the air
    // temperature. Air 2, heat index 2 and wind chill -3 give -3. The comparison works on values
    // that Load rounded alike.
    if (!isNone(m_heatindex) && m_heatindex != m_temp_)
        return m_heatindex;
    if (!isNone(m_windchill) && m_windchill != m_temp_)
        return m_windchill;
    return m_temp_;
}

double CSector::getDewPointTemp() const
{
    return isNone(m_dewpoint) ? kNone : m_dewpoint;
}

double CSector::getValue(int mode) const
{
    switch (mode) {
    case 2:
        // Missing values become 0 here, so callers cannot tell them from a real zero.
        return isNone(m_iPpcp_) ? 0 : m_iPpcp_;
    case 3:
        return isNone(m_iUv_) ? 0 : m_iUv_;
    case 6:
        return isNone(m_dPPCPAmount) ? 0 : m_dPPCPAmount;
    default:
        return 0;
    }
}

std::string CSector::getDateText() const
{
    if (!m_date_)
        return {};
    return clockTimeText::dateText(*m_date_);
}

std::string CSector::getTimeText() const
{
    if (!m_date_)
        return {};
    zx::Date shown = *m_date_;
    // A sector active by default shows the running minute: dated 14:00 and read at 13:40, it gives
    // 14:40. One chosen by touch keeps the item's own time.
    if (m_blTouchDefault && m_dtTouchTime >= 1) {
        auto calendar = zx::Calendar::current();
        auto parts = calendar.components(shown);
        parts.minute = calendar.components(zx::Date::now()).minute;
        shown = calendar.date(parts);
    }
    return clockTimeText::timeText(shown, m_pClock ? m_pClock->getTimeFormat() : 0);
}

std::string CSector::hourText(int timeFormat) const
{
    if (!m_date_)
        return {};
    int h = zx::Calendar::current().components(*m_date_).hour;
    // Format 1 is the twelve-hour clock; any other value gives the plain hour of day.
    if (timeFormat != 1)
        return zx::format("%d", h);
    int shown = h == 0 ? 12 : (h > 12 ? h - 12 : h);
    // Only midnight and noon carry a mark, since both read 12; 15:00 is just "3".
    if (h != 0 && h != 12)
        return zx::format("%d", shown);
    std::string mark = CTessalyLanguage::sharedLanguage()->translateFrom(h == 0 ? "AM" : "PM");
    if (clockTimeText::markLeads())
        return zx::format("%@%d", mark, shown);
    return zx::format("%d %@", shown, mark);
}

std::string CSector::valueTextForMode(int mode) const
{
    // Returns an empty text for a missing value, so the label goes blank rather than showing the
    // sentinel.
    auto degrees
        = [](double v) { return isNone(v) ? std::string() : zx::format("%d°", static_cast<int>(roundHalfEven(v))); };
    switch (mode) {
    case 0:
        return degrees(m_temp_);
    case 1:
        return degrees(getFeltAirTemp());
    case 2:
        return getPPCPText();
    case 3:
        return getUVText();
    case 4:
        return m_strWindTextNoUnits;
    case 5:
        return getGeoText();
    case 6:
        return getPPCPAmountText(nullptr);
    case 7:
        return getHumidityText();
    case 8:
        return getDewPoint();
    default:
        return {};
    }
}

int CSector::dialMode() const
{
    return m_pClock ? m_pClock->getRawMode() : 0;
}

// ---- Drawing ----------------------------------------------------------------------------------

std::string CSector::spokenHour(int timeFormat) const
{
    if (!m_date_)
        return {};
    int h = zx::Calendar::current().components(*m_date_).hour;
    if (timeFormat != 1)
        return zx::format("%d:00", h);
    // Midnight and noon both leave remainder 0 and become 12, and 13 becomes 1. Unlike the numeral
    // on the dial, the spoken hour carries its mark at every hour.
    int shown = h % 12 == 0 ? 12 : h % 12;
    std::string mark = CTessalyLanguage::sharedLanguage()->translateFrom(h < 12 ? "AM" : "PM");
    if (clockTimeText::markLeads())
        return zx::format("%@ %d", mark, shown);
    return zx::format("%d %@", shown, mark);
}

void CSector::labelForReader(int mode)
{
    // Builds one label from hour, value and weather, skipping empty parts so no stray comma
    // remains, for example "14:00, 10°" when there is no weather text.
    std::string weather = m_pText_.empty() ? "" : CTessalyLanguage::sharedLanguage()->translateFrom(m_pText_);
    std::string label;
    for (const auto& part : { spokenHour(m_pClock ? m_pClock->getTimeFormat() : 2),
             mode <= ecmDewPoint ? valueTextForMode(mode) : std::string(), weather }) {
        if (!part.empty())
            label += (label.empty() ? "" : ", ") + part;
    }
    // The icon stands for the whole sector; its labels would only repeat it.
    if (m_pImageView_)
        m_pImageView_->setAccessibilityLabel(label);
    for (zx::View* each :
        std::initializer_list<zx::View*> { m_pSectorLabel_.get(), m_pTempLabel_.get(), m_pWindLabel_.get() }) {
        if (each)
            each->setAccessibilityHidden(true);
    }
}

void CSector::drawSectorText()
{
    // A sector without a date keeps its numeral as it was.
    if (m_date_ && m_pSectorLabel_)
        clockLabel::showText(*m_pSectorLabel_, hourText(m_pClock ? m_pClock->getTimeFormat() : 2));
    int mode = dialMode();
    // Done before the early return below, so the spoken label is right even when the value label
    // is missing or the mode has no value text.
    labelForReader(mode);
    // This flag is separate from the opacity that setHidden fades: the wind text needs both the
    // wind mode and a shown sector.
    if (m_pWindLabel_)
        m_pWindLabel_->setHidden(mode != ecmWind);
    if (mode > ecmDewPoint || !m_pTempLabel_)
        return;
    clockLabel::showText(*m_pTempLabel_, valueTextForMode(mode));
    if (mode == ecmWind && m_pWindLabel_)
        clockLabel::showText(*m_pWindLabel_, getWindDirText());
}

// The one place a sector's icon picture is chosen: the wind-direction picture
// in the wind mode, else the picture of the code in the dial's icon set.
void CSector::setIcon(int code, bool forced)
{
    if (!forced && code == m_icon)
        return;
    // Remembered even when there is no view yet, so restoreViews and setHidden can draw it later.
    m_icon = code;
    if (!m_pImageView_ || !m_pClock)
        return;
    if (m_pClock->getRawMode() == ecmWind) {
        // Also fills m_windInked, which getIconRect reads, so the frame must be set after the
        // picture.
        m_pImageView_->setImage(windArrowPicture(
            cfgScreen::imageNamedForDevice(iconService::windIconByWindDirection(m_strWindDirEnglish)), m_windInked));
        m_pImageView_->setFrame(getIconRect());
        // Marks the frame as cut down to the arrow; on leaving the wind mode the tag tells the
        // other branch to restore the full frame, once.
        m_pImageView_->setTag(kWindIconTag);
    } else {
        m_pImageView_->setImage(iconImages::imageByCode(code, m_pClock->m_eIconset()));
        if (m_pImageView_->tag() == kWindIconTag) {
            m_pImageView_->setFrame(getIconRect());
            m_pImageView_->setTag(0);
        }
    }
}

// Gives up only the icon and value label; the numeral and wind label stay with the sector.
void CSector::releaseWidgetViews()
{
    for (zx::View* view :
        { static_cast<zx::View*>(m_pImageView_.get()), static_cast<zx::View*>(m_pTempLabel_.get()) }) {
        if (view)
            view->removeFromSuperview();
    }
    m_pImageView_.reset();
    m_pTempLabel_.reset();
    m_blCreated_ = false;
}

std::array<zx::View*, 4> CSector::views() const
{
    // Entries are null where a view has not been made, so callers test each one.
    return { m_pImageView_.get(), m_pSectorLabel_.get(), m_pTempLabel_.get(), m_pWindLabel_.get() };
}

// Drops the four views but keeps values, icon code, hidden state and host, from which restoreViews
// rebuilds them.
void CSector::releaseViews()
{
    for (zx::View* view : views()) {
        if (view)
            view->removeFromSuperview();
    }
    m_pImageView_.reset();
    m_pSectorLabel_.reset();
    m_pTempLabel_.reset();
    m_pWindLabel_.reset();
}

// What the views showed is the sector's own state: its icon, its texts for
// the dial's mode and, shown or hidden, the end of its last fade.
void CSector::restoreViews()
{
    // The icon view stands for the whole set: if it exists, there is nothing to restore.
    if (!m_pHostView || m_pImageView_)
        return;
    createViews(m_pHostView, m_i_ % 12);
    // Forced, because the code equals the remembered one and would otherwise be skipped, leaving
    // the new view without a picture.
    setIcon(m_icon, true);
    for (zx::View* view : views()) {
        if (view)
            view->layer().setOpacity(m_blHidden_ ? 0 : 1);
    }
    if (!m_blHidden_)
        drawSectorText();
}

void CSector::setHidden(bool hidden)
{
    // The widget's views are made on demand here. Passing updateSize as true keeps the loaded
    // values, which a first initialisation would clear.
    if (!hidden && !m_pImageView_ && m_pHostView && clockCtrl::isWidgetBuild()) {
        initwithclockEx(m_pClock, m_pHostView, m_i_, true, true);
        setIcon(m_icon, true);
    }
    // Without this, repeating the same state would start the fade again from its opposite end.
    if (hidden == m_blHidden_)
        return;
    m_blHidden_ = hidden;
    animateVisibility(m_pImageView_.get(), hidden, "icon");
    animateVisibility(m_pSectorLabel_.get(), hidden, "sectorlabel");
    animateVisibility(m_pTempLabel_.get(), hidden, "templabel");
    animateVisibility(m_pWindLabel_.get(), hidden, "windlabel");
}

void CSector::animateVisibility(zx::View* view, bool hidden, const std::string& key)
{
    if (!view)
        return;
    // One counter serves all sectors, so each fade gets a name of its own, such as
    // "hideVisibility_icon_7".
    static int sequence = 0;
    int seq = ++sequence;
    if (clockCtrl::isWidgetBuild()) {
        // Nothing animates in a widget: the end state at once.
        view->layer().setOpacity(hidden ? 0 : 1);
        return;
    }
    auto fade = zx::BasicAnimation::animating(zx::LayerProperty::Opacity);
    fade->setFromValue(hidden ? 1.0 : 0.0);
    fade->setToValue(hidden ? 0.0 : 1.0);
    // A disappearing icon fades over 0.6 seconds; every other fade takes 0.3.
    fade->setDuration(hidden && key == "icon" ? 0.6 : 0.3);
    // The layer holds the end value at once, so the sector reads right even
    // when no frame is drawn before the fade ends.
    view->layer().removeAllAnimations();
    view->layer().setOpacity(hidden ? 0 : 1);
    std::string name = zx::format(hidden ? "hideVisibility_%@_%d" : "showVisibility_%@_%d", key, seq);
    view->layer().addAnimation(fade, name);
}

void CSector::animateSelection(zx::View* view, const std::string& key)
{
    if (!view)
        return;
    static int sequence = 0;
    auto pop = zx::BasicAnimation::animating(zx::TransformPart::Scale);
    pop->setFromValue(1.0);
    pop->setToValue(2.5);
    pop->setDuration(0.1);
    // Plays the growth backwards too, so the view returns to its size; the layer's own scale is
    // never changed.
    pop->setAutoreverses(true);
    pop->setRepeatCount(1);
    view->layer().addAnimation(pop, zx::format("changeSelection_%@_%d", key, ++sequence));
}

// ---- Activity and touch --------------------------------------------------------------------------

void CSector::setActive(bool active, bool byDefault)
{
    // A touch time of 0 means inactive, and the default flag is dropped with it so getTimeText
    // goes back to the item's own minutes.
    if (!active) {
        m_dtTouchTime = 0;
        m_blTouchDefault = false;
        return;
    }
    m_blTouchDefault = byDefault;
    m_dtTouchTime = zx::Clock::timeNow();
}

// With expire false this is a plain query. With expire true it may also end the activity: after
// exactly 3.0 seconds the sector is still active, after 3.5 it is not.
bool CSector::checkTouchActive(bool expire)
{
    if (m_dtTouchTime < 1)
        return false;
    if (!expire)
        return true;
    if (zx::Clock::timeNow() - m_dtTouchTime <= 3.0)
        return true;
    // A touch still in progress on the dial keeps the sector active beyond the limit.
    if (m_pClock && m_pClock->m_etTouchStatus() != CClock::kTouchNone)
        return true;
    setActive(false, false);
    return false;
}

bool CSector::isPtInSector(zx::Point point) const
{
    const zx::Point corners[4] = { m_pntSectorLo0, m_pntSectorLo1, m_pntSectorHi0, m_pntSectorHi1 };
    return isIntersect(corners, 4, point);
}

bool CSector::isIntersect(const zx::Point* corners, int count, zx::Point p)
{
    // Counts the edges crossed to the left of the point; an odd number means inside. For a square
    // from 0 to 10 and the point (5, 5), only the edge at x 0 counts, so it is inside.
    bool inside = false;
    // j trails i by one corner and starts at the last, which closes the outline. With no corners
    // the loop does not run and the answer is false.
    for (int i = 0, j = count - 1; i < count; j = i++) {
        const zx::Point& cur = corners[i];
        const zx::Point& prev = corners[j];
        // Each edge excludes its lower y and includes its upper one, so a corner shared by two
        // edges is not counted twice on the way past. Level edges never qualify, which keeps the
        // division below from dividing by zero.
        bool crosses = (cur.y < p.y && p.y <= prev.y) || (prev.y < p.y && p.y <= cur.y);
        if (!crosses)
            continue;
        double x = cur.x + (p.y - cur.y) / (prev.y - cur.y) * (prev.x - cur.x);
        if (x < p.x)
            inside = !inside;
    }
    return inside;
}
