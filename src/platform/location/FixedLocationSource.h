#pragma once

#include "platform/location/LocationSource.h"

#include <memory>
#include <optional>
#include <string_view>

namespace zx {

// A position the user gave (a setting or ZEPHYRIX_POSITION): every start
// reports it once as a fresh fix.
class FixedLocationSource final : public LocationSource {
public:
    explicit FixedLocationSource(
        const LocationCoordinate2D& coordinate, double accuracy = kLocationAccuracyNearestTenMeters);

    // From ZEPHYRIX_POSITION; nullptr when unset or not a valid position.
    static std::shared_ptr<FixedLocationSource> fromEnvironment();
    // "lat,lon" or "lat,lon,accuracy" with a point for decimals.
    static std::optional<FixedLocationSource> parse(std::string_view text);

    const LocationCoordinate2D& coordinate() const { return m_coordinate; }
    double accuracy() const { return m_accuracy; }

    std::string name() const override { return "fixed"; }
    bool isAvailable() const override { return true; }
    void start(const Request& request, Sink sink) override;
    void stop() override { }

private:
    LocationCoordinate2D m_coordinate;
    double m_accuracy { kLocationAccuracyNearestTenMeters };
};

} // namespace zx
