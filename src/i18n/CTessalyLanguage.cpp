#include "i18n/CTessalyLanguage.h"

#include "i18n/TranslationTable.h"
#include "platform/base/Locale.h"
#include "platform/base/Log.h"
#include "platform/base/NoDestructor.h"
#include "platform/runtime/AppContext.h"

#include <array>
#include <mutex>
#include <unordered_map>
#include <utility>

namespace {

constexpr std::array<std::pair<std::string_view, int32_t>, 40> kLanguageCodes { {
    { "en", 1033 },
    { "ru", 1049 },
    { "fr", 1036 },
    { "zh", 1028 },
    { "de", 1031 },
    { "it", 1040 },
    { "pt", 1046 },
    { "ja", 1041 },
    { "es", 1034 },
    { "nl", 1043 },
    { "el", 1032 },
    { "ro", 1048 },
    { "ko", 1042 },
    { "uk", 1058 },
    // Armenian, Azerbaijani, Kazakh and Belarusian users read the Russian row.
    { "hy", 1049 },
    { "az", 1049 },
    { "kk", 1049 },
    { "be", 1049 },
    { "lv", 1062 },
    { "lt", 1063 },
    { "hu", 1038 },
    { "pl", 1045 },
    { "sv", 1053 },
    { "sk", 1051 },
    { "ka", 1079 },
    { "ar", 1025 },
    { "fi", 1035 },
    { "tr", 1055 },
    { "da", 1030 },
    { "fa", 1065 },
    { "he", 1037 },
    { "cs", 1029 },
    { "th", 1054 },
    { "sr", 1070 },
    { "bg", 1026 },
    { "mn", 1104 },
    { "hr", 1050 },
    { "sq", 1052 },
    { "ca", 1027 },
    { "no", 1044 },
} };

constexpr std::array<std::pair<std::string_view, std::string_view>, 54> kStateCodes { {
    { "Alabama", "AL" },
    { "Alaska", "AK" },
    { "Arizona", "AZ" },
    { "Arkansas", "AR" },
    { "California", "CA" },
    { "Colorado", "CO" },
    { "Connecticut", "CT" },
    { "Delaware", "DE" },
    { "District of Columbia", "DC" },
    { "Florida", "FL" },
    { "Georgia", "GA" },
    { "Guam", "GU" },
    { "Hawaii", "HI" },
    { "Idaho", "ID" },
    { "Illinois", "IL" },
    { "Indiana", "IN" },
    { "Iowa", "IA" },
    { "Kansas", "KS" },
    { "Kentucky", "KY" },
    { "Louisiana", "LA" },
    { "Maine", "ME" },
    { "Maryland", "MD" },
    { "Massachusetts", "MA" },
    { "Michigan", "MI" },
    { "Minnesota", "MN" },
    { "Mississippi", "MS" },
    { "Missouri", "MO" },
    { "Montana", "MT" },
    { "Nebraska", "NE" },
    { "Nevada", "NV" },
    { "New Hampshire", "NH" },
    { "New Jersey", "NJ" },
    { "New Mexico", "NM" },
    { "New York", "NY" },
    { "North Carolina", "NC" },
    { "North Dakota", "ND" },
    { "Ohio", "OH" },
    { "Oklahoma", "OK" },
    { "Oregon", "OR" },
    { "Pennsylvania", "PA" },
    { "Puerto Rico", "PR" },
    { "Rhode Island", "RI" },
    { "South Carolina", "SC" },
    { "South Dakota", "SD" },
    { "Tennessee", "TN" },
    { "Texas", "TX" },
    { "Utah", "UT" },
    { "Vermont", "VT" },
    { "Virgin Islands", "VI" },
    { "Virginia", "VA" },
    { "Washington", "WA" },
    { "West Virginia", "WV" },
    { "Wisconsin", "WI" },
    { "Wyoming", "WY" },
} };

constexpr std::string_view kRussianState = "Штат ";
constexpr int32_t kUnsetLanguage = -1;

struct TextHash {
    using is_transparent = void;
    size_t operator()(std::string_view text) const { return std::hash<std::string_view> {}(text); }
};

// The process-wide part of the translator. The cache maps a source text to its
// translation in the table, or to an empty view with no data for "the source
// itself", so it never copies a translation.
//
// Every resetCache() advances the generation. A translation (or a settled
// language) is stored only when the generation is still the one seen before
// the language was read; otherwise a text translated into the old language
// would land in the freshly emptied cache and outlive the change.
//
// What the translator is given lives in the current context; it is read when
// the language settles, and the strings table is kept here, so that a text
// costs no read of the context. A change of the current context counts as a
// reset, after which the strings table is taken again.
class SharedState {
public:
    std::atomic<int32_t> language { kUnsetLanguage };
    std::atomic<uint64_t> generation { 0 };
    std::atomic<bool> hasStringsTable { false };
    // The change of the current context the state belongs to.
    std::atomic<uint64_t> context { 0 };

