/*
 * Declares a popover that is data source, delegate and blur helper for its own view. The owner
 * sets the background view and the delegate, then shows it; loadView makes the table and connects
 * it back to this object. Both pointers are borrowed, so the owner must keep their targets alive
 * while the popover may use them.
 */
#pragma once

#include "settings-kit/commonView.h"
#include "settings-ui/iconsetPopoverDelegate.h"

#include "controls/BTBlurredViewDelegate.h"

#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/TableViewDelegate.h"

#include <memory>

namespace zx {
class TableView;
}

// The widgets' icon set in a small popover over a blurred picture of the
// screen below: three rows, the current widget set selected. It reports the
// choice to its delegate and stores nothing.
class iconsetPopover : public commonView,
                       public zx::TableViewDataSource,
                       public zx::TableViewDelegate,
                       public BTBlurredViewDelegate {
public:
    explicit iconsetPopover(const std::string& nibName = "iconsetPopover");
    ~iconsetPopover() override;

    zx::View* m_pBackgroundView() const { return m_backgroundView; }
    // Set this before the view loads: loadView passes the pointer to the blurred view once.
    void setM_pBackgroundView(zx::View* view) { m_backgroundView = view; }
    iconsetPopoverDelegate* delegate() const { return m_delegate; }
    // With no delegate set, a tap on a row is not reported.
    void setDelegate(iconsetPopoverDelegate* delegate) { m_delegate = delegate; }
    int m_eIconset() const { return m_iconset; }
    void setM_eIconset(int iconset) { m_iconset = iconset; }
    zx::TableView* myTableView() const { return m_table.get(); }

    // Sets both the number of rows and the popover's height; a change needs kSetRows and the row
    // checks in cellForRowAtIndexPath to follow.
    int getModeCount() const { return 3; }
    void updateSize();
    static double rowHeight();

    void loadView() override;
    void viewDidLoad() override;
    unsigned supportedInterfaceOrientations() override;

    int numberOfRowsInSection(zx::TableView&, int) override { return getModeCount(); }
    double heightForRowAtIndexPath(zx::TableView&, const zx::IndexPath&) override { return rowHeight(); }
    std::shared_ptr<zx::TableViewCell> cellForRowAtIndexPath(zx::TableView&, const zx::IndexPath&) override;
    void willDisplayCell(zx::TableView&, zx::TableViewCell& cell, const zx::IndexPath&) override;
    void didSelectRowAtIndexPath(zx::TableView&, const zx::IndexPath&) override;
    std::optional<zx::ImagePtr> blurImageForBlurredView(BTBlurredView&, const zx::ImagePtr& image) override;

private:
    int m_colorScheme { 0 };
    // Null until loadView has run.
    std::shared_ptr<zx::TableView> m_table;
    iconsetPopoverDelegate* m_delegate { nullptr };
    int m_iconset { 0 };
    zx::View* m_backgroundView { nullptr };
};
