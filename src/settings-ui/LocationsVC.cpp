/*
 * Shows the saved locations as a pop-over list over a blurred background and reports the chosen
 * one to a delegate by its GUID. The list type decides which locations are listed, whether an
 * extra row stands on top, which row is preselected, and the width and colours. Rows are always
 * worked out from listedLocations, so the row count, size, cells and selection agree as long as
 * the settings don't change in between. The size is computed before the view loads, because
 * loadView builds its frame from it.
 */
#include "settings-ui/LocationsVC.h"

#include "settings-ui/myCellPopOver.h"

#include "controls/BTBlurredView.h"
#include "controls/RoundedBackgroundSelectedGrayView.h"
#include "controls/RoundedBackgroundView.h"
#include "feeds/iconService.h"
#include "i18n/CTessalyLanguage.h"
#include "settings/cfgService.h"

#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "settings/screen/cfgScreen.h"

#include <algorithm>
#include <cmath>

namespace {

// The location must not be null; listedLocations drops null entries before it asks.
bool isAlertRegion(const std::shared_ptr<sLocation>& location)
{
    return location->isUS() || location->isEU() || cfgService::isFollowByLocation(location->m_pCode());
}

} // namespace

LocationsVC::LocationsVC(zx::View* backgroundView)
    : m_backgroundView(backgroundView)
{
    // Remembers the code of the location that has the badge, which preselectedRow looks for later.
    m_highlight = cfgService::sharedCfgService()->getLocationWithBadge();
    updateSize();
}

LocationsVC::~LocationsVC()
{
    // The table refers back to this object for its data and events, so both links are cut in case
    // it outlives the list.
    if (m_table) {
        m_table->setDataSource(nullptr);
        m_table->setDelegate(nullptr);
    }
}

// Call this before the view loads: the frame and the colour scheme are taken from the type only
// then.
void LocationsVC::setListType(int type)
{
    m_listType = type;
    updateSize();
}

double LocationsVC::rowHeight()
{
    return cfgService::isIPad() ? 65 : 45;
}

std::vector<std::shared_ptr<sLocation>> LocationsVC::listedLocations() const
{
    auto cfg = cfgService::sharedCfgService();
    std::vector<std::shared_ptr<sLocation>> list;
    for (int i = 0; i < cfg->count(); ++i) {
        auto location = cfg->getLocation(i);
        if (!location)
            continue;
        // Type 3 lists only places with alerts, so a row number there need not match the
        // location's index in the settings.
        if (m_listType == 3 && !isAlertRegion(location))
            continue;
        list.push_back(location);
    }
    return list;
}

int LocationsVC::getNumberOfRows() const
{
    return int(listedLocations().size()) + (hasExtraRow() ? 1 : 0);
}

std::shared_ptr<sLocation> LocationsVC::locationForRow(int row) const
{
    // With an extra row on top, row 1 is the first location, and row 0 gives index -1 and so null.
    int index = row - (hasExtraRow() ? 1 : 0);
    auto list = listedLocations();
    if (index < 0 || index >= int(list.size()))
        return nullptr;
    return list[size_t(index)];
}

// Returns -1 for no preselection. Type 1 uses the current city and falls back to row 0 when its
// position is out of range. The other types look for the badge location.
int LocationsVC::preselectedRow() const
{
    if (m_listType == 0)
        return -1;
    auto list = listedLocations();
    if (m_listType == 1) {
        int position = cfgService::sharedCfgService()->getCityPosition();
        if (list.empty())
            return -1;
        return position >= 0 && position < int(list.size()) ? position : 0;
    }
    int selected = 0;
    for (size_t i = 0; i < list.size(); ++i) {
        if (m_highlight && list[i]->m_pCode() == m_highlight)
            selected = int(i) + 1;
    }
    return selected;
}

void LocationsVC::updateSize()
{
    // For example, five locations and an extra row on an iPad give 325 + 65, and 410 with the
    // margin at a scale of 1.
    double scaled20 = cfgService::scaleX(20);
    int rows = int(listedLocations().size());
    double height = std::floor(rowHeight() * rows);
    if (hasExtraRow())
        height = std::floor(rowHeight() + height);
    height = std::floor(height + scaled20);
    // The limit is not scaled. Ten locations on a phone need 450 plus the margin, which is cut to
    // 400 on smaller models; the rest is reached by scrolling.
    double maximum = 400;
    if (cfgService::isIPad())
        maximum = cfgService::isLandscape() ? 600 : 800;
    else if (cfgService::isIPhone5Inch() || cfgService::isIPhoneX() || cfgService::isIPhoneXR()
        || cfgService::isIPhoneXMax())
        maximum = 600;
    height = std::min(height, maximum);
    double width = cfgService::scaleX(m_listType <= 1 ? 300 : 250);
    setPreferredContentSize(zx::Size(width, height));
}

void LocationsVC::loadView()
{
    zx::Rect frame(zx::Point(), preferredContentSize());
    auto blurred = std::make_shared<BTBlurredView>(frame, m_backgroundView, zx::Point(0, 0), true);
    blurred->setM_ebsStyle(1);
    blurred->setDelegateBlurredView(this);
    setView(blurred);
}

