#pragma once

#include "settings-kit/PreferencesViewControllerDelegate.h"

#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/TableViewDelegate.h"

#include <memory>

class cfgService;

namespace zx {
class NavigationController;
}

// A small list inside a larger settings screen: the screen hands it its
// delegate and navigation stack (neither owned: the stack owns the screen,
// which owns this source) and makes it its table's data source and delegate.
class SettingsListSource : public zx::TableViewDataSource, public zx::TableViewDelegate {
public:
    SettingsListSource();

    zx::NavigationController* m_ctrl() const { return m_navigation; }
    void setM_ctrl(zx::NavigationController* navigation) { m_navigation = navigation; }
    PreferencesViewControllerDelegate* delegate() const { return m_delegate; }
    void setDelegate(PreferencesViewControllerDelegate* delegate) { m_delegate = delegate; }

    zx::TableViewCellEditingStyle editingStyleForRowAtIndexPath(zx::TableView&, const zx::IndexPath&) override
    {
        return zx::TableViewCellEditingStyle::None;
    }

protected:
    std::shared_ptr<cfgService> m_cfgService;

private:
    zx::NavigationController* m_navigation { nullptr };
    PreferencesViewControllerDelegate* m_delegate { nullptr };
};
