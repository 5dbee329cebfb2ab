/*
 * Drives a table view through an offscreen host with simulated taps, drags and time, then checks
 * what it shows, what it reports and which rows it names. A shared fixture puts a four-row table
 * in a window, with one object as both data source and delegate, whose log records the order of
 * the calls it gets. Time moves by a manual clock, so a test advances the host before it looks at
 * the outcome of an animation or a scroll. Expected positions rest on rows 44 points high, and
 * later tests swap in other data sources to cover sections, headers and object lifetime.
 */
#include "platform/hosts/OffscreenHost.h"
#include "platform/ui/Label.h"
#include "platform/ui/RefreshControl.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TableView.h"
#include "platform/ui/Window.h"

#include "platform/base/Clock.h"
#include "platform/runtime/RunLoop.h"

#include <cmath>
#include <gtest/gtest.h>

using namespace zx;

namespace {

// A list of names that the user may edit, keeping a log of what the table told it.
struct NameList : TableViewDataSource, TableViewDelegate {
    std::vector<std::string> names;
    // Commits, moves, selections and deselections share this one log, so an empty log proves that
    // none of them happened.
    std::vector<std::string> log;
    // Counts the cells created rather than reused, which lets the scrolling test see whether reuse
    // works.
    int cellsMade { 0 };

    int numberOfRowsInSection(TableView&, int) override { return int(names.size()); }
    std::shared_ptr<TableViewCell> cellForRowAtIndexPath(TableView& table, const IndexPath& ip) override
    {
        // Comes back null when there is no cell to reuse, and then a new one is made under the
        // same identifier so that it can be found again later.
        auto cell = table.dequeueReusableCellWithIdentifier("Name");
        if (!cell) {
            cell = TableViewCell::create(TableViewCellStyle::Value1, "Name");
            ++cellsMade;
        }
        // Set on new and reused cells alike, since a reused cell still carries the text of the row
        // it showed before.
        cell->textLabel()->setText(names[size_t(ip.row)]);
        cell->setAccessoryType(TableViewCellAccessoryType::DisclosureIndicator);
        return cell;
    }
    bool canMoveRowAtIndexPath(TableView&, const IndexPath&) override { return true; }
    void commitEditingStyle(TableView& table, TableViewCellEditingStyle style, const IndexPath& ip) override
    {
        log.push_back("commit delete " + std::to_string(ip.row));
        if (style != TableViewCellEditingStyle::Delete)
            return;
        // The data shrinks before the table hears of it, so numberOfRowsInSection already answers
        // the new count, 3 instead of 4, when the table asks during the deletion.
        names.erase(names.begin() + ip.row);
        table.deleteRowsAtIndexPaths({ ip }, TableViewRowAnimation::Fade);
    }
    void moveRowAtIndexPath(TableView&, const IndexPath& from, const IndexPath& to) override
    {
        log.push_back("move " + std::to_string(from.row) + " to " + std::to_string(to.row));
        auto name = names[size_t(from.row)];
        names.erase(names.begin() + from.row);
        // The target row counts positions after the removal, so erasing first and inserting at
        // to.row needs no correction. Moving 0 to 2 turns Oslo, Bergen, Tromsø, Bodø into Bergen,
        // Tromsø, Bodø and then Bergen, Tromsø, Oslo, Bodø.
        names.insert(names.begin() + to.row, name);
    }
    void didSelectRowAtIndexPath(TableView&, const IndexPath& ip) override
    {
        log.push_back("select " + std::to_string(ip.row));
    }
    void didDeselectRowAtIndexPath(TableView&, const IndexPath& ip) override
    {
        log.push_back("deselect " + std::to_string(ip.row));
    }
};

// Members are built in this order and destroyed in reverse: the clock is in place before the
// window and the table, and the list goes before the table that points at it, which relies on the
// list detaching itself.
struct TableFixture : ::testing::Test {
    ScopedManualClock clock;
    std::shared_ptr<Window> window = Window::create(Screen::mainScreen().bounds());
    OffscreenHost host;
    std::shared_ptr<TableView> table = TableView::create(Rect(0, 0, 320, 440));
    NameList list;

