// Any bytes as a tide document; every series it holds is decoded whole and
// cut to a window, and the packed bits alone go through the series decoder.
#include "feeds/sDecoder.h"
#include "feeds/tideParser.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    sDecoder decoder;
    for (size_t i = 0; i < size * 8; ++i) {
        if (decoder.pushBit((data[i / 8] >> (7 - i % 8)) & 1))
            (void)decoder.getDecoded();
    }

    tideParser tide;
    tide.parseXMLFile(std::string(reinterpret_cast<const char*>(data), size));
    for (auto& item : tide.m_items()) {
        double begin = 0, end = 0;
        int32_t minutes = 1;
        tide.decodeItem(item, std::nullopt, std::nullopt, &begin, &end, &minutes);
    }
    double begin = 0, end = 0;
    int32_t minutes = 1;
    tide.getData("T", zx::Date(1589500000), 9, &begin, &end, &minutes);
    tide.getCRC();
    tide.getTimeZoneOffset();
    return 0;
}
