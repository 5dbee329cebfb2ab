/*
 * Turns a screen class into sizes, scales and insets by looking it up in one constant table, and
 * keeps two pieces of process-wide state. The first is the installed profile with the last
 * rotation: the setters change it under a mutex and raise a version counter, and current()
 * combines both parts, falling back to the environment. The second is the vendor identifier, read
 * from a file or created there, then cached. A DeviceProfile is a plain value, so copies do not
 * follow later changes to that state.
 */
#include "platform/base/DeviceProfile.h"

#include "platform/base/Environment.h"
#include "platform/base/NoDestructor.h"
#include "platform/base/PrivateFiles.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <random>
#include <sys/utsname.h>
#include <unistd.h>

namespace zx {

namespace {

    // One table row. kScreens fills the fields by position, so swapping two of the doubles here
    // would still compile and silently mix up points and pixels. Both sizes are for portrait.
    struct ScreenInfo {
        DeviceProfile::ScreenClass screenClass;
        const char* name;
        DeviceProfile::Idiom idiom;
        double width;
        double height;
        double scale;
        double nativeScale;
        double nativeWidth;
        double nativeHeight;
        bool sensorHousing;
    };

    using SC = DeviceProfile::ScreenClass;
    using Idiom = DeviceProfile::Idiom;

    // Points, scale and panel pixels of each class. The 5.5-inch panel is
    // smaller than its points at scale 3, hence its own native scale.
    constexpr ScreenInfo kScreens[] = {
        { SC::Phone3_5, "phone-3.5", Idiom::Phone, 320, 480, 2, 2, 640, 960, false },
        { SC::Phone4, "phone-4", Idiom::Phone, 320, 568, 2, 2, 640, 1136, false },
        { SC::Phone4_7, "phone-4.7", Idiom::Phone, 375, 667, 2, 2, 750, 1334, false },
        { SC::Phone5_5, "phone-5.5", Idiom::Phone, 414, 736, 3, 2.608695652173913, 1080, 1920, false },
        { SC::PhoneX, "phone-x", Idiom::Phone, 375, 812, 3, 3, 1125, 2436, true },
        { SC::PhoneXSMax, "phone-xs-max", Idiom::Phone, 414, 896, 3, 3, 1242, 2688, true },
        { SC::PhoneXR, "phone-xr", Idiom::Phone, 414, 896, 2, 2, 828, 1792, true },
        { SC::Pad9_7, "pad-9.7", Idiom::Pad, 768, 1024, 2, 2, 1536, 2048, false },
        { SC::Pad10_5, "pad-10.5", Idiom::Pad, 834, 1112, 2, 2, 1668, 2224, false },
        { SC::Pad12_9, "pad-12.9", Idiom::Pad, 1024, 1366, 2, 2, 2048, 2732, false },
    };

    // A class without a row falls back to index 2, phone-4.7, the same class the default
    // constructor picks. Inserting a row before it shifts that fallback.
    const ScreenInfo& info(SC screenClass)
    {
        for (const ScreenInfo& screen : kScreens) {
            if (screen.screenClass == screenClass)
                return screen;
        }
        return kScreens[2];
    }

    const std::string& machineName()
    {
        static const std::string name = [] {
            utsname system {};
            // An empty machine field counts as failure too, so the result is not empty.
            if (uname(&system) == 0 && system.machine[0])
                return std::string(system.machine);
            return std::string("unknown");
        }();
        return name;
    }

    // The installed profile (tests) and the device's last rotation. Never
    // destroyed, like the vendor identifier below: workers read them while
    // the process exits.
    struct CurrentProfile {
        std::mutex mutex;
        std::optional<DeviceProfile> profile;
        std::optional<DeviceProfile::Orientation> orientation;
    };

    CurrentProfile& currentProfile()
    {
        static NoDestructor<CurrentProfile> kept;
        return *kept;
    }

    std::atomic<unsigned long long> g_version { 0 };

    // The vendor identifier once read.
    struct Vendor {
        std::mutex mutex;
        std::optional<std::string> identifier;
    };

    Vendor& vendor()
    {
        static NoDestructor<Vendor> kept;
        return *kept;
    }

