#include "settings/cfgService.h"

#include "settings/PrefsFile.h"
#include "settings/cfgText.h"
#include "settings/ewtWidgetType.h"

#include "platform/base/Clock.h"
#include "platform/base/Format.h"
#include "platform/base/Log.h"
#include "platform/base/NoDestructor.h"
#include "platform/foundation/FileUtil.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/runtime/PostTask.h"
#include "platform/runtime/RunLoop.h"
#include "platform/runtime/TaskSequence.h"
#include "platform/services/WatchSession.h"

#include <atomic>
#include <cerrno>
#include <cstring>
#include <utility>

namespace {

constexpr const char* kPrefsFileName = "zxclockprefs.plist";
constexpr const char* kGroupName = "group.com.tessaly.ZephyrixClock";
constexpr const char* kLocationsKey = SettingsTable::kLocationListKey;
constexpr const char* kEmptyList = "<sl></sl>";

// The widgets publish their own position fix in the app group under these
// keys. A widget's settings never carry them: a save would otherwise write the
// fix it loaded back over a newer one that another widget published since.
bool isPublishedFixKey(const std::string& key)
{
    return key.starts_with(SettingsTable::kPublishedFixPrefix);
}

// A value the user keeps to this program (the proxy password) stays in its own
// settings file: it is never copied into the app-group defaults.
bool isProgramOnlyKey(const std::string& key)
{
    const SettingRow* row = SettingsTable::rowForKey(key);
    return row && row->sharing == Sharing::ProgramOnly;
}

bool isSharedKey(const std::string& key)
{
    return !isProgramOnlyKey(key) && !isPublishedFixKey(key);
}

std::atomic<int> s_widgetType { 0 };

// What a load tells of a settings file it could not use, each with one %@ for
// the file's name.
constexpr const char* kKeptAsideNotice = "The settings could not be read and were kept as %@; the defaults are used.";
constexpr const char* kSharedKeptAsideNotice
    = "The widgets' shared settings could not be read and were kept as %@; the defaults are used.";
constexpr const char* kLeftInPlaceNotice = "The settings in %@ could not be read and could not be moved aside; the "
                                           "defaults are used, and the file is not written over.";

// Files that are there but cannot be opened: what the user is told, and
// whether saves must leave the file alone (it may hold settings that are fine).
struct EntryNotice {
    PrefsFile::Entry entry;
    const char* text;
    bool keepsFile;
};

constexpr EntryNotice kEntryNotices[] = {
    { PrefsFile::Entry::Folder, "The settings could not be read: %@ is a folder, not a file; the defaults are used.",
        false },
    { PrefsFile::Entry::OtherKind, "The settings could not be read: %@ is not an ordinary file; the defaults are used.",
        false },
    { PrefsFile::Entry::Forbidden,
        "The settings could not be read: this program may not read %@; the defaults are used, and the file is left "
        "as it is.",
        true },
};

// A save that did not write over a file the load could not read (no errno).
constexpr int kPrefsFileKept = -1;

// Why a save failed, in the interface language (the log keeps the errno). An
// error without a text of its own is told as the system words it.
std::string saveErrorReason(ITextTranslator& lang, int error)
{
    switch (error) {
    case kPrefsFileKept:
        return lang.translateFrom("the file there could not be read, and is not written over");
    case EACCES:
    case EPERM:
        return lang.translateFrom("the folder may not be written to");
    case EROFS:
        return lang.translateFrom("the disk is read-only");
    case ENOSPC:
        return lang.translateFrom("the disk is full");
    case EDQUOT:
        return lang.translateFrom("the disk quota is used up");
    case EFBIG:
        return lang.translateFrom("the file may not grow that large");
    case EISDIR:
        return lang.translateFrom("a folder is in its place");
    default:
        return std::strerror(error);
    }
}

std::string fileNameOf(const std::string& path)
{
    return path.substr(path.find_last_of('/') + 1);
}

std::mutex& classLock()
{
    static std::mutex lock;
    return lock;
}

} // namespace

cfgService::cfgService()
    : cfgService(Environment {})
{ }

cfgService::cfgService(Environment environment)
    : UnitsAndFormats(*this)
    , AlertsAndPush(*this)
    , MapLayerSettings(*this)
    , m_environment(std::move(environment))
    , m_translator(m_environment.translator)
{
    initPrefs();
}

cfgService::~cfgService()
{
    // The saves on their way write from this store: they land before it goes.
    while (!flushSaves(60)) { }
}

// ---- Creation ------------------------------------------------------------------------

std::shared_ptr<cfgService> cfgService::sharedCfgService()
{
    // Never destroyed: worker threads may still ask for the store while the
    // process exits.
    static zx::NoDestructor<std::shared_ptr<cfgService>> store;
    std::lock_guard guard(classLock());
    if (!*store)
        *store = std::make_shared<cfgService>();
    return *store;
}

std::string cfgService::sharedGroupName()
{
    return kGroupName;
}

