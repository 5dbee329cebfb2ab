#pragma once

#include "settings-ui/SettingsListSource.h"

// Humidity or dew point in the forecast: two rows, the current one checked;
// the dew-point row explains where it shows.
class humidityDS : public SettingsListSource {
public:
    int numberOfRowsInSection(zx::TableView&, int) override { return 2; }
    std::shared_ptr<zx::TableViewCell> cellForRowAtIndexPath(zx::TableView&, const zx::IndexPath&) override;
    void didSelectRowAtIndexPath(zx::TableView&, const zx::IndexPath&) override;
};
