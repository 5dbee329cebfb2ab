#pragma once

#include "app/ISharingCommands.h"
#include "app/SharingPopoverDelegate.h"

#include "controls/FoldingTableView.h"
#include "controls/KVPopoverDelegates.h"
#include "controls/TapDelegate.h"
#include "locations/commonGeosearchView.h"
#include "settings-kit/PreferencesViewControllerDelegate.h"

#include "platform/foundation/WeakPtrFactory.h"
#include "platform/gfx/Image.h"
#include "platform/services/MailComposer.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/AlertViewDelegate.h"
#include "platform/ui/RefreshControl.h"
#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/TableViewDelegate.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class KVPopoverController;
class NamedObserver;
class PlusShareCode;
class SlidingRootVC;
class XPGeoNamesSearchController;
class ZephyrixClockViewController;
class adCell;
class cfgService;
class locationCell;
namespace zx {
class SocialComposeSheet;
class Timer;
class View;
}

// The side menu: the root container's right panel, one table of four
// sections: the saved locations (header with add and edit buttons), the menu
// rows Options, About and What's New, the sharing row and the promotion row.
// It edits the location list, opens the settings screens in place of the main
// screen, forwards their results to it and runs every share command.
class SlidingRightVC : public commonGeosearchView,
                       public PreferencesViewControllerDelegate,
                       public TapDelegate,
                       public ISharingCommands,
                       public SharingPopoverDelegate,
                       public KVPopoverControllerDelegate,
                       public zx::MailComposeDelegate,
                       public zx::AlertViewDelegate,
                       public zx::TableViewDataSource,
                       public zx::TableViewDelegate {
public:
    static constexpr const char* kLayoutName = "SlidingRightVC";
    static constexpr int kSectionLocations = 0;
    static constexpr int kSectionMenu = 1;
    static constexpr int kSectionSharing = 2;
    static constexpr int kSectionPromotion = 3;
    static constexpr double kRefreshDelay = 0.5;
    static constexpr double kHeaderHeight = 35;
    // The device pixels of the open panel from which prepareAhead makes its
    // pictures ahead (a phone's panel at one pixel a point has fewer).
    static constexpr double kPrepareAheadPixels = 300000;

    // What the side menu reaches outside itself; tests put recording ones in.
    struct Services {
        // Opens a screen of the menu rows by class name ("whatsNewVC"), or
        // answers nullptr when the program has no such screen.
        std::function<std::shared_ptr<zx::ViewController>(const std::string& className)> makeScreen;
        // Whether a URL scheme is answered (promoted applications installed).
        std::function<bool(const std::string& scheme)> canOpenScheme;
        // Opens a store page.
        std::function<void(long storeId)> openStore;
        // Where "save image" and mail drafts are written; default: the user's pictures folder.
        std::function<std::string()> picturesFolder;
    };
    // A screen factory the program registers for a class the side menu opens
    // but does not know (the widget settings and What's New screens).
    static void registerScreen(
        const std::string& className, std::function<std::shared_ptr<zx::ViewController>()> factory);
    static bool hasScreen(const std::string& className);
    // What a share screen shown in a popover starts with.
    struct ShareScreenRequest {
        SharingPopoverDelegate* dismissDelegate { nullptr };
        zx::ImagePtr image;
        std::optional<std::string> text;
    };
    using ShareScreenFactory = std::function<std::shared_ptr<zx::ViewController>(const ShareScreenRequest&)>;
    // The photo network's login and publish screens ("IGLoginViewController",
    // "IGPublishViewController") register here; without one the command says
    // the network is not available.
    static void registerShareScreen(const std::string& className, ShareScreenFactory factory);
    static bool hasShareScreen(const std::string& className);

    explicit SlidingRightVC(std::shared_ptr<cfgService> cfg = {}, Services services = {});
    ~SlidingRightVC() override;

    FoldingTableView* m_pTableView() const { return m_tableView.get(); }
    zx::RefreshControl* m_pLocationsRefresh() const { return m_refresh.get(); }
    XPGeoNamesSearchController* m_pSearchController() const { return m_searchController.get(); }
    KVPopoverController* popoverController() const { return m_popoverController.get(); }
    PlusShareCode* m_pPlusShareCode() const { return m_plusShareCode.get(); }
    zx::MailComposer* mailComposer() const { return m_mailComposer.get(); }
    zx::SocialComposeSheet* composeSheet() const { return m_composeSheet.get(); }
    // The last alert the side menu showed (tests read its texts).
    zx::AlertView* lastAlert() const { return m_lastAlert.get(); }
    zx::Timer* refreshTimer() const { return m_refreshTimer.get(); }
    int getItemsCount();

    // The container and its main screen, when the side menu is a SlidingRootVC's panel.
    SlidingRootVC* container() const;
    ZephyrixClockViewController* mainScreen() const;

    // Makes, while the program is idle and the panel is not shown yet, what
    // its first opening would otherwise make on the frame that answers the
    // input: the panel's view and rows and the pictures its views draw
    // (backgrounds, texts, icons, blurs), drawn at `scale` pixels a point
    // and kept as the first opening would keep them. Does nothing
    // once the panel has been shown, or for a panel of fewer than
    // kPrepareAheadPixels.
    void prepareAhead(double scale);

    // ---- View controller
    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillLayoutSubviews() override;
    void didReceiveMemoryWarning() override;
    void languageDidChange() override;

    // ---- Table
    int numberOfSectionsInTableView(zx::TableView&) override { return 4; }
    int numberOfRowsInSection(zx::TableView&, int section) override;
    double heightForRowAtIndexPath(zx::TableView&, const zx::IndexPath&) override;
    double heightForHeaderInSection(zx::TableView&, int section) override;
    std::shared_ptr<zx::TableViewCell> cellForRowAtIndexPath(zx::TableView&, const zx::IndexPath&) override;
    std::shared_ptr<zx::View> viewForHeaderInSection(zx::TableView&, int section) override;
    void didSelectRowAtIndexPath(zx::TableView&, const zx::IndexPath&) override;
    bool canEditRowAtIndexPath(zx::TableView&, const zx::IndexPath&) override;
    std::string titleForDeleteConfirmationButtonForRowAtIndexPath(zx::TableView&, const zx::IndexPath&) override;
    zx::TableViewCellEditingStyle editingStyleForRowAtIndexPath(zx::TableView&, const zx::IndexPath&) override;
    bool canMoveRowAtIndexPath(zx::TableView&, const zx::IndexPath&) override;
    zx::IndexPath targetIndexPathForMoveFromRowAtIndexPath(
        zx::TableView&, const zx::IndexPath& from, const zx::IndexPath& proposed) override;
    void commitEditingStyle(zx::TableView&, zx::TableViewCellEditingStyle style, const zx::IndexPath&) override;
    void moveRowAtIndexPath(zx::TableView&, const zx::IndexPath& from, const zx::IndexPath& to) override;
    std::shared_ptr<zx::TableViewCell> locationCellForRow(zx::TableView& table, int row);
    std::shared_ptr<zx::TableViewCell> menuCellForRow(int row);
    std::shared_ptr<zx::TableViewCell> sharingCellForRow(zx::TableView& table);
    std::shared_ptr<zx::TableViewCell> adCellForRow(zx::TableView& table);
    // The table's header view of a section (nullptr when not built).
    zx::View* headerView(int section) const;
    static std::shared_ptr<zx::Label> createHeaderLabel(zx::TableView& table, const std::string& text);

    // TapDelegate: a tapped header does nothing.
    void tappedWithIdentifier(zx::View*, const std::string&) override { }

    // ---- Editing the list
    void addLocation();
    void deleteLocation();
    void done() override;
    void refreshAll();
    void refreshAllInternal();
    void ecsWillDisappear();
    void geoNamesSearchController(
        XPGeoNamesSearchController* screen, const std::optional<GeoNameRecord>& result) override;

    // ---- Settings callbacks (forwarded to the main screen, which then slides back)
    void preferencesViewControllerDidFinish(zx::ViewController* screen) override;
    void preferencesViewControllerDidFinishWithRestart(zx::ViewController* screen) override;
    void preferencesViewControllerDidFinishEx(zx::ViewController* screen, bool update, int goPage) override;
    void preferencesViewControllerDidFinishWithPage(zx::ViewController* screen, int goPage) override;
    void preferencesViewControllerDidFinishWithReload(zx::ViewController* screen) override;

    // ---- Sharing
    void share(int code) override;
    void dismissPopover() override;
    bool popoverControllerShouldDismissPopover(KVPopoverController&) override { return false; }
    void popoverControllerDidDismissPopover(KVPopoverController&) override;
    void reportException(const std::string& description, const std::string& tag);
    void mailComposeControllerDidFinish(
        zx::MailComposer&, zx::MailComposeResult, const std::optional<std::string>& error) override;
    void alertViewDidDismissWithButtonIndex(zx::AlertView&, int) override { }
    // The main screen's picture (options as the settings store's capture) and share text.
    zx::ImagePtr getWeatherImage(int options = 0);
    std::optional<std::string> getWeatherDescription();
    zx::View* getViewForPopover();
    void publishFacebookAuthenticate();
    void showFacebookPopover();
    void publishTwitter();
    void displayMailComposerSheet();
    void loginInstagram();
    void shareInstagram();
    void shareGPP();
    void shareVK();
    void startWorking();
    // Writes the main screen's picture as a new PNG into the pictures folder; answers the file.
    std::optional<std::string> saveImage();
    // The draft file of the last mail, nullopt when it could not be written.
    const std::optional<std::string>& mailDraft() const { return m_mailDraft; }

private:
    // ---- Panel
    std::shared_ptr<zx::View> makeHeader(zx::TableView& table, int section);
    void fillHeader(zx::View& header, zx::TableView& table, int section);
    void styleRow(zx::TableViewCell& cell, int row, int count, bool markSingle);
    void openMenuScreen(int row);
    std::shared_ptr<zx::ViewController> makeMenuScreen(int row);
    std::optional<int> rowOfCell(const locationCell& cell) const;
    void tellMainScreenPage(int page);
    void slideBack();
    void showAlert(const std::string& title, const std::string& message, const std::string& button);
    std::optional<std::string> currentGUID() const;
    // ---- Sharing
    void presentSharePopover(std::shared_ptr<zx::ViewController> screen, zx::View* from);
    std::string picturesFolder() const;
    void runShareCommand(int code);
    void tellSavedImage(const std::string& title, const std::optional<std::string>& path);

    std::shared_ptr<cfgService> m_cfg;
    Services m_services;
    std::shared_ptr<FoldingTableView> m_tableView;
    std::shared_ptr<zx::RefreshControl> m_refresh;
    std::shared_ptr<XPGeoNamesSearchController> m_searchController;
    // How many locations were saved when Add City or the search opened.
    int m_countBeforeAdding { -1 };
    std::shared_ptr<KVPopoverController> m_popoverController;
    std::shared_ptr<PlusShareCode> m_plusShareCode;
    std::shared_ptr<zx::MailComposer> m_mailComposer;
    std::optional<std::string> m_mailDraft;
    std::shared_ptr<zx::SocialComposeSheet> m_composeSheet;
    std::shared_ptr<zx::AlertView> m_lastAlert;
    // Every alert this menu is the delegate of, to be told when the menu goes.
    std::vector<std::weak_ptr<zx::AlertView>> m_alerts;
    std::shared_ptr<zx::Timer> m_refreshTimer;
    std::shared_ptr<zx::Timer> m_vkTimer;
    bool m_shownOnce { false };
    std::unique_ptr<NamedObserver> m_disappearObserver;
    // Last, so that handles go empty before the rest of the object.
    zx::WeakPtrFactory<SlidingRightVC> m_weakFactory { this };
};
