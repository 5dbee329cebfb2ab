/*
 * Builds the labels, caption, arrow and divider once in the constructor, then moves, recolours and
 * hides them as the arrangement changes. The constructor records home frames for the two lines,
 * the arrow and the divider, and updateDisplay lays the block out from these or from the frames in
 * place. It also measures the texts, so texts and trend have to be set before it runs. The badge
 * comes last: setBadge takes the frame and text that the covered line has at that moment and does
 * not follow later changes by itself.
 */
#include "screen-parts/ctrlBigTempCtl.h"
#include "platform/gfx/TextLayout.h"

#include <algorithm>

#include "screen-parts/efcMode.h"
#include "screen-parts/forecastCommon.h"

#include "controls/PipBadge.h"
#include "controls/VerticallyAlignedLabel.h"
#include "i18n/CTessalyLanguage.h"
#include "settings/cfgService.h"

#include "platform/base/Utf8.h"
#include "platform/gfx/TextLayout.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "settings/eclColorScheme.h"
#include "settings/screen/cfgScreen.h"

#include <algorithm>
#include <string_view>
#include <vector>

using namespace forecast_ui;

namespace {

const zx::Color kOrange = zx::Color::fromRGB8(246, 171, 59);
const zx::Color kGrey = zx::Color::fromRGB8(128, 128, 128);
const zx::Color kStationBlue = zx::Color::fromRGB8(28, 117, 188);

// The double-size bitmap names of the pad resolve to the one drawing, which
// renders at the screen's scale anyway.
zx::ImagePtr namedImage(const std::string& name)
{
    std::string plain = name;
    if (auto at = plain.find("@2x"); at != std::string::npos)
        plain.erase(at, 3);
    return zx::Image::named(plain);
}

// The first characters (not bytes) of a text, and how many it has.
std::vector<std::string> characters(const std::string& text)
{
    std::vector<std::string> out;
    std::string_view rest(text);
    while (!rest.empty()) {
        char32_t c;
        std::size_t n = zx::utf8DecodeFirst(rest, c);
        // A decoded length of zero counts as one byte; without this the loop would remove nothing
        // and never end.
        if (n == 0)
            n = 1;
        out.emplace_back(rest.substr(0, n));
        rest.remove_prefix(n);
    }
    return out;
}

} // namespace

