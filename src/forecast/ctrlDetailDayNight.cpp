/*
 * Keeps three labels, created once in the constructor with their sides, colours and fonts chosen
 * by the night flag and the colour scheme. Later calls only move or refill them: a layout pass
 * works out their frames again from the view's current frame, and Load() replaces the temperature
 * and the description. The caption is not touched by Load(), so it stays in the language given at
 * construction.
 */
#include "forecast/ctrlDetailDayNight.h"

#include "screen-parts/ctrlItem.h"
#include "screen-parts/forecastCommon.h"

#include "controls/VerticallyAlignedLabel.h"
#include "i18n/CTessalyLanguage.h"
#include "settings/cfgService.h"
#include "settings/eclColorScheme.h"
#include "settings/screen/cfgScreen.h"
#include "settings/unitCodes.h"

#include "platform/base/Format.h"
#include "platform/ui/Label.h"

using namespace forecast_ui;

namespace {

const zx::Color kDayCaption = zx::Color::fromRGB8(246, 171, 59);
const zx::Color kNightCaption = zx::Color::fromRGB8(30, 124, 165);

} // namespace

ctrlDetailDayNight::ctrlDetailDayNight(
    const zx::Rect& frame, bool isNight, std::shared_ptr<CTessalyLanguage> language, int colorScheme)
    : zx::View(frame)
    , m_blIsNight_(isNight)
    , m_eclColorScheme(colorScheme)
{
    setBackgroundColor(zx::Color::clear());
    createLabels(language ? language : CTessalyLanguage::sharedLanguage());
    layoutLabels(frame);
}

ctrlDetailDayNight::~ctrlDetailDayNight()
{
    // The labels belong to two classes, so the casts give the list one element type.
    for (zx::View* view : { static_cast<zx::View*>(m_pName.get()), static_cast<zx::View*>(m_pTemp.get()),
             static_cast<zx::View*>(m_pText.get()) }) {
        if (view)
            view->removeFromSuperview();
    }
}

int ctrlDetailDayNight::textLines()
{
    // The small phones are tested first, so a phone that passed both tests would get 3 lines.
    if (cfgService::isiPhone3Inch() || cfgService::isiPhone4Inch())
        return 3;
    if (cfgService::isIPhoneXR_XMax())
        return 5;
    return 4;
}

void ctrlDetailDayNight::createLabels(const std::shared_ptr<CTessalyLanguage>& language)
{
    // Every scheme other than eclLight counts as dark here.
    bool dark = m_eclColorScheme != eclLight;
    m_pName = VerticallyAlignedLabel::create();
    m_pName->setText(language->translateFrom(m_blIsNight_ ? "Night" : "Day"));
    m_pName->setTextAlignment(m_blIsNight_ ? zx::TextAlignment::Right : zx::TextAlignment::Left);
    m_pName->setTextColor(m_blIsNight_ ? kNightCaption : kDayCaption);
    m_pName->setFont(cfgScreen::defaultFontOfSize(13, 13));
    m_pName->setAdjustsFontSizeToFitWidth(true);
    m_pName->setMinimumScaleFactor(0.5);
    m_pName->setIsDrawBack(false);
    m_pName->setBackgroundColor(zx::Color::clear());
    addSubview(m_pName);

    m_pTemp = zx::Label::create();
    m_pTemp->setTextAlignment(m_blIsNight_ ? zx::TextAlignment::Left : zx::TextAlignment::Right);
    m_pTemp->setFont(cfgScreen::defaultFontOfSize(20, 22, 22, 20));
    m_pTemp->setAdjustsFontSizeToFitWidth(true);
    m_pTemp->setMinimumScaleFactor(0.5);
    m_pTemp->setBackgroundColor(zx::Color::clear());
    zx::Color day = dark ? zx::Color::white() : zx::Color::black();
    zx::Color night = dark ? zx::Color::gray() : zx::Color::darkGray();
    m_pTemp->setTextColor(m_blIsNight_ ? night : day);
    addSubview(m_pTemp);

    m_pText = zx::Label::create();
    m_pText->setTextAlignment(m_blIsNight_ ? zx::TextAlignment::Right : zx::TextAlignment::Left);
    m_pText->setFont(cfgScreen::defaultFontOfSize(14, 14));
    m_pText->setNumberOfLines(textLines());
    m_pText->setLineBreakMode(zx::LineBreakMode::TruncateTail);
    m_pText->setTextColor(dark ? zx::Color::white() : zx::Color::black());
    m_pText->setBackgroundColor(zx::Color::clear());
    addSubview(m_pText);
}

void ctrlDetailDayNight::layoutLabels(const zx::Rect& frame)
{
    double w = frame.size.width;
    double h = frame.size.height;
    // A 100 by 50 frame gets a top row 15 high, split into two halves of 50, and leaves 35 for the
    // text below.
    double top = 0.3 * h;
    double half = w / 2;
    // The night half mirrors the day half: its temperature takes the left of the top row and its
    // caption the right. The labels' frames are relative to this view, so only the frame's size
    // matters.
    if (m_blIsNight_) {
        m_pName->setFrame({ half, 0, w - half - s(5), top });
        m_pTemp->setFrame({ 0, 0, half, top });
        m_pText->setFrame({ s(5), top, w - 2 * s(5), h - top });
    } else {
        m_pName->setFrame({ 0, 0, w - half, top });
        m_pTemp->setFrame({ w - half, 0, half, top });
        m_pText->setFrame({ 0, top, w - 2 * s(5), h - top });
    }
}

void ctrlDetailDayNight::layoutSubviews()
{
    zx::View::layoutSubviews();
    layoutLabels(frame());
}

void ctrlDetailDayNight::Load(const ctrlItem* item)
{
    if (!item)
        return;
    m_eTempUnits_ = item->m_eTempUnits();
    std::string temp = m_blIsNight_ ? item->getLoTempStr() : item->getTempStr();
    // An empty temperature gets no letter, so a missing value shows as a blank and not as a lone
    // "C". With Celsius "12" becomes "12C"; a unit that is neither Celsius nor Fahrenheit adds
    // nothing.
    if (!temp.empty() && m_eTempUnits_ != etuNone) {
        const char* unit = m_eTempUnits_ == etuCelsius ? "C" : m_eTempUnits_ == etuFahrenheit ? "F" : "";
        temp = zx::format("%@%@", temp, std::string(unit));
    }
    m_pTemp->setText(temp);
    // A missing text clears the label, so the previous item's description does not stay behind.
    m_pText->setText((m_blIsNight_ ? item->getNightText() : item->getText()).value_or(""));
}
