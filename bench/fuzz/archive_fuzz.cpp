// Any bytes as the 365-day archive part, built, measured and copied.
#include "feeds/roundArchive.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    roundArchive archive;
    archive.loadFromXML(std::string(reinterpret_cast<const char*>(data), size));
    for (int32_t kind : { 1, 2, 4, 8, 16, 3 })
        archive.getExtremeItem(kind);
    roundArchive copy;
    copy.loadFromArchive(&archive);
    copy.compareTo(archive);
    return 0;
}
