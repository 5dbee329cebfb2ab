#pragma once

#include "settings/AlertsAndPush.h"
#include "settings/DeviceFacts.h"
#include "settings/Diagnostics.h"
#include "settings/ITextTranslator.h"
#include "settings/MapLayerSettings.h"
#include "settings/SearchIndex.h"
#include "settings/SettingAccessors.h"
#include "settings/SettingsTable.h"
#include "settings/UnitsAndFormats.h"
#include "settings/cfgText.h"
#include "settings/ewtWidgetType.h"
#include "settings/sLocations.h"

#include "platform/base/DeviceProfile.h"
#include "platform/color/Color.h"
#include "platform/foundation/PlistValue.h"
#include "platform/location/Location.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace zx {
class TaskSequence;
class UserDefaults;
class WatchSession;
}
class cfgFileManager;

// The one settings store of a program: every user setting as a text value in one
// dictionary, and the ordered list of saved locations. Loaded once from the
// property-list file Documents/"zxclockprefs.plist"; saved on request to that file,
// to the app-group defaults shared with the widgets, and to the paired watch.
//
// A settings file that is there but cannot be read is never written over: it is
// kept aside ("zxclockprefs.plist.corrupt-<time>"), the records that can still be
// read are used with the defaults for the rest, and the store works and saves as
// usual; takeLoadNotice() tells the user once. A file the program may not open
// (its mode) is left where and as it is, and so is one that could not be kept
// aside; the store then works with the defaults and does not save over it. A
// widget that finds the shared settings (the app group) unreadable keeps that
// file aside the same way.
//
// A save that cannot write the file (a read-only folder, a full disk, a folder
// in the file's place) leaves the settings in memory as they are, so the next
// save writes them (a reload keeps them too, as they are newer than the file);
// the store tells the main thread once (kSaveNoticeNotification) and
// takeSaveNotice() gives the text. A later failure after a save that worked is
// told again.
//
// Every accessor takes the store's re-entrant lock and loads the settings on first
// use. Setters change the dictionary only: nothing reaches the file, the app group
// or the watch until a caller saves. Integers are stored as "%d" text, reals as
// "%f" text, enumerations as short tokens compared exactly; a missing or
// unrecognised value gives the getter's default.
//
// The application and the three widget programs carry the same store; the
// build kind (setWidgetType) decides the few differences. What the program
// knows of its device (DeviceFacts) and tells for support (Diagnostics), the
// units and display texts (UnitsAndFormats), the alert lists and push choices
// (AlertsAndPush), the map's settings and layers (MapLayerSettings) and the
// system search's items and quick actions (SearchIndex) are services of their
// own, bases of the store: every caller asks the store as before
// (cfgService::getTempUnits()), and those that read or write settings do it
// through the store they were made with, under its lock.
class cfgService : public std::enable_shared_from_this<cfgService>,
                   public DeviceFacts,
                   public Diagnostics,
                   public UnitsAndFormats,
                   public AlertsAndPush,
                   public MapLayerSettings,
                   public SearchIndex {
public:
    using Text = std::optional<std::string>;
    using Location = std::shared_ptr<sLocation>;
    using MainThreadDispatcher = std::function<void(std::function<void()>)>;

    // Where the store keeps its values and whom it tells. Anything left empty is
    // taken from the platform: the Documents folder, the app-group suite, the
    // default watch session, the main run loop and the registered translator.
    struct Environment {
        std::string prefsFilePath;
        std::shared_ptr<zx::UserDefaults> group;
        bool noGroup { false };
        std::shared_ptr<zx::WatchSession> watchSession;
        MainThreadDispatcher mainThread;
        std::shared_ptr<ITextTranslator> translator;
    };

    cfgService();
    explicit cfgService(Environment environment);
    ~cfgService();
    cfgService(const cfgService&) = delete;
    cfgService& operator=(const cfgService&) = delete;

    // ---- The store (creation, load and save) -------------------------------------

    static std::shared_ptr<cfgService> sharedCfgService();
    static std::string sharedGroupName();
    // The app-group defaults, created once; nullptr when they cannot be made (the
    // next call tries again).
    static std::shared_ptr<zx::UserDefaults> sharedGroup();

    void initPrefs();
    const std::string& prefsFilePath() const { return m_prefsFilePath; }
    void loadPrefs();
    void loadPrefsEx(bool fromGroup);
    void setNeedsReload();
    bool needsReload() const;
    void savePrefs();
    void savePrefsEx(bool shared);
    // Saves made from now on copy the settings at once and write the file, the
    // group and the watch on a worker of their own, one save after the other
    // in the order they were made, so that the caller (the main thread) never
    // waits for the disk. Until a write lands the settings in memory count as
    // newer than the file. Off by default: each save then writes before it
    // returns.
    void setSavesInBackground(bool background);
    // Waits until every save made so far is written; false when the real-time
    // limit passed first. The program calls it before it ends.
    bool flushSaves(double timeoutSeconds = 10);
    Text getPrefsAsString();
    Text loadLocationsPrefsSharedFast();
    // After a load that found the settings file unreadable (kept aside, see
    // loadPrefsEx): the text that tells the user so, translated; answered once,
    // nullopt afterwards and whenever the file was fine.
    Text takeLoadNotice();
    // Posted on the main thread, with the store as its object, when a save has
    // something to tell the user (see above).
    static constexpr const char* kSaveNoticeNotification = "Settings save notice";
    // What the saves have to tell since the last call, translated: the whole
    // text, and a short line that leads with the reason for a one-line status
    // (the whole text when there is no failed write); nullopt when there is
    // nothing (or it was put right by a later save).
    struct SaveNotice {
        std::string line;
        std::string whole;
    };
    std::optional<SaveNotice> takeSaveNotice();

    // (A save that finds the location list changed calls the search index's
    // hook, SearchIndex::Hooks::spotlight.)

    // The build kind (ewtWidgetType): programs set it once at start;
    // isWidgetType(ewtAnyWidget) holds in any widget program.
    static int getWidgetType();
    static bool isWidgetType(int mask);
    static void setWidgetType(int widgetType);

    // The translator the store consults for locale-dependent defaults.
    std::shared_ptr<ITextTranslator> m_pLang() const;

    // ---- Declared settings (SettingsTable.h; each takes the lock) ------------------

    // The plain accessors, one getter and one setter over a row each, made from
    // the rows' lines (SettingsRows.inc, defined in cfgServiceRows.cpp).
#define ZX_DECLARE_GET_None(name, getter)
#define ZX_DECLARE_GET_Int(name, getter) int getter();
#define ZX_DECLARE_GET_Bool(name, getter) bool getter();
#define ZX_DECLARE_GET_Real(name, getter) double getter();
#define ZX_DECLARE_GET_Text(name, getter) Text getter();
#define ZX_DECLARE_GET_NonEmpty(name, getter) std::string getter();
#define ZX_DECLARE_SET_None(name, setter)
#define ZX_DECLARE_SET_Int(name, setter) void setter(int value);
#define ZX_DECLARE_SET_Bool(name, setter) void setter(bool value);
#define ZX_DECLARE_SET_Real(name, setter) void setter(double value);
#define ZX_DECLARE_SET_Text(name, setter) void setter(const Text& value);
#define ZX_SETTING(name, access, ...) ZX_SETTING_ACCESSORS(ZX_DECLARE_, name, access)
#include "settings/SettingsRows.inc"
#undef ZX_SETTING
#undef ZX_DECLARE_GET_None
#undef ZX_DECLARE_GET_Int
#undef ZX_DECLARE_GET_Bool
#undef ZX_DECLARE_GET_Real
#undef ZX_DECLARE_GET_Text
#undef ZX_DECLARE_GET_NonEmpty
#undef ZX_DECLARE_SET_None
#undef ZX_DECLARE_SET_Int
#undef ZX_DECLARE_SET_Bool
#undef ZX_DECLARE_SET_Real
#undef ZX_DECLARE_SET_Text

    // A family's member is named by its suffix. Nothing usable stored (missing,
    // a value of another kind, a text that is not a number where a number is
    // expected, a token the row does not list) reads as the row's default.
    int intSetting(Setting setting, std::string_view suffix = {});
    // The stored value as the row reads it; nullopt when nothing usable is stored.
    std::optional<int> storedIntSetting(Setting setting, std::string_view suffix = {});
    // A token row stores the code's text; a code it does not list removes the
    // value or leaves it as it is, as the row says.
    void setIntSetting(Setting setting, int value, std::string_view suffix = {});
    double realSetting(Setting setting);
    void setRealSetting(Setting setting, double value);
    Text textSetting(Setting setting, std::string_view suffix = {});
    void setTextSetting(Setting setting, const Text& value, std::string_view suffix = {});
    // A text row's stored value when it is not empty, else the row's default
    // (empty when it has none).
    std::string nonEmptyText(Setting setting, std::string_view suffix = {});
    bool hasSetting(Setting setting, std::string_view suffix = {});
    void removeSetting(Setting setting, std::string_view suffix = {});

    // ---- Raw access for values no row declares (each takes the lock) --------------

    Text textForKey(const std::string& key);
    void setTextForKey(const std::string& key, const Text& value);
    std::int32_t intForKey(const std::string& key, std::int32_t fallback);
    void setIntForKey(const std::string& key, std::int64_t value);
    double realForKey(const std::string& key, double fallback);
    void setRealForKey(const std::string& key, double value);
    bool hasValueForKey(const std::string& key);
    void removeValueForKey(const std::string& key);
    // A copy of the whole dictionary (nullopt while there is none).
    std::optional<zx::PlistDict> dictionarySnapshot();
    // Runs fn with the store's lock held and the settings loaded.
    void withLock(const std::function<void()>& fn);

    // ---- Units, language, time format and display texts ----------------------------
    // (UnitsAndFormats, a base: cfgService::getTempUnits(), setLanguage(),
    // getClockTimeFormatExact(), update2Seconds(), iconset2Str(), clockMode2Str())

    // Posted on the main thread after renameLocation gave a location a new name.
    static constexpr const char* kLocationRenamedNotification = "Location has been renamed";

    // ---- Clock and earthquakes -----------------------------------------------------

    int getClockModeRaw(const std::string& key);
    void setClockModeRaw(int mode, const std::string& key);
    double getMagnitude();
    void setMagnitude(double magnitude);
    double getMagnitudeMap();
    void setMagnitudeMap(double magnitude);
    double getDistance();
    void setDistance(double distance);
    int getFeedDisableOptions();

    // ---- Radar, satellite and weather map ------------------------------------------
    // (MapLayerSettings, a base: cfgService::setConnectionType(), getRadarQuality(),
    // getRadarMinutes(), checkAlertAppFeatures(), fps2Delay(), quality2String())

    // ---- Push notifications and alert-type exclusion lists -------------------------
    // (AlertsAndPush, a base: cfgService::setPushValueType(), pushFormat2(),
    // isAlertExcluded(), updateExcludedAlerts(), alertType2String())

    // ---- View, map, widget, tide and alert options ---------------------------------

    int getSearchLocationType();
    bool prefersStatusBarHidden();
    int getAnimationMode();
    // (weatherMapModeActiveaAndRequiresAnimation() is MapLayerSettings's)
    static bool prefersRightPanel();

    // The device facts the status-bar rule needs; taken from the platform's device
    // profile unless the context's Hooks give a probe.
    struct StatusBarFacts {
        bool notchedPhone { false }; // X, XMax or XR class
        bool pad { false };
        int statusBarOrientation { 1 }; // 3 and 4 are landscape
    };

    // ---- Text, wind-direction, sound and version helpers ---------------------------

    static float getDirectionForWindText(const Text& text);
    static Text getTextForWindDirection(float degrees);
    static Text capitalizedString(const Text& text);
    static Text processBuoyFullName(const Text& text);
    static int getSoundCount();
    static Text getSoundByIndex(int sound);
    static std::string getAppVersion();
    static std::string getAppBuild();
    static std::string getAppVersionBuild();
    static bool isCoordinateValid(double latitude, double longitude);
    static std::string getFacebookAppID();
    // The program's resource folder (the context's, else the installed assets).
    static std::string getBundleResourceDirectory();

    // ---- Location codes used by the list ---------------------------------------------

    static bool isFollowByLocation(const Text& codeOrGUID);
    static bool isUS(const Text& code);
    static bool isUS(const Text& code, const cfgService* cfg);
    static bool isEU(const Text& code);
    static bool isEU(const Text& code, const cfgService* cfg);

    // ---- Saved locations (under the lock; these never load the settings) -----------

    int count();
    int countUSLocations();
    int countUSLocationsAndFollowBy();
    int getLocationIndex(const Text& codeOrGUID);
    int getPositionForLocation(const Text& codeOrGUID);
    Location getLocation(int index);
    Location getUSLocation(int n);
    Location getUSLocationAndFollowBy(int n);
    void deleteLocation(int index);
    // Adds a location at the end of the list. A location without a usable code
    // (empty or blank) is refused: the answer is then the text to show the user;
    // nullopt when the location was added.
    Text addLocation(Location location);
    void reorderLocations(int from, int to);
    bool renameLocation(int index, const Text& name);
    void replaceCodeForLocation(int index, const std::string& code);
    bool getBadgeForLocation(int index);
    void setBadgeForLocation(int index, bool badge);
    bool getPushAlertForLocation(int index);
    bool getWidgetForLocation(int index);
    void setPushAlertForLocation(int index, bool alert);
    void setPushAlertForLocationEx(int index, int slot, bool alert);
    void setWidgetForLocation(int index, bool widget);
    void setWatchForLocation(int index, bool watch);
    void setPressureAlertForLocation(int index, bool alert);
    Text getRadarRegionForLocation(int index);
    void setRadarRegionForLocation(int index, const Text& region);

    Text getLocationWithBadge();
    Text getLocationWithWidget();
    Text getLocationWithWatch();
    Text getLocationWithPressureAlert();
    Location getLocationObjectWithBadge();
    Location getLocationObjectWithWidget();
    Location getLocationObjectWithWatch();
    Location getLocationObjectWithPressureAlert();
    int getLocationIndexWithWidget();
    int getLocationIndexWithWatch();
    int getLocationIndexWithPressureAlert();
    Text getLocationWithPushAlertEx(int slot);
    Location getLocationObjectWithPushAlertEx(int slot);
    Text getLocationWithPushAlert();
    Location getLocationObjectWithPushAlert();
    static Text getLocationName(const Text& listText, const Text& substring, bool* pblFollow);

    void invalidateCurrentLocation();
    int getCurrentLocationIndex();
    bool hasFollowByLocations();

    // ---- Watch transfer ----------------------------------------------------------------

    // Prepares one transfer of the whole settings to the watch, from a copy
    // taken now. The save calls the second form with the copy it wrote, taken
    // under the store's lock and sent after the lock is let go.
    void updateWCSessionUserInfo();
    void updateWCSessionUserInfo(zx::PlistDict prefs);
    std::optional<zx::PlistDict> m_mapPrefsWatchOS() const;

    // ==== Weather-service addresses and credentials (cfgServiceService.cpp) ====

    // The four service domains in the order requests try them (1 to 4), and the
    // spare lookup domain (5). A domain may carry a port ("svc1.localhost:8765").
    Text getServiceDomain(int number);
    void setServiceDomain(int number, const Text& domain);
    // The host label of a role ("forecast", "fetch2", "radar", ...): a host is
    // the label, a point and a domain.
    std::string getServiceHostLabel(const std::string& role);
    void setServiceHostLabel(const std::string& role, const Text& label);
    // "<label>.<domain>" of a role on a domain.
    std::string getServiceHost(const std::string& role, int domainNumber);
    // ==== End of weather-service addresses ====

    // ==== Device, screen, codes, position, themes, system services and diagnostics ====
    // (declared together; defined in cfgServiceQuakes.cpp, cfgServiceEdition.cpp,
    // cfgServiceCodes.cpp, cfgServicePosition.cpp and cfgServiceTheme.cpp)

    // ---- Edition and build kind ------------------------------------------------------

    static int getAppType();
    static bool isAppType(int mask);
    static int getIntentUIType();
    static bool isIntentUIType(int mask);
    static int getContentExtensionType();
    static bool isContentExtensionType(int mask);
    // This program's identifier toward the weather service and its web pages.
    static std::string getAppID();

    // ---- Deferred calls and device capabilities (cfgServiceScreen.cpp) ---------------------
    // (the screen helpers that need views, images or fonts are cfgScreen's)

    static void runBlock(const std::function<void()>& block);
    // Runs the block once on the main run loop after the delay.
    static void runAfterDelay(float delay, std::function<void()> block);
    static bool isAltimeterPresent();
    static bool isAccessibilityTransparencyDisabled();

    // (The device, its screen and how it is held are DeviceFacts's, the base:
    // cfgService::isIPad(), cfgService::ScreenFacts.)

    // ---- Quake magnitudes (cfgServiceQuakes.cpp) ---------------------------------------

    static zx::Color getEQColorNew(double magnitude);
    static zx::Color getEQColor(double magnitude);
    static std::string getEQIcon(double magnitude);

    // ---- Location codes, coverage and distance ----------------------------------------

    static int getProviderFromLocation(const Text& codeOrGUID);
    static Text getTideStationFromLocation(const Text& codeOrGUID);
    static Text getBuoyStationFromLocation(const Text& codeOrGUID);
    static Text getAirStationFromLocation(const Text& codeOrGUID);
    static bool isCanadaRadar(const Text& code);
    static bool isCanadaRadar(const Text& code, const cfgService* cfg);
    // Bit 1: inside the U.S. radar rectangles; bit 2: inside the Japan one.
    static int isRadarCoord(const zx::LocationCoordinate2D& coordinate);
    static bool checkCountry(const Text& country);
    static double gpsDistance(double lat1, double long1, double lat2, double long2);

    // ---- Last known position and follow-me support ------------------------------------

    static std::string nameForLocationKey(const std::string& field);
    std::optional<zx::Location> getLastKnownLocationRetained();
    void setLastKnownLocation(const std::optional<zx::Location>& location);
    void setLastKnownLocationRequiresGeocoding(bool required);
    int getLastKnownLocationRequiresGeocoding();
    // The invalid coordinate (both +infinity) unless the location has both values.
    zx::LocationCoordinate2D getCustomCoordinates(const Text& codeOrGUID);
    bool resetCurrentLocationName(ITextTranslator* pLang);
    static bool disableAPPLEGEO(cfgService* cfg);
    static bool checkLocationServicesEnabled(bool showAlert, ITextTranslator* pLang);
    // Shows a one-button alert (Hooks::alertPresenter). Without one nothing is shown.
    using AlertPresenter
        = std::function<void(const std::string& title, const std::string& message, const std::string& button)>;

    // What the program hands the store (zx::AppContext); anything left empty is
    // the platform's own. The services have theirs (DeviceFacts::Hooks,
    // UnitsAndFormats::Hooks, SearchIndex::Hooks).
    struct Hooks {
        // Shows the store's one-button alerts; none: nothing is shown.
        AlertPresenter alertPresenter;
        // The status-bar rule's device facts; none: the device profile's.
        std::function<StatusBarFacts()> statusBarFacts;
        // The program's information list ("CFBundleShortVersionString",
        // "CFBundleVersion", "FacebookAppID"); none: the program's version as both.
        std::optional<std::map<std::string, std::string>> bundleInfo;
        // The resource folder; empty: the installed assets.
        std::string resourceDirectory;
    };

    // ---- Colour schemes, themes and night mode ----------------------------------------

    static constexpr const char* kColorSchemeChangedNotification = "Color scheme has been changed";
    // The object the scheme notification is posted with (stands for the class).
    static const void* classObject();

    int getColorScheme();
    int getColorTheme();
    int getColorThemeForTime(int slot);
    void setTimeForColorTheme(int mask, int theme);
    int getTimeForColorTheme(int theme);
    static int getSchemeForTheme(int theme);
    int getActiveThemeTime();
    std::string getThemeImage(int theme);
    static void applyColorSchemeForAppEx(std::int64_t delay);
    static void applyColorSchemeForApp();

    // ---- Search index, quick actions and follow-me set-up ------------------------------
    // (the index and the quick actions are SearchIndex's, a base:
    // cfgService::setupSpotlight(), setupQuickactions())

    void setupFollowMeLocation();

    // ---- Disk-cache janitor and diagnostics (Diagnostics, a base) ---------------------

    std::string getAppDebugString()
    {
        return Diagnostics::getAppDebugString(*this);
    }

private:
    friend class Diagnostics; // tells of the watch session
    friend class UnitsAndFormats; // reads and writes its rows by key, renames the follow-me location
    friend class AlertsAndPush; // updates a list under the store's lock

    std::unique_lock<std::recursive_mutex> lockLoaded();
    std::shared_ptr<zx::UserDefaults> group();
    std::shared_ptr<zx::WatchSession> watchSession();
    bool watchReady();

    Text rawText(const std::string& key);
    std::optional<int> readInt(const SettingRow& row, const std::string& key);
    void writeInt(const SettingRow& row, const std::string& key, int value);
    // A key of the caller's choosing, read and written as a row's own key is.
    int intAtKey(Setting like, const std::string& key);
    void setIntAtKey(Setting like, const std::string& key, int value);
    void setText(const std::string& key, const Text& value);
    void storeValue(const std::string& key, zx::PlistValue value);

    void loadFromGroup(zx::PlistDict keptProgramOnly, std::optional<std::string> keptAside);
    void loadPrefsFile();
    void recoverUnreadablePrefsFile(const std::string& why);
    std::optional<std::string> keepUnreadableGroupAside();
    int writePrefsFile(const zx::PlistDict& prefs);
    void noteFileSave(int error);
    void noteGroupKeptAside(zx::UserDefaults& defaults);
    void postSaveNotice();
    void renameUnnamedFollowMe(const std::string& previousName);
    void postOnMainThread(const char* name);
    void copyToGroup(const zx::PlistDict& prefs);
    void sendToWatch(zx::PlistDict settings, bool changed);
    bool settingsChangedSinceTransfer(const zx::PlistDict& current) const;

    Environment m_environment;
    std::string m_prefsFilePath;
    std::shared_ptr<ITextTranslator> m_translator;
    mutable std::recursive_mutex m_pCfgAreaLock;
    bool m_pCfgAreaLoaded { false };
    std::optional<zx::PlistDict> m_mapPrefs;
    sLocations m_locations;
    // What a load found wrong with a file (an untranslated text with one %@
    // for the file's name), until the user has been told.
    struct LoadNotice {
        const char* text;
        std::string name;
    };
    std::optional<LoadNotice> m_loadNotice;
    // Set by a load that could not read the settings file and left it where
    // it is: saves then do not write over it.
    std::atomic<bool> m_keepPrefsFile { false };
    // The last write of the file failed: the settings in memory are newer.
    std::atomic<bool> m_prefsFileBehind { false };

    mutable std::mutex m_watchCopyLock;
    std::optional<zx::PlistDict> m_watchCopy;

    // A save copies the settings under the store's lock, numbered in the order
    // of the copies, and writes them out under m_saveWriteLock alone, so that
    // readers never wait for files, the group or the watch. Each destination
    // takes a copy only when it is newer than the last one it took, so a
    // later save never lands before an earlier one.
    std::mutex m_saveWriteLock;
    std::uint64_t m_saveSequence { 0 }; // guarded by m_pCfgAreaLock
    std::uint64_t m_fileSaved { 0 }; // the rest guarded by m_saveWriteLock
    std::uint64_t m_groupSaved { 0 };
    std::uint64_t m_watchSaved { 0 };
    void writeSave(zx::PlistDict prefs, std::uint64_t sequence, bool shared);
    // The worker of saves in the background, and how many of its saves have
    // not landed yet (while any has not, a reload keeps what is in memory).
    std::unique_ptr<zx::TaskSequence> m_saveQueue;
    std::atomic<int> m_savesPending { 0 };

    // What the saves have to tell the user, until taken.
    std::mutex m_saveNoticeLock;
    std::optional<int> m_saveError; // the errno of a failed file write
    bool m_saveErrorTold { false }; // until a write works again
    std::optional<std::string> m_groupKeptAside;
    std::optional<std::string> m_groupAsideSeen;
};