    void reset()
    {
        std::lock_guard lock(m_cacheMutex);
        resetLocked();
    }

    // Starts afresh when the current context changed since the state was made.
    void followContext()
    {
        const uint64_t now = zx::AppContext::changeCount();
        if (context.load(std::memory_order_acquire) == now)
            return;
        CTessalyLanguage::StringsTableLookup given = zx::appHook(&CTessalyLanguage::Hooks::stringsTable);
        std::lock_guard lock(m_cacheMutex);
        if (context.load() == now)
            return;
        resetLocked();
        {
            std::lock_guard tableLock(m_tableMutex);
            std::swap(m_stringsTable, given);
            hasStringsTable.store(static_cast<bool>(m_stringsTable));
        }
        context.store(now, std::memory_order_release);
    }

    void settleLanguage(uint64_t seenGeneration, int32_t lcid)
    {
        std::lock_guard lock(m_cacheMutex);
        if (generation.load() == seenGeneration)
            language.store(lcid);
    }

    // The cached answer for the source, if any.
    std::optional<std::string> cached(std::string_view source)
    {
        std::lock_guard lock(m_cacheMutex);
        auto it = m_cache.find(source);
        if (it == m_cache.end())
            return std::nullopt;
        return std::string(it->second.data() ? it->second : source);
    }

    void store(uint64_t seenGeneration, std::string_view source, std::string_view translation)
    {
        std::lock_guard lock(m_cacheMutex);
        if (generation.load() == seenGeneration)
            m_cache.insert_or_assign(std::string(source), translation);
    }

    size_t size()
    {
        std::lock_guard lock(m_cacheMutex);
        return m_cache.size();
    }

    CTessalyLanguage::StringsTableLookup stringsTable()
    {
        std::lock_guard lock(m_tableMutex);
        return m_stringsTable;
    }

private:
    void resetLocked()
    {
        language.store(kUnsetLanguage);
        generation.fetch_add(1);
        m_cache.clear();
    }

    std::mutex m_cacheMutex;
    std::unordered_map<std::string, std::string_view, TextHash, std::equal_to<>> m_cache;
    std::mutex m_tableMutex;
    CTessalyLanguage::StringsTableLookup m_stringsTable;
};

SharedState& sharedState()
{
    static zx::NoDestructor<SharedState> state;
    return *state;
}

// Built before main() so that the first translation does not pay for it.
[[maybe_unused]] const SharedState& g_sharedStateAtStartUp = sharedState();

std::string chosenLanguage()
{
    auto provider = zx::appHook(&CTessalyLanguage::Hooks::languageChoice);
    return provider ? provider() : std::string();
}

std::vector<std::string> preferredLanguages()
{
    auto provider = zx::appHook(&CTessalyLanguage::Hooks::preferredLanguages);
    return provider ? provider() : zx::Locale::preferredLanguages();
}

std::optional<std::string> localeIdentifier()
{
    auto provider = zx::appHook(&CTessalyLanguage::Hooks::localeIdentifier);
    if (provider)
        return provider();
    return zx::Locale::current().identifier();
}

constexpr uint64_t packRow(int32_t lcid, int32_t index)
{
    return (static_cast<uint64_t>(static_cast<uint32_t>(lcid)) << 32) | static_cast<uint32_t>(index);
}

constexpr int32_t rowLcid(uint64_t packed)
{
    return static_cast<int32_t>(static_cast<uint32_t>(packed >> 32));
}

constexpr int32_t rowIndex(uint64_t packed)
{
    return static_cast<int32_t>(static_cast<uint32_t>(packed));
}

} // namespace

bool CTessalyLanguage::hasLanguageChoiceProvider()
{
    return static_cast<bool>(zx::appHook(&Hooks::languageChoice));
}

CTessalyLanguage::CTessalyLanguage()
{
    for (const auto& [code, lcid] : kLanguageCodes)
        m_codeMap.emplace(code, lcid);
}

std::shared_ptr<CTessalyLanguage> CTessalyLanguage::sharedLanguage()
{
    static const zx::NoDestructor<std::shared_ptr<CTessalyLanguage>> instance(std::make_shared<CTessalyLanguage>());
    return *instance;
}

void CTessalyLanguage::resetCache()
{
    sharedState().reset();
}

size_t CTessalyLanguage::cachedTranslationCount()
{
    return sharedState().size();
}

