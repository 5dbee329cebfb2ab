#pragma once

#include "locations/commonGeosearchView.h"
#include "settings-kit/PreferencesViewControllerDelegate.h"

#include "controls/KVPopoverDelegates.h"
#include "settings-kit/LocationSettingsDelegate.h"

#include "platform/ui/TableView.h"
#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/TableViewDelegate.h"

#include <memory>

class KVPopoverController;
class XPGeoNamesSearchController;
class myCell;

namespace zx {
class Button;
class ImageView;
class Timer;
}

// The list of saved locations: a row a location in the stored order, with its
// name and provider; a tap opens it on the main screen; in edit mode rows are
// renamed, deleted and moved; "plus" adds a location (through Add City while no
// follow-me location exists, else the search). Reports back only through its
// PreferencesViewControllerDelegate, which closes it.
class LocationsViewController : public commonGeosearchView,
                                public zx::TableViewDataSource,
                                public zx::TableViewDelegate,
                                public LocationSettingsDelegate,
                                public KVPopoverControllerDelegate {
public:
    LocationsViewController();
    ~LocationsViewController() override;

    // Not owned: the main screen.
    PreferencesViewControllerDelegate* delegate() const { return m_delegate; }
    void setDelegate(PreferencesViewControllerDelegate* delegate) { m_delegate = delegate; }
    zx::TableView* myTableView() const { return m_tableView.get(); }
    bool m_blautoStartAdd { false };
    bool m_blShowCurrentLocation() const { return m_showCurrentLocation; }
    XPGeoNamesSearchController* m_pSearchController() const { return m_searchController.get(); }

    void viewDidLoad() override;
    void viewWillLayoutSubviews() override;
    void viewDidAppear(bool animated) override;

    void editLocations();
    void addLocation();
    void done() override;
    void refreshAll();
    void fixCells();
    void fixCell(myCell& cell, int row, int count);
    void reloadPrefs(bool scrollToLast);
    // The settings-button picture of a U.S. location for its badge and alert.
    std::string getName(bool badge, bool alert) const;
    // The settings-button picture of a row's location.
    std::string settingsButtonImageName(bool us, bool badge, bool alert) const;
    // A row's settings button: opens the location's notification panel over
    // the row, or closes it when it is that row's panel.
    void accessoryButtonTappedForRow(int row);
    int currentPopoverCellIndex() const { return m_currentPopoverCellIndex; }
    KVPopoverController* popover() const { return m_popover.get(); }

    // The notification panel
    void iconBadgeChanged() override { reloadPrefs(false); }
    void infoClick() override;
    void infoClickMultiple() override;
    void popoverControllerDidDismissPopover(KVPopoverController&) override;

    // Table
    int numberOfRowsInSection(zx::TableView&, int section) override;
    std::shared_ptr<zx::TableViewCell> cellForRowAtIndexPath(zx::TableView&, const zx::IndexPath&) override;
    bool canMoveRowAtIndexPath(zx::TableView&, const zx::IndexPath&) override { return true; }
    void commitEditingStyle(zx::TableView&, zx::TableViewCellEditingStyle style, const zx::IndexPath&) override;
    void moveRowAtIndexPath(zx::TableView&, const zx::IndexPath& from, const zx::IndexPath& to) override;
    double heightForRowAtIndexPath(zx::TableView&, const zx::IndexPath&) override;
    void didSelectRowAtIndexPath(zx::TableView&, const zx::IndexPath&) override;

    // The codes of the follow-me location.
    static bool hasFollowMeLocation();

    // The menu picture under the list: a press shows its half pressed, a
    // release inside opens the options or About 0.1 s later, a release
    // outside shows the picture as it was.
    zx::ImageView* m_mainMenu() const { return m_menu.get(); }
    void optionsClick();
    void aboutClick();
    void optionsClickUP();
    void aboutClickUP();
    void menuClickOUT();
    void goOptions();
    void goAbout();

private:
    std::shared_ptr<zx::TableView> m_tableView;
    std::shared_ptr<zx::ImageView> m_menu;
    // The touch areas over the menu picture's halves.
    std::shared_ptr<zx::Button> m_optionsArea;
    std::shared_ptr<zx::Button> m_aboutArea;
    std::shared_ptr<zx::Timer> m_menuTimer;
    PreferencesViewControllerDelegate* m_delegate { nullptr };
    bool m_showCurrentLocation { false };
    std::shared_ptr<XPGeoNamesSearchController> m_searchController;
    std::shared_ptr<zx::Timer> m_fixCellsTimer;
    std::shared_ptr<KVPopoverController> m_popover;
    int m_currentPopoverCellIndex { -1 };

    void closePopover(bool animated);
    void showMenuPicture(const char* name);
    void openAfterMenu(void (LocationsViewController::*go)());
    void openFromPanel(bool pushOnly);
};
