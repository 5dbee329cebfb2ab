/*
 * Lays out one pollutant's row by hand in scaled coordinates, with text sizes that depend on what
 * is shown. Loading an item first clears the labels, then fills them and runs the layout, since
 * widths and heights are measured from the texts. The layout gives the category whatever width the
 * index number leaves, and shrinks the two fonts in turn until the category fits. The description
 * comes last and takes its height from its wrapped text. Labels' fonts, texts and frames are the
 * state these steps pass to each other, so their order matters.
 */
#include "events/airSectionCtrl.h"

#include "events/airCtrl.h"
#include "events/eventsCommon.h"
#include "feeds/airQualityItem.h"
#include "settings/cfgService.h"
#include "settings/eclColorScheme.h"
#include "settings/screen/cfgScreen.h"

#include "platform/base/Format.h"
#include "platform/base/Numbers.h"
#include "platform/ui/Label.h"

#include <algorithm>
#include <optional>
#include <string_view>

using namespace events_ui;

namespace {

std::shared_ptr<zx::Label> makeAirLabel(const zx::Font& font, const zx::Color& color, zx::TextAlignment alignment)
{
    auto label = zx::Label::create();
    label->setFont(font);
    label->setTextColor(color);
    label->setTextAlignment(alignment);
    label->setNumberOfLines(1);
    label->setBackgroundColor(zx::Color::clear());
    return label;
}

// Room above and below the description text, so it enters the height twice.
constexpr double kDescriptionInset = 5;

} // namespace

airSectionCtrl::airSectionCtrl(int mode, const zx::Rect& frame, int index, int colorScheme, bool)
    : zx::View(frame)
    , m_eclColorScheme(colorScheme)
    , m_eactrlMode(mode)
    , m_iIndex_(index)
{
    // The labels must exist before loading writes to them. Loading null returns before any layout,
    // hence the separate updateLayout() call.
    build();
    loadAirQuality(nullptr);
    updateLayout();
}

airSectionCtrl::~airSectionCtrl() = default;

void airSectionCtrl::build()
{
    setBackgroundColor(zx::Color::clear());
    zx::Color ink = m_eclColorScheme == eclLight ? zx::Color::black() : zx::Color::white();
    m_plblName = makeAirLabel(cfgScreen::defaultFontOfSize(10, 10), ink, zx::TextAlignment::Natural);
    addSubview(m_plblName);
    m_plblAQIIndex = makeAirLabel(indexFont(), ink, zx::TextAlignment::Natural);
    addSubview(m_plblAQIIndex);
    m_plblValue = makeAirLabel(cfgScreen::defaultFontOfSize(8, 8), ink, zx::TextAlignment::Natural);
    addSubview(m_plblValue);
    // This label never gets a text; only its background colour shows, as the bar.
    m_plblAQIColor = zx::Label::create();
    addSubview(m_plblAQIColor);
    // The category text is 12 points on every device.
    m_plblAQIText = makeAirLabel(cfgScreen::defaultFontOfSize(12, 6), ink, zx::TextAlignment::Right);
    m_plblAQIText->setNumberOfLines(2);
    m_plblAQIText->setLineBreakMode(zx::LineBreakMode::WordWrap);
    addSubview(m_plblAQIText);
    m_plblAQDescription = makeAirLabel(cfgScreen::defaultFontOfSize(10, 11, 12, 12), ink, zx::TextAlignment::Natural);
    // Zero lifts the line limit, matching getHeight(), which measures the text with practically
    // unlimited height.
    m_plblAQDescription->setNumberOfLines(0);
    m_plblAQDescription->setLineBreakMode(zx::LineBreakMode::WordWrap);
    m_plblAQDescription->setUserInteractionEnabled(false);
    addSubview(m_plblAQDescription);
}

void airSectionCtrl::updateLayout()
{
    double W = bounds().width();
    double w = s(80);
    double h = s(50);
    double r = s(10);
    // With a scale of 1 the row's head is 50 high: the name covers 0 to 10, the value 40 to 50,
    // the bar sits at 39 and the category's band runs from 10 to 40.
    m_plblName->setFrame({ 0, 0, w, r });
    m_plblAQIIndex->setFrame({ 0, 0, w, h });
    m_plblValue->setFrame({ 0, h - r, w, r });
    m_plblAQIColor->setFrame({ 0, h - r - 1, W - 1, 1 });
    // A row too narrow for its category even in three lines of 9 points (a
    // three-digit index in half a map popover) takes the room from the
    // index, which steps down to no less than two thirds of its size.
    zx::Font index = indexFont();
    // A 30-point index may shrink to 20: the loop tries 30, 29 and so on, and stops after 20
    // because 19 would be below the limit.
    double smallest = std::floor(index.pointSize() * 2 / 3);
    for (double size = index.pointSize();; size -= 1) {
        m_plblAQIIndex->setFont(index.withSize(size));
        double n = m_plblAQIIndex->text().empty()
            ? 0
            : airCtrl::textSize(m_plblAQIIndex->text(), m_plblAQIIndex->font(), { W, h }).width;
        // Set afresh on each pass, because fitCategory() reads this frame as its band and may
        // replace it with the taller one.
        m_plblAQIText->setFrame({ n, r, W - n - 1, h - 2 * r });
        if (fitCategory() || size - 1 < smallest)
            break;
    }
    m_plblAQDescription->setFrame({ 0, h, W, 2 * h });
    // getHeight() measures at the frame's current width, so the full-width frame above has to be
    // set first. It returns the description's bottom edge; taking off h leaves the height alone.
    if (!m_plblAQDescription->text().empty()) {
        double height = getHeight() - h;
        m_plblAQDescription->setFrame({ 0, h, W, height });
    }
}

