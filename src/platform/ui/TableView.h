/*
 * Declares a scrolling table that keeps its measurements, one record of offsets and heights per
 * section, apart from the cells that draw the rows. Cells in sight, the selection and the row
 * being pressed, swiped, confirmed for deletion or dragged are tied to index paths, and a path is
 * a position, not an identity. A change of rows therefore has to carry this state over to the new
 * numbering. The data source changes first and the table is told afterwards, in single calls or
 * grouped between beginUpdates and endUpdates. Touch and drag handling hooks into the scroll view
 * through overrides.
 */
#pragma once

#include "platform/ui/IndexPath.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/TableViewDelegate.h"
#include "platform/views/ScrollView.h"

#include <map>
#include <set>

namespace zx {

// Named only by reference below, so this declaration is enough and the registry's own header need
// not be included here.
class ViewClassRegistry;

enum class TableViewStyle { Plain, Grouped };
// Automatic is the default for the public section and row changes, while the private remapCells
// defaults to Fade.
enum class TableViewRowAnimation { Fade, Right, Left, Top, Bottom, None, Middle, Automatic };
enum class TableViewScrollPosition { None, Top, Middle, Bottom };
enum class TableViewCellSeparatorStyle { None, SingleLine, SingleLineEtched };

// Rows in sections, asked of a data source, shown by cells that are made
// only for the rows in sight and handed out again as rows scroll away. A tap
// selects a row; in edit mode the rows show their delete or insert controls
// and, where the data source allows, reorder grips that move rows by drag.
class TableView : public ScrollView {
public:
    // The class as a layout file names it, with the properties the file may set.
    static void declareLayoutClass(ViewClassRegistry& registry);
    // No real height is negative, so this value can mark one that is still to be worked out.
    // Header and footer heights start with it, whereas rows start at a fixed 44. Test for it
    // before adding such a height to a sum: used raw, it would pull what follows up by one point.
    static constexpr double automaticDimension = -1;

    explicit TableView(const Rect& frame = {}, TableViewStyle style = TableViewStyle::Plain);
    ~TableView() override;
    static std::shared_ptr<TableView> create(const Rect& frame = {}, TableViewStyle style = TableViewStyle::Plain)
    {
        return std::make_shared<TableView>(frame, style);
    }

    TableViewStyle style() const { return m_style; }
    TableViewDataSource* dataSource() const { return m_dataSource; }
    // Kept as a raw pointer, so the table does not keep its data source alive. Whoever owns the
    // source must set another, or null, before destroying it.
    void setDataSource(TableViewDataSource* dataSource);
    TableViewDelegate* tableDelegate() const { return m_tableDelegate; }
    // Also the scroll view's delegate.
    void setDelegate(TableViewDelegate* delegate);

    double rowHeight() const { return m_rowHeight; }
    void setRowHeight(double height);
    double sectionHeaderHeight() const { return m_sectionHeaderHeight; }
    void setSectionHeaderHeight(double height);
    double sectionFooterHeight() const { return m_sectionFooterHeight; }
    void setSectionFooterHeight(double height);
    TableViewCellSeparatorStyle separatorStyle() const { return m_separatorStyle; }
    void setSeparatorStyle(TableViewCellSeparatorStyle style);
    Color separatorColor() const { return m_separatorColor; }
    void setSeparatorColor(const Color& color);
    // Returns a reference to the member itself, so a later setTableHeaderView changes what the
    // caller sees. Copy the pointer to hold on to the old view.
    const std::shared_ptr<View>& tableHeaderView() const { return m_tableHeaderView; }
    void setTableHeaderView(std::shared_ptr<View> view);
    const std::shared_ptr<View>& tableFooterView() const { return m_tableFooterView; }
    void setTableFooterView(std::shared_ptr<View> view);
    const std::shared_ptr<View>& backgroundView() const { return m_backgroundView; }
    void setBackgroundView(std::shared_ptr<View> view);
    bool allowsSelection() const { return m_allowsSelection; }
    // Only stores the flag: rows already selected stay in m_selected, so turning selection off
    // does not clear it. The two setters below behave the same way.
    void setAllowsSelection(bool allows) { m_allowsSelection = allows; }
    bool allowsSelectionDuringEditing() const { return m_allowsSelectionDuringEditing; }
    void setAllowsSelectionDuringEditing(bool allows) { m_allowsSelectionDuringEditing = allows; }
    bool allowsMultipleSelection() const { return m_allowsMultipleSelection; }
    void setAllowsMultipleSelection(bool allows) { m_allowsMultipleSelection = allows; }

