/*
 * Puts the saved locations into the system search and sets the home-screen quick actions. A search
 * rebuild goes through one function twice: the first pass deletes the program's domain, and the
 * deletion's callback starts the second, which reads the store and adds the items. The location
 * list is therefore read when the deletion reports back, not when the rebuild was asked for. Quick
 * actions are translated at once, and the finished list is posted to be set later.
 */
#include "settings/SearchIndex.h"

#include "settings/cfgService.h"

#include "platform/base/Format.h"
#include "platform/foundation/FileUtil.h"
#include "platform/runtime/AppContext.h"
#include "platform/runtime/PostTask.h"
#include "platform/services/QuickActions.h"
#include "platform/services/SearchableIndex.h"

namespace {

// Counted in characters, not bytes, and applied both to a whole name and to each of its words.
constexpr size_t kShortestKeyword = 3;
constexpr const char* kSpotlightDescription
    = "Weather forecast, current conditions, severe alerts, radar, earthquakes, NOAA buoys, tide predictions...";

// Counts UTF-8 characters by skipping continuation bytes, those of the form 10xxxxxx. "São" holds
// four bytes but counts as 3, so it passes the keyword limit just as "New" does. The text is not
// checked for being valid UTF-8.
size_t characterCount(std::string_view text)
{
    size_t count = 0;
    for (char c : text) {
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80)
            ++count;
    }
    return count;
}

std::string thumbnailName()
{
    if (cfgService::isIPad())
        return cfgService::isRetinaDisplay() ? "Icon-120.png" : "Icon-60.png";
    // The order matters only in that whatever phone matches neither test ends at the largest icon
    // below.
    if (cfgService::isiPhone3Inch() || cfgService::isiPhone4Inch())
        return "Icon-40@2x.png";
    if (cfgService::isIPhone4_7Inch() || cfgService::isIPhoneX())
        return "Icon-120.png";
    return "Icon-180.png";
}

// The PNG of the program's icon for this screen, as its file holds it; empty
// when the resource folder has none.
std::vector<std::uint8_t> thumbnailData()
{
    std::string images = zx::FileUtil::join(cfgService::getBundleResourceDirectory(), "images");
    auto png = zx::FileUtil::readFile(zx::FileUtil::join(images, thumbnailName()));
    // A missing icon of the exact size gives way to one fixed name per device family: on a
    // 4.7-inch phone Icon-120.png is tried first, then Icon-180.png.
    if (!png)
        png = zx::FileUtil::readFile(
            zx::FileUtil::join(images, cfgService::isIPad() ? "Icon-120.png" : "Icon-180.png"));
    if (!png)
        return {};
    return { png->begin(), png->end() };
}

// Outside the default language the untranslated word "Weather" is put before the translated text,
// so the description holds that English word in every language.
std::string itemDescription(ITextTranslator& lang)
{
    std::string description = lang.translateFrom(kSpotlightDescription);
    if (lang.GetLanguage() != lang.GetLCIDDefault())
        return zx::format("%@, %@", "Weather", description);
    return description;
}

std::vector<zx::SearchableItem> searchItems()
{
    auto store = cfgService::sharedCfgService();
    auto lang = store->m_pLang();
    std::vector<zx::SearchableItem> items;
    // Read when the first location turns up, so an empty list touches no file. The optional tells
    // "not read yet" from "read and empty", so a missing icon is not looked for again at each
    // location.
    std::optional<std::vector<std::uint8_t>> thumbnail;
    int count = store->count();
    for (int index = 0; index < count; ++index) {
        auto location = store->getLocation(index);
        if (!location)
            continue;
        if (!thumbnail)
            thumbnail = thumbnailData();
        zx::SearchableItem item;
        item.uniqueIdentifier = location->m_pGUID().value_or("");
        // Must be the same identifier the clearing pass deletes by; an item under another domain
        // would outlive each rebuild.
        item.domainIdentifier = cfgService::getAppID();
        item.attributeSet.contentType = zx::kContentTypeImage;
        item.attributeSet.title = location->m_pName().value_or("");
        item.attributeSet.contentDescription = lang ? itemDescription(*lang) : kSpotlightDescription;
        item.attributeSet.keywords = SearchIndex::spotlightKeywords(location->m_pName());
        item.attributeSet.thumbnailData = *thumbnail;
        items.push_back(std::move(item));
    }
    return items;
}

