// Japanese messages in the events panel wrap without leaving a character or
// two alone on their last line.
#include "events/balancedWrap.h"

#include "events/EventsTestSupport.h"
#include "events/ctrlAlerts.h"
#include "events/eventsCommon.h"

#include "platform/gfx/TextLayout.h"
#include "platform/ui/Label.h"

#include <pango/pango.h>

#include <cmath>

namespace {

using namespace events_ui;

// Characters (code points) on each line of the text wrapped at the width.
std::vector<int> lineLengths(const std::string& text, const zx::Font& font, double width)
{
    zx::TextLayout layout(text, font);
    layout.setLineBreakMode(zx::LineBreakMode::WordWrap);
    layout.setWidth(width);
    std::vector<int> lengths;
    for (int i = 0; i < layout.lineCount(); ++i) {
        PangoLayoutLine* line = pango_layout_get_line_readonly(layout.pangoLayout(), i);
        const char* start = text.c_str() + line->start_index;
        lengths.push_back(int(g_utf8_strlen(start, line->length)));
    }
    return lengths;
}

class BalancedWrapTest : public EventsTest { };

TEST_F(BalancedWrapTest, NoLoneCharactersOnTheLastLine)
{
    zx::Font font = zx::Font::systemFont(14);
    struct Case {
        const char* text;
        int lonely; // characters left alone on the last line at the plain width
        int atLeast; // on the last line once balanced
    };
    const Case cases[] = {
        // A word's kana stay with its kanji, but two kanji may part: "天"
        // alone; "々" may not begin a line, so "晴天" is the shortest last line.
        { "曇り時々晴天", 1, 2 },
        { "この地点の気象警報はありません。", 2, 7 },
    };
    for (const Case& c : cases) {
        // The width at which the plain wrap leaves `lonely` characters behind.
        double plain = 0;
        for (double w = 400; w > 20; w -= 0.5) {
            auto lengths = lineLengths(c.text, font, w);
            if (lengths.size() == 2 && lengths.back() == c.lonely) {
                plain = w;
                break;
            }
        }
        ASSERT_GT(plain, 0) << c.text;
        double balanced = balancedWrapWidth(c.text, font, plain);
        EXPECT_LT(balanced, plain) << c.text;
        auto lengths = lineLengths(c.text, font, balanced);
        ASSERT_EQ(lengths.size(), 2u) << c.text << " keeps its number of lines";
        EXPECT_GE(lengths.back(), c.atLeast) << c.text;
    }
    EXPECT_EQ(balancedWrapWidth("Partly cloudy with some sun", font, 120), 120) << "other scripts wrap as they are";
    EXPECT_EQ(balancedWrapWidth("晴れ", font, 300), 300) << "one line stays";
}

TEST_F(BalancedWrapTest, TheNoAlertsMessageIsBalancedInItsTab)
{
    const std::string message = "この地点の気象警報はありません。";
    auto tab = ctrlAlerts::create({ 0, 0, 375, 600 }, nullptr, 0, 0);
    auto* label = tab->noAlertText();
    label->setText(message);
    // As narrow as leaves "ん。" alone with the label's own margins.
    double width = 0;
    for (double w = 375; w > 100; w -= 0.5) {
        auto lengths = lineLengths(message, label->font(), w - 2 * s(40));
        if (lengths.size() == 2 && lengths.back() <= 2) {
            width = w;
            break;
        }
    }
    ASSERT_GT(width, 0);
    tab->setFrame({ 0, 0, width, 600 });
    tab->updateLayout(tab->frame());
    zx::Rect frame = label->frame();
    auto lengths = lineLengths(message, label->font(), frame.width());
    ASSERT_EQ(lengths.size(), 2u);
    EXPECT_GE(lengths.back(), 3);
    EXPECT_NEAR(frame.midX(), width / 2, 0.01) << "stays centred";
}

}