std::shared_ptr<zx::UserDefaults> cfgService::sharedGroup()
{
    // Never destroyed, as the store above.
    static zx::NoDestructor<std::shared_ptr<zx::UserDefaults>> group;
    std::lock_guard guard(classLock());
    if (!*group)
        *group = zx::UserDefaults::suite(sharedGroupName());
    return *group;
}

int cfgService::getWidgetType()
{
    return s_widgetType.load();
}

bool cfgService::isWidgetType(int mask)
{
    return (getWidgetType() & mask) != 0;
}

void cfgService::setWidgetType(int widgetType)
{
    s_widgetType.store(widgetType);
}

std::shared_ptr<ITextTranslator> cfgService::m_pLang() const
{
    return m_translator ? m_translator : ITextTranslator::shared();
}

std::shared_ptr<zx::UserDefaults> cfgService::group()
{
    if (m_environment.noGroup)
        return nullptr;
    return m_environment.group ? m_environment.group : sharedGroup();
}

std::shared_ptr<zx::WatchSession> cfgService::watchSession()
{
    return m_environment.watchSession ? m_environment.watchSession : zx::WatchSession::defaultSession();
}

// ---- Load and save -------------------------------------------------------------------

void cfgService::initPrefs()
{
    m_prefsFilePath = m_environment.prefsFilePath.empty() ? zx::FileUtil::join(zx::Paths::documents(), kPrefsFileName)
                                                          : m_environment.prefsFilePath;
    // Once per store, before its first load: what a save killed mid-write
    // left beside the file (beside its link's target, where it is a link).
    zx::FileUtil::removeStaleTemporaries(PrefsFile::writtenPath(m_prefsFilePath));
}

void cfgService::loadPrefs()
{
    loadPrefsEx(false);
}

void cfgService::loadPrefsEx(bool fromGroup)
{
    // Before the store's lock: keeping an unreadable shared file aside writes files.
    std::optional<std::string> groupKeptAside;
    // The group is read as the saves left it: those still on their way land first.
    if (fromGroup && m_savesPending > 0)
        flushSaves();
    if (fromGroup && needsReload())
        groupKeptAside = keepUnreadableGroupAside();
    std::lock_guard guard(m_pCfgAreaLock);
    if (m_pCfgAreaLoaded)
        return;
    if (m_prefsFilePath.empty())
        initPrefs();
    // After a failed save the settings in memory are newer than the file: they
    // stay, for the next save to write.
    if (!fromGroup && m_mapPrefs && (m_prefsFileBehind || m_savesPending > 0)) {
        m_pCfgAreaLoaded = true;
        return;
    }
    zx::PlistDict keptProgramOnly;
    if (m_mapPrefs) {
        std::erase_if(*m_mapPrefs, [](const auto& entry) { return isSharedKey(entry.first); });
        keptProgramOnly = std::move(*m_mapPrefs);
    }
    m_mapPrefs.reset();
    m_locations = sLocations();
    if (fromGroup)
        loadFromGroup(std::move(keptProgramOnly), std::move(groupKeptAside));
    else
        loadPrefsFile();
    m_pCfgAreaLoaded = true;
}

// Called with the lock held.
void cfgService::loadFromGroup(zx::PlistDict keptProgramOnly, std::optional<std::string> keptAside)
{
    auto defaults = group();
    m_mapPrefs = defaults ? defaults->dictionaryRepresentation() : zx::PlistDict {};
    std::erase_if(*m_mapPrefs, [](const auto& entry) { return isPublishedFixKey(entry.first); });
    // The group never carries the program's own values (the password); keep
    // the ones this program had.
    for (auto& [key, value] : keptProgramOnly)
        m_mapPrefs->try_emplace(key, std::move(value));
    m_locations.setAsXMLString(rawText(kLocationsKey));
    if (keptAside)
        m_loadNotice = LoadNotice { kSharedKeptAsideNotice, fileNameOf(*keptAside) };
}

// Called with the lock held. What stands at the path decides: a file is read
// (or recovered, see below); nothing gives a first start; anything else gives
// the defaults and a notice of what is there, which stays as it is.
void cfgService::loadPrefsFile()
{
    m_keepPrefsFile = false;
    auto entry = PrefsFile::inspect(m_prefsFilePath);
    if (entry == PrefsFile::Entry::File) {
        PrefsFile::keepPrivate(m_prefsFilePath);
        auto error = zx::PropertyList::Error::None;
        auto root = zx::PropertyList::readFile(m_prefsFilePath, &error);
        if (!root || !root->isDictionary()) {
            recoverUnreadablePrefsFile(root ? "not a dictionary" : zx::PropertyList::errorText(error));
            return;
        }
        m_mapPrefs = root->asDictionary();
        m_locations.setAsXMLString(rawText(kLocationsKey));
        return;
    }
    m_mapPrefs = zx::PlistDict {};
    (*m_mapPrefs)[kLocationsKey] = std::string(kEmptyList);
    for (const EntryNotice& notice : kEntryNotices) {
        if (notice.entry != entry)
            continue;
        zx::logWarning("settings file not read: %@", m_prefsFilePath);
        m_loadNotice = LoadNotice { notice.text, fileNameOf(m_prefsFilePath) };
        m_keepPrefsFile = notice.keepsFile;
    }
}

