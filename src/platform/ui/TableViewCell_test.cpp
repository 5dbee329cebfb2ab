/*
 * Checks where a cell puts its accessory, labels and delete button, by laying out real cells and
 * comparing frames. The direction tests install an amended LayoutLoader hook before building the
 * cell, force layout with layoutIfNeeded(), and measure everything in the cell's own coordinates.
 * They cover both reading directions, a change of direction on a live cell, and the room taken and
 * given back by a delete confirmation. The last test covers a subtitle that wraps onto two lines.
 */
#include "platform/runtime/AppContext.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/LayoutLoader.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TableViewCell.h"

#include <gtest/gtest.h>

#include <optional>

using namespace zx;

namespace {

// One row to lay out. The style must be one with a detail label, since the test measures that
// label without checking for null.
struct CellCase {
    const char* what;
    bool rightToLeft;
    TableViewCellStyle style;
    TableViewCellAccessoryType accessory;
    const char* text;
    const char* detail;
};

class CellDirection : public ::testing::TestWithParam<CellCase> {
protected:
    // A member rather than a local, so the amended direction is held until the fixture goes away.
    std::optional<AppContext::Scope> layoutDirection;
};

// The labels sit in the content view and the accessory directly in the cell, so their frames can
// be compared only after conversion.
Rect inCell(TableViewCell& cell, View* view)
{
    return view->convertRectToView(view->bounds(), &cell);
}

TEST_P(CellDirection, TheAccessoryStandsAtTheTrailingEndApartFromTheDetail)
{
    const CellCase& c = GetParam();
    SCOPED_TRACE(c.what);
    // Has to precede setAccessoryType(), because the chevron is drawn for the direction in force
    // when it is made.
    layoutDirection.emplace(AppContext::amended<LayoutLoader::Hooks>([&](LayoutLoader::Hooks& hooks) {
        hooks.direction = [&] {
            return c.rightToLeft ? LayoutLoader::Direction::RightToLeft : LayoutLoader::Direction::LeftToRight;
        };
    }));
    auto cell = TableViewCell::create(c.style);
    cell->setFrame(Rect(0, 0, 300, 44));
    cell->textLabel()->setText(c.text);
    if (cell->detailTextLabel())
        cell->detailTextLabel()->setText(c.detail);
    cell->setAccessoryType(c.accessory);
    cell->layoutIfNeeded();

    ASSERT_NE(cell->currentAccessoryView(), nullptr);
    Rect accessory = inCell(*cell, cell->currentAccessoryView());
    Rect text = inCell(*cell, cell->textLabel());
    Rect detail = inCell(*cell, cell->detailTextLabel());
    // With a chevron 8 wide, left to right puts it at 277 to 285 and ends the detail at 269.
    // Mirrored in 300, the chevron is at 15 to 23, the detail starts at 31 and the title ends at
    // 285.
    if (c.rightToLeft) {
        EXPECT_NEAR(accessory.minX(), 15, 0.5);
        EXPECT_GE(detail.minX(), accessory.maxX() + TableViewCell::detailGap - 0.5);
        EXPECT_GE(text.minX(), detail.maxX());
        EXPECT_NEAR(text.maxX(), 300 - 15, 0.5);
        EXPECT_EQ(cell->textLabel()->textAlignment(), TextAlignment::Right);
    } else {
        EXPECT_NEAR(accessory.maxX(), 300 - 15, 0.5);
        EXPECT_LE(detail.maxX(), accessory.minX() - TableViewCell::detailGap + 0.5);
        EXPECT_LE(text.maxX(), detail.minX());
        EXPECT_NEAR(text.minX(), 15, 0.5);
        EXPECT_EQ(cell->textLabel()->textAlignment(), TextAlignment::Natural);
    }
    // A chevron points on, the way the row reads: its tip is at the far side.
    if (c.accessory == TableViewCellAccessoryType::DisclosureIndicator) {
        auto* chevron = dynamic_cast<ImageView*>(cell->currentAccessoryView());
        ASSERT_TRUE(chevron && chevron->image());
        auto& image = *chevron->image();
        double s = Screen::mainScreen().scale();
        // Takes points, as the drawing code does, and turns them into pixels by the screen's
        // scale.
        auto inked = [&](double x, double y) { return image.pixel(int(x * s), int(y * s)).a > 0.5; };
        double tip = c.rightToLeft ? 1.5 : 6.5, ends = c.rightToLeft ? 6.5 : 1.5;
        EXPECT_TRUE(inked(tip, 6.5));
        EXPECT_TRUE(inked(ends, 1.5));
        // Tells the two directions apart: a chevron pointing the wrong way would have the end of a
        // stroke here.
        EXPECT_FALSE(inked(tip, 1.5));
    }
}

// The last case pairs Latin text with a right-to-left interface, to show that the alignment
// follows the interface and not the script.
INSTANTIATE_TEST_SUITE_P(Cells, CellDirection,
    ::testing::Values(CellCase { "left to right, chevron", false, TableViewCellStyle::Value1,
                          TableViewCellAccessoryType::DisclosureIndicator, "Temperature", "F°" },
        CellCase { "right to left, chevron", true, TableViewCellStyle::Value1,
            TableViewCellAccessoryType::DisclosureIndicator, "درجة الحرارة", "C°" },
        CellCase { "right to left, check mark, Latin text", true, TableViewCellStyle::Value1,
            TableViewCellAccessoryType::Checkmark, "English", "(Auto)" }));

TEST(CellDirection, ARowBuiltRightToLeftReadsLeftToRightAgainWhenTheDirectionTurns)
{
    std::optional<AppContext::Scope> layoutDirection;
    layoutDirection.emplace(AppContext::amended<LayoutLoader::Hooks>(
        [&](LayoutLoader::Hooks& hooks) { hooks.direction = [] { return LayoutLoader::Direction::RightToLeft; }; }));
    auto cell = TableViewCell::create(TableViewCellStyle::Default);
    cell->setFrame(Rect(0, 0, 300, 44));
    cell->textLabel()->setText("English");
    cell->setAccessoryType(TableViewCellAccessoryType::Checkmark);
    cell->layoutIfNeeded();
    EXPECT_EQ(cell->textLabel()->textAlignment(), TextAlignment::Right);
    // The argument is evaluated while the first scope still stands; emplace() then destroys that
    // scope before building the second.
    layoutDirection.emplace(AppContext::amended<LayoutLoader::Hooks>(
        [&](LayoutLoader::Hooks& hooks) { hooks.direction = [] { return LayoutLoader::Direction::LeftToRight; }; }));
    // The hook does not tell the cell that the direction has changed, so the test asks for the new
    // pass itself.
    cell->setNeedsLayout();
    cell->layoutIfNeeded();
    EXPECT_EQ(cell->textLabel()->textAlignment(), TextAlignment::Natural);
    EXPECT_NEAR(inCell(*cell, cell->currentAccessoryView()).maxX(), 300 - 15, 0.5);
}

TEST(CellDirection, TheDeleteButtonTakesTheEditingAccessorysPlaceAndLeavesTheTextClear)
{
    std::optional<AppContext::Scope> layoutDirection;
    for (bool rightToLeft : { false, true }) {
        SCOPED_TRACE(rightToLeft ? "right to left" : "left to right");
        layoutDirection.emplace(AppContext::amended<LayoutLoader::Hooks>([&](LayoutLoader::Hooks& hooks) {
            hooks.direction = [rightToLeft] {
                return rightToLeft ? LayoutLoader::Direction::RightToLeft : LayoutLoader::Direction::LeftToRight;
            };
        }));
        auto cell = TableViewCell::create(TableViewCellStyle::Default);
        cell->setFrame(Rect(0, 0, 300, 44));
        // The text must be short enough for the room beside the delete button and long enough not
        // to fit beside the accessory.
        cell->textLabel()->setText("Cambridge");
        // A wide editing accessory, as a rename field is.
        cell->setEditingAccessoryView(View::create(Rect(0, 0, 200, 30)));
        cell->setShowsReorderControl(true);
        cell->setEditing(true);
        cell->layoutIfNeeded();
        // The grip leaves 262 and the accessory starts at 262 - 15 - 200 = 47, while the content
        // starts at 38. Only 9 points remain, less than the margins, so the label's width is 0.
        EXPECT_LT(inCell(*cell, cell->textLabel()).width(), 60) << "the field has the room";

        cell->setShowingDeleteConfirmation(true);
        cell->layoutIfNeeded();
        ASSERT_NE(cell->deleteConfirmationButton(), nullptr);
        // With the button at its least width of 82, the content runs from 38 to 218 and the label
        // from 53 to 203, which is 150 wide. The span is the same in both directions, because the
        // content view is not flipped during a confirmation.
        Rect button = inCell(*cell, cell->deleteConfirmationButton());
        Rect text = inCell(*cell, cell->textLabel());
        EXPECT_NEAR(button.maxX(), 300, 0.5);
        EXPECT_TRUE(cell->currentAccessoryView()->isHidden());
        EXPECT_GE(text.minX(), TableViewCell::editingControlWidth);
        EXPECT_LE(text.maxX(), button.minX() + 0.5);
        EXPECT_GE(text.width(), cell->textLabel()->sizeThatFits({}).width) << "the whole text fits";
        if (rightToLeft) {
            EXPECT_EQ(cell->textLabel()->textAlignment(), TextAlignment::Right) << "flush against the button";
        }

        cell->setShowingDeleteConfirmation(false);
        cell->layoutIfNeeded();
        // The accessory was hidden by the cell and not by its owner, so ending the confirmation
        // must bring it back and narrow the text again.
        EXPECT_FALSE(cell->currentAccessoryView()->isHidden());
        EXPECT_LT(inCell(*cell, cell->textLabel()).width(), 60);
    }
}

} // namespace

