#pragma once

#include "settings-ui/UnitsListScreen.h"

// The unit of sizes (precipitation amounts, distances, tide levels):
// automatic (by the wind unit), metric or imperial.
class sizeUnitsVC : public UnitsListScreen {
public:
    sizeUnitsVC();
    static const std::vector<Unit>& unitTable();

protected:
    int currentUnit() override;
    void storeUnit(int code) override;
};
