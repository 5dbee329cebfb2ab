// The cost of translateFrom() for the largest row of the built-in table: the
// common, cached path and the first request after the language changed, which
// settles the language again and searches the row.
#include "i18n/CTessalyLanguage.h"
#include "i18n/TranslationTable.h"
#include "platform/runtime/AppContext.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>

namespace {

// Times translation under the language whose table row holds the most pairs. useLargestRow finds
// that row, a code that maps to it and the row's last text, then installs hooks that make the code
// the chosen language. Each benchmark keeps the returned struct alive through its loop, because
// destroying the scope in it would end that choice. The cached case translates once before timing,
// while the other two reset the cache in every pass.
struct LargestRow {
    std::string code;
    std::string lastText; // the pair a search reaches last
    std::unique_ptr<zx::AppContext::Scope> language; // the row's language, current while kept
};

LargestRow useLargestRow(const CTessalyLanguage& language)
{
    const auto rows = TranslationTable::rows();
    // The table must hold at least one row; among rows of equal count the first wins.
    const TranslationRow& row
        = *std::max_element(rows.begin(), rows.end(), [](const auto& a, const auto& b) { return a.count < b.count; });
    LargestRow largest;
    // When several codes map to the row's lcid, the first in the map's order is kept.
    for (const auto& [code, lcid] : language.m_windowsMap()) {
        if (lcid == row.lcid && largest.code.empty())
            largest.code = code;
    }
    largest.lastText = row.count > 0 ? std::string(row.pairs[row.count - 1].english) : "Sunrise";
    // The hook captures its own copy of the code, so it does not refer to the local struct that is
    // returned.
    largest.language = std::make_unique<zx::AppContext::Scope>(
        zx::AppContext::amended<CTessalyLanguage::Hooks>([code = largest.code](CTessalyLanguage::Hooks& hooks) {
            hooks.preferredLanguages = [] { return std::vector<std::string> { "en-US" }; };
            hooks.languageChoice = [code] { return code; };
        }));
    return largest;
}

void BM_TranslateCached(benchmark::State& state)
{
    auto language = CTessalyLanguage::sharedLanguage();
    LargestRow row = useLargestRow(*language);
    language->translateFrom(row.lastText);
    for (auto _ : state)
        benchmark::DoNotOptimize(language->translateFrom(row.lastText));
    state.SetLabel(row.code + ", " + std::to_string(language->GetLanguage()));
}
BENCHMARK(BM_TranslateCached);

void BM_TranslateUncached(benchmark::State& state)
{
    auto language = CTessalyLanguage::sharedLanguage();
    LargestRow row = useLargestRow(*language);
    for (auto _ : state) {
        // The reset sits inside the timed loop, so its cost is part of the figure.
        CTessalyLanguage::resetCache();
        benchmark::DoNotOptimize(language->translateFrom(row.lastText));
    }
    state.SetLabel(row.code + ", reset and search to the last pair");
}
BENCHMARK(BM_TranslateUncached);

void BM_TranslateUncachedMiss(benchmark::State& state)
{
    auto language = CTessalyLanguage::sharedLanguage();
    LargestRow row = useLargestRow(*language);
    const std::string missing = "a text that no row holds";
    for (auto _ : state) {
        CTessalyLanguage::resetCache();
        benchmark::DoNotOptimize(language->translateFrom(missing));
    }
    state.SetLabel(row.code + ", reset and search the whole row");
}
BENCHMARK(BM_TranslateUncachedMiss);

} // namespace
