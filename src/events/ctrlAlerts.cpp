/*
 * Keeps a stack of cards in step with the alert slots of a forecast tile. loadAlert reads the
 * tile's counts, makes or drops cards, then selects one slot after another on the tile while the
 * matching card loads from it. Taps come to doClick in window coordinates, in map mode through
 * touchesEnded, and a single pass from the top card down settles the card modes. A card's place
 * depends on its index alone, so opening one moves no other, and getHeight tells how far down the
 * texts reach.
 */
#include "events/ctrlAlerts.h"

#include "events/balancedWrap.h"
#include "events/ctrlAlert.h"
#include "events/eventsCommon.h"
#include "i18n/CTessalyLanguage.h"
#include "screen-parts/ctrlItem.h"
#include "screen-parts/efcMode.h"
#include "settings/cfgService.h"
#include "settings/eclColorScheme.h"
#include "settings/screen/cfgScreen.h"

#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/views/Touch.h"

#include <algorithm>

using namespace events_ui;

ctrlAlerts::ctrlAlerts(const zx::Rect& frame, std::shared_ptr<CTessalyLanguage> language, int mode, int colorScheme)
    : eventTab(frame)
    , m_efcMode(mode)
    , m_eclColorScheme(colorScheme)
    , m_lang(std::move(language))
{
    setBackgroundColor(zx::Color::clear());
    m_pNoAlertImage = zx::ImageView::create();
    addSubview(m_pNoAlertImage);
    m_pNoAlertText = zx::Label::create();
    m_pNoAlertText->setFont(cfgScreen::defaultFontOfSize(14, 14));
    m_pNoAlertText->setTextAlignment(zx::TextAlignment::Center);
    m_pNoAlertText->setNumberOfLines(3);
    m_pNoAlertText->setAdjustsFontSizeToFitWidth(true);
    m_pNoAlertText->setBackgroundColor(zx::Color::clear());
    m_pNoAlertText->setTextColor(colorScheme == eclLight ? zx::Color::black() : zx::Color::white());
    if (m_lang)
        m_pNoAlertText->setText(m_lang->translateFrom("There are no weather alerts for this location."));
    addSubview(m_pNoAlertText);
    // No card exists yet, so in map mode this first layout makes the list as high as the bottom
    // edge of the no-alert text.
    updateLayout(frame);
}

ctrlAlerts::~ctrlAlerts()
{
    removeCards();
}

void ctrlAlerts::updateLayout(const zx::Rect& frame)
{
    double w = frame.width();
    // Centres the block of picture and text, s(119) + s(50) high, on s(100) + minY. With minY 16
    // and no scaling that is 116 - 59.5 - 25 = 31.5, or 57.5 in portrait.
    double top = s(100) + frame.minY() - s(119) / 2 - s(50) / 2;
    if (!cfgService::isLandscape())
        top += s(26);
    m_pNoAlertImage->setFrame({ w / 2 - s(119) / 2, top, s(119), s(119) });
    m_pNoAlertText->setFrame({ s(40), top + s(119), w - 2 * s(40), s(50) });
    balanceCentredLabel(*m_pNoAlertText);
    for (size_t i = 0; i < m_parrAlerts.size(); ++i) {
        m_parrAlerts[i]->setM_iAlertIndex(static_cast<int>(i));
        m_parrAlerts[i]->setFrame({ 0, s(84) * double(i), w, frame.height() });
    }
    // On the map the list sizes itself to its content. This comes last because getHeight reads the
    // text label's frame set above.
    if (m_efcMode == efcAlertMap) {
        zx::Rect own = this->frame();
        own.size.height = getHeight();
        setFrame(own);
    }
}

void ctrlAlerts::layoutSubviews()
{
    updateLayout(frame());
}

void ctrlAlerts::removeCards()
{
    // Clearing the vector alone would leave the cards among the subviews, so each is detached
    // first.
    for (auto& card : m_parrAlerts)
        card->removeFromSuperview();
    m_parrAlerts.clear();
}

std::shared_ptr<IAlertList> ctrlAlerts::createForAlertMap(const zx::Rect& frame)
{
    return create(frame, CTessalyLanguage::sharedLanguage(), efcAlertMap, 0);
}

// The cards read an item's alert slots: a bare item of the list's mode holds
// the forecast's alerts for them.
void ctrlAlerts::showAlertsOf(const std::shared_ptr<cityDay>& item)
{
    auto holder = ctrlItem::create(zx::Rect(), 0, m_lang, m_efcMode, 0);
    if (item)
        holder->Load(item, std::nullopt);
    loadAlert(holder.get());
}

