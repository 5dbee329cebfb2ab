/*
 * Gets forecast feeds from the cache folder or the weather service and hands them back parsed. A
 * request is reduced to a code or position, the stored copy is usually loaded and judged, and if
 * that will not do, the service domains are tried in turn under one shared deadline. The answer is
 * parsed while it is being judged, and the forecast travels through a member to the step that
 * saves and returns it. A member also carries the last error, so one object serves one request at
 * a time.
 */
#include "feeds/weatherService.h"

#include "feeds/FeedCacheName.h"
#include "feeds/cityCode.h"
#include "feeds/cityCodeParser.h"
#include "feeds/feedInfo.h"
#include "feeds/originCode.h"
#include "feeds/sFeedParams.h"
#include "feeds/sWxParams.h"
#include "feeds/weatherServiceSettings.h"

#include "i18n/CTessalyLanguage.h"
#include "i18n/Translated.h"

#include "settings/cfgService.h"
#include "settings/ewpProvider.h"
#include "settings/ewtWidgetType.h"
#include "settings/sLocation.h"

#include "platform/base/Clock.h"
#include "platform/base/DeviceProfile.h"
#include "platform/base/Format.h"
#include "platform/base/Locale.h"
#include "platform/base/Log.h"
#include "platform/base/NoDestructor.h"
#include "platform/base/Numbers.h"
#include "platform/base/TimeZone.h"
#include "platform/foundation/Crypto.h"
#include "platform/foundation/FileUtil.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/PropertyList.h"
#include "platform/net/HttpClient.h"
#include "platform/net/NetError.h"
#include "platform/runtime/AppContext.h"
#include "platform/services/WatchSession.h"
#include "platform/xml/XmlParser.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <mutex>
#include <set>

namespace {

constexpr const char* kInvalidResponse = "Error 1: Response is not valid";
constexpr const char* kNoPosition = "Error 3: Location services unavailable";
constexpr const char* kFeedFolderName = "Feeds";
constexpr std::string_view kFeedIndexSuffix = ".idx";

// Requests of each service mode since the process started; the first carries 1.
std::atomic<int> s_backgroundFetchCounter { 0 };
std::atomic<int> s_forcedPushCounter { 0 };
std::atomic<int> s_positionUpdateCounter { 0 };

// The Documents folders whose old caches have been looked for in this process.
// Never destroyed: feeds are loaded on workers until the process ends.
struct CheckedFeedFolders {
    // The lock also covers the move itself, so nothing called during the move may ask for the feed
    // folder again.
    std::mutex lock;
    std::set<std::string> documents;
};

CheckedFeedFolders& checkedFeedFolders()
{
    static zx::NoDestructor<CheckedFeedFolders> kept;
    return *kept;
}

// Each call goes through feedFolder and its lock, so the functions that move old caches join their
// paths themselves; calling this from them would lock the same mutex twice.
std::string feedCachePath(const std::string& fileName)
{
    return zx::FileUtil::join(weatherService::feedFolder(), zx::safeFileName(fileName));
}

std::optional<zx::PlistDict> readIndex(const std::string& path)
{
    auto value = zx::PropertyList::readFile(path);
    if (!value || !value->isDictionary())
        return std::nullopt;
    return value->asDictionary();
}

// Gives one text form whatever type the index holds: an integer 5 reads as "5", a real 1.5 as
// "1.500000". A missing index and a missing key look the same to the caller.
std::optional<std::string> indexText(const std::optional<zx::PlistDict>& index, const std::string& key)
{
    if (!index)
        return std::nullopt;
    auto found = index->find(key);
    if (found == index->end())
        return std::nullopt;
    if (found->second.isInteger())
        return zx::format("%lld", static_cast<long long>(found->second.asInteger()));
    if (found->second.isReal())
        return zx::format("%f", found->second.asReal());
    return found->second.asString();
}

// A location's position text for the push headers; none for a follow-me
// location without a usable last known position.
std::optional<std::string> pushLocationText(const std::optional<std::string>& code)
{
    if (!code)
        return std::nullopt;
    if (!cfgService::isFollowByLocation(code))
        return code;
    auto position = weatherServiceSettings::lastKnownPosition();
    if (!position || position->latitude == 0.0 || position->longitude == 0.0)
        return std::nullopt;
    int provider = weatherServiceSettings::providerOf(code);
    // With provider ewpUS and the position 40.5, -73.25 the text is
    // "W-GEOLOC:40.500000;-73.250000"; a provider other than the two named gets no prefix.
    std::string prefix = provider == ewpUS ? "W-" : provider == ewpForeca ? "F-" : "";
    return zx::format("%@GEOLOC:%f;%f", prefix, position->latitude, position->longitude);
}

void addPushHeaders(zx::HttpHeaders& headers, cfgService& store)
{
    headers.set("UA-APNS-T", store.getPushToken());
    headers.set("UA-APNS-L", pushLocationText(store.getLocationWithBadge()));
    auto pressureLocation = store.getLocationWithPressureAlert();
    headers.set("UA-APNS-PA", pushLocationText(pressureLocation));
    headers.set("UA-APNS-A", pushLocationText(store.getLocationWithPushAlert()));
    headers.set("UA-APNS-AF", store.getExcludedAlerts(1));
    if (int deliveryTime = store.getAlertDeliveryTime(); deliveryTime != 0)
        headers.set("UA-APNS-AT", zx::format("%d", deliveryTime));
    for (int position = 1; position <= 4; ++position) {
        auto code = store.getLocationWithPushAlertEx(position);
        headers.set(zx::format("UA-APNS-A%d", position), code ? pushLocationText(code) : std::string());
    }
    // Without a pressure alert location this part is empty, and the options header then ends with
    // the semicolon after the AS values.
    std::string pressurePart = pressureLocation ? zx::format("PH:%d,%d,%d", store.getPressureAlertHours(),
                                   store.getPressureNotificationType(), store.getPressureAlertSoundType())
                                                : std::string();
    headers.set("UA-APNS-O",
        zx::format("V:%d;T:%d;P:%d;N:%d;NA:%d;NS:%d;NF:%d;EC:%d;ES:%d,%d;AS:%d,%d;%@", store.getPushValueType(),
            store.getTempUnits(), store.getPressUnits(), store.getPushNegative(), store.getPushNegativeAlert(),
            store.getPushNegativeAlertSound(), store.getPushNegativeFormat2(), store.getPushEveryChange(),
            store.getPushEveryChangeSound(), store.getPushEveryChangeSoundType(), store.getPushAlertSound(),
            store.getPushAlertSoundType(), pressurePart));
}

// A feed's data is never a property list, nor what is left of one: such a
// file is the settings (or another file the program keeps) whatever its name,
// and stays where it is.
bool isOldFeedData(const std::string& path)
{
    if (!zx::FileUtil::exists(path) || zx::FileUtil::isDirectory(path))
        return false;
    auto bytes = zx::FileUtil::readFile(path);
    if (!bytes)
        return false;
    // Only the first 1024 bytes are searched. The binary form has to begin with "bplist", which
    // rfind from 0 tests at that one position; the XML form may have a declaration before its
    // "<plist", so that is looked for throughout the head.
    std::string_view head = std::string_view(*bytes).substr(0, 1024);
    return head.rfind("bplist", 0) != 0 && head.find("<plist") == std::string_view::npos;
}

// The files of one old cache beside the settings: the index "<name>.idx"
// (a property list with a "time"), the data "<name>" and a pending answer
// "<name>.<session>".
void moveOldFeedCache(const std::string& documents, const std::string& folder, const std::string& indexName)
{
    auto index = readIndex(zx::FileUtil::join(documents, indexName));
    // An index is recognised by its "time"; another property list that happens to end in ".idx"
    // stays where it is.
    if (!index || !index->count("time"))
        return;
    std::string name = indexName.substr(0, indexName.size() - kFeedIndexSuffix.size());
    std::vector<std::string> members { name };
    // An older version named the pending answer by the name and session as they were.
    if (auto session = indexText(index, "sessionID"))
        members.push_back(zx::safeFileName(name + "." + *session));
    for (const auto& member : members) {
        std::string from = zx::FileUtil::join(documents, member);
        if (isOldFeedData(from))
            zx::FileUtil::move(from, zx::FileUtil::join(folder, member));
    }
    // The index goes last because the search for old caches starts from it: if the program ends
    // halfway, the next run finds the index still here and moves what is left.
    zx::FileUtil::move(zx::FileUtil::join(documents, indexName), zx::FileUtil::join(folder, indexName));
}

void moveOldFeedCaches(const std::string& documents, const std::string& folder)
{
    // The data of an old cache of the code "Feeds" stands where the folder goes.
    if (zx::FileUtil::exists(folder) && !zx::FileUtil::isDirectory(folder))
        zx::FileUtil::keepAside(folder, "moved");
    if (!zx::FileUtil::createDirectories(folder))
        return;
    for (const auto& name : zx::FileUtil::listFolder(documents)) {
        // The name must be longer than the suffix, so a file called just ".idx" is passed over and
        // the stripped name is never empty.
        bool isIndex = name.size() > kFeedIndexSuffix.size()
            && std::string_view(name).substr(name.size() - kFeedIndexSuffix.size()) == kFeedIndexSuffix;
        if (isIndex)
            moveOldFeedCache(documents, folder, name);
    }
}

// The host of a target ("host:port/path" or a whole URL), as the status names it.
std::string hostOfTarget(std::string target)
{
    // The scheme goes first, since its slashes would otherwise end the text at "http:". From
    // "host:80/wsi/x" the two cuts below leave "host".
    if (auto scheme = target.find("://"); scheme != std::string::npos)
        target.erase(0, scheme + 3);
    target = target.substr(0, target.find('/'));
    return target.substr(0, target.find(':'));
}

std::string systemDescription()
{
    std::string version = zx::DeviceProfile::systemVersion();
    std::string locale = zx::Locale::current().identifier();
    if (locale.empty())
        return version;
    auto languages = zx::Locale::preferredLanguages();
    return zx::format("%@-%@-%@", version, locale, languages.empty() ? std::string("NA") : languages.front());
}

} // namespace

