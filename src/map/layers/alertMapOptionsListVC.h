#pragma once

#include "map/layers/ITransactionNotify.h"

#include "controls/BTBlurredViewDelegate.h"
#include "controls/TapDelegate.h"
#include "settings-kit/commonView.h"

#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/TableViewDelegate.h"

#include <memory>
#include <optional>
#include <string>

class CAlertList;
class FoldingTableView;
class cfgService;
namespace zx {
class Timer;
}

// The alert-type filter list: one section per alert-type group with a header
// that hides or shows the whole group and a row per alert type with its colour
// corner and check mark. In map mode it edits the alerts drawn on the map and,
// when it closes after a change, tells the map layers popover; in push mode it
// edits the alerts sent as push messages and, popped with a changed list,
// updates the push settings screens under it.
class alertMapOptionsListVC : public commonView,
                              public zx::TableViewDataSource,
                              public zx::TableViewDelegate,
                              public TapDelegate,
                              public BTBlurredViewDelegate {
public:
    static constexpr int kGroups = 14;
    static constexpr int kGroupBase = 1000;
    static constexpr double kReloadDelay = 0.5;
    // The least a long alert name shrinks to so that its two lines fit the row.
    static constexpr double kSmallestNameSize = 9;

    alertMapOptionsListVC();
    ~alertMapOptionsListVC() override;
    // Makes the list the settings screens open by name (push mode, "Types").
    static void registerScreen();

    bool m_blMapTypeDark() const { return m_mapTypeDark; }
    void setM_blMapTypeDark(bool dark) { m_mapTypeDark = dark; }
    bool m_blPushAlerts() const { return m_pushAlerts; }
    void setM_blPushAlerts(bool push) { m_pushAlerts = push; }
    ITransactionNotify* delegateTransaction() const { return m_delegateTransaction; }
    void setDelegateTransaction(ITransactionNotify* delegate) { m_delegateTransaction = delegate; }
    const zx::Rect& rectPopup() const { return m_rectPopup; }
    void setRectPopup(const zx::Rect& rect) { m_rectPopup = rect; }
    bool m_blChanged() const { return m_changed; }
    FoldingTableView* tableView() const { return m_ctvTableView.get(); }
    // The exclusion kind this list edits: 0 map, 1 push.
    int kind() const { return m_pushAlerts ? 1 : 0; }

    void reload();
    void setAlertFilterDefault();

    // ViewController.
    void loadView() override;
    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;
    void viewWillDisappear(bool animated) override;
    void viewDidDisappear(bool animated) override;
    bool shouldAutorotateToInterfaceOrientation(zx::DeviceProfile::Orientation orientation) override;

    // Table.
    int numberOfSectionsInTableView(zx::TableView&) override { return kGroups; }
    int numberOfRowsInSection(zx::TableView&, int section) override;
    std::shared_ptr<zx::TableViewCell> cellForRowAtIndexPath(zx::TableView&, const zx::IndexPath&) override;
    std::shared_ptr<zx::View> viewForHeaderInSection(zx::TableView&, int section) override;
    double heightForHeaderInSection(zx::TableView&, int section) override;
    double heightForRowAtIndexPath(zx::TableView&, const zx::IndexPath&) override;
    void willDisplayCell(zx::TableView&, zx::TableViewCell& cell, const zx::IndexPath&) override;
    void didSelectRowAtIndexPath(zx::TableView&, const zx::IndexPath&) override;
    zx::TableViewCellEditingStyle editingStyleForRowAtIndexPath(zx::TableView&, const zx::IndexPath&) override;
    static std::optional<std::string> titleForHeaderForSection(int) { return std::nullopt; }

    // A group title label of the table's width (less the check's place).
    std::shared_ptr<zx::Label> createHeaderLabel(zx::TableView& table, const std::optional<std::string>& text);

    // TapDelegate: a group header was tapped ("Tag <group>").
    void tappedWithIdentifier(zx::View* view, const std::string& identifier) override;

    // BTBlurredViewDelegate.
    std::optional<zx::ImagePtr> blurImageForBlurredView(BTBlurredView&, const zx::ImagePtr& image) override;

private:
    zx::Color textColor() const;
    double headerHeight() const;
    double tableWidth(zx::TableView& table) const;
    static void fitName(zx::Label& text, double width, double rowHeight);
    void keepRowsBelowBar();

    std::shared_ptr<FoldingTableView> m_ctvTableView;
    std::unique_ptr<CAlertList> m_pAlertList;
    bool m_changed { false };
    std::optional<std::string> m_pstrSavedOptions;
    bool m_mapTypeDark { false };
    bool m_pushAlerts { false };
    ITransactionNotify* m_delegateTransaction { nullptr };
    zx::Rect m_rectPopup;
    bool m_editing { false };
    std::shared_ptr<zx::Timer> m_reloadTimer;
};