void ctrlAlerts::loadAlert(ctrlItem* item)
{
    if (!item)
        return;
    int alerts = item->m_iAlertCount();
    int total = alerts + item->m_iSpecDayCount();
    bool none = total <= 0;
    m_pNoAlertImage->setHidden(!none);
    m_pNoAlertText->setHidden(!none);
    if (none && !m_pNoAlertImage->image())
        m_pNoAlertImage->setImage(
            cfgScreen::imageNamedForDevice(std::string(m_eclColorScheme == eclLight ? "wnoalert" : "noalert")));

    // Only the weather alerts are compared, so a list that also holds special days is rebuilt on
    // each load. Past this point there are never more cards than alerts, and the loop below only
    // has to add.
    if (alerts < static_cast<int>(m_parrAlerts.size()))
        removeCards();
    zx::Rect own = frame();
    while (static_cast<int>(m_parrAlerts.size()) < total) {
        double i = double(m_parrAlerts.size());
        auto card = ctrlAlert::create({ own.minX(), s(84) * i, own.width(), own.height() },
            CTessalyLanguage::sharedLanguage(), m_efcMode, m_eclColorScheme);
        addSubview(card);
        m_parrAlerts.push_back(std::move(card));
    }

    bool anyOpen = false;
    for (int i = 0; i < total && i < static_cast<int>(m_parrAlerts.size()); ++i) {
        // A card loads whichever slot the tile has selected, so the selection must move before the
        // card's loadAlert. It goes back to 0 before the early return below.
        item->setM_iCurrentAlertIndex(i);
        m_parrAlerts[i]->setM_iAlertIndex(i);
        m_parrAlerts[i]->loadAlert(item);
        anyOpen = anyOpen || m_parrAlerts[i]->m_blExpandedByDefault();
    }
    item->setM_iCurrentAlertIndex(0);
    if (!anyOpen)
        return;
    // Dimming waits until all cards are loaded, since the card open by default may come after the
    // ones it dims. Unlike a tap, this also dims the cards above it.
    for (auto& card : m_parrAlerts) {
        if (!card->m_blExpandedByDefault())
            card->setMode(ctrlAlert::kDimmed, false);
    }
}

int ctrlAlerts::doClick(zx::Point pointInWindow, int mode)
{
    int count = static_cast<int>(m_parrAlerts.size());
    // A single card shows no header to tap, so it can't be closed.
    if (count < 2)
        return 0;
    int result = 0;
    std::optional<double> openedTop;
    int untouched = 0;
    for (int i = 0; i < count; ++i) {
        ctrlAlert& card = *m_parrAlerts[i];
        int answer = card.doClick(pointInWindow, mode);
        if (mode == 1) {
            if (answer != 0)
                result = answer;
            continue;
        }
        if (answer == 7) {
            if (card.getMode() == ctrlAlert::kOpen) {
                card.setMode(ctrlAlert::kClosed, true);
            } else {
                card.setMode(ctrlAlert::kOpen, true);
                openedTop = card.frame().minY();
            }
            // Cards are visited from the top down, so openedTop is known before the cards below it
            // are reached. With three closed cards, a tap on the second closes the first again,
            // opens the second and dims the third.
            result = 7;
        } else if (openedTop && card.frame().minY() > *openedTop) {
            card.setMode(ctrlAlert::kDimmed, true);
        } else if (i != count - 1 && card.getMode() == ctrlAlert::kOpen) {
            card.setMode(ctrlAlert::kClosed, true);
            // Reached by an open card that was not hit, unless it is the last one. It counts as a
            // change, so a tap beside the headers also gives 7.
            result = 7;
        } else if (++untouched != count) {
            // Closing the rest also lifts the dimming once nothing is open. The count reaches the
            // total only at the last card when no card was hit or closed, and that card then keeps
            // its mode, open or not.
            card.setMode(ctrlAlert::kClosed, true);
        }
    }
    return mode == 1 && result != 0 ? 10 : result;
}

bool ctrlAlerts::isExpanded() const
{
    return std::any_of(m_parrAlerts.begin(), m_parrAlerts.end(),
        [](const auto& card) { return card->getMode() == ctrlAlert::kOpen && !card->m_blExpandedByDefault(); });
}

double ctrlAlerts::getHeight()
{
    // Card i has i + 1 header steps above the end of its text. Without scaling, a second card with
    // a text 200 high needs 200 + 2 * 84 = 368.
    double height = m_pNoAlertText->frame().maxY();
    for (size_t i = 0; i < m_parrAlerts.size(); ++i)
        height = std::max(height, m_parrAlerts[i]->getHeight() + s(84) * double(i + 1));
    return height;
}

void ctrlAlerts::touchesEnded(const zx::TouchSet& touches, const zx::Event* event)
{
    // Outside the map the base class gets the touch, and doClick is left to the owner of the list.
    if (m_efcMode != efcAlertMap || touches.empty()) {
        eventTab::touchesEnded(touches, event);
        return;
    }
    doClick(touches.front()->locationInView(nullptr), 0);
}