weatherService::weatherService()
{
    weatherServiceSettings::checkURLCache();
}

weatherService::~weatherService() = default;

weatherService::Timeouts weatherService::timeouts()
{
    return zx::appHook(&Hooks::timeouts);
}

// The override mark is what counts afterwards, so passing 0 here asks for the whole feed even when
// the settings disable parts of it.
void weatherService::setFeedDisableOptions(uint32_t options)
{
    m_edoFeedDisableOptions_ = options;
    m_bledoOverrided = true;
}

void weatherService::setParserDisableOptions(uint32_t options)
{
    m_edoParserDisableOptions_ = options;
}

void weatherService::clearError()
{
    m_iLastError = 0;
    m_sLastError.reset();
}

void weatherService::setError(int32_t code, Text text)
{
    m_iLastError = code;
    m_sLastError = std::move(text);
}

// ---- Feed cache -------------------------------------------------------------------------

std::string weatherService::feedFolder()
{
    std::string documents = zx::Paths::documents();
    std::string folder = zx::FileUtil::join(documents, kFeedFolderName);
    // Every user of the cache waits for the one move of old caches: until it
    // is done, the folder does not hold what it should.
    CheckedFeedFolders& checked = checkedFeedFolders();
    std::lock_guard guard(checked.lock);
    // The path is entered before the move runs, so old caches are looked for once per Documents
    // folder in a process, whether or not the move succeeds. Later calls only put back a folder
    // that has gone missing.
    if (checked.documents.insert(documents).second)
        moveOldFeedCaches(documents, folder);
    else if (!zx::FileUtil::isDirectory(folder))
        zx::FileUtil::createDirectories(folder);
    return folder;
}

void weatherService::resetFeedFolderForTesting()
{
    CheckedFeedFolders& checked = checkedFeedFolders();
    std::lock_guard guard(checked.lock);
    checked.documents.clear();
}

std::string weatherService::dataFileName(const std::string& name) const
{
    // This choice must match the one in indexFileName, or a feed's data and index would be kept
    // under unrelated names. Layer names count only while layers are being fetched.
    if (m_ewfmMode_ == kFileModeMap)
        return m_fetchesLayers && FeedCacheName::isLayerName(name) ? FeedCacheName::layerData(name)
                                                                   : FeedCacheName::mapData(name);
    return FeedCacheName::data(name);
}

std::string weatherService::indexFileName(const std::string& name) const
{
    if (m_ewfmMode_ == kFileModeMap)
        return m_fetchesLayers && FeedCacheName::isLayerName(name) ? FeedCacheName::layerIndex(name)
                                                                   : FeedCacheName::mapIndex(name);
    return FeedCacheName::index(name);
}

std::string weatherService::pendingFileName(const std::string& name, const std::string& sessionID)
{
    return FeedCacheName::pending(name, sessionID);
}

