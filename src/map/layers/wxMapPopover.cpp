/*
 * Shows one map item as a title, an icon button, a small text label and a card picked by the
 * item's type. The cards come from the functions in MapPopoverCards::makers(), and where a
 * function is not set the popover does without that card. The item's texts and readings must be
 * set before the view loads, because viewDidLoad copies them into the labels and cards. The
 * forecast and air cards get this object as status delegate, and statusChanged turns their reports
 * into the spinner's state. A tap on the icon button stores another forecast mode and rebuilds the
 * forecast card.
 */
#include "map/layers/wxMapPopover.h"

#include "controls/BTBlurredView.h"
#include "feeds/images/iconImages.h"
#include "feeds/weatherMapItem.h"
#include "i18n/CTessalyLanguage.h"
#include "screen-parts/MapPopoverCards.h"
#include "settings/cfgService.h"
#include "settings/screen/cfgScreen.h"

#include <algorithm>

#include "platform/base/Format.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"

using namespace zx;

namespace {

float s(float length)
{
    return cfgService::scaleX(length);
}

Font lightFont(double size)
{
    return Font("HelveticaNeue-Light", size);
}

// Treats a missing text and an empty one alike.
bool filled(const std::optional<std::string>& text)
{
    return text && !text->empty();
}

// Takes a card off the popover, whose delegate the card must no longer call.
template<class Card> void takeOff(const std::shared_ptr<Card>& card)
{
    // Null is accepted, so the destructor can pass all four cards although the item's type calls
    // for one at most.
    if (card)
        card->cardView().removeFromSuperview();
}

// Without a height function the page counts as 0, and getWXPOPUP_H_PORTRAIT is left with its fixed
// parts alone.
double forecastPageHeight()
{
    const auto& height = MapPopoverCards::makers().forecastHeight;
    return height ? height() : 0;
}
}

wxMapPopover::wxMapPopover(View* backgroundView, int32_t mapItemType, unsigned mapType)
    : m_mapItemType(mapItemType)
    , m_mapType_(mapType)
{
    Window* key = Window::keyWindow();
    m_pbackgroundView = key && key->rootViewController() ? key->rootViewController()->view() : backgroundView;
    // Needs m_mapItemType, which the initializer list has already set, because the height depends
    // on the type.
    updateSize();
}

// The cards are shared and may outlive this object, so each delegate is cleared before its card is
// taken off; otherwise a late report would reach a destroyed popover. The buoy card was never
// given a delegate.
wxMapPopover::~wxMapPopover()
{
    if (m_pForecastCtrl)
        m_pForecastCtrl->setStatusDelegate(nullptr);
    takeOff(m_pForecastCtrl);
    if (m_pAirCtrl)
        m_pAirCtrl->setStatusDelegate(nullptr);
    takeOff(m_pAirCtrl);
    if (m_pTideCtrl)
        m_pTideCtrl->setDelegate(nullptr);
    takeOff(m_pTideCtrl);
    takeOff(m_pBuoyCtrl);
}

// The one source of the height for the preferred size, the root view and the frames of the cards.
// Tide stations get a height by phone model. Cities and map steps add s(58) to the page height, so
// a page of 200 at scale 1 gives 258. The other types, kForecastStep among them, get s(220).
float wxMapPopover::getWXPOPUP_H_PORTRAIT() const
{
    if (m_mapItemType == kTideStation) {
        if (cfgService::isIPhone5Inch() || cfgService::isIPhoneXMax() || cfgService::isIPhoneXR())
            return s(270);
        if (cfgService::isIPhone4_7Inch() || cfgService::isIPhoneX())
            return s(250);
        return s(230);
    }
    if (m_mapItemType == kForecastCity || m_mapItemType == kMapStep)
        return float(forecastPageHeight()) + s(8) + s(30) + s(20);
    return s(220);
}

void wxMapPopover::updateSize()
{
    setPreferredContentSize(Size(s(250), getWXPOPUP_H_PORTRAIT()));
}

bool wxMapPopover::shouldAutorotateToInterfaceOrientation(DeviceProfile::Orientation orientation)
{
    return orientation == DeviceProfile::Orientation::Portrait;
}

void wxMapPopover::loadView()
{
    float h = getWXPOPUP_H_PORTRAIT();
    auto blurred = std::make_shared<BTBlurredView>(Rect(0, s(30), s(250), h - s(30)), m_pbackgroundView, Point(0, 0));
    blurred->setBackgroundColor(Color::clear());
    setView(blurred);
}

