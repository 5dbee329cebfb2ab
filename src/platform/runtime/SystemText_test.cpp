/*
 * Checks which text comes out with no translator, with one that lacks an entry, and with one that
 * calls back into the lookup.
 */
#include "platform/runtime/SystemText.h"

#include "platform/runtime/AppContext.h"

#include <gtest/gtest.h>

using zx::AppContext;
using zx::SystemText;

TEST(SystemTextTest, TextsFollowTheContextsTranslatorAndFallBackToEnglish)
{
    EXPECT_EQ(SystemText::text("Done"), "Done") << "no translator: English";
    {
        // The translator answers an empty string for what it does not know, which the lookup takes
        // as no translation.
        AppContext::Scope russian(AppContext::amended<SystemText::Hooks>([](SystemText::Hooks& hooks) {
            hooks.translator
                = [](std::string_view english) { return english == "Done" ? std::string("Готово") : std::string(); };
        }));
        EXPECT_EQ(SystemText::text("Done"), "Готово");
        EXPECT_EQ(SystemText::text("Phrase"), "Phrase") << "a text the translator lacks stays English";
    }
    {
        // A translator may ask for other platform texts.
        AppContext::Scope asking(AppContext::amended<SystemText::Hooks>([](SystemText::Hooks& hooks) {
            // "Back" looks up "Done" through this same translator, which returns it unchanged,
            // giving "Done!".
            hooks.translator = [](std::string_view english) {
                return english == "Back" ? SystemText::text("Done") + "!" : std::string(english);
            };
        }));
        EXPECT_EQ(SystemText::text("Back"), "Done!");
    }
    // Both scopes have ended, so no translator is left.
    EXPECT_EQ(SystemText::text("Done"), "Done");
}