void LocationsVC::viewDidLoad()
{
    commonView::viewDidLoad();
    bool pad = cfgService::isIPad();
    double dx = pad ? 0 : cfgService::scaleX(10);
    double x = pad ? 0 : cfgService::scaleX(5);
    // On a phone the inset takes 10 from each side, then the left edge is moved back to 5. At a
    // scale of 1 a width of 300 gives a table from 5 to 285, leaving more room on the right.
    zx::Rect frame = view()->bounds().insetBy(dx, cfgService::scaleX(5));
    frame.origin.x = x;
    // The main list follows the main screen's look; the maps are light.
    auto cfg = cfgService::sharedCfgService();
    m_eclColorScheme = cfg->getColorScheme();
    // Modes 2 and 3 force scheme 1, which gives black text. The list type is checked last, so
    // every list but the main one ends with scheme 0 and white text.
    int mode = cfg->getGUIMode();
    if (mode == 2 || mode == 3)
        m_eclColorScheme = 1;
    if (m_listType != kMainList)
        m_eclColorScheme = 0;
    m_table = zx::TableView::create(frame);
    m_table->setDataSource(this);
    m_table->setDelegate(this);
    // Clear colours let the blurred view behind the table show through.
    m_table->setBackgroundColor(zx::Color(0, 0, 0, 0));
    m_table->setSeparatorColor(zx::Color(0, 0, 0, 0));
    m_table->setSeparatorStyle(zx::TableViewCellSeparatorStyle::None);
    m_table->setShowsHorizontalScrollIndicator(false);
    view()->addSubview(m_table);
}

void LocationsVC::viewWillAppear(bool)
{
    int row = preselectedRow();
    // Covers both -1 and an empty list, where row 0 does not exist.
    if (row < 0 || row >= getNumberOfRows())
        return;
    // The rows must be laid out before the selection can scroll to one of them.
    m_table->layoutIfNeeded();
    m_table->selectRowAtIndexPath(zx::IndexPath(0, row), false,
        row == 0 ? zx::TableViewScrollPosition::Top : zx::TableViewScrollPosition::Middle);
}

unsigned LocationsVC::supportedInterfaceOrientations()
{
    return zx::InterfaceOrientationMaskPortrait;
}

std::shared_ptr<zx::TableViewCell> LocationsVC::cellForRowAtIndexPath(zx::TableView&, const zx::IndexPath& indexPath)
{
    int row = indexPath.row;
    int count = getNumberOfRows();
    // A single row is both first and last; it counts as "First", and setSingle below tells the
    // background so.
    const char* kind = row == 0 ? "First" : row == count - 1 ? "Last" : "Cell";
    auto cell = std::make_shared<myCellPopOver>(kind);
    if (row == 0 || row == count - 1) {
        auto background = RoundedBackgroundView::create();
        background->setFirst(row == 0);
        background->setSingle(count < 2);
        background->setCellBackgroundColor(zx::Color(0, 0, 0, 0));
        auto selected = RoundedBackgroundSelectedGrayView::create();
        selected->setFirst(row == 0);
        selected->setSingle(count < 2);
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
    auto* text = cell->textLabel();
    auto* detail = cell->detailTextLabel();
    for (auto* label : { text, detail }) {
        label->setBackgroundColor(zx::Color(0, 0, 0, 0));
        if (m_eclColorScheme == 1)
            label->setTextColor(zx::Color(0, 0, 0));
        else if (m_eclColorScheme == 0)
            label->setTextColor(zx::Color(1, 1, 1));
        label->setHighlightedTextColor(zx::Color(0.25, 0.25, 0.25));
    }
    text->setFont(cfgScreen::defaultFontOfSize(18, 14));
    detail->setFont(cfgScreen::defaultFontOfSize(14, 10, 2));
    // The extra row stands for no particular location: "(Auto)" in types 4 and 5, otherwise
    // "(None)". It returns before any location data is set.
    if (row == 0 && hasExtraRow()) {
        bool automatic = m_listType == 4 || m_listType == 5;
        text->setText(CTessalyLanguage::sharedLanguage()->translateFrom(automatic ? "(Auto)" : "(None)"));
        text->setTextAlignment(zx::TextAlignment::Center);
        return cell;
    }
    auto location = locationForRow(row);
    // A row without a location stays blank instead of failing.
    if (!location)
        return cell;
    cell->setM_pCode(location->m_pCode());
    cell->setM_pGUID(location->m_pGUID());
    text->setText(location->m_pName().value_or(""));
    cell->setProviderType(cfgService::getProviderFromLocation(location->m_pCode()));
    cell->setRightToLeft(CTessalyLanguage::sharedLanguage()->isRTL());
    return cell;
}

void LocationsVC::didSelectRowAtIndexPath(zx::TableView&, const zx::IndexPath& indexPath)
{
    if (!m_delegate)
        return;
    if (indexPath.row == 0 && hasExtraRow()) {
        m_delegate->selectedLocation(std::nullopt);
        return;
    }
    auto location = locationForRow(indexPath.row);
    // The delegate gets no value both for the extra row and for a row whose location can't be
    // found.
    m_delegate->selectedLocation(location ? location->m_pGUID() : std::nullopt);
}

std::optional<zx::ImagePtr> LocationsVC::blurImageForBlurredView(BTBlurredView&, const zx::ImagePtr& image)
{
    if (!image)
        return nullptr;
    return lightRows() ? image->lightEffect() : image->darkEffect();
}

void LocationsVC::contentOverflow(int)
{
    // The table gives up its insets and fills the whole view. It is null until viewDidLoad has
    // run.
    if (m_table)
        m_table->setFrame(view()->bounds());
}
