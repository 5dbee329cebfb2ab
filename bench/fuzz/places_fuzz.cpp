// Any bytes as a place-lookup answer; every place's row text is made.
#include "feeds/weatherGPSLocations.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    weatherGPSLocations places;
    places.loadFromXML(std::string(reinterpret_cast<const char*>(data), size));
    for (int32_t i = 0; i < places.getCount(); ++i)
        (void)places.getByIndex(i)->getAsString();
    return 0;
}
