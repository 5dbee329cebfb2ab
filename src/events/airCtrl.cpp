/*
 * Shows one overall air value as three stacked labels: a number, a coloured badge and a wrapped
 * description. The constructor builds the labels, blanks them and places them; from then on
 * loadAirQuality changes texts and colours, and updateLayout changes positions. The badge is sized
 * from its text and centred on the number, and the description starts where the badge ends, so the
 * layout runs from top to bottom. After a load that changes the badge's height, updateLayout has
 * to run for the description to follow. getHeight measures the description against the width the
 * last layout gave it.
 */
#include "events/airCtrl.h"

#include "events/eventsCommon.h"
#include "feeds/airQualityItem.h"
#include "settings/cfgService.h"
#include "settings/eclColorScheme.h"
#include "settings/screen/cfgScreen.h"

#include "platform/base/Format.h"
#include "platform/layers/Layer.h"
#include "platform/ui/Label.h"

#include <algorithm>

using namespace events_ui;

namespace {

// Room for the badge's rounded ends, which would otherwise clip the text.
constexpr double kBadgeEnds = 12;
// The pollutant cards below stand 5 points in from the tab's sides; the
// description keeps the same margins so the texts line up.
constexpr double kTextMargin = 5;

} // namespace

airCtrl::airCtrl(int mode, const zx::Rect& frame, int colorScheme, bool)
    : zx::View(frame)
    , m_eclColorScheme(colorScheme)
    , m_eactrlMode(mode)
{
    // The labels must exist before the next two calls, which write to them without a null check.
    build();
    loadAirQuality(nullptr);
    updateLayout();
}

airCtrl::~airCtrl() = default;

zx::Color airCtrl::schemeColor() const
{
    return m_eclColorScheme == eclLight ? zx::Color::black() : zx::Color::white();
}

// Measures with a throwaway label that wraps words and has no line limit. The result is clamped to
// the maximum on both axes, so a text that needs more room reports just the limit.
zx::Size airCtrl::textSize(const std::string& text, const zx::Font& font, zx::Size maximum)
{
    // fitBadge relies on this zero to tell a blank badge from a narrow one.
    if (text.empty())
        return {};
    zx::Label probe;
    probe.setFont(font);
    probe.setNumberOfLines(0);
    probe.setLineBreakMode(zx::LineBreakMode::WordWrap);
    probe.setText(text);
    zx::Size size = probe.sizeThatFits(maximum);
    return { std::min(size.width, maximum.width), std::min(size.height, maximum.height) };
}

void airCtrl::build()
{
    setBackgroundColor(zx::Color::clear());
    m_plblAQIIndex = zx::Label::create();
    m_plblAQIIndex->setTextAlignment(zx::TextAlignment::Center);
    m_plblAQIIndex->setNumberOfLines(1);
    m_plblAQIIndex->setFont(cfgScreen::defaultFontOfSize(44, 44, 44, 44));
    m_plblAQIIndex->setTextColor(schemeColor());
    m_plblAQIIndex->setBackgroundColor(zx::Color::clear());
    // Three digits in a wide face would not fit the number's width.
    m_plblAQIIndex->setAdjustsFontSizeToFitWidth(true);
    m_plblAQIIndex->setMinimumScaleFactor(0.5);
    addSubview(m_plblAQIIndex);
    // The number spans s(8) to s(58), so the badge starts right under it. The width of s(215)
    // holds until fitBadge first runs.
    m_plblAQIText = zx::Label::create({ 0, s(8) + s(50), s(215), s(20) });
    m_plblAQIText->setTextAlignment(zx::TextAlignment::Center);
    m_plblAQIText->setNumberOfLines(2);
    m_plblAQIText->setLineBreakMode(zx::LineBreakMode::WordWrap);
    m_plblAQIText->setFont(cfgScreen::defaultFontOfSize(10, 11, 12, 12));
    m_plblAQIText->layer().setCornerRadius(8);
    m_plblAQIText->setClipsToBounds(true);
    addSubview(m_plblAQIText);
    m_plblAQDescription = zx::Label::create();
    // Starts at the reading side: the left, or the right in a right-to-left language.
    m_plblAQDescription->setTextAlignment(zx::TextAlignment::Natural);
    m_plblAQDescription->setNumberOfLines(0);
    m_plblAQDescription->setLineBreakMode(zx::LineBreakMode::WordWrap);
    m_plblAQDescription->setFont(cfgScreen::defaultFontOfSize(10, 11, 12, 12));
    m_plblAQDescription->setTextColor(schemeColor());
    m_plblAQDescription->setBackgroundColor(zx::Color::clear());
    m_plblAQDescription->setUserInteractionEnabled(false);
    addSubview(m_plblAQDescription);
}

