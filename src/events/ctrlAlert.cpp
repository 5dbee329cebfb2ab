/*
 * Draws a weather alert as a header (picture, type, start and end) with the alert text below, and
 * folds or fades it by mode. The constructor creates the views through setupAlert, and each layout
 * pass calls it again only to move them. loadAlert takes over the counts, times, type and text of
 * an item, and ends in setMode, which applies a row of alphas and an arrow angle through
 * applyMode. doClick only tells whether a point hits the header band; it changes no mode itself.
 */
#include "events/ctrlAlert.h"

#include "events/airCtrl.h"
#include "events/eventsCommon.h"
#include "feeds/iconService.h"
#include "i18n/CTessalyLanguage.h"
#include "i18n/LanguageLocale.h"
#include "screen-parts/ctrlItem.h"
#include "screen-parts/efcMode.h"
#include "settings/cfgService.h"
#include "settings/eclColorScheme.h"
#include "settings/screen/cfgScreen.h"

#include "platform/base/DateFormatter.h"
#include "platform/base/Locale.h"
#include "platform/gfx/AffineTransform.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/views/ScrollView.h"
#include "platform/views/ViewAnimationOptions.h"

#include <cmath>
#include <numbers>

using namespace events_ui;

namespace {

// The type line's own colour on the events panel.
constexpr zx::Color kTypeOrange = zx::Color::fromRGB8(247, 147, 10);

// The day and time formatter all cards share; it follows the interface language.
zx::DateFormatter& sharedFormatter()
{
    // One object serves all cards, so locale, time zone and style left by one card are still set
    // for the next; loadDates therefore sets them at each call.
    static zx::DateFormatter formatter("EEE dd");
    return formatter;
}

// The label is not added to a view here; the caller has to do that.
std::shared_ptr<zx::Label> makeLabel(const zx::Font& font)
{
    auto label = zx::Label::create();
    label->setFont(font);
    label->setBackgroundColor(zx::Color::clear());
    label->setTextAlignment(zx::TextAlignment::Center);
    return label;
}

bool isTallPhone()
{
    return cfgService::isIPhone4_7Inch() || cfgService::isIPhone5Inch() || cfgService::isIPhoneX()
        || cfgService::isIPhoneXMax() || cfgService::isIPhoneXR();
}

} // namespace

ctrlAlert::ctrlAlert(const zx::Rect& frame, std::shared_ptr<CTessalyLanguage> language, int mode, int colorScheme)
    : zx::View(frame)
    , m_efcMode(mode)
    , m_eclColorScheme(colorScheme)
    , m_lang(std::move(language))
{
    setBackgroundColor(zx::Color::clear());
    setupAlert({ 0, topInset(), frame.width(), frame.height() }, false);
}

ctrlAlert::~ctrlAlert() = default;

// The text starts below the header, 50 + 20 + 20 + 10 scaled points under the top inset. The
// height is only the room offered for measuring, not the height the text finally takes.
zx::Rect ctrlAlert::textRect(double width) const
{
    double y0 = topInset();
    double height = cfgService::isLandscape() ? s(900) : s(4500);
    return { s(10), y0 + s(50) + s(20) + s(20) + s(10), width - s(20), height };
}

