#pragma once

#include <string>

namespace zx {
class TableView;
class View;
}

// Hears about taps on the headers of a folding table. A view inside a header
// that takes this role gets the tap itself, as a touch.
class TapDelegate {
public:
    virtual ~TapDelegate() = default;
    // A header view was tapped; the identifier is its section key.
    virtual void tappedWithIdentifier(zx::View* view, const std::string& identifier) { }
    // The table shows the header of a section again and asks its owner to refresh it.
    virtual void viewForHeaderInSectionEx(zx::TableView& tableView, int section, zx::View* view, bool blUpdateOnly) { }
};
