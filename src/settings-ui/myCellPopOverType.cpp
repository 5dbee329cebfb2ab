/*
 * Builds a row with a name and a sample temperature block beside it. The setters in the header
 * only store values; initViews turns them into the block once, and layoutSubviews then places it
 * next to the name.
 */
#include "settings-ui/myCellPopOverType.h"

#include "i18n/CTessalyLanguage.h"
#include "screen-parts/ctrlBigTempCtl.h"
#include "settings/cfgService.h"

#include "platform/base/Format.h"
#include "platform/ui/Label.h"

myCellPopOverType::myCellPopOverType(std::string reuseIdentifier)
    : zx::TableViewCell(zx::TableViewCellStyle::Subtitle, std::move(reuseIdentifier))
{ }

double myCellPopOverType::rowHeight()
{
    return cfgService::scaleX(cfgService::isIPad() ? 55 : 75);
}

// Units, type and selection must be set before the first call, because later calls return at once
// and leave the existing block as it is.
void myCellPopOverType::initViews()
{
    if (m_control)
        return;
    double width = cfgService::scaleX(float(rowHeight()));
    double height = cfgService::scaleX(47);
    m_control = std::make_shared<ctrlBigTempCtl>(
        zx::Rect(bounds().size.width - width, 0, width, height), 2, 0, CTessalyLanguage::sharedLanguage(), 0);
    contentView()->addSubview(m_control);
    m_control->setTempTrend(1);
    // Samples only: the same numbers in either unit.
    const char* format = m_units == 2 ? "%d°F" : "%d°C";
    m_control->setText(zx::format(format, 10));
    m_control->setText2(zx::format(format, 15));
    m_control->updateDisplay(1);
    // An unselected row passes 0 in place of its own type.
    m_control->setBadge(m_selected ? m_type : 0);
}

void myCellPopOverType::layoutSubviews()
{
    zx::TableViewCell::layoutSubviews();
    if (!m_control)
        return;
    // The name keeps to the left of the sample.
    zx::Rect title = textLabel()->frame();
    // The name gets 140 units of width and the block starts 145 from the name's left edge, which
    // leaves a gap of 5 before scaling.
    title.size.width = cfgService::scaleX(140);
    textLabel()->setFrame(title);
    zx::Rect frame = m_control->frame();
    frame.origin.x = title.origin.x + cfgService::scaleX(145);
    // On an iPad the block sits at the top of the row, elsewhere it is centred. With scaleX
    // leaving values unchanged, that is (75 - 47) / 2 = 14 from the top.
    frame.origin.y = cfgService::isIPad() ? 0 : (cfgService::scaleX(float(rowHeight())) - frame.size.height) / 2;
    m_control->setFrame(frame);
}
