#pragma once

#include <cstddef>
#include <iterator>

// The map page's layers, one row each. Everything that lists the layers (the
// switched-on bits, the annotation kinds the page removes, the page's
// description, the options popover's sections and switches, the reload jobs)
// reads this table; the checks under it make a row that is added in part fail
// to compile.
//
// The order is the options popover's: the layers every location has first,
// then the region layers, which exist only where the location's region
// services have them. kCount stays last.
enum class MapLayer : int { kWeather, kQuakes, kWater, kTides, kAir, kAlerts, kRadar, kSatellite, kCount };

struct MapLayerRow {
    MapLayer layer;
    // Its bit in the settings' "alertappfeatures" (the switched-on layers).
    int bit;
    // Its kind bit of eqRadarCtrl::removeAllAnnotations (its own bits, not the layer bits).
    int removeKind;
    // Its name in the options popover's section header.
    const char* name;
    // Its tag in the page's description, and where it stands among the tags.
    const char* descriptionTag;
    int descriptionPlace;
    // The options popover: its header switch's tag, its expand bit in the
    // settings' "alertmapguioptions" and its number of rows while it is on.
    int switchTag;
    int expandBit;
    int rows;
    // Whether the location's region decides that the layer exists.
    bool region;
};

inline constexpr MapLayerRow kMapLayers[] = {
    { MapLayer::kWeather, 2, 1, "Weather", "Weather", 6, 2, 16, 3, false },
    { MapLayer::kQuakes, 4, 8, "Quakes", "Earthquakes", 5, 3, 64, 1, false },
    { MapLayer::kWater, 64, 32, "Water", "Water", 1, 6, 256, 1, false },
    { MapLayer::kTides, 128, 64, "Tides", "Tide", 2, 7, 512, 1, false },
    { MapLayer::kAir, 256, 128, "Air", "Air", 3, 8, 1024, 1, false },
    { MapLayer::kAlerts, 16, 4, "Alerts", "Alerts", 4, 4, 1, 16, true },
    { MapLayer::kRadar, 1, 2, "Radar", "Radar", 0, 1, 4, 1, true },
    { MapLayer::kSatellite, 32, 16, "Satellite", "Satellite", 7, 5, 128, 1, true },
};

inline constexpr int kMapLayerCount = int(std::size(kMapLayers));

constexpr const MapLayerRow& mapLayerRow(MapLayer layer)
{
    return kMapLayers[int(layer)];
}
constexpr int mapLayerBit(MapLayer layer)
{
    return mapLayerRow(layer).bit;
}
constexpr int mapLayerRemoveKind(MapLayer layer)
{
    return mapLayerRow(layer).removeKind;
}

// Every layer's bit together.
inline constexpr int kAllMapLayerBits = [] {
    int bits = 0;
    for (const MapLayerRow& row : kMapLayers)
        bits |= row.bit;
    return bits;
}();

// The layers every location has: the first sections of the options popover.
inline constexpr int kFixedMapLayerCount = [] {
    int count = 0;
    for (const MapLayerRow& row : kMapLayers)
        count += row.region ? 0 : 1;
    return count;
}();

namespace map_layer_checks {

// Each layer has its row, at its own place.
constexpr bool rowsInOrder()
{
    for (int i = 0; i < kMapLayerCount; ++i) {
        if (int(kMapLayers[i].layer) != i)
            return false;
    }
    return int(MapLayer::kCount) == kMapLayerCount;
}

// The region layers come last.
constexpr bool regionLayersLast()
{
    for (int i = 0; i < kMapLayerCount; ++i) {
        if (kMapLayers[i].region != (i >= kFixedMapLayerCount))
            return false;
    }
    return true;
}

// A bit, remove kind, switch tag, expand bit or description place of its own.
constexpr bool ownValues()
{
    for (int i = 0; i < kMapLayerCount; ++i) {
        const MapLayerRow& a = kMapLayers[i];
        if (a.bit <= 0 || (a.bit & (a.bit - 1)) || a.removeKind <= 0 || (a.removeKind & (a.removeKind - 1))
            || a.expandBit <= 0 || (a.expandBit & (a.expandBit - 1)) || a.switchTag <= 0 || a.rows <= 0
            || a.descriptionPlace < 0 || a.descriptionPlace >= kMapLayerCount || !a.name || !a.descriptionTag)
            return false;
        for (int j = i + 1; j < kMapLayerCount; ++j) {
            const MapLayerRow& b = kMapLayers[j];
            if (a.bit == b.bit || a.removeKind == b.removeKind || a.switchTag == b.switchTag
                || a.expandBit == b.expandBit || a.descriptionPlace == b.descriptionPlace)
                return false;
        }
    }
    return true;
}

} // namespace map_layer_checks

// Whether a table kept elsewhere (rows with a `layer` member) has one row for
// each layer: such a table states so in a static_assert.
template<typename Row, std::size_t N> constexpr bool coversEachMapLayerOnce(const Row (&rows)[N])
{
    if (int(N) != kMapLayerCount)
        return false;
    for (int layer = 0; layer < kMapLayerCount; ++layer) {
        int found = 0;
        for (const Row& row : rows)
            found += int(row.layer) == layer ? 1 : 0;
        if (found != 1)
            return false;
    }
    return true;
}

static_assert(map_layer_checks::rowsInOrder(), "every MapLayer needs its row in kMapLayers, in the enum's order");
static_assert(map_layer_checks::regionLayersLast(), "region layers follow the layers every location has");
static_assert(map_layer_checks::ownValues(), "a layer's bits, tags and description place are its own");