    TableFixture()
    {
        window->makeKeyAndVisible();
        list.names = { "Oslo", "Bergen", "Tromsø", "Bodø" };
        table->setDataSource(&list);
        table->setDelegate(&list);
        window->addSubview(table);
        // Draws a first frame so that each test starts from a table already on screen; the first
        // test reads the shown names straight away.
        host.renderFrame();
    }
    // Runs before any member is destroyed, so the main run loop is reset while the table, window
    // and clock still exist.
    ~TableFixture() override { RunLoop::main().reset(); }

    // The texts of the cells on screen, top to bottom.
    std::vector<std::string> shownNames()
    {
        auto cells = table->visibleCells();
        // Orders the cells by their position on screen, so the result does not depend on the order
        // in which visibleCells lists them.
        std::sort(cells.begin(), cells.end(),
            [](TableViewCell* a, TableViewCell* b) { return a->frame().y() < b->frame().y(); });
        std::vector<std::string> names;
        for (auto* cell : cells)
            names.push_back(cell->textLabel()->text());
        return names;
    }
    // Renders a new frame and reads one pixel from it. The point is in screen points and the image
    // in pixels, hence the scale: at a scale of 2, (300, 50) reads pixel (600, 100).
    Color colorAt(Point p)
    {
        auto image = host.renderFrame();
        double s = Screen::mainScreen().scale();
        return image->pixel(int(p.x * s), int(p.y * s));
    }
};

} // namespace

TEST_F(TableFixture, TapSelectsARowAndShowsItSelected)
{
    EXPECT_EQ(shownNames(), list.names);
    // Row 1 spans 44 to 88, so 66 is its middle; the tap at 110 below falls in row 2, which spans
    // 88 to 132.
    host.tap(Point(100, 66));
    EXPECT_EQ(table->indexPathForSelectedRow(), IndexPath(0, 1));
    EXPECT_EQ(colorAt(Point(300, 50)), Color::fromHex(0xd9d9d9));
    host.tap(Point(100, 110));
    // The old row is deselected before the new one is selected, and the log fixes that order.
    EXPECT_EQ(list.log, (std::vector<std::string> { "select 1", "deselect 1", "select 2" }));
    EXPECT_EQ(table->indexPathForRowAtPoint(Point(10, 150)), IndexPath(0, 3));
    // Four rows end at 176, so a point at 200 lies below the last one and has no index path.
    EXPECT_FALSE(table->indexPathForRowAtPoint(Point(10, 200)));

    // A selection made before the table first shows itself holds once it does.
    auto fresh = TableView::create(Rect(0, 0, 320, 440));
    fresh->setDataSource(&list);
    // Comes before any frame has been drawn for this table, so the selection has to be remembered
    // and applied when the cell for row 2 is made.
    fresh->selectRowAtIndexPath(IndexPath(0, 2), false, TableViewScrollPosition::None);
    window->addSubview(fresh);
    host.renderFrame();
    ASSERT_NE(fresh->cellForRowAtIndexPath({ 0, 2 }), nullptr);
    EXPECT_TRUE(fresh->cellForRowAtIndexPath({ 0, 2 })->isSelected());
}

