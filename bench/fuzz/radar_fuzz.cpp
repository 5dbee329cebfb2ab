// Any bytes as a radar or satellite answer; frames, tiles and the class
// union are walked.
#include "feeds/weatherRadarItems.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    weatherRadarItems frames(1);
    frames.loadFromXML(std::string(reinterpret_cast<const char*>(data), size));
    for (int32_t i = 0; i < frames.getCount(); ++i)
        (void)frames.getByIndex(i)->getFileName();
    for (int32_t i = 0; i < frames.getRidgeCount(); ++i)
        (void)frames.getRidgeByIndex(i)->m_pName();
    for (int32_t i = 0; i < frames.getRidgeClassCount(); ++i)
        frames.getRidgeClassByIndex(i)->intersectsWithRect(zx::mapRectMake(-100, 20, 40, 30));
    return 0;
}
