/*
 * Shows one archive day in the middle of the 365-day chart and hides itself when no day is picked.
 * The constructor builds the labels and images once, lays them out and starts hidden. From then on
 * itemSelected only rewrites texts, pictures and visibility, while layout passes only set frames
 * and fonts. The index of the last day shown is kept, so a repeated call for the same day does no
 * more than set the visibility.
 */
#include "events/centralCtrl.h"

#include "events/eventsCommon.h"
#include "events/orbit365Ctrl.h"
#include "events/roundCtrl.h"
#include "feeds/images/iconImages.h"
#include "feeds/sArchiveItem.h"
#include "i18n/LanguageLocale.h"
#include "settings/cfgService.h"
#include "settings/eclColorScheme.h"
#include "settings/screen/cfgScreen.h"

#include "platform/base/Format.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

#include <algorithm>
#include <cmath>

using namespace events_ui;

namespace {

// Rounds down after converting, not to the nearest: 21.7 gives 21 in Celsius and 71 in Fahrenheit
// (from 71.06), and -0.5 gives -1.
double inUnits(double celsius, int units)
{
    return units == kFahrenheit ? std::floor(celsius * 9 / 5 + 32) : std::floor(celsius);
}

std::string degrees(double value)
{
    return zx::format("%d°", static_cast<int>(value));
}

std::shared_ptr<zx::Label> makeLabel(zx::View& parent, zx::TextAlignment alignment)
{
    auto label = zx::Label::create();
    label->setBackgroundColor(zx::Color::clear());
    label->setTextAlignment(alignment);
    parent.addSubview(label);
    return label;
}

} // namespace

centralCtrl::centralCtrl(const zx::Rect& frame)
    : zx::View(frame)
{
    // build has to come first, since updateLayout dereferences the views it creates.
    build();
    updateLayout();
    setHidden(true);
}

centralCtrl::~centralCtrl()
{
    for (zx::View* view : { static_cast<zx::View*>(m_pDate.get()), static_cast<zx::View*>(m_pHiTemp.get()),
             static_cast<zx::View*>(m_pLoTemp.get()), static_cast<zx::View*>(m_pSplit.get()),
             static_cast<zx::View*>(m_pImage.get()), static_cast<zx::View*>(m_ppcpIcon.get()),
             static_cast<zx::View*>(m_pwaterIcon.get()), static_cast<zx::View*>(m_pppcp.get()),
             static_cast<zx::View*>(m_pwater.get()) })
        view->removeFromSuperview();
}

void centralCtrl::build()
{
    setBackgroundColor(zx::Color::clear());
    // The scheme is read once, here; the colours chosen from it are not set again later in this
    // class.
    bool light = cfgService::sharedCfgService()->getColorScheme() == eclLight;
    zx::Color text = light ? zx::Color::black() : zx::Color::white();
    m_pDate = makeLabel(*this, zx::TextAlignment::Center);
    m_pDate->setAdjustsFontSizeToFitWidth(true);
    m_pDate->setTextColor(text);
    m_pHiTemp = makeLabel(*this, zx::TextAlignment::Center);
    m_pHiTemp->setAdjustsFontSizeToFitWidth(true);
    m_pHiTemp->setTextColor(text);
    m_pLoTemp = makeLabel(*this, zx::TextAlignment::Center);
    m_pLoTemp->setAdjustsFontSizeToFitWidth(true);
    m_pLoTemp->setTextColor(light ? zx::Color::black() : zx::Color::lightGray());
    m_pSplit = zx::Label::create();
    m_pSplit->setBackgroundColor(light ? zx::Color::darkGray() : zx::Color::white(1, 0.7));
    addSubview(m_pSplit);
    m_pImage = zx::ImageView::create();
    addSubview(m_pImage);
    m_ppcpIcon = zx::ImageView::create(cfgScreen::imageNamedForDevice("p365"));
    addSubview(m_ppcpIcon);
    m_pppcp = makeLabel(*this, zx::TextAlignment::Left);
    m_pppcp->setTextColor(text);
    m_pwaterIcon = zx::ImageView::create(cfgScreen::imageNamedForDevice("w365"));
    addSubview(m_pwaterIcon);
    m_pwater = makeLabel(*this, zx::TextAlignment::Left);
    m_pwater->setTextColor(light ? zx::Color::black() : zx::Color::white(1, 0.9));
}

