// The tooltip box and its placement over a touched point by the chart host.
#include "tide/TideChartTestSupport.h"
#include "tide/UIBaseChartViewController.h"
#include "tide/UIChartTooltipTipView.h"
#include "tide/UIChartTooltipView.h"

#include "platform/ui/Slider.h"

namespace {

// Adds no state of its own: each test builds the views it needs.
class TooltipTest : public TideChartTest { };

TEST_F(TooltipTest, BoxAndLowerPartOnPhoneAndPad)
{
    struct Case {
        bool pad;
        zx::Rect box, upper, lower;
    };
    // The numbers follow a scale of 1 on the phone and 2 on the pad. On the phone the lower part
    // starts out at y 40 / 2 - 4 = 16 with height 40 / 2 + 3 = 23, and the inset of 1 turns that
    // into 17 and 21. The 4 and the 3 are not scaled, so the pad's 37 and 41 are not twice the
    // phone's values.
    for (const Case& c : { Case { false, { 0, 0, 50, 40 }, { 0, 0, 50, 20 }, { 1, 17, 48, 21 } },
             Case { true, { 0, 0, 100, 80 }, { 0, 0, 100, 40 }, { 1, 37, 98, 41 } } }) {
        // The device has to be chosen before the box is made, because the constructor already
        // takes its frame from the scaled size.
        c.pad ? usePad() : usePhone();
        auto box = UIChartTooltipView::create();
        // The label and the lower part get their frames in layoutSubviews, so layout is forced
        // before they are compared.
        box->layoutIfNeeded();
        EXPECT_EQ(box->frame(), c.box);
        EXPECT_EQ(box->textLabel().frame(), c.upper);
        ASSERT_NE(box->bottomView(), nullptr);
        EXPECT_EQ(box->bottomView()->frame(), c.lower);
        // The lower part's own label takes the full width and its upper half.
        box->bottomView()->layoutIfNeeded();
        EXPECT_EQ(box->bottomView()->textLabel().frame(), zx::Rect(0, 0, c.box.width(), c.box.height() / 2));
        EXPECT_EQ(box->bottomView()->backgroundColor(), zx::Color::black());
        EXPECT_EQ(box->bottomView()->textLabel().textColor(), zx::Color::white());
    }
}

TEST_F(TooltipTest, TextsGoToTheirParts)
{
    auto box = UIChartTooltipView::create();
    box->setText("1.23m");
    box->setBottomText("10:32 AM\nDec 05");
    // The text reaches the label at once; only fitting its face to the box waits for layout, so
    // none is forced here.
    EXPECT_EQ(box->textLabel().text(), "1.23m");
    EXPECT_EQ(box->bottomView()->textLabel().text(), "10:32 AM\nDec 05");
    box->setText("");
    EXPECT_EQ(box->textLabel().text(), "");
    // A lower part has nothing below it to write to.
    box->bottomView()->setBottomText("ignored");
    // A box made with lowerPart true leaves its constructor before creating another box, which is
    // what ends the nesting after one level.
    EXPECT_EQ(box->bottomView()->bottomView(), nullptr);
}

TEST_F(TooltipTest, TipIsAWhiteWedgePointingDown)
{
    auto tip = UIChartTooltipTipView::create();
    // The placement cases below count on this width: half of 8 is the 4 between the touched point
    // and the tip's left edge.
    EXPECT_EQ(tip->frame(), zx::Rect(0, 0, 8, 5));
}

// A host with a chart 300 wide at x 10 whose value column ends at x 30.
class TestHost : public UIBaseChartViewController {
public:
    using UIBaseChartViewController::UIBaseChartViewController;
    // Null until makeHost fills it, and while it is null chartView() reports no chart.
    std::shared_ptr<UIBaseChartView> chart;
    UIBaseChartView* chartView() const override { return chart.get(); }
};

std::shared_ptr<TestHost> makeHost(bool withChart)
{
    auto host = std::make_shared<TestHost>(zx::Rect(0, 0, 320, 300));
    if (!withChart)
        return host;
    host->chart = std::make_shared<UIBaseChartView>(zx::Rect(10, 20, 300, 200));
    host->chart->setHeaderView(zx::View::create(zx::Rect(0, 4, 300, 30)));
    host->chart->setLabelView(zx::View::create(zx::Rect(0, 0, 20, 200)));
    host->addSubview(host->chart);
    return host;
}

TEST_F(TooltipTest, PlacementStaysBetweenTheValueColumnAndTheRightEdge)
{
    auto host = makeHost(true);
    struct Case {
        double touchX;
        double boxX, tipX;
    };
    // L = 20 (the column's right edge, taken as the chart gives it), W = 300, half box 25, tip 8.
    for (const Case& c : { Case { -5, 20, 24 }, Case { 140, 125, 146 }, Case { 400, 270, 308 } }) {
        // Touch 140 is free of both limits: 140 - 25 + 10 = 125 for the box and 140 - 4 + 10 = 146
        // for the tip, the 10 being the chart's x. Touch -5 is held at the column's edge, 20, and
        // touch 400 at 20 + 300 - 50 = 270. The tip stops 4 points inside the box's ends, at 24
        // and 308, which keeps it off the very corners.
        host->setTooltipVisible(true, false, zx::Point(c.touchX, 50));
        EXPECT_DOUBLE_EQ(host->tooltipView()->frame().minX(), c.boxX) << c.touchX;
        EXPECT_DOUBLE_EQ(host->tooltipView()->frame().minY(), 4) << "hangs from the header's top";
        EXPECT_DOUBLE_EQ(host->tooltipTipView()->frame().minX(), c.tipX) << c.touchX;
        EXPECT_DOUBLE_EQ(host->tooltipTipView()->frame().minY(), host->tooltipView()->frame().maxY());
        EXPECT_DOUBLE_EQ(host->tooltipView()->alpha(), 1.0);
    }
}

TEST_F(TooltipTest, AnimatedHideFadesFirstAndMovesAfterwards)
{
    auto host = makeHost(true);
    host->setTooltipVisible(true, false, zx::Point(140, 50));
    zx::Rect shown = host->tooltipView()->frame();
    // The hide passes a different point, 250, so that a move made too early would show in the
    // frame.
    host->setTooltipVisible(false, true, zx::Point(250, 50));
    EXPECT_EQ(host->tooltipView()->frame(), shown) << "not moved while fading";
    // Lets the fade run to its end; the move is expected only after that.
    run(0.3);
    EXPECT_DOUBLE_EQ(host->tooltipView()->alpha(), 0.0);
    EXPECT_DOUBLE_EQ(host->tooltipTipView()->alpha(), 0.0);
    EXPECT_NE(host->tooltipView()->frame(), shown) << "moved to the last point once faded";

    host->setTooltipVisible(true, false, zx::Point(140, 50));
    shown = host->tooltipView()->frame();
    host->setTooltipVisible(false, false, zx::Point(250, 50));
    EXPECT_DOUBLE_EQ(host->tooltipView()->alpha(), 0.0);
    EXPECT_EQ(host->tooltipView()->frame(), shown) << "hidden at once, left where it was";
}

TEST_F(TooltipTest, HostWithoutChartMakesNoTooltip)
{
    auto host = makeHost(false);
    host->setTooltipVisible(true, true, zx::Point(10, 10));
    EXPECT_EQ(host->tooltipView(), nullptr);
    EXPECT_EQ(host->tooltipTipView(), nullptr);
    // The flag follows the request even when there is no chart to place a tooltip on, so it does
    // not prove that the tooltip views exist.
    EXPECT_TRUE(host->tooltipVisible());
}

TEST_F(TooltipTest, AttachedViewsOfTheBaseChart)
{
    UIBaseChartView chart(zx::Rect(0, 0, 300, 200));
    auto header = zx::View::create(zx::Rect(0, 0, 300, 30));
    auto other = zx::View::create();
    // Gives the column a sibling to be placed above; alone, it would be the last subview in any
    // case.
    chart.addSubview(other);
    // A value column without a header goes on top.
    auto labels = zx::View::create();
    chart.setLabelView(labels);
    EXPECT_EQ(chart.subviews().back().get(), labels.get());
    chart.setHeaderView(header);
    auto labels2 = zx::View::create();
    chart.setLabelView(labels2);
    EXPECT_EQ(labels->superview(), nullptr) << "the old column leaves the screen";
    auto& subs = chart.subviews();
    // Gives a view's index among the subviews, where a later index lies further in front. The list
    // is held by reference, so the index reflects the current order.
    auto pos = [&](const zx::View* v) {
        return std::find_if(subs.begin(), subs.end(), [&](auto& s) { return s.get() == v; }) - subs.begin();
    };
    EXPECT_EQ(pos(labels2.get()) + 1, pos(header.get())) << "directly below the header";
    chart.setHeaderView(nullptr);
    EXPECT_EQ(header->superview(), nullptr);
    EXPECT_EQ(chart.headerView(), nullptr);

    auto slider = zx::Slider::create();
    chart.setSliderView(slider);
    // The same setter turns touches off for a real slider but not for a plain view.
    EXPECT_FALSE(slider->isUserInteractionEnabled());
    auto plain = zx::View::create();
    chart.setSliderView(plain);
    EXPECT_TRUE(plain->isUserInteractionEnabled());

    chart.setState(1);
    EXPECT_EQ(chart.state(), 1);
    bool called = false;
    chart.setState(1, false, true, [&] { called = true; });
    EXPECT_EQ(chart.state(), 1);
    EXPECT_FALSE(called) << "the base never runs the callback";
}

}
