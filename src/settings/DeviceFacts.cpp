#include "settings/DeviceFacts.h"

#include "settings/cfgService.h"

#include "settings/UIDeviceHardware.h"
#include "settings/cfgText.h"
#include "settings/ewtWidgetType.h"

#include "platform/base/DeviceProfile.h"
#include "platform/base/Format.h"
#include "platform/base/NoDestructor.h"
#include "platform/foundation/FileUtil.h"
#include "platform/runtime/AppContext.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <mutex>

namespace {

using Facts = DeviceFacts::ScreenFacts;

constexpr int kIntentUIType2 = 2;
constexpr int kIdiomPhone = 0;
constexpr int kIdiomPad = 1;

// Every device answer the helpers keep once they know it.
enum class Answer {
    Pad,
    PadPro105,
    PadPro129,
    Phone3Inch,
    Phone4Inch,
    Phone4_7Inch,
    Phone5Inch,
    PhoneX,
    PhoneXR,
    PhoneXMax,
    Memory256MB,
    Slow,
    ScaleXDoubles,
    ScaleFactor,
    RetinaScale,
    Count
};

// What changes when the device may have changed, read without looking at the
// device's facts: the installed profile's version and the widget type.
struct DeviceStamp {
    unsigned long long profile { 0 };
    int widgetType { 0 };
    bool operator==(const DeviceStamp&) const = default;
};

// While the context's facts probe stands in for the profile, a probe may answer
// differently at any call, so then the device is told by its facts each time.
std::optional<DeviceStamp> currentStamp()
{
    if (zx::appHook(&DeviceFacts::Hooks::screenFacts))
        return std::nullopt;
    return DeviceStamp { zx::DeviceProfile::currentVersion(), cfgService::getWidgetType() };
}

// The kept answers belong to one device: a change of profile (a test, or a widget
// type set at start) starts them afresh. While the stamp stays the same the
// device is known to be the same without reading its facts and making its key
// (the map asks on every frame change). Threads may ask at once, hence the lock.
class DeviceAnswers {
public:
    // The answer kept for the device of this stamp; nullopt when it is not
    // known, or when the device must be told by its key.
    std::optional<double> quick(Answer answer)
    {
        auto stamp = currentStamp();
        if (!stamp)
            return std::nullopt;
        std::lock_guard guard(m_lock);
        if (m_stamp != stamp)
            return std::nullopt;
        return m_values[static_cast<size_t>(answer)];
    }

    // `stamp` is read before the facts the key was made from, so a change in
    // between leaves a stamp that no longer matches.
    std::optional<double> get(const std::optional<DeviceStamp>& stamp, const std::string& device, Answer answer)
    {
        std::lock_guard guard(m_lock);
        if (device != m_device)
            return std::nullopt;
        m_stamp = stamp;
        return m_values[static_cast<size_t>(answer)];
    }

    void put(const std::optional<DeviceStamp>& stamp, const std::string& device, Answer answer, double value)
    {
        std::lock_guard guard(m_lock);
        if (device != m_device) {
            m_device = device;
            m_values = {};
        }
        m_stamp = stamp;
        m_values[static_cast<size_t>(answer)] = value;
    }