// Called with the lock held by a load that found the file unreadable (cut short,
// random bytes, empty): whatever records can still be read are kept, the file
// itself goes aside so that the next save cannot destroy it, and the rest of the
// settings take their defaults. A file that cannot be moved stays, and is not
// written over.
void cfgService::recoverUnreadablePrefsFile(const std::string& why)
{
    auto bytes = zx::FileUtil::readFile(m_prefsFilePath);
    m_mapPrefs = bytes ? zx::PropertyList::salvageDictionary(*bytes) : zx::PlistDict {};
    // A file cut short inside the location list still holds the places
    // before the cut: each is a record of its own, and the complete ones are
    // kept (the one cut in two is dropped when the list is read).
    if (!m_mapPrefs->contains(kLocationsKey)) {
        auto cut = bytes ? PrefsFile::cutStringValue(*bytes, kLocationsKey) : std::nullopt;
        (*m_mapPrefs)[kLocationsKey] = cut.value_or(std::string(kEmptyList));
    }
    m_locations.setAsXMLString(rawText(kLocationsKey));
    auto aside = zx::FileUtil::keepAside(m_prefsFilePath, "corrupt");
    zx::logError(
        "settings file cannot be read (%@): %@, kept as %@", why, m_prefsFilePath, aside.value_or("(nothing)"));
    if (!aside) {
        m_keepPrefsFile = true;
        m_loadNotice = LoadNotice { kLeftInPlaceNotice, fileNameOf(m_prefsFilePath) };
        return;
    }
    m_loadNotice = LoadNotice { kKeptAsideNotice, fileNameOf(*aside) };
    // What was read goes back to disk at once, so that a reload before the next
    // save finds it rather than a first start.
    noteFileSave(writePrefsFile(*m_mapPrefs));
}

// A widget takes everything from the shared file, so one that cannot be read
// goes aside before the widget reads it, as the application's own file does.
// The group moves it, under its own file lock, when it next writes: here the
// list that could be read is written back at once. Answers where it went.
std::optional<std::string> cfgService::keepUnreadableGroupAside()
{
    auto defaults = group();
    if (!defaults || PrefsFile::inspect(defaults->path()) != PrefsFile::Entry::File)
        return std::nullopt;
    if (auto root = zx::PropertyList::readFile(defaults->path()); root && root->isDictionary())
        return std::nullopt;
    auto before = defaults->keptAsidePath();
    auto list = defaults->object(kLocationsKey);
    defaults->setObject(kLocationsKey, list && list->isString() ? *list : zx::PlistValue(std::string(kEmptyList)));
    auto aside = defaults->synchronize() ? defaults->keptAsidePath() : std::nullopt;
    if (!aside || aside == before)
        return std::nullopt;
    zx::logError("shared settings file cannot be read, kept as %@", *aside);
    std::lock_guard guard(m_saveNoticeLock);
    m_groupAsideSeen = aside;
    return aside;
}

cfgService::Text cfgService::takeLoadNotice()
{
    std::optional<LoadNotice> notice;
    {
        auto lock = lockLoaded();
        notice = std::exchange(m_loadNotice, std::nullopt);
    }
    if (!notice)
        return std::nullopt;
    // Translated outside the lock: the translator may ask the store for the language.
    return zx::format(m_pLang()->translateFrom(notice->text), notice->name);
}

void cfgService::setNeedsReload()
{
    std::lock_guard guard(m_pCfgAreaLock);
    m_pCfgAreaLoaded = false;
}

bool cfgService::needsReload() const
{
    std::lock_guard guard(m_pCfgAreaLock);
    return !m_pCfgAreaLoaded;
}

void cfgService::savePrefs()
{
    savePrefsEx(true);
}

// The settings are copied under the store's lock; the file, the group, the
// watch and the Spotlight hook are served from the copy after the lock is let
// go, so accessors and reloads on other threads never wait for them.
void cfgService::savePrefsEx(bool shared)
{
    std::optional<zx::PlistDict> prefs;
    std::uint64_t sequence = 0;
    bool listChanged = false;
    bool background = false;
    {
        std::lock_guard guard(m_pCfgAreaLock);
        if (!m_mapPrefs)
            loadPrefs();
        if (m_mapPrefs) {
            (*m_mapPrefs)[kLocationsKey] = m_locations.getAsXMLString();
            prefs = *m_mapPrefs;
            sequence = ++m_saveSequence;
        }
        listChanged = m_locations.m_blDirty();
        m_locations.setM_blDirty(false);
        // Counted under the lock, so that a reload never finds a save copied
        // but not yet counted.
        background = prefs && m_saveQueue;
        if (background)
            ++m_savesPending;
    }
    if (background) {
        // The queue lives as long as the store, whose destructor waits for it.
        zx::postTask(
            zx::kUnowned,
            [this, prefs = std::move(*prefs), sequence, shared]() mutable {
                writeSave(std::move(prefs), sequence, shared);
                --m_savesPending;
            },
            *m_saveQueue);
    } else if (prefs) {
        writeSave(std::move(*prefs), sequence, shared);
    }
    if (listChanged && getWidgetType() == ewtApplication)
        runSpotlightHook();
}