ctrlBigTempCtl::ctrlBigTempCtl(
    const zx::Rect& frame, int type, int mode, std::shared_ptr<CTessalyLanguage> language, int colorScheme)
    : zx::View(frame)
    , m_eType(type)
    , m_efcMode(mode)
    , m_eclColorScheme(colorScheme)
{
    setBackgroundColor(zx::Color::clear());
    bool station = mode == efcStations;
    bool dark = colorScheme == eclDark;
    // Only this default size is scaled with s(); the station and phone sizes below are used as
    // written. The station size wins over the device checks.
    zx::Size size { s(47), s(30) };
    if (station)
        size = { 62, 37 };
    else if (cfgService::isIPhoneXR() || cfgService::isIPhoneXMax())
        size = { 60, 42.7 };
    else if (cfgService::isIPhone5Inch())
        size = { 60, 35 };
    zx::Font font
        = station ? cfgScreen::defaultFontOfSize(32, 40, 40, 30) : cfgScreen::defaultFontOfSize(25, 25, 30, 25);
    auto makeLine = [&](const zx::Rect& r, const zx::Color& color) {
        auto label = zx::Label::create(r);
        label->setTextAlignment(zx::TextAlignment::Center);
        label->setAdjustsFontSizeToFitWidth(true);
        label->setMinimumScaleFactor(0.5);
        label->setFont(font);
        label->setTextColor(color);
        label->setBackgroundColor(zx::Color::clear());
        if (dark && mode != efcNowWidget) {
            label->setShadowColor(zx::Color(0, 0, 0, 0.75));
            label->setShadowOffset({ 0, 2 });
            label->setShadowBlur(5);
        }
        addSubview(label);
        return label;
    };
    zx::Rect first { station ? s(20) : 0, s(5), size.width, size.height };
    m_rTempLabel = first;
    m_pTempLabel = makeLine(first, firstLineColor());
    // Starting colour of the second line and the caption: station blue for stations, otherwise
    // grey on dark and black on light, with orange for the dark now widget. updateDisplay replaces
    // it once an arrangement is chosen.
    zx::Color second = dark ? kGrey : zx::Color::black();
    if (station)
        second = firstLineColor();
    else if (mode == efcNowWidget)
        second = dark ? kOrange : firstLineColor();
    m_rTempLabel2 = { first.origin.x, first.maxY(), size.width, size.height };
    m_pTempLabel2 = makeLine(m_rTempLabel2, second);

    auto lang = language ? language : CTessalyLanguage::sharedLanguage();
    // The caption starts over the lowest s(10) of the first line, twice as wide as it, and stays
    // hidden until the side by side arrangement gives it its real place.
    m_pFeelsLike = VerticallyAlignedLabel::create({ first.origin.x, first.maxY() - s(10), size.width * 2, s(10) });
    m_pFeelsLike->setVerticalAlignment(VerticallyAlignedLabel::Top);
    m_pFeelsLike->setFont(cfgScreen::defaultFontOfSize(9, 9));
    m_pFeelsLike->setTextColor(second);
    m_pFeelsLike->setBackgroundColor(zx::Color::clear());
    m_pFeelsLike->setAdjustsFontSizeToFitWidth(true);
    m_pFeelsLike->setMinimumScaleFactor(0.5);
    m_pFeelsLike->setText(lang->translateFrom("Feels like"));
    m_pFeelsLike->setHidden(true);
    m_pFeelsLike->setIsDrawBack(false);
    m_pFeelsLike->setTextAlignment(type == 1 ? zx::TextAlignment::Left : zx::TextAlignment::Right);
    addSubview(m_pFeelsLike);

    // Placed for the side by side arrangement: with the first line at x 0 and 60 wide, the second
    // would end at 120 and the arrow starts s(2) after that.
    m_rTempTrend = { first.maxX() * 2 + s(2), first.origin.y + s(7), s(18), s(16) };
    m_pTempTrend = zx::ImageView::create(m_rTempTrend);
    m_pTempTrend->setContentMode(zx::ViewContentMode::ScaleAspectFit);
    m_pTempTrend->setHidden(true);
    addSubview(m_pTempTrend);

    // A horizontal rule on the border between the stacked lines. Its width and thickness also give
    // the upright divider its height and thickness in updateDisplay.
    m_rSpleet = { s(5), m_rTempLabel2.origin.y, s(38), 1 };
    m_pTempSpleet = zx::ImageView::create(m_rSpleet);
    m_pTempSpleet->setImage(namedImage("hdown.png"));
    m_pTempSpleet->setHidden(true);
    addSubview(m_pTempSpleet);
}

ctrlBigTempCtl::~ctrlBigTempCtl() = default;

// Station pages use blue whatever the colour scheme; elsewhere the scheme decides between white
// and black.
zx::Color ctrlBigTempCtl::firstLineColor() const
{
    if (m_efcMode == efcStations)
        return kStationBlue;
    return m_eclColorScheme == eclDark ? zx::Color::white() : zx::Color::black();
}

// Changes the text alone. Frame widths, caption and badge were worked out from the earlier text
// until updateDisplay and setBadge run again.
void ctrlBigTempCtl::setText(const std::string& text)
{
    if (m_pTempLabel)
        m_pTempLabel->setText(text);
}

void ctrlBigTempCtl::setText2(const std::string& text)
{
    if (m_pTempLabel2)
        m_pTempLabel2->setText(text);
}