// The first call must pass false, because that branch creates the views which the rest
// dereferences. Later calls pass true; another false would add a second set of views on top of the
// first.
void ctrlAlert::setupAlert(const zx::Rect& rect, bool updateSize)
{
    double w = rect.width();
    double y0 = rect.minY();
    // The picture's column, s(50) wide, splits the header: a is the width left of it, xr where the
    // right part starts and b that part's width. With w = 320 and s(50) = 50, a = 135, xr = 185
    // and b = 135.
    double a = w / 2 - s(50) / 2;
    double xr = w / 2 + s(50) / 2;
    double b = w - xr;
    zx::Color ink = m_eclColorScheme == eclLight ? zx::Color::black() : zx::Color::white();

    if (!updateSize) {
        m_pAlertTypeBack = zx::ImageView::create();
        m_pAlertTypeBack->setImage(cfgScreen::imageNamedForDevice(std::string("alertback")));
        if (m_eclColorScheme == eclLight)
            m_pAlertTypeBack->setAlpha(0.5);
        addSubview(m_pAlertTypeBack);
        m_pAlertTypeBackArrow = zx::ImageView::create({ w - s(27) - s(3), y0 + s(8), s(27), s(84) });
        m_pAlertTypeBackArrow->setImage(cfgScreen::imageNamedForDevice(std::string("alertarrow")));
        addSubview(m_pAlertTypeBackArrow);
        m_pAlertImage = zx::ImageView::create();
        m_pAlertImage->setImage(cfgScreen::imageNamedForDevice(std::string("alert-thunderstorm")));
        addSubview(m_pAlertImage);
        m_pAlertFromLabel = makeLabel(cfgScreen::defaultFontOfSize(12, 12));
        m_pAlertFrom = makeLabel(cfgScreen::defaultFontOfSize(14, 14));
        m_pAlertToLabel = makeLabel(cfgScreen::defaultFontOfSize(12, 12));
        m_pAlertTo = makeLabel(cfgScreen::defaultFontOfSize(14, 14));
        for (auto* label : { &m_pAlertFromLabel, &m_pAlertFrom, &m_pAlertToLabel, &m_pAlertTo }) {
            (*label)->setTextColor(ink);
            addSubview(*label);
        }
        m_pHSpleetFrom = zx::ImageView::create(cfgScreen::imageNamedForDevice(std::string("hdown")));
        m_pHSpleetTo = zx::ImageView::create(cfgScreen::imageNamedForDevice(std::string("hdown")));
        addSubview(m_pHSpleetFrom);
        addSubview(m_pHSpleetTo);
        m_pAlertType = makeLabel(cfgScreen::defaultFontOfSize(13, 13));
        addSubview(m_pAlertType);
        m_pAlertText = zx::Label::create();
        m_pAlertText->setBackgroundColor(zx::Color::clear());
        m_pAlertText->setTextColor(ink);
        m_pAlertText->setFont(cfgScreen::defaultFontOfSize(isTallPhone() ? 12 : 11, 8));
        m_pAlertText->setNumberOfLines(0);
        m_pAlertText->setLineBreakMode(zx::LineBreakMode::WordWrap);
        m_pAlertText->setUserInteractionEnabled(false);
        addSubview(m_pAlertText);
        // Outside the events panel the header texts take the alert text's colour.
        zx::Color typeColor = m_efcMode == efcMainScreen ? kTypeOrange : ink;
        m_pAlertType->setTextColor(typeColor);
        if (m_efcMode != efcMainScreen) {
            for (auto* label : { &m_pAlertFromLabel, &m_pAlertFrom, &m_pAlertToLabel, &m_pAlertTo })
                (*label)->setTextColor(ink);
        }
    }

    m_pAlertTypeBack->setFrame({ 0, y0 + s(8), w, s(84) });
    zx::Rect arrowBand { w - s(27) - s(3), y0 + s(8), s(27), s(84) };
    if (updateSize) {
        // The arrow turns about its centre; its frame is set through the centre
        // so that a turned arrow keeps its place.
        m_pAlertTypeBackArrow->setBounds({ 0, 0, s(10), s(20) });
        m_pAlertTypeBackArrow->setCenter(arrowBand.center());
    }
    m_pAlertImage->setFrame({ w / 2 - s(50) / 2, y0 + s(15), s(50), s(50) });
    // The days stand a little below their rule: Arabic letters rise above
    // the digits' height and would touch the rule and the time above it.
    double dayTop = y0 + s(25) + s(15) + s(3);
    m_pAlertFromLabel->setFrame({ 0, y0 + s(25), a, s(15) });
    m_pHSpleetFrom->setFrame({ a / 4, y0 + s(25) + s(15), a / 2, s(1) });
    m_pAlertFrom->setFrame({ 0, dayTop, a, s(15) });
    m_pAlertToLabel->setFrame({ xr, y0 + s(25), b, s(15) });
    m_pHSpleetTo->setFrame({ xr + b / 4, y0 + s(25) + s(15), a / 2, s(1) });
    m_pAlertTo->setFrame({ xr, dayTop, b, s(15) });
    m_pAlertType->setFrame({ 0, y0 + s(50) + s(20), w, s(20) });

    m_rAlertText = textRect(w);
    if (updateSize && m_pAlertText->text().size() >= 11) {
        m_pAlertText->setFrame(m_rAlertText);
        // The label already has the tall rectangle from textRect; measuring inside it gives the
        // real height, and a result of 0 leaves the tall one in place.
        zx::Size measured = airCtrl::textSize(m_pAlertText->text(), m_pAlertText->font(), m_rAlertText.size);
        if (measured.height > 0)
            m_rAlertText.size.height = measured.height;
    }
    if (updateSize)
        m_pAlertText->setFrame(m_rAlertText);
}