    // Cells.
    std::shared_ptr<TableViewCell> dequeueReusableCellWithIdentifier(const std::string& identifier);
    // The raw pointer does not keep the cell alive, and cells are handed on to other rows as the
    // table scrolls. Ask again by path rather than storing it.
    TableViewCell* cellForRowAtIndexPath(const IndexPath& indexPath) const;
    std::vector<TableViewCell*> visibleCells() const;
    std::vector<IndexPath> indexPathsForVisibleRows() const;
    std::optional<IndexPath> indexPathForCell(const TableViewCell* cell) const;
    // The row under a point of the content, if any.
    std::optional<IndexPath> indexPathForRowAtPoint(Point point) const;
    View* headerViewForSection(int section) const;

    // Geometry, in content coordinates.
    int numberOfSections() const { return int(m_sections.size()); }
    int numberOfRowsInSection(int section) const;
    Rect rectForSection(int section) const;
    Rect rectForHeaderInSection(int section) const;
    Rect rectForFooterInSection(int section) const;
    Rect rectForRowAtIndexPath(const IndexPath& indexPath) const;

    // Reloading and changing rows (the data source already holds the change).
    void reloadData();
    // Sections come as a set, hence sorted and without duplicates. The row calls below take
    // vectors, which may hold paths in any order and more than once.
    void reloadSections(
        const std::set<int>& sections, TableViewRowAnimation animation = TableViewRowAnimation::Automatic);
    void insertSections(
        const std::set<int>& sections, TableViewRowAnimation animation = TableViewRowAnimation::Automatic);
    void deleteSections(
        const std::set<int>& sections, TableViewRowAnimation animation = TableViewRowAnimation::Automatic);
    void insertRowsAtIndexPaths(
        const std::vector<IndexPath>& paths, TableViewRowAnimation animation = TableViewRowAnimation::Automatic);
    void deleteRowsAtIndexPaths(
        const std::vector<IndexPath>& paths, TableViewRowAnimation animation = TableViewRowAnimation::Automatic);
    void reloadRowsAtIndexPaths(
        const std::vector<IndexPath>& paths, TableViewRowAnimation animation = TableViewRowAnimation::Automatic);
    void moveRowAtIndexPath(const IndexPath& from, const IndexPath& to);
    // Changes between these animate together.
    void beginUpdates();
    void endUpdates();

    // Scrolling and selection.
    void scrollToRowAtIndexPath(const IndexPath& indexPath, TableViewScrollPosition position, bool animated);
    std::optional<IndexPath> indexPathForSelectedRow() const;
    // Copied out of a set, so the paths come sorted and not in the order they were selected. The
    // result is empty when nothing is selected.
    std::vector<IndexPath> indexPathsForSelectedRows() const { return { m_selected.begin(), m_selected.end() }; }
    void selectRowAtIndexPath(std::optional<IndexPath> indexPath, bool animated, TableViewScrollPosition position);
    void deselectRowAtIndexPath(const IndexPath& indexPath, bool animated);

    // Editing.
    bool isEditing() const { return m_editing; }
    void setEditing(bool editing, bool animated = false);
    // The row showing its delete button, if any.
    std::optional<IndexPath> rowShowingDeleteConfirmation() const { return m_confirming; }
    // Gives the place the row has been dragged to, not where it started: a row taken from 2 and
    // now over 5 is reported as 5.
    std::optional<IndexPath> rowBeingMoved() const
    {
        return m_moving ? std::optional(m_moving->current) : std::nullopt;
    }

    // From the cells.
    void accessoryButtonTapped(TableViewCell& cell);
    void deleteConfirmationTapped(TableViewCell& cell);

    AccessibilityRole accessibilityRole() const override { return AccessibilityRole::Table; }
    // A click on a selected row takes it out of a selection of many.
    bool accessibilityClickDeselects() const override { return m_allowsMultipleSelection; }

protected:
    void layoutSubviews() override;
    void contentOffsetDidChange() override;
    bool touchShouldBeginScrolling(const Touch& touch) override;
    bool dragShouldScroll(Point translation) override;
    void dragDidNotScroll(PanGestureRecognizer& pan) override;
    void touchesBegan(const TouchSet& touches, const Event* event) override;
    void touchesMoved(const TouchSet& touches, const Event* event) override;
    void touchesEnded(const TouchSet& touches, const Event* event) override;
    void touchesCancelled(const TouchSet& touches, const Event* event) override;

private:
    struct Section {
        double y { 0 };
        double headerHeight { 0 };
        double footerHeight { 0 };
        // Runs parallel to rowHeights, entry i of both describing row i, so the two must grow and
        // shrink together.
        std::vector<double> rowY;
        std::vector<double> rowHeights;
        double height { 0 };
    };
    struct Move {
        IndexPath from;
        IndexPath current;
        double grabOffset { 0 };
        // Shared, so the dragged cell stays alive through the move even if the visible map lets go
        // of it.
        std::shared_ptr<TableViewCell> cell;
    };