void cfgService::writeSave(zx::PlistDict prefs, std::uint64_t sequence, bool shared)
{
    std::lock_guard writeGuard(m_saveWriteLock);
    if (sequence > m_fileSaved) {
        m_fileSaved = sequence;
        noteFileSave(writePrefsFile(prefs));
    }
    if (shared && sequence > m_groupSaved) {
        m_groupSaved = sequence;
        copyToGroup(prefs);
    }
    if (shared && sequence > m_watchSaved && getWidgetType() == ewtApplication && watchReady()) {
        m_watchSaved = sequence;
        updateWCSessionUserInfo(std::move(prefs));
    }
}

void cfgService::setSavesInBackground(bool background)
{
    if (background && !m_saveQueue) {
        m_saveQueue = std::make_unique<zx::TaskSequence>("settings saves");
    } else if (!background && m_saveQueue) {
        flushSaves();
        m_saveQueue.reset();
    }
}

bool cfgService::flushSaves(double timeoutSeconds)
{
    return !m_saveQueue || m_saveQueue->waitUntilIdle(timeoutSeconds);
}

// 0 when written, else why not (an errno, or kPrefsFileKept).
int cfgService::writePrefsFile(const zx::PlistDict& prefs)
{
    if (m_keepPrefsFile)
        return kPrefsFileKept;
    std::string xml = zx::PropertyList::toXml(zx::PlistValue(prefs));
    return PrefsFile::writePrivately(m_prefsFilePath, xml);
}

// The outcome of a write of the file: the first failure after a write that
// worked is told, the ones after it only keep the settings in memory.
void cfgService::noteFileSave(int error)
{
    m_prefsFileBehind = error != 0;
    {
        std::lock_guard guard(m_saveNoticeLock);
        if (error == 0) {
            m_saveError.reset();
            m_saveErrorTold = false;
            return;
        }
        if (m_saveErrorTold)
            return;
        m_saveErrorTold = true;
        m_saveError = error;
    }
    zx::logError("settings file not written: %@ (%d)", m_prefsFilePath, error);
    postSaveNotice();
}

// A save that wrote the group may have found the shared file unreadable: the
// group then kept it aside, and the user hears of it once.
void cfgService::noteGroupKeptAside(zx::UserDefaults& defaults)
{
    auto aside = defaults.keptAsidePath();
    if (!aside)
        return;
    {
        std::lock_guard guard(m_saveNoticeLock);
        if (aside == m_groupAsideSeen)
            return;
        m_groupAsideSeen = aside;
        m_groupKeptAside = aside;
    }
    postSaveNotice();
}

// Screens observe the notice on the main thread; the text is made when it is
// taken there (the translator may ask the store for the language).
void cfgService::postSaveNotice()
{
    const void* store = this;
    auto post = [store] { zx::NotificationCenter::defaultCenter().post(kSaveNoticeNotification, store); };
    if (m_environment.mainThread)
        m_environment.mainThread(std::move(post));
    else
        zx::RunLoop::main().post(std::move(post));
}

void cfgService::postOnMainThread(const char* name)
{
    const void* store = this;
    auto post = [store, name] { zx::NotificationCenter::defaultCenter().post(name, store); };
    if (zx::RunLoop::isMainThread())
        post();
    else if (m_environment.mainThread)
        m_environment.mainThread(std::move(post));
    else
        zx::RunLoop::main().post(std::move(post));
}

std::optional<cfgService::SaveNotice> cfgService::takeSaveNotice()
{
    std::optional<int> error;
    std::optional<std::string> groupAside;
    {
        std::lock_guard guard(m_saveNoticeLock);
        error = std::exchange(m_saveError, std::nullopt);
        groupAside = std::exchange(m_groupKeptAside, std::nullopt);
    }
    auto lang = m_pLang();
    SaveNotice notice;
    if (error) {
        std::string reason = saveErrorReason(*lang, *error);
        notice.whole = zx::format(lang->translateFrom("The settings could not be saved to %@: %@. They are kept, and "
                                                      "saved again with the next change."),
            fileNameOf(m_prefsFilePath), reason);
        notice.line = zx::format(lang->translateFrom("Settings not saved: %@"), reason);
    }
    if (groupAside) {
        std::string aside
            = zx::format(lang->translateFrom("The widgets' shared settings could not be read and were kept as %@."),
                fileNameOf(*groupAside));
        notice.whole += notice.whole.empty() ? aside : " " + aside;
        if (notice.line.empty())
            notice.line = aside;
    }
    if (notice.whole.empty())
        return std::nullopt;
    return notice;
}