TEST_F(TableFixture, EditModeDeletesAfterConfirmation)
{
    table->setEditing(true, true);
    host.advance(0.5);
    // The minus control of the second row brings up the delete button; the row stays.
    host.tap(Point(19, 66));
    // The first tap on the minus control only asks for confirmation: the data source is not called
    // until the delete button itself is tapped.
    ASSERT_EQ(table->rowShowingDeleteConfirmation(), IndexPath(0, 1));
    auto* button = table->cellForRowAtIndexPath({ 0, 1 })->deleteConfirmationButton();
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->currentTitle(), "Delete");
    host.advance(0.3);
    EXPECT_EQ(colorAt(Point(316, 50)), Color::fromHex(0xff3b30));
    EXPECT_TRUE(list.log.empty());

    // A tap elsewhere puts the button away without deleting.
    host.tap(Point(150, 150));
    EXPECT_FALSE(table->rowShowingDeleteConfirmation());
    // The tap at 150 lands in row 3, yet the log stays empty: it dismissed the button and did not
    // select the row either.
    EXPECT_TRUE(list.log.empty());

    host.tap(Point(19, 66));
    host.advance(0.3);
    // This point is inside the delete button at the right end of row 1, so the tap confirms and
    // commitEditingStyle removes Bergen.
    host.tap(Point(300, 66));
    host.advance(0.5);
    EXPECT_EQ(list.log, (std::vector<std::string> { "commit delete 1" }));
    EXPECT_EQ(shownNames(), (std::vector<std::string> { "Oslo", "Tromsø", "Bodø" }));
    // The table's own row count has to follow the data, 4 less the deleted one.
    EXPECT_EQ(table->numberOfRowsInSection(0), 3);
}

TEST_F(TableFixture, EditModeReordersByTheGrip)
{
    // The grip takes part in edit mode only with canMoveRowAtIndexPath answering true, as NameList
    // does.
    table->setEditing(true);
    host.renderFrame();
    // Take the first row by its grip and drop it below the third.
    host.drag(Point(301, 22), Point(301, 124), 10, 0.5);
    host.advance(0.5);
    // The drag goes from 22, the middle of row 0, down 102 points to 124, inside row 2 at 88 to
    // 132. One move is reported for the whole drag, not one for each row passed.
    EXPECT_EQ(list.log, (std::vector<std::string> { "move 0 to 2" }));
    EXPECT_EQ(list.names, (std::vector<std::string> { "Bergen", "Tromsø", "Oslo", "Bodø" }));
    // The table rearranged its cells itself and the list rearranged its names in
    // moveRowAtIndexPath; equal results show that both read the target row the same way.
    EXPECT_EQ(shownNames(), list.names);
    EXPECT_DOUBLE_EQ(table->contentOffset().y, 0); // the drag did not scroll the table

    // Let go where it was taken, a row moves nowhere and the data source hears nothing.
    host.drag(Point(301, 66), Point(301, 70), 4, 0.2);
    host.advance(0.5);
    // From 66 to 70 the grip stays within row 1, so the log still holds just the earlier move.
    EXPECT_EQ(list.log.size(), 1u);
}

TEST_F(TableFixture, ScrollingReusesCellsAndReloadPicksUpChanges)
{
    for (int i = 0; i < 100; ++i)
        list.names.push_back("Place " + std::to_string(i));
    table->reloadData();
    host.renderFrame();
    // Taken after the reload and a frame, so the cells that fill the screen, about ten rows of 44
    // in 440 points, are already counted.
    int madeAtStart = list.cellsMade;
    for (int i = 0; i < 3; ++i) {
        // Each drag covers 340 points upwards, 1020 in all or a little over 23 rows, which leaves
        // a margin for the check that the first visible row is past 15. The three seconds after
        // each let the scrolling come to rest.
        host.drag(Point(160, 400), Point(160, 60), 10, 0.1);
        host.advance(3);
    }
    auto visible = table->indexPathsForVisibleRows();
    ASSERT_FALSE(visible.empty());
    EXPECT_GT(visible.front().row, 15);
    // More than 15 rows have passed by, so without reuse far more than two further cells would
    // have been made.
    EXPECT_LE(list.cellsMade, madeAtStart + 2);
    EXPECT_EQ(shownNames().front(), list.names[size_t(visible.front().row)]);

    table->scrollToRowAtIndexPath({ 0, 50 }, TableViewScrollPosition::Top, false);
    // 104 rows make 4576 points, and the largest offset at a height of 440 is 4136. Row 50 at 2200
    // can therefore reach the very top.
    EXPECT_DOUBLE_EQ(table->contentOffset().y, 50 * 44);
    list.names[50] = "Renamed";
    // The changed name shows once its row is reloaded; row 50 is on screen after the scroll, so
    // its cell can be looked up.
    table->reloadRowsAtIndexPaths({ { 0, 50 } }, TableViewRowAnimation::None);
    EXPECT_EQ(table->cellForRowAtIndexPath({ 0, 50 })->textLabel()->text(), "Renamed");
}

