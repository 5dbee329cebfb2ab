#pragma once

#include "settings-kit/PreferencesScreen.h"

#include "platform/foundation/WeakPtrFactory.h"
#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/TableViewDelegate.h"

#include <optional>
#include <string>

namespace zx {
class ActivityIndicatorView;
class Label;
class TableView;
}

// Celsius or Fahrenheit. When a location shows its temperature as the
// home-screen badge, the service learns the new unit at once through one
// forced forecast request for that location; a spinner labelled "Home screen
// badge" shows while it runs.
class temperatureUnitsVC : public PreferencesScreen, public zx::TableViewDataSource, public zx::TableViewDelegate {
public:
    temperatureUnitsVC();
    ~temperatureUnitsVC() override;

    zx::TableView* m_tableView() const { return m_table.get(); }
    zx::ActivityIndicatorView* m_actPUSH() const { return m_activity.get(); }
    zx::Label* m_lblPUSH() const { return m_label.get(); }
    const std::optional<std::string>& m_pstrLocation() const { return m_location; }
    int m_esStatus() const { return m_status; }

    void viewDidLoad() override;
    void updateServer();
    void setStatusDownloading();
    void setStatusCompleted(const std::optional<std::string>& error);
    zx::ActivityIndicatorView* getCurrentActivity() const { return m_activity.get(); }

    int numberOfRowsInSection(zx::TableView&, int) override { return 2; }
    std::shared_ptr<zx::TableViewCell> cellForRowAtIndexPath(zx::TableView&, const zx::IndexPath&) override;
    void didSelectRowAtIndexPath(zx::TableView&, const zx::IndexPath&) override;
    zx::TableViewCellEditingStyle editingStyleForRowAtIndexPath(zx::TableView&, const zx::IndexPath&) override
    {
        return zx::TableViewCellEditingStyle::None;
    }

private:
    std::shared_ptr<zx::TableView> m_table;
    std::shared_ptr<zx::ActivityIndicatorView> m_activity;
    std::shared_ptr<zx::Label> m_label;
    std::optional<std::string> m_location;
    int m_status { 0 };
    bool m_blUpdatePush { false };
    // Last, so that handles go empty before the rest of the object.
    zx::WeakPtrFactory<temperatureUnitsVC> m_weakFactory { this };
};
