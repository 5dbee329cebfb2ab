#pragma once

#include <cstdint>
#include <optional>
#include <string>

// The details of one alert of the alert map, for the alert popover.
class sAlertDetails {
public:
    using Text = std::optional<std::string>;

    Text sDesc;
    Text sType;
    Text sBeg;
    Text sEnd;
    int32_t m_iID { -1 };
    int32_t m_iIDH { -1 };
    int32_t m_iClass { -1 };
    int32_t m_iType { -1 };
    double m_dtBegin { 0 };
    double m_dtEnd { 0 };
};
