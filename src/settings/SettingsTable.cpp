#include "settings/SettingsTable.h"

#include <array>
#include <cstddef>

namespace {

using cfgText::Token;

constexpr Token kTemperature[] = { { 1, "C" }, { 2, "F" } };
constexpr Token kSize[] = { { 0, "auto" }, { 1, "metric" }, { 2, "imper" } };
constexpr Token kWind[] = { { 1, "Mile" }, { 2, "Km" }, { 3, "Meter" }, { 4, "Knot" }, { 5, "Beaufort" } };
constexpr Token kPress[] = { { 1, "inHG" }, { 2, "mmHG" }, { 3, "mBar" }, { 4, "HPA" }, { 5, "KPA" }, { 6, "PSI" },
    { 7, "ATM" }, { 8, "AT" }, { 9, "TORR" } };
constexpr Token kPressureLevel[] = { { 1, "SEA" }, { 2, "LOC" } };
constexpr Token kIconset[] = { { 1, "std" }, { 2, "sym" }, { 3, "photo" } };
// "15m" has always meant every 10 minutes; the token is kept for stored settings.
constexpr Token kUpdate[] = { { 0, "start" }, { 1, "Manually" }, { 2, "15m" }, { 3, "30m" }, { 4, "1h" }, { 5, "4h" },
    { 6, "8h" }, { 7, "12h" }, { 8, "24h" }, { 9, "3m" } };
constexpr Token kGUIModeWritten[] = { { 0, "clocks" }, { 1, "days" }, { 2, "eqmap" }, { 3, "radar" }, { 7, "buoy" } };
// Modes 4 to 6 are only ever read: older settings may hold them.
constexpr Token kGUIModeRead[] = { { 0, "clocks" }, { 1, "days" }, { 2, "eqmap" }, { 3, "radar" }, { 7, "buoy" },
    { 4, "365" }, { 5, "hail" }, { 6, "tide" } };
constexpr Token kDetail[] = { { 0, "bigicon" }, { 1, "detail" }, { 2, "alert" } };
constexpr Token kTrend[] = { { 0, "pressure" }, { 1, "temp" } };
constexpr Token kDescription[] = { { 0, "fullus" }, { 1, "short" } };
constexpr Token kHumidity[] = { { 0, "hum" }, { 1, "dew" } };
constexpr Token kSelection[] = { { 0, "cc" }, { 1, "tod" } };
constexpr Token kClockModes[] = { { -1, "unk" }, { 0, "temp" }, { 1, "wc" }, { 2, "ppcp" }, { 3, "uv" }, { 4, "wind" },
    { 5, "geo" }, { 6, "ppcpamount" }, { 7, "hum" }, { 8, "dewp" } };
constexpr Token kTimeFormat[] = { { 0, "ectauto" }, { 1, "ect12" }, { 2, "ect24" } };
constexpr Token kEQSortMode[] = { { 0, "time" }, { 1, "mag" }, { 2, "dst" }, { 3, "name" } };
constexpr Token kWeatherMapMode[] = { { 0, "rad" }, { 1, "wx" } };
constexpr Token kMapLabels[] = { { 1, "timename" }, { 2, "wxonly" }, { 3, "time" }, { 4, "name" }, { 5, "pin" } };
constexpr Token kPushValue[] = { { 1, "temp" }, { 2, "feels" } };
constexpr Token kGeoServices[] = { { 1, "ap" }, { 2, "gn" }, { 3, "pr" } };

constexpr SettingRow intRow(Setting setting, const char* key, int fallback)
{
    return { .setting = setting, .key = key, .type = SettingType::Int, .intDefault = fallback };
}

constexpr SettingRow realRow(Setting setting, const char* key, double fallback)
{
    return { .setting = setting, .key = key, .type = SettingType::Real, .realDefault = fallback };
}

constexpr SettingRow textRow(Setting setting, const char* key, const char* fallback = nullptr)
{
    return { .setting = setting, .key = key, .type = SettingType::Text, .textDefault = fallback };
}

constexpr SettingRow tokenRow(
    Setting setting, const char* key, std::span<const Token> tokens, int fallback, OutOfTable outOfTable)
{
    return { .setting = setting,
        .key = key,
        .type = SettingType::Token,
        .intDefault = fallback,
        .tokens = tokens,
        .outOfTable = outOfTable };
}

using S = Setting;
constexpr OutOfTable kRemoves = OutOfTable::Removes;
constexpr OutOfTable kKeeps = OutOfTable::Unchanged;

// In the order of the enumeration (checked below). Where an accessor works its
// default out (from the locale, another setting or the environment) the row's
// default is what the table itself answers, and the accessor asks whether a
// value is stored.
constexpr SettingRow kRows[] = {
    tokenRow(S::TempUnits, "temperature", kTemperature, 1, kRemoves),
    tokenRow(S::SizeUnits, "size", kSize, 0, kRemoves),
    tokenRow(S::WindUnits, "wind", kWind, 2, kRemoves),
    tokenRow(S::PressUnits, "press", kPress, 3, kRemoves),
    tokenRow(S::PressureLocation, "PressLevel", kPressureLevel, 1, kRemoves),
    tokenRow(S::Iconset, "iconset", kIconset, 3, kKeeps),
    tokenRow(S::IconsetWidget, "iconsetWidget", kIconset, 3, kKeeps),
    tokenRow(S::Update, "update", kUpdate, 2, kRemoves),
    tokenRow(S::GUIMode, "guimode", kGUIModeRead, 1, kKeeps).writing(kGUIModeWritten),
    tokenRow(S::Detail, "startdetail", kDetail, 1, kRemoves),
    tokenRow(S::Trend, "starttrend", kTrend, 1, kRemoves),
    tokenRow(S::Description, "startdesc", kDescription, 0, kRemoves),
    tokenRow(S::HumidityOption, "cchumidity", kHumidity, 0, kKeeps),
    tokenRow(S::SelectionOption, "selday", kSelection, 0, kKeeps),
    intRow(S::CityPosition, "citypos", 0),
    intRow(S::StatusBarStyle, "statusbar", 0),
    intRow(S::HoursInTimeline, "hrstimeline", 0),
    textRow(S::Language, "lang"),
    textRow(S::ProxyUsername, "proxyuser"),
    textRow(S::ProxyPassword, "proxypass").programOnly(),

    tokenRow(S::ClockMode, "clockmode", kClockModes, 0, kKeeps),
    tokenRow(S::ClockMode2, "clockmode2", kClockModes, 0, kKeeps),
    tokenRow(S::ClockModeWidget, "clockmodeWidget", kClockModes, 0, kKeeps),
    tokenRow(S::ClockMode2Widget, "clockmode2Widget", kClockModes, 0, kKeeps),
    intRow(S::ClockPreventSleep, "clocksleep", 0),
    tokenRow(S::ClockTimeFormat, "clocktime", kTimeFormat, 0, kKeeps),
    tokenRow(S::EQSortMode, "eqsortmode", kEQSortMode, 0, kKeeps),
    intRow(S::MagnitudeTenths, "magfilter", 21),
    intRow(S::MagnitudeMapTenths, "magfiltermap", 21),
    intRow(S::Distance, "dstfilter", 15000),
    intRow(S::EQMap, "eqmap", 0),
    intRow(S::EQEnabled, "eqenabled", 1),

    intRow(S::RadarQualityCellular, "rc_qual_hd", 0),
    intRow(S::RadarQualityWiFi, "rw_qual_hd", 0),
    intRow(S::GoesQualityCellular, "gc_qual_hd", 0),
    intRow(S::GoesQualityWiFi, "gw_qual_hd", 0),
    intRow(S::RadarMinutes, "radmins", 60),
    intRow(S::RadarHours, "radhours", 1),
    intRow(S::RadarInterframe, "radinterex", 5),
    intRow(S::RadarFps, "radfps", 5),
    intRow(S::GoesMinutes, "goesmins", 180),
    intRow(S::GoesHours, "goeshours", 3),
    intRow(S::GoesInterframe, "goesinter", 30),
    intRow(S::GoesFps, "goesfps", 2),
    intRow(S::MapFps, "wxmapfps", 2),
    intRow(S::RadarTransparency, "radtran", 10),
    intRow(S::GoesTransparency, "goestran", 10),
    intRow(S::AlertTransparency, "altran", 60),
    intRow(S::RadarPrediction, "radpred", 60),
    intRow(S::RadarMap, "radmap", 0),
    intRow(S::MapFrameOptions, "mapfro", 0),
    intRow(S::RadarTimeOptions, "radto", 0),
    intRow(S::MapDetailLevel, "mapdetail", 50),
    intRow(S::WaveDetailLevel, "wavedetail", 50),
    intRow(S::TideDetailLevel, "tidedetail", 50),
    intRow(S::AirDetailLevel, "airdetail", 50),
    intRow(S::WXForecastMode, "wxfcastmode", 2),
    intRow(S::AlertMapOptions, "alertmapguioptions", 0),
    intRow(S::AlertAppFeatures, "alertappfeatures", 0),
    tokenRow(S::WeatherMapMode, "weathermapmode", kWeatherMapMode, 0, kKeeps),
    tokenRow(S::MapLabels, "maplabels", kMapLabels, 0, kKeeps),

    textRow(S::PushToken, "pushtoken"),
    tokenRow(S::PushValueType, "pushvalue", kPushValue, 1, kKeeps),
    intRow(S::PushNegative, "pushneg", 0),
    intRow(S::PushNegativeAlert, "pushnegalert", 1),
    intRow(S::PushNegativeAlertSound, "pushnegalertsound", 0),
    intRow(S::PushNegativeFormat2, "pushnegformat2", 0),
    intRow(S::PushEveryChange, "pusheverychange", 0),
    intRow(S::PushEveryChangeSound, "pusheverychangesound", 0),
    intRow(S::PushEveryChangeSoundType, "pusheverychangesoundtype", 0),
    intRow(S::PushAlertSound, "pushalertsound", 0),
    intRow(S::PushAlertSoundType, "pushalertsoundt", 0),
    intRow(S::PressureNotificationType, "pushpressuretype", 3),
    intRow(S::PressureAlertSoundType, "pushpressuresound", -1),

    textRow(S::ExcludedMapAlerts, "excludemapalerts"),
    textRow(S::ExcludedPushAlerts, "excludepushalerts"),

    intRow(S::GoesColor, "goescolor", 0),
    intRow(S::CCGraphOptions, "ccgraphopt", 2),
    intRow(S::RadarSettingsSelection, "radsettingssel", 0),
    intRow(S::SearchLocationType, "searchtype", 0),
    intRow(S::SSTFilter, "sstfilter", 7),
    intRow(S::RightPanelCollapsed, "rpcollapsed", 1),
    intRow(S::FullScreen, "fullscreen", 0),
    intRow(S::WXMapTimeMode, "wxmaptimemode", 3),
    intRow(S::WXMapDataMode, "wxmapdatamode", 0),
    intRow(S::WXMapHourlyAmount, "wxmaphourlyamount", 24),
    intRow(S::WXMapHourlyStep, "wxmaphourlystep", 1),
    intRow(S::WXMapDaysAmount, "wxmapdaysamount", 10),
    intRow(S::WXMapDaysStep, "wxmapdaysstep", 1),
    intRow(S::WidgetClockScale, "wclockscale", 0),
    intRow(S::AlertSelectionMode, "easm", 0),
    intRow(S::AnimationMode, "eanmoMode", 1),
    intRow(S::AdCounter, "adcnt", 0),
    intRow(S::TideGUIMode, "etdg", 0),
    intRow(S::TideDisableOptions, "etdo", 0),
    intRow(S::AlertDeliveryTime, "atime", 0),
    intRow(S::PressureAlertHours, "pahours", 3),
    intRow(S::WatchKitPage, "ewkp", 1),

    intRow(S::ColorScheme, "colorscheme", 0),
    intRow(S::ColorTheme, "colortheme", 0),
    intRow(S::ThemeNightMode, "themenightmode", 0),
    intRow(S::ColorThemeForTime, "ttheme", -1).keyedBySuffix(),
    realRow(S::NightTimeBegin, "ntbeg", 72000.0), // 20:00
    realRow(S::NightTimeEnd, "ntend", 21600.0), // 06:00
    intRow(S::WidgetColorScheme, "wclockcolor", 0),

    textRow(S::ServiceDomain, "svcdomain").keyedBySuffix(),
    textRow(S::ServiceHostLabel, "svchost_").keyedBySuffix(),
    textRow(S::ForecastInterfaceHost, "wxifhost", "xoap.localhost"),
    textRow(S::ServicePartnerID, "wxifpartner", "5974618352"),
    textRow(S::ServiceAccessKey, "wxifkey", "3f19b6e2c7d05a4b"),

    textRow(S::RatingLinkTemplate, "ratelink",
        "https://store.zephyrix.example/app/idAPP_ID?action=write-review&mt=8&at=AFFILIATE_CODE"
        "&ct=AFFILIATE_CAMPAIGN_CODE"),
    textRow(S::RatingLegacyLinkTemplate, "ratelinklegacy",
        "itms-apps://store.zephyrix.example/WebObjects/MZStore.woa/wa/viewContentsUserReviews?id=APP_ID"
        "&at=AFFILIATE_CODE&ct=AFFILIATE_CAMPAIGN_CODE&onlyLatestVersion=true&pageNumber=0&sortOrdering=1"
        "&type=Purple+Software"),
    textRow(S::StoreAffiliateToken, "rateaffiliate", "7xq2mk"),

    // Millionths of a degree (and of a metre per second), microseconds.
    intRow(S::LastLatitude, "last_lat", 0),
    intRow(S::LastLongitude, "last_lon", 0),
    intRow(S::LastSpeed, "last_speed", 0),
    intRow(S::LastTime, "last_time", 0),
    intRow(S::LastRequiresGeocoding, "last_geocode", 0),
    tokenRow(S::GeoServicesType, "geoservices", kGeoServices, 0, kRemoves),

    textRow(S::MakerSite, "makersite"),
    // What sharing and the promotion row name; a deployment may change them
    // without a new build.
    textRow(S::ShareStorePage, "sharestorepage", "https://store.zephyrix.example/app/zephyrix-hd/id918273645"),
    textRow(S::ShareAffiliateToken, "shareaffiliate5", "7xq2m"),
    textRow(S::ShareWebSite, "sharewebsite", "https://www.zephyrix.example"),
    textRow(S::VKApplicationId, "vkappid", "5912347"),
    textRow(S::FirstPromotedScheme, "promo1scheme", "zephyrixtides"),
    textRow(S::FirstPromotedStoreId, "promo1storeid", "918273651"),
    textRow(S::SecondPromotedScheme, "promo2scheme", "zephyrixradar"),
    textRow(S::SecondPromotedStoreId, "promo2storeid", "918273652"),
    // The buoy screen's companion program.
    textRow(S::CompanionScheme, "buoyappscheme", "zxbuoys://"),
    intRow(S::CompanionStoreID, "buoyappstore", 1180624217),
    // Where place, station and tide look-ups go (the defaults are the reader's:
    // they carry the sample service's port).
    textRow(S::LocationScheme, "locscheme"),
    textRow(S::LocationDomain, "locdomain").keyedBySuffix(),
    textRow(S::LocationHostLabel, "lochost_").keyedBySuffix(),

    // The photo network's published endpoints and our registration with it.
    // The redirect has no default here: it is the maker's site, itself a setting.
    textRow(S::PhotoClientIdentifier, "igclientid", "5f1c0a9e7b3d4e268a94c1d0b7e35f62"),
    textRow(S::PhotoAuthorizationHost, "igauthhost", "https://api.instagram.com/"),
    textRow(S::PhotoAPIHost, "igapihost", "https://api.instagram.com"),
    textRow(S::PhotoRedirect, "igredirect"),
    textRow(S::PhotoWebAddress, "igweb", "https://www.instagram.com"),
    textRow(S::PhotoAppScheme, "igscheme", "instagram"),
    // A setting so that a deployment can change it without a new build.
    textRow(S::SignInClientIdentifier, "gplusclientid",
        "204815179364-q7c2m9x4k1v8b3n6d0f5h2j7l9p4r6t1.apps.googleusercontent.com"),
};

constexpr bool rowsFollowTheEnumeration()
{
    for (std::size_t i = 0; i < std::size(kRows); ++i) {
        if (static_cast<std::size_t>(kRows[i].setting) != i)
            return false;
    }
    return true;
}

static_assert(rowsFollowTheEnumeration(), "a row is missing or out of the enumeration's order");
static_assert(
    std::size(kRows) == static_cast<std::size_t>(Setting::SignInClientIdentifier) + 1, "the last setting has no row");

} // namespace

namespace SettingsTable {

std::span<const SettingRow> rows()
{
    return kRows;
}

const SettingRow& row(Setting setting)
{
    return kRows[static_cast<std::size_t>(setting)];
}

std::string key(Setting setting, std::string_view suffix)
{
    return std::string(row(setting).key) + std::string(suffix);
}

const SettingRow* rowForKey(std::string_view key)
{
    for (const SettingRow& candidate : kRows) {
        std::string_view name = candidate.key;
        if (candidate.family ? key.starts_with(name) : key == name)
            return &candidate;
    }
    return nullptr;
}

} // namespace SettingsTable