void ctrlAlert::layoutSubviews()
{
    setupAlert({ 0, topInset(), frame().width(), frame().height() }, true);
}

void ctrlAlert::fixButton()
{
    // Special days count like alerts: one alert and one special day already bring up the band and
    // the arrow, while a single entry has nothing to fold.
    bool several = m_iAlertCount + m_iSpecDayCount > 1;
    m_pAlertTypeBack->setHidden(!several);
    m_pAlertTypeBackArrow->setHidden(!several);
}

int ctrlAlert::defaultMode() const
{
    // A single entry is open whatever the item's flag says, since fixButton hides its arrow.
    if (m_iAlertCount + m_iSpecDayCount < 2)
        return kOpen;
    return m_blExpandedByDefault_ ? kOpen : kClosed;
}

void ctrlAlert::loadAlert(ctrlItem* item)
{
    if (!item)
        return;
    m_blExpandedByDefault_ = item->getAlertOpened();
    m_iAlertCount = item->m_iAlertCount();
    m_iSpecDayCount = item->m_iSpecDayCount();
    // The counts can change while the alert stays the same, so the arrow is updated before the
    // comparison that may end the call early.
    fixButton();

    double begin = item->getAlertStart().timeIntervalSince1970();
    double end = item->getAlertEnd().timeIntervalSince1970();
    auto type = item->getAlertType();
    zx::TimeZone zone = item->locationZone();
    // Compared before m_zone is overwritten. The dates are written in this zone, so a new zone
    // alone is reason enough to load the alert again.
    bool sameZone = zone.name() == m_zone.name();
    m_zone = zone;
    // For an alert already loaded only the mode goes back to its default. A null type never
    // matches, so an alert without one is loaded afresh each time.
    if (begin == m_tAlertBegin && end == m_tAlertEnd && m_pstrAlertTypeRaw && type && *type == *m_pstrAlertTypeRaw
        && sameZone) {
        setMode(defaultMode(), false);
        return;
    }
    m_tAlertBegin = begin;
    m_tAlertEnd = end;
    if (m_lang)
        m_pAlertType->setText(type ? m_lang->translateFrom(*type) : std::string());
    // The untranslated type is kept, so the comparison above does not depend on the interface
    // language.
    m_pstrAlertTypeRaw = type;

    bool hasType = type && !type->empty();
    m_pAlertImage->setHidden(!hasType);
    if (hasType)
        m_pAlertImage->setImage(cfgScreen::imageNamedForDevice(iconService::alertIconByName(type)));

    auto text = item->getAlertText();
    if (text) {
        zx::Rect rect = textRect(frame().width());
        // rect.size is the upper limit for the measurement; its height is then replaced by the
        // measured one, which getHeight reports through the label's frame.
        zx::Size measured = airCtrl::textSize(*text, m_pAlertText->font(), rect.size);
        rect.size.height = measured.height;
        m_rAlertText = rect;
        m_pAlertText->setFrame(rect);
        m_pAlertText->setText(*text);
        m_pAlertText->setHidden(false);
    } else {
        m_pAlertText->setHidden(true);
    }
    setMode(defaultMode(), false);
    // Comes after the times and m_zone are stored, because it reads them from the members.
    loadDates();
}

void ctrlAlert::showGroup(bool from, bool shown)
{
    // The members with Label in their name hold the time, those without it the day below the rule.
    // The three hide together, so no rule is left standing alone.
    auto& time = from ? m_pAlertFromLabel : m_pAlertToLabel;
    auto& day = from ? m_pAlertFrom : m_pAlertTo;
    auto& separator = from ? m_pHSpleetFrom : m_pHSpleetTo;
    time->setHidden(!shown);
    day->setHidden(!shown);
    separator->setHidden(!shown);
}

