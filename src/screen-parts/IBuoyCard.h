#pragma once

#include "screen-parts/BuoyReading.h"
#include "screen-parts/IMapCard.h"

// The card of a water station's observation in the map point's popover.
class IBuoyCard : public IMapCard {
public:
    // Takes the reading and fills the card's sections from it.
    virtual void showReading(const BuoyReading& reading) = 0;
};
