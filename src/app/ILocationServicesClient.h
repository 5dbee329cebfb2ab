#pragma once

// Asked by the main screen for a new device position (its location-update
// timer and its settings callbacks); the application delegate answers it.
class ILocationServicesClient {
public:
    virtual ~ILocationServicesClient() = default;
    virtual void requestLocationUpdate() = 0;
};
