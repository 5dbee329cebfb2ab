/*
 * Builds and drives the picture and caption that stand in for a tab's content. The constructor
 * adds both to the tab hidden, so a caller runs layout() for each new frame and show() to reveal
 * them. The colour scheme is read once, at construction, where it picks the picture's name and the
 * text colour.
 */
#include "events/tabPlaceholder.h"

#include "events/balancedWrap.h"
#include "events/eventsCommon.h"
#include "i18n/CTessalyLanguage.h"
#include "settings/cfgService.h"
#include "settings/eclColorScheme.h"
#include "settings/screen/cfgScreen.h"

#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

using namespace events_ui;

tabPlaceholder::tabPlaceholder(zx::View& tab, const std::string& text, const std::string& picture, int colorScheme)
    : m_pictureName(colorScheme == eclLight ? "w" + picture : picture)
{
    m_pNoTideImage = zx::ImageView::create();
    m_pNoTideImage->setHidden(true);
    tab.addSubview(m_pNoTideImage);
    m_pNoTideText = zx::Label::create();
    m_pNoTideText->setFont(cfgScreen::defaultFontOfSize(14, 14));
    m_pNoTideText->setTextAlignment(zx::TextAlignment::Center);
    m_pNoTideText->setNumberOfLines(3);
    m_pNoTideText->setAdjustsFontSizeToFitWidth(true);
    m_pNoTideText->setBackgroundColor(zx::Color::clear());
    m_pNoTideText->setTextColor(colorScheme == eclLight ? zx::Color::black() : zx::Color::white());
    m_pNoTideText->setText(CTessalyLanguage::sharedLanguage()->translateFrom(text));
    m_pNoTideText->setHidden(true);
    tab.addSubview(m_pNoTideText);
}

// Picture and text stack s(119) + s(50) high; taking off half of each puts the middle of the stack
// s(100) below the frame's top, plus drop, and portrait moves it s(26) further down.
void tabPlaceholder::layout(const zx::Rect& tabFrame, double drop)
{
    double W = tabFrame.width();
    double top = tabFrame.minY() + s(100) - s(119) / 2 - s(50) / 2 + drop;
    if (!cfgService::isLandscape())
        top += s(26);
    m_pNoTideImage->setFrame({ W / 2 - s(119) / 2, top, s(119), s(119) });
    m_pNoTideText->setFrame({ s(40), top + s(119), W - 2 * s(40), s(50) });
    balanceCentredLabel(*m_pNoTideText);
}

void tabPlaceholder::show(bool shown)
{
    // A tab that never shows its placeholder never loads the picture; later calls reuse the image
    // already set.
    if (shown && !m_pNoTideImage->image())
        m_pNoTideImage->setImage(cfgScreen::imageNamedForDevice(m_pictureName));
    m_pNoTideImage->setHidden(!shown);
    m_pNoTideText->setHidden(!shown);
}

bool tabPlaceholder::isShown() const
{
    return !m_pNoTideText->isHidden();
}
