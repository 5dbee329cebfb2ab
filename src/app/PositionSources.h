#pragma once

#include <memory>

// The two position sources of the application delegate: the foreground
// one-shot getter and the background significant-change monitor. The
// locations subsystem provides the real ones; until a program hands them in,
// the null sources below stand in and never report a position.
class IForegroundPositionGetter {
public:
    virtual ~IForegroundPositionGetter() = default;
    virtual void startUpdates() = 0;
    virtual void stopUpdates() = 0;
};

class IBackgroundPositionMonitor {
public:
    virtual ~IBackgroundPositionMonitor() = default;
    virtual void setAfterResume(bool afterResume) = 0;
    virtual void startMonitoringLocation() = 0;
    virtual void restartMonitoringLocation() = 0;
};

class NullPositionGetter final : public IForegroundPositionGetter {
public:
    void startUpdates() override { }
    void stopUpdates() override { }
};

class NullPositionMonitor final : public IBackgroundPositionMonitor {
public:
    void setAfterResume(bool) override { }
    void startMonitoringLocation() override { }
    void restartMonitoringLocation() override { }
};
