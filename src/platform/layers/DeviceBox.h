#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace zx {

// A box of whole device pixels, x1 and y1 excluded.
struct DeviceBox {
    int x0 { 0 }, y0 { 0 }, x1 { 0 }, y1 { 0 };

    bool isEmpty() const { return x1 <= x0 || y1 <= y0; }
    int64_t area() const { return isEmpty() ? 0 : int64_t(x1 - x0) * (y1 - y0); }
    DeviceBox intersected(const DeviceBox& other) const
    {
        DeviceBox b { std::max(x0, other.x0), std::max(y0, other.y0), std::min(x1, other.x1), std::min(y1, other.y1) };
        return b.isEmpty() ? DeviceBox {} : b;
    }
    DeviceBox united(const DeviceBox& other) const
    {
        if (isEmpty())
            return other;
        if (other.isEmpty())
            return *this;
        return { std::min(x0, other.x0), std::min(y0, other.y0), std::max(x1, other.x1), std::max(y1, other.y1) };
    }
    bool intersects(const DeviceBox& other) const { return !intersected(other).isEmpty(); }
    bool contains(const DeviceBox& other) const
    {
        if (other.isEmpty())
            return true;
        return other.x0 >= x0 && other.y0 >= y0 && other.x1 <= x1 && other.y1 <= y1;
    }
    bool operator==(const DeviceBox&) const = default;

    // The pixels that extents in device space touch (rounded outwards), and
    // those wholly inside them (rounded inwards); far-away edges are held
    // within reach of an int.
    static DeviceBox enclosing(double x0, double y0, double x1, double y1)
    {
        return { toPixel(std::floor(x0)), toPixel(std::floor(y0)), toPixel(std::ceil(x1)), toPixel(std::ceil(y1)) };
    }
    static DeviceBox inside(double x0, double y0, double x1, double y1)
    {
        return { toPixel(std::ceil(x0)), toPixel(std::ceil(y0)), toPixel(std::floor(x1)), toPixel(std::floor(y1)) };
    }

private:
    static int toPixel(double v)
    {
        constexpr double kFar = 1 << 24;
        return int(std::clamp(v, -kFar, kFar));
    }
};

}
