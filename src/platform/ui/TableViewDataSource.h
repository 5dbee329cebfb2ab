#pragma once

#include "platform/ui/IndexPath.h"
#include "platform/ui/TableViewCell.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace zx {

class TableView;

// Answers what a table shows and carries out the edits its user makes. A table
// keeps only a pointer to it; a data source that goes away first takes itself
// out of every table that uses it.
class TableViewDataSource {
public:
    TableViewDataSource() = default;
    TableViewDataSource(const TableViewDataSource&) { }
    TableViewDataSource& operator=(const TableViewDataSource&) { return *this; }
    virtual ~TableViewDataSource();
    virtual int numberOfSectionsInTableView(TableView&) { return 1; }
    virtual int numberOfRowsInSection(TableView&, int section) = 0;
    // Usually a cell from TableView::dequeueReusableCellWithIdentifier, filled in.
    virtual std::shared_ptr<TableViewCell> cellForRowAtIndexPath(TableView&, const IndexPath&) = 0;
    virtual std::optional<std::string> titleForHeaderInSection(TableView&, int section) { return std::nullopt; }
    virtual std::optional<std::string> titleForFooterInSection(TableView&, int section) { return std::nullopt; }
    virtual bool canEditRowAtIndexPath(TableView&, const IndexPath&) { return true; }
    virtual bool canMoveRowAtIndexPath(TableView&, const IndexPath&) { return false; }
    // The user confirmed a delete or tapped an insert control: change the data, then tell the table.
    virtual void commitEditingStyle(TableView&, TableViewCellEditingStyle style, const IndexPath&) { }
    // The user moved a row: the table already shows it at its new place.
    virtual void moveRowAtIndexPath(TableView&, const IndexPath& from, const IndexPath& to) { }

private:
    friend class TableView;
    std::vector<TableView*> m_tables;
};

}