std::string ctrlBigTempCtl::trendImageName(int trend, bool pad)
{
    switch (trend) {
    case 1:
        return pad ? "trhiicon@2x.png" : "trhiicon.png";
    case 2:
        return pad ? "trmidicon@2x.png" : "trmidicon.png";
    case 3:
        return pad ? "trloicon@2x.png" : "trloicon.png";
    default:
        return std::string();
    }
}

// Lays out the block for arrangement 1 or 2; any other value returns with everything as it was.
void ctrlBigTempCtl::updateDisplay(int arrangement)
{
    bool pad = cfgService::isIPad();
    if (arrangement == 2) {
        // The side by side branch narrows the first line only on the details page, so only there
        // does it need its home frame back.
        if (m_eType == kDetailsPage)
            m_pTempLabel->setFrame(m_rTempLabel);
        m_pTempLabel2->setFrame(m_rTempLabel2);
        m_pTempLabel2->setTextAlignment(zx::TextAlignment::Center);
        m_pTempLabel2->setTextColor(zx::Color::gray());
        m_pTempSpleet->setFrame(m_rSpleet);
        // The side by side branch swaps in an upright drawing, so the horizontal one has to be set
        // again here.
        m_pTempSpleet->setImage(namedImage("hdown.png"));
        m_pTempSpleet->setHidden(false);
        m_pFeelsLike->setHidden(true);
        m_pTempTrend->setHidden(true);
        return;
    }
    if (arrangement != 1)
        return;
    // The details page starts from the home frames, so repeated calls do not narrow a line that is
    // already narrowed. Other types build on the frames the views have now.
    zx::Rect first = m_eType == kDetailsPage ? m_rTempLabel : m_pTempLabel->frame();
    zx::Rect arrow = m_eType == kDetailsPage ? m_rTempTrend : m_pTempTrend->frame();
    if (m_eType == kDetailsPage) {
        // Beside the now page's icon the block keeps to its own frame: the
        // two temperatures narrow (their fonts shrink to fit) so that they
        // and the arrow end where the icon begins.
        double gap = arrow.origin.x - first.origin.x - 2 * first.size.width;
        // Width left for both temperatures once the gap and the arrow are taken off. With bounds
        // 120 wide, the first line at 0, a gap of 2 and an arrow of 18, room is 100, or 50 for
        // each line.
        double room = bounds().width() - first.origin.x - gap - arrow.size.width;
        // Never narrower than the texts themselves at their font.
        double texts = std::max(zx::TextLayout::measure(m_pTempLabel->text(), m_pTempLabel->font()).width,
                           zx::TextLayout::measure(m_pTempLabel2->text(), m_pTempLabel2->font()).width)
            + 1;
        // The lower limit for a line: its text width, but at least half and at most all of the
        // home width. With a home width of 60 and texts of 45, a share of 50 is used as it is;
        // texts of 55 would win over the share, and the arrow would then end past the frame.
        double least = std::min(first.size.width, std::max(first.size.width * 0.5, texts));
        first.size.width = std::max(least, std::min(first.size.width, room / 2));
        arrow.origin.x = first.origin.x + 2 * first.size.width + gap;
        m_pTempLabel->setFrame(first);
        m_pTempTrend->setFrame(arrow);
    }
    m_pTempLabel2->setFrame({ first.maxX(), first.origin.y, first.size.width, first.size.height });
    m_pTempLabel2->setTextAlignment(zx::TextAlignment::Center);
    // The upright divider is 0.6 of the horizontal one's length, so a rule of 38 gives a height of
    // 22.8.
    double height = m_rSpleet.size.width * 0.6;
    zx::Rect second = m_pTempLabel2->frame();
    // Centred on the edge where the two temperatures meet, and two points below their middle.
    m_pTempSpleet->setFrame(
        { first.maxX() - m_rSpleet.size.height / 2, second.midY() + 2 - height / 2, m_rSpleet.size.height, height });
    m_pTempSpleet->setImage(namedImage(pad ? "vspleet@2x.png" : "vspleet.png"));
    zx::Color color = m_efcMode == efcMainScreen ? kOrange : zx::Color::black();
    if (m_efcMode == efcStations)
        color = firstLineColor();
    else if (m_efcMode == efcNowWidget)
        color = m_eclColorScheme == eclLight ? firstLineColor() : kOrange;
    m_pTempLabel2->setTextColor(color);
    m_pFeelsLike->setTextColor(color);
    // Under the second temperature; a longer translation keeps its size and
    // reaches on under the trend arrow, never further.
    double needed = zx::TextLayout::measure(m_pFeelsLike->text(), m_pFeelsLike->font()).width;
    bool fits = needed <= second.size.width;
    double captionW = fits ? second.size.width : std::min(needed + 1, m_pTempTrend->frame().maxX() - first.maxX());
    // The details page may use the whole frame instead. In the same example, with bounds 120 wide,
    // the caption gets 81 and its start moves left from 50 to 39.
    if (m_eType == kDetailsPage && !fits)
        captionW = std::min(needed + 1, bounds().width());
    // A caption wider than the room left of the frame's end moves left, under the first temperature.
    double captionX = std::max(0.0, std::min(first.maxX(), bounds().width() - captionW));
    if (m_eType != kDetailsPage)
        captionX = first.maxX();
    m_pFeelsLike->setFrame({ captionX, second.maxY() - s(2), captionW, s(12) });
    if (m_eType == kDetailsPage)
        m_pFeelsLike->setTextAlignment(fits ? zx::TextAlignment::Right : zx::TextAlignment::Left);
    m_pTempTrend->setHidden(false);
    // Without a second temperature there is nothing to divide or to caption, so both are hidden.
    // The caption is also hidden on types other than the details page.
    bool empty = m_pTempLabel2->text().empty();
    m_pTempSpleet->setHidden(empty);
    m_pFeelsLike->setHidden(empty || m_eType != kDetailsPage);
    std::string name = trendImageName(m_eTempTrend, pad);
    // A trend outside 1 to 3 has no name; the null image clears an arrow left from an earlier
    // trend.
    m_pTempTrend->setImage(name.empty() ? nullptr : namedImage(name));
}