zx::ShortcutItem quickAction(const char* type, const std::string& title, const char* icon)
{
    zx::ShortcutItem item;
    item.type = type;
    item.localizedTitle = title;
    item.iconTemplateImageName = icon;
    return item;
}

} // namespace

// The limit is checked on the whole name first, then on each word. "Ny" gives nothing, "Rome" is
// returned as it is, and "St Louis" gives only "Louis". "A B" has three characters and passes the
// first check, yet neither word passes the second.
std::vector<std::string> SearchIndex::spotlightKeywords(const std::optional<std::string>& name)
{
    if (!name || characterCount(*name) < kShortestKeyword)
        return {};
    if (name->find(' ') == std::string::npos)
        return { *name };
    std::vector<std::string> keywords;
    size_t start = 0;
    // For "New York" (size 8) the word ends are 3 and 8, and start goes 0, 4, 9, which ends the
    // loop. After a trailing space start equals the size; substr allows that and gives an empty
    // word, which the limit drops, as it does between two spaces.
    while (start <= name->size()) {
        size_t end = name->find(' ', start);
        if (end == std::string::npos)
            end = name->size();
        std::string word = name->substr(start, end - start);
        if (characterCount(word) >= kShortestKeyword)
            keywords.push_back(word);
        start = end + 1;
    }
    return keywords;
}

void SearchIndex::setupSpotlight()
{
    setupSpotlightEx(false);
}

// The rebuild always starts by clearing the program's domain, so that deleted
// and renamed locations leave no stale item behind.
void SearchIndex::setupSpotlightEx(bool add)
{
    if (cfgService::isWidgetType(ewtAnyWidget))
        return;
    auto& index = zx::SearchableIndex::defaultSearchableIndex();
    if (!add) {
        // Adding waits for this callback so that the deletion cannot take away the new items. The
        // callback's argument is not looked at: the second pass follows whatever it reports.
        index.deleteSearchableItemsWithDomainIdentifiers(
            { cfgService::getAppID() }, [](const std::optional<std::string>&) { setupSpotlightEx(true); });
        return;
    }
    std::vector<zx::SearchableItem> items = searchItems();
    if (!items.empty())
        index.indexSearchableItems(items);
}

void SearchIndex::setupQuickactions()
{
    if (cfgService::isWidgetType(ewtAnyWidget))
        return;
    auto lang = cfgService::sharedCfgService()->m_pLang();
    // Captures lang by reference, so it may be used only inside this call; the posted closure
    // below carries finished titles instead.
    auto translate = [&](const std::string& english) { return lang ? lang->translateFrom(english) : english; };
    // Having no translator counts as English, since the titles then stay in English. It decides
    // which source text the map action is translated from.
    bool english = !lang || lang->GetLanguage() == lang->GetLCIDDefault();
    zx::ShortcutItem hour = quickAction("com.tessaly.ZephyrixClock.hour", translate("Hourly weather"), "icon-3d-hour");
    zx::ShortcutItem day = quickAction("com.tessaly.ZephyrixClock.day", translate("10-day weather"), "icon-3d-day");
    zx::ShortcutItem alert
        = quickAction("com.tessaly.ZephyrixClock.alert", translate("Weather alerts"), "icon-3d-alert");
    zx::ShortcutItem map = quickAction(
        "com.tessaly.ZephyrixClock.map", translate(english ? "Radar & weather maps" : "Weather maps"), "icon-3d-map");
    std::vector<zx::ShortcutItem> items { map, alert, day, hour };
    // The closure owns the list, as this function has returned by the time it runs; mutable lets
    // it move the list on.
    zx::postReply(zx::kUnowned,
        [items = std::move(items)]() mutable { zx::QuickActions::shared().setShortcutItems(std::move(items)); });
}

bool SearchIndex::hasSpotlightHook()
{
    return static_cast<bool>(zx::appHook(&Hooks::spotlight));
}

void SearchIndex::runSpotlightHook()
{
    // Looked up once, so that the check and the call concern the same function.
    auto hook = zx::appHook(&Hooks::spotlight);
    if (hook)
        hook();
}