TEST_F(TableFixture, PullToRefreshHoldsTheSpinnerUntilTheDataIsIn)
{
    auto refresh = RefreshControl::create();
    table->setRefreshControl(refresh);
    int pulls = 0;
    // Counts refreshes through the control's value-changed event; the lambda holds pulls by
    // reference, which must outlive the dragging below.
    refresh->addAction([&](Control&, ControlEvents) { ++pulls; }, ControlEventValueChanged);

    // A short pull springs back without refreshing.
    host.drag(Point(160, 100), Point(160, 160), 20, 1);
    host.advance(1);
    EXPECT_EQ(pulls, 0);
    EXPECT_DOUBLE_EQ(table->contentOffset().y, 0);

    // Pulled far enough, it refreshes and the content rests below the spinner.
    host.drag(Point(160, 100), Point(160, 300), 20, 1);
    host.advance(1);
    // One long pull of 200 points starts one refresh, even though the control goes on spinning.
    EXPECT_EQ(pulls, 1);
    EXPECT_TRUE(refresh->isRefreshing());
    EXPECT_DOUBLE_EQ(table->contentOffset().y, -RefreshControl::height);
    // The point is in content coordinates, so (10, 10) is still in row 0 although the content now
    // sits lower on screen.
    EXPECT_EQ(table->indexPathForRowAtPoint(Point(10, 10)), IndexPath(0, 0));

    refresh->endRefreshing();
    host.advance(1);
    EXPECT_FALSE(refresh->isRefreshing());
    EXPECT_DOUBLE_EQ(table->contentOffset().y, 0);
    // The room made for the spinner is given back in full, leaving no inset behind.
    EXPECT_DOUBLE_EQ(table->contentInset().top, 0);
}

namespace {

// Gives two equal sections of 20 rows with titles and no delegate part, so the headers are the
// table's own.
struct TwoSections : TableViewDataSource {
    int numberOfSectionsInTableView(TableView&) override { return 2; }
    int numberOfRowsInSection(TableView&, int) override { return 20; }
    std::optional<std::string> titleForHeaderInSection(TableView&, int section) override
    {
        return section == 0 ? "Today" : "Tomorrow";
    }
    std::shared_ptr<TableViewCell> cellForRowAtIndexPath(TableView& table, const IndexPath& ip) override
    {
        auto cell = table.dequeueReusableCellWithIdentifier("Hour");
        if (!cell)
            cell = TableViewCell::create(TableViewCellStyle::Default, "Hour");
        cell->textLabel()->setText(std::to_string(ip.row) + ":00");
        return cell;
    }
};

} // namespace

TEST_F(TableFixture, PlainHeadersStayAtTheTopOfTheirSection)
{
    TwoSections hours;
    table->setDataSource(&hours);
    host.renderFrame();
    // Rows 44 high under a 22-point header: section 0 spans 0 to 902.
    EXPECT_EQ(table->rectForSection(0), Rect(0, 0, 320, 902));
    // Section 1 starts at 902 and its header ends at 924, so 930 is in its first row.
    EXPECT_EQ(table->indexPathForRowAtPoint(Point(10, 930)), IndexPath(1, 0));

    table->setContentOffset(Point(0, 300));
    host.renderFrame();
    ASSERT_NE(table->headerViewForSection(0), nullptr);
    // Scrolled to 300, inside section 0, the header leaves its natural place at 0 and sits at the
    // top edge of the visible part.
    EXPECT_DOUBLE_EQ(table->headerViewForSection(0)->frame().y(), 300);
    // Near the end of its section the header is pushed up by the next one.
    table->setContentOffset(Point(0, 890));
    host.renderFrame();
    // Held at 890 the header would reach 912 and overlap the next one at 902, so it stops at 880.
    EXPECT_DOUBLE_EQ(table->headerViewForSection(0)->frame().y(), 902 - 22);
    ASSERT_NE(table->headerViewForSection(1), nullptr);
    EXPECT_DOUBLE_EQ(table->headerViewForSection(1)->frame().y(), 902);
}

