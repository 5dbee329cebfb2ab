#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// The parameters of a forecast request that a location code alone cannot
// express: a request for coordinates, for a buoy station or for an air-quality
// station. Its text form is stored with a pending request and read back when the
// answer arrives.
class sWxParams {
public:
    // Bits of m_type.
    static constexpr int32_t kCoordinates = 1;
    static constexpr int32_t kBuoyStation = 2;
    static constexpr int32_t kAirStation = 4;

    struct Coordinate {
        double latitude { 0 };
        double longitude { 0 };
        bool operator==(const Coordinate&) const = default;
    };

    sWxParams() = default;

    // Type and speed 0, no identifier; the coordinates stay.
    void clear();
    // <swxparams locGUID="%@" type="%d" speed="%f" lat="%f" lon="%f"/>
    std::string toString() const;
    // Clears, then reads a text of toString's form back. Reals come back with
    // single precision and an absent identifier as the text "(null)".
    void fromString(std::string_view text);

    int32_t m_type() const { return m_type_; }
    void setM_type(int32_t type) { m_type_ = type; }
    const Coordinate& m_coords() const { return m_coords_; }
    void setM_coords(Coordinate coords) { m_coords_ = coords; }
    double m_speed() const { return m_speed_; }
    void setM_speed(double speed) { m_speed_ = speed; }
    const std::optional<std::string>& m_pstrLocationGUID() const { return m_guid; }
    void setM_pstrLocationGUID(std::optional<std::string> guid) { m_guid = std::move(guid); }

private:
    int32_t m_type_ { 0 };
    Coordinate m_coords_ {};
    double m_speed_ { 0 };
    std::optional<std::string> m_guid;
};