void wxMapPopover::viewDidDisappear(bool animated)
{
    ViewController::viewDidDisappear(animated);
    // The blurred view lets go of the screen behind once the popover is gone. The cast is needed
    // because view() gives a plain View.
    if (auto* blurred = dynamic_cast<BTBlurredView*>(view()))
        blurred->setBackgroundView(nullptr);
}

// Empty for the types without a forecast card, and a general phrase when a forecast item has no
// name. A US place with a known state gets the abbreviation, so "Austin" with "TX" becomes
// "Austin,TX". A US place without a state falls through to the country, like places elsewhere.
std::string wxMapPopover::titleText() const
{
    if (m_mapItemType != kForecastCity && m_mapItemType != kMapStep && m_mapItemType != kForecastStep)
        return "";
    auto language = CTessalyLanguage::sharedLanguage();
    if (!filled(m_pstrTitle_))
        return language->translateFrom("Current conditions");
    const std::string& name = *m_pstrTitle_;
    if (cfgService::isUS(m_pstrLocation_, cfgService::sharedCfgService().get()) && filled(m_pstrState_)) {
        std::string abbreviation = language->getStateAbbreviation(*m_pstrState_);
        // A name that already contains the abbreviation is kept as it is, which prevents results
        // such as "Austin, TX,TX".
        if (abbreviation.empty() || name.find(abbreviation) != std::string::npos)
            return name;
        return zx::format("%@,%@", name, abbreviation);
    }
    if (filled(m_pstrCountry_))
        return zx::format("%@,%@", name, *m_pstrCountry_);
    return name;
}

