#include "i18n/CTessalyLanguage.h"
#include "platform/runtime/AppContext.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace {

// Reload threads translate while the user switches the language, as the
// settings store does it: the new choice is stored and the cache is reset.
// Run under ThreadSanitizer this shows the shared state is race-free; the
// final check shows no answer of an earlier language outlives the switch.
TEST(TranslatorConcurrency, TranslationsWhileTheLanguageChanges)
{
    std::atomic<int> choice { 0 };
    const char* const codes[] = { "de", "fr", "ru" };
    zx::AppContext::Scope scope(zx::AppContext::amended<CTessalyLanguage::Hooks>([&](CTessalyLanguage::Hooks& hooks) {
        hooks.preferredLanguages = [] { return std::vector<std::string> { "en-US" }; };
        hooks.languageChoice = [&] { return std::string(codes[choice.load() % 3]); };
    }));

    const char* const texts[] = { "Sunrise", "Moon phase", "Now", "no such text", "CALM", "Calm" };
    std::atomic<bool> stop { false };
    std::atomic<int> wrong { 0 };
    auto translate = [&](CTessalyLanguage& language) {
        while (!stop.load()) {
            for (const char* text : texts) {
                std::string answer = language.translateFrom(text);
                // Any language of the three may answer, but never an empty text.
                if (answer.empty())
                    wrong.fetch_add(1);
                language.isRTL();
            }
        }
    };

    std::vector<std::thread> threads;
    threads.emplace_back([&] { translate(*CTessalyLanguage::sharedLanguage()); });
    threads.emplace_back([&] { translate(*CTessalyLanguage::sharedLanguage()); });
    threads.emplace_back([&] {
        CTessalyLanguage own;
        translate(own);
    });
    for (int i = 1; i <= 300; ++i) {
        choice.store(i);
        CTessalyLanguage::resetCache();
        std::this_thread::yield();
    }
    stop.store(true);
    for (std::thread& thread : threads)
        thread.join();

    EXPECT_EQ(wrong.load(), 0);
    // The last choice (300 % 3 == 0) is German: every text must now come in
    // German, whatever the threads cached while the language was switching.
    auto shared = CTessalyLanguage::sharedLanguage();
    EXPECT_EQ(shared->GetLanguage(), 1031);
    EXPECT_EQ(shared->translateFrom("Sunrise"), "Sonnenaufgang");
    EXPECT_EQ(shared->translateFrom("Moon phase"), "Mondphase");
    EXPECT_EQ(shared->translateFrom("Now"), "Jetzt");
    EXPECT_EQ(shared->translateFrom("CALM"), "windstill");
}

} // namespace
