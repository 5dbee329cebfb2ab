/*
 * Turns the two tide events around the present time and a series of levels into the four texts of
 * the dial's readout. load does the work: it writes the event texts, looks up the present level,
 * derives the signed fraction of the half cycle and then writes the countdown. It reads the clock
 * itself, so the countdown moves on only when load is called again. layoutSubviews sets the labels
 * around the centre, using the face size from UITideRichCtrl.
 */
#include "tide/UITideSimpleCtrl.h"

#include "tide/UITideRichCtrl.h"
#include "tide/tideDateTexts.h"

#include "feeds/sTideItem.h"
#include "settings/cfgService.h"
#include "settings/screen/cfgScreen.h"
#include "settings/unitCodes.h"

#include "platform/base/Date.h"
#include "platform/base/Format.h"
#include "platform/gfx/AttributedString.h"

#include <algorithm>
#include <cmath>

namespace {

// Without a colour the attributes carry none, which is how the countdown's main part differs from
// its grey seconds.
zx::AttributedString::Attributes styled(const zx::Font& font, std::optional<zx::Color> colour = std::nullopt)
{
    zx::AttributedString::Attributes attributes;
    attributes.font = font;
    attributes.color = colour;
    return attributes;
}

std::shared_ptr<zx::Label> readoutLabel(int lines)
{
    auto label = zx::Label::create(zx::Rect());
    label->setTextColor(zx::Color::white());
    label->setTextAlignment(zx::TextAlignment::Center);
    label->setFont(zx::Font("Helvetica", 13));
    label->setNumberOfLines(lines);
    return label;
}

// The event's time and level on two lines, the second line smaller.
zx::AttributedString eventText(const sTideItem& item, int units)
{
    std::string text = zx::format("%@\n%@", tideDateTexts::timeText(item.m_dDate(), item.m_timezoneoffset()),
        tideDateTexts::levelText(item.m_dValue(), units));
    zx::AttributedString out(text, styled(cfgScreen::defaultFontOfSize(19, 17)));
    // The smaller font starts at the line break itself, so the whole second line falls under it.
    size_t lineBreak = text.find('\n');
    if (lineBreak != std::string::npos)
        out.setAttributes(lineBreak, text.size() - lineBreak, styled(cfgScreen::defaultFontOfSize(14, 12)));
    return out;
}

} // namespace

UITideSimpleCtrl::UITideSimpleCtrl(const zx::Rect& frame)
    : zx::View(frame)
{
    m_pCentral = readoutLabel(1);
    // Our fallback faces run wider than the countdown's own: it shrinks rather than cut its seconds.
    m_pCentral->setAdjustsFontSizeToFitWidth(true);
    m_pCentralLevel = readoutLabel(2);
    m_pHi = readoutLabel(2);
    m_pLo = readoutLabel(2);
    for (auto& label : { m_pCentral, m_pCentralLevel, m_pHi, m_pLo })
        addSubview(label);
}

std::string UITideSimpleCtrl::countdownText(long r)
{
    // For 3909: hours 1, minutes (3909 - 3600) / 60 = 5, seconds 3909 % 60 = 9. The formula
    // expects r not to be negative.
    long hours = r / 3600;
    long minutes = (r - 3600 * hours) / 60;
    long seconds = r % 60;
    return zx::format("%ld:%02d:%02d", hours, int(minutes), int(seconds));
}

