/*
 * Checks the removal of direction controls on whole strings, then the single-character test
 * directly. The strings cover each control, the characters just outside each range, and broken
 * UTF-8.
 */
#include "platform/base/BidiControls.h"

#include <gtest/gtest.h>

TEST(BidiControls, EveryDirectionControlGoesAndNothingElse)
{
    struct Case {
        std::string text;
        std::string kept;
    };
    // In the broken UTF-8 case the expected literal is split before the b, because a hex escape
    // takes in every hex digit that follows it.
    const Case cases[] = {
        { "evil \u202Egpj.exe", "evil gpj.exe" },
        { "\u202A\u202B\u202C\u202D\u202E", "" },
        { "\u2066a\u2067b\u2068c\u2069", "abc" },
        { "\u200Ex\u200Fy\u061Cz", "xyz" },
        // Neighbours of the controls are ordinary text.
        { "\u2029\u202F\u2065\u206A\u200D\u2010\u061B\u061D", "\u2029\u202F\u2065\u206A\u200D\u2010\u061B\u061D" },
        { "Z\u00FCrich, \u0627\u0644\u0642\u0627\u0647\u0631\u0629 \U0001F324",
            "Z\u00FCrich, \u0627\u0644\u0642\u0627\u0647\u0631\u0629 \U0001F324" },
        // Bytes that are no UTF-8 stay, a control after them still goes.
        { "a\xFF\xE2\x80\u202Eb",
            "a\xFF\xE2\x80"
            "b" },
        { "", "" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(zx::withoutBidiControls(c.text), c.kept) << c.text;
    EXPECT_TRUE(zx::isBidiControl(U'\u202E'));
    EXPECT_FALSE(zx::isBidiControl(U'A'));
}
