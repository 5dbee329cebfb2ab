/*
 * Walks one translator slot through its states: none, partial, re-entrant and removed.
 */
#include "platform/base/SystemText.h"

#include <gtest/gtest.h>

using zx::SystemText;

TEST(SystemTextTest, TextsFollowTheInstalledTranslatorAndFallBackToEnglish)
{
    EXPECT_EQ(SystemText::text("Done"), "Done") << "no translator: English";
    SystemText::setTranslator(
        [](std::string_view english) { return english == "Done" ? std::string("Готово") : std::string(); });
    EXPECT_EQ(SystemText::text("Done"), "Готово");
    EXPECT_EQ(SystemText::text("Phrase"), "Phrase") << "a text the translator lacks stays English";
    // A translator may ask for other platform texts without deadlocking.
    SystemText::setTranslator([](std::string_view english) {
        // The inner call comes back here with "Done", which is returned unchanged, so "Back"
        // becomes "Done!".
        return english == "Back" ? SystemText::text("Done") + "!" : std::string(english);
    });
    EXPECT_EQ(SystemText::text("Back"), "Done!");
    // The translator is process-wide, so it is removed for the tests that follow.
    SystemText::setTranslator(nullptr);
    EXPECT_EQ(SystemText::text("Done"), "Done");
}
