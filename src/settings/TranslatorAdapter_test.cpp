/*
 * Checks that TranslatorAdapter passes its calls on to the class it wraps, and that a translator
 * registered through it replaces the default one until nullptr is registered. ShapedTranslator
 * derives from nothing and mixes const members with static ones, so the template has to compile
 * against both forms.
 */
#include "settings/TranslatorAdapter.h"

#include <gtest/gtest.h>

namespace {

// Shaped like the application's translator: some operations are class operations.
class ShapedTranslator {
public:
    std::string translateFrom(const std::string& text) { return "[" + text + "]"; }
    std::int32_t GetLanguage() const { return 1049; }
    std::int32_t GetLCIDDefault() const { return 1033; }
    bool isMetric() const { return false; }
    static bool isIndianLocale() { return true; }
    static void resetCache() { ++resets; }
    static inline int resets = 0;
};

TEST(TranslatorAdapter, ForwardsEveryQuestion)
{
    TranslatorAdapter<ShapedTranslator> adapter(std::make_shared<ShapedTranslator>());
    EXPECT_EQ(adapter.translateFrom("Wind"), "[Wind]");
    EXPECT_EQ(adapter.GetLanguage(), 1049);
    EXPECT_EQ(adapter.GetLCIDDefault(), 1033);
    EXPECT_FALSE(adapter.isMetric());
    EXPECT_TRUE(adapter.isIndianLocale());
    adapter.resetCache();
    EXPECT_EQ(ShapedTranslator::resets, 1);
}

TEST(TranslatorAdapter, TheStandInAnswersUntilOneIsRegistered)
{
    auto standIn = ITextTranslator::shared();
    EXPECT_EQ(standIn->translateFrom("Wind"), "Wind");
    EXPECT_EQ(standIn->GetLanguage(), 1033);
    ITextTranslator::registerShared(
        std::make_shared<TranslatorAdapter<ShapedTranslator>>(std::make_shared<ShapedTranslator>()));
    EXPECT_EQ(ITextTranslator::shared()->translateFrom("Wind"), "[Wind]");
    // The registration outlives the test body, so a translator left in place would also answer in
    // later tests of the process.
    ITextTranslator::registerShared(nullptr);
    EXPECT_EQ(ITextTranslator::shared()->translateFrom("Wind"), "Wind");
}

} // namespace
