// Any bytes as a forecast feed, with every section read and with each
// section switched off in turn by the disable mask.
#include "feeds/cityCodeParser.h"
#include "feeds/cityDay.h"
#include "feeds/roundArchive.h"
#include "feeds/tideParser.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string bytes(reinterpret_cast<const char*>(data), size);
    int32_t mask = size ? (data[0] & 1) | ((data[0] & 2) << 5) | ((data[0] & 4) << 5) | ((data[0] & 8) << 6) : 0;
    auto forecast = cityCodeParser::parseFeed(bytes, mask, nullptr, cityCode::Units {});
    if (!forecast)
        return 0;
    for (auto& item : forecast->m_pDays()) {
        if (auto tide = item->m_pTideParser()) {
            double begin = 0, end = 0;
            int32_t minutes = 1;
            tide->getData("T", std::nullopt, 12, &begin, &end, &minutes);
            tide->getCRC();
        }
        if (auto archive = item->m_pRoundArchive()) {
            archive->getCRC();
            archive->getExtremeItem(roundArchive::kHighest);
        }
    }
    return 0;
}