void cfgService::copyToGroup(const zx::PlistDict& prefs)
{
    auto defaults = group();
    if (!defaults)
        return;
    for (const auto& [key, value] : prefs) {
        if (isSharedKey(key))
            defaults->setObject(key, value);
    }
    // An older copy may still hold a password; the group must not keep it.
    for (const SettingRow& row : SettingsTable::rows()) {
        if (row.sharing == Sharing::ProgramOnly && defaults->object(row.key))
            defaults->removeObject(row.key);
    }
    defaults->synchronize();
    noteGroupKeptAside(*defaults);
}

cfgService::Text cfgService::getPrefsAsString()
{
    {
        std::lock_guard guard(m_pCfgAreaLock);
        if (!m_mapPrefs)
            loadPrefs();
    }
    return zx::FileUtil::readFile(m_prefsFilePath);
}

cfgService::Text cfgService::loadLocationsPrefsSharedFast()
{
    auto defaults = group();
    if (!defaults)
        return std::nullopt;
    auto value = defaults->object(kLocationsKey);
    if (!value || !value->isString())
        return std::nullopt;
    return value->asString();
}

// ---- Raw access ----------------------------------------------------------------------

std::unique_lock<std::recursive_mutex> cfgService::lockLoaded()
{
    std::unique_lock lock(m_pCfgAreaLock);
    if (!m_mapPrefs)
        loadPrefs();
    return lock;
}

// The stored value of key as text: a string as it stands, a number as the text it
// would have been written as. Values of other kinds read as missing.
cfgService::Text cfgService::rawText(const std::string& key)
{
    if (!m_mapPrefs)
        return std::nullopt;
    auto it = m_mapPrefs->find(key);
    if (it == m_mapPrefs->end())
        return std::nullopt;
    const zx::PlistValue& value = it->second;
    switch (value.type()) {
    case zx::PlistValue::Type::String:
        return value.asString();
    case zx::PlistValue::Type::Integer:
        return cfgText::fromInt(value.asInteger());
    case zx::PlistValue::Type::Real:
        return cfgText::fromReal(value.asReal());
    case zx::PlistValue::Type::Boolean:
        return std::string(value.asBoolean() ? "1" : "0");
    default:
        return std::nullopt;
    }
}

void cfgService::storeValue(const std::string& key, zx::PlistValue value)
{
    if (!m_mapPrefs)
        return;
    m_mapPrefs->erase(key);
    (*m_mapPrefs)[key] = std::move(value);
}

void cfgService::setText(const std::string& key, const Text& value)
{
    if (!m_mapPrefs)
        return;
    m_mapPrefs->erase(key);
    if (value)
        (*m_mapPrefs)[key] = *value;
}

cfgService::Text cfgService::textForKey(const std::string& key)
{
    auto lock = lockLoaded();
    return rawText(key);
}

void cfgService::setTextForKey(const std::string& key, const Text& value)
{
    auto lock = lockLoaded();
    setText(key, value);
}

std::int32_t cfgService::intForKey(const std::string& key, std::int32_t fallback)
{
    auto lock = lockLoaded();
    Text text = rawText(key);
    return text ? cfgText::intValue(*text) : fallback;
}

void cfgService::setIntForKey(const std::string& key, std::int64_t value)
{
    auto lock = lockLoaded();
    storeValue(key, cfgText::fromInt(value));
}

double cfgService::realForKey(const std::string& key, double fallback)
{
    auto lock = lockLoaded();
    Text text = rawText(key);
    return text ? cfgText::doubleValue(*text) : fallback;
}

void cfgService::setRealForKey(const std::string& key, double value)
{
    auto lock = lockLoaded();
    storeValue(key, cfgText::fromReal(value));
}

bool cfgService::hasValueForKey(const std::string& key)
{
    auto lock = lockLoaded();
    return m_mapPrefs && m_mapPrefs->contains(key);
}

void cfgService::removeValueForKey(const std::string& key)
{
    auto lock = lockLoaded();
    if (m_mapPrefs)
        m_mapPrefs->erase(key);
}

std::optional<zx::PlistDict> cfgService::dictionarySnapshot()
{
    auto lock = lockLoaded();
    return m_mapPrefs;
}

void cfgService::withLock(const std::function<void()>& fn)
{
    auto lock = lockLoaded();
    fn();
}

// ---- Declared settings -----------------------------------------------------------------

namespace {

std::optional<int> tokenCode(const SettingRow& row, const std::string& text)
{
    for (const cfgText::Token& token : row.tokens) {
        if (text == token.text)
            return token.code;
    }
    return std::nullopt;
}

const char* tokenText(const SettingRow& row, int code)
{
    for (const cfgText::Token& token : row.tokensWritten()) {
        if (token.code == code)
            return token.text;
    }
    return nullptr;
}

} // namespace