TEST_F(TableFixture, SwipeOffersDeleteOutsideEditMode)
{
    // Moves 130 points left and only 2 down, so it counts as a sideways swipe on row 1 and the
    // table does not scroll.
    host.drag(Point(250, 66), Point(120, 68), 8, 0.15);
    host.advance(0.3);
    ASSERT_EQ(table->rowShowingDeleteConfirmation(), IndexPath(0, 1));
    EXPECT_DOUBLE_EQ(table->contentOffset().y, 0);
    host.tap(Point(300, 66));
    host.advance(0.5);
    EXPECT_EQ(list.log, (std::vector<std::string> { "commit delete 1" }));
    EXPECT_EQ(shownNames(), (std::vector<std::string> { "Oslo", "Tromsø", "Bodø" }));

    // An upright drag still scrolls (rubber-banding, as the rows fit) and offers nothing.
    host.touchDown(0, Point(160, 100));
    host.advance(0.05);
    host.touchMove(0, Point(160, 160));
    // Checked while the finger is still down, because the offset returns to rest after it lifts.
    EXPECT_LT(table->contentOffset().y, 0);
    host.touchUp(0, Point(160, 160));
    host.advance(1);
    EXPECT_FALSE(table->rowShowingDeleteConfirmation());
}

namespace {

// One row for each title, with an optional header view for section 0; where viewForHeaderInSection
// answers null, the title is used instead.
struct TitledSections : TableViewDataSource, TableViewDelegate {
    std::vector<std::string> titles;
    std::shared_ptr<View> customHeader;
    int numberOfSectionsInTableView(TableView&) override { return int(titles.size()); }
    int numberOfRowsInSection(TableView&, int) override { return 1; }
    std::optional<std::string> titleForHeaderInSection(TableView&, int section) override
    {
        return titles[size_t(section)];
    }
    std::shared_ptr<View> viewForHeaderInSection(TableView&, int section) override
    {
        return section == 0 ? customHeader : nullptr;
    }
    std::shared_ptr<TableViewCell> cellForRowAtIndexPath(TableView& table, const IndexPath&) override
    {
        auto cell = table.dequeueReusableCellWithIdentifier("Row");
        return cell ? cell : TableViewCell::create(TableViewCellStyle::Default, "Row");
    }
};

// Finds the first label directly inside a header. The two bracketed answers tell a missing header
// from one without a label, so a failed check shows which it was.
std::string headerText(TableView& table, int section)
{
    auto* header = table.headerViewForSection(section);
    if (!header)
        return "(none)";
    for (const auto& sub : header->subviews()) {
        if (auto* label = dynamic_cast<Label*>(sub.get()))
            return label->text();
    }
    return "(no label)";
}

} // namespace

// A grouped table writes its section titles in capitals, whatever the script.
TEST_F(TableFixture, GroupedSectionTitlesAreUpperCasedInEveryScript)
{
    auto grouped = TableView::create(Rect(0, 0, 320, 440), TableViewStyle::Grouped);
    TitledSections sections;
    sections.titles = { "Straße", "Погода", "café ørsted" };
    grouped->setDataSource(&sections);
    window->addSubview(grouped);
    host.renderFrame();
    // One letter becomes two here, so the conversion cannot work character for character.
    EXPECT_EQ(headerText(*grouped, 0), "STRASSE");
    EXPECT_EQ(headerText(*grouped, 1), "ПОГОДА");
    EXPECT_EQ(headerText(*grouped, 2), "CAFÉ ØRSTED");
    // The window belongs to the fixture and would otherwise keep this table after the test's own
    // data source is gone.
    grouped->removeFromSuperview();
}

