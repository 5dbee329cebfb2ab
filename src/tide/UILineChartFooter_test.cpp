// The hour ruler, the value column, the grid and the scrubber's track.
#include "tide/TideChartTestSupport.h"
#include "tide/UILineChartFooterView.h"
#include "tide/UILineChartGridView.h"
#include "tide/UILineChartLabelView.h"
#include "tide/UILineChartSliderView.h"

#include "platform/hosts/OffscreenHost.h"
#include "platform/ui/Window.h"

namespace {

// Adds nothing to the shared fixture, but gives these tests a suite name of their own.
class FooterTest : public TideChartTest { };

// A two-day ruler, 12 points an hour, with date labels at every midnight.
std::shared_ptr<UILineChartFooterView> twoDayFooter(bool ampm)
{
    // 576 points over 48 sections make an hour exactly 12 wide, so expected positions are plain
    // multiples of 12. The first hour keeps its default of 0, which puts midnights at 0, 24 and
    // 48.
    auto footer = UILineChartFooterView::create(zx::Rect(0, 0, 48 * 12, 25));
    footer->setSectionCount(48);
    footer->setM_blUseAMPMTime(ampm);
    footer->setM_mapLabelToIndex({ { 0, "Dec\n05" }, { 24, "Dec\n06" }, { 48, "Dec\n07" } });
    return footer;
}

TEST_F(FooterTest, TicksEveryHourLongAtEvenHours)
{
    auto ticks = twoDayFooter(false)->ticks();
    // 48 sections have 49 boundaries. The assertion stops the test before a short vector could be
    // indexed.
    ASSERT_EQ(ticks.size(), 49u);
    EXPECT_DOUBLE_EQ(ticks[0].x, 0.15);
    EXPECT_DOUBLE_EQ(ticks[0].bottom, 3.9);
    EXPECT_DOUBLE_EQ(ticks[1].x, 12.15);
    EXPECT_DOUBLE_EQ(ticks[1].bottom, 1.8);
    EXPECT_DOUBLE_EQ(ticks[48].bottom, 3.9);
}

TEST_F(FooterTest, HourTextsInTwelveHourMode)
{
    auto footer = twoDayFooter(true);
    std::vector<std::string> firstDay;
    for (auto& label : footer->labels(25)) {
        // Leaves out the dates at 0 and 24, so only the eleven even hours from 2 to 22 remain.
        if (label.index > 0 && label.index < 24)
            firstDay.push_back(label.text);
    }
    EXPECT_EQ(firstDay,
        (std::vector<std::string> {
            "2 AM", "4 AM", "6 AM", "8 AM", "10 AM", "12 PM", "2 PM", "4 PM", "6 PM", "8 PM", "10 PM" }));
    for (auto& label : footer->labels(25)) {
        // "10 PM" occurs again on the second day at index 46, where the rectangle differs, so the
        // index is checked too.
        if (label.text == "10 PM" && label.index < 24) {
            EXPECT_EQ(label.splitAt, 2u) << "the number large, the suffix small";
            // Index 22 is centred at 264; its rectangle starts one hour earlier, at 21 * 12 = 252,
            // and is 24 wide.
            EXPECT_EQ(label.rect, zx::Rect(21 * 12, 3.3, 24, 25)) << "centred on its tick";
        }
        if (label.text == "2 AM") {
            // The split after two characters puts the space in the first part here, so the suffix
            // has no leading space.
            EXPECT_EQ(label.text.substr(label.splitAt), "AM");
        }
    }
    footer->setM_blUseAMPMTime(false);
    // Entries cover even indices only: entry 1 is hour 2 and entry 11 is hour 22.
    EXPECT_EQ(footer->labels(25)[1].text, "2");
    EXPECT_EQ(footer->labels(25)[11].text, "22");
    EXPECT_EQ(footer->labels(25)[11].splitAt, 2u) << "two characters: all large";
}

TEST_F(FooterTest, DateLabelsAtTheEndsAndAtMidnight)
{
    auto footer = twoDayFooter(false);
    auto labels = footer->labels(25);
    ASSERT_EQ(labels.size(), 25u) << "even indices only, the last one included";
    EXPECT_EQ(labels[0].text, "Dec\n05");
    EXPECT_EQ(labels[0].alignment, zx::TextAlignment::Left);
    // The first date reads from the ruler's left edge over 1.2 hours; the
    // last one's rectangle runs 0.8 of an hour past the right edge.
    EXPECT_EQ(labels[0].rect, zx::Rect(0, 3.3, 1.2 * 12, 25));
    EXPECT_EQ(labels[0].splitAt, 3u) << "the month small above the day";
    // Entry 12 is index 24, the midnight between the two days; entry 24 below is index 48, the
    // ruler's end.
    EXPECT_EQ(labels[12].text, "Dec\n06");
    EXPECT_EQ(labels[12].alignment, zx::TextAlignment::Center);
    EXPECT_EQ(labels[24].alignment, zx::TextAlignment::Right);
    EXPECT_EQ(labels[24].rect, zx::Rect((48 - 1.2) * 12, 3.3, 24, 25));

    // The setter replaces the whole map, so the texts for 24 and 48 are gone while their entries
    // remain in the list.
    footer->setM_mapLabelToIndex({ { 0, "Dec\n05" } });
    EXPECT_EQ(footer->labels(25)[12].text, "") << "a missing label draws nothing, not the hour";
    EXPECT_EQ(footer->getLabelForIndex(7), "");
}

TEST_F(FooterTest, NoSectionsNoRuler)
{
    // The section count is left at its default of 0, which must give empty results rather than a
    // division by zero.
    auto footer = UILineChartFooterView::create(zx::Rect(0, 0, 100, 25));
    EXPECT_TRUE(footer->ticks().empty());
    EXPECT_TRUE(footer->labels(25).empty());
}

TEST_F(FooterTest, ValueColumnInMetresAndFeet)
{
    auto labels = UILineChartLabelView::create(zx::Rect(0, 0, 20, 200));
    labels->setSectionCount(4);
    // The pair is lowest then highest, in metres. Four sections over 2 metres step by 0.5, listed
    // from the top down.
    labels->setDataRange(zx::Size(0.0f, 2.0f));
    // The band starts at 40 and is 120 high, so the five lines lie at 40, 70, 100, 130 and 160.
    labels->setGraphRange(zx::Size(40, 120));
    auto texts = [&] {
        std::vector<std::string> t;
        for (auto& l : labels->labels(labels->bounds()))
            t.push_back(l.text);
        return t;
    };
    EXPECT_EQ(texts(), (std::vector<std::string> { "2.00", "1.50", "1.00", "0.50", "0.00" }));
    labels->setShowFeet(true);
    // 2 metres times 3.2808399 is 6.5616798, shown with two decimals.
    EXPECT_EQ(texts().front(), "6.56");
    auto all = labels->labels(labels->bounds());
    EXPECT_DOUBLE_EQ(all[0].rect.minY(), 40) << "the top label hangs below its line";
    // The middle line is at 100; the 5 is half a label height, so this expects
    // cfgService::scaleX(10) to return 10 here.
    EXPECT_DOUBLE_EQ(all[2].rect.minY(), 100 - 5) << "centred on its line";
    EXPECT_DOUBLE_EQ(all[4].rect.maxY(), 160) << "the bottom one stands on its line";
    auto ticks = labels->ticks(labels->bounds());
    ASSERT_EQ(ticks.size(), 5u);
    // Odd ticks are 3 long and even ones 4.5, measured leftwards from the column's right edge at
    // 20.
    EXPECT_DOUBLE_EQ(ticks[1].toX, 20 - 3.0);
    EXPECT_DOUBLE_EQ(ticks[2].toX, 20 - 4.5);

    labels->setDataRange(zx::Size());
    EXPECT_TRUE(labels->labels(labels->bounds()).empty()) << "no range: ticks only";
    EXPECT_EQ(labels->ticks(labels->bounds()).size(), 5u);
    // With the top at 0 the band falls back to the full 200 of the bounds, so the fifth tick lies
    // at the bottom.
    labels->setGraphRange(zx::Size(0, 120));
    EXPECT_DOUBLE_EQ(labels->ticks(labels->bounds())[4].y, 200 - 0.15) << "a graph range with a 0 part is ignored";
}

TEST_F(FooterTest, GridLinesFollowTheBand)
{
    auto grid = UILineChartGridView::create(zx::Rect(0, 0, 300, 200));
    grid->setSectionCount(4);
    // Checked before the data range is set, because the section count alone must not produce
    // lines.
    EXPECT_TRUE(grid->lineYs(grid->bounds()).empty()) << "no range: nothing";
    grid->setDataRange(zx::Size(0.1f, 1.9f));
    grid->setGraphRange(zx::Size(40, 120));
    auto ys = grid->lineYs(grid->bounds());
    ASSERT_EQ(ys.size(), 5u);
    // Each of the four sections is 120 / 4 = 30 high. The values 0.1 and 1.9 do not enter the
    // positions; they only switch the grid on.
    for (size_t i = 0; i < ys.size(); ++i)
        EXPECT_NEAR(ys[i], 40 + 30.0 * i - 0.15, 1e-9);
}

TEST_F(FooterTest, SliderPaintsItsTracks)
{
    auto window = zx::Window::create(zx::Rect(0, 0, 320, 60));
    auto slider = UILineChartSliderView::create(zx::Rect(10, 20, 300, 20));
    window->addSubview(slider);
    window->makeKeyAndVisible();
    window->layoutIfNeeded();
    // Asserted rather than expected, because the size check below dereferences the image.
    ASSERT_NE(slider->minimumTrackImageForState(zx::ControlStateNormal), nullptr);
    ASSERT_NE(slider->maximumTrackImageForState(zx::ControlStateNormal), nullptr);
    EXPECT_EQ(slider->minimumTrackImageForState(zx::ControlStateNormal)->size(), zx::Size(298, 6));
    // An empty list of marks must still leave a track image after the next layout pass.
    slider->setMarkPositions({});
    window->layoutIfNeeded();
    EXPECT_NE(slider->minimumTrackImageForState(zx::ControlStateNormal), nullptr) << "bars without marks";
    window->setHidden(true);
}

}
