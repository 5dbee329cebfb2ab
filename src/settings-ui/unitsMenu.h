#pragma once

#include "settings-kit/PreferencesScreen.h"

#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/TableViewDelegate.h"

#include <string>

namespace zx {
class TableView;
}

// The units of temperature, wind, pressure and size, each row showing the
// unit in force and pushing the screen that chooses it (with this menu's
// delegate). The rows are read anew whenever the menu shows again.
class unitsMenu : public PreferencesScreen, public zx::TableViewDataSource, public zx::TableViewDelegate {
public:
    static constexpr int kRowCount = 4;

    unitsMenu();
    ~unitsMenu() override;

    zx::TableView* m_tableView() const { return m_table.get(); }
    // The class of the screen a row pushes.
    static const char* screenForRow(int row);
    // The short name of the unit in force that a row shows.
    std::string detailForRow(int row);

    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;

    int numberOfRowsInSection(zx::TableView&, int) override { return kRowCount; }
    std::shared_ptr<zx::TableViewCell> cellForRowAtIndexPath(zx::TableView&, const zx::IndexPath&) override;
    void didSelectRowAtIndexPath(zx::TableView&, const zx::IndexPath&) override;
    zx::TableViewCellEditingStyle editingStyleForRowAtIndexPath(zx::TableView&, const zx::IndexPath&) override
    {
        return zx::TableViewCellEditingStyle::None;
    }

private:
    std::shared_ptr<zx::TableView> m_table;
};
