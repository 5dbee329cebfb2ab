// Any bytes as a region-map answer, read as each kind of point list, with
// every point's time steps and the population order walked.
#include "feeds/weatherMapItems.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string bytes(reinterpret_cast<const char*>(data), size);
    for (int32_t kind : { 1, 2, 5 }) {
        weatherMapItems points(kind, 2);
        points.loadFromXML(bytes);
        for (int32_t i = 0; i < points.getCount(); ++i) {
            auto point = points.getByIndex(i);
            point->getIcon();
            point->getCoordinates();
            auto steps = point->getSubItems();
            for (int32_t s = 0; s < steps->getCount(); ++s)
                steps->getByIndex(s)->m_pdtDateItem();
            points.getSortedByIndex(i);
            weatherMapItem::getWindSpeedTextNoUnits(point->m_fWSPD(), 1 + i % 6);
        }
    }
    return 0;
}
