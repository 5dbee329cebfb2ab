#include "tide/UIChartHeaderView.h"

#include "i18n/LanguageLocale.h"

#include "settings/cfgService.h"

#include "platform/base/Calendar.h"
#include "platform/base/DateFormatter.h"
#include "settings/eclColorScheme.h"
#include "settings/ewtWidgetType.h"
#include "settings/screen/cfgScreen.h"

#include "platform/gfx/TextLayout.h"

#include <algorithm>
#include <cmath>

UIChartHeaderView::UIChartHeaderView(const zx::Rect& frame)
    : zx::View(frame)
{
    setBackgroundColor(zx::Color::clear());
    bool light = cfgService::sharedCfgService()->getColorScheme() == eclLight;

    m_titleLabel = zx::Label::create();
    m_titleLabel->setNumberOfLines(1);
    m_titleLabel->setAdjustsFontSizeToFitWidth(true);
    m_titleLabel->setTextAlignment(zx::TextAlignment::Center);
    m_titleLabel->setFont(cfgScreen::defaultFontOfSize(20, 20));
    m_titleLabel->setTextColor(light ? zx::Color::black() : zx::Color::white());
    m_titleLabel->setBackgroundColor(zx::Color::clear());
    addSubview(m_titleLabel);

    zx::Rect iconFrame
        = zx::Rect(0, 0, frame.height(), frame.height()).insetBy(cfgService::scaleX(5), cfgService::scaleX(5));
    m_monthIcon = zx::ImageView::create(iconFrame);
    m_monthIcon->setBackgroundColor(zx::Color::clear());
    m_monthIcon->setUserInteractionEnabled(true);
    m_monthIcon->setImage(cfgScreen::imageNamedForDevice(std::string("tidemonth")));
    // Only the widgets open the date panel from the header.
    m_monthIcon->setHidden(cfgService::getWidgetType() == ewtApplication);
    addSubview(m_monthIcon);

    m_titleNowIcon = zx::ImageView::create(iconFrame);
    m_titleNowIcon->setBackgroundColor(zx::Color::clear());
    m_titleNowIcon->setUserInteractionEnabled(true);
    m_titleNowIcon->setImage(cfgScreen::imageNamedForDevice(std::string(light ? "tidenow-black" : "tidenow")));
    addSubview(m_titleNowIcon);

    m_tap = zx::TapGestureRecognizer::create([this](zx::GestureRecognizer& recognizer) {
        if (recognizer.state() == zx::GestureRecognizerState::Ended)
            onHeaderTap(&recognizer);
    });
    addGestureRecognizer(m_tap);
}

UIChartHeaderView::~UIChartHeaderView()
{
    m_tap->removeAllTargets();
    m_titleLabel->removeFromSuperview();
    m_titleNowIcon->removeFromSuperview();
    m_monthIcon->removeFromSuperview();
}

void UIChartHeaderView::layoutSubviews()
{
    zx::View::layoutSubviews();
    zx::Rect b = bounds();
    double h = std::ceil(b.height());
    zx::Rect month = m_monthIcon->frame();
    // The date stands whole in its face when the strip has room: the title
    // grows past its 110 points up to the space the two icons leave.
    double needed = zx::TextLayout::measure(m_titleLabel->text(), m_titleLabel->font()).width + 4;
    double room = std::max(110.0, b.width() - 2 * (month.width() + 10));
    double width = std::min(room, std::max(110.0, std::ceil(needed)));
    auto [middle, fitted] = titlePlace(width, month.width() + 5);
    m_titleLabel->setFrame(zx::Rect(middle - fitted / 2, b.midY() - h / 2, fitted, h));
    zx::Rect title = m_titleLabel->frame();
    m_monthIcon->setFrame(zx::Rect(title.maxX() + 5, month.minY(), month.width(), month.height()));
    m_titleNowIcon->setFrame(zx::Rect(title.minX() - month.width() - 5, month.minY(), month.width(), month.height()));
}

void UIChartHeaderView::setCoveredRect(const zx::Rect& covered)
{
    if (covered == m_covered)
        return;
    m_covered = covered;
    setNeedsLayout();
}

std::pair<double, double> UIChartHeaderView::titlePlace(double width, double iconRoom) const
{
    zx::Rect b = bounds();
    double half = width / 2 + iconRoom;
    bool covered = !m_covered.isEmpty() && m_covered.minY() < b.maxY() && m_covered.maxY() > b.minY()
        && m_covered.minX() < b.midX() + half && m_covered.maxX() > b.midX() - half;
    if (!covered)
        return { b.midX(), width };
    // The bubble follows the touched time across the strip: the date goes to
    // the wider side of it, shrinking its face rather than lying under it.
    double left = m_covered.minX() - b.minX();
    double right = b.maxX() - m_covered.maxX();
    double from = left >= right ? b.minX() : m_covered.maxX();
    double room = std::max(left, right);
    double fitted = std::max(0.0, std::min(width, room - 2 * iconRoom));
    return { from + room / 2, fitted };
}

void UIChartHeaderView::showNowButton(bool hide)
{
    unsigned options = zx::ViewAnimationOptionAllowUserInteraction | zx::ViewAnimationOptionCurveEaseInOut;
    std::weak_ptr<zx::View> weakIcon = m_titleNowIcon;
    if (hide) {
        animateWithDuration(
            0.5, 0, options, [icon = m_titleNowIcon] { icon->setAlpha(0); },
            [weakIcon](bool) {
                if (auto icon = weakIcon.lock())
                    icon->setHidden(true);
            });
        return;
    }
    m_titleNowIcon->setHidden(false);
    animateWithDuration(0.5, 0, options, [icon = m_titleNowIcon] { icon->setAlpha(1); });
}

void UIChartHeaderView::onHeaderTap(zx::GestureRecognizer* recognizer)
{
    if (!recognizer || !m_delegate)
        return;
    routeTap(recognizer->locationInView(this), recognizer);
}

void UIChartHeaderView::routeTap(zx::Point point, zx::GestureRecognizer* recognizer)
{
    if (!m_delegate)
        return;
    // The frame counts also while the icon is hidden: the place stays "now".
    zx::Rect nowArea = m_titleNowIcon->frame().insetBy(-10, -10);
    if (nowArea.contains(point))
        m_delegate->onNowTap(recognizer);
    else
        m_delegate->onHeaderTap(recognizer);
}

std::string UIChartHeaderView::titleForDate(double date, double now, int32_t stationSecondsFromUTC)
{
    // The shown day is written in UTC; the present year is the station's,
    // so that New Year's Eve at the station is not already next year.
    int year = zx::Calendar::gmt().components(zx::Date(date)).year;
    int presentYear = zx::Calendar::gmt().components(zx::Date(now + stationSecondsFromUTC)).year;
    // The calendar year: the week-based year would call the last days of
    // December by the next year's number.
    zx::DateFormatter formatter(
        year == presentYear ? "MMM dd" : "MMM dd/yyyy", zx::TimeZone::gmt(), languageLocale::current());
    return formatter.stringFromDate(zx::Date(date));
}
