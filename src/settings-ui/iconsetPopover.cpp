/*
 * Builds the popover's view, fills its three rows and passes a tap on to the delegate. The
 * constructor fixes the preferred size, which loadView then uses for the blurred root view and the
 * table inside it. Rows are built from kSetRows; the cell carries its set number and a selected
 * flag, which didSelectRowAtIndexPath and willDisplayCell read back. The colour scheme is read
 * once in loadView and used for both the blur and the text colour.
 */
#include "settings-ui/iconsetPopover.h"

#include "settings-kit/SettingsListCells.h"

#include "settings-ui/iconsetCellType.h"

#include "controls/BTBlurredView.h"
#include "controls/RoundedBackgroundSelectedGrayView.h"
#include "controls/RoundedBackgroundView.h"
#include "i18n/CTessalyLanguage.h"
#include "settings/TranslatorAdapter.h"
#include "settings/cfgService.h"

#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "settings/eIconset.h"
#include "settings/screen/cfgScreen.h"

namespace {

struct SetRow {
    int iconset;
    const char* picture;
};

// The index is the table row, so row 2 gives set 3. The range check in cellForRowAtIndexPath and
// getModeCount both count on three entries.
constexpr SetRow kSetRows[] = { { 1, "classic_sun_32_1" }, { 2, "symbols_sun_32_1" }, { 3, "sun50" } };

} // namespace

iconsetPopover::iconsetPopover(const std::string&)
{
    cfgService::sharedCfgService()->loadPrefs();
    updateSize();
}

iconsetPopover::~iconsetPopover()
{
    // The root view shares ownership of the table, which may therefore outlive this object, so its
    // raw pointers back here are cleared. It is null if loadView did not run.
    if (m_table) {
        m_table->setDataSource(nullptr);
        m_table->setDelegate(nullptr);
    }
}

double iconsetPopover::rowHeight()
{
    return cfgService::scaleX(60);
}

void iconsetPopover::updateSize()
{
    double width = cfgService::scaleX(cfgService::isIPad() ? 200 : 150);
    // The height is that of the rows together, three times scaleX(60), so the whole list fits
    // without scrolling.
    setPreferredContentSize(zx::Size(width, rowHeight() * getModeCount()));
}

void iconsetPopover::loadView()
{
    zx::Size size = preferredContentSize();
    auto root = std::make_shared<BTBlurredView>(zx::Rect(0, 0, size.width, size.height), m_backgroundView, zx::Point());
    root->setM_ebsStyle(1);
    root->setDelegateBlurredView(this);
    m_table = zx::TableView::create(root->bounds());
    m_table->setDataSource(this);
    m_table->setDelegate(this);
    root->addSubview(m_table);
    m_colorScheme = cfgService::sharedCfgService()->getColorScheme();
    setView(root);
}

void iconsetPopover::viewDidLoad()
{
    commonView::viewDidLoad();
    m_table->setBackgroundColor(zx::Color(0, 0, 0, 0));
    m_table->setSeparatorColor(zx::Color(0, 0, 0, 0));
    m_table->setSeparatorStyle(zx::TableViewCellSeparatorStyle::None);
    m_table->setShowsHorizontalScrollIndicator(false);
}

unsigned iconsetPopover::supportedInterfaceOrientations()
{
    return zx::InterfaceOrientationMaskPortrait;
}

std::optional<zx::ImagePtr> iconsetPopover::blurImageForBlurredView(BTBlurredView&, const zx::ImagePtr& image)
{
    // This gives an optional that holds a null image, which is not the same answer as an empty
    // optional (std::nullopt).
    if (!image)
        return nullptr;
    return m_colorScheme != 0 ? image->lightEffect() : image->darkEffect();
}

std::shared_ptr<zx::TableViewCell> iconsetPopover::cellForRowAtIndexPath(zx::TableView&, const zx::IndexPath& indexPath)
{
    int row = indexPath.row;
    auto cell = std::make_shared<iconsetCellType>(zx::TableViewCellStyle::Subtitle, "iconset");
    // The first and last rows get the rounded views, told apart by setFirst; the middle row gets a
    // plain clear view and no selected background of its own.
    if (row == 0 || row == 2) {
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
    text->setTextAlignment(zx::TextAlignment::Center);
    text->setFont(cfgScreen::defaultFontOfSize(12, 11));
    SettingsListCells::fitWidth(*text);
    cell->detailTextLabel()->setTextColor(zx::Color(1, 1, 1));
    cell->detailTextLabel()->setHighlightedTextColor(zx::Color(0, 0, 0));
    // Another row gets the styled cell without text, so kSetRows is not read out of bounds.
    if (row < 0 || row > 2)
        return cell;
    const auto& entry = kSetRows[row];
    cell->m_eIconset = entry.iconset;
    // The widgets have their own setting; the forecast clock's screen reads getIconset instead.
    cell->m_blSelected = entry.iconset == cfgService::sharedCfgService()->getIconsetWidget();
    auto lang = CTessalyLanguage::sharedLanguage();
    TranslatorAdapter<CTessalyLanguage> adapter(lang);
    text->setText(entry.iconset == eisStandard
            ? cfgService::iconset2Str(1, &adapter)
            : lang->translateFrom(entry.iconset == eisSymbols ? "Symbols" : "Photo"));
    cell->imageView()->setImage(cfgScreen::imageNamedForDevice(std::string(entry.picture)));
    return cell;
}

void iconsetPopover::willDisplayCell(zx::TableView& table, zx::TableViewCell& cell, const zx::IndexPath& indexPath)
{
    auto* row = dynamic_cast<iconsetCellType*>(&cell);
    // The selection is made as the cell comes up, without animation or scrolling, so the stored
    // set shows as selected when the popover opens.
    if (row && row->m_blSelected)
        table.selectRowAtIndexPath(indexPath, false, zx::TableViewScrollPosition::None);
}

void iconsetPopover::didSelectRowAtIndexPath(zx::TableView& table, const zx::IndexPath& indexPath)
{
    if (!m_delegate)
        return;
    // The set number is taken from the cell, not worked out from the row; if the table returns no
    // such cell, nothing is reported.
    auto* cell = dynamic_cast<iconsetCellType*>(table.cellForRowAtIndexPath(indexPath));
    if (cell)
        m_delegate->selectedIconset(cell->m_eIconset);
}