    void reset()
    {
        std::lock_guard guard(m_lock);
        m_device.clear();
        m_stamp.reset();
        m_values = {};
    }

private:
    std::mutex m_lock;
    std::string m_device;
    std::optional<DeviceStamp> m_stamp;
    std::array<std::optional<double>, static_cast<size_t>(Answer::Count)> m_values {};
};

DeviceAnswers& answers()
{
    static zx::NoDestructor<DeviceAnswers> kept;
    return *kept;
}

std::atomic<int> s_recordedOrientation { 0 };

Facts factsFromProfile()
{
    zx::DeviceProfile profile = zx::DeviceProfile::current();
    Facts facts;
    facts.idiom = static_cast<int>(profile.idiom());
    facts.systemVersion = zx::DeviceProfile::kSystemMajorVersion;
    facts.scale = profile.scale();
    facts.nativeScale = profile.nativeScale();
    facts.bounds = profile.bounds();
    facts.nativeBounds = profile.nativeBounds();
    facts.statusBarOrientation = static_cast<int>(profile.orientation());
    facts.deviceOrientation = static_cast<int>(profile.orientation());
    if (!profile.modelIdentifier().empty())
        facts.modelIdentifier = profile.modelIdentifier();
    return facts;
}

// Everything that tells one device from another, but not how it is held.
std::string deviceKey(const Facts& facts)
{
    double shorter = std::min(facts.bounds.width, facts.bounds.height);
    double longer = std::max(facts.bounds.width, facts.bounds.height);
    return zx::format("%d|%g|%g|%g|%gx%g|%gx%g|%@|%d", facts.idiom.value_or(-99), facts.systemVersion, facts.scale,
        facts.nativeScale, shorter, longer, facts.nativeBounds.width, facts.nativeBounds.height,
        facts.modelIdentifier.value_or(""), cfgService::getWidgetType());
}

// The device asked about now: its stamp (read first), facts and key.
struct CurrentDevice {
    std::optional<DeviceStamp> stamp;
    Facts facts;
    std::string key;
};

CurrentDevice currentDevice()
{
    CurrentDevice device;
    device.stamp = currentStamp();
    device.facts = DeviceFacts::screenFacts();
    device.key = deviceKey(device.facts);
    return device;
}

std::optional<double> keptAnswer(const CurrentDevice& device, Answer answer)
{
    return answers().get(device.stamp, device.key, answer);
}

void keepAnswer(const CurrentDevice& device, Answer answer, double value)
{
    answers().put(device.stamp, device.key, answer, value);
}

bool keptTest(Answer answer, bool (*test)(const Facts&))
{
    if (auto known = answers().quick(answer))
        return *known != 0;
    CurrentDevice device = currentDevice();
    if (auto known = keptAnswer(device, answer))
        return *known != 0;
    bool result = test(device.facts);
    keepAnswer(device, answer, result ? 1 : 0);
    return result;
}

// A device that cannot tell its idiom is taken for a phone.
bool isPhoneIdiom(const Facts& facts)
{
    return !facts.idiom || *facts.idiom == kIdiomPhone;
}

bool isPadIdiom(const Facts& facts)
{
    return facts.idiom && *facts.idiom == kIdiomPad;
}

double longerSide(const zx::ScreenSize& size)
{
    return std::max(size.width, size.height);
}

bool isLandscapeValue(int orientation)
{
    return orientation == 3 || orientation == 4;
}

bool padProWithNativeSide(double pixels)
{
    Answer answer = pixels == 2224 ? Answer::PadPro105 : Answer::PadPro129;
    // Kept only for a pad (below), so a kept answer is a pad's.
    if (auto known = answers().quick(answer))
        return *known != 0;
    CurrentDevice device = currentDevice();
    const Facts& facts = device.facts;
    if (!isPadIdiom(facts))
        return false;
    if (auto known = keptAnswer(device, answer))
        return *known != 0;
    bool result
        = facts.systemVersion >= 8.0 && (facts.nativeBounds.height == pixels || facts.nativeBounds.width == pixels);
    keepAnswer(device, answer, result ? 1 : 0);
    return result;
}

} // namespace

// ---- Facts ----------------------------------------------------------------------------

DeviceFacts::ScreenFacts DeviceFacts::screenFacts()
{
    auto probe = zx::appHook(&Hooks::screenFacts);
    return probe ? probe() : factsFromProfile();
}

void DeviceFacts::resetDeviceCaches()
{
    answers().reset();
    s_recordedOrientation.store(0);
}

// ---- Device classes -------------------------------------------------------------------

bool DeviceFacts::isRetinaDisplay()
{
    if (auto known = answers().quick(Answer::RetinaScale))
        return *known > 1.0;
    CurrentDevice device = currentDevice();
    double scale = 0;
    if (auto known = keptAnswer(device, Answer::RetinaScale)) {
        scale = *known;
    } else {
        const Facts& facts = device.facts;
        scale = (isPadIdiom(facts) && facts.systemVersion < 4.0) ? 1.0 : (facts.scale >= 2.0 ? 2.0 : 1.0);
        keepAnswer(device, Answer::RetinaScale, scale);
    }
    return scale > 1.0;
}

bool DeviceFacts::isIPad()
{
    return keptTest(Answer::Pad, [](const Facts& facts) { return isPadIdiom(facts); });
}

bool DeviceFacts::isIPadRetina()
{
    return isIPad() && isRetinaDisplay();
}

bool DeviceFacts::isIPadPro105()
{
    return padProWithNativeSide(2224);
}

