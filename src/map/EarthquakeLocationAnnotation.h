#pragma once

#include "platform/map/MapAnnotation.h"

#include <memory>

class EQItem;

// One quake on a map, holding a copy of its item.
class EarthquakeLocationAnnotation : public zx::MapAnnotation {
public:
    explicit EarthquakeLocationAnnotation(const zx::LocationCoordinate2D& coordinate)
        : m_coordinate(coordinate)
    { }

    void load(const std::shared_ptr<EQItem>& item) { m_item = item; }
    const std::shared_ptr<EQItem>& item() const { return m_item; }
    zx::LocationCoordinate2D coordinate() const override { return m_coordinate; }

private:
    zx::LocationCoordinate2D m_coordinate;
    std::shared_ptr<EQItem> m_item;
};
