#pragma once

// The two position sources of the application delegate: the foreground
// one-shot getter and the background significant-change monitor. A program
// gets the desktop's (DesktopPositionSources.h); tests hand in doubles.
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
