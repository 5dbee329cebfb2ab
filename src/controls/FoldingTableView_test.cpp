/*
 * Drives a folding table on a test screen with real taps and a stepped clock, and checks row
 * counts, header signs and what the owner hears. Most tests call makeTable, which wires one Owner
 * as data source and delegate and lays the table out once; the tap delegate is set only where a
 * test needs it. Time matters, because a long section unfolds in two parts 0.3 seconds apart. The
 * counts rest on rows 35 high: a table of 350 takes 10 of them.
 */
#include "controls/ControlsTestSupport.h"
#include "controls/FoldingTableView.h"

#include "platform/ui/Button.h"
#include "platform/ui/Switch.h"

#include <string>
#include <vector>

using namespace zx;

namespace {

// An owner with titled sections ("Title|Detail" allowed) or, for untitled
// ones, header views of its own.
struct Owner : TableViewDataSource, TableViewDelegate, TapDelegate {
    // One entry per section, in step with rows; an entry without a value makes the owner supply
    // the header view.
    std::vector<std::optional<std::string>> titles;
    std::vector<int> rows;
    double rowHeight { 35 };
    std::vector<IndexPath> selected;
    std::vector<std::string> taps;
    // Counts only the update calls for headers, not the first set-up of one.
    int refreshes { 0 };

    int numberOfSectionsInTableView(TableView&) override { return int(titles.size()); }
    int numberOfRowsInSection(TableView&, int section) override { return rows[size_t(section)]; }
    std::shared_ptr<TableViewCell> cellForRowAtIndexPath(TableView& tv, const IndexPath& ip) override
    {
        auto cell = tv.dequeueReusableCellWithIdentifier("Cell");
        if (!cell)
            cell = TableViewCell::create(TableViewCellStyle::Default, "Cell");
        // Set on reused cells as well, so each cell follows the current rowHeight.
        cell->setFrame(Rect(0, 0, 320, rowHeight));
        cell->textLabel()->setText("Row " + std::to_string(ip.section) + "." + std::to_string(ip.row));
        return cell;
    }
    std::optional<std::string> titleForHeaderInSection(TableView&, int section) override
    {
        return titles[size_t(section)];
    }
    double heightForRowAtIndexPath(TableView&, const IndexPath&) override { return rowHeight; }
    std::shared_ptr<View> viewForHeaderInSection(TableView&, int section) override
    {
        // No view for a titled section leaves the table to build the header from the title.
        if (titles[size_t(section)])
            return nullptr;
        auto header = View::create(Rect(0, 0, 320, 30));
        header->setBackgroundColor(Color::blue());
        return header;
    }
    void didSelectRowAtIndexPath(TableView&, const IndexPath& ip) override { selected.push_back(ip); }
    void tappedWithIdentifier(View*, const std::string& identifier) override { taps.push_back(identifier); }
    void viewForHeaderInSectionEx(TableView&, int, View*, bool blUpdateOnly) override
    {
        refreshes += blUpdateOnly ? 1 : 0;
    }
};

// A switch in a header that takes header taps itself.
struct HeaderSwitch : Switch, TapDelegate {
    using Switch::Switch;
    int touches { 0 };
    void touchesEnded(const TouchSet& touches_, const Event* event) override
    {
        // Counted before the base call, so a test can tell that the switch got the touch.
        ++touches;
        Switch::touchesEnded(touches_, event);
    }
};

struct FoldingTableTest : ControlsScreenFixture {
    Owner owner;
    std::shared_ptr<FoldingTableView> table;