// For a non-empty name the result is never null, even when neither file exists; callers have to
// test the data and the info it holds.
std::unique_ptr<feedInfo> weatherService::feedLoad(const Text& name)
{
    if (!name || name->empty())
        return nullptr;
    auto info = std::make_unique<feedInfo>();
    info->setM_strLocation(name);
    info->setM_data(zx::FileUtil::readFile(feedCachePath(dataFileName(*name))));
    info->setM_info(readIndex(feedCachePath(indexFileName(*name))));
    return info;
}

// Stores a feed in one of three ways, told apart by the session. Without a session, data and index
// are replaced. A session with no "sessionET" is still pending, and in normal mode its answer goes
// into a file of its own beside the stored copy. A session with "sessionET" has ended: its answer
// replaces the stored copy and the pending file is removed. Missing or empty data is refused
// before a file is touched.
bool weatherService::feedSaveEx(const Text& name, const std::optional<std::string>& data,
    const Text& pstrStringParameter, uint32_t feedOptions, const std::optional<SessionInfo>& pmapSessionInfo)
{
    if (!name || name->empty() || !data || data->empty())
        return false;
    std::optional<SessionInfo> session = pmapSessionInfo;
    if (!session && sharedSessionPool::isDataPending(data))
        session = sharedSessionPool::getSessionInfoFromData(data);
    auto sessionValue = [&](const char* key) -> Text {
        if (!session)
            return std::nullopt;
        auto found = session->find(key);
        return found == session->end() ? std::nullopt : Text(found->second);
    };

    std::string indexPath = feedCachePath(indexFileName(*name));
    std::string dataPath = feedCachePath(dataFileName(*name));
    std::vector<std::string> toDelete;
    auto sessionID = sessionValue("sessionID");
    bool keptBeside = false;
    if (sessionID && !sessionValue("sessionET")) {
        // In the other file modes a pending answer takes the place of the stored data itself, and
        // the index gets a new time.
        if (m_ewfmMode_ == kFileModeNormal) {
            dataPath = feedCachePath(pendingFileName(*name, *sessionID));
            keptBeside = true;
        }
    } else if (sessionID) {
        // The late answer replaces the pending one. It was stored under the
        // session identifier its own answer named, which the index still
        // records; the completing session's identifier may differ from it.
        if (auto stored = indexText(readIndex(indexPath), "sessionID"))
            toDelete.push_back(feedCachePath(pendingFileName(*name, *stored)));
        toDelete.push_back(feedCachePath(pendingFileName(*name, *sessionID)));
    }

    // A pending answer kept beside the stored copy leaves that copy's index as
    // it was, its time above all: what is shown is still the stored copy.
    zx::PlistDict index;
    if (keptBeside) {
        index = readIndex(indexPath).value_or(zx::PlistDict {});
        // The stored copy may stem from an ended session; its "sessionET" left here would make the
        // new pending session look ended.
        index.erase("sessionET");
    } else {
        // The index is built from nothing here, so the position text or options value of an
        // earlier save is gone unless given again.
        index["time"] = zx::format("%f", zx::Clock::timeNow());
        if (pstrStringParameter)
            index["strpar"] = *pstrStringParameter;
        if (feedOptions != 0)
            index["feedoptions"] = static_cast<int64_t>(feedOptions);
        index["lasterror"] = zx::format("%d", m_iLastError);
    }
    for (const char* key : { "sessionID", "sessionT", "sessionET" }) {
        if (auto value = sessionValue(key))
            index[key] = *value;
    }
    // The data first, then its index: a write that fails (a full disk, a
    // file size limit) changes neither, so that an old copy is never given
    // a new time, nor an index written without its data.
    std::string indexXml = zx::PropertyList::toXml(zx::PlistValue(index));
    if (int error = zx::FileUtil::writeTogetherReportingError({ { dataPath, *data }, { indexPath, indexXml } })) {
        zx::logError("feed %@ not stored: %@", *name, std::strerror(error));
        return false;
    }

    // Old pending files go only once the new data is written. The comparison keeps the file just
    // written, should a pending name come out the same as the data name.
    for (const auto& path : toDelete) {
        if (path != dataPath)
            zx::FileUtil::remove(path);
    }

    if (cfgService::getWidgetType() == ewtApplication) {
        auto watch = zx::WatchSession::defaultSession();
        if (watch && watch->isSupported() && watch->isPaired() && watch->isWatchAppInstalled())
            cfgService::sharedCfgService()->savePrefsEx(true);
    }
    return true;
}

bool weatherService::feedSaveEx(
    const Text& name, const std::optional<std::string>& data, const Text& pstrStringParameter, uint32_t feedOptions)
{
    return feedSaveEx(name, data, pstrStringParameter, feedOptions, std::nullopt);
}

bool weatherService::feedSave(const Text& name, const std::optional<std::string>& data)
{
    return feedSaveEx(name, data, std::nullopt, 0, std::nullopt);
}

// Answers 0 without a name, 1 when both data and index exist, and 2 when either is missing. An
// identifier with no saved location is looked up as if it were a code.
int weatherService::checkLocation(const Text& name)
{
    if (!name || name->empty())
        return 0;
    std::string code = *name;
    if (sLocation::isStringGUID(name)) {
        auto store = cfgService::sharedCfgService();
        store->loadPrefs();
        if (auto location = store->getLocation(store->getLocationIndex(name)); location && location->m_pCode())
            code = *location->m_pCode();
    }
    bool both = zx::FileUtil::exists(feedCachePath(dataFileName(code)))
        && zx::FileUtil::exists(feedCachePath(indexFileName(code)));
    return both ? 1 : 2;
}

// Makes a stored forecast look very old without deleting it: with a time of 0 its age becomes the
// clock's whole value, while the data can still be shown. Returns 0 if there was no readable index
// to change.
int weatherService::invalidateLocation(const Text& code)
{
    if (!code || code->empty())
        return 0;
    std::string path = feedCachePath(FeedCacheName::index(*code));
    auto index = readIndex(path);
    if (!index)
        return 0;
    (*index)["time"] = zx::format("%f", 0.0);
    zx::PropertyList::writeFile(path, zx::PlistValue(*index));
    return 1;
}

// ---- Forecast request ---------------------------------------------------------------------

bool weatherService::isExpired(const feedInfo& cached, int expiretime) const
{
    if (!cached.m_data() || cached.m_data()->empty() || !cached.m_info())
        return true;
    auto time = indexText(cached.m_info(), "time");
    if (!time || expiretime == kExpireAlways)
        return true;
    double age = zx::Clock::timeNow() - zx::doubleValue(*time);
    // The age must be below the limit: for a limit of 1800 seconds, 1799 is still fresh and 1800
    // has expired.
    return !(age < cfgService::update2Seconds(expiretime));
}

