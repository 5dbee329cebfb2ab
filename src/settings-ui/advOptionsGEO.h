/*
 * Declares a settings screen that is its own table data source and delegate. The row count is
 * fixed and answered inline, while cells, taps and saving are handled in the source file.
 */
#pragma once

#include "settings-kit/PreferencesScreen.h"

#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/TableViewDelegate.h"

namespace zx {
class Label;
class TableView;
}

// Where the follow-me location's name comes from: chosen automatically, the
// system's reverse geocoder, or the place-name service. Each tap is stored
// and saved at once.
class advOptionsGEO : public PreferencesScreen, public zx::TableViewDataSource, public zx::TableViewDelegate {
public:
    // Sizes the provider name array as well as the table, and bounds the row checks. Raising it
    // without adding a name there leaves a null entry in the array.
    static constexpr int kRowCount = 3;

    advOptionsGEO();
    ~advOptionsGEO() override;

    zx::TableView* m_tableView() const { return m_table.get(); }
    zx::Label* m_pHead() const { return m_head.get(); }
    zx::Label* m_pFoot() const { return m_foot.get(); }

    void viewDidLoad() override;
    void switchValueChanged();

    int numberOfRowsInSection(zx::TableView&, int) override { return kRowCount; }
    double heightForRowAtIndexPath(zx::TableView&, const zx::IndexPath&) override;
    std::shared_ptr<zx::TableViewCell> cellForRowAtIndexPath(zx::TableView&, const zx::IndexPath&) override;
    void didSelectRowAtIndexPath(zx::TableView&, const zx::IndexPath&) override;
    zx::TableViewCellEditingStyle editingStyleForRowAtIndexPath(zx::TableView&, const zx::IndexPath&) override
    {
        // The rows are a fixed choice, so no delete or insert control is offered.
        return zx::TableViewCellEditingStyle::None;
    }

private:
    // Filled from the layout by the outlets registered in the constructor. The table is created in
    // viewDidLoad if it is still null; the two captions may stay null and are then skipped.
    std::shared_ptr<zx::TableView> m_table;
    std::shared_ptr<zx::Label> m_head, m_foot;
};