// A category that needs a third line in its band ("Вредное для
// чувствительных групп" beside a three-digit index) steps down from 12 points,
// no further than 9, until two lines hold it; when even that is too little it
// takes three lines, its band then reaching up beside the pollutant's name
// (which stands under the index) down to the colour bar.
bool airSectionCtrl::fitCategory()
{
    // Starts again from the full size, as an earlier pass may have left a smaller font on the
    // label.
    zx::Font font = cfgScreen::defaultFontOfSize(12, 6);
    zx::Rect band = m_plblAQIText->frame();
    const std::string& text = m_plblAQIText->text();
    // Where the device's font is already under 9 points, that size becomes the limit, so at least
    // one size is tried.
    double smallest = std::min(9.0, font.pointSize());
    // Finds the largest size, in half-point steps, whose wrapped text is no taller than the area,
    // with half a point of tolerance. From 12 down to 9 that is seven tries.
    auto fitting = [&](const zx::Rect& area) -> std::optional<zx::Font> {
        for (double size = font.pointSize(); size >= smallest; size -= 0.5) {
            zx::Font tried = font.withSize(size);
            if (airCtrl::textSize(text, tried, { area.width(), 100000 }).height <= area.height() + 0.5)
                return tried;
        }
        return std::nullopt;
    };
    m_plblAQIText->setNumberOfLines(2);
    m_plblAQIText->setFont(font);
    if (text.empty())
        return true;
    if (auto two = fitting(band)) {
        m_plblAQIText->setFont(*two);
        return true;
    }
    double nameRight = airCtrl::textSize(m_plblName->text(), m_plblName->font(), { bounds().width(), 100000 }).width;
    zx::Rect tall { band.minX(), 0, band.width(), s(50) - s(10) - 1 };
    // A name reaching past the band's left edge would run under the raised category, so the three
    // lines then have to make do with the ordinary band.
    if (nameRight > band.minX())
        tall = band;
    m_plblAQIText->setNumberOfLines(3);
    m_plblAQIText->setFrame(tall);
    auto three = fitting(tall);
    // Even on failure the label is left at the smallest size, so the row stays usable when
    // updateLayout() has no smaller index to try.
    m_plblAQIText->setFont(three.value_or(font.withSize(smallest)));
    return three.has_value();
}

zx::Font airSectionCtrl::indexFont()
{
    return cfgScreen::defaultFontOfSize(30, 31, 32, 32);
}

void airSectionCtrl::layoutSubviews()
{
    updateLayout();
}

void airSectionCtrl::loadAirQuality(const airQualityItem* item)
{
    // Clearing everything first keeps a former item's texts from surviving where the new item has
    // none; a null item stops there and leaves the row empty.
    m_blEmpty = true;
    for (auto* label : { &m_plblName, &m_plblValue, &m_plblAQIIndex, &m_plblAQIText, &m_plblAQDescription })
        (*label)->setText({});
    m_plblAQIColor->setBackgroundColor(zx::Color::clear());
    if (!item)
        return;
    m_blEmpty = false;
    if (item->m_AQI() != airQualityItem::kMissing)
        m_plblAQIIndex->setText(zx::format("%d", item->m_AQI()));
    m_plblName->setText(item->getNameText().value_or(std::string()));
    const auto& value = item->m_sValue();
    const auto& unit = item->m_sUnit();
    // A unit is shown only with a value; a value without a unit stands alone.
    if (value) {
        m_plblValue->setText(unit ? zx::format("%@ %@", *value, *unit) : *value);
    }
    m_plblAQIText->setText(item->getCategoryText().value_or(std::string()));
    auto colour = item->getCategoryColor();
    m_plblAQIColor->setBackgroundColor(item->m_eaqCategory() != -1 && colour ? *colour : zx::Color::clear());
    m_plblAQDescription->setText(item->getDescriptionText().value_or(std::string()));
    updateLayout();
}

// Also resizes the description's frame, at the width it already has. With its top at 50 and a text
// 36 high, the frame becomes 46 high and the result is 96. A row without a description answers a
// fixed height and changes nothing.
double airSectionCtrl::getHeight()
{
    if (m_plblAQDescription->text().empty())
        return s(70);
    zx::Rect frame = m_plblAQDescription->frame();
    zx::Size fitted
        = airCtrl::textSize(m_plblAQDescription->text(), m_plblAQDescription->font(), { frame.width(), 100000 });
    frame.size.height = fitted.height + 2 * kDescriptionInset;
    m_plblAQDescription->setFrame(frame);
    return frame.maxY();
}
