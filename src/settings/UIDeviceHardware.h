#pragma once

#include <optional>
#include <string>

// The device model as the system names it ("iPhone3,1", "x86_64", ...) and the
// model families the layouts and the slower code paths care about.
class UIDeviceHardware {
public:
    // The model identifier; nullopt when the system gives none.
    static std::optional<std::string> platform();
    static std::string platformString();
    static int platformType();
    static bool is256MBDevice();
    static bool isSlowDevice();

    // The type of a model identifier; boundsWidth decides between the two
    // simulator types.
    static int platformTypeFor(const std::string& identifier, double boundsWidth);
    static bool is256MBType(int type);
    static bool isSlowType(int type);
};