// The badge is as wide as its text and its rounded ends, centred under the
// number. A long category (and most are long in Russian) may take the card's
// whole width, and beyond that a second line, rather than being cut.
void airCtrl::fitBadge()
{
    zx::Rect badge = m_plblAQIText->frame();
    const std::string& text = m_plblAQIText->text();
    const zx::Font& font = m_plblAQIText->font();
    // The limit never drops below s(215), even in a narrower card. A card 375 wide allows 375 - 10
    // = 365 when that is the larger of the two.
    double widest = std::max<double>(s(215), bounds().width() - 2 * kTextMargin);
    zx::Size line = textSize(text, font, { 100000, s(20) });
    double width = line.width > 0 ? std::min(line.width + kBadgeEnds, widest) : 0;
    double height = s(20);
    // The text is measured again in the width left between the ends, 365 - 12 = 353 for a limit of
    // 365. A wrapped height of 29.2 becomes 30 + 4 = 34, unless s(20) is larger.
    if (line.width + kBadgeEnds > widest) {
        zx::Size wrapped = textSize(text, font, { widest - kBadgeEnds, 100000 });
        height = std::max(height, std::ceil(wrapped.height) + 4);
    }
    // Reads the number's frame, so updateLayout has to place the number before it calls this
    // method.
    double centre = m_plblAQIIndex->frame().midX();
    m_plblAQIText->setFrame({ centre - width / 2, badge.minY(), width, height });
}

void airCtrl::updateLayout()
{
    zx::Rect B = bounds();
    double mid = B.midX();
    m_plblAQIIndex->setFrame({ mid - s(80) / 2, s(8), s(80), s(50) });
    // Only the height goes back to one line here; fitBadge raises it again if the text still wraps
    // at the new width.
    zx::Rect badge = m_plblAQIText->frame();
    m_plblAQIText->setFrame({ badge.minX(), s(8) + s(50), badge.width(), s(20) });
    // Skipped on the constructor's pass, when the texts are still blank, so the badge keeps its
    // starting width until a later layout or load.
    if (m_blLaidOut)
        fitBadge();
    m_blLaidOut = true;
    double top = m_plblAQIText->frame().maxY();
    double left = B.minX() + kTextMargin;
    double width = std::max(0.0, B.width() - 2 * kTextMargin);
    // The width must be set before getHeight is called below, because it wraps the text to this
    // frame's width. The height of four lines stays only when there is no description.
    m_plblAQDescription->setFrame({ left, top, width, 4 * s(20) });
    if (!m_plblAQDescription->text().empty()) {
        // getHeight returns the description's bottom edge in the card, so subtracting its top
        // leaves the label's own height.
        double height = getHeight() - top;
        m_plblAQDescription->setFrame({ left, top, width, height });
    }
}

void airCtrl::layoutSubviews()
{
    updateLayout();
}

// Clears the texts first, so a null item ends as a blank card. The item is read during the call
// and its pointer is not kept.
void airCtrl::loadAirQuality(const airQualityItem* item)
{
    m_blEmpty = true;
    m_plblAQIIndex->setText({});
    m_plblAQIText->setText({});
    m_plblAQDescription->setText({});
    if (!item)
        return;
    // An item counts as content even if its index, category and description are all missing.
    m_blEmpty = false;
    if (item->m_AQI() != airQualityItem::kMissing)
        m_plblAQIIndex->setText(zx::format("%d", item->m_AQI()));
    auto category = item->getCategoryText();
    m_plblAQIText->setText(category ? zx::format("%@  ", *category) : std::string());
    m_plblAQDescription->setText(item->getDescriptionText().value_or(std::string()));
    auto background = item->getCategoryColor();
    auto ink = item->getCategoryTextColor();
    // The badge is coloured only when the category is known and both colours exist; otherwise the
    // text takes the scheme's colour on a clear background.
    if (item->m_eaqCategory() != -1 && background && ink) {
        m_plblAQIText->setBackgroundColor(*background);
        m_plblAQIText->setTextColor(*ink);
    } else {
        m_plblAQIText->setBackgroundColor(zx::Color::clear());
        m_plblAQIText->setTextColor(schemeColor());
    }
    fitBadge();
}

// Not a plain getter: with a description it also resizes that label to the measured height. The
// result is the label's bottom edge, so it includes the number and badge above it.
double airCtrl::getHeight()
{
    if (m_plblAQDescription->text().empty())
        return s(70);
    zx::Rect frame = m_plblAQDescription->frame();
    zx::Size fitted = textSize(m_plblAQDescription->text(), m_plblAQDescription->font(), { frame.width(), 100000 });
    frame.size.height = fitted.height;
    m_plblAQDescription->setFrame(frame);
    return frame.maxY();
}
