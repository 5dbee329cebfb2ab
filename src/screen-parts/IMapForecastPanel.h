#pragma once

#include "screen-parts/IMapCard.h"

class clockStatusNotify;

// The forecast page of a tapped map point, loading through the weather
// service and reporting its status to the popover over it.
class IMapForecastPanel : public IMapCard {
public:
    virtual void setStatusDelegate(clockStatusNotify* delegate) = 0;
    // The weather service's expiry choice for the page's reloads.
    virtual void setExpiredTime(int expiry) = 0;
    virtual void reloadDataBack() = 0;
};