bool CTessalyLanguage::isIndianLocale()
{
    std::optional<std::string> identifier = localeIdentifier();
    return identifier && identifier->find("en_IN") != std::string::npos;
}

bool CTessalyLanguage::isCommaInThousandsLocale()
{
    return isIndianLocale();
}

int32_t CTessalyLanguage::GetLanguage() const
{
    sharedState().followContext();
    return settledLanguage();
}

// The language settled for the context the shared state follows, settled now
// when none is.
int32_t CTessalyLanguage::settledLanguage() const
{
    SharedState& state = sharedState();
    if (int32_t cached = state.language.load(); cached != kUnsetLanguage)
        return cached;
    const uint64_t generation = state.generation.load();
    std::optional<int32_t> settled = settleLanguage();
    if (!settled)
        return kEnglish;
    state.settleLanguage(generation, *settled);
    return *settled;
}

// The language from the user's choice and the system's preferred languages;
// none when English is only a stopgap that must not be kept (the system's
// language is unknown or too short to name one).
std::optional<int32_t> CTessalyLanguage::settleLanguage() const
{
    try {
        std::vector<std::string> preferred = preferredLanguages();
        if (preferred.empty())
            return kEnglish;
        const std::string& first = preferred.front();
        if (first.size() < 2)
            return std::nullopt;
        std::string chosen = chosenLanguage();
        if (auto it = m_codeMap.find(chosen); !chosen.empty() && it != m_codeMap.end())
            return it->second;
        if (auto it = m_codeMap.find(std::string_view(first).substr(0, 2)); it != m_codeMap.end())
            return it->second;
        return std::nullopt;
    } catch (...) {
        zx::logWarning("the preferred languages could not be read; English is shown");
        return kEnglish;
    }
}

std::string CTessalyLanguage::translateFrom(std::string_view source)
{
    SharedState& state = sharedState();
    state.followContext();
    if (state.hasStringsTable.load()) {
        auto lookup = state.stringsTable();
        std::optional<std::string> entry = lookup ? lookup(source) : std::nullopt;
        return entry ? *entry : std::string(source);
    }
    const uint64_t generation = state.generation.load();
    const int32_t language = settledLanguage();
    if (language == GetLCIDDefault())
        return std::string(source);
    if (std::optional<std::string> answer = state.cached(source))
        return *answer;
    const TranslationRow* row = findRow(language);
    const TranslationPair* pair = row ? TranslationTable::firstMatch(*row, source) : nullptr;
    if (!pair) {
        // A miss is remembered too, so the rows are not searched for it again.
        state.store(generation, source, {});
        return std::string(source);
    }
    if (pair->translation.empty())
        return std::string(source);
    state.store(generation, source, pair->translation);
    return std::string(pair->translation);
}

std::optional<std::string> CTessalyLanguage::translateFrom(const std::optional<std::string>& source)
{
    if (!source)
        return std::nullopt;
    return translateFrom(std::string_view(*source));
}

// The language's row, probed from the row found last when that was the same
// language's, so that the probe hits at once.
const TranslationRow* CTessalyLanguage::findRow(int32_t language)
{
    const std::span<const TranslationRow> rows = TranslationTable::rows();
    const uint64_t last = m_lastRow.load(std::memory_order_relaxed);
    size_t start = rowLcid(last) == language ? static_cast<size_t>(std::max(rowIndex(last), 0)) : 0;
    for (size_t index = start; index < rows.size(); ++index) {
        if (rows[index].lcid != language)
            continue;
        const uint64_t found = packRow(language, static_cast<int32_t>(index));
        if (found != last)
            m_lastRow.store(found, std::memory_order_relaxed);
        return &rows[index];
    }
    return nullptr;
}

bool CTessalyLanguage::isRTL() const
{
    int32_t language = GetLanguage();
    return language == 1025 || language == 1037 || language == 1065;
}

bool CTessalyLanguage::isMetric() const
{
    try {
        std::optional<std::string> identifier = localeIdentifier();
        return !identifier || identifier->find("US") == std::string::npos;
    } catch (...) {
        zx::logWarning("the locale could not be read; metric units are assumed");
        return true;
    }
}

std::string CTessalyLanguage::getStateAbbreviation(std::string_view text) const
{
    for (const auto& [name, code] : kStateCodes) {
        if (name == text)
            return std::string(code);
    }
    if (size_t at = text.find(kRussianState); at != std::string_view::npos)
        return std::string(text.substr(at + kRussianState.size()));
    return std::string(text);
}

std::optional<std::string> CTessalyLanguage::getStateAbbreviation(const std::optional<std::string>& text) const
{
    if (!text)
        return std::nullopt;
    return getStateAbbreviation(std::string_view(*text));
}