void centralCtrl::updateLayout()
{
    double s = orbit365Ctrl::getScale();
    double w = bounds().width();
    double f = cfgService::isIPad() && cfgService::isLandscape() ? 0.7 : 1;
    m_pDate->setFrame({ 0, 0, w, s * 15 });
    // High and low leave a gap of s * 4 around the middle: the high ends at w / 2 - s * 2 and the
    // low starts at w / 2 + s * 2.
    m_pHiTemp->setFrame({ s * 14, s * 15, w / 2 - s * 16, s * 17 });
    m_pLoTemp->setFrame({ w / 2 + s * 2, s * 15, w / 2 - s * 14, s * 17 });
    // The dividing line is what an inset on both sides leaves of that gap: at s = 1 the inset is 4
    // / 2.1 = 1.905, and the line is about 0.19 wide.
    double inset = (s * 4) / 2.1;
    double left = w / 2 - s * 2 + inset;
    double right = w / 2 + s * 2 - inset;
    m_pSplit->setFrame({ left, s * 15, std::max(0.0, right - left), s * 17 });
    zx::Point centre { bounds().midX(), bounds().midY() };
    m_pImage->setFrame({ centre.x - s * 50 / 2, centre.y - s * 37.5 / 2, s * 50, s * 37.5 });
    double rowY = m_pImage->frame().maxY() + s;
    m_ppcpIcon->setFrame({ centre.x - s * 17, rowY, s * 14, s * 16 });
    m_pppcp->setFrame({ m_ppcpIcon->frame().maxX() + s * 7, rowY, s * 40, s * 16 });
    // The water row hangs from the icon's frame, not from its visibility, so it stays put on days
    // without a precipitation value.
    double waterY = m_ppcpIcon->frame().maxY() + s;
    m_pwaterIcon->setFrame({ centre.x - s * 17, waterY, s * 14, s * 16 });
    m_pwater->setFrame({ m_pwaterIcon->frame().maxX() + s * 7, waterY, s * 40, s * 16 });

    zx::Font small = cfgScreen::defaultFontOfSize(10, 12 * f, 0);
    zx::Font large = cfgScreen::defaultFontOfSize(16, 16 * f, 0);
    m_pDate->setFont(small);
    m_pppcp->setFont(small);
    m_pwater->setFont(small);
    m_pHiTemp->setFont(large);
    m_pLoTemp->setFont(large);
    // Three-digit highs and lows below zero narrow to fit their half of the
    // circle, no further than the 9 points a reader needs.
    for (auto* label : { m_pHiTemp.get(), m_pLoTemp.get() })
        label->setMinimumScaleFactor(std::min(1.0, 9 / large.pointSize()));
}

void centralCtrl::layoutSubviews()
{
    updateLayout();
}

void centralCtrl::itemSelected(const sArchiveItem* item)
{
    setHidden(!item);
    // No item maps to -1, so picking the same day again after a deselection fills the panel anew.
    int index = item ? item->m_iIndex() : -1;
    if (index == m_iLastItemSelected_)
        return;
    m_iLastItemSelected_ = index;
    if (!item)
        return;
    int units = cfgService::sharedCfgService()->getTempUnits();
    double hi = inUnits(item->m_dHi(), units);
    double lo = inUnits(item->m_dLo(), units);
    // The test runs on the converted value, so in Fahrenheit it blanks anything below about -128.9
    // Celsius.
    m_pHiTemp->setText(hi < -200 ? "" : degrees(hi));
    m_pLoTemp->setText(lo < -200 ? "" : degrees(lo));

    double water = item->m_dWater();
    // NaN, or anything at or below kMissing, counts as no reading; the label then hides with its
    // old text still in it.
    bool hasWater = !std::isnan(water) && water > sArchiveItem::kMissing;
    m_pwater->setHidden(!hasWater);
    m_pwaterIcon->setHidden(!hasWater);
    // The frost sign is chosen on the Celsius value, before conversion, so it does not depend on
    // the units: -10 still prints as a number, -10.5 does not.
    if (hasWater)
        m_pwater->setText(water < -10 ? "❄︎" : degrees(inUnits(water, units)));

    double ppcp = item->m_dPPCP();
    // A negative or NaN probability empties the text and hides the icon; 37.9 prints as 37%.
    bool hasPPCP = ppcp >= 0;
    m_pppcp->setText(hasPPCP ? zx::format("%d%%", static_cast<int>(std::floor(ppcp))) : "");
    m_ppcpIcon->setHidden(!hasPPCP);

    // The archive's "MMM dd" in the user's language.
    zx::DateFormatter formatter = sArchiveItem::getSharedFormatter();
    formatter.setLocale(languageLocale::current());
    m_pDate->setText(formatter.stringFromDate(zx::Date::fromTimeIntervalSinceReferenceDate(item->m_dDate())));
    m_pImage->setImage(iconImages::imageByCode(item->m_iIcon(), 3));
}
