/*
 * Holds the static helpers of cfgService that need no store: wind directions, text clean-up,
 * sounds, version strings and coordinate checks. Values that depend on the running program come
 * from hooks in the application context, each with a fallback when the context gives nothing.
 * Unusable input is answered with an empty optional, a marker value or the text unchanged, so
 * callers have to check for that.
 */
#include "settings/cfgService.h"

#include "platform/base/NoDestructor.h"
#include "platform/base/Utf8.h"

#include "settings/cfgText.h"

#include "platform/foundation/FileUtil.h"
#include "platform/foundation/Paths.h"
#include "platform/runtime/AppContext.h"
#include "platform/runtime/ProgramOptions.h"

#include <cmath>
#include <cstdlib>
#include <cwctype>
#include <locale.h>
#include <map>
#include <mutex>
#include <unordered_map>
#include <wctype.h>

namespace {

struct Direction {
    const char* text;
    float degrees;
};

// North must stay first, because getTextForWindDirection handles it apart and starts its loop at
// index 1. It is stored as 360, so the text "N" yields 360 and not 0.
constexpr Direction kDirections[] = { { "N", 360.0f }, { "NNE", 22.5f }, { "NE", 45.0f }, { "ENE", 67.5f },
    { "E", 90.0f }, { "ESE", 112.5f }, { "SE", 135.0f }, { "SSE", 157.5f }, { "S", 180.0f }, { "SSW", 202.5f },
    { "SW", 225.0f }, { "WSW", 247.5f }, { "W", 270.0f }, { "WNW", 292.5f }, { "NW", 315.0f }, { "NNW", 337.5f } };

// Lies outside 0 to 360, so getTextForWindDirection turns it into an empty optional.
constexpr float kNoDirection = -10000.0f;
constexpr const char* kFacebookAppID = "764019258836147";
constexpr int kSoundCount = 5;

// The program's information list: the context's, else its version as both.
std::optional<std::string> bundleValue(const std::string& key)
{
    auto given = zx::appHook(&cfgService::Hooks::bundleInfo);
    if (!given) {
        if (key == "CFBundleShortVersionString" || key == "CFBundleVersion")
            return zx::ProgramOptions::version();
        return std::nullopt;
    }
    // A list that was given is final: a key it lacks is not filled in from the program's version.
    auto it = given->find(key);
    if (it == given->end())
        return std::nullopt;
    return it->second;
}

// The capitalised form of one character: "ß" becomes "Ss", other characters their
// upper-case form through the C library's Unicode tables.
std::string capitalized(char32_t c)
{
    // towupper_l maps one character to one character and so cannot produce the two letters needed
    // here.
    if (c == U'ß')
        return "Ss";
    // Created once and kept for the life of the process, so the result does not depend on the
    // locale the process has set.
    static const locale_t unicode = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(0));
    if (unicode)
        return zx::utf8Encode(static_cast<char32_t>(towupper_l(static_cast<wint_t>(c), unicode)));
    // Without that locale only ASCII letters are raised. The bound also keeps the argument within
    // the range std::toupper accepts.
    return zx::utf8Encode(c < 0x80 ? static_cast<char32_t>(std::toupper(static_cast<int>(c))) : c);
}

} // namespace

float cfgService::getDirectionForWindText(const Text& text)
{
    if (!text || text->empty())
        return kNoDirection;
    static const std::unordered_map<std::string, float> table = [] {
        std::unordered_map<std::string, float> map;
        for (const Direction& direction : kDirections)
            map.emplace(direction.text, direction.degrees);
        return map;
    }();
    // The match is exact, so "n" or "North" finds nothing.
    auto it = table.find(*text);
    return it == table.end() ? kNoDirection : it->second;
}

cfgService::Text cfgService::getTextForWindDirection(float degrees)
{
    // Written as a negated range so that NaN, which fails every comparison, is refused too.
    if (!(degrees >= 0.0f && degrees <= 360.0f))
        return std::nullopt;
    // North's sector wraps around zero, so it needs two separate bounds.
    if (degrees < 11.25f || degrees >= 348.75f)
        return std::string("N");
    for (size_t i = 1; i < std::size(kDirections); ++i) {
        // Each sector is 22.5 degrees wide around its direction and includes its lower bound: 30
        // lies in 11.25 to 33.75 and gives "NNE", while 33.75 itself gives "NE".
        float low = kDirections[i].degrees - 11.25f;
        if (degrees >= low && degrees < low + 22.5f)
            return std::string(kDirections[i].text);
    }
    return std::nullopt;
}

cfgService::Text cfgService::capitalizedString(const Text& text)
{
    if (!text || text->empty())
        return text;
    char32_t first = 0;
    size_t length = zx::utf8DecodeFirst(*text, first);
    if (length == 0)
        return text;
    std::string head = capitalized(first);
    if (head.empty())
        return text;
    // The length is in bytes, so a first character of several bytes is replaced whole. The rest
    // keeps its case: "ßa" becomes "Ssa".
    return head + text->substr(length);
}

cfgService::Text cfgService::processBuoyFullName(const Text& text)
{
    if (!text)
        return std::nullopt;
    static constexpr std::string_view marker = "Station ";
    size_t at = text->find(marker);
    if (at == std::string::npos)
        return text;
    // Whatever stands before the marker goes as well: "Buoy Station 44" becomes "44".
    return text->substr(at + marker.size());
}

int cfgService::getSoundCount()
{
    return kSoundCount;
}

cfgService::Text cfgService::getSoundByIndex(int sound)
{
    // Sounds are numbered from 1, and the number is part of the file name: 3 stands for
    // attention3.wav.
    if (sound < 1 || sound > kSoundCount)
        return std::nullopt;
    std::string folder = getBundleResourceDirectory();
    std::string path
        = zx::FileUtil::join(zx::FileUtil::join(folder, "sounds"), "attention" + std::to_string(sound) + ".wav");
    if (!zx::FileUtil::exists(path))
        return std::nullopt;
    return "file://" + path;
}

std::string cfgService::getAppVersion()
{
    return bundleValue("CFBundleShortVersionString").value_or(std::string());
}

std::string cfgService::getAppBuild()
{
    return bundleValue("CFBundleVersion").value_or(std::string());
}

std::string cfgService::getAppVersionBuild()
{
    std::string version = getAppVersion();
    std::string build = getAppBuild();
    // Version "2.1" with build "45" gives "2.1(45)". Without an information list both are the
    // program's version, which is then shown once.
    return version == build ? version : version + "(" + build + ")";
}

bool cfgService::isCoordinateValid(double latitude, double longitude)
{
    // NaN in either value fails the comparisons and is refused.
    if (!(latitude >= -90.0 && latitude <= 90.0 && longitude >= -180.0 && longitude <= 180.0))
        return false;
    // Two opposite corners of the range are refused although each number is in bounds; the corners
    // with mixed signs pass.
    if (latitude == -90.0 && longitude == -180.0)
        return false;
    return !(latitude == 90.0 && longitude == 180.0);
}

std::string cfgService::getFacebookAppID()
{
    return bundleValue("FacebookAppID").value_or(kFacebookAppID);
}

std::string cfgService::getBundleResourceDirectory()
{
    std::string folder = zx::appHook(&Hooks::resourceDirectory);
    return folder.empty() ? zx::Paths::assets() : folder;
}
