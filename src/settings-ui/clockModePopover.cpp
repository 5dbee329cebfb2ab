/*
 * Builds a popover listing the clock's display modes over a blurred background and reports the
 * chosen one to a delegate. Rows are turned into modes by modeForRow, and each cell carries its
 * mode, so selection and toggling work without the row number. Two modes also have an icon button
 * that switches a second value, which is written to the settings here and not through the
 * delegate. The widget flag decides which pair of settings is read and written. The provider type
 * must be set before the size is computed, because it can change the number of rows.
 */
#include "settings-ui/clockModePopover.h"

#include "settings-ui/clockModeCellType.h"

#include "controls/BTBlurredView.h"
#include "controls/RoundedBackgroundSelectedGrayView.h"
#include "controls/RoundedBackgroundView.h"
#include "i18n/CTessalyLanguage.h"
#include "settings/cfgService.h"
#include "settings/screen/cfgScreen.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"

namespace {

// Ties a mode number to its label, the base name of its icon and whether the label may wrap onto
// two lines.
struct ModeRow {
    int mode;
    const char* text;
    const char* icon;
    bool twoLines;
};

constexpr ModeRow kModeRows[] = {
    { 0, "Temperature", "ticon", false },
    { 1, "Feels like", "wcicon", false },
    { 2, "Chance precipitation", "ppcpicon", true },
    { 3, "UV", "uvicon", false },
    { 4, "Wind", "wicon", false },
    { 5, "Geomagnetic", "geo_icon", false },
    { 6, "Precipitation amounts", "ppcpamounticon", true },
    { 7, "Humidity", "rhicon", false },
    { 8, "Dew point", "dewpicon", false },
};

// Searches by mode number and not by position, and gives null for -1 or any other unknown mode.
const ModeRow* rowForMode(int mode)
{
    for (const auto& row : kModeRows) {
        if (row.mode == mode)
            return &row;
    }
    return nullptr;
}

} // namespace

clockModePopover::clockModePopover()
    : commonView("clockModePopover")
{
    cfgService::sharedCfgService()->loadPrefs();
    // A first size for the default provider; forClock computes it again once the real provider is
    // known.
    updateSize();
}

clockModePopover::~clockModePopover()
{
    // The table is created in loadView, so it is null if the view was never loaded. Otherwise it
    // is shared with the view and must not keep pointers to this object.
    if (m_table) {
        m_table->setDataSource(nullptr);
        m_table->setDelegate(nullptr);
    }
}

int clockModePopover::modeForRow(int row) const
{
    // Rows outside the list give -1, for which rowForMode finds no entry.
    if (row < 0 || row >= getModeCount())
        return -1;
    // Provider 1 has no precipitation amounts: the rows below move up.
    if (m_provider == 1 && row >= 6)
        return row + 1;
    return row;
}

std::shared_ptr<clockModePopover> clockModePopover::forClock(
    zx::View* background, clockModePopoverDelegate* delegate, int providerType)
{
    auto popover = std::make_shared<clockModePopover>();
    popover->setM_pBackgroundView(background);
    popover->setDelegate(delegate);
    popover->setM_ewpProviderType(providerType);
    // Needed after the provider type is set, since the height is the row height times the number
    // of modes.
    popover->updateSize();
    return popover;
}

void clockModePopover::updateSize()
{
    double width = cfgService::isIPad() ? 250 : 150;
    setPreferredContentSize(
        zx::Size(cfgService::scaleMap(float(width)), cfgService::scaleMap(float(kRowHeight * getModeCount()))));
}

void clockModePopover::loadView()
{
    // The view takes the preferred size as it stands now, so the provider must have been chosen
    // before the view is loaded.
    zx::Rect frame(zx::Point(), preferredContentSize());
    auto blurred = std::make_shared<BTBlurredView>(frame, m_backgroundView, zx::Point(0, 0), true);
    blurred->setM_ebsStyle(1);
    blurred->setDelegateBlurredView(this);
    setView(blurred);
    m_table = zx::TableView::create(frame);
    m_table->setDataSource(this);
    m_table->setDelegate(this);
    // Read once for each load of the view; cells and the blur effect use this copy, so a later
    // change of scheme does not show in an open popover.
    m_colorScheme = cfgService::sharedCfgService()->getColorScheme();
    blurred->addSubview(m_table);
}

void clockModePopover::viewDidLoad()
{
    commonView::viewDidLoad();
    m_table->setBackgroundColor(zx::Color(0, 0, 0, 0));
    m_table->setSeparatorColor(zx::Color(0, 0, 0, 0));
    m_table->setSeparatorStyle(zx::TableViewCellSeparatorStyle::None);
    m_table->setShowsHorizontalScrollIndicator(false);
}

bool clockModePopover::shouldAutorotateToInterfaceOrientation(zx::DeviceProfile::Orientation orientation)
{
    return orientation == zx::DeviceProfile::Orientation::Portrait;
}

// The mode and the second value are stored separately for the widget and for the clock, and this
// flag picks the set.
int clockModePopover::currentMode()
{
    auto cfg = cfgService::sharedCfgService();
    return m_widget ? cfg->getClockModeWidget() : cfg->getClockMode();
}

int clockModePopover::currentSecondValue()
{
    auto cfg = cfgService::sharedCfgService();
    return m_widget ? cfg->get2ClockModeWidget() : cfg->get2ClockMode();
}