// Called with the lock held.
std::optional<int> cfgService::readInt(const SettingRow& row, const std::string& key)
{
    Text text = rawText(key);
    if (!text)
        return std::nullopt;
    if (row.type == SettingType::Token)
        return tokenCode(row, *text);
    if (!cfgText::startsWithNumber(*text, row.type == SettingType::Real))
        return std::nullopt;
    return cfgText::intValue(*text);
}

// Called with the lock held.
void cfgService::writeInt(const SettingRow& row, const std::string& key, int value)
{
    if (row.type != SettingType::Token) {
        storeValue(key, cfgText::fromInt(value));
        return;
    }
    if (const char* text = tokenText(row, value)) {
        storeValue(key, std::string(text));
        return;
    }
    if (row.outOfTable == OutOfTable::Removes && m_mapPrefs)
        m_mapPrefs->erase(key);
}

std::optional<int> cfgService::storedIntSetting(Setting setting, std::string_view suffix)
{
    auto lock = lockLoaded();
    return readInt(SettingsTable::row(setting), SettingsTable::key(setting, suffix));
}

int cfgService::intSetting(Setting setting, std::string_view suffix)
{
    return storedIntSetting(setting, suffix).value_or(SettingsTable::row(setting).intDefault);
}

void cfgService::setIntSetting(Setting setting, int value, std::string_view suffix)
{
    auto lock = lockLoaded();
    writeInt(SettingsTable::row(setting), SettingsTable::key(setting, suffix), value);
}

int cfgService::intAtKey(Setting like, const std::string& key)
{
    const SettingRow& row = SettingsTable::row(like);
    auto lock = lockLoaded();
    return readInt(row, key).value_or(row.intDefault);
}

void cfgService::setIntAtKey(Setting like, const std::string& key, int value)
{
    auto lock = lockLoaded();
    writeInt(SettingsTable::row(like), key, value);
}

double cfgService::realSetting(Setting setting)
{
    const SettingRow& row = SettingsTable::row(setting);
    Text text;
    {
        auto lock = lockLoaded();
        text = rawText(row.key);
    }
    if (!text || !cfgText::startsWithNumber(*text, true))
        return row.realDefault;
    return cfgText::doubleValue(*text);
}

void cfgService::setRealSetting(Setting setting, double value)
{
    auto lock = lockLoaded();
    storeValue(SettingsTable::row(setting).key, cfgText::fromReal(value));
}

cfgService::Text cfgService::textSetting(Setting setting, std::string_view suffix)
{
    const SettingRow& row = SettingsTable::row(setting);
    Text text;
    {
        auto lock = lockLoaded();
        text = rawText(SettingsTable::key(setting, suffix));
    }
    if (text || !row.textDefault)
        return text;
    return std::string(row.textDefault);
}

std::string cfgService::nonEmptyText(Setting setting, std::string_view suffix)
{
    if (auto text = textSetting(setting, suffix); text && !text->empty())
        return *text;
    const char* fallback = SettingsTable::row(setting).textDefault;
    return fallback ? fallback : "";
}

void cfgService::setTextSetting(Setting setting, const Text& value, std::string_view suffix)
{
    auto lock = lockLoaded();
    setText(SettingsTable::key(setting, suffix), value);
}

bool cfgService::hasSetting(Setting setting, std::string_view suffix)
{
    return hasValueForKey(SettingsTable::key(setting, suffix));
}

void cfgService::removeSetting(Setting setting, std::string_view suffix)
{
    removeValueForKey(SettingsTable::key(setting, suffix));
}

// ---- Saved locations -----------------------------------------------------------------

int cfgService::count()
{
    std::lock_guard guard(m_pCfgAreaLock);
    return m_locations.count();
}

int cfgService::countUSLocations()
{
    std::lock_guard guard(m_pCfgAreaLock);
    return m_locations.countUSLocations();
}

int cfgService::countUSLocationsAndFollowBy()
{
    std::lock_guard guard(m_pCfgAreaLock);
    return m_locations.countUSLocationsAndFollowBy();
}

int cfgService::getLocationIndex(const Text& codeOrGUID)
{
    std::lock_guard guard(m_pCfgAreaLock);
    return m_locations.getLocationIndex(codeOrGUID);
}

int cfgService::getPositionForLocation(const Text& codeOrGUID)
{
    std::lock_guard guard(m_pCfgAreaLock);
    return m_locations.getPositionForLocation(codeOrGUID);
}

cfgService::Location cfgService::getLocation(int index)
{
    std::lock_guard guard(m_pCfgAreaLock);
    return m_locations.getLocation(index);
}

cfgService::Location cfgService::getUSLocation(int n)
{
    std::lock_guard guard(m_pCfgAreaLock);
    return m_locations.getUSLocation(n);
}

cfgService::Location cfgService::getUSLocationAndFollowBy(int n)
{
    std::lock_guard guard(m_pCfgAreaLock);
    return m_locations.getUSLocationAndFollowBy(n);
}

