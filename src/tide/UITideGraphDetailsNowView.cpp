/*
 * Works out what the compact head shows from the tide events and the minute-by-minute levels it is
 * given. load reads the clock once and hands that instant to trendAt and levelText, so arrow,
 * level and time all describe the same moment, then asks for a new layout. The parts are created
 * from the constructor; later passes come through layoutSubviews, which enters initWithFrame with
 * updateRects set and places the existing parts again.
 */
#include "tide/UITideGraphDetailsNowView.h"

#include "tide/tideDateTexts.h"

#include "settings/cfgService.h"
#include "settings/screen/cfgScreen.h"

#include "platform/base/Date.h"
#include "platform/base/Format.h"
#include "platform/gfx/TextLayout.h"

#include <cmath>

UITideGraphDetailsNowView::UITideGraphDetailsNowView(const zx::Rect& frame)
    : zx::View(frame)
{
    initWithFrame(frame, false);
}

int32_t UITideGraphDetailsNowView::height()
{
    return int32_t(2 * cfgService::scaleX(30));
}

// Passing updateRects as false creates and adds a full set of parts, so a second such call would
// leave the first set behind as stray subviews.
void UITideGraphDetailsNowView::initWithFrame(const zx::Rect& frame, bool updateRects)
{
    if (!updateRects) {
        m_pIcon = zx::ImageView::create(zx::Rect());
        m_pIcon->setContentMode(zx::ViewContentMode::Center);
        m_pTime = zx::Label::create(zx::Rect());
        m_pLevel = zx::Label::create(zx::Rect());
        for (auto& label : { m_pTime, m_pLevel }) {
            label->setTextAlignment(zx::TextAlignment::Center);
            label->setFont(cfgScreen::defaultFontOfSize(18, 18));
            label->setBackgroundColor(zx::Color::clear());
        }
        m_pSplit = zx::View::create(zx::Rect());
        m_pName = VerticallyAlignedLabel::create(zx::Rect());
        m_pName->setBackgroundColor(zx::Color::clear());
        m_pName->setIsDrawBack(false);
        m_pName->setVerticalAlignment(VerticallyAlignedLabel::Top);
        m_pName->setTextAlignment(zx::TextAlignment::Left);
        m_pName->setFont(cfgScreen::defaultFontOfSize(12, 10));
        for (auto& view : std::vector<std::shared_ptr<zx::View>> { m_pIcon, m_pTime, m_pLevel, m_pSplit, m_pName })
            addSubview(view);
        // Comes after the parts exist, because it dereferences four of them.
        adjustForDarkBackground(false);
    }
    layoutParts(frame);
}

// At scale 1 with a 300 wide frame at x 0, the icon spans 3 to 36 and half is (300 - 33) / 2 =
// 133.5. The time then spans 36 to 169.5 and the level, three quarters as wide, ends at 269.625.
void UITideGraphDetailsNowView::layoutParts(const zx::Rect& f)
{
    double s30 = cfgService::scaleX(30), s5 = cfgService::scaleX(5), s3 = cfgService::scaleX(3);
    double w = f.width();
    double half = (f.minX() + w - 1.1 * s30) / 2;
    m_pIcon->setFrame(zx::Rect(s3, s5, 1.1 * s30, s30));
    m_pTime->setFrame(zx::Rect(s3 + 1.1 * s30, s5, half, s30));
    m_pLevel->setFrame(zx::Rect(m_pTime->frame().maxX(), s5, 0.75 * half, s30));
    // The line covers the last point of the time label, so it takes no width of its own.
    m_pSplit->setFrame(zx::Rect(m_pLevel->frame().minX() - 1, s5, 1, s30));
    zx::Rect name(cfgService::scaleX(8), s5 + s30, w, s30);
    if (!m_pName->text().empty()) {
        name.size.height = s30 * lineCountForText(m_pName->text(), m_pName->font());
        m_pName->setNumberOfLines(2);
    }
    m_pName->setFrame(name);
}

void UITideGraphDetailsNowView::layoutSubviews()
{
    initWithFrame(frame(), true);
    zx::View::layoutSubviews();
}

void UITideGraphDetailsNowView::adjustForDarkBackground(bool dark)
{
    m_blDetailsForDarkBackground = dark;
    zx::Color colour = dark ? zx::Color::white() : zx::Color::black();
    m_pTime->setTextColor(colour);
    m_pLevel->setTextColor(colour);
    m_pName->setTextColor(colour);
    m_pSplit->setBackgroundColor(colour);
}

// Divides the measured height by the line height and rounds up: 24 over 12 gives 2. The wrapping
// width is a fixed 200, whatever the label's own width.
int32_t UITideGraphDetailsNowView::lineCountForText(const std::string& text, const zx::Font& font)
{
    double lineHeight = font.lineHeight();
    if (lineHeight <= 0)
        return 1;
    zx::Size size = zx::TextLayout::measure(text, font, 200);
    return int32_t(std::ceil(size.height / lineHeight));
}

UITideGraphDetailsNowView::Trend UITideGraphDetailsNowView::trendAt(const std::vector<sTideItem>& tides, double now)
{
    // Writing i + 1 < size() keeps an empty list from wrapping the unsigned size below zero.
    for (size_t i = 0; i + 1 < tides.size(); ++i) {
        // Both comparisons are strict, so an instant exactly on an event gives kNone, as does one
        // before the first or after the last event.
        if (tides[i].m_dDate() < now && tides[i + 1].m_dDate() > now) {
            if (tides[i + 1].m_ettType() == sTideItem::kHigh)
                return kRising;
            if (tides[i + 1].m_ettType() == sTideItem::kLow)
                return kFalling;
            return kNone;
        }
    }
    return kNone;
}

std::string UITideGraphDetailsNowView::levelText(
    const std::vector<float>& levels, double levelsOrigin, double now, int32_t units)
{
    // With an origin 5400 seconds back the index is 90. Half a minute before the origin gives
    // -0.5, which floor turns into -1 and the check rejects; plain truncation would read element
    // 0.
    double index = std::floor((now - levelsOrigin) / 60);
    if (index < 0 || index >= double(levels.size()))
        return "";
    float value = levels[size_t(index)];
    if (value == kMissing)
        return "";
    return tideDateTexts::levelText(value, units);
}

void UITideGraphDetailsNowView::load(const std::optional<std::string>& name, const std::vector<sTideItem>& tides,
    const std::vector<float>& levels, double levelsOrigin)
{
    double now = zx::Date::now().timeIntervalSince1970();
    m_trend = trendAt(tides, now);
    int32_t offset = 0;
    // The first event with a nonzero offset decides the station's time; if there is none, the time
    // is shown in UTC.
    for (auto& item : tides) {
        if (item.m_timezoneoffset() != 0) {
            offset = item.m_timezoneoffset();
            break;
        }
    }
    m_pLevel->setText(levelText(levels, levelsOrigin, now, cfgService::sharedCfgService()->getSizeUnits()));
    const char* icon = m_trend == kRising ? "tideupmap" : m_trend == kFalling ? "tidedownmap" : nullptr;
    m_pIcon->setImage(icon ? cfgScreen::imageNamedForDevice(std::string(icon)) : nullptr);
    m_pTime->setText(tideDateTexts::timeText(now, offset));
    m_pName->setText(name.value_or(""));
    // The name's frame height depends on its text, so new text needs a new layout.
    setNeedsLayout();
}
