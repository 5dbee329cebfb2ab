#pragma once

#include "screen-parts/IMapCard.h"

class clockStatusNotify;

// A tide station's page in the map point's popover; it loads when asked and
// tells its status to the delegate.
class ITideDetailsCard : public IMapCard {
public:
    virtual void setDelegate(clockStatusNotify* delegate) = 0;
    virtual void load() = 0;
};
