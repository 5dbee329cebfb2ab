#pragma once

#include <optional>
#include <string>

// The station codes a forecast request carries: tide station, buoy (sea-surface
// temperature) station and air-quality station. Each getter answers the query
// fragment the request appends, or an empty text when the code is missing or
// shorter than two characters.
class sFeedParams {
public:
    using Text = std::optional<std::string>;

    const Text& m_pstrTideStation() const { return m_tide; }
    void setM_pstrTideStation(Text code) { m_tide = std::move(code); }
    const Text& m_pstrBuoyStation() const { return m_buoy; }
    void setM_pstrBuoyStation(Text code) { m_buoy = std::move(code); }
    const Text& m_pstrAirStation() const { return m_air; }
    void setM_pstrAirStation(Text code) { m_air = std::move(code); }

    std::string getTideStation() const; // "&tideCode=%@"
    std::string getBuoyStation() const; // "&sstCode=%@"
    std::string getAirStation() const; // "&aqiCode=%@"

private:
    Text m_tide;
    Text m_buoy;
    Text m_air;
};
