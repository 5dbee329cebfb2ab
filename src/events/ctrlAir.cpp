/*
 * Shows the air quality of one forecast tile, or of a current-conditions item, as an overall card
 * above a two-column grid of smaller cards. loadAir picks the values, rebuilds the grid and
 * decides between cards and placeholder; placeSections then gives the rows their heights. Layout
 * passes go through loadAir with the update flag, which moves the existing cards without reading
 * data. The grid starts at the bottom of the overall card, so that card has to be framed first.
 */
#include "events/ctrlAir.h"

#include "events/airCtrl.h"
#include "events/airSectionCtrl.h"
#include "events/eventsCommon.h"
#include "events/eventsDetailMetrics.h"
#include "feeds/airQuality.h"
#include "feeds/cityCode.h"
#include "feeds/cityDay.h"
#include "screen-parts/ctrlItem.h"
#include "settings/cfgService.h"

#include <algorithm>
#include <cmath>

using namespace events_ui;

ctrlAir::ctrlAir(int controlMode, const zx::Rect& frame, std::shared_ptr<CTessalyLanguage>, int mode, int colorScheme)
    : eventTab(frame)
    , m_efcMode(mode)
    , m_eactrlMode(controlMode)
    , m_eclColorScheme(colorScheme)
    , m_placeholder(*this, "Air Quality data not available for this location", "noair", colorScheme)
{
    double h3 = eventsDetailMetrics::getDefaultHeight(3, true);
    m_pViewAir = airCtrl::create(controlMode, cardFrame(frame, h3), colorScheme, true);
    m_pViewAir->setHidden(true);
    addSubview(m_pViewAir);
    m_placeholder.layout(frame, s(32));
}

ctrlAir::~ctrlAir() = default;

zx::Rect ctrlAir::cardFrame(const zx::Rect& frame, double height) const
{
    // Under the events panel's taller tab row (5.5-inch phones, as the large
    // ones) the index would touch the tabs' pictures at s(16).
    bool tallTabs = cfgService::isIPhoneXMax() || cfgService::isIPhoneXR()
        || (m_eactrlMode != kAirQualityPage && cfgService::isIPhone5Inch());
    double top = tallTabs ? s(30) : (m_eactrlMode == kAirQualityPage ? 0 : s(16));
    return { 0, top, frame.width(), height - s(80) };
}

void ctrlAir::updateLayout(const zx::Rect& frame)
{
    // getHeight reads the places the small cards got last time; they are placed anew at the end,
    // once the overall card has its frame.
    double height = std::max(eventsDetailMetrics::getDefaultHeight(3, true), getHeight());
    m_pViewAir->setFrame(cardFrame(frame, height));
    m_placeholder.layout(frame, s(32));
    m_pViewAir->updateLayout();
    loadAir(nullptr, nullptr, true);
}

void ctrlAir::layoutSubviews()
{
    updateLayout(frame());
}

void ctrlAir::loadAir(const ctrlItem* tile, const cityDay* item, bool updateSize)
{
    if (updateSize) {
        placeSections();
        return;
    }
    for (auto& section : m_pSections)
        section->removeFromSuperview();
    m_pSections.clear();

    // A tile wins over an item even when it has no air quality of its own. With neither, aq stays
    // null and the placeholder shows.
    std::shared_ptr<airQuality> aq = tile ? tile->m_pAirQuality() : nullptr;
    std::optional<airQuality::Items> list;
    if (aq)
        list = aq->getAirQualityItemFor(tile->m_pDate(), tile->m_ewType(), airQuality::kAnyKind);
    if (!tile && item && item->getType() == cityCode::kCurrent) {
        auto current = item->getAirQuality();
        aq = current ? current->m_pAirQuality() : nullptr;
        if (aq)
            list = aq->getAirQualityItemFor(item->m_dt(), 1, airQuality::kAnyKind);
    }
    // The overall index goes to the large card and is left out of the grid; null entries are
    // passed over in both searches. Without an overall entry the card is loaded with null.
    std::shared_ptr<airQualityItem> total;
    if (list) {
        auto found = std::find_if(list->begin(), list->end(),
            [](const auto& value) { return value && value->m_eaqType() == airQualityItem::kOverallIndex; });
        if (found != list->end())
            total = *found;
    }
    m_pViewAir->loadAirQuality(total.get());

    double centre = bounds().width() / 2;
    double width = centre - 10;
    double y = m_pViewAir->frame().minY() + m_pViewAir->getHeight();
    double rowHeight = s(50);
    int n = 0;
    if (list) {
        for (const auto& value : *list) {
            if (!value || value->m_eaqType() == airQualityItem::kOverallIndex)
                continue;
            // Counts only the cards made, from 1: odd ones go left, even ones go right and close
            // the row. In a width of 320 both are 150 wide, at 5 and 165. The heights are
            // provisional until placeSections runs.
            ++n;
            double x = n % 2 ? 5 : centre + 5;
            auto section = airSectionCtrl::create(m_eactrlMode, { x, y, width, rowHeight }, n, m_eclColorScheme, false);
            section->loadAirQuality(value.get());
            addSubview(section);
            m_pSections.push_back(std::move(section));
            if (n % 2 == 0)
                y += rowHeight;
        }
    }
    // Asked only after the card has been loaded above. An empty overall card hides the small cards
    // too, even if some were made.
    bool empty = !aq || m_pViewAir->isEmpty();
    m_placeholder.show(empty);
    m_pViewAir->setHidden(empty);
    for (auto& section : m_pSections)
        section->setHidden(empty);
    placeSections();
}

// Rows hold two cards each (1 with 2, 3 with 4, ...), as high as the higher of the two.
void ctrlAir::placeSections()
{
    double centre = bounds().width() / 2;
    double width = centre - 10;
    double y = m_pViewAir->frame().minY() + m_pViewAir->getHeight();
    for (size_t i = 0; i < m_pSections.size(); i += 2) {
        // Heights of 61.8 and 48.2 are cut to 61 and 48, and both cards get 61. A last card
        // without a neighbour is compared with 0.
        double left = std::trunc(m_pSections[i]->getHeight());
        double right = i + 1 < m_pSections.size() ? std::trunc(m_pSections[i + 1]->getHeight()) : 0;
        double row = std::max({ left, right, 0.0 });
        m_pSections[i]->setFrame({ 5, y, width, row });
        if (i + 1 < m_pSections.size())
            m_pSections[i + 1]->setFrame({ centre + 5, y, width, row });
        y += row;
    }
}

// Measured from the top of the overall card to the bottom of the grid, so the offset above the
// card is not included. Cards of one row share top and height, which makes the last card enough to
// find the bottom.
double ctrlAir::getHeight()
{
    if (!m_pViewAir)
        return 0;
    if (m_pSections.empty())
        return m_pViewAir->frame().height();
    return m_pSections.back()->frame().maxY() - m_pViewAir->frame().minY();
}