bool weatherService::positionMoved(const feedInfo& cached, const sWxParams& params) const
{
    // Both stay 0 when the index has no position text, so the distance is then taken from 0, 0 and
    // normally exceeds the limit.
    double latitude = 0;
    double longitude = 0;
    auto stored = indexText(cached.m_info(), "strpar").value_or("");
    auto marker = stored.find("GEOLOC:");
    if (marker != std::string::npos && stored.size() >= 11) {
        // "GEOLOC:" is 7 characters long; from "GEOLOC:40.500000;-73.250000" the text up to the
        // semicolon gives 40.5 and the rest -73.25.
        auto start = marker + 7;
        auto separator = stored.find(';', start);
        latitude = zx::doubleValue(
            stored.substr(start, separator == std::string::npos ? std::string::npos : separator - start));
        if (separator != std::string::npos)
            longitude = zx::doubleValue(stored.substr(separator + 1));
    }
    double distance = weatherServiceSettings::distanceKm(
        params.m_coords().latitude, params.m_coords().longitude, latitude, longitude);
    // Five kilometres is the ordinary limit. The travel rule below replaces it in either
    // direction: at a speed of 1 the limit drops to 0.36 km, at 20 it rises to 7.2 km.
    double limit = 5.0;
    // Moving fast, a position update is due after six minutes' travel.
    if ((m_ewsmMode_ & kServicePositionUpdate) && params.m_speed() > 0.5)
        limit = params.m_speed() * 360.0 / 1000.0;
    return distance > limit;
}

// Answers a request from the stored copy or from the service. The steps keep their order because
// each uses what the ones before settled: the code, the position, the text to ask for, the state
// of the stored copy, and the decision to download. A null result can mean no usable code, no
// known position, or neither an answer nor a readable copy to show.
std::unique_ptr<feedInfo> weatherService::requestServiceWithOptionsEx(
    const Text& location, sWxParams* params, int options, int expiretime, int requestOptions)
{
    if (!location || location->empty())
        return nullptr;
    // This option picks the copy as a stored request does, but when answered from the store the
    // result carries an empty forecast object.
    bool noParse = options == kOptionStoredIndexOnly;
    int option = options == kOptionStoredIndexOnly ? kOptionStored : options;
    sWxParams ownParams;
    if (!params)
        params = &ownParams;

    // R2: a saved location's identifier stands for its code.
    Text code = location;
    if (sLocation::isStringGUID(location)) {
        auto store = cfgService::sharedCfgService();
        store->loadPrefs();
        if (auto saved = store->getLocation(store->getLocationIndex(location))) {
            code = saved->m_pCode();
            params->setM_pstrLocationGUID(saved->m_pGUID());
        }
    }
    if (!code || code->empty())
        return nullptr;

    // R3: the follow-me location asks for the last known position.
    if (cfgService::isFollowByLocation(code)) {
        auto position = weatherServiceSettings::lastKnownPosition();
        if (!position) {
            setError(WSERR_NOLASTKNOWNLOCATION, std::string(kNoPosition));
            return nullptr;
        }
        if (position->latitude == 0.0 && position->longitude == 0.0)
            return nullptr;
        params->setM_coords({ position->latitude, position->longitude });
        params->setM_speed(position->speed);
        // Setting the bit turns the request into one by position: the location text becomes
        // "GEOLOC:..." and is saved with the answer for the next distance check.
        params->setM_type(params->m_type() | sWxParams::kCoordinates);
    }

    // R4
    bool byPosition = (params->m_type() & sWxParams::kCoordinates) != 0;
    // A position wins over the code. Otherwise the nine characters up to the dollar sign are
    // skipped, so "quakes1_$ABC" asks for "ABC"; the cache still goes by the full code.
    std::string requestLocation;
    if (byPosition)
        requestLocation = zx::format("GEOLOC:%f;%f", params->m_coords().latitude, params->m_coords().longitude);
    else if (auto at = code->find("quakes1_$"); at != std::string::npos)
        requestLocation = code->substr(at + 9);
    else if (*code == "quakes1")
        requestLocation = "RSXX1452";
    else
        requestLocation = *code;

    // R5, R6
    std::unique_ptr<feedInfo> cached;
    bool moved = false;
    bool incomplete = false;
    bool stale = true;
    m_storedForecast.reset();
    // A forced download by code needs no stored copy, so "cached" stays null and "stale" stays
    // true. By position the copy is loaded even then, to measure how far the place has moved.
    if (!(option == kOptionDownload && !byPosition)) {
        cached = feedLoad(code);
        cached->setExpireTime(expiretime);
        // The content is checked only for an unexpired copy, and that check may clear the data and
        // info in "cached". "usable" must therefore be worked out after it.
        stale = isExpired(*cached, expiretime) || !readStoredForecast(*cached, code);
        bool usable = cached->m_data() && !cached->m_data()->empty() && cached->m_info();
        uint32_t storedOptions = static_cast<uint32_t>(cached->getFeedOptions());
        incomplete = usable && storedOptions != 0 && storedOptions != m_edoFeedDisableOptions_;
        if (usable && byPosition) {
            moved = positionMoved(*cached, *params);
            if (moved && option != kOptionStoredIgnoreMove)
                incomplete = true;
        }
    }

    // R7
    bool download = incomplete || (option != kOptionStored && option != kOptionStoredIgnoreMove && stale);
    // An incomplete copy is downloaded whatever the option, even one that asks for the stored
    // feed; a stale one only if the option does not ask for that. A copy that is fresh, complete
    // and unmoved is used even for a download by position. "cached" is never null in here, because
    // the one case that does not load it leaves "stale" true and downloads.
    if (!download) {
        zx::logDebug("%@ from the stored feed%s", requestLocation, stale ? " (expired)" : "");
        return processStored(std::nullopt, std::move(cached), code, requestLocation, params, option, expiretime,
            requestOptions, 0, noParse, moved, false, byPosition, incomplete, false, std::nullopt);
    }

    // R8
    sFeedParams feedParams;
    feedParams.setM_pstrTideStation(weatherServiceSettings::tideStationOf(code));
    // For a station request the code travels as the station parameter, and a fixed code fills the
    // location in the address. The cache name stays the station's own code.
    if (params->m_type() & sWxParams::kBuoyStation) {
        feedParams.setM_pstrBuoyStation(code);
        requestLocation = "USNY0001";
    } else {
        feedParams.setM_pstrBuoyStation(weatherServiceSettings::buoyStationOf(code));
    }
    if (params->m_type() & sWxParams::kAirStation) {
        feedParams.setM_pstrAirStation(code);
        requestLocation = "USNY0001";
    } else {
        feedParams.setM_pstrAirStation(weatherServiceSettings::airStationOf(code));
    }
    // An air station is always asked of provider 1, and a provider value other than 2 also counts
    // as 1.
    int provider = (params->m_type() & sWxParams::kAirStation) ? 1
        : weatherServiceSettings::providerOf(code) == 2        ? 2
                                                               : 1;
    std::string folder = provider == ewpForeca ? "foreca" : "wsi";

    uint32_t sent = 0;
    std::vector<std::string> targets;
    for (int domain = 1; domain <= 4; ++domain)
        targets.push_back(forecastHost(provider, domain) + "/" + folder + "/wsiservices.aspx");
    bool refused = false;
    auto answer = tryDomains(
        targets, [&](const std::string& target) { return navigateURLEx(target, requestLocation, &sent, &feedParams); },
        [&](const std::string& bytes) {
            // A pending answer is taken unread, as it carries no forecast yet. Another answer is
            // parsed here, and its forecast is left in m_takenForecast for processStored.
            bool taken = sharedSessionPool::isDataPending(bytes) || takeForecastAnswer(bytes, code, requestOptions);
            return taken ? Verdict::Take : Verdict::TryNext;
        },
        refused);
    // An answer that was no forecast leaves the stored copy to be shown, as
    // the service's failure would, whatever the request's option.
    if (!answer && refused && !cached) {
        cached = feedLoad(code);
        cached->setExpireTime(expiretime);
    }

    bool pending = sharedSessionPool::isDataPending(answer);
    auto sessionInfo = pending ? sharedSessionPool::getSessionInfoFromData(answer) : std::nullopt;
    // This call returns before the real answer exists, so what the request knew is noted under its
    // session ID: the cache name, the parameters and the decisions made above. Without an ID there
    // is nothing to file it under.
    if (pending && sessionInfo && sessionInfo->count("sessionID")) {
        auto& pool = sharedSessionPool::sharedInstance();
        pool.getSharedBackgroundSession();
        Text session = sessionInfo->at("sessionID");
        pool.setSessionInfo(session, "pstrLocation0", code);
        pool.setSessionInfo(session, "params", params->toString());
        auto record = [&](const char* key, long value) { pool.setSessionInfo(session, key, zx::format("%d", value)); };
        record("options", option);
        record("expiretime", expiretime);
        record("requestOptions", requestOptions);
        record("feedOptions", static_cast<long>(sent));
        record("blNoParse", noParse);
        record("blFeedCoordinatesChanged", moved);
        record("blServiceRequested", 1);
        record("blRequestByGEO", byPosition);
        record("blFeedOptionsIncomplete", incomplete);
    }
    // If no domain answered and no copy was loaded, as for a forced download by code without a
    // network, both are empty and the result is null.
    return processStored(std::move(answer), std::move(cached), code, requestLocation, params, option, expiretime,
        requestOptions, sent, noParse, moved, true, byPosition, incomplete, pending, sessionInfo);
}