void cfgService::deleteLocation(int index)
{
    std::lock_guard guard(m_pCfgAreaLock);
    m_locations.deleteLocation(index);
}

cfgService::Text cfgService::addLocation(Location location)
{
    {
        std::lock_guard guard(m_pCfgAreaLock);
        if (m_locations.addLocation(std::move(location)))
            return std::nullopt;
    }
    return m_pLang()->translateFrom("This location has no code and cannot be saved.");
}

void cfgService::reorderLocations(int from, int to)
{
    std::lock_guard guard(m_pCfgAreaLock);
    m_locations.reorderLocations(from, to);
}

bool cfgService::renameLocation(int index, const Text& name)
{
    bool renamed;
    {
        std::lock_guard guard(m_pCfgAreaLock);
        renamed = m_locations.renameLocation(index, name);
    }
    // Whoever shows the name (the main screen's header) shows the new one.
    if (renamed)
        postOnMainThread(kLocationRenamedNotification);
    return renamed;
}

// The follow-me location is called "Current location" in the interface
// language until a place names it; a name of the language left behind would
// stay on screen in that language.
void cfgService::renameUnnamedFollowMe(const std::string& previousName)
{
    std::string name = m_pLang()->translateFrom("Current location");
    std::lock_guard guard(m_pCfgAreaLock);
    auto location = m_locations.getLocation(m_locations.getCurrentLocationIndex());
    if (!location || name == previousName)
        return;
    auto stored = location->m_pName();
    if (stored != previousName && stored != std::string("Current location"))
        return;
    location->setM_pName(name);
    m_locations.setM_blDirty(true);
}

void cfgService::replaceCodeForLocation(int index, const std::string& code)
{
    std::lock_guard guard(m_pCfgAreaLock);
    m_locations.replaceCodeForLocation(index, code);
}

bool cfgService::getBadgeForLocation(int index)
{
    std::lock_guard guard(m_pCfgAreaLock);
    return m_locations.getBadgeForLocation(index);
}

void cfgService::setBadgeForLocation(int index, bool badge)
{
    std::lock_guard guard(m_pCfgAreaLock);
    m_locations.setBadgeForLocation(index, badge);
}

bool cfgService::getPushAlertForLocation(int index)
{
    std::lock_guard guard(m_pCfgAreaLock);
    return m_locations.getPushAlertForLocation(index);
}

bool cfgService::getWidgetForLocation(int index)
{
    std::lock_guard guard(m_pCfgAreaLock);
    return m_locations.getWidgetForLocation(index);
}

void cfgService::setPushAlertForLocation(int index, bool alert)
{
    std::lock_guard guard(m_pCfgAreaLock);
    m_locations.setPushAlertForLocation(index, alert);
}

void cfgService::setPushAlertForLocationEx(int index, int slot, bool alert)
{
    std::lock_guard guard(m_pCfgAreaLock);
    m_locations.setPushAlertForLocationEx(index, slot, alert);
}

void cfgService::setWidgetForLocation(int index, bool widget)
{
    std::lock_guard guard(m_pCfgAreaLock);
    m_locations.setWidgetForLocation(index, widget);
}

void cfgService::setWatchForLocation(int index, bool watch)
{
    std::lock_guard guard(m_pCfgAreaLock);
    m_locations.setWatchForLocation(index, watch);
}

void cfgService::setPressureAlertForLocation(int index, bool alert)
{
    std::lock_guard guard(m_pCfgAreaLock);
    m_locations.setPressureAlertForLocation(index, alert);
}

cfgService::Text cfgService::getRadarRegionForLocation(int index)
{
    std::lock_guard guard(m_pCfgAreaLock);
    return m_locations.getRadarRegionForLocation(index);
}

void cfgService::setRadarRegionForLocation(int index, const Text& region)
{
    std::lock_guard guard(m_pCfgAreaLock);
    m_locations.setRadarRegionForLocation(index, region);
}

namespace {

cfgService::Text codeOf(const cfgService::Location& location)
{
    return location ? location->m_pCode() : std::nullopt;
}

bool hasBadge(const sLocation& location)
{
    return location.m_blBadge();
}
bool hasWidget(const sLocation& location)
{
    return location.m_blWidget();
}
bool hasWatch(const sLocation& location)
{
    return location.m_blWatch();
}
bool hasPressureAlert(const sLocation& location)
{
    return location.m_blPressureAlert();
}

} // namespace

cfgService::Text cfgService::getLocationWithBadge()
{
    return codeOf(getLocationObjectWithBadge());
}
cfgService::Text cfgService::getLocationWithWidget()
{
    return codeOf(getLocationObjectWithWidget());
}
cfgService::Text cfgService::getLocationWithWatch()
{
    return codeOf(getLocationObjectWithWatch());
}
cfgService::Text cfgService::getLocationWithPressureAlert()
{
    return codeOf(getLocationObjectWithPressureAlert());
}