void wxMapPopover::viewDidLoad()
{
    ViewController::viewDidLoad();
    View* root = view();
    bool pad = cfgService::isIPad();
    bool station = m_mapItemType == kWaterPoint || m_mapItemType == kTideStation;
    bool noIcon = station || m_mapItemType == kAirStation;
    Color text = isDark() ? Color::white() : Color::black();

    // 1, 2: the title and its (hidden) header image.
    Rect titleFrame(0, s(4), s(250) - s(5), s(23));
    m_pTitleBack = ImageView::create(titleFrame);
    m_pTitleBack->setImage(Image::named(pad ? "header@2x.png" : "header.png"));
    m_pTitleBack->setHidden(true);
    root->addSubview(m_pTitleBack);
    m_pTitle = Label::create(titleFrame);
    m_pTitle->setBackgroundColor(Color::clear());
    m_pTitle->setTextColor(text);
    m_pTitle->setTextAlignment(TextAlignment::Left);
    m_pTitle->setLineBreakMode(LineBreakMode::TruncateTail);
    if (station) {
        m_pTitle->setFont(lightFont(s(12)));
    } else {
        m_pTitle->setFont(lightFont(s(20)));
        m_pTitle->setAdjustsFontSizeToFitWidth(true);
        m_pTitle->setMinimumFontSize(s(14));
    }
    m_pTitle->setText(titleText());
    root->addSubview(m_pTitle);

    // 3, 4, 5: the icon with its ring and the button over it.
    m_pForecastButtonImage = ImageView::create(Rect(0, -s(100) / 6, s(50), s(50)));
    m_pForecastButtonImage->setImage(cfgScreen::imageNamedForDevice(std::string("wxbuttonmode")));
    m_pForecastButtonImage->setHidden(true);
    root->addSubview(m_pForecastButtonImage);
    if (pad) {
        m_pForecastButtonImageFix = Label::create(Rect(0, s(23), s(100), s(30)));
        m_pForecastButtonImageFix->setBackgroundColor(Color::clear());
        m_pForecastButtonImageFix->setHidden(true);
        root->addSubview(m_pForecastButtonImageFix);
    }
    m_pCurrentIcon = ImageView::create(Rect(0, 0, s(50), s(37.5)));
    m_pCurrentIcon->setCenter(m_pForecastButtonImage->center());
    m_pCurrentIcon->setImage(iconImages::imageByCode(m_iCurrentIcon_, 3));
    m_pCurrentIcon->setBackgroundColor(Color::clear());
    m_pCurrentIcon->setClipsToBounds(false);
    // Clipping must be off on the root too. Centred at 8.3 with a height of 37.5, the icon begins
    // about 10.4 above the root's top edge and would lose that part.
    root->setClipsToBounds(false);
    m_pCurrentIcon->layer().setShadowColor(Color::darkGray());
    m_pCurrentIcon->layer().setShadowOffset(Size(s(3), -s(3)));
    m_pCurrentIcon->layer().setShadowOpacity(1);
    m_pCurrentIcon->layer().setShadowRadius(1);
    root->addSubview(m_pCurrentIcon);
    // Takes the icon's frame after the icon was centred on the ring; made any earlier, the button
    // would lie beside the picture.
    m_pForecastButton = Button::create(ButtonType::Custom, m_pCurrentIcon->frame());
    m_pForecastButton->setShowsTouchWhenHighlighted(true);
    m_pForecastButton->addTarget(
        this, [this](Control&, ControlEvents) { tapForecastButton(); }, ControlEventTouchUpInside);
    root->addSubview(m_pForecastButton);
    // These types have no forecast to switch to, so the icon, its ring and the button are hidden
    // but still exist.
    if (noIcon) {
        m_pCurrentIcon->setHidden(true);
        m_pForecastButtonImage->setHidden(true);
        m_pForecastButton->setHidden(true);
    }

    // 6: the temperature (or time) label; the title goes below it.
    Rect tempFrame = station ? Rect(s(15), titleFrame.minY(), root->bounds().width() / 2 - s(15), s(23))
                             : Rect(s(50) + s(1), 0, 2 * (pad ? s(32) : s(28)), s(23));
    m_pCurrentTemp = Label::create(tempFrame);
    m_pCurrentTemp->setBackgroundColor(Color::clear());
    m_pCurrentTemp->setTextColor(Color::black());
    m_pCurrentTemp->setTextAlignment(TextAlignment::Left);
    m_pCurrentTemp->setLineBreakMode(LineBreakMode::TruncateTail);
    m_pCurrentTemp->setAdjustsFontSizeToFitWidth(true);
    m_pCurrentTemp->setMinimumFontSize(s(8));
    root->addSubview(m_pCurrentTemp);
    // Moved in by s(10), the title would reach s(5) past the popover's edge and
    // lose its end there unseen; it ends at the same margin instead, so that a
    // long name shrinks and then shows its ellipsis.
    double titleWidth = std::min(titleFrame.width(), root->bounds().width() - s(10) - s(5));
    // With a root 250 wide at scale 1, the width is min(245, 235) = 235, so the title ends at 245.
    // Its top is 28, or 32 for the two station types, whose label starts lower. This frame must be
    // final before the panel is built, since initForecastCtrl places the card under it.
    m_pTitle->setFrame(Rect(s(10), tempFrame.maxY() + s(5), titleWidth, titleFrame.height()));

    // 7: the forecast mode, from the map's time mode for its steps.
    auto cfg = cfgService::sharedCfgService();
    // The stored mode is the default. For steps the map's time mode replaces it, in the member
    // only; nothing is written to the preferences here. A time mode outside the three leaves the
    // default in place.
    m_efmMode_ = cfg->getWXForecastMode();
    if (m_mapItemType == kMapStep || m_mapItemType == kForecastStep) {
        m_ewtmMode_ = cfg->getWXMapTimeMode();
        if (m_ewtmMode_ == weatherMapItem::kModeDays)
            m_efmMode_ = kDayByDay;
        else if (m_ewtmMode_ == weatherMapItem::kModeHours)
            m_efmMode_ = kHourByHour;
        else if (m_ewtmMode_ == weatherMapItem::kModeNow)
            m_efmMode_ = kCurrentConditions;
    }

    // 8: the panel.
    switch (m_mapItemType) {
    case kForecastCity:
    case kMapStep:
    case kForecastStep:
        initForecastCtrl();
        break;
    case kWaterPoint:
        initBuoyCtrl();
        break;
    case kTideStation:
        initTideCtrl();
        break;
    case kAirStation:
        initAirCtrl();
        break;
    default:
        break;
    }

    // 9: the spinner, over everything, still.
    m_pActivity = ActivityIndicatorView::create(
        isDark() ? ActivityIndicatorViewStyle::WhiteLarge : ActivityIndicatorViewStyle::Gray);
    m_pActivity->setFrame(Rect(0, 0, s(100), s(100)));
    m_pActivity->setCenter(Point(root->bounds().midX(), root->bounds().midY()));
    root->addSubview(m_pActivity);

    // 10: the station pages start loading.
    if (m_pTideCtrl)
        m_pTideCtrl->load();
    // Follows the creation of the spinner, because statusChanged drops reports that come while
    // there is none.
    if (m_pAirCtrl)
        m_pAirCtrl->reloadDataBack();
}