std::unique_ptr<feedInfo> weatherService::requestServiceWithOptions(
    const Text& location, int options, int expiretime, int requestOptions)
{
    sWxParams params;
    return requestServiceWithOptionsEx(location, &params, options, expiretime, requestOptions);
}

std::unique_ptr<feedInfo> weatherService::requestService(const Text& location, int options, int expiretime)
{
    return requestServiceWithOptions(location, options, expiretime, 0);
}

std::unique_ptr<feedInfo> weatherService::requestServiceEx(const sLocation& location, int options, int expiretime)
{
    sWxParams params;
    // The code is passed on instead of the identifier, so the lookup that would fill in the
    // identifier does not happen; it is set here for the result to carry.
    params.setM_pstrLocationGUID(location.m_pGUID());
    return requestServiceWithOptionsEx(location.m_pCode(), &params, options, expiretime, 0);
}

// The location still names the cached copy; the coordinates decide only what is asked for. For a
// follow-me location they are replaced by the last known position.
std::unique_ptr<feedInfo> weatherService::requestServiceByCoordinates(
    const Text& location, double latitude, double longitude, int options, int expiretime)
{
    sWxParams params;
    params.setM_type(sWxParams::kCoordinates);
    params.setM_coords({ latitude, longitude });
    return requestServiceWithOptionsEx(location, &params, options, expiretime, 0);
}

bool weatherService::parseForecast(const std::shared_ptr<cityCode>& forecast, const std::string& data) const
{
    cityCodeParser delegate(forecast);
    zx::XmlParser parser(data);
    parser.setDelegate(&delegate);
    return parser.parse();
}

bool weatherService::holdsForecastFor(const cityCode& forecast, const Text& code)
{
    // The earthquake layer's feed is its list of quakes.
    if (code && code->find("quakes1") != std::string::npos && forecast.countObjectsByType(cityCode::kEarthquakes) > 0)
        return true;
    // Zeros throughout count as no weather, so such an answer cannot replace a stored copy that
    // has real values.
    return forecast.holdsWeather() && !forecast.holdsOnlyZeros();
}

// True means the content does not rule the copy out, which includes having no data to judge. False
// also empties the data and info of "cached", so the later steps treat the copy as absent and a
// download follows if the option allows. A forecast that reads well is kept in m_storedForecast to
// spare a second parse.
bool weatherService::readStoredForecast(feedInfo& cached, const Text& code)
{
    const auto& data = cached.m_data();
    // A pending answer stands in the map's copy until its session completes it.
    if (!data || sharedSessionPool::isDataPending(data))
        return true;
    auto forecast = std::make_shared<cityCode>();
    forecast->setM_edoParserDisableOptions(static_cast<int32_t>(m_edoParserDisableOptions_));
    if (parseForecast(forecast, *data) && holdsForecastFor(*forecast, code)) {
        m_storedForecast = std::move(forecast);
        return true;
    }
    zx::logWarning("the stored copy of %@ holds no forecast and counts as none", code.value_or(""));
    cached.setM_data(std::nullopt);
    cached.setM_info(std::nullopt);
    return false;
}

// On success the parsed forecast is left in m_takenForecast; on failure an error is set and the
// member stays as it was. A push settings request needs only readable XML.
bool weatherService::takeForecastAnswer(const std::string& data, const Text& code, int requestOptions)
{
    auto forecast = std::make_shared<cityCode>();
    forecast->setM_edoParserDisableOptions(static_cast<int32_t>(m_edoParserDisableOptions_));
    if (!parseForecast(forecast, data)) {
        setError(kErrorUnreadableAnswer, translated("The service sent an unreadable answer"));
        return false;
    }
    // A request that only hands over push settings asks for no forecast.
    if (requestOptions != kRequestPushSettings && !holdsForecastFor(*forecast, code)) {
        setError(kErrorEmptyAnswer, translated("The service sent no forecast"));
        return false;
    }
    m_takenForecast = std::move(forecast);
    return true;
}