// A subtitle allowed two lines takes them, wrapped at words, where the row
// has room ("automatically follow your location" under "Follow Me").
TEST(SubtitleCell, ASubtitleAllowedTwoLinesTakesThem)
{
    auto cell = zx::TableViewCell::create(zx::TableViewCellStyle::Subtitle, "two");
    // Margins of 15 on both sides leave the labels 170 of the 200, too narrow for the subtitle on
    // one line; the height of 60 has to hold the title and both of its lines.
    cell->setFrame({ 0, 0, 200, 60 });
    cell->textLabel()->setText("Follow Me");
    cell->detailTextLabel()->setText("automatically follow your location wherever you go");
    cell->detailTextLabel()->setNumberOfLines(2);
    cell->layoutIfNeeded();
    zx::Label* detail = cell->detailTextLabel();
    EXPECT_FALSE(detail->drawnText().cut) << detail->frame().height();
    // Together these bounds show that the subtitle grew to two lines without pushing either label
    // out of the row or over the other.
    EXPECT_GE(detail->frame().height(), 2 * detail->font().lineHeight() - 0.5);
    EXPECT_LE(detail->frame().maxY(), 60);
    EXPECT_GE(cell->textLabel()->frame().minY(), 0);
    EXPECT_LE(cell->textLabel()->frame().maxY(), detail->frame().minY() + 0.5);
}