bool DeviceFacts::isIPadPro129()
{
    return padProWithNativeSide(2732);
}

bool DeviceFacts::isiPhone3Inch()
{
    return keptTest(
        Answer::Phone3Inch, [](const Facts& facts) { return isPhoneIdiom(facts) && facts.bounds.height == 480; });
}

bool DeviceFacts::isiPhone4Inch()
{
    return keptTest(Answer::Phone4Inch, [](const Facts&) { return deviceHasScreenWithIdiom(kIdiomPhone, 2.0, 568); });
}

bool DeviceFacts::isIPhone4_7Inch()
{
    return keptTest(Answer::Phone4_7Inch, [](const Facts& facts) {
        if (deviceHasScreenWithIdiom(kIdiomPhone, 2.0, 667))
            return true;
        // A 5.5-inch phone in display-zoom mode lays out as a 4.7-inch one.
        return facts.systemVersion >= 8.0 && facts.nativeScale > 2.0 && std::fabs(facts.nativeScale - 2.88) < 0.001;
    });
}

bool DeviceFacts::isIPhone5Inch()
{
    return keptTest(Answer::Phone5Inch, [](const Facts& facts) {
        bool panel = facts.nativeScale == 3.0 || std::fabs(facts.nativeScale - 2.608695652173913) < 0.001;
        return isPhoneIdiom(facts) && facts.systemVersion >= 8.0 && panel && longerSide(facts.bounds) == 736;
    });
}

bool DeviceFacts::isIPhoneX()
{
    return keptTest(Answer::PhoneX, [](const Facts& facts) {
        return isPhoneIdiom(facts) && facts.systemVersion >= 11.0 && longerSide(facts.bounds) == 812;
    });
}

bool DeviceFacts::isIPhoneXR()
{
    return keptTest(Answer::PhoneXR, [](const Facts& facts) {
        return isPhoneIdiom(facts) && facts.systemVersion >= 12.0 && longerSide(facts.nativeBounds) == 1792;
    });
}

bool DeviceFacts::isIPhoneXMax()
{
    return keptTest(Answer::PhoneXMax, [](const Facts& facts) {
        return isPhoneIdiom(facts) && facts.systemVersion >= 12.0 && longerSide(facts.nativeBounds) == 2688;
    });
}

bool DeviceFacts::isIPhoneXR_XMax()
{
    return isIPhoneXR() || isIPhoneXMax();
}

bool DeviceFacts::is256MBDevice()
{
    return keptTest(Answer::Memory256MB, [](const Facts&) { return UIDeviceHardware::is256MBDevice(); });
}

bool DeviceFacts::isSlowDevice()
{
    return keptTest(Answer::Slow, [](const Facts&) { return UIDeviceHardware::isSlowDevice(); });
}

bool DeviceFacts::is64bit()
{
    return sizeof(void*) == 8;
}

int DeviceFacts::getWKDeviceScreen()
{
    return 0;
}

bool DeviceFacts::deviceHasScreenWithIdiom(int idiom, double scale, double height)
{
    Facts facts = screenFacts();
    if (!facts.idiom || *facts.idiom != idiom || facts.scale != scale)
        return false;
    double screenHeight = facts.bounds.height;
    // Held sideways, the application's screen is measured along its portrait height.
    if (cfgService::getWidgetType() == ewtApplication && facts.systemVersion >= 8.0
        && isLandscapeValue(facts.statusBarOrientation))
        screenHeight = facts.bounds.width;
    return screenHeight == height;
}

// ---- Layout scaling -------------------------------------------------------------------

float DeviceFacts::scaleX(float length)
{
    if (answers().quick(Answer::ScaleXDoubles))
        return length * 2.0f;
    // Only a pad is ever doubled; a phone is told at once (the map's status
    // font asks on every frame of the radar loop).
    if (!isIPad())
        return length;
    CurrentDevice device = currentDevice();
    if (keptAnswer(device, Answer::ScaleXDoubles))
        return length * 2.0f;
    bool doubles = isIPad() && !cfgService::isWidgetType(ewtNowWidget) && !cfgService::isIntentUIType(kIntentUIType2);
    if (!doubles)
        return length;
    keepAnswer(device, Answer::ScaleXDoubles, 1);
    return length * 2.0f;
}