void UITideSimpleCtrl::load(const sTideItem* prev, const sTideItem* next, const std::vector<int32_t>* levels,
    double levelsOrigin, int32_t minutesPerItem)
{
    // Without a previous event there is nothing to bracket, so the texts are emptied and the rest
    // is skipped.
    if (!prev) {
        m_pHi->setText("");
        m_pLo->setText("");
        m_pCentral->setText("");
        return;
    }
    int units = cfgService::sharedCfgService()->getSizeUnits();
    bool feet = units == esuInches;
    // The direction comes from the previous event alone. If that is neither high nor low water, or
    // there is no next event, the span stays 0 and no fraction is worked out.
    bool falling = prev->m_ettType() == sTideItem::kHigh;
    bool rising = prev->m_ettType() == sTideItem::kLow;
    double span = (falling || rising) && next ? next->m_dDate() - prev->m_dDate() : 0;

    auto prevText = eventText(*prev, units);
    // A previous event that is not a low water goes to the high label, a next event that is not a
    // high water to the low label. Two events of one kind share a label, and the next one, written
    // later, stays.
    if (prev->m_ettType() == sTideItem::kLow)
        m_pLo->setAttributedText(prevText);
    else
        m_pHi->setAttributedText(prevText);
    if (next) {
        auto nextText = eventText(*next, units);
        if (next->m_ettType() == sTideItem::kHigh)
            m_pHi->setAttributedText(nextText);
        else
            m_pLo->setAttributedText(nextText);
    }

    double now = zx::Date::now().timeIntervalSince1970();
    std::optional<double> level;
    // The index is rounded down, not towards zero: 30 seconds before the origin gives -1 and is
    // rejected, not taken for element 0. The lower limit of 1 minute keeps the division from being
    // by zero.
    if (levels) {
        // The series' own step: a feed of ten-minute values has one element per ten minutes.
        double index = std::floor((now - levelsOrigin) / (60.0 * std::max(1, minutesPerItem)));
        // Checked as a double before the cast, since a negative or too large value must not become
        // a size_t.
        if (index >= 0 && index < double(levels->size()))
            level = (*levels)[size_t(index)] / 100.0;
    }

    m_dPercent_ = kNotSet;
    // A span that rounds to 0 seconds leaves the fraction at kNotSet and avoids a division by
    // zero. Example: 5400 s left of 21600 gives 1 - 0.25 = 0.75, and -0.75 while falling.
    long whole = lroundf(float(span));
    double untilNext = next ? next->m_dDate() - now : 0;
    if (whole >= 1) {
        // In floating point: the whole-second quotient of two integers is 0 or 1.
        m_dPercent_ = float(1.0 - double(lroundf(float(untilNext))) / double(whole));
        if (falling)
            m_dPercent_ = -m_dPercent_;
    }

    std::string countdown = countdownText(lroundf(float(untilNext)));
    zx::Font bold("Arial-BoldMT", cfgService::scaleX(24));
    zx::Font regular("ArialMT", cfgService::scaleX(20));
    zx::AttributedString central(countdown, styled(bold));
    // With no present level the countdown stays in one style and the level label keeps what it
    // had.
    if (!level) {
        m_pCentral->setAttributedText(central);
        return;
    }
    size_t colon = countdown.rfind(':');
    if (colon != std::string::npos)
        central.setAttributes(colon, countdown.size() - colon, styled(regular, zx::Color::lightGray()));
    m_pCentral->setAttributedText(central);

    const std::string arrow = falling ? "\u25BC" : "\u25B2";
    std::string levelText = zx::format(
        "%@%0.2f%@\n%@", arrow, feet ? *level * 3.2808399 : *level, std::string(feet ? "ft" : "m"), std::string("now"));
    zx::Font small("Helvetica", cfgService::scaleX(8));
    zx::AttributedString text(levelText, styled(cfgScreen::defaultFontOfSize(12, 12)));
    // Ranges count bytes of the string, and the arrow takes several in UTF-8, so its size() is
    // used and not 1.
    text.setAttributes(0, arrow.size(), styled(small, zx::Color(1, 0, 0, 1)));
    // The 3 is the length of "now" at the end; another word there needs another length.
    text.setAttributes(levelText.size() - 3, 3, styled(small));
    m_pCentralLevel->setAttributedText(text);
}

void UITideSimpleCtrl::layoutSubviews()
{
    zx::View::layoutSubviews();
    zx::Rect b = bounds();
    if (frame().isEmpty())
        return;
    double mx = b.midX(), my = b.midY();
    double w = cfgService::scaleX(100), h = cfgService::scaleX(20), hh = cfgService::scaleX(50);
    double R = UITideRichCtrl::getRadSize();
    bool pad = cfgService::isIPad() || cfgService::isIPadRetina();
    double g = pad && !cfgService::isLandscape() ? 30 : 10;
    m_pCentral->setFrame(zx::Rect(mx - w / 2, my - h / 2, w, h));
    m_pCentralLevel->setFrame(zx::Rect(mx - w / 2, m_pCentral->frame().maxY() + g, w, cfgService::scaleX(40)));
    // The high label ends hh / 2 above the face and the low one starts hh / 2 below it. With R =
    // 200 and hh = 50 they cover my - 175 to my - 125 and my + 125 to my + 175.
    m_pHi->setFrame(zx::Rect(mx - w / 2, my - R / 2 - 1.5 * hh, w, hh));
    m_pLo->setFrame(zx::Rect(mx - w / 2, my + R / 2 + hh / 2, w, hh));
}
