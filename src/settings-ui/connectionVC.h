#pragma once

#include "settings-kit/PreferencesScreen.h"

#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/TableViewDelegate.h"

namespace zx {
class TableView;
}

// How often forecasts reload: at every start, manually, or every 10 minutes
// up to every 24 hours (the store's "update" setting). The three-minute
// interval is never offered here, though a stored one stays in force.
class connectionVC : public PreferencesScreen, public zx::TableViewDataSource, public zx::TableViewDelegate {
public:
    static constexpr int kRowCount = 9;

    connectionVC();
    ~connectionVC() override;

    zx::TableView* m_tableView() const { return m_table.get(); }

    void viewDidLoad() override;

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
