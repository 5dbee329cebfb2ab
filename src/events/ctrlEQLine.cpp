/*
 * Shows one quake, or the "load more" text, in columns whose places follow from the line's width.
 * The list sets the order first and then calls load, which fills the labels and, after a change of
 * order, animates the sorted column. Hit testing works on the same column frames, so a change in
 * layoutLine also moves the tap areas. Visibility and the animation's strength come from the
 * visible rectangle of the parent list, and a line outside such a list counts as not visible.
 */
#include "events/ctrlEQLine.h"

#include "controls/OutlineLabel.h"
#include "events/ctrlEQ.h"
#include "events/eventsCommon.h"
#include "feeds/EQItem.h"
#include "i18n/CTessalyLanguage.h"
#include "i18n/LanguageLocale.h"
#include "settings/cfgService.h"
#include "settings/eclColorScheme.h"
#include "settings/screen/cfgScreen.h"

#include "platform/base/DateFormatter.h"
#include "platform/base/Format.h"
#include "platform/base/Locale.h"
#include "platform/base/TimeZone.h"
#include "platform/gfx/AffineTransform.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/views/ViewAnimationOptions.h"
#include "settings/unitCodes.h"

#include <algorithm>
#include <cmath>

using namespace events_ui;

namespace {

constexpr zx::Color kDistanceOrange = zx::Color::fromRGB8(247, 147, 10);

// A quake's time as the location's clock showed it. The feed's loader has
// moved the quake's moment by the location's offset from the device's zone,
// so that the device's zone shows the location's wall clock; the interface
// language gives the words and the 12- or 24-hour clock.
std::string quakeTimeText(zx::Date when)
{
    zx::Locale locale = languageLocale::current();
    return zx::DateFormatter(locale.shortTimePattern(), zx::TimeZone::local(), locale).stringFromDate(when);
}

std::shared_ptr<zx::Label> makeLabel(float size, float padSize, const zx::Color& color)
{
    auto label = zx::Label::create();
    label->setFont(cfgScreen::defaultFontOfSize(size, padSize));
    label->setBackgroundColor(zx::Color::clear());
    label->setTextColor(color);
    return label;
}

} // namespace

double ctrlEQLine::lineHeight()
{
    return cfgService::isIPad() ? s(27) : s(40);
}

double ctrlEQLine::lineGap()
{
    return s(5);
}

ctrlEQLine::ctrlEQLine(const zx::Rect& frame, int index, std::shared_ptr<CTessalyLanguage> language, int colorScheme)
    : zx::View(frame)
    , m_iPos_(index)
    , m_eclColorScheme(colorScheme)
    , m_lang(std::move(language))
{
    zx::Color ink = colorScheme == eclLight ? zx::Color::black() : zx::Color::white();
    setBackgroundColor(zx::Color::clear());
    m_pBack = zx::ImageView::create(cfgScreen::imageNamedForDevice(std::string("eqlineback")));
    // Added first, so the background lies behind the texts.
    addSubview(m_pBack);
    m_pM_ = OutlineLabel::create();
    m_pM_->setFont(cfgScreen::defaultFontOfSize(22, 20));
    m_pM_->setBackgroundColor(zx::Color::clear());
    m_pM_->setTextAlignment(zx::TextAlignment::Left);
    m_pM_->setOutlineSize(1.0f);
    if (colorScheme == eclLight)
        m_pM_->setOutlineColor(zx::Color::black());
    addSubview(m_pM_);
    m_pName_ = makeLabel(13, 10, ink);
    m_pName_->setNumberOfLines(2);
    addSubview(m_pName_);
    m_pTime_ = makeLabel(13, 10, ink);
    // A 12-hour time with its AM/PM mark is wider than the column on the
    // smallest phones: it shrinks rather than losing its mark.
    m_pTime_->setAdjustsFontSizeToFitWidth(true);
    m_pTime_->setMinimumScaleFactor(0.6);
    addSubview(m_pTime_);
    m_pDistance_ = makeLabel(13, 10, kDistanceOrange);
    addSubview(m_pDistance_);
    // The visible map picture and the button are separate views with the same frame; the button on
    // top adds the touch highlight and the accessible name.
    m_pButton = zx::ImageView::create(
        cfgScreen::imageNamedForDevice(zx::format("eqbutton7%@", colorScheme == eclLight ? "" : "w")));
    m_pButton->setAlpha(0.5);
    addSubview(m_pButton);
    m_pbtnButton = zx::Button::create(zx::ButtonType::Custom);
    m_pbtnButton->setShowsTouchWhenHighlighted(true);
    // The button shows the quake on the map; the line's texts read before it say which.
    m_pbtnButton->setAccessibilityLabel(translate("Map"));
    addSubview(m_pbtnButton);
    layoutLine(frame.width());
}

