// The big temperature block: its two arrangements, the trend arrow and the
// badge that stands in for a line.
#include "screen-parts/ctrlBigTempCtl.h"

#include "forecast/ForecastTestSupport.h"

#include "controls/PipBadge.h"
#include "controls/VerticallyAlignedLabel.h"

#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

namespace {

class BigTempTest : public ForecastTest {
protected:
    // Each call builds a new control, so no text, trend or badge carries over between tests.
    std::shared_ptr<ctrlBigTempCtl> control(int type = 2, int mode = 0)
    {
        return std::make_shared<ctrlBigTempCtl>(
            zx::Rect { 0, 0, 120, 80 }, type, mode, CTessalyLanguage::sharedLanguage(), 0);
    }
};

TEST_F(BigTempTest, SideBySideWithoutASecondLineShowsOnlyTheArrow)
{
    auto c = control();
    c->setText("21°");
    c->setText2("");
    c->setTempTrend(1);
    c->updateDisplay(1);
    EXPECT_FALSE(c->trendArrow()->isHidden());
    EXPECT_TRUE(c->trendArrow()->image());
    EXPECT_TRUE(c->divider()->isHidden());
    EXPECT_TRUE(c->caption()->isHidden());

    // The same control is laid out again: the trend set above still holds, and only the second
    // line's text has changed.
    c->setText2("18°");
    c->updateDisplay(1);
    EXPECT_FALSE(c->divider()->isHidden());
    EXPECT_FALSE(c->caption()->isHidden()) << "type 2 shows the caption";
    EXPECT_EQ(c->secondLine()->textColor(), zx::Color::fromRGB8(246, 171, 59));
    // The second line starts exactly where the first one's frame ends, with no gap.
    EXPECT_DOUBLE_EQ(c->secondLine()->frame().origin.x, c->firstLine()->frame().maxX());

    // The other arrangement hides the arrow although the trend is still 1, and hides the caption
    // although type 2 showed it a moment ago.
    c->updateDisplay(2);
    EXPECT_TRUE(c->caption()->isHidden());
    EXPECT_TRUE(c->trendArrow()->isHidden());
    EXPECT_FALSE(c->divider()->isHidden());
}

TEST_F(BigTempTest, TrendsWithoutAnArrowShowNoImage)
{
    for (int trend : { 0, 4 }) {
        // A fresh control for each trend, so an image left by an earlier pass can't affect the
        // result.
        auto c = control();
        c->setText2("1°");
        c->setTempTrend(trend);
        c->updateDisplay(1);
        EXPECT_FALSE(c->trendArrow()->image()) << trend;
    }
    EXPECT_EQ(ctrlBigTempCtl::trendImageName(3, false), "trloicon.png");
}

TEST_F(BigTempTest, TheBadgeTakesTheFirstTwoCharactersOfItsLine)
{
    auto c = control();
    c->setText("21°");
    c->setText2("15°C");
    c->setBadge(2);
    // Stops the test here if there is no badge, since the following lines dereference it.
    ASSERT_TRUE(c->badge());
    EXPECT_EQ(c->badge()->badgeText(), "15");
    EXPECT_TRUE(c->secondLine()->isHidden());
    // Moving the badge to the first line takes its text anew: "21°" gives "21", just as "15°C"
    // gave "15".
    c->setBadge(1);
    EXPECT_EQ(c->badge()->badgeText(), "21");
    EXPECT_TRUE(c->firstLine()->isHidden());
    // Place 0 hides the badge but keeps the object, which is why it can still be asked whether it
    // is hidden.
    c->setBadge(0);
    EXPECT_TRUE(c->badge()->isHidden());
    EXPECT_TRUE(c->firstLine()->isHidden()) << "the line stays hidden until the next badge place";
}

} // namespace
