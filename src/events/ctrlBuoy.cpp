/*
 * Shows the buoy card of a forecast tile, or a placeholder when there is nothing to show, together
 * with a button that leads to a companion application. The constructor builds all views with the
 * card hidden, and loadBuoy then switches card, background, ad picture and placeholder together.
 * updateLayout derives the frames from one card rectangle and runs again on each layout pass. The
 * button first tries the companion's URL scheme and falls back to its store ID.
 */
#include "events/ctrlBuoy.h"

#include "events/buoyCtrl.h"
#include "events/ebctCardType.h"
#include "events/eventsCommon.h"
#include "events/eventsDetailMetrics.h"
#include "i18n/CTessalyLanguage.h"
#include "screen-parts/ctrlItem.h"
#include "settings/cfgService.h"
#include "settings/eclColorScheme.h"
#include "settings/screen/cfgScreen.h"

#include "controls/Ratewise.h"

#include "platform/base/Format.h"
#include "platform/base/Log.h"
#include "platform/runtime/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"

using namespace events_ui;

namespace {

double tabTop()
{
    return cfgService::isIPhoneXMax() || cfgService::isIPhoneXR() ? s(30) : s(16);
}

// The parts are joined in a fixed order: a light scheme on an iPad gives
// "weather-buoy-back-w-ipad". The dark picture has no scheme mark, and a phone other than the
// 3-inch one has no device mark.
std::string backgroundName(int colorScheme)
{
    const char* device = cfgService::isiPhone3Inch() ? "-iphone4" : cfgService::isIPad() ? "-ipad" : "";
    return std::string("weather-buoy-back") + (colorScheme == eclLight ? "-w" : "") + device;
}

// The maker's name stands as it is in every language.
constexpr const char* kMaker = "Tessaly";

} // namespace

std::string ctrlBuoy::companionScheme()
{
    // A missing setting and an empty one are treated alike: both give the default from the
    // settings table.
    auto scheme = cfgService::sharedCfgService()->textSetting(Setting::CompanionScheme);
    return scheme && !scheme->empty() ? *scheme : SettingsTable::row(Setting::CompanionScheme).textDefault;
}

long ctrlBuoy::companionStoreID()
{
    long id = cfgService::sharedCfgService()->intSetting(Setting::CompanionStoreID);
    // Zero and negative IDs count as not set and give the table's default.
    return id > 0 ? id : SettingsTable::row(Setting::CompanionStoreID).intDefault;
}

ctrlBuoy::ctrlBuoy(const zx::Rect& frame, std::shared_ptr<CTessalyLanguage>, int mode, int colorScheme)
    : eventTab(frame)
    , m_efcMode(mode)
    , m_eclColorScheme(colorScheme)
    , m_placeholder(*this, "Buoy data are not available for this location", "nobuoy", colorScheme)
{
    m_pBuoyBack = zx::ImageView::create(cfgScreen::imageNamedForDevice(backgroundName(colorScheme)));
    m_pBuoyBack->setHidden(true);
    // Index 0 puts the background behind the tab's other subviews.
    insertSubviewAtIndex(m_pBuoyBack, 0);
    m_pViewBuoy = buoyCtrl::create(ebctEventsTab, cardFrame(frame), true);
    m_pViewBuoy->setHidden(true);
    addSubview(m_pViewBuoy);
    bool light = cfgService::sharedCfgService()->getColorScheme() == eclLight;
    m_pAdImage = zx::ImageView::create(cfgScreen::imageNamedForDevice(light ? "ad-buoy-white" : "ad-buoy-black"));
    addSubview(m_pAdImage);
    m_pAdButton = zx::Button::create(zx::ButtonType::Custom);
    m_pAdButton->setShowsTouchWhenHighlighted(true);
    m_pAdButton->addAction([this](zx::Control&, zx::ControlEvents) { onAdButton(); }, zx::ControlEventTouchUpInside);
    // The picture has no words; the button leads to another of the maker's applications.
    m_pAdButton->setAccessibilityLabel(
        zx::format(CTessalyLanguage::sharedLanguage()->translateFrom("More apps by %@"), kMaker));
    addSubview(m_pAdButton);
    // loadBuoy changes the picture only when the card appears or disappears, so the picture has to
    // start hidden like the card.
    m_pAdImage->setHidden(true);
    updateLayout(frame);
}

