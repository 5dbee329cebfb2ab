#pragma once

#include "settings-kit/PreferencesScreen.h"

#include "platform/ui/AlertViewDelegate.h"
#include "platform/ui/NavigationControllerDelegate.h"
#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/TableViewDelegate.h"

#include <memory>
#include <string>
#include <vector>

namespace zx {
class AlertView;
class TableView;
}

// The door to every settings screen: a row a group of settings, some with a
// summary of the current value, each pushing its screen (by class name,
// through SettingsScreenRegistry) with this list's delegate, so that every
// screen reports its closing straight to the opener of the list. The full
// list has 15 rows ("Options"); the push-only list two ("Push").
//
// Every cell carries in its tag the screen it opens: 1000 plus the index of
// the screen's class in the tag registry, which rows fill as they are first
// built.
//
// Rows the layout file gives the table ("rows": a title and a setting each,
// see SettingBindings) follow the full list in a section of their own, each
// with a switch bound to its setting; they open nothing.
class OptionsViewController : public PreferencesScreen,
                              public zx::TableViewDataSource,
                              public zx::TableViewDelegate,
                              public zx::NavigationControllerDelegate,
                              public zx::AlertViewDelegate {
public:
    static constexpr int kFullRowCount = 15;
    static constexpr int kPushRowCount = 2;
    static constexpr int kFirstTag = 1000;

    OptionsViewController();
    ~OptionsViewController() override;

    zx::TableView* m_tableView() const { return m_table.get(); }
    bool m_blshowPushMenuOnly() const { return m_pushOnly; }
    void setM_blshowPushMenuOnly(bool pushOnly) { m_pushOnly = pushOnly; }
    int m_eclSavedColorScheme() const { return m_savedColorScheme; }
    bool m_blShowWidget() const { return m_showWidget; }
    // The "iOS 12 or higher required" alert of the Siri row, while shown.
    zx::AlertView* siriAlert() const { return m_siriAlert.get(); }

    // The class of the screen a row opens.
    std::string screenForRow(int row) const;
    // The row texts: title and summary.
    std::string titleForRow(int row) const;
    std::string detailForRow(int row) const;
    // "C° , km/h , hPa": the temperature, wind and pressure units.
    static std::string unitsSummary();

    int getTagFor(const std::string& className);
    bool isTagFor(int tag, const std::string& className) const;
    void goOptions(int row, zx::TableViewCell& cell);

    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void languageDidChange() override;

    int numberOfSectionsInTableView(zx::TableView&) override;
    int numberOfRowsInSection(zx::TableView&, int section) override;
    std::shared_ptr<zx::TableViewCell> cellForRowAtIndexPath(zx::TableView&, const zx::IndexPath&) override;
    void didSelectRowAtIndexPath(zx::TableView&, const zx::IndexPath&) override;
    zx::TableViewCellEditingStyle editingStyleForRowAtIndexPath(zx::TableView&, const zx::IndexPath&) override
    {
        return zx::TableViewCellEditingStyle::None;
    }

    void didShowViewController(zx::NavigationController&, zx::ViewController& controller, bool animated) override;
    void alertViewDidDismissWithButtonIndex(zx::AlertView&, int) override { }

private:
    std::string listTitle() const;
    static constexpr int kSettingRowsSection = 1;
    const std::vector<zx::SettingBindings::ListRow>& settingRows();
    void takeNavigationDelegate();
    void giveUpNavigationDelegate();

    std::shared_ptr<zx::TableView> m_table;
    bool m_pushOnly { false };
    int m_savedColorScheme { -1 };
    bool m_showWidget { false };
    std::vector<std::string> m_pmapTags;
    // Weak: the stack may be going away itself, with this screen among its children.
    std::weak_ptr<zx::ViewController> m_navigationDelegateOf;
    std::shared_ptr<zx::AlertView> m_siriAlert;
};
