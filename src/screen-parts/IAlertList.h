#pragma once

#include "screen-parts/IMapCard.h"

#include <memory>

class cityDay;

// The expandable alert cards of the map's alert popover.
class IAlertList : public IMapCard {
public:
    // Shows the alerts of the forecast the item belongs to (nullptr: none).
    virtual void showAlertsOf(const std::shared_ptr<cityDay>& item) = 0;
    virtual double getHeight() = 0;
};
