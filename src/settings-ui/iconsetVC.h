/*
 * Declares a screen that is source and delegate for one of its two tables and hands the other to a
 * separate object. The labels, tables and switch are filled through the outlets named in the
 * constructor, so the accessors may return null and the .cpp checks the pointers before use.
 */
#pragma once

#include "settings-kit/PreferencesScreen.h"

#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/TableViewDelegate.h"

class timeFormatDS;

namespace zx {
class Label;
class Switch;
class TableView;
}

// The forecast clock: its icon set (classic, symbols, photo), whether the
// display may sleep while the program is open, and its time format (served
// by timeFormatDS).
class iconsetVC : public PreferencesScreen, public zx::TableViewDataSource, public zx::TableViewDelegate {
public:
    iconsetVC();
    ~iconsetVC() override;

    zx::TableView* m_tableView() const { return m_table.get(); }
    zx::TableView* m_tableViewTimeFormat() const { return m_timeTable.get(); }
    zx::Switch* m_pPreventSleepSw() const { return m_sleepSwitch.get(); }
    zx::Label* m_iconHeader() const { return m_iconHeaderLabel.get(); }
    zx::Label* m_timeHeader() const { return m_timeHeaderLabel.get(); }

    void viewDidLoad() override;
    void toggleEnabledForSwitch1();

    // Asked for the icon table; the time table puts its questions to timeFormatDS. Three matches
    // kIconRows and the row checks in the .cpp.
    int numberOfRowsInSection(zx::TableView&, int) override { return 3; }
    std::shared_ptr<zx::TableViewCell> cellForRowAtIndexPath(zx::TableView&, const zx::IndexPath&) override;
    void didSelectRowAtIndexPath(zx::TableView&, const zx::IndexPath&) override;
    zx::TableViewCellEditingStyle editingStyleForRowAtIndexPath(zx::TableView&, const zx::IndexPath&) override
    {
        return zx::TableViewCellEditingStyle::None;
    }

private:
    std::shared_ptr<zx::TableView> m_table;
    std::shared_ptr<zx::TableView> m_timeTable;
    std::shared_ptr<zx::Label> m_iconHeaderLabel;
    std::shared_ptr<zx::Label> m_timeHeaderLabel;
    // Held here because the time table is given just a raw pointer to it.
    std::shared_ptr<timeFormatDS> m_timeFormatDS;
    std::shared_ptr<zx::Label> m_sleepLabel;
    std::shared_ptr<zx::Switch> m_sleepSwitch;
};
