/*
 * Builds the panel's labels and pictures once, then refills them for each quake. The constructor
 * lays everything out in sizes passed through s() and makes the text fields with addLabel; load
 * only changes texts, the icon and the time font. Time and date are formatted separately by
 * shortText, so that load can measure each line and pick one font size for both.
 */
#include "map/MoreInfoView.h"

#include "map/EarthquakeLocationAnnotation.h"
#include "map/mapCommon.h"

#include "i18n/CTessalyLanguage.h"
#include "i18n/LanguageLocale.h"
#include "settings/cfgService.h"

#include "platform/base/DateFormatter.h"
#include "platform/base/Format.h"
#include "platform/base/TimeZone.h"
#include "platform/gfx/Image.h"
#include "platform/gfx/TextLayout.h"
#include "platform/layers/Layer.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

#include <algorithm>

using namespace map_ui;

namespace {

// The quake's moment was moved by the location's offset from the device's
// zone when its feed was read, so the device's zone shows the location's
// clock; the words and the order of the fields are the interface language's.
std::string shortText(const zx::Date& date, zx::DateFormatter::Style time, zx::DateFormatter::Style day)
{
    // The formatter is built on each call, so a changed interface language shows at the next load.
    zx::DateFormatter formatter(std::string_view(), zx::TimeZone::local(), languageLocale::current());
    formatter.setTimeStyle(time);
    formatter.setDateStyle(day);
    return formatter.stringFromDate(date);
}

} // namespace

MoreInfoView::MoreInfoView(const zx::Rect& frame)
    : zx::View(frame)
{
    double w = frame.width();
    double h = frame.height();
    // Added first, so that the labels and the icon lie above the picture.
    m_background = zx::ImageView::create(zx::Image::named(cfgService::isIPad() ? "mapback@2x.png" : "mapback.png"));
    m_background->setFrame({ 0, 0, w, h });
    addSubview(m_background);
    m_magnitude = addLabel({ s(5), s(2), s(40), s(27) }, s(17), 1);
    m_iconView = zx::ImageView::create(zx::Image::named("eqicon.png"));
    // Half the label's height less half the icon's puts the icon's middle level with that of the
    // magnitude label.
    m_iconView->setFrame({ s(45), s(2) + s(27) / 2 - s(13) / 2, s(16), s(13) });
    addSubview(m_iconView);
    m_distance = addLabel({ s(5), s(34), s(65), s(10) }, s(10), 1);
    m_depthLabel = addLabel({ s(227), s(34), s(70), s(10) }, s(10), 1);
    m_description = addLabel({ s(77), s(6), s(148), s(40) }, s(14), 4);
    m_timeFontSize = s(11);
    m_timeLabel = addLabel({ s(237), 0, s(60), s(32) }, m_timeFontSize, 2);
    setAlpha(1);
    layer().setCornerRadius(8);
    // The rounded corners cut the background picture only when subviews are clipped too.
    setClipsToBounds(true);
}

std::shared_ptr<zx::Label> MoreInfoView::addLabel(const zx::Rect& frame, double fontSize, int lines)
{
    auto label = zx::Label::create(frame);
    label->setTextAlignment(zx::TextAlignment::Center);
    label->setTextColor(zx::Color::black());
    label->setBackgroundColor(zx::Color::clear());
    label->setFont(zx::Font::systemFont(fontSize));
    label->setNumberOfLines(lines);
    addSubview(label);
    return label;
}

void MoreInfoView::load(const EarthquakeLocationAnnotation* quake)
{
    if (!quake)
        return;
    // One unit serves both distance and depth. The values are printed as they come, without
    // conversion here, and rounded to whole numbers: 12.6 shows as 13.
    bool miles = quake->usesMiles();
    m_magnitude->setText(zx::format("%0.1f", quake->m_dM()));
    std::string unit = CTessalyLanguage::sharedLanguage()->translateFrom(miles ? "mi" : "km");
    m_distance->setText(zx::format("⇔ %0.0f %@", quake->m_dDst(), unit));
    m_depthLabel->setText(zx::format("↓ %0.0f %@", quake->m_dDepth(), unit));
    m_description->setText(quake->getMytitle().value_or(""));
    m_iconView->setImage(zx::Image::named(cfgService::getEQIcon(quake->m_dM())));
    const auto& date = quake->getDate();
    if (!date) {
        // The panel is reused, so the previous quake's time would otherwise stay beside the new
        // values.
        m_timeLabel->setText("");
        return;
    }
    using Style = zx::DateFormatter::Style;
    std::string time = shortText(*date, Style::Short, Style::None);
    std::string day = shortText(*date, Style::None, Style::Short);
    m_timeLabel->setText(zx::format("%@\n%@", time, day));
    // Dates with a four-digit year (Arabic, Japanese) are wider than the
    // corner: the two lines shrink together so that both fit.
    zx::Font font = zx::Font::systemFont(m_timeFontSize);
    double width = m_timeLabel->bounds().width();
    // Measuring starts from the stored normal size, not from the label's present font, so
    // shrinking for one quake does not carry over to the next. If the time fits at 11 and the date
    // only at 9, both get 9.
    double size = std::min(zx::TextLayout::fittingFontSize(time, font, width, m_timeFontSize / 2),
        zx::TextLayout::fittingFontSize(day, font, width, m_timeFontSize / 2));
    m_timeLabel->setFont(font.withSize(size));
}
