/*
 * Builds and dresses the rows, tables and buttons of the settings lists. A row's position in its
 * list gives a kind string, which is handed to the new cell and also decides its background;
 * setting rows start from such a cell and add a translated title and a bound switch. Faces and
 * scaled sizes come from cfgScreen and cfgService, translations from the shared language object.
 * No state is kept between calls, so a row has to be made again when its position or the list's
 * length changes.
 */
#include "settings-kit/SettingsListCells.h"

#include "i18n/CTessalyLanguage.h"

#include "controls/RoundedBackgroundSelectedView.h"
#include "controls/RoundedBackgroundView.h"
#include "settings/cfgService.h"

#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Label.h"
#include "platform/ui/LayoutLoader.h"
#include "platform/ui/Switch.h"
#include "platform/ui/TableView.h"
#include "settings/screen/cfgScreen.h"

const zx::Color SettingsListCells::kDetailGrey = zx::Color::fromHex(0x767676);

std::shared_ptr<zx::TableViewCell> SettingsListCells::makeSettingRowCell(
    zx::SettingBindings& bindings, const zx::SettingBindings::ListRow& listRow, int row, int count)
{
    auto cell = makeCell(zx::TableViewCellStyle::Default, row, count);
    cell->setSelectionStyle(zx::TableViewCellSelectionStyle::None);
    cell->textLabel()->setText(CTessalyLanguage::sharedLanguage()->translateFrom(listRow.title));
    fitWidth(*cell->textLabel());
    auto toggle = zx::Switch::create();
    // The switch carries the row's title as its own label, because the visible title belongs to a
    // different view.
    toggle->setAccessibilityLabel(cell->textLabel()->text());
    // A key the store does not offer (a row made in code) shows no switch.
    if (!bindings.bind(toggle, listRow.key))
        cell->setAccessoryView(toggle);
    return cell;
}

// The first row is tested before the last, so the only row of a list is "First": with a count of
// 1, row 0 would pass both tests. With a count of 3, rows 0, 1 and 2 give "First", "Cell" and
// "Last". makeCell compares these strings, so both places change together.
const char* SettingsListCells::kindForRow(int row, int count)
{
    if (row == 0)
        return "First";
    if (row == count - 1)
        return "Last";
    return "Cell";
}

std::shared_ptr<zx::TableViewCell> SettingsListCells::makeCell(zx::TableViewCellStyle style, int row, int count)
{
    std::string kind = kindForRow(row, count);
    auto cell = zx::TableViewCell::create(style, kind);
    if (kind == "Cell") {
        auto background = zx::View::create();
        background->setBackgroundColor(zx::Color(1, 1, 1));
        cell->setBackgroundView(background);
    } else {
        bool first = kind == "First";
        auto background = RoundedBackgroundView::create();
        background->setFirst(first);
        // A list of one row arrives here as "First"; this flag is what tells it from the top row
        // of a longer list.
        background->setSingle(count < 2);
        auto selected = RoundedBackgroundSelectedView::create();
        selected->setFirst(first);
        selected->setSingle(count < 2);
        cell->setBackgroundView(background);
        cell->setSelectedBackgroundView(selected);
    }
    // The rounded backgrounds draw nothing of their own: the cell's white shows.
    cell->setBackgroundColor(zx::Color(1, 1, 1));
    cell->textLabel()->setBackgroundColor(zx::Color(0, 0, 0, 0));
    cell->textLabel()->setTextColor(zx::Color(0, 0, 0));
    // A style may come without a detail label, hence the null test here and in setFonts.
    if (auto* detail = cell->detailTextLabel()) {
        detail->setBackgroundColor(zx::Color(0, 0, 0, 0));
        // The system's detail grey stands at 3.3:1 on the white rows; this is
        // the nearest grey that reads at 4.5:1.
        if (style == zx::TableViewCellStyle::Value1)
            detail->setTextColor(kDetailGrey);
    }
    setFonts(*cell, 18, 14);
    return cell;
}

zx::Font SettingsListCells::font(float phoneSize, float padSize)
{
    return cfgScreen::defaultFontOfSize(phoneSize, padSize);
}

void SettingsListCells::setFonts(zx::TableViewCell& cell, float phoneSize, float padSize)
{
    cell.textLabel()->setFont(font(phoneSize, padSize));
    if (auto* detail = cell.detailTextLabel())
        detail->setFont(font(phoneSize, padSize));
}

void SettingsListCells::fitWidth(zx::Label& label)
{
    label.setAdjustsFontSizeToFitWidth(true);
    label.setMinimumScaleFactor(0.5);
}

void SettingsListCells::setChecked(zx::TableViewCell& cell, bool checked)
{
    cell.setAccessoryType(checked ? zx::TableViewCellAccessoryType::Checkmark : zx::TableViewCellAccessoryType::None);
}

void SettingsListCells::styleTable(zx::TableView& table, bool rowHeight)
{
    table.setBackgroundColor(zx::Color(0, 0, 0, 0));
    table.setSeparatorStyle(zx::TableViewCellSeparatorStyle::None);
    table.setSeparatorColor(zx::Color(0, 0, 0, 0));
    table.setShowsVerticalScrollIndicator(false);
    table.setShowsHorizontalScrollIndicator(false);
    // Without the flag the table keeps the row height it had, which leaves the choice to the
    // caller.
    if (rowHeight)
        table.setRowHeight(cfgService::scaleX(cfgService::isIPad() ? 30 : 40));
}

// The button's handler owns the action and drops the button argument. The action must not be
// empty, since calling an empty std::function throws, and whatever it captures by pointer has to
// outlive the button.
std::shared_ptr<zx::BarButtonItem> SettingsListCells::okButton(std::function<void()> action)
{
    // The title bar reads in the interface language ("موافق" in Arabic).
    auto item = zx::BarButtonItem::withTitle(CTessalyLanguage::sharedLanguage()->translateFrom("OK"),
        zx::BarButtonItemStyle::Done, [action = std::move(action)](zx::BarButtonItem&) { action(); });
    item->setTintColor(zx::Color(1, 1, 1));
    return item;
}

// Splits at single spaces and puts each space back, so runs of spaces survive: "new  york" is
// handled as "new", "" and "york". A word that capitalizedString gives no answer for is kept as it
// was. The last word ends at the text's size, and the loop leaves there before adding a space.
std::string SettingsListCells::capitalizedWords(const std::string& text)
{
    std::string result;
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find(' ', start);
        if (end == std::string::npos)
            end = text.size();
        std::string word = text.substr(start, end - start);
        result += cfgService::capitalizedString(word).value_or(word);
        if (end == text.size())
            break;
        result += ' ';
        start = end + 1;
    }
    return result;
}

// A right-to-left mark makes the line read right to left whatever the
// title's script, so that the sign takes the mirrored form at its left end.
std::string SettingsListCells::forwardTitle(const std::string& title)
{
    // For "Maps" the result is "Maps >", or the same characters behind an invisible mark when
    // reading right to left; code comparing titles has to allow for that mark.
    bool rightToLeft = zx::LayoutLoader::direction() == zx::LayoutLoader::Direction::RightToLeft;
    return (rightToLeft ? "\u200F" : "") + title + " >";
}