double DeviceFacts::clockScaleX(double length)
{
    if (isIPhone5Inch() || isIPhoneXMax() || isIPhoneXR())
        return length * 1.29;
    if (isIPhone4_7Inch() || isIPhoneX())
        return length * 1.17;
    double scaled = scaleX(static_cast<float>(length));
    if (!isIPad())
        return scaled;
    // The pad layouts are drawn for the 9.7-inch screen's portrait width.
    constexpr double kPadDesignWidth = 768;
    Facts facts = screenFacts();
    double width = std::min(facts.bounds.width, facts.bounds.height);
    return width > kPadDesignWidth ? scaled * width / kPadDesignWidth : scaled;
}

float DeviceFacts::scaleX1_2(float length)
{
    if (!isIPad())
        return length;
    double factor = isIPadPro105() ? 1.3 : 1.2;
    return static_cast<float>(2.0 * static_cast<double>(length) * factor);
}

float DeviceFacts::scaleForDevice(float length)
{
    if (auto known = answers().quick(Answer::ScaleFactor))
        return length * static_cast<float>(*known);
    CurrentDevice device = currentDevice();
    if (auto known = keptAnswer(device, Answer::ScaleFactor))
        return length * static_cast<float>(*known);
    double factor = 1.0;
    if (isIPad() || isIPhone4_7Inch() || isIPhoneXR())
        factor = 2.0;
    else if (isIPhone5Inch() || isIPhoneX() || isIPhoneXMax())
        factor = 3.0;
    // Every test above is a kept answer of this device, so its factor is too.
    keepAnswer(device, Answer::ScaleFactor, factor);
    return length * static_cast<float>(factor);
}

float DeviceFacts::scaleMap(float length)
{
    return length;
}

// ---- Orientation ----------------------------------------------------------------------

void DeviceFacts::notifyOrientationChanged()
{
    int orientation = screenFacts().deviceOrientation;
    if (orientation >= 1 && orientation <= 4)
        s_recordedOrientation.store(orientation);
}

void DeviceFacts::notifyOrientationChangedForced(int orientation)
{
    s_recordedOrientation.store(orientation);
}

int DeviceFacts::getCurrentOrientation()
{
    if (int recorded = s_recordedOrientation.load(); recorded != 0)
        return recorded;
    Facts facts = screenFacts();
    if (cfgService::isWidgetType(ewtAnyWidget))
        return facts.deviceOrientation;
    if (isIPad())
        return facts.statusBarOrientation;
    return facts.deviceOrientation != 0 ? facts.deviceOrientation : facts.statusBarOrientation;
}

bool DeviceFacts::isLandscape()
{
    return isLandscapeValue(getCurrentOrientation());
}

bool DeviceFacts::isLandscapeBack()
{
    return getCurrentOrientation() == 3;
}

bool DeviceFacts::isPortraitBack()
{
    return getCurrentOrientation() == 2;
}

int DeviceFacts::supportedInterfaceOrientations()
{
    return 2 | 4 | 8 | 16;
}

bool DeviceFacts::shouldAutorotateToInterfaceOrientation(int orientation)
{
    if (isIPad())
        return orientation >= 1 && orientation <= 4;
    return orientation == 1 || orientation == 2;
}

int DeviceFacts::getScreenOrientation()
{
    // Where the screen's own origin lies in the fixed, portrait coordinate space.
    Facts facts = screenFacts();
    double width = std::min(facts.bounds.width, facts.bounds.height);
    double height = std::max(facts.bounds.width, facts.bounds.height);
    double x = 0;
    double y = 0;
    switch (facts.statusBarOrientation) {
    case 2:
        x = width;
        y = height;
        break;
    case 3:
        y = height;
        break;
    case 4:
        x = width;
        break;
    default:
        break;
    }
    if (x == 0 && y == 0)
        return 1;
    if (x != 0 && y != 0)
        return 2;
    return y != 0 ? 3 : 4;
}

std::string DeviceFacts::orientToStr(int orientation)
{
    static constexpr const char* kNames[] = { "Unknown", "Portrait", "Portrait upside down",
        "Landscape, home button right", "Landscape, home button left", "Face up", "Face down" };
    if (orientation < 0 || orientation >= static_cast<int>(std::size(kNames)))
        return zx::format("Orientation %d", orientation);
    return kNames[orientation];
}

// ---- Earthquake tables ----------------------------------------------------------------