void ctrlBigTempCtl::setBadge(int place)
{
    if (!m_pBadge) {
        m_pBadge = std::make_shared<PipBadge>("", zx::Color::white(), zx::Color::red(), true,
            place == 2 ? kOrange : zx::Color::white(), cfgService::isIPad() ? 1.8 : 1.4, true);
        addSubview(m_pBadge);
    }
    m_epvBadge = place;
    if (place == 0) {
        m_pBadge->setHidden(true);
        return;
    }
    m_pBadge->setHidden(false);
    // Both lines are shown again first, so moving the badge from one line to the other brings back
    // the line it covered before.
    m_pTempLabel->setHidden(false);
    m_pTempLabel2->setHidden(false);
    if (place != 1 && place != 2)
        return;
    zx::Label* line = place == 1 ? m_pTempLabel.get() : m_pTempLabel2.get();
    // The hidden line still supplies the frame and the text for the badge.
    line->setHidden(true);
    zx::Rect r = line->frame();
    m_pBadge->setFrame({ r.origin.x, r.origin.y, 50, r.size.height });
    std::string text = line->text();
    auto chars = characters(text);
    // Three or more characters are cut to the first two: "25°" becomes "25", while "5°" has two
    // and stays whole. Bytes would not do for this count, as the degree sign takes two in UTF-8.
    if (chars.size() >= 3)
        text = chars[0] + chars[1];
    m_pBadge->autoBadgeSizeWithString(text);
    // Centred after sizing, so that the badge sits in the middle of the line whatever width its
    // text needed.
    m_pBadge->setCenter({ r.midX(), r.midY() });
}