ctrlBuoy::~ctrlBuoy() = default;

zx::Rect ctrlBuoy::cardFrame(const zx::Rect& frame) const
{
    double h3 = eventsDetailMetrics::getDefaultHeight(3, true);
    return { 0, tabTop(), frame.width(), h3 - s(80) };
}

// Points, not layout lengths: the button keeps one size per device class.
zx::Rect ctrlBuoy::adFrame(const zx::Rect& R)
{
    // The caller passes the card's rectangle, not the tab's, so the button is placed from the
    // card's edges.
    bool pad = cfgService::isIPad();
    double a = pad ? 82 : 41;
    double b = pad ? 100 : 50;
    // Subtracting 20, about half the width of 41, centres the button at the bottom of the card.
    if (cfgService::isiPhone3Inch())
        return { R.midX() - 20, R.maxY() - 50, a, b };
    if (cfgService::isIPhone5Inch() || cfgService::isIPhoneXMax() || cfgService::isIPhoneXR())
        return { R.maxX() - a - 20, R.maxY() - 65, a, b };
    // On a phone with a card of 375 by 400 at y 16 and no scaling, x is 375 - 41 - 20 = 314 and y
    // is 416 - 75 + 20 = 361.
    return { R.maxX() - a - (pad ? 41 : 20), R.maxY() - (pad ? 150 : 75) + s(20), a, b };
}

void ctrlBuoy::updateLayout(const zx::Rect& frame)
{
    zx::Rect card = cardFrame(frame);
    double h3 = eventsDetailMetrics::getDefaultHeight(3, true);
    // On an iPad the background reaches s(30) further down than the card, which is h3 - s(80)
    // high.
    double backHeight = cfgService::isIPad() ? h3 - s(50) : card.height();
    m_pBuoyBack->setFrame({ 0, card.minY(), card.width(), backHeight });
    m_placeholder.layout(frame, s(32));
    m_pAdImage->setFrame(adFrame(card));
    m_pAdButton->setFrame(adFrame(card));
    // layoutSubviews comes through here on each pass, so the card is laid out again only when its
    // frame has really changed.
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
    // The card must load first, because isEmpty is asked about the new data. The tile also needs
    // its m_pSST for the card to show.
    m_pViewBuoy->load(tile);
    bool shown = tile.m_pSST() && !m_pViewBuoy->isEmpty();
    // The card's hidden flag serves as the record of the previous state, so it is read before
    // setHidden changes it below.
    bool wasShown = !m_pViewBuoy->isHidden();
    // The picture follows the card; the button keeps its place either way.
    if (shown && !wasShown)
        m_pAdImage->setHidden(false);
    if (!shown && wasShown)
        m_pAdImage->setHidden(true);
    m_pViewBuoy->setHidden(!shown);
    m_pBuoyBack->setHidden(!shown);
    m_placeholder.show(!shown);
}

void ctrlBuoy::loadTab(const std::shared_ptr<ctrlItem>& item)
{
    // Without a tile the tab keeps what it showed before.
    if (item)
        loadBuoy(*item);
}

double ctrlBuoy::getHeight()
{
    // Half the card's height, so a card 400 high reports 200.
    return m_pViewBuoy->frame().height() / 2;
}

void ctrlBuoy::onAdButton()
{
    auto& application = zx::Application::shared();
    std::string scheme = companionScheme();
    // Once the system says it can open the scheme, a failed attempt is only logged and does not go
    // on to the store ID.
    if (application.canOpenURL(scheme)) {
        if (!application.openURL(scheme))
            zx::logWarning("the companion buoy application did not open: %@", scheme);
        return;
    }
    Ratewise::rateAppEx(companionStoreID());
}
