/*
 * Checks the tab bar inside a window: the tab frames, the path of a touch through the delegate to
 * the selection and the arrow, and the drawn pixels of selected and plain tabs. TabOwner plays the
 * delegate, recording each index and selecting that tab. Each test builds its bar with makeBar,
 * which also runs a frame so that the layout is done before anything is read.
 */
#include "controls/ControlsTestSupport.h"
#include "controls/UISimpleTabBar.h"

#include <vector>

using namespace zx;

namespace {

// Selects what is tapped, as the tide page does.
struct TabOwner : UISimpleTabBarDelegate {
    std::vector<int> taps;
    void tabBarDidSelectTabAtIndex(UISimpleTabBar& bar, int index) override
    {
        taps.push_back(index);
        bar.setSelectedTab(bar.tabs()[size_t(index)].get(), true);
    }
};

struct TabBarTest : ControlsScreenFixture {
    std::shared_ptr<UISimpleTabBar> bar;
    TabOwner owner;

    void makeBar(double width, int count)
    {
        bar = UISimpleTabBar::create(Rect(10, 400, width, 50));
        bar->setDelegate(&owner);
        const char* icons[] = { "tidegraphbtn.png", "tideroundbtn.png", "tidetablebtn.png" };
        std::vector<std::shared_ptr<UISimpleTab>> tabs;
        // The three icons repeat when more than three tabs are asked for.
        for (int k = 0; k < count; ++k)
            tabs.push_back(UISimpleTab::initWithIconImageName(icons[k % 3]));
        bar->setTabs(tabs);
        window->addSubview(bar);
        // Tabs get their frames and their superview only in layoutSubviews, so a frame must run
        // before the tests read them.
        frame();
    }
    // A tab's centre is in the bar's coordinates, so it is converted before it can serve as a tap
    // position.
    Point tabCentre(int index) { return bar->convertPointToView(bar->tabs()[size_t(index)]->center(), nullptr); }
};

TEST_F(TabBarTest, TabsShareTheWidthWithTwoPointGaps)
{
    struct Case {
        double width;
        int count;
        std::vector<Rect> frames;
    };
    // For 300 points and 2 tabs the width is (300 - 6) / 2 = 147, and the second tab starts at 2 +
    // 147 + 2 = 151.
    const Case cases[] = {
        { 300, 2, { Rect(2, 0, 147, 50), Rect(151, 0, 147, 50) } },
        { 320, 3, { Rect(2, 0, 104, 50), Rect(108, 0, 104, 50), Rect(214, 0, 104, 50) } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.count);
        makeBar(c.width, c.count);
        ASSERT_EQ(bar->tabs().size(), c.frames.size());
        for (size_t k = 0; k < c.frames.size(); ++k) {
            EXPECT_EQ(bar->tabs()[k]->frame(), c.frames[k]);
            EXPECT_EQ(bar->tabs()[k]->superview(), bar.get());
        }
        // The next case builds a new bar in the same window, so this one is taken out first.
        bar->removeFromSuperview();
    }
}

TEST_F(TabBarTest, ATouchOnlyAsksTheDelegateWhichSelectsAndMovesTheArrow)
{
    makeBar(300, 3);
    EXPECT_EQ(bar->selectedTab(), nullptr);
    ASSERT_TRUE(bar->arrow()->image());
    double arrowH = bar->arrow()->frame().height();
    EXPECT_DOUBLE_EQ(bar->arrow()->frame().y(), 2 - arrowH);

    host.tap(tabCentre(2));
    EXPECT_EQ(owner.taps, std::vector<int>({ 2 }));
    EXPECT_EQ(bar->selectedTab(), bar->tabs()[2].get());
    EXPECT_TRUE(bar->tabs()[2]->isSelected());
    EXPECT_FALSE(bar->tabs()[0]->isSelected());
    // The arrow moves for 0.2 seconds; 0.3 lets the animation finish before its place is checked.
    step(0.3);
    EXPECT_DOUBLE_EQ(bar->arrow()->center().x, bar->tabs()[2]->center().x);

    // The selected tab tapped again is reported again; the arrow stays.
    host.tap(tabCentre(2));
    EXPECT_EQ(owner.taps, std::vector<int>({ 2, 2 }));
    EXPECT_DOUBLE_EQ(bar->arrow()->center().x, bar->tabs()[2]->center().x);

    // Without animation the arrow is in place when the call returns, so no step is needed. The
    // delegate is not involved here.
    bar->setSelectedTab(bar->tabs()[0].get(), false);
    EXPECT_DOUBLE_EQ(bar->arrow()->center().x, bar->tabs()[0]->center().x);
    EXPECT_TRUE(bar->tabs()[0]->isSelected());
    EXPECT_FALSE(bar->tabs()[2]->isSelected());
}

TEST_F(TabBarTest, TheSelectedTabShowsItsFaceAndItsSelectedIcon)
{
    makeBar(300, 2);
    bar->setSelectedTab(bar->tabs()[1].get(), false);
    auto image = frame();
    Rect selected = bar->convertRectToView(bar->tabs()[1]->frame(), nullptr);
    Rect plain = bar->convertRectToView(bar->tabs()[0]->frame(), nullptr);
    // Lower half: the grey face of the selected tab over the bar's black.
    EXPECT_TRUE(
        colorNear(colorAt(image, Point(selected.minX() + 10, selected.maxY() - 3)), Color::fromRGB8(24, 24, 24), 0.02));
    EXPECT_TRUE(colorNear(colorAt(image, Point(plain.minX() + 10, plain.maxY() - 3)), Color::black(), 0.02));
    EXPECT_EQ(UISimpleTab::selectedImageName("tidegraphbtn.png"), "tidegraphbtn-selected.png");
    // The tab at index 1 was made with the second icon, tideroundbtn.png.
    EXPECT_EQ(bar->tabs()[1]->imageForState(ControlStateSelected), Image::named("tideroundbtn-selected"));
    // The icon is centred in the tab.
    Rect icon = bar->tabs()[1]->imageView()->frame();
    EXPECT_NEAR(icon.midX(), bar->tabs()[1]->bounds().width() / 2, 1);
    // The bar is 50 points high and its tabs fill that height, so the middle is 25.
    EXPECT_NEAR(icon.midY(), 25, 1);
    // Highlighting does nothing.
    bar->tabs()[0]->setHighlighted(true);
    EXPECT_FALSE(bar->tabs()[0]->isHighlighted());
}

} // namespace
