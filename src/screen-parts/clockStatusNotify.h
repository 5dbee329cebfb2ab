#pragma once

#include <optional>
#include <string>

// The receiving side of a per-location view's reports (the main screen): its
// status (0 none, 1 downloading, 2 loading the stored copy, 3 completed) with
// the text to show, the place name of its forecast, requests for a new device
// position, and requests to show the info screen or the next location.
class clockStatusNotify {
public:
    using Text = std::optional<std::string>;
    virtual ~clockStatusNotify() = default;
    virtual void statusChanged(int status, const Text& text) = 0;
    virtual void locationNameChanged(
        const Text& guid, const Text& codeWSI, const Text& codeForeca, const Text& name, const Text& state)
        = 0;
    virtual void updateCurrentLocationRequest(const Text& guid) = 0;
    virtual void showInfo(int kind) = 0;
    virtual void showNextView(int direction) = 0;
    // A page of a forecast's detail pager was built (0 big icon, 1 details, 2 events).
    virtual void detailCreated(int pageType) { }
    // Asks for the map at a position, with the index of the tapped earthquake.
    virtual void showMapView(double longitude, double latitude, int position) { }
    // From the map pages: the radar legend to show (bits 2 radar, 4 Japanese
    // radar, 32 hurricane colours), and the earthquake map's way back.
    virtual void statusImageChanged(int) { }
    virtual void backFromMapView() { }
};