// Builds the result from fresh data or from the stored copy "fi", and saves fresh data on the way.
// At least one of them must be given, or the result is null. Past the block that handles the data,
// "fi" is read without a test only where no data came, so it is known to be set there.
std::unique_ptr<feedInfo> weatherService::processStored(std::optional<std::string> data, std::unique_ptr<feedInfo> fi,
    const Text& pstrLocation0, const Text& pstrLocation, sWxParams* params, int, int expiretime, int requestOptions,
    uint32_t feedOptions, bool blNoParse, bool blFeedCoordinatesChanged, bool blServiceRequested, bool blRequestByGEO,
    bool, bool responsePending, const std::optional<SessionInfo>& pmapSessionInfo)
{
    // P1
    if (!data && !fi)
        return nullptr;
    bool saves = blServiceRequested && requestOptions != kRequestPushSettings;
    if (data && responsePending) {
        if (saves)
            feedSaveEx(pstrLocation0, data, blRequestByGEO ? pstrLocation : std::nullopt, feedOptions, pmapSessionInfo);
        return pendingResult(data, std::move(fi), pstrLocation0, params, expiretime, blFeedCoordinatesChanged);
    }
    // An answer that holds no forecast is an error: the stored copy stays
    // untouched and is shown, as when the service cannot be reached.
    std::shared_ptr<cityCode> forecast;
    if (data) {
        if (!m_takenForecast && !takeForecastAnswer(*data, pstrLocation0, requestOptions)) {
            if (!fi)
                fi = feedLoad(pstrLocation0);
            if (fi)
                fi->setExpireTime(expiretime);
            // Runs at most one level deeper, because the data is left out. The request flag is
            // false, so nothing is saved, and a missing copy ends in a null result.
            return processStored(std::nullopt, std::move(fi), pstrLocation0, pstrLocation, params, 0, expiretime,
                requestOptions, 0, false, blFeedCoordinatesChanged, false, blRequestByGEO, false, false, std::nullopt);
        }
        // Taking the forecast out empties the member, so the next request cannot pick up this
        // one's.
        forecast = std::exchange(m_takenForecast, nullptr);
    }

    // P2
    auto result = std::make_unique<feedInfo>();
    result->setExpireTime(expiretime);
    result->setM_strLocation(pstrLocation0);
    if (params)
        result->setM_strLocationGUID(params->m_pstrLocationGUID());
    zx::PlistDict index;
    // Fresh data gets the present time; a stored copy keeps the time and entries it was saved
    // with, so the caller sees its true age.
    if (data) {
        index["time"] = zx::format("%f", zx::Clock::timeNow());
        index["lasterror"] = zx::format("%d", m_iLastError);
    } else if (fi->m_info()) {
        index = *fi->m_info();
    }
    result->setM_info(index);

    // P3
    if (!forecast && !data && !blNoParse)
        forecast = std::exchange(m_storedForecast, nullptr);
    if (!forecast) {
        forecast = std::make_shared<cityCode>();
        forecast->setM_edoParserDisableOptions(static_cast<int32_t>(m_edoParserDisableOptions_));
        // Fresh data never needs this, as its forecast is already there. An expired copy was not
        // parsed when it was judged, so it is parsed now; if it cannot be read, there is nothing
        // to show. An index-only request skips the parse.
        if (!blNoParse && (!fi->m_data() || !parseForecast(forecast, *fi->m_data())))
            return nullptr;
    }
    result->setM_pCityCode(forecast);

    // P4, P5
    if (saves) {
        // When the service failed, the data is empty and the save refuses it, so the old copy and
        // its time remain. The position text is saved only for a request by position;
        // positionMoved reads it back.
        feedSaveEx(pstrLocation0, data, blRequestByGEO ? pstrLocation : std::nullopt, feedOptions, pmapSessionInfo);
        if (!blNoParse && pstrLocation0)
            renameFollowMeLocation(*pstrLocation0, *forecast);
    }

    // P6
    if (!blNoParse
        && (requestOptions == kRequestPushSettings
            || (m_ewsmMode_ & (kServiceBackgroundFetch | kServicePositionUpdate)) != 0))
        forecast->updateIconBadge();

    // P7
    result->setM_FeedLoadResult(blFeedCoordinatesChanged ? feedInfo::kCoordinatesChanged : 0);
    return result;
}

std::unique_ptr<feedInfo> weatherService::pendingResult(const std::optional<std::string>& data,
    std::unique_ptr<feedInfo> fi, const Text& pstrLocation0, sWxParams* params, int expiretime,
    bool blFeedCoordinatesChanged)
{
    // What is shown meanwhile is the stored copy, with its own time.
    if (!fi)
        fi = feedLoad(pstrLocation0);
    auto result = std::make_unique<feedInfo>();
    result->setExpireTime(expiretime);
    result->setM_strLocation(pstrLocation0);
    if (params)
        result->setM_strLocationGUID(params->m_pstrLocationGUID());
    zx::PlistDict index = fi && fi->m_info() ? *fi->m_info() : zx::PlistDict {};
    if (auto session = sharedSessionPool::getSessionInfoFromData(data)) {
        for (const char* key : { "sessionID", "sessionT" }) {
            if (session->count(key))
                index[key] = session->at(key);
        }
    }
    result->setM_info(index);
    auto forecast = std::make_shared<cityCode>();
    forecast->setM_edoParserDisableOptions(static_cast<int32_t>(m_edoParserDisableOptions_));
    if (fi && fi->m_data())
        parseForecast(forecast, *fi->m_data());
    result->setM_pCityCode(forecast);
    int32_t bits = feedInfo::kAnswerPending;
    if (blFeedCoordinatesChanged)
        bits |= feedInfo::kCoordinatesChanged;
    result->setM_FeedLoadResult(bits);
    return result;
}

