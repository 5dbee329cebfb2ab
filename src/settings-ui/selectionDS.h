#pragma once

#include "settings-ui/SettingsListSource.h"

// What the days mode shows first: current conditions or today's forecast.
class selectionDS : public SettingsListSource {
public:
    int numberOfRowsInSection(zx::TableView&, int) override { return 2; }
    std::shared_ptr<zx::TableViewCell> cellForRowAtIndexPath(zx::TableView&, const zx::IndexPath&) override;
    void didSelectRowAtIndexPath(zx::TableView&, const zx::IndexPath&) override;
};
