// Any bytes as the air-quality part and as the air-quality map answer.
#include "feeds/airMapLocations.h"
#include "feeds/airQuality.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string bytes(reinterpret_cast<const char*>(data), size);
    airQuality values;
    values.loadFromXML(bytes);
    // Both types are looked up whatever was parsed, so a list left empty by the input is queried
    // too.
    for (int32_t type : { 1, 2 })
        values.getAirQualityItemFor(zx::Date(1589500000), type, airQuality::kAnyKind);
    for (int32_t i = 0; i < values.getCount(); ++i)
        values.getAirQualityItem(i)->getCategoryColor();

    // The same bytes go to the second parser as well, so one input exercises both formats.
    airMapLocations stations;
    stations.loadFromXML(bytes);
    return 0;
}
