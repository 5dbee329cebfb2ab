/*
 * Turns the model identifier from the store's screen facts into a small type number, and answers
 * from that number whether the device has little memory or is slow. Exact identifiers are tried
 * first, then prefixes, then the simulator names, and 0 means no match.
 */
#include "settings/UIDeviceHardware.h"

#include "settings/cfgService.h"
#include "settings/cfgText.h"

namespace {

struct PrefixRule {
    const char* prefix;
    int type;
};

// Order matters: the specific families come before the catch-all prefixes.
constexpr PrefixRule kPrefixRules[]
    = { { "iPhone2", 7 }, { "iPhone3", 8 }, { "iPhone4", 9 }, { "iPhone5", 10 }, { "iPod1", 11 }, { "iPod2", 12 },
          { "iPod3", 13 }, { "iPod4", 14 }, { "iPad1", 15 }, { "iPad2", 16 }, { "iPad3", 17 }, { "iPad4", 18 },
          { "AppleTV2", 19 }, { "AppleTV3", 20 }, { "iPhone", 22 }, { "iPod", 23 }, { "iPad", 24 }, { "AppleTV", 25 } };

// Bits of (type - 5) for the first models: little memory, and slow.
constexpr unsigned k256MBMask = 1991;
// Differs from k256MBMask only in bit 3, so type 8 ("iPhone3...") is slow without being a 256 MB
// device.
constexpr unsigned kSlowMask = 1999;

bool typeInMask(int type, unsigned mask)
{
    // Other types, such as 0 or 22, have no bit, and those below 5 would make the shift count
    // negative.
    if (type < 5 || type > 15)
        return false;
    return (mask >> (type - 5)) & 1u;
}

} // namespace

std::optional<std::string> UIDeviceHardware::platform()
{
    return cfgService::screenFacts().modelIdentifier;
}

std::string UIDeviceHardware::platformString()
{
    return platform().value_or("Unknown");
}

int UIDeviceHardware::platformType()
{
    cfgService::ScreenFacts facts = cfgService::screenFacts();
    return platformTypeFor(facts.modelIdentifier.value_or(""), facts.bounds.width);
}

bool UIDeviceHardware::is256MBDevice()
{
    return is256MBType(platformType());
}

bool UIDeviceHardware::isSlowDevice()
{
    return isSlowType(platformType());
}

int UIDeviceHardware::platformTypeFor(const std::string& identifier, double boundsWidth)
{
    if (identifier == "iFPGA")
        return 26;
    if (identifier == "iPhone1,1")
        return 5;
    if (identifier == "iPhone1,2")
        return 6;
    // The first match wins: "iPhone3,1" gives 8 and never reaches the plain "iPhone" rule, which
    // gives 22.
    for (const PrefixRule& rule : kPrefixRules) {
        if (cfgText::startsWith(identifier, rule.prefix))
            return rule.type;
    }
    // "x86_64" ends in "64", so the suffix test, which accepts "i386", would miss it.
    bool simulator = identifier == "x86_64" || (identifier.size() >= 2 && identifier.ends_with("86"));
    if (simulator)
        return boundsWidth < 768 ? 2 : 3;
    return 0;
}

bool UIDeviceHardware::is256MBType(int type)
{
    return typeInMask(type, k256MBMask);
}

bool UIDeviceHardware::isSlowType(int type)
{
    return typeInMask(type, kSlowMask);
}
