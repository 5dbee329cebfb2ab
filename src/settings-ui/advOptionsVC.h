/*
 * Declares a settings screen that is data source and delegate for its own two-row pressure table,
 * while a second table is served by a humidityDS it owns. The accessors hand out raw pointers that
 * stay owned by the screen.
 */
#pragma once

#include "settings-kit/PreferencesScreen.h"

#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/TableViewDelegate.h"

class humidityDS;

namespace zx {
class TableView;
}

// Weather data: pressure at the sea level or at the location's own level
// (served here), humidity or dew point (served by humidityDS).
class advOptionsVC : public PreferencesScreen, public zx::TableViewDataSource, public zx::TableViewDelegate {
public:
    advOptionsVC();
    ~advOptionsVC() override;

    zx::TableView* m_tableView() const { return m_table.get(); }
    zx::TableView* m_tableViewHumidity() const { return m_humidityTable.get(); }
    humidityDS* m_humidityDS() const { return m_humidity.get(); }

    void viewDidLoad() override;

    // Must agree with the row count given to makeCell and with the range check in
    // didSelectRowAtIndexPath.
    int numberOfRowsInSection(zx::TableView&, int) override { return 2; }
    std::shared_ptr<zx::TableViewCell> cellForRowAtIndexPath(zx::TableView&, const zx::IndexPath&) override;
    void didSelectRowAtIndexPath(zx::TableView&, const zx::IndexPath&) override;
    zx::TableViewCellEditingStyle editingStyleForRowAtIndexPath(zx::TableView&, const zx::IndexPath&) override
    {
        return zx::TableViewCellEditingStyle::None;
    }

private:
    // Null until viewDidLoad creates it. The humidity table gets only a raw pointer to it, so this
    // member has to hold it while the table is in use.
    std::shared_ptr<humidityDS> m_humidity;
    std::shared_ptr<zx::TableView> m_humidityTable;
    std::shared_ptr<zx::TableView> m_table;
};
