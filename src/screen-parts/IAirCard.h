#pragma once

#include "screen-parts/IMapCard.h"

class clockStatusNotify;

// An air station's page in the map point's popover.
class IAirCard : public IMapCard {
public:
    virtual void setStatusDelegate(clockStatusNotify* delegate) = 0;
    virtual void reloadDataBack() = 0;
};
