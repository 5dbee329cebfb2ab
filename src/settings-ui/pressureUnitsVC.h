#pragma once

#include "settings-ui/UnitsListScreen.h"

// The air pressure unit: inches or millimetres of mercury, millibar,
// hectopascal, kilopascal, PSI, atmospheres, technical atmospheres or Torr.
class pressureUnitsVC : public UnitsListScreen {
public:
    pressureUnitsVC();
    static const std::vector<Unit>& unitTable();

protected:
    int currentUnit() override;
    void storeUnit(int code) override;
};
