#pragma once

#include "settings-kit/PreferencesScreen.h"

#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/TableViewDelegate.h"

namespace zx {
class TableView;
}

// The advanced options: weather data, user interface, follow-me, network and
// the update interval, each a row that pushes its screen with this menu's
// delegate. The interval row shows the current interval.
class advOptionsMenu : public PreferencesScreen, public zx::TableViewDataSource, public zx::TableViewDelegate {
public:
    static constexpr int kRowCount = 5;

    advOptionsMenu();
    ~advOptionsMenu() override;

    zx::TableView* m_tableView() const { return m_table.get(); }
    // The class of the screen a row pushes.
    static const char* screenForRow(int row);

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
