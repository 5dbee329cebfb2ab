#pragma once

#include "settings-kit/PreferencesScreen.h"

#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/TableViewDelegate.h"

#include <memory>
#include <string>
#include <vector>

namespace zx {
class TableView;
}

// The screens that choose the unit of one quantity (wind, pressure, size):
// one row per unit, a checkmark at the unit in force; a tap stores the unit,
// saves at once and moves the checkmark. The screen stays open.
class UnitsListScreen : public PreferencesScreen, public zx::TableViewDataSource, public zx::TableViewDelegate {
public:
    struct Unit {
        int code;
        const char* title;
        // The short name the units menu shows; untranslated when `translateDetail` is false.
        const char* detail;
        bool translateDetail;
    };

    ~UnitsListScreen() override;

    zx::TableView* m_tableView() const { return m_table.get(); }
    const std::vector<Unit>& units() const { return m_units; }

    void viewDidLoad() override;

    int numberOfRowsInSection(zx::TableView&, int) override { return int(m_units.size()); }
    std::shared_ptr<zx::TableViewCell> cellForRowAtIndexPath(zx::TableView&, const zx::IndexPath&) override;
    void didSelectRowAtIndexPath(zx::TableView&, const zx::IndexPath&) override;
    zx::TableViewCellEditingStyle editingStyleForRowAtIndexPath(zx::TableView&, const zx::IndexPath&) override
    {
        return zx::TableViewCellEditingStyle::None;
    }

    // The menu's short name of a unit code in `units` (the first row's for an unknown code).
    static std::string detailFor(const std::vector<Unit>& units, int code);

protected:
    UnitsListScreen(std::string layoutName, std::string title, std::vector<Unit> units, int titleLines);

    virtual int currentUnit() = 0;
    virtual void storeUnit(int code) = 0;

private:
    std::string m_title;
    std::vector<Unit> m_units;
    int m_titleLines;
    std::shared_ptr<zx::TableView> m_table;
};
