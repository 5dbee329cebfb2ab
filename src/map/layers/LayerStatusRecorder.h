/*
 * Turns the status calls into short texts such as "started 5" or "displaying 2 of 6", kept in one
 * list in the order they came, so a test can check both sequence and number. Display and preload
 * calls share that list and differ by the word "preload" in front. The times of shown frames go
 * into a list of their own.
 */
#pragma once

// A stand-in for the map page in the layers' tests: owns a map view and
// writes down every event the overlays send it.

#include "map/layers/IRadarLayerStatus.h"

#include "platform/base/Format.h"
#include "platform/map/MapView.h"

#include <memory>
#include <string>
#include <vector>

namespace layerstest {

class LayerStatusRecorder final : public IRadarLayerStatus {
public:
    explicit LayerStatusRecorder(const zx::Rect& frame = zx::Rect(0, 0, 320, 480))
        : map(std::make_shared<zx::MapView>(frame))
    { }

    zx::MapView* m_mapView() const override { return map.get(); }
    void loadEventsStarted(int zoom) override { note("started", zoom); }
    void loadEventsFinished(int zoom) override { note("finished", zoom); }
    void loadEventsFailed(int zoom) override { note("failed", zoom); }
    void loadEventsCancelled(int zoom) override { note("cancelled", zoom); }
    void preLoadEventsStarted(int zoom) override { note("preload started", zoom); }
    void preLoadEventsFinished(int zoom) override { note("preload finished", zoom); }
    void preLoadEventsFailed(int zoom) override { note("preload failed", zoom); }
    void preLoadEventsCancelled(int zoom) override { note("preload cancelled", zoom); }
    void displayingFrameEx(double time, int itemType, int index, const Text& sclass, int count) override
    {
        // The item type and class are not written down. The time goes to its own list, whose index
        // counts frame events only, not all events.
        events.push_back(zx::format("displaying %d of %d", index, count));
        frameTimes.push_back(time);
    }
    void preLoadDisplayingFrameEx(double time, int, int index, const Text&, int count) override
    {
        events.push_back(zx::format("preload displaying %d of %d", index, count));
        frameTimes.push_back(time);
    }

    // Counts the events that begin with the prefix: "started" leaves out "preload started 5",
    // while "started 1" also takes in "started 12".
    std::size_t count(const std::string& prefix) const
    {
        std::size_t n = 0;
        for (const auto& event : events)
            n += event.rfind(prefix, 0) == 0;
        return n;
    }

    std::shared_ptr<zx::MapView> map;
    std::vector<std::string> events;
    std::vector<double> frameTimes;

private:
    void note(const char* what, int zoom) { events.push_back(zx::format("%s %d", what, zoom)); }
};

} // namespace layerstest