cfgService::Location cfgService::getLocationObjectWithBadge()
{
    std::lock_guard guard(m_pCfgAreaLock);
    return m_locations.findFirst(hasBadge);
}

cfgService::Location cfgService::getLocationObjectWithWidget()
{
    std::lock_guard guard(m_pCfgAreaLock);
    return m_locations.findFirst(hasWidget);
}

cfgService::Location cfgService::getLocationObjectWithWatch()
{
    std::lock_guard guard(m_pCfgAreaLock);
    return m_locations.findFirst(hasWatch);
}

cfgService::Location cfgService::getLocationObjectWithPressureAlert()
{
    std::lock_guard guard(m_pCfgAreaLock);
    return m_locations.findFirst(hasPressureAlert);
}

int cfgService::getLocationIndexWithWidget()
{
    std::lock_guard guard(m_pCfgAreaLock);
    return m_locations.findFirstIndex(hasWidget);
}

int cfgService::getLocationIndexWithWatch()
{
    std::lock_guard guard(m_pCfgAreaLock);
    return m_locations.findFirstIndex(hasWatch);
}

int cfgService::getLocationIndexWithPressureAlert()
{
    std::lock_guard guard(m_pCfgAreaLock);
    return m_locations.findFirstIndex(hasPressureAlert);
}

cfgService::Text cfgService::getLocationWithPushAlertEx(int slot)
{
    return codeOf(getLocationObjectWithPushAlertEx(slot));
}

cfgService::Location cfgService::getLocationObjectWithPushAlertEx(int slot)
{
    std::lock_guard guard(m_pCfgAreaLock);
    return m_locations.getLocationWithPushAlertEx(slot);
}

cfgService::Text cfgService::getLocationWithPushAlert()
{
    return getLocationWithPushAlertEx(0);
}

cfgService::Location cfgService::getLocationObjectWithPushAlert()
{
    return getLocationObjectWithPushAlertEx(0);
}

cfgService::Text cfgService::getLocationName(const Text& listText, const Text& substring, bool* pblFollow)
{
    if (!listText || !substring)
        return std::nullopt;
    std::string_view list = *listText;
    size_t at = list.find(*substring);
    if (at == std::string_view::npos)
        return std::nullopt;
    size_t end = list.find("/>", at + substring->size());
    if (end == std::string_view::npos)
        return std::nullopt;
    size_t begin = list.rfind("<l", end);
    if (begin == std::string_view::npos)
        return std::nullopt;
    std::string_view record = list.substr(begin, end - begin);
    if (pblFollow) {
        size_t code = record.find("code=\"");
        *pblFollow = code != std::string_view::npos && cfgText::startsWith(record.substr(code + 6), "Current");
    }
    size_t name = record.find("name=\"");
    if (name == std::string_view::npos)
        return std::nullopt;
    size_t valueStart = name + 6;
    size_t valueEnd = record.find('"', valueStart);
    if (valueEnd == std::string_view::npos)
        return std::nullopt;
    return std::string(record.substr(valueStart, valueEnd - valueStart));
}

void cfgService::invalidateCurrentLocation()
{
    std::lock_guard guard(m_pCfgAreaLock);
    m_locations.invalidateCurrentLocation();
}

int cfgService::getCurrentLocationIndex()
{
    std::lock_guard guard(m_pCfgAreaLock);
    return m_locations.getCurrentLocationIndex();
}

bool cfgService::hasFollowByLocations()
{
    std::lock_guard guard(m_pCfgAreaLock);
    return m_locations.hasFollowByLocations();
}

// ---- Location codes --------------------------------------------------------------------

bool cfgService::isFollowByLocation(const Text& codeOrGUID)
{
    if (!codeOrGUID)
        return false;
    Text code = codeOrGUID;
    if (codeOrGUID->size() >= 30) {
        auto store = sharedCfgService();
        if (auto location = store->getLocation(store->getLocationIndex(codeOrGUID)))
            code = location->m_pCode();
    }
    return code && cfgText::contains(*code, "Current location");
}

bool cfgService::isUS(const Text& code)
{
    if (!code)
        return false;
    if (cfgText::startsWith(*code, "US"))
        return true;
    std::int64_t value = cfgText::longLongValue(*code);
    return (value >= 1 && value <= 100000) || (value >= 104046255 && value < 105881577);
}

bool cfgService::isUS(const Text& code, const cfgService* cfg)
{
    if (!cfg)
        return false;
    if (isFollowByLocation(code)) {
        // Reading the position may load the settings, which the store does
        // lazily behind its lock; the store itself is not changed.
        auto position = const_cast<cfgService*>(cfg)->getLastKnownLocationRetained();
        if (position && (isRadarCoord(position->coordinate()) & 1))
            return true;
    }
    return isUS(code);
}

bool cfgService::isEU(const Text& code)
{
    return code.has_value();
}

bool cfgService::isEU(const Text& code, const cfgService* cfg)
{
    return cfg && isEU(code);
}