ctrlEQLine::~ctrlEQLine() = default;

// Before scaling, on a phone with a width of 320 and L of 40, the magnitude takes 5 to 45, the
// region 48 to 222, time and distance 222 to 280, and the map button 280 to 320. Time fills 4 to
// 20 from the top and distance 20 to 36, one above the other.
void ctrlEQLine::layoutLine(double w)
{
    double L = lineHeight();
    m_pBack->setFrame({ 0, 0, w, L });
    m_pM_->setFrame({ s(5), 0, s(40), L });
    m_pName_->setFrame({ s(48), 0, w - s(80) - s(66), L });
    m_pTime_->setFrame({ w - s(98), s(4), s(98) - L, L / 2 - s(4) });
    m_pDistance_->setFrame({ w - s(98), L / 2, s(98) - L, L / 2 - s(4) });
    m_pButton->setFrame({ w - L, 0, L, L });
    m_pbtnButton->setFrame({ w - L, 0, L, L });
}

void ctrlEQLine::layoutSubviews()
{
    layoutLine(frame().width());
    if (m_iPos_ != 0)
        return;
    if (auto* list = dynamic_cast<ctrlEQ*>(superview()))
        list->updateSortLabel();
}

std::string ctrlEQLine::translate(const char* text) const
{
    return m_lang ? m_lang->translateFrom(text) : std::string(text);
}

// Part minutes and part hours are cut off: 3659 seconds give "60 min", 3660 give 61 minutes and so
// "1 hr" in English, and 7200 give "2 hrs".
std::string ctrlEQLine::ageText(double seconds, CTessalyLanguage* language)
{
    auto word = [language](const char* text) { return language ? language->translateFrom(text) : std::string(text); };
    if (seconds < 0)
        return {};
    if (seconds < 60)
        return word("Now");
    // A quake exactly a minute old reads "1 min".
    int minutes = static_cast<int>(seconds / 60);
    if (minutes <= 60)
        return zx::format("%d %@", minutes, word("min"));
    if (minutes < 120) {
        // Other languages than the default go on counting minutes up to 119, so the singular "hr"
        // is used for the default language or when there is none.
        bool english = !language || language->GetLanguage() == language->GetLCIDDefault();
        if (!english)
            return zx::format("%d %@", minutes, word("min"));
        return zx::format("%d %@", minutes / 60, word("hr"));
    }
    return zx::format("%d %@", minutes / 60, word("hrs"));
}

void ctrlEQLine::load(const EQItem* quake, bool overflow, int loadKind)
{
    // Stored even when there is no quake, because doClick and the list's paging rely on this mark.
    m_blOverflow_ = overflow;
    if (!quake)
        return;
    // Set on each load, since a reused line can change from overflow line to quake line and back.
    m_pButton->setHidden(overflow);
    m_pbtnButton->setHidden(overflow);
    if (overflow) {
        // A line that was a quake line before shows nothing of that quake now.
        m_pM_->setText({});
        m_pTime_->setText({});
        m_pDistance_->setText({});
        m_pName_->setText(translate("Load 25 more..."));
        return;
    }
    m_pM_->setText(zx::format("%0.1f", quake->m_dM()));
    m_pM_->setTextColor(cfgService::getEQColorNew(quake->m_dM()));
    m_pName_->setText(quake->m_strEQ().value_or(std::string()));

    auto when = quake->get_dt();
    // In time order the line shows the quake's age, in the other orders its time of day. This
    // depends on setM_eqSort having been called before load.
    if (!when) {
        m_pTime_->setText({});
    } else if (m_eqSort_ != kByTime) {
        m_pTime_->setText(quakeTimeText(*when));
    } else {
        auto now = quake->get_dtCurrent();
        // Without a current time the age becomes -1, for which ageText returns an empty text.
        double age = now ? now->timeIntervalSince1970() - when->timeIntervalSince1970() : -1;
        m_pTime_->setText(ageText(age, m_lang.get()));
    }
    // Only the unit's word is chosen here; the number is printed as the quake holds it. An
    // explicit inch setting means miles, and the automatic setting follows the wind unit.
    bool miles = quake->m_es() == esuInches || (quake->m_es() == esuAutomatic && quake->m_ew() == ewuMph);
    m_pDistance_->setText(zx::format("%0.0f %@", quake->m_dDst(), translate(miles ? "mi" : "km")));
    m_dLat_ = quake->m_dLat();
    m_dLon_ = quake->m_dLon();
    if (loadKind == ctrlEQ::kNewOrder)
        popColumn();
}

