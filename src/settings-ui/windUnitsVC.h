#pragma once

#include "settings-ui/UnitsListScreen.h"

// The wind speed unit: mph, km/h, m/s, knots or Beaufort.
class windUnitsVC : public UnitsListScreen {
public:
    windUnitsVC();
    static const std::vector<Unit>& unitTable();

protected:
    int currentUnit() override;
    void storeUnit(int code) override;
};