void weatherService::renameFollowMeLocation(const std::string& cacheName, const cityCode& forecast)
{
    if (!(m_ewsmMode_ & kServiceBackgroundFetch) || cfgService::getWidgetType() != ewtApplication)
        return;
    if (!cfgService::isFollowByLocation(cacheName) || !weatherServiceSettings::followMeNeedsName())
        return;
    auto nonEmpty = [](const Text& text) { return text && !text->empty() ? text : std::nullopt; };
    // The names are tried in order: m_sLocNameG, then the one for the provider of the forecast's
    // own code, then m_sLocName. An empty text counts as missing at each step.
    Text name = nonEmpty(forecast.m_sLocNameG());
    if (!name) {
        int provider = weatherServiceSettings::providerOf(forecast.m_sLocCode());
        if (provider == ewpUS)
            name = nonEmpty(forecast.m_sLocNameW());
        else if (provider == ewpForeca)
            name = nonEmpty(forecast.m_sLocNameF());
        if (!name)
            name = nonEmpty(forecast.m_sLocName());
    }
    auto store = cfgService::sharedCfgService();
    int current = store->getCurrentLocationIndex();
    if (current < 0 || current != store->getLocationIndex(cacheName))
        return;
    // The mark goes even when no name was found; a follow-me location that is not the current one
    // returns above and keeps it.
    weatherServiceSettings::clearFollowMeNameMark();
    if (name && store->renameLocation(current, name))
        store->savePrefsEx(true);
}

// ---- Sending ----------------------------------------------------------------------------

uint32_t weatherService::effectiveFeedDisableOptions() const
{
    if (m_bledoOverrided)
        return m_edoFeedDisableOptions_;
    return static_cast<uint32_t>(cfgService::sharedCfgService()->getFeedDisableOptions());
}

std::string weatherService::forecastHost(int provider, int domainNumber) const
{
    const char* role;
    // The order of the tests decides: a widget ignores the service mode, and a mode with both bits
    // set counts as a position update, so it asks for a "geo" host and not a "fetch" one.
    if (cfgService::getWidgetType() != ewtApplication)
        role = provider == ewpForeca ? "widget2" : "widget";
    else if (m_ewsmMode_ & kServicePositionUpdate)
        role = provider == ewpForeca ? "geo2" : "geo";
    else if (m_ewsmMode_ & kServiceBackgroundFetch)
        role = provider == ewpForeca ? "fetch2" : "fetch";
    else
        role = provider == ewpForeca ? "forecast2" : "forecast";
    return cfgService::sharedCfgService()->getServiceHost(role, domainNumber);
}

std::string weatherService::locationForURL(const std::string& location)
{
    // The code is outside text and becomes one path segment of the forwarded URL
    // (or a query value): nothing in it may add a segment, a key or a fragment.
    return zx::percentEncodePathSegment(location);
}

std::string weatherService::forecastURL(const std::string& target, const std::string& location, uint32_t feedOptions,
    const sFeedParams* feedParams, const std::string& stamp)
{
    // The options say what to leave out, so a set bit gives 0: options 5, which is 1 and 4, turn
    // off EarthQuake and DailyFC and leave the other flags at 1.
    auto flag = [feedOptions](uint32_t bit) { return (feedOptions & bit) ? 0 : 1; };
    // A set bit 128 drops the whole tide part, station included; 256 does the same for the sea
    // temperature and buoy. The air station is added whatever the options.
    std::string tide = (feedOptions & 128)
        ? std::string()
        : zx::format("&tideDays=10&tideMode=asg%@", feedParams ? feedParams->getTideStation() : std::string());
    std::string seaTemperature = (feedOptions & 256)
        ? std::string()
        : zx::format("&sstfull=1%@", feedParams ? feedParams->getBuoyStation() : std::string());
    std::string air = feedParams ? feedParams->getAirStation() : std::string();
    // Building an address advances the counter of its mode, so a second domain tried for one
    // request carries the next number.
    std::string counters;
    if (m_ewsmMode_ & kServiceBackgroundFetch)
        counters += zx::format("&bfetch=%d", ++s_backgroundFetchCounter);
    if (m_ewsmMode_ & kServiceForcedPush)
        counters += zx::format("&forcepush=%d", ++s_forcedPushCounter);
    if (m_ewsmMode_ & kServicePositionUpdate)
        counters += zx::format("&bgeo=%d", ++s_positionUpdateCounter);

    auto store = cfgService::sharedCfgService();
    return "http://" + target + "?url=http://" + store->getForecastInterfaceHost() + "/weather/local/"
        + locationForURL(location) + "?cc=*&dayf=10&prod=xoap&par=" + store->getServicePartnerID()
        + "&key=" + store->getServiceAccessKey() + "&unit=m&origin=" + stamp
        + zx::format("&EarthQuake=%d&DailyFC=%d&HourlyFC=%d&Archive=%d&Alerts=%d&Maps=%d&archive365=%d&AQ=%d", flag(1),
            flag(4), flag(2), flag(16), flag(8), flag(32), flag(64), flag(512))
        + tide + seaTemperature + air + counters;
}

zx::HttpRequest weatherService::buildRequest(const std::string& url, bool forecast, const Text& checkCode)
{
    auto store = cfgService::sharedCfgService();
    bool widget = cfgService::getWidgetType() != ewtApplication;
    zx::HttpRequest request;
    request.url = url;
    // A domain that trickles its answer is cut at its share of the deadline
    // as a silent one is, so that the next domain is still tried; one that
    // has not begun to answer within a few seconds is not waited for at all.
    request.timeoutInterval = domainTimeout();
    request.deadlineInterval = request.timeoutInterval;
    request.headInterval = std::min(timeouts().head, request.timeoutInterval);
    if (m_ewsmMode_ & kServiceBackgroundFetch)
        request.cachePolicy = zx::CachePolicy::IgnoreLocalCache;
    auto& headers = request.headers;
    headers.set("Accept-Encoding", "gzip");
    headers.set("UA-Z", "1");
    headers.set("UA-O", std::string(widget ? kEditionWidget : kEditionApplication));
    if (forecast)
        headers.set("UA-B", checkCode);
    headers.set("UA-V", cfgService::getAppVersionBuild());
    headers.set("UA-A", zx::DeviceProfile::vendorIdentifier());
    if (widget)
        headers.set("UA-W", "WIDGET");
    headers.set("UA-CPU", machineName());
    headers.set("UA-R", "100");
    headers.set("UA-OS", systemDescription());
    headers.set("UA-GUI", store->getLanguage());
    zx::TimeZone zone = zx::TimeZone::local();
    // The offset is sent in minutes: a zone two hours ahead of GMT gives 7200 / 60, so "(120)",
    // and one behind gives a negative number.
    headers.set("UA-TZ", zx::format("%@ (%d)", zone.name(), zone.secondsFromGMT(zx::Date::now()) / 60));
    // The user's proxy credentials are for the proxy alone: the transport offers
    // them as proxy authorisation and never sends them to the service.
    request.proxyCredentials.user = store->getProxyUsername().value_or("");
    request.proxyCredentials.password = store->getProxyPassword().value_or("");
    if (m_ewfmMode_ != kFileModeMap && !widget)
        addPushHeaders(headers, *store);
    return request;
}

