/*
 * Shows one day of tides as a bar between two level texts, on a scale shared by the rows. loadItem
 * copies the day's values and asks for layout; layoutSubviews then sizes the labels, has
 * getGradientRect work out the bar from the room they leave, and places it. The bar's width is
 * kept in a member because the colour choice for a selected row reads it too. selectGraph passes
 * the day on to the delegate.
 */
#include "tide/UITideTableViewCell.h"

#include "settings/cfgService.h"
#include "settings/screen/cfgScreen.h"
#include "settings/unitCodes.h"
#include "tide/tideColors.h"

#include "platform/base/Calendar.h"
#include "platform/base/Format.h"

#include <cmath>

namespace {

std::shared_ptr<zx::Label> levelLabel()
{
    auto label = zx::Label::create(zx::Rect());
    label->setTextColor(zx::Color::white());
    label->setFont(cfgScreen::defaultFontOfSize(12, 12));
    label->setAdjustsFontSizeToFitWidth(true);
    label->setMinimumScaleFactor(0.5);
    label->setBackgroundColor(zx::Color::clear());
    return label;
}

} // namespace

// The order of adding is the drawing order: dashes, then the bar, then the date over both. The two
// level labels belong to the cell itself, not to its content view.
UITideTableViewCell::UITideTableViewCell(zx::TableViewCellStyle style, std::string reuseIdentifier)
    : zx::TableViewCell(style, std::move(reuseIdentifier))
{
    setBackgroundColor(zx::Color::clear());
    auto selected = zx::View::create(zx::Rect());
    selected->setBackgroundColor(tide_ui::gold());
    selected->layer().setCornerRadius(10);
    setSelectedBackgroundView(selected);
    zx::Rect b = bounds();
    m_dashLayer = UITideDashView::create(b);
    m_dashLayer->setBackgroundColor(zx::Color::clear());
    contentView()->addSubview(m_dashLayer);
    m_gradientLayer = UITideGradientView::create(b);
    contentView()->addSubview(m_gradientLayer);
    m_mainLabel = zx::Label::create(b);
    m_mainLabel->setTextAlignment(zx::TextAlignment::Center);
    m_mainLabel->setTextColor(zx::Color::white());
    m_mainLabel->setFont(cfgScreen::defaultFontOfSize(10, 10));
    m_mainLabel->setBackgroundColor(zx::Color::clear());
    contentView()->addSubview(m_mainLabel);
    m_pLeftLabel = levelLabel();
    m_pRightLabel = levelLabel();
    addSubview(m_pLeftLabel);
    addSubview(m_pRightLabel);
}

void UITideTableViewCell::loadItem(const myItem& item)
{
    m_mainLabel->setText(item.name);
    bool feet = cfgService::sharedCfgService()->getSizeUnits() == esuInches;
    // Only the texts are converted to feet. The stored levels stay in metres, so the bar has the
    // same shape in either unit.
    double factor = feet ? 3.2808399 : 1.0;
    m_pLeftLabel->setText(zx::format("%0.2f", item.m_minlevel * factor));
    m_pRightLabel->setText(zx::format("%0.2f", item.m_maxlevel * factor));
    m_maxlevel = item.m_maxlevel;
    m_minlevel = item.m_minlevel;
    m_allmaxlevel = item.m_allmaxlevel;
    m_allminlevel = item.m_allminlevel;
    m_dDate_ = item.m_dDate;
    m_dDateGroup_ = item.m_dDateGroup;
    m_iTimeZoneOffset = item.m_iTimeZoneOffset;
    setNeedsLayout();
}

// Uses the frames of the two level labels, so they must be laid out first. Example: all levels
// from 0 to 2 and 200 points of room give k = 100; a day from 0.5 to 1.5 gets width 100 and offset
// 50.
zx::Rect UITideTableViewCell::getGradientRect()
{
    double span = std::fabs(double(m_allmaxlevel) - double(m_allminlevel));
    double room = bounds().width() - m_pLeftLabel->frame().width() - m_pRightLabel->frame().width()
        - 2 * m_pLeftLabel->frame().minX();
    // Every loaded event at one level leaves no scale: the bars stay empty
    // rather than infinitely wide.
    double k = span > 0 && std::isfinite(span) ? room / span : 0;
    m_dWidth_ = k * std::fabs(double(m_maxlevel) - double(m_minlevel));
    m_dLeftPadding_ = (double(m_minlevel) - double(m_allminlevel)) * k;
    return zx::Rect(m_dLeftPadding_, 0, m_dWidth_, 0);
}

void UITideTableViewCell::layoutSubviews()
{
    zx::TableViewCell::layoutSubviews();
    double W = frame().width(), H = frame().height();
    zx::Rect whole(0, 0, W, H);
    if (accessoryView())
        accessoryView()->setFrame(whole);
    if (backgroundView())
        backgroundView()->setFrame(whole);
    contentView()->setFrame(whole);
    m_mainLabel->setFrame(whole);
    double sw = cfgService::scaleX(33);
    // Both level labels get their frames before getGradientRect is called, which subtracts their
    // widths from the row's.
    m_pLeftLabel->setFrame(zx::Rect(2, 1, sw - 4, H - 2));
    // The row's own width: its right label ends 2 points past the right edge.
    m_pRightLabel->setFrame(zx::Rect(W - (sw - 4) + 2, 1, sw - 4, H - 2));
    // Called for the width and offset it stores; the returned rectangle is not needed here.
    getGradientRect();
    // The bar reaches half a point beyond the row at top and bottom, so the bars of neighbouring
    // rows leave no gap.
    m_gradientLayer->setFrame(zx::Rect(m_pLeftLabel->frame().maxX() + m_dLeftPadding_, -0.5, m_dWidth_, H + 1));
    m_dashLayer->setFrame(whole);
    // Repeated after layout because the date's colour depends on the bar width just worked out.
    applySelectionColours();
}

void UITideTableViewCell::setSelectedAnimated(bool selected, bool animated)
{
    setSelected(selected, animated);
    applySelectionColours();
}

void UITideTableViewCell::applySelectionColours()
{
    if (!isSelected()) {
        m_pLeftLabel->setTextColor(zx::Color::white());
        m_pRightLabel->setTextColor(zx::Color::white());
        m_mainLabel->setTextColor(zx::Color::white());
        return;
    }
    m_pLeftLabel->setTextColor(zx::Color::black());
    m_pRightLabel->setTextColor(zx::Color::black());
    // On a selected row the date is white while the bar is narrower than half the row, otherwise
    // gold. At a width of 320 a bar of 150 gives white, one of 200 gold.
    m_mainLabel->setTextColor(bounds().width() / 2 > m_dWidth_ ? zx::Color::white() : tide_ui::gold());
}

void UITideTableViewCell::selectGraph()
{
    if (!m_delegate)
        return;
    zx::Calendar utc = zx::Calendar::gmt();
    // Adding the offset turns the time into the station's wall clock, which is then cut to
    // midnight as if it were GMT. With -18000, an event at 02:00 UTC on the 17th is 21:00 on the
    // 16th, and the 16th is reported.
    zx::Date day = utc.startOfDay(zx::Date(m_dDateGroup_ + m_iTimeZoneOffset));
    m_delegate->onTideGraph(day.timeIntervalSince1970());
}
