#pragma once

// A per-location view that reports its status again when the main screen shows it.
class IViewWithStatus {
public:
    virtual ~IViewWithStatus() = default;
    virtual void viewActivated() = 0;
};