    void makeTable(std::vector<std::optional<std::string>> titles, std::vector<int> rows, double height = 350)
    {
        owner.titles = std::move(titles);
        owner.rows = std::move(rows);
        table = FoldingTableView::create(Rect(0, 0, 320, height));
        table->setDataSource(&owner);
        table->setDelegate(&owner);
        // Fading is off by default here; the fading test turns it on itself.
        table->setM_blAutoHideItemUnderSection(false);
        window->addSubview(table);
        table->reloadData();
        // Lays the table out, so headers and cells exist before a test asks for them.
        frame();
    }
    Point headerPoint(int section)
    {
        Rect r = table->rectForHeaderInSection(section);
        // Window coordinates, as the host's taps need. Ask again after a fold, since headers below
        // it move.
        return table->convertPointToView(Point(r.midX(), r.midY()), nullptr);
    }
    std::string indicator(int section)
    {
        auto* controller = table->headerControllerForSection(section);
        // The "?" matches neither sign, so a missing header or label fails the comparison.
        return controller && controller->collapsedIndicatorLabel() ? controller->collapsedIndicatorLabel()->text()
                                                                   : "?";
    }
};

// The section has the key "Places|3", bar and detail included, while its labels show the two
// halves apart. Tapping once folds it, and tapping again brings back as many rows as the owner
// then has.
TEST_F(FoldingTableTest, AHeaderTapFoldsTheSectionAndDropsRowsInsertedMeanwhile)
{
    makeTable({ "Places|3", "Layers" }, { 3, 2 });
    ASSERT_TRUE(table->headerControllerForSection(0));
    EXPECT_EQ(table->headerControllerForSection(0)->titleText(), "Places");
    EXPECT_EQ(table->headerControllerForSection(0)->detailText(), "3");
    EXPECT_EQ(indicator(0), "\u2013");
    EXPECT_EQ(table->numberOfRowsInSection(0), 3);
    ASSERT_TRUE(table->cellForRowAtIndexPath(IndexPath(0, 0)));

    table->setM_tapDelegate(&owner);
    host.tap(headerPoint(0));
    frame();
    EXPECT_EQ(table->numberOfRowsInSection(0), 0);
    EXPECT_EQ(table->headerTitleToIsCollapsedMap().at("Places|3"), true);
    EXPECT_EQ(indicator(0), "+");
    EXPECT_EQ(owner.taps, std::vector<std::string>({ "Places|3" }));
    EXPECT_EQ(table->cellForRowAtIndexPath(IndexPath(0, 0)), nullptr);
    // The second section moved up under the first header.
    EXPECT_DOUBLE_EQ(table->rectForHeaderInSection(1).y(), table->rectForHeaderInSection(0).maxY());

    // The owner's count grows to 4 while the section is folded. The insert must leave the table's
    // count at 0, and the new row appears with the others on unfolding.
    owner.rows[0] = 4;
    table->insertRowsAtIndexPaths({ IndexPath(0, 3), IndexPath(1, 2) }, TableViewRowAnimation::None);
    owner.rows[1] = 3;
    EXPECT_EQ(table->numberOfRowsInSection(0), 0);

    host.tap(headerPoint(0));
    // Longer than the 0.3 second delay, so animation and any rows held back are done.
    step(0.5);
    EXPECT_EQ(table->numberOfRowsInSection(0), 4);
    EXPECT_EQ(indicator(0), "\u2013");
    auto image = frame();
    // The first row of the unfolded section shows under its header.
    Rect row = table->convertRectToView(table->rectForRowAtIndexPath(IndexPath(0, 0)), nullptr);
    // Sampled 5 points in from the right edge, away from the row's text.
    EXPECT_TRUE(colorNear(colorAt(image, Point(row.maxX() - 5, row.midY())), Color::white()));
}

// At 350 high with rows of 35, 10 of the 40 rows come at once. At 0.25 seconds the other 30 are
// still held back; at 0.35 the delay of 0.3 has passed and the override is back to -1.
TEST_F(FoldingTableTest, ALongSectionUnfoldsATableHeightFirstAndTheRestAfterThreeTenths)
{
    makeTable({ "Short", "Forty", "Tail" }, { 2, 40, 1 });
    table->setIsCollapsed(true, "Forty");
    EXPECT_EQ(table->numberOfRowsInSection(1), 0);

    table->setIsCollapsed(false, "Forty");
    EXPECT_EQ(table->numberOfRowsInSection(1), 10);
    EXPECT_EQ(table->temporaryRowCountOverrideSectionIdx(), 1);
    EXPECT_TRUE(table->hasRowsPending());
    host.advance(0.25);
    EXPECT_EQ(table->numberOfRowsInSection(1), 10);
    host.advance(0.1);
    EXPECT_EQ(table->numberOfRowsInSection(1), 40);
    EXPECT_EQ(table->temporaryRowCountOverrideSectionIdx(), -1);
    EXPECT_FALSE(table->hasRowsPending());
}

// Folding 0.1 seconds into the delay has to cancel the waiting rows, or they would be inserted
// into a folded section.
TEST_F(FoldingTableTest, FoldingAgainBeforeTheRestCameInLeavesTheTableConsistent)
{
    makeTable({ "Short", "Forty" }, { 2, 40 });
    table->setIsCollapsed(true, "Forty");
    table->setIsCollapsed(false, "Forty");
    ASSERT_EQ(table->numberOfRowsInSection(1), 10);
    host.advance(0.1);
    table->setIsCollapsed(true, "Forty");
    EXPECT_EQ(table->numberOfRowsInSection(1), 0);
    EXPECT_FALSE(table->hasRowsPending());
    // Well past the delay, so a timer left running would have fired by now.
    host.advance(1);
    frame();
    EXPECT_EQ(table->numberOfRowsInSection(1), 0);
    EXPECT_TRUE(table->isSectionCollapsed(1));
    EXPECT_EQ(indicator(1), "+");

    // Unfolding again starts over: a table height now, the rest later.
    table->setIsCollapsed(false, "Forty");
    EXPECT_EQ(table->numberOfRowsInSection(1), 10);
    host.advance(0.35);
    EXPECT_EQ(table->numberOfRowsInSection(1), 40);
    // A reload keeps all 40 rows and does not start over with the first 10.
    table->reloadData();
    EXPECT_EQ(table->numberOfRowsInSection(1), 40);
}

// The table tracks held-back rows for one section at a time. With 700 / 35 = 20 rows of A showing,
// unfolding B must first bring in A's other 20.
TEST_F(FoldingTableTest, UnfoldingAnotherSectionSettlesTheRowsStillWaiting)
{
    makeTable({ "A", "B" }, { 40, 3 }, 700);
    table->setIsCollapsed(true, "A");
    table->setIsCollapsed(true, "B");
    table->setIsCollapsed(false, "A");
    EXPECT_EQ(table->numberOfRowsInSection(0), 20);
    table->setIsCollapsed(false, "B");
    EXPECT_EQ(table->numberOfRowsInSection(0), 40);
    EXPECT_EQ(table->numberOfRowsInSection(1), 3);
    // The old delay runs out here and must not add A's rows a second time.
    host.advance(1);
    EXPECT_EQ(table->numberOfRowsInSection(0), 40);
}

// The target is the fifth row, or the last if there are fewer: index 4 of 12 rows, index 2 of 3.
// The top section alone is 12 * 35 = 420 high in a table of 200, so the target is out of sight
// until the table scrolls.
TEST_F(FoldingTableTest, UnfoldingTheLastSectionScrollsToItsFifthOrLastRow)
{
    struct Case {
        int rows;
        int expectedRow;
    };
    for (Case c : { Case { 12, 4 }, Case { 3, 2 } }) {
        SCOPED_TRACE(c.rows);
        makeTable({ "Top", "Bottom" }, { 12, c.rows }, 200);
        table->setIsCollapsed(true, "Bottom");
        table->setContentOffset(Point(0, 0));
        table->setIsCollapsed(false, "Bottom");
        step(1);
        Rect row = table->rectForRowAtIndexPath(IndexPath(1, c.expectedRow));
        Rect visible(table->contentOffset(), table->bounds().size);
        // A point just inside the row's lower edge, so the row must be visible down to its bottom.
        EXPECT_TRUE(visible.contains(Point(row.midX(), row.maxY() - 1)));
        EXPECT_GT(table->contentOffset().y, 0);
        // The next case adds a new table to the same window.
        table->removeFromSuperview();
    }
}

// Headers without a title get their key from the view's tag, here "Tag 0" and "Tag 1". The switch
// covers x from 250 to 301, so a tap at 270 hits it and one at 40 hits the bare header.
TEST_F(FoldingTableTest, ASwitchInAHeaderTakesTheTapAndNothingFolds)
{
    makeTable({ std::nullopt, std::nullopt }, { 2, 2 });
    table->setM_tapDelegate(&owner);
    auto* controller = table->headerControllerForSection(1);
    ASSERT_TRUE(controller);
    EXPECT_EQ(controller->fullTitle(), "Tag 1");
    EXPECT_EQ(table->keyForSection(0), "Tag 0");
    auto toggle = std::make_shared<HeaderSwitch>(Rect(250, 0, 51, 30));
    controller->view()->addSubview(toggle);
    frame();

    Rect header = table->convertRectToView(table->rectForHeaderInSection(1), nullptr);
    host.tap(Point(header.minX() + 270, header.midY()));
    // Exactly one: the switch must not get the tap both directly and through the recognizer.
    EXPECT_EQ(toggle->touches, 1);
    EXPECT_EQ(table->numberOfRowsInSection(1), 2);
    EXPECT_TRUE(owner.taps.empty());

    host.tap(Point(header.minX() + 40, header.midY()));
    EXPECT_EQ(table->numberOfRowsInSection(1), 0);
    EXPECT_EQ(owner.taps, std::vector<std::string>({ "Tag 1" }));

    // Headers shown again are refreshed by the owner.
    int before = owner.refreshes;
    table->reloadData();
    frame();
    EXPECT_GT(owner.refreshes, before);
    // The folded state belongs to the key "Tag 1", so it outlasts the reload.
    EXPECT_EQ(table->numberOfRowsInSection(1), 0);
}

// Turning tap folding off stops only the fold; the tap delegate still gets the key.
TEST_F(FoldingTableTest, WithTapFoldingOffATapOnlyTellsTheTapDelegate)
{
    makeTable({ "One" }, { 3 });
    table->setM_tapDelegate(&owner);
    table->setBlDisableTapHeader(true);
    host.tap(headerPoint(0));
    EXPECT_EQ(table->numberOfRowsInSection(0), 3);
    EXPECT_EQ(owner.taps, std::vector<std::string>({ "One" }));
}

TEST_F(FoldingTableTest, AButtonInAHeaderTakesItsOwnTapAndTheSectionStays)
{
    makeTable({ std::nullopt }, { 2 });
    table->setM_tapDelegate(&owner);
    int pressed = 0;
    auto button = Button::create(ButtonType::Custom, Rect(270, 0, 40, 30));
    button->addAction([&](Control&, ControlEvents) { ++pressed; }, ControlEventTouchUpInside);
    // FoldingTableView has a private method of the same name that hides the public one of the base
    // class, hence the cast.
    static_cast<TableView&>(*table).headerViewForSection(0)->addSubview(button);
    frame();
    Rect header = table->convertRectToView(table->rectForHeaderInSection(0), nullptr);
    // The button spans x from 270 to 310, so 290 lies inside it.
    host.tap(Point(header.minX() + 290, header.midY()));
    EXPECT_EQ(pressed, 1);
    EXPECT_EQ(table->numberOfRowsInSection(0), 2);
    EXPECT_TRUE(owner.taps.empty());
    // Beside the button the header still folds.
    host.tap(Point(header.minX() + 40, header.midY()));
    EXPECT_EQ(table->numberOfRowsInSection(0), 0);
}

// Selecting or scrolling to a row needs the row to exist, so the table unfolds the section first.
// Three rows fit into the table height and come at once, with no wait for the delay.
TEST_F(FoldingTableTest, SelectingARowOfAFoldedSectionUnfoldsItFirst)
{
    makeTable({ "One", "Two" }, { 3, 3 });
    table->setIsCollapsed(true, "Two");
    ASSERT_EQ(table->numberOfRowsInSection(1), 0);
    table->selectRowAtIndexPath(IndexPath(1, 2), false, TableViewScrollPosition::None);
    EXPECT_EQ(table->numberOfRowsInSection(1), 3);
    EXPECT_EQ(table->indexPathForSelectedRow(), IndexPath(1, 2));
    EXPECT_FALSE(table->isSectionCollapsed(1));

    table->setIsCollapsed(true, "Two");
    // Row -1 names no row, yet the request still unfolds the section.
    table->scrollToRowAtIndexPath(IndexPath(1, -1), TableViewScrollPosition::Top, false);
    EXPECT_EQ(table->numberOfRowsInSection(1), 3);

    // A tap on a row still reaches the owner through the table.
    frame();
    Rect row = table->convertRectToView(table->rectForRowAtIndexPath(IndexPath(0, 1)), nullptr);
    host.tap(Point(row.midX(), row.midY()));
    // Only the tapped row is listed: the selection made in code above did not reach the owner's
    // callback.
    EXPECT_EQ(owner.selected, std::vector<IndexPath>({ IndexPath(0, 1) }));
}

// The state is recorded before there is a data source. Once the section with the title "Later"
// turns up, it starts out folded, with no rows and a "+".
TEST_F(FoldingTableTest, AStateSetForAKeyNotYetSeenWaitsForItsSection)
{
    owner.titles = { "Later" };
    owner.rows = { 4 };
    table = FoldingTableView::create(Rect(0, 0, 320, 300));
    table->setIsCollapsed(true, "Later");
    table->setDataSource(&owner);
    table->setDelegate(&owner);
    window->addSubview(table);
    frame();
    EXPECT_EQ(table->numberOfRowsInSection(0), 0);
    EXPECT_EQ(indicator(0), "+");
}

TEST_F(FoldingTableTest, HeaderTextsSplitAtTheBarAndTheTitleSetsTheHeight)
{
    auto controller = FoldingTableViewHeaderViewController::initWithNibName("FoldingTableViewHeaderViewPlain");
    // Asking for the view loads the layout, which fills in the labels checked next.
    View* view = controller->view();
    ASSERT_TRUE(controller->titleLabel());
    EXPECT_EQ(controller->titleText(), "");
    double empty = view->frame().height();
    FoldingTableView::setTextOnFoldingTableViewHeaderViewController(*controller, "Radar|On");
    EXPECT_EQ(controller->fullTitle(), "Radar|On");
    EXPECT_EQ(controller->titleText(), "Radar");
    EXPECT_EQ(controller->detailText(), "On");
    double oneLine = view->frame().height();
    EXPECT_GT(oneLine, empty);
    // The empty title left the label at height 0, so the header's whole growth equals the label's
    // new height.
    EXPECT_DOUBLE_EQ(oneLine - empty, controller->titleLabel()->frame().height());
    // Two lines at most.
    controller->setTitleText(std::string(300, 'w') + " " + std::string(300, 'w') + " " + std::string(300, 'w'));
    EXPECT_NEAR(controller->titleLabel()->frame().height(), 2 * controller->titleLabel()->font().lineHeight(), 1e-6);
    FoldingTableView::setTextOnFoldingTableViewHeaderViewController(*controller, "Plain");
    EXPECT_EQ(controller->titleText(), "Plain");

    FoldingTableView grouped(Rect(0, 0, 320, 200), TableViewStyle::Grouped);
    EXPECT_EQ(grouped.getHeaderViewNibName(), "FoldingTableViewHeaderViewGrouped");
    EXPECT_EQ(FoldingTableView().getHeaderViewNibName(), "FoldingTableViewHeaderViewPlain");
}

// With the offset at 88.5, row 2 ends 105 below the header's resting bottom edge, so 105 - 88.5 =
// 16.5 of its 35 points show below the sticky header: an alpha of about 0.47. Row 1 is fully
// covered and gets 0, while rows 3 and 8 are clear of the header and get 1.
TEST_F(FoldingTableTest, RowsUnderTheStickyHeaderFadeOnlyWhenAsked)
{
    makeTable({ "Many" }, { 30 });
    auto alphaOfRow = [&](int row) {
        auto* cell = table->cellForRowAtIndexPath(IndexPath(0, row));
        // The -1 marks a row without a cell, which an alpha of 0 could not be told from.
        return cell ? cell->alpha() : -1.0;
    };
    // Two and a half rows: 70 + 17.5 = 87.5.
    const double offset = 2 * 35 + 35 / 2.0;
    table->setContentOffset(Point(0, offset));
    frame();
    EXPECT_DOUBLE_EQ(alphaOfRow(2), 1);

    table->setM_blAutoHideItemUnderSection(true);
    // One point further, so that the offset really changes after fading is turned on.
    table->setContentOffset(Point(0, offset + 1));
    frame();
    double header = table->rectForHeaderInSection(0).height();
    ASSERT_GT(header, 0);
    double headerBottom = offset + 1 + header;
    for (int row : { 1, 2, 3, 8 }) {
        double expected
            = std::clamp((table->rectForRowAtIndexPath(IndexPath(0, row)).maxY() - headerBottom) / 35, 0.0, 1.0);
        EXPECT_NEAR(alphaOfRow(row), expected, 1e-9) << row;
    }
    EXPECT_LT(alphaOfRow(2), 1);
    EXPECT_GT(alphaOfRow(2), 0);

    table->setM_blAutoHideItemUnderSection(false);
    table->setContentOffset(Point(0, offset));
    frame();
    // Turning fading off must also restore rows that were already faded.
    EXPECT_DOUBLE_EQ(alphaOfRow(2), 1);
}

} // namespace
