/*
 * Switches the tide tab between the graph and a placeholder text, and decides when the graph has
 * to be loaded again. The constructor asks for the graph once and adds its view hidden; loadTide
 * later packs a tile's tides and location into a feed, picks which of the two is visible and hands
 * the feed on. Tides whose checksum the graph already holds are not loaded again, unless on a pad
 * the orientation noted by updateLayout differs from that of the last load. doClick relies on the
 * visibility loadTide has set.
 */
#include "events/ctrlTide.h"

#include "events/eventsCommon.h"
#include "events/eventsDetailMetrics.h"
#include "feeds/feedInfo.h"
#include "feeds/tideParser.h"
#include "i18n/CTessalyLanguage.h"
#include "screen-parts/ITideDisplay.h"
#include "screen-parts/ctrlItem.h"
#include "settings/cfgService.h"
#include "settings/sLocation.h"

#include "platform/base/Log.h"
#include "platform/ui/Label.h"

using namespace events_ui;

namespace {

double tabTop()
{
    return cfgService::isIPhoneXMax() || cfgService::isIPhoneXR() ? s(30) : s(16);
}

int statusBarOrientation()
{
    return cfgService::screenFacts().statusBarOrientation;
}

constexpr const char* kNoTides = "Tidal data are not available for this location";
constexpr const char* kNoGraph = "Tide graphs cannot be shown in this version";

} // namespace

ctrlTide::ctrlTide(const zx::Rect& frame, std::shared_ptr<CTessalyLanguage>, int mode, int colorScheme)
    : eventTab(frame)
    , m_efcMode(mode)
    , m_eclColorScheme(colorScheme)
    , m_placeholder(*this, kNoTides, "notide", colorScheme)
{
    m_pViewTide = ITideDisplay::make(displayFrame(frame));
    if (m_pViewTide) {
        if (auto view = m_pViewTide->displayView()) {
            view->setHidden(true);
            addSubview(view);
        }
    }
    updateLayout(frame);
}

ctrlTide::~ctrlTide()
{
    // Display and view are both held by shared pointers and may outlive the tab, so the view is
    // detached here.
    if (m_pViewTide) {
        if (auto view = m_pViewTide->displayView())
            view->removeFromSuperview();
    }
}

zx::Rect ctrlTide::displayFrame(const zx::Rect& frame) const
{
    return { 0, tabTop(), frame.width(), eventsDetailMetrics::getDefaultHeight(3, true) };
}

void ctrlTide::updateLayout(const zx::Rect& frame)
{
    // The top edge is carried over because setDetailPos owns it; a new layout must not lose the
    // scroll position.
    m_rectVisible = { 0, m_rectVisible.minY(), frame.width(), visibleDetailHeight() };
    if (m_pViewTide) {
        if (auto view = m_pViewTide->displayView())
            view->setFrame(displayFrame(frame));
    }
    m_placeholder.layout(frame, 0);
    if (cfgService::isIPad())
        m_lastOrientation_ = statusBarOrientation();
}

void ctrlTide::layoutSubviews()
{
    updateLayout(frame());
}

bool ctrlTide::isDisplayShown() const
{
    if (!m_pViewTide)
        return false;
    auto view = m_pViewTide->displayView();
    return view && !view->isHidden();
}

void ctrlTide::showDisplay(bool shown)
{
    if (!m_pViewTide)
        return;
    if (auto view = m_pViewTide->displayView())
        view->setHidden(!shown);
}

void ctrlTide::loadTide(const ctrlItem& tile)
{
    bool rotated = cfgService::isIPad() && m_lastOrientation_ != m_loadedOrientation_;
    auto feed = std::make_shared<feedInfo>();
    // Either value is enough to take this branch, and both are then copied as they stand, so the
    // feed never mixes the tile's location with that of the page on show.
    if (tile.m_pstrLocationGUID() || tile.m_pstrLocation()) {
        // The tile's own location: the page the panel sits on need not be the one on show.
        feed->setM_strLocationGUID(tile.m_pstrLocationGUID());
        feed->setM_strLocation(tile.m_pstrLocation());
    } else if (auto cfg = cfgService::sharedCfgService(); auto location = cfg->getLocation(cfg->getCityPosition())) {
        if (location->m_pGUID())
            feed->setM_strLocationGUID(location->m_pGUID());
        if (location->m_pCode())
            feed->setM_strLocation(location->m_pCode());
    }
    const auto& parser = tile.m_pTideParser();
    feed->setM_tideItems(parser);
    // A tile without a parser gets 0, which the test below refuses as a match although a graph may
    // report 0 too.
    uint32_t crc = parser ? parser->getCRC() : 0;
    if (!rotated && crc != 0 && m_pViewTide && crc == m_pViewTide->m_CRC())
        return;

    bool hasTides = parser && !parser->isEmpty();
    if (hasTides && m_pViewTide) {
        showDisplay(true);
        m_placeholder.show(false);
    } else {
        // Tides without a graph to show them in: say so rather than claim there are none.
        const char* text = hasTides ? kNoGraph : kNoTides;
        if (hasTides)
            zx::logWarning("the tide tab has tides but no tide graph is registered");
        m_placeholder.label()->setText(CTessalyLanguage::sharedLanguage()->translateFrom(text));
        m_placeholder.show(true);
        showDisplay(false);
    }
    // A tile without tides ends here with its graph hidden and not loaded. On a pad turned from 1
    // to 3 the same tile goes on to Load, with a feed that holds no tides.
    if (crc == 0 && !rotated && !isDisplayShown())
        return;
    if (!m_pViewTide)
        return;
    m_pViewTide->Load(feed);
    // Noted only after a real load. With 3 from the layout and 1 from the last load the tides load
    // again; then both are 3 and the checksum decides.
    if (cfgService::isIPad())
        m_loadedOrientation_ = statusBarOrientation();
}

void ctrlTide::loadTab(const std::shared_ptr<ctrlItem>& item)
{
    if (item)
        loadTide(*item);
}

double ctrlTide::getHeight()
{
    zx::Rect display = displayFrame(frame());
    return display.maxY();
}

void ctrlTide::setDetailPos(double position)
{
    m_rectVisible.origin.y = visibleTopForDetailPos(position);
}

// Only a probe over the graph's working area keeps the finger for the graph.
int ctrlTide::doClick(zx::Point pointInWindow, int mode)
{
    // isDisplayShown also guarantees that the display and its view exist, which the lines below
    // use unchecked.
    if (mode != 1 || m_placeholder.isShown() || !isDisplayShown())
        return 0;
    auto view = m_pViewTide->displayView();
    zx::Point local = view->convertPointFromView(pointInWindow, nullptr);
    return m_pViewTide->getRectForInteraction().contains(local) ? kGraphKeepsFinger : 0;
}
