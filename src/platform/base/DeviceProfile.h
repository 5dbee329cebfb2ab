#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace zx {

struct ScreenSize {
    double width { 0 };
    double height { 0 };
    bool operator==(const ScreenSize&) const = default;
};

struct SafeAreaInsets {
    double top { 0 };
    double left { 0 };
    double bottom { 0 };
    double right { 0 };
    bool operator==(const SafeAreaInsets&) const = default;
};

// The device the program lays itself out for: a phone or a tablet of one of
// the screen classes the layouts know, its orientation and system version.
// Chosen by $ZEPHYRIX_DEVICE ("phone-3.5", "phone-4", "phone-4.7",
// "phone-5.5", "phone-x" or "phone-xs", "phone-xs-max", "phone-xr",
// "pad-9.7", "pad-10.5", "pad-12.9"); a 4.7-inch phone at scale 2 otherwise.
// Tests install a profile with ScopedDeviceProfile.
class DeviceProfile {
public:
    enum class Idiom { Phone = 0, Pad = 1 };
    enum class ScreenClass {
        Phone3_5,
        Phone4,
        Phone4_7,
        Phone5_5,
        PhoneX,
        PhoneXSMax,
        PhoneXR,
        Pad9_7,
        Pad10_5,
        Pad12_9
    };
    // Numbered as the layouts expect: 1 portrait, 2 upside down, 3 landscape
    // with the home button on the right, 4 with it on the left.
    enum class Orientation {
        Unknown = 0,
        Portrait = 1,
        PortraitUpsideDown = 2,
        LandscapeHomeRight = 3,
        LandscapeHomeLeft = 4
    };

    // The one system version the program reports: every test for an older
    // version takes the newer path.
    static constexpr int kSystemMajorVersion = 14;

    DeviceProfile();
    explicit DeviceProfile(ScreenClass screenClass);

    static std::optional<DeviceProfile> named(std::string_view name);
    // $ZEPHYRIX_DEVICE when it names a profile, else the default.
    static DeviceProfile fromEnvironment();
    // The installed profile, else fromEnvironment().
    static DeviceProfile current();
    static void setCurrent(std::optional<DeviceProfile> profile);
    // Records a rotation of the device for current().
    static void setCurrentOrientation(Orientation orientation);
    // Changes with every setCurrent and setCurrentOrientation, so that what is
    // derived from current() may be kept while it stays the same. The
    // environment is read by every current() without an installed profile; a
    // change of $ZEPHYRIX_DEVICE alone does not change it.
    static unsigned long long currentVersion();

    const std::string& name() const { return m_name; }
    Idiom idiom() const;
    bool isPad() const { return idiom() == Idiom::Pad; }
    ScreenClass screenClass() const { return m_class; }
    bool hasSensorHousing() const;

    double scale() const;
    double nativeScale() const;
    // Points in portrait, whatever the orientation.
    ScreenSize portraitPointSize() const;
    // Points as the screen is held: width and height swap in landscape.
    ScreenSize bounds() const;
    // Pixels of the panel, always in portrait.
    ScreenSize nativeBounds() const;

    Orientation orientation() const { return m_orientation; }
    bool isLandscape() const;
    DeviceProfile withOrientation(Orientation orientation) const;

    double statusBarHeight() const;
    SafeAreaInsets safeAreaInsets() const;

    static std::string systemVersion() { return "14.0"; }
    static bool isSystemVersionAtLeast(double version) { return version <= kSystemMajorVersion; }

    // The machine name of the running computer (as uname reports it, e.g. "x86_64").
    const std::string& modelIdentifier() const { return m_modelIdentifier; }
    void setModelIdentifier(std::string identifier) { m_modelIdentifier = std::move(identifier); }

    // A UUID (upper-case text) made on first use and kept in a small file so
    // that every program and every later run sees the same one. The file is
    // $ZEPHYRIX_HOME/data/vendor-identifier, or vendor-identifier under
    // $XDG_DATA_HOME/zephyrixclock (~/.local/share/zephyrixclock).
    // Read once per process and kept.
    static std::string vendorIdentifier();
    static std::string vendorIdentifierPath();
    // The identifier kept in the file at path, made and stored there when the
    // file holds none; read anew on every call.
    static std::string vendorIdentifierAt(const std::string& path);

private:
    std::string m_name;
    ScreenClass m_class { ScreenClass::Phone4_7 };
    Orientation m_orientation { Orientation::Portrait };
    std::string m_modelIdentifier;
};

// Installs a device profile for the lifetime of the guard (tests).
class ScopedDeviceProfile {
public:
    explicit ScopedDeviceProfile(DeviceProfile profile) { DeviceProfile::setCurrent(std::move(profile)); }
    ~ScopedDeviceProfile() { DeviceProfile::setCurrent(std::nullopt); }
    ScopedDeviceProfile(const ScopedDeviceProfile&) = delete;
    ScopedDeviceProfile& operator=(const ScopedDeviceProfile&) = delete;
};

} // namespace zx
