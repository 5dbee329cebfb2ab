#pragma once

#include "settings-kit/commonView.h"
#include "settings-ui/valueTypePopoverDelegate.h"

#include "controls/BTBlurredViewDelegate.h"

#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/TableViewDelegate.h"

#include <memory>

namespace zx {
class TableView;
class View;
}

// The popover that chooses the badge's value, the temperature or the felt
// temperature, each with a sample of the large temperature block. A tap
// reports the value type; the opener stores it and closes the popover.
class PushValueTypeVC : public commonView,
                        public zx::TableViewDataSource,
                        public zx::TableViewDelegate,
                        public BTBlurredViewDelegate {
public:
    PushValueTypeVC();
    ~PushValueTypeVC() override;

    valueTypePopoverDelegate* delegate() const { return m_delegate; }
    void setDelegate(valueTypePopoverDelegate* delegate) { m_delegate = delegate; }
    void setM_pBackgroundView(zx::View* view) { m_backgroundView = view; }
    zx::TableView* myTableView() const { return m_table.get(); }

    void updateSize();
    void loadView() override;
    void viewDidLoad() override;
    bool shouldAutorotateToInterfaceOrientation(zx::DeviceProfile::Orientation orientation) override;

    int numberOfRowsInSection(zx::TableView&, int) override { return 2; }
    double heightForRowAtIndexPath(zx::TableView&, const zx::IndexPath&) override;
    std::shared_ptr<zx::TableViewCell> cellForRowAtIndexPath(zx::TableView&, const zx::IndexPath&) override;
    void didSelectRowAtIndexPath(zx::TableView&, const zx::IndexPath&) override;

    std::optional<zx::ImagePtr> blurImageForBlurredView(BTBlurredView&, const zx::ImagePtr& image) override;

private:
    valueTypePopoverDelegate* m_delegate { nullptr };
    zx::View* m_backgroundView { nullptr };
    std::shared_ptr<zx::TableView> m_table;
};