    // Accepts 32 upper-case hexadecimal digits with dashes at offsets 8, 13, 18 and 23, the shape
    // randomUuid() writes. Lower-case digits are refused, so a file holding them counts as holding
    // no identifier.
    bool isUuid(std::string_view text)
    {
        if (text.size() != 36)
            return false;
        for (std::size_t i = 0; i < text.size(); ++i) {
            bool dash = i == 8 || i == 13 || i == 18 || i == 23;
            char c = text[i];
            if (dash ? c != '-' : !((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F')))
                return false;
        }
        return true;
    }

    std::string randomUuid()
    {
        unsigned char bytes[16] {};
        bool filled = false;
        if (std::FILE* source = std::fopen("/dev/urandom", "rb")) {
            filled = std::fread(bytes, 1, sizeof bytes, source) == sizeof bytes;
            std::fclose(source);
        }
        if (!filled) {
            std::random_device device;
            for (unsigned char& byte : bytes)
                byte = static_cast<unsigned char>(device());
        }
        // Only the top bits are fixed and the rest stay random: 0xB7 in byte 6 becomes 0x47, and
        // 0xF3 in byte 8 becomes 0xB3.
        bytes[6] = static_cast<unsigned char>((bytes[6] & 0x0F) | 0x40); // version 4
        bytes[8] = static_cast<unsigned char>((bytes[8] & 0x3F) | 0x80); // RFC 4122 variant
        static const char digits[] = "0123456789ABCDEF";
        std::string text;
        for (int i = 0; i < 16; ++i) {
            // Dashes before bytes 4, 6, 8 and 10 fall after 8, 12, 16 and 20 digits, which gives
            // the offsets isUuid() checks.
            if (i == 4 || i == 6 || i == 8 || i == 10)
                text += '-';
            text += digits[bytes[i] >> 4];
            text += digits[bytes[i] & 0x0F];
        }
        return text;
    }

    // A mistyped profile name would otherwise silently give the default
    // screen: say so once per name.
    void warnUnknownName(const std::string& name, const std::string& fallback)
    {
        static std::mutex mutex;
        static NoDestructor<std::string> lastWarned;
        std::string& warned = *lastWarned;
        std::lock_guard lock(mutex);
        // Only the latest name is remembered: repeated calls with one name print once, while a
        // different name prints again. The lock is held through the printing.
        if (warned == name)
            return;
        warned = name;
        std::string known;
        for (const ScreenInfo& screen : kScreens)
            known += std::string(known.empty() ? "" : ", ") + screen.name;
        std::fprintf(stderr, "ZEPHYRIX_DEVICE: no device profile is named \"%s\"; using %s (profiles: %s)\n",
            name.c_str(), fallback.c_str(), known.c_str());
    }

    // Reads just the first line, without its newline. A file that is missing, empty or malformed
    // gives nullopt alike, which makes vendorIdentifierAt() create a new identifier.
    std::optional<std::string> readIdentifier(const std::string& path)
    {
        std::ifstream file(path);
        std::string text;
        if (!file || !std::getline(file, text))
            return std::nullopt;
        if (!isUuid(text))
            return std::nullopt;
        return text;
    }

    // Writes the identifier unless another program got there first, and answers
    // the one that is kept. Linking a finished temporary file into place makes the
    // first writer win and keeps readers from seeing a partly written file.
    std::string storeIdentifier(const std::string& path, const std::string& identifier)
    {
        PrivateFiles::createFolders(std::filesystem::path(path).parent_path().string());
        // The temporary sits in the same folder because link and rename do not work across file
        // systems. Process id and random part keep concurrent writers apart.
        std::string temporary = path + ".tmp." + std::to_string(getpid()) + "." + randomUuid().substr(0, 8);
        // The identifier tells this user's machine apart: it is theirs alone (0600).
        int fd = PrivateFiles::openFile(temporary, O_EXCL | O_TRUNC);
        // When the file cannot be opened the caller still gets an identifier, but it is not
        // stored.
        if (fd < 0)
            return identifier;
        std::string line = identifier + '\n';
        bool written = ::write(fd, line.data(), line.size()) == static_cast<ssize_t>(line.size());
        if (::close(fd) != 0 || !written) {
            unlink(temporary.c_str());
            return identifier;
        }
        if (link(temporary.c_str(), path.c_str()) != 0) {
            if (auto existing = readIdentifier(path)) {
                unlink(temporary.c_str());
                return *existing;
            }
            // The file holds no identifier: replace it.
            std::rename(temporary.c_str(), path.c_str());
            return identifier;
        }
        unlink(temporary.c_str());
        return identifier;
    }

} // namespace

DeviceProfile::DeviceProfile()
    : DeviceProfile(ScreenClass::Phone4_7)
{ }

// The orientation starts as portrait by its member initialiser, and the model identifier is the
// running computer's, whatever the screen class.
DeviceProfile::DeviceProfile(ScreenClass screenClass)
    : m_name(info(screenClass).name)
    , m_class(screenClass)
    , m_modelIdentifier(machineName())
{ }

// Names must match exactly. "phone-xs" is an alias: the profile it gives reports "phone-x" from
// name().
std::optional<DeviceProfile> DeviceProfile::named(std::string_view name)
{
    if (name == "phone-xs")
        return DeviceProfile(ScreenClass::PhoneX);
    for (const ScreenInfo& screen : kScreens) {
        if (name == screen.name)
            return DeviceProfile(screen.screenClass);
    }
    return std::nullopt;
}

DeviceProfile DeviceProfile::fromEnvironment()
{
    std::string name = environment("ZEPHYRIX_DEVICE");
    if (auto profile = named(name))
        return *profile;
    DeviceProfile fallback;
    if (!name.empty())
        warnUnknownName(name, fallback.name());
    return fallback;
}

// Copies both values under one lock, so the pair belongs together. The environment is read after
// the lock is released. A recorded rotation wins over the orientation the profile was installed
// with.
DeviceProfile DeviceProfile::current()
{
    std::optional<DeviceProfile> installed;
    std::optional<Orientation> orientation;
    {
        CurrentProfile& kept = currentProfile();
        std::lock_guard lock(kept.mutex);
        installed = kept.profile;
        orientation = kept.orientation;
    }
    DeviceProfile profile = installed ? *installed : fromEnvironment();
    return orientation ? profile.withOrientation(*orientation) : profile;
}

void DeviceProfile::setCurrent(std::optional<DeviceProfile> profile)
{
    CurrentProfile& kept = currentProfile();
    std::lock_guard lock(kept.mutex);
    kept.profile = std::move(profile);
    // A rotation recorded for the former profile must not turn the new one.
    kept.orientation.reset();
    ++g_version;
}

void DeviceProfile::setCurrentOrientation(Orientation orientation)
{
    if (orientation == Orientation::Unknown)
        return;
    CurrentProfile& kept = currentProfile();
    std::lock_guard lock(kept.mutex);
    kept.orientation = orientation;
    ++g_version;
}

// A caller that caches should read this before current(): a change in between then pairs an older
// number with the newer profile, which just causes one more refresh.
unsigned long long DeviceProfile::currentVersion()
{
    return g_version.load();
}

DeviceProfile::Idiom DeviceProfile::idiom() const
{
    return info(m_class).idiom;
}
bool DeviceProfile::hasSensorHousing() const
{
    return info(m_class).sensorHousing;
}
double DeviceProfile::scale() const
{
    return info(m_class).scale;
}
// For phone-5.5 this differs from scale(): 1080 pixels over 414 points is about 2.609, not 3.
double DeviceProfile::nativeScale() const
{
    return info(m_class).nativeScale;
}

ScreenSize DeviceProfile::portraitPointSize() const
{
    return { info(m_class).width, info(m_class).height };
}

ScreenSize DeviceProfile::bounds() const
{
    ScreenSize size = portraitPointSize();
    return isLandscape() ? ScreenSize { size.height, size.width } : size;
}

ScreenSize DeviceProfile::nativeBounds() const
{
    return { info(m_class).nativeWidth, info(m_class).nativeHeight };
}

bool DeviceProfile::isLandscape() const
{
    return m_orientation == Orientation::LandscapeHomeRight || m_orientation == Orientation::LandscapeHomeLeft;
}

DeviceProfile DeviceProfile::withOrientation(Orientation orientation) const
{
    DeviceProfile copy = *this;
    if (orientation != Orientation::Unknown)
        copy.m_orientation = orientation;
    return copy;
}

double DeviceProfile::statusBarHeight() const
{
    if (isPad())
        return 20;
    // Phones of this system version hide the status bar in landscape.
    if (isLandscape())
        return 0;
    return hasSensorHousing() ? 44 : 20;
}

// Values go top, left, bottom, right. Without a sensor housing just the status bar takes space, so
// phone-4.7 has 20 at the top in portrait and nothing in landscape. With one, both landscape
// directions get the same insets.
SafeAreaInsets DeviceProfile::safeAreaInsets() const
{
    if (!hasSensorHousing())
        return { statusBarHeight(), 0, 0, 0 };
    if (isLandscape())
        return { 0, 44, 21, 44 };
    return { 44, 0, 34, 0 };
}

std::string DeviceProfile::vendorIdentifierPath()
{
    std::string home = environment("ZEPHYRIX_HOME");
    if (!home.empty())
        return home + "/data/vendor-identifier";
    std::string data = environment("XDG_DATA_HOME");
    // The XDG base directory rules make a relative path invalid, so it is ignored like an empty
    // one.
    if (data.empty() || data.front() != '/')
        data = environment("HOME") + "/.local/share";
    return data + "/zephyrixclock/vendor-identifier";
}

std::string DeviceProfile::vendorIdentifierAt(const std::string& path)
{
    if (auto stored = readIdentifier(path))
        return *stored;
    // The answer may differ from the UUID made here, when another program stored its own first.
    return storeIdentifier(path, randomUuid());
}

std::string DeviceProfile::vendorIdentifier()
{
    // The lock covers reading and creating the file, so threads calling together wait for one
    // result. Later changes to the path variables have no effect in this process.
    Vendor& kept = vendor();
    std::lock_guard lock(kept.mutex);
    if (!kept.identifier)
        kept.identifier = vendorIdentifierAt(vendorIdentifierPath());
    return *kept.identifier;
}

} // namespace zx