// While viewDidLoad builds the first panel there is no spinner yet, so this does nothing then. It
// takes effect when tapForecastButton rebuilds the forecast.
void wxMapPopover::centreSpinnerOn(const Rect& rect)
{
    if (m_pActivity)
        m_pActivity->setCenter(Point(rect.midX(), rect.midY()));
}

// Goes by the stored mode, not by m_efmMode_. Current conditions show the time text at size 12,
// the other modes the temperature text at 18; an iPad in landscape takes 2 off, giving 10 or 16
// before scaling. A missing text empties the label.
void wxMapPopover::showTemperatureText()
{
    bool currentConditions = cfgService::sharedCfgService()->getWXForecastMode() == kCurrentConditions;
    const Text& text = currentConditions ? m_pstrCurrentTime_ : m_pstrCurrentTemp_;
    m_pCurrentTemp->setText(text.value_or(""));
    double size = currentConditions ? 12 : 18;
    if (cfgService::isIPad() && cfgService::isLandscape())
        size -= 2;
    m_pCurrentTemp->setFont(lightFont(s(float(size))));
}

void wxMapPopover::initForecastCtrl()
{
    float h = getWXPOPUP_H_PORTRAIT();
    // For a title that ends at 51 the card starts at 56 at scale 1. With a height of 258 that
    // leaves 202, enough for the page of 200 it was computed from.
    double top = m_pTitle->frame().maxY() + s(5);
    Rect rect(0, top, s(250), h - top);
    centreSpinnerOn(rect);
    if (m_pActivity)
        m_pActivity->startAnimating();
    const auto& make = MapPopoverCards::makers().forecast;
    m_pForecastCtrl = make ? make(rect, m_efmMode_, m_pstrLocation_, m_pstrLocationGUID_) : nullptr;
    if (m_pForecastCtrl) {
        View& panel = m_pForecastCtrl->cardView();
        panel.setClipsToBounds(true);
        // Set before reloadDataBack, so that reports made during the reload already have a
        // receiver.
        m_pForecastCtrl->setStatusDelegate(this);
        m_pForecastCtrl->setExpiredTime(2);
        view()->addSubview(panel.shared_from_this());
        m_pForecastCtrl->reloadDataBack();
        // Puts the card above everything else in the root, the spinner included, which is why
        // tapForecastButton raises the spinner again afterwards.
        view()->bringSubviewToFront(&panel);
    }
    showTemperatureText();
    nameForecastButton();
}

void wxMapPopover::nameForecastButton()
{
    if (!m_pForecastButton)
        return;
    // The picture swaps the panel between the forecast and the present
    // conditions: a reader hears which a tap brings.
    const char* next = "Current conditions";
    // Must make the same choice as tapForecastButton, or the spoken label would announce a
    // different mode from the one the tap brings.
    if (m_efmMode_ == kCurrentConditions)
        next = m_ewtmMode_ == weatherMapItem::kModeHours ? "Hours" : "Days";
    m_pForecastButton->setAccessibilityLabel(CTessalyLanguage::sharedLanguage()->translateFrom(next));
}

// This card is handed its reading directly from the fields of the popover, so it needs no delegate
// and has no loading step at the end of viewDidLoad.
void wxMapPopover::initBuoyCtrl()
{
    float h = getWXPOPUP_H_PORTRAIT();
    Rect rect(0, s(5), s(250), h - s(5));
    centreSpinnerOn(rect);
    if (m_pActivity)
        m_pActivity->startAnimating();
    const auto& make = MapPopoverCards::makers().buoy;
    m_pBuoyCtrl = make ? make(rect, isDark()) : nullptr;
    if (!m_pBuoyCtrl)
        return;
    View& card = m_pBuoyCtrl->cardView();
    card.setClipsToBounds(true);
    view()->addSubview(card.shared_from_this());
    // The values are matched by position, so their order here has to follow BuoyReading.
    m_pBuoyCtrl->showReading(BuoyReading {
        m_obs, m_sTime_, m_locationZone, m_sFullName_, m_sStation_, m_iSrc_, m_iIce_, m_pstrCurrentTemp_ });
}

// Only builds and attaches the card. Loading waits for the end of viewDidLoad, when the delegate
// is in place and the spinner exists.
void wxMapPopover::initTideCtrl()
{
    Rect rect(0, 0, s(250), getWXPOPUP_H_PORTRAIT());
    centreSpinnerOn(rect);
    const auto& make = MapPopoverCards::makers().tide;
    m_pTideCtrl = make ? make(rect, m_sStation_, m_sFullName_, isDark()) : nullptr;
    if (!m_pTideCtrl)
        return;
    m_pTideCtrl->setDelegate(this);
    view()->addSubview(m_pTideCtrl->cardView().shared_from_this());
}

