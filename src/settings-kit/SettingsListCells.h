#pragma once

#include "platform/color/Color.h"
#include "platform/gfx/Font.h"
#include "platform/ui/SettingBindings.h"
#include "platform/ui/TableViewCell.h"

#include <functional>
#include <memory>
#include <string>

namespace zx {
class BarButtonItem;
class Label;
class TableView;
}

// The look every settings list shares: a new cell per row whose background is
// rounded at the top of the first row and at the bottom of the last one, white
// in between; the store's light face; clear tables without separators; and the
// "OK" button that closes a screen. Class operations only.
class SettingsListCells {
public:
    SettingsListCells() = delete;

    // The detail text's colour in the rows with a detail at the right.
    static const zx::Color kDetailGrey;

    // A new cell for the row of a list of `count` rows.
    static std::shared_ptr<zx::TableViewCell> makeCell(zx::TableViewCellStyle style, int row, int count);
    // The cell of a row a layout file gives a list (its "rows"): the title,
    // translated, and a switch bound to the row's setting; row `row` of `count`.
    static std::shared_ptr<zx::TableViewCell> makeSettingRowCell(
        zx::SettingBindings& bindings, const zx::SettingBindings::ListRow& listRow, int row, int count);
    // "First", "Last" or "Cell".
    static const char* kindForRow(int row, int count);
    // The store's default face: `phoneSize` points on a phone, `padSize` on a pad, scaled.
    static zx::Font font(float phoneSize, float padSize);
    static void setFonts(zx::TableViewCell& cell, float phoneSize, float padSize);
    // A button's title with the sign that it leads on (" >"), pointing the
    // way the screen reads: in a right-to-left language the sign stands at the
    // line's left end and is drawn mirrored ("<").
    static std::string forwardTitle(const std::string& title);
    // A one-line text shrinks to fit its label's width, down to half its size.
    static void fitWidth(zx::Label& label);
    // Checkmark when `checked`, no accessory otherwise.
    static void setChecked(zx::TableViewCell& cell, bool checked);
    // Clear background and separators, no scroll indicators; a row height of
    // 40 points (60 on a pad) when `rowHeight` is set.
    static void styleTable(zx::TableView& table, bool rowHeight);
    // Every word with its first letter capitalised and the rest in lower case.
    static std::string capitalizedWords(const std::string& text);
    // The "OK" bar button in the done style.
    static std::shared_ptr<zx::BarButtonItem> okButton(std::function<void()> action);
};
