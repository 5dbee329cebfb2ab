/*
 * Gives a table's questions about its rows, headers and footers a default answer, so an
 * implementer overrides just what it wants to change. The selection and move methods that return
 * an index path let it redirect a step before it happens, while the did methods report one
 * afterwards. The private list of tables is this object's side of a two-way link that has to be
 * undone whichever end goes first.
 */
#pragma once

#include "platform/ui/IndexPath.h"
#include "platform/ui/TableViewCell.h"
#include "platform/views/ScrollViewDelegate.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace zx {

class TableView;

// Shapes a table's rows and headers and hears about selection and editing.
// A height of TableView::automaticDimension leaves the table's own. A delegate
// that goes away first takes itself out of every table that uses it.
class TableViewDelegate : public ScrollViewDelegate {
public:
    TableViewDelegate() = default;
    // A copy starts with an empty m_tables, because the tables listed there point at the original
    // and not at the copy.
    TableViewDelegate(const TableViewDelegate&) { }
    // Leaves m_tables as it was: tables that point at this object still do after the assignment.
    TableViewDelegate& operator=(const TableViewDelegate&) { return *this; }
    ~TableViewDelegate() override;

    virtual double heightForRowAtIndexPath(TableView&, const IndexPath&);
    virtual double heightForHeaderInSection(TableView&, int section);
    virtual double heightForFooterInSection(TableView&, int section);
    virtual std::shared_ptr<View> viewForHeaderInSection(TableView&, int section) { return nullptr; }
    virtual std::shared_ptr<View> viewForFooterInSection(TableView&, int section) { return nullptr; }
    virtual void willDisplayCell(TableView&, TableViewCell&, const IndexPath&) { }
    virtual bool shouldHighlightRowAtIndexPath(TableView&, const IndexPath&) { return true; }
    // Answers the row to select instead, or nothing to select none.
    virtual std::optional<IndexPath> willSelectRowAtIndexPath(TableView&, const IndexPath& indexPath)
    {
        return indexPath;
    }
    virtual void didSelectRowAtIndexPath(TableView&, const IndexPath&) { }
    virtual std::optional<IndexPath> willDeselectRowAtIndexPath(TableView&, const IndexPath& indexPath)
    {
        return indexPath;
    }
    virtual void didDeselectRowAtIndexPath(TableView&, const IndexPath&) { }
    virtual void accessoryButtonTappedForRowWithIndexPath(TableView&, const IndexPath&) { }
    virtual TableViewCellEditingStyle editingStyleForRowAtIndexPath(TableView&, const IndexPath&)
    {
        return TableViewCellEditingStyle::Delete;
    }
    virtual std::string titleForDeleteConfirmationButtonForRowAtIndexPath(TableView&, const IndexPath&)
    {
        return "Delete";
    }
    virtual bool shouldIndentWhileEditingRowAtIndexPath(TableView&, const IndexPath&) { return true; }
    virtual void willBeginEditingRowAtIndexPath(TableView&, const IndexPath&) { }
    virtual void didEndEditingRowAtIndexPath(TableView&, const IndexPath&) { }
    virtual IndexPath targetIndexPathForMoveFromRowAtIndexPath(
        TableView&, const IndexPath& from, const IndexPath& proposed)
    {
        // The row lands where it was proposed; an override answers another path to steer the drop
        // elsewhere.
        return proposed;
    }

private:
    friend class TableView;
    // Plain pointers that own nothing. TableView is a friend so that it can reach this private
    // list.
    std::vector<TableView*> m_tables;
};

}