void wxMapPopover::initAirCtrl()
{
    Rect rect(0, 0, s(250), getWXPOPUP_H_PORTRAIT());
    centreSpinnerOn(rect);
    if (m_pActivity)
        m_pActivity->startAnimating();
    const auto& make = MapPopoverCards::makers().air;
    m_pAirCtrl = make ? make(rect, m_sStation_, isDark()) : nullptr;
    if (m_pAirCtrl) {
        // In place before viewDidLoad calls reloadDataBack on this card.
        m_pAirCtrl->setStatusDelegate(this);
        view()->addSubview(m_pAirCtrl->cardView().shared_from_this());
    }
    if (m_pActivity)
        view()->bringSubviewToFront(m_pActivity.get());
}

// Status 1 and 2 mean work in progress; any other number stops the spinner. The text is not used.
void wxMapPopover::statusChanged(int status, const Text&)
{
    if (!m_pActivity)
        return;
    if (status == 1 || status == 2)
        m_pActivity->startAnimating();
    else
        m_pActivity->stopAnimating();
}

// Switches between the present conditions and one forecast mode. From the conditions the way back
// is hourly if the map's time mode is hours, and daily otherwise, so an hourly view under another
// time mode returns as a daily one. A mode outside the three ends the call before anything is
// stored.
void wxMapPopover::tapForecastButton()
{
    int32_t next = 0;
    if (m_efmMode_ == kDayByDay || m_efmMode_ == kHourByHour)
        next = kCurrentConditions;
    else if (m_efmMode_ == kCurrentConditions)
        next = m_ewtmMode_ == weatherMapItem::kModeHours ? kHourByHour : kDayByDay;
    else
        return;
    if (m_mapItemType != kForecastCity && m_mapItemType != kMapStep && m_mapItemType != kForecastStep)
        return;
    auto cfg = cfgService::sharedCfgService();
    // Has to precede initForecastCtrl, whose showTemperatureText reads the stored mode. The member
    // is then read back, so it follows what cfgService actually holds.
    cfg->setWXForecastMode(next);
    m_efmMode_ = cfg->getWXForecastMode();
    if (m_pActivity)
        m_pActivity->startAnimating();
    cfg->savePrefs();
    if (m_pForecastCtrl) {
        // Silences the old card first, so that a late report from it cannot stop the spinner that
        // now belongs to its successor.
        m_pForecastCtrl->setStatusDelegate(nullptr);
        takeOff(m_pForecastCtrl);
        m_pForecastCtrl.reset();
    }
    initForecastCtrl();
    if (m_pActivity)
        view()->bringSubviewToFront(m_pActivity.get());
}

// Acts only in landscape, and only when the content overflows at both top and bottom at once. It
// then saves a row by moving the title's text up into the temperature label. Any other combination
// merely hides the filler label.
void wxMapPopover::contentOverflow(int flags)
{
    if (!cfgService::isLandscape() || !isViewLoaded())
        return;
    if (flags != (KVPopoverOverflowTop | KVPopoverOverflowBottom)) {
        if (m_pForecastButtonImageFix)
            m_pForecastButtonImageFix->setHidden(true);
        return;
    }
    double fixTop = 0;
    if (m_pForecastButtonImageFix) {
        m_pForecastButtonImageFix->setHidden(false);
        fixTop = m_pForecastButtonImageFix->frame().minY();
    }
    if (m_pForecastCtrl) {
        View& panel = m_pForecastCtrl->cardView();
        Rect f = panel.frame();
        // At scale 1 the filler label's top of 23 puts the card at 21 on an iPad. Elsewhere there
        // is no such label, so fixTop is 0 and the card goes to 20. Neither depends on the card's
        // present place, so repeated calls do not shift it further.
        double top = cfgService::isIPad() ? fixTop - s(2) : fixTop + s(20);
        panel.setFrame(Rect(f.minX(), top, f.width(), f.height()));
    }
    Rect t = m_pCurrentTemp->frame();
    // Widened to the right edge to make room for the title: a label starting at 51 in a root 250
    // wide becomes 199 wide.
    m_pCurrentTemp->setFrame(Rect(t.minX(), t.minY(), view()->bounds().width() - t.minX(), t.height()));
    m_pCurrentTemp->setText(m_pTitle->text());
    m_pTitle->setHidden(true);
}