void ctrlEQLine::popColumn()
{
    // The order is used as an index into the four columns below, so values outside the range must
    // stop here.
    if (!isLineVisible() || m_eqSort_ < kByTime || m_eqSort_ > kByName)
        return;
    // The sequence has to match the values of Sort: time, magnitude, distance, name.
    zx::View* columns[] = { m_pTime_.get(), m_pM_.get(), m_pDistance_.get(), m_pName_.get() };
    zx::View* column = columns[m_eqSort_];
    // The higher the line stands in the visible part, the stronger the effect: a line at its top
    // starts at scale 2, one halfway down at 1.5, and one near the bottom at almost 1.
    double scale = 2 - getLineVisibleFactor();
    // The enlarged scale is set before the animation block, so it applies at once; only the return
    // to normal size inside the block is animated.
    column->setTransform(zx::AffineTransform::makeScale(scale, scale));
    zx::View::beginAnimations("animateIn");
    zx::View::setAnimationCurve(zx::ViewAnimationCurve::EaseOut);
    zx::View::setAnimationDuration(0.4);
    column->setTransform(zx::AffineTransform::identity());
    zx::View::commitAnimations();
}

int ctrlEQLine::doClick(zx::Point p, int mode)
{
    zx::Rect own = frame();
    if (!own.contains(p))
        return kNone;
    // Mode 1 only asks whether the point is on this line, without highlighting the button or
    // looking at columns.
    if (mode == 1)
        return kProbe;
    double x = p.x - own.minX();
    // Only x is compared, so a column can be tapped over the full height of the line. The right
    // edge is excluded, which gives a point on a shared border to one column only.
    auto within = [x](const zx::View& view) { return x >= view.frame().minX() && x < view.frame().maxX(); };
    int answer = kNone;
    if (within(*m_pbtnButton)) {
        // The tap comes as a point and not through the button, so its highlight is switched on and
        // off by hand.
        m_pbtnButton->setHighlighted(true);
        m_pbtnButton->setHighlighted(false);
        answer = kMap;
    } else if (within(*m_pM_)) {
        answer = kMagnitude;
    } else if (within(*m_pName_)) {
        answer = kRegion;
    } else if (within(*m_pDistance_) || within(*m_pTime_)) {
        answer = kTimeOrDistance;
    }
    // On the overflow line a hit on any column means "load more", also where the hidden map button
    // lies. A tap in the gap between magnitude and region still answers kNone.
    if (answer != kNone && m_blOverflow_)
        return kOverflow;
    return answer;
}

bool ctrlEQLine::isLineVisible() const
{
    auto* list = dynamic_cast<ctrlEQ*>(superview());
    // Both rectangles are in the list's coordinates, so they can be compared directly.
    return list && frame().intersects(list->m_rectVisible());
}

double ctrlEQLine::getLineVisibleFactor() const
{
    auto* list = dynamic_cast<ctrlEQ*>(superview());
    if (!list || !isLineVisible())
        return 0;
    const zx::Rect& visible = list->m_rectVisible();
    // Keeps the division below from an empty visible part.
    if (visible.height() <= 0)
        return 0;
    // With the visible part starting at 100 and 400 high, a line at 300 gives 0.5. A line cut off
    // by the top edge would be negative and is raised to 0.
    return std::max(0.0, (frame().minY() - visible.minY()) / visible.height());
}
