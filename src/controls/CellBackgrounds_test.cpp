/*
 * Checks by rendered pixels how cell backgrounds, the underlined button and the transparent
 * toolbar look, and how an image item treats its target. The tests add their views to the
 * fixture's white window, render a frame and sample it at chosen points. The toolbar test also
 * injects a tap and follows the target's lifetime through a weak pointer.
 */
#include "controls/CCFBarButtonItem.h"
#include "controls/ControlsTestSupport.h"
#include "controls/RoundedBackgroundSelectedGrayView.h"
#include "controls/RoundedBackgroundView.h"
#include "controls/TransparentToolbar.h"
#include "controls/UIUnderlinedButton.h"

#include "platform/ui/TableViewCell.h"

using namespace zx;

namespace {

struct CellBackgroundsTest : ControlsScreenFixture { };

const Color kGray205 = Color::fromRGB8(205, 205, 205);

TEST_F(CellBackgroundsTest, ASelectedCellIsFlatGreyWhateverItsPlaceInTheSection)
{
    struct Case {
        bool gray;
        bool first;
        bool single;
    };
    int y = 40;
    for (Case c : { Case { false, false, false }, Case { false, true, false }, Case { false, false, true },
             Case { true, true, true }, Case { true, false, false } }) {
        // Cells from earlier rounds stay in the window. They are 44 points high and start 60
        // apart, at 40, 100, 160, 220 and 280, so they do not overlap.
        auto cell = TableViewCell::create(TableViewCellStyle::Default);
        cell->setFrame(Rect(0, y, 375, 44));
        auto background = RoundedBackgroundView::create();
        background->setFirst(c.first);
        background->setSingle(c.single);
        cell->setBackgroundView(background);
        std::shared_ptr<RoundedBackgroundSelectedView> selected
            = c.gray ? RoundedBackgroundSelectedGrayView::create() : RoundedBackgroundSelectedView::create();
        selected->setFirst(c.first);
        selected->setSingle(c.single);
        cell->setSelectedBackgroundView(selected);
        cell->setSelected(true);
        window->addSubview(cell);
        auto image = frame();
        // Two points lie close to opposite corners and one in the middle, so a rounded corner or a
        // gradient would show up as a difference from the flat grey.
        for (Point p : { Point(2, y + 2), Point(187, y + 22), Point(372, y + 41) })
            EXPECT_TRUE(colorNear(colorAt(image, p), kGray205, 0.01)) << c.gray << c.first << c.single << p.x;
        y += 60;
    }
}

TEST_F(CellBackgroundsTest, TheNormalBackgroundKeepsItsSettingsButDrawsNothing)
{
    auto under = View::create(Rect(0, 0, 100, 100));
    under->setBackgroundColor(Color::red());
    window->addSubview(under);
    auto background = RoundedBackgroundView::create(Rect(0, 0, 100, 100));
    // The cell colour and the view's own background colour are separate settings: the first starts
    // white while the second is clear.
    EXPECT_EQ(background->cellBackgroundColor(), Color::white());
    EXPECT_EQ(background->backgroundColor(), Color::clear());
    background->setCellBackgroundColor(Color::blue());
    background->setFirst(true);
    EXPECT_EQ(background->cellBackgroundColor(), Color::blue());
    EXPECT_TRUE(background->first());
    under->addSubview(background);
    // The cell colour is blue by now, so red here shows that the stored colour is not painted.
    EXPECT_TRUE(colorNear(colorAt(frame(), Point(50, 50)), Color::red()));
}

TEST_F(CellBackgroundsTest, AnUnderlinedButtonDrawsALineUnderItsTitleAsWideAsTheTitle)
{
    auto button = UIUnderlinedButton::create(Rect(40, 200, 240, 44));
    button->setTitle(std::string("Privacy policy"));
    button->setTitleColor(Color::blue());
    window->addSubview(button);
    auto image = frame();
    Rect title = button->titleLabel()->frame();
    Rect line = button->underlineRect();
    EXPECT_DOUBLE_EQ(line.minY(), title.maxY() + button->titleLabel()->font().descender() + 1);
    EXPECT_DOUBLE_EQ(line.width(), title.width());
    // The title and line rectangles are in the button's coordinates, so the button's origin is
    // added before sampling the window.
    Point origin = button->frame().origin;
    // Sampled between letters' descenders: along the line it is blue, beyond its ends it is not.
    double y = origin.y + line.minY();
    // White, grey and black have equal blue and red and give 0. A line blended half with white
    // still gives 0.5 and passes.
    auto bluish = [](const Color& c) { return c.b - c.r > 0.4; };
    // The samples lie 2 points inside each end and 6 points outside, which leaves room for soft
    // edges.
    EXPECT_TRUE(bluish(colorAt(image, Point(origin.x + line.minX() + 2, y))));
    EXPECT_TRUE(bluish(colorAt(image, Point(origin.x + line.maxX() - 2, y))));
    EXPECT_TRUE(colorNear(colorAt(image, Point(origin.x + line.maxX() + 6, y)), Color::white()));
    EXPECT_TRUE(colorNear(colorAt(image, Point(origin.x + line.minX() - 6, y)), Color::white()));
}

struct Target {
    std::vector<Button*> senders;
    void refreshAction(Button& sender) { senders.push_back(&sender); }
};

TEST_F(CellBackgroundsTest, AnImageItemOnATransparentToolbarSendsItsActionToItsTarget)
{
    auto behind = View::create(Rect(0, 500, 375, 44));
    behind->setBackgroundColor(Color::red());
    window->addSubview(behind);
    auto toolbar = TransparentToolbar::create(Rect(0, 500, 375, 44));
    EXPECT_FALSE(toolbar->isOpaque());
    EXPECT_TRUE(toolbar->isTranslucent());

    auto target = std::make_shared<Target>();
    std::weak_ptr<Target> weakTarget = target;
    auto icon = Image::filled(Size(30, 24), 1, Color::blue());
    auto item = CCFBarButtonItem::create(icon, target, &Target::refreshAction);
    // From here on the item alone owns the target, so the weak pointer shows whether the item
    // really keeps it alive.
    target.reset();
    EXPECT_FALSE(weakTarget.expired());
    ASSERT_TRUE(item->button());
    EXPECT_EQ(item->button()->frame(), Rect(0, 0, 30, 24));
    EXPECT_EQ(item->customView().get(), item->button());
    toolbar->setItems({ item });
    window->addSubview(toolbar);

    auto image = frame();
    // The button sits somewhere inside the toolbar, so its bounds are converted all the way up.
    // The pixel lookup and the tap below both work in screen points.
    Rect itemFrame = item->button()->convertRectToView(item->button()->bounds(), nullptr);
    EXPECT_TRUE(colorNear(colorAt(image, itemFrame.center()), Color::blue()));
    // Outside the item the toolbar shows what lies behind it.
    EXPECT_TRUE(colorNear(colorAt(image, Point(360, 522)), Color::red()));
    // One point below the toolbar's upper edge, where a hairline would be drawn if the bar had
    // one.
    EXPECT_TRUE(colorNear(colorAt(image, Point(200, 501)), Color::red()));

    host.tap(itemFrame.center());
    // The item still holds the target, so lock() does not give null here.
    ASSERT_EQ(weakTarget.lock()->senders.size(), 1u);
    EXPECT_EQ(weakTarget.lock()->senders[0], item->button());

    // The toolbar shares ownership of the item, so both it and the local pointer must let go
    // before the item, and with it the target, is destroyed.
    toolbar->setItems({});
    item.reset();
    EXPECT_TRUE(weakTarget.expired());
}

TEST_F(CellBackgroundsTest, AnImageItemWithoutAnImageHasAnEmptyButton)
{
    auto target = std::make_shared<Target>();
    CCFBarButtonItem item(nullptr, target, [](Button&) {});
    // A null image must give a button of zero size instead of being dereferenced.
    EXPECT_EQ(item.button()->frame().size, Size(0, 0));
}

}