// A delegate's own header view may use tag 1 for a view of its own: the table
// places only the labels of the titles it makes.
TEST_F(TableFixture, ADelegateHeaderKeepsItsOwnLayout)
{
    auto grouped = TableView::create(Rect(0, 0, 320, 440), TableViewStyle::Grouped);
    TitledSections sections;
    sections.titles = { "Custom", "Made by the table" };
    sections.customHeader = View::create(Rect(0, 0, 320, 40));
    auto badge = View::create(Rect(5, 6, 20, 10));
    badge->setTag(1);
    sections.customHeader->addSubview(badge);
    grouped->setDataSource(&sections);
    grouped->setDelegate(&sections);
    window->addSubview(grouped);
    host.renderFrame();
    // The badge keeps the frame it was given although a frame has been laid out and its tag is 1.
    EXPECT_EQ(badge->frame(), Rect(5, 6, 20, 10));
    ASSERT_NE(grouped->headerViewForSection(1), nullptr);
    EXPECT_EQ(headerText(*grouped, 1), "MADE BY THE TABLE");
    grouped->removeFromSuperview();
}

// A reload keeps in place the header views the delegate hands back again
// (they are not taken out of the table and put back, so what they drew
// stays), and takes out the ones it no longer gives.
TEST_F(TableFixture, AReloadKeepsTheHeadersHandedBackAgain)
{
    // Counts each change of superview, so taking the view out and putting it back would add two.
    struct CountingView : View {
        using View::View;
        int moves { 0 };
        void didMoveToSuperview() override { ++moves; }
    };
    TitledSections sections;
    sections.titles = { "Kept", "Made by the table" };
    // This reference keeps the view alive after the table and the sections drop it, so its
    // superview can still be read at the end.
    auto kept = std::make_shared<CountingView>(Rect(0, 0, 320, 40));
    sections.customHeader = kept;
    table->setDataSource(&sections);
    table->setDelegate(&sections);
    table->reloadData();
    ASSERT_EQ(table->headerViewForSection(0), kept.get());
    // Noted after the first reload, which put the view into the table; only later moves matter.
    int moves = kept->moves;
    table->reloadData();
    host.renderFrame();
    EXPECT_EQ(table->headerViewForSection(0), kept.get());
    EXPECT_EQ(kept->superview(), table.get());
    EXPECT_EQ(kept->moves, moves) << "the kept header left the table and came back";
    EXPECT_EQ(headerText(*table, 1), "Made by the table");

    auto other = View::create(Rect(0, 0, 320, 40));
    sections.customHeader = other;
    table->reloadData();
    EXPECT_EQ(table->headerViewForSection(0), other.get());
    EXPECT_EQ(kept->superview(), nullptr);
}

// The table only points at its data source and delegate; when they go first,
// the table lets go of them instead of calling into freed memory.
TEST_F(TableFixture, ADataSourceOrDelegateThatGoesAwayLeavesTheTable)
{
    auto other = std::make_unique<NameList>();
    other->names = { "Lima" };
    table->setDataSource(other.get());
    table->setDelegate(other.get());
    host.renderFrame();
    EXPECT_EQ(shownNames(), (std::vector<std::string> { "Lima" }));
    // One object serves in both roles, so destroying it has to clear both of the table's pointers.
    other.reset();
    EXPECT_EQ(table->dataSource(), nullptr);
    EXPECT_EQ(table->tableDelegate(), nullptr);
    table->reloadData();
    host.renderFrame();
    EXPECT_TRUE(shownNames().empty());

    // A table that goes first leaves nothing behind in its data source.
    {
        // Ends at the closing brace while the list lives on. A pointer left in the list would name
        // a destroyed table when the list later detaches itself.
        auto shortLived = TableView::create(Rect(0, 0, 100, 100));
        shortLived->setDataSource(&list);
        shortLived->setDelegate(&list);
    }
    table->setDataSource(&list);
    table->reloadData();
    host.renderFrame();
    // The delegate is still null here: the rows need just the data source.
    EXPECT_EQ(shownNames().size(), 4u);
}