// An unset time (0) has no date to show: its group hides rather than showing
// the first of January 1970.
void ctrlAlert::loadDates()
{
    zx::DateFormatter& formatter = sharedFormatter();
    formatter.setLocale(languageLocale::current());
    formatter.setTimeZone(m_zone);
    bool hasBegin = m_tAlertBegin != 0;
    bool hasEnd = m_tAlertEnd != 0;
    showGroup(true, hasBegin);
    showGroup(false, hasEnd);
    auto begin = zx::Date::fromTimeIntervalSince1970(m_tAlertBegin);
    auto end = zx::Date::fromTimeIntervalSince1970(m_tAlertEnd);
    // The day texts are written before the shared formatter switches to the short time style, and
    // the style goes back to None at the end so that it does not stay set for the next card.
    formatter.setDateFormat("EEE dd");
    m_pAlertFrom->setText(hasBegin ? formatter.stringFromDate(begin) : std::string());
    m_pAlertTo->setText(hasEnd ? formatter.stringFromDate(end) : std::string());
    formatter.setTimeStyle(zx::DateFormatter::Style::Short);
    m_pAlertFromLabel->setText(hasBegin ? formatter.stringFromDate(begin) : std::string());
    m_pAlertToLabel->setText(hasEnd ? formatter.stringFromDate(end) : std::string());
    formatter.setTimeStyle(zx::DateFormatter::Style::None);
}

void ctrlAlert::applyMode()
{
    // Rows are picked by the mode's value, so their order has to follow the mode constants. text
    // and card are alphas and arrow is in degrees: the second row keeps the text visible and turns
    // the arrow by 90, the last fades the whole card to 0.05.
    struct Look {
        double text;
        double card;
        float arrow;
    };
    static constexpr Look looks[] = { { 1, 1, 0 }, { 1, 1, 90 }, { 0, 1, 0 }, { 0, 0.05, 0 } };
    // A mode outside the table leaves the look as it is, although setMode has stored it by then.
    if (m_eamMode < kOpen || m_eamMode > kDimmed)
        return;
    const Look& look = looks[m_eamMode];
    m_pAlertText->setAlpha(look.text);
    setAlpha(look.card);
    rotateArrowViewByAngle(look.arrow, 0.1);
}

void ctrlAlert::setMode(int mode, bool animation)
{
    // Only a real change with animation asked for runs in the half-second block. An unchanged mode
    // is still applied, at once, which brings alphas and arrow back in line with it.
    bool changed = mode != m_eamMode;
    m_eamMode = mode;
    if (!changed || !animation) {
        applyMode();
        return;
    }
    zx::View::beginAnimations("alAnimate");
    zx::View::setAnimationCurve(zx::ViewAnimationCurve::EaseOut);
    zx::View::setAnimationDuration(0.5);
    applyMode();
    zx::View::commitAnimations();
}

void ctrlAlert::rotateArrowViewByAngle(float degrees, double duration)
{
    // A turn still running is dropped first, so that it does not compete with the new one. The
    // same angle as before is set directly; the exact comparison works because applyMode passes
    // only the table's 0 and 90.
    m_pAlertTypeBackArrow->layer().removeAllAnimations();
    double radians = degrees * std::numbers::pi / 180.0;
    auto turn = [this, radians] { m_pAlertTypeBackArrow->setTransform(zx::AffineTransform::makeRotation(radians)); };
    if (degrees != m_fCurrentAngle)
        zx::View::animateWithDuration(duration, turn);
    else
        turn();
    m_fCurrentAngle = degrees;
}

int ctrlAlert::doClick(zx::Point pointInWindow, int)
{
    // Outside the alert map a hit depends on the height alone: the point may lie anywhere across
    // the width, and both edges of the band are excluded.
    if (m_efcMode != efcAlertMap) {
        zx::Point p = convertPointFromView(pointInWindow, nullptr);
        return p.y > 48 && p.y < 48 + s(84) ? 7 : 0;
    }
    // On the map the height is taken in the coordinates of the scroll view two levels up, so
    // scrolling is accounted for; without such a view the window's own are used.
    double y = pointInWindow.y;
    zx::View* outer = superview() ? superview()->superview() : nullptr;
    if (outer && dynamic_cast<zx::ScrollView*>(outer))
        y = outer->convertPointFromView(pointInWindow, nullptr).y;
    // Each card owns a strip s(84) high, chosen by its index: with s(84) = 84, index 2 answers
    // between 168 and 252. A negative index cannot push the top above 0.
    double top = std::max(0.0, double(s(84)) * m_iAlertIndex_);
    double bottom = double(s(84)) * (m_iAlertIndex_ + 1);
    return y > top && y < bottom ? 7 : 0;
}

double ctrlAlert::getHeight() const
{
    // Only the alert text is measured; the header above it is not included.
    return m_pAlertText ? m_pAlertText->frame().height() : 0;
}
