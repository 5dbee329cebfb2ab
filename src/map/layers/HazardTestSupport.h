/*
 * Builds alert XML as text, piece by piece: track points go inside a track element, that goes into
 * an alert, and the joined alerts go to alertFeed, which wraps them in the root element and parses
 * them. Text is inserted as given, without escaping.
 */
#pragma once

// Alert-map answers for the hazard overlay's tests.

#include "feeds/geoAlerts.h"

#include <memory>
#include <string>

namespace layerstest {

// An empty polygon leaves the poli element out, which gives an alert without an area.
inline std::string alertArea(
    int id, const std::string& polygon, const std::string& colour = "FF8000", const std::string& track = "")
{
    return "<alert><t>" + std::to_string(id) + "</t><ID>" + std::to_string(id) + "</ID><ct>" + colour
        + "</ct><desc>Alert " + std::to_string(id) + "</desc><type>Type " + std::to_string(id)
        + "</type><beg>2026-12-13T10:00:00</beg><end>2026-12-14T10:00:00</end>"
        + (polygon.empty() ? "" : "<poli>" + polygon + "</poli>") + track + "</alert>";
}

// A track point: position, state (0 past, 1 current, 2 forecast), wind km/h.
inline std::string trackPointXml(double lat, double lon, int state, int wind, const std::string& time = "")
{
    return "<pt lat=\"" + std::to_string(lat) + "\" lon=\"" + std::to_string(lon) + "\" current=\""
        + std::to_string(state) + "\" ws=\"" + std::to_string(wind) + "\"" + (time.empty() ? "" : " t=\"" + time + "\"")
        + "/>";
}

inline std::shared_ptr<geoAlerts> alertFeed(const std::string& alerts)
{
    auto feed = std::make_shared<geoAlerts>();
    feed->loadFromXML("<alerts>" + alerts + "</alerts>");
    return feed;
}

} // namespace layerstest