std::shared_ptr<zx::TableViewCell> clockModePopover::cellForRowAtIndexPath(
    zx::TableView&, const zx::IndexPath& indexPath)
{
    int row = indexPath.row;
    int count = getModeCount();
    // The first and last rows get their own identifiers because they carry the rounded backgrounds
    // built below; the rows between have a plain one.
    const char* kind = row == 0 ? "First" : row == count - 1 ? "Last" : "Cell";
    auto cell = std::make_shared<clockModeCellType>(kind);
    if (row == 0 || row == count - 1) {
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
    auto* text = cell->textLabel();
    text->setBackgroundColor(zx::Color(0, 0, 0, 0));
    text->setTextColor(m_colorScheme == 1 ? zx::Color(0, 0, 0) : zx::Color(1, 1, 1));
    text->setHighlightedTextColor(zx::Color(0, 0, 0));
    text->setFont(cfgScreen::defaultFontOfSize(12, 7));

    const ModeRow* mode = rowForMode(modeForRow(row));
    // A row without a mode is returned with its styling but no text or icon, and its mode stays at
    // the default 0.
    if (!mode)
        return cell;
    text->setText(CTessalyLanguage::sharedLanguage()->translateFrom(mode->text));
    text->setNumberOfLines(mode->twoLines ? 2 : 1);
    text->setTextAlignment(mode->twoLines ? zx::TextAlignment::Left : zx::TextAlignment::Center);
    text->setLineBreakMode(mode->twoLines ? zx::LineBreakMode::WordWrap : zx::LineBreakMode::TruncateTail);
    text->setAdjustsFontSizeToFitWidth(true);
    text->setMinimumScaleFactor(0.5);
    // Selection, layout and the icon button all go by this number afterwards.
    cell->setM_epv(mode->mode);
    cell->setM_blSelected(mode->mode == currentMode());
    auto* image = cell->imageView();
    image->setHidden(false);
    // The pad's rows shrink their icons from the double-size artwork.
    const char* size = cfgService::isIPad() ? "@2x" : "";
    if (mode->mode != 2 && mode->mode != 3) {
        // Each icon has a drawing for a light ground ("_w"): the light colour
        // scheme's rows and the grey selection take it, as their text turns black.
        std::string light = std::string(mode->icon) + "_w" + size;
        image->setImage(cfgScreen::imageNamedForDevice(m_colorScheme == 1 ? light : std::string(mode->icon) + size));
        image->setHighlightedImage(cfgScreen::imageNamedForDevice(light));
        return cell;
    }
    // Modes 2 and 3, precipitation chance and UV, show whether they are the second value through
    // the "-on" or "-off" drawing instead of the light and dark pair.
    bool on = currentSecondValue() == mode->mode;
    image->setImage(cfgScreen::imageNamedForDevice(std::string(mode->icon) + (on ? "-on" : "-off") + size));
    // The icon is what the user sees and taps; the plain button under it takes the tap.
    auto toggle = zx::Button::create(zx::ButtonType::Custom, image->frame());
    // The tag carries the mode to buttonPressedAction and lets the cell find the button: mode 3
    // gives 9540720.
    toggle->setTag(clockModeCellType::kToggleTagBase + mode->mode);
    toggle->addAction(
        [this](zx::Control& sender, zx::ControlEvents) { buttonPressedAction(sender); }, zx::ControlEventTouchUpInside);
    cell->contentView()->insertSubviewBelowSubview(toggle, image);
    return cell;
}

void clockModePopover::willDisplayCell(zx::TableView&, zx::TableViewCell& cell, const zx::IndexPath&)
{
    // The selected state is applied just before display, without animation, so that the current
    // mode appears highlighted when the list opens.
    if (auto* row = dynamic_cast<clockModeCellType*>(&cell); row && row->m_blSelected())
        row->setSelected(true, false);
}

void clockModePopover::didSelectRowAtIndexPath(zx::TableView& table, const zx::IndexPath& indexPath)
{
    if (!m_delegate)
        return;
    auto* cell = dynamic_cast<clockModeCellType*>(table.cellForRowAtIndexPath(indexPath));
    // Without a cell of the expected type the delegate is given 9, which is one past the last mode
    // in the table.
    m_delegate->selectedValueType(cell ? cell->m_epv() : 9);
}

void clockModePopover::buttonPressedAction(zx::View& button)
{
    int mode = button.tag() - clockModeCellType::kToggleTagBase;
    auto cfg = cfgService::sharedCfgService();
    // Tapping the value that is already on stores -1, meaning no second value. Tapping the other
    // one replaces it, so at most one of the two is on.
    int value = mode == currentSecondValue() ? -1 : mode;
    if (m_widget) {
        cfg->set2ClockModeWidget(value);
        cfg->savePrefsEx(true);
    } else {
        cfg->set2ClockMode(value);
        cfg->savePrefs();
    }
    if (m_table)
        m_table->reloadData();
    // Only the clock's own settings trigger the clock-face update; a change made for the widget is
    // just saved.
    if (!m_widget)
        zx::NotificationCenter::defaultCenter().post(kUpdateClockFaceNotification);
}

std::optional<zx::ImagePtr> clockModePopover::blurImageForBlurredView(BTBlurredView&, const zx::ImagePtr& image)
{
    if (!image)
        return nullptr;
    // Any scheme other than 0 gets the light blur, while black row text is used for scheme 1 only.
    return m_colorScheme != 0 ? image->lightEffect() : image->darkEffect();
}

void clockModePopover::contentOverflow(int)
{
    // Fits the table to the view's present bounds, which may no longer match the frame it was
    // created with.
    if (m_table)
        m_table->setFrame(view()->bounds());
}