    void rebuildGeometry();
    double defaultHeaderHeight(int section) const;
    double defaultFooterHeight(int section) const;
    void layoutRows();
    void layoutHeaders();
    void layoutAnimated(bool animated);
    std::shared_ptr<TableViewCell> makeCell(const IndexPath& indexPath);
    void configureCell(TableViewCell& cell, const IndexPath& indexPath);
    void enqueue(const std::shared_ptr<TableViewCell>& cell);
    void dropCellAnimated(const std::shared_ptr<TableViewCell>& cell, TableViewRowAnimation animation);
    // Visible cells are keyed by path, so the keys must follow when rows change: once row 1 is
    // deleted, the cell at row 3 belongs at row 2. The function turns an old path into the new
    // one, and its result is optional because a deleted row has none.
    void remapCells(const std::function<std::optional<IndexPath>(const IndexPath&)>& map,
        TableViewRowAnimation animation = TableViewRowAnimation::Fade);
    std::shared_ptr<View> makeHeaderView(int section, bool footer);
    void linkDataSource(TableViewDataSource* dataSource);
    void linkDelegate(TableViewDelegate* delegate);
    void dismissDeleteConfirmation();
    void showDeleteConfirmation(const IndexPath& indexPath);
    void userSelect(const IndexPath& indexPath);
    void userDeselect(const IndexPath& indexPath);
    bool isValid(const IndexPath& indexPath) const;
    // Takes only a height because rows are stacked in one column, and is const, so asking for a
    // target moves nothing.
    IndexPath proposedMoveTarget(double y) const;
    void beginMove(const IndexPath& indexPath, Point p);
    void continueMove(Point p);
    void endMove();
    std::optional<IndexPath> rowInReorderControl(Point p) const;

    TableViewStyle m_style { TableViewStyle::Plain };
    TableViewDataSource* m_dataSource { nullptr };
    TableViewDelegate* m_tableDelegate { nullptr };
    double m_rowHeight { 44 };
    double m_sectionHeaderHeight { automaticDimension };
    double m_sectionFooterHeight { automaticDimension };
    TableViewCellSeparatorStyle m_separatorStyle { TableViewCellSeparatorStyle::SingleLine };
    Color m_separatorColor { Color::fromHex(0xc8c7cc) };
    std::shared_ptr<View> m_tableHeaderView;
    std::shared_ptr<View> m_tableFooterView;
    std::shared_ptr<View> m_backgroundView;
    bool m_allowsSelection { true };
    bool m_allowsSelectionDuringEditing { false };
    bool m_allowsMultipleSelection { false };
    bool m_editing { false };
    bool m_loaded { false };
    // A count and not a flag, so that a nested pair of update calls can be told from the outermost
    // one.
    int m_updateDepth { 0 };

    // Section counts are answered from here without asking the data source, so they stay as they
    // were until this is rebuilt.
    std::vector<Section> m_sections;
    // Shares ownership of the cells on show. Walking the map visits them in path order, whatever
    // order they were added in.
    std::map<IndexPath, std::shared_ptr<TableViewCell>> m_visible;
    std::map<std::string, std::vector<std::shared_ptr<TableViewCell>>> m_reusable;
    std::map<int, std::shared_ptr<View>> m_headers;
    std::map<int, std::shared_ptr<View>> m_footers;
    // Holds positions: when a row is inserted at 0, a selected row 3 has to become 4, or the
    // selection would pass to the row that used to be 2.
    std::set<IndexPath> m_selected;
    // Tells the reader once, as the outermost change of the selection ends,
    // when the rows selected differ from those at its start.
    class SelectionTeller {
    public:
        // Create it as a named local before touching m_selected, since the comparison starts from
        // the selection at this point. An unnamed temporary would end with its own statement,
        // before the change.
        explicit SelectionTeller(TableView& table);
        ~SelectionTeller();

    private:
        TableView& m_table;
        // A full copy, so steps in between do not count: going from row 1 to none to row 2 is told
        // once, and from row 1 to none and back to row 1 not at all.
        std::set<IndexPath> m_before;
        bool m_outermost;
    };
    // Lives in the table and not in the teller, so that nested tellers can see each other and only
    // the outermost one speaks.
    int m_selectionDepth { 0 };
    std::optional<IndexPath> m_confirming;
    std::optional<IndexPath> m_pressed;
    // Shared, so the touch that began the press still exists when later touch calls are compared
    // with it.
    std::shared_ptr<Touch> m_pressTouch;
    Point m_pressPoint;
    // Holding a value is what marks a drag as under way, as rowBeingMoved shows, so clear it whole
    // and not field by field.
    std::optional<Move> m_moving;
    std::optional<IndexPath> m_swiping;
};

}
