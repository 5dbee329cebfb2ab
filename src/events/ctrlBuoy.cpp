#include "events/ctrlBuoy.h"

#include "events/buoyCtrl.h"
#include "events/eventsDetailMetrics.h"
#include "forecast/ctrlItem.h"
#include "settings/cfgService.h"
#include "settings/screen/cfgScreen.h"

#include "platform/ui/ImageView.h"

namespace {

float s(float length)
{
    return cfgService::scaleX(length);
}

double tabTop()
{
    return cfgService::isIPhoneXMax() || cfgService::isIPhoneXR() ? s(30) : s(16);
}

std::string backgroundName(int colorScheme)
{
    const char* device = cfgService::isiPhone3Inch() ? "-iphone4" : cfgService::isIPad() ? "-ipad" : "";
    return std::string("weather-buoy-back") + (colorScheme == 1 ? "-w" : "") + device;
}

} // namespace

ctrlBuoy::ctrlBuoy(const zx::Rect& frame, std::shared_ptr<CTessalyLanguage>, int mode, int colorScheme)
    : eventTab(frame)
    , m_efcMode(mode)
    , m_eclColorScheme(colorScheme)
    , m_placeholder(*this, "Buoy data are not available for this location", "nobuoy", colorScheme)
{
    m_pBuoyBack = zx::ImageView::create(cfgScreen::imageNamedForDevice(backgroundName(colorScheme)));
    m_pBuoyBack->setHidden(true);
    insertSubviewAtIndex(m_pBuoyBack, 0);
    m_pViewBuoy = buoyCtrl::create(3, cardFrame(frame), true);
    m_pViewBuoy->setHidden(true);
    addSubview(m_pViewBuoy);
    updateLayout(frame);
}

ctrlBuoy::~ctrlBuoy() = default;

zx::Rect ctrlBuoy::cardFrame(const zx::Rect& frame) const
{
    double h3 = eventsDetailMetrics::getDefaultHeight(3, true);
    return { 0, tabTop(), frame.width(), h3 - s(80) };
}

void ctrlBuoy::updateLayout(const zx::Rect& frame)
{
    zx::Rect card = cardFrame(frame);
    double h3 = eventsDetailMetrics::getDefaultHeight(3, true);
    double backHeight = cfgService::isIPad() ? h3 - s(50) : card.height();
    m_pBuoyBack->setFrame({ 0, card.minY(), card.width(), backHeight });
    m_placeholder.layout(frame, s(32));
    if (m_pViewBuoy->frame() != card) {
        m_pViewBuoy->setFrame(card);
        m_pViewBuoy->setNeedsLayout();
    }
}

void ctrlBuoy::layoutSubviews()
{
    updateLayout(frame());
}

void ctrlBuoy::loadBuoy(const ctrlItem& tile)
{
    m_pViewBuoy->load(tile);
    bool shown = tile.m_pSST() && !m_pViewBuoy->isEmpty();
    m_pViewBuoy->setHidden(!shown);
    m_pBuoyBack->setHidden(!shown);
    m_placeholder.show(!shown);
}

void ctrlBuoy::loadTab(const std::shared_ptr<ctrlItem>& item)
{
    if (item)
        loadBuoy(*item);
}

double ctrlBuoy::getHeight()
{
    return m_pViewBuoy->frame().height() / 2;
}
