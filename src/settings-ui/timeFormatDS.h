#pragma once

#include "settings-ui/SettingsListSource.h"

// The clock's time format: automatic, 12 hours or 24 hours.
class timeFormatDS : public SettingsListSource {
public:
    int numberOfRowsInSection(zx::TableView&, int) override { return 3; }
    std::shared_ptr<zx::TableViewCell> cellForRowAtIndexPath(zx::TableView&, const zx::IndexPath&) override;
    void didSelectRowAtIndexPath(zx::TableView&, const zx::IndexPath&) override;
};
