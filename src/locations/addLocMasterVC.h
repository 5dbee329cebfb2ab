#pragma once

#include "locations/commonGeosearchView.h"

#include "platform/ui/TableView.h"
#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/TableViewDelegate.h"

// "Add City": the first step of adding a location while no follow-me location
// exists. "Manually" opens the place search; "Follow Me" adds the follow-me
// location, whose forecast follows the device's position, with the provider
// the user picks.
class addLocMasterVC : public commonGeosearchView, public zx::TableViewDataSource, public zx::TableViewDelegate {
public:
    static constexpr int kFollowMeDialogTag = 954;

    addLocMasterVC();
    ~addLocMasterVC() override;

    zx::TableView* m_tableView() const { return m_table.get(); }
    bool m_blShowCurrentLocation() const { return m_showCurrentLocation; }
    bool isNavigationController() const { return m_isNavigationController; }
    void setIsNavigationController(bool pushed) { m_isNavigationController = pushed; }
    // Not owned; set by the side menu only.
    XPGeoNamesSearchControllerDelegate* m_geoNamesLookupDelegate { nullptr };

    void viewDidLoad() override;
    void viewWillLayoutSubviews() override;
    void done() override;
    void alertViewDidDismissWithButtonIndex(PaneAlertView& dialog, int index) override;

    int numberOfRowsInSection(zx::TableView&, int section) override;
    std::shared_ptr<zx::TableViewCell> cellForRowAtIndexPath(zx::TableView&, const zx::IndexPath&) override;
    double heightForRowAtIndexPath(zx::TableView&, const zx::IndexPath&) override;
    void didSelectRowAtIndexPath(zx::TableView&, const zx::IndexPath&) override;
    zx::TableViewCellEditingStyle editingStyleForRowAtIndexPath(zx::TableView&, const zx::IndexPath&) override
    {
        return zx::TableViewCellEditingStyle::None;
    }

    // The follow-me codes in the order the dialog offers their providers.
    static std::pair<std::string, std::string> followMeCodesInDialogOrder();

private:
    void openSearch();
    void askForFollowMeProvider();

    std::shared_ptr<zx::TableView> m_table;
    bool m_showCurrentLocation { false };
    bool m_isNavigationController { false };
};
