/*
 * Shows a small popover list in which the user picks the value a push reports, "Temperature" or
 * "Feels like". The constructor fixes the size, loadView builds a blurred view with the table on
 * top, and the table then calls back here for its cells. The stored choice is only read, to mark
 * its row; a tap is passed to the delegate as a type number.
 */
#include "settings-ui/PushValueTypeVC.h"

#include "settings-ui/myCellPopOverType.h"

#include "controls/BTBlurredView.h"
#include "controls/RoundedBackgroundSelectedGrayView.h"
#include "controls/RoundedBackgroundView.h"
#include "i18n/CTessalyLanguage.h"
#include "settings/cfgService.h"

#include "platform/gfx/Font.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"

PushValueTypeVC::PushValueTypeVC()
    : commonView("PushValueTypeVC")
{
    cfgService::sharedCfgService()->loadPrefs();
    updateSize();
}

PushValueTypeVC::~PushValueTypeVC()
{
    // The table was given this object as data source and delegate, so both are cleared in case the
    // table outlives it. The table is null if loadView never ran.
    if (m_table) {
        m_table->setDataSource(nullptr);
        m_table->setDelegate(nullptr);
    }
}

void PushValueTypeVC::updateSize()
{
    setPreferredContentSize(zx::Size(cfgService::scaleX(300), 2 * myCellPopOverType::rowHeight()));
}

void PushValueTypeVC::loadView()
{
    // The frame comes from the preferred size, so updateSize must have run before; the constructor
    // sees to that.
    zx::Rect frame(zx::Point(), preferredContentSize());
    auto blurred = std::make_shared<BTBlurredView>(frame, m_backgroundView, zx::Point(0, 0), true);
    blurred->setM_ebsStyle(1);
    blurred->setDelegateBlurredView(this);
    setView(blurred);
    m_table = zx::TableView::create(frame);
    m_table->setDataSource(this);
    m_table->setDelegate(this);
    blurred->addSubview(m_table);
}

void PushValueTypeVC::viewDidLoad()
{
    commonView::viewDidLoad();
    // The table and its cells are fully transparent so that the blurred view behind them shows
    // through.
    m_table->setBackgroundColor(zx::Color(0, 0, 0, 0));
    m_table->setSeparatorColor(zx::Color(0, 0, 0, 0));
    m_table->setSeparatorStyle(zx::TableViewCellSeparatorStyle::None);
    m_table->setShowsHorizontalScrollIndicator(false);
}

bool PushValueTypeVC::shouldAutorotateToInterfaceOrientation(zx::DeviceProfile::Orientation orientation)
{
    return orientation == zx::DeviceProfile::Orientation::Portrait;
}

double PushValueTypeVC::heightForRowAtIndexPath(zx::TableView&, const zx::IndexPath&)
{
    return myCellPopOverType::rowHeight();
}

std::shared_ptr<zx::TableViewCell> PushValueTypeVC::cellForRowAtIndexPath(
    zx::TableView& table, const zx::IndexPath& indexPath)
{
    int row = indexPath.row;
    const char* kind = row == 0 ? "First" : row == 1 ? "Last" : "Cell";
    auto cell = std::make_shared<myCellPopOverType>(kind);
    cell->setFrame(zx::Rect(0, 0, table.bounds().size.width, myCellPopOverType::rowHeight()));
    if (row == 0 || row == 1) {
        auto background = RoundedBackgroundView::create();
        background->setFirst(row == 0);
        background->setCellBackgroundColor(zx::Color(0, 0, 0, 0));
        auto selected = RoundedBackgroundSelectedGrayView::create();
        selected->setFirst(row == 0);
        cell->setBackgroundView(background);
        cell->setSelectedBackgroundView(selected);
    } else {
        auto background = zx::View::create();
        background->setBackgroundColor(zx::Color(0, 0, 0, 0));
        cell->setBackgroundView(background);
    }
    cell->setAccessoryType(zx::TableViewCellAccessoryType::None);
    cell->setSelectionStyle(zx::TableViewCellSelectionStyle::Gray);
    cell->setBackgroundColor(zx::Color(0, 0, 0, 0));
    auto cfg = cfgService::sharedCfgService();
    cell->setM_tempUnits(cfg->getTempUnits());
    auto* title = cell->textLabel();
    title->setBackgroundColor(zx::Color(0, 0, 0, 0));
    title->setTextColor(zx::Color(1, 1, 1));
    title->setHighlightedTextColor(zx::Color(0, 0, 0));
    title->setFont(zx::Font::boldSystemFont(cfgService::scaleX(16)));
    // A cell may have no detail label, so it is styled only when there is one.
    if (auto* detail = cell->detailTextLabel()) {
        detail->setTextColor(zx::Color(1, 1, 1));
        detail->setHighlightedTextColor(zx::Color(0, 0, 0));
        detail->setFont(zx::Font::systemFont(cfgService::scaleX(14)));
    }
    // Row 1 is type 2 and any other row is type 1, the same mapping as in didSelectRowAtIndexPath;
    // change both together. With a stored type of 2, for example, row 1 is marked as selected.
    int type = row == 1 ? 2 : 1;
    title->setText(CTessalyLanguage::sharedLanguage()->translateFrom(type == 2 ? "Feels like" : "Temperature"));
    title->setTextAlignment(zx::TextAlignment::Center);
    title->setAdjustsFontSizeToFitWidth(true);
    // A long translation may shrink to half the font size to fit the row.
    title->setMinimumScaleFactor(0.5);
    cell->setM_epv(type);
    cell->setM_blSelected(type == cfg->getPushValueType());
    cell->initViews();
    return cell;
}

void PushValueTypeVC::didSelectRowAtIndexPath(zx::TableView&, const zx::IndexPath& indexPath)
{
    // Without a delegate a tap has no effect.
    if (m_delegate)
        m_delegate->selectedValueType(indexPath.row == 1 ? 2 : 1);
}

std::optional<zx::ImagePtr> PushValueTypeVC::blurImageForBlurredView(BTBlurredView&, const zx::ImagePtr& image)
{
    // With no image the result is an optional that holds a null pointer, not an empty optional,
    // and the two are different answers to the caller.
    return image ? image->darkEffect() : nullptr;
}
