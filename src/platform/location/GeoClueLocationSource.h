#pragma once

#include "platform/location/LocationSource.h"

#include <memory>
#include <mutex>

namespace zx {

class GLibLoopThread;

// What the program has a use for, whatever a request asks: a forecast is the
// same across a town, so a finer position would only cost the user power and
// privacy, and small moves need no new one.
struct GeoClueNeeds {
    // The finest accuracy worth asking GeoClue for, in metres (its city
    // level by default).
    double finestAccuracy { kLocationAccuracyThreeKilometers };
    // Moves shorter than this, in metres, are not reported.
    double distanceThreshold { 1000 };
};

// Positions from the desktop's GeoClue service on the system D-Bus. The
// D-Bus conversation runs on a GLib loop thread of its own (GLibLoopThread),
// so it never depends on the program's run loop.
class GeoClueLocationSource final : public LocationSource {
public:
    // The identifier GeoClue shows to the user and checks permissions for:
    // the installed desktop entry's name without ".desktop", whose
    // X-Geoclue-Reason says why the position is wanted.
    explicit GeoClueLocationSource(std::string desktopId = "com.tessaly.ZephyrixClock", GeoClueNeeds needs = {});
    ~GeoClueLocationSource() override;

    // Whether the system bus has GeoClue running or can start it.
    static bool isOffered();

    std::string name() const override { return "geoclue"; }
    bool isAvailable() const override;
    void start(const Request& request, Sink sink) override;
    void stop() override;

private:
    struct Session;
    std::string m_desktopId;
    GeoClueNeeds m_needs;
    mutable std::once_flag m_probed;
    mutable bool m_offered { false };
    std::mutex m_mutex;
    std::shared_ptr<Session> m_session;
    std::unique_ptr<GLibLoopThread> m_loop;
};

} // namespace zx