// With a location, the target is host and path, and the full address is built around it. Without
// one, the target is taken as the address itself, and the caller's options value is left
// unwritten.
std::optional<std::string> weatherService::navigateURLEx(
    const std::string& target, const Text& strLocation, uint32_t* feedOptions, const sFeedParams* feedParams)
{
    // Errors are cleared for each attempt, so after a loop over domains the error concerns the
    // last one asked.
    clearError();
    // One stamp serves both the address and the "UA-B" header, so the two always belong together.
    originCode stamp;
    std::string url = target;
    if (strLocation) {
        uint32_t options = effectiveFeedDisableOptions();
        if (feedOptions)
            *feedOptions = options;
        url = forecastURL(target, *strLocation, options, feedParams, stamp.getString());
    }
    // A deadline already passed never reaches the transport, which would read
    // no time left as its default of a minute.
    if (domainTimeout() <= 0) {
        auto late = zx::NetError::transport(zx::NetError::TimedOut);
        setError(late.code, late.description);
        return std::nullopt;
    }
    zx::HttpResult result
        = zx::HttpClient::sendSynchronousRequest(buildRequest(url, strLocation.has_value(), stamp.getCodeString()));
    zx::logInfo("%@ for %@", target, strLocation.value_or("the map"));
    return acceptAnswer(std::move(result), strLocation);
}

std::optional<std::string> weatherService::acceptAnswer(zx::HttpResult result, const Text& strLocation)
{
    std::optional<std::string> bytes;
    if (!result.error)
        bytes = std::move(result.body);
    // Asked before the status is looked at, because a pending answer is accepted even without a
    // response. With a response, it too needs status 200.
    bool pending = sharedSessionPool::isDataPending(bytes);
    if (pending) {
        if (auto info = sharedSessionPool::getSessionInfoFromData(bytes); info && info->count("sessionID")) {
            auto& pool = sharedSessionPool::sharedInstance();
            pool.setSessionInfo(info->at("sessionID"), "pstrLocation_", strLocation);
            pool.setSessionInfo(
                info->at("sessionID"), "sessionT", info->count("sessionT") ? Text(info->at("sessionT")) : std::nullopt);
        }
    }

    if (!bytes || result.error || (!pending && !result.response)) {
        // A failure must never read as success: without a transport error the
        // missing answer is reported as invalid rather than as code 0.
        if (result.error)
            setError(result.error->code, result.error->description);
        else
            setError(kErrorInvalidResponse, std::string(kInvalidResponse));
        return std::nullopt;
    }
    if (result.response) {
        if (result.response->statusCode == 200)
            return bytes;
        setError(kErrorHttpStatus, zx::format("Server http error (%d)", result.response->statusCode));
        zx::logWarning("the weather service answered %d", result.response->statusCode);
        return std::nullopt;
    }
    return pending ? bytes : std::nullopt;
}

std::optional<std::string> weatherService::navigateURL(
    const std::string& target, const Text& strLocation, uint32_t* feedOptions)
{
    return navigateURLEx(target, strLocation, feedOptions, nullptr);
}

// ---- Service domains and the deadline --------------------------------------------------------

void weatherService::startDeadline()
{
    auto overall = std::chrono::duration<double>(timeouts().overall);
    // The steady clock is used so that a change of the system time cannot lengthen or shorten the
    // wait.
    m_deadline = std::chrono::steady_clock::now() + std::chrono::duration_cast<std::chrono::nanoseconds>(overall);
}

// Gives each domain left an equal share of the remaining time. With 12 seconds and 4 domains the
// share is 3; if the first fails at once, the next gets 12 / 3, that is 4. The per-domain limit
// caps the share, and without a deadline it applies alone. After the deadline the value is zero or
// below, which navigateURLEx tests for.
double weatherService::domainTimeout() const
{
    double perDomain = timeouts().perDomain;
    if (!m_deadline)
        return perDomain;
    double left = std::chrono::duration<double>(*m_deadline - std::chrono::steady_clock::now()).count();
    // A domain that keeps its request to the end of its share still leaves
    // each later one as much as it had.
    return std::min(perDomain, left / static_cast<double>(std::max<size_t>(m_domainsLeft, 1)));
}

bool weatherService::mayTryDomain(size_t attempt, const std::string& target)
{
    // What is left of the deadline after a domain timed out is a sliver (a
    // transfer's limit counts whole milliseconds): too little to connect and
    // hear an answer, so no other domain is tried with it.
    constexpr double kLeastTimeForADomain = 0.05;
    // The share is compared, not the whole rest: 0.15 seconds left for 4 domains is 0.0375 each,
    // so the loop ends.
    if (domainTimeout() < kLeastTimeForADomain) {
        // The last domain's own error says more than the deadline would.
        if (m_iLastError == 0) {
            auto late = zx::NetError::transport(zx::NetError::TimedOut);
            setError(late.code, late.description);
        }
        return false;
    }
    if (attempt > 0 && m_attemptObserver) {
        auto lang = CTessalyLanguage::sharedLanguage();
        m_attemptObserver(
            zx::formatTranslated(lang->translateFrom("trying %@ ..."), "trying %@ ...", hostOfTarget(target)));
    }
    return true;
}

// Asks the targets in order until one answer is taken. A failed send moves on without a verdict;
// an answer judged unfit sets "refused", after which Stop ends the loop and TryNext goes on.
// "refused" stays set even if a later domain's answer is taken.
std::optional<std::string> weatherService::tryDomains(
    const std::vector<std::string>& targets, const DomainSender& send, const AnswerJudge& judge, bool& refused)
{
    refused = false;
    std::optional<std::string> taken;
    startDeadline();
    for (size_t attempt = 0; attempt < targets.size() && !taken; ++attempt) {
        // Must be set before the deadline is consulted, as domainTimeout divides by it; the domain
        // about to be tried is counted.
        m_domainsLeft = targets.size() - attempt;
        if (!mayTryDomain(attempt, targets[attempt]))
            break;
        auto answer = send(targets[attempt]);
        if (!answer)
            continue;
        Verdict verdict = judge(*answer);
        if (verdict == Verdict::Take) {
            taken = std::move(answer);
        } else {
            refused = true;
            if (verdict == Verdict::Stop)
                break;
        }
    }
    // Both breaks lead here too, so the deadline does not outlast the loop.
    endDeadline();
    return taken;
}

void weatherService::resetCountersForTesting()
{
    s_backgroundFetchCounter = 0;
    s_forcedPushCounter = 0;
    s_positionUpdateCounter = 0;
}
