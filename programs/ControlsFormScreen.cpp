/*
 * Builds one settings form out of a layout file and gives it just enough behaviour to try the
 * controls by hand. The constructor ties layout names to member pointers and to lambdas, so a
 * control's event goes straight to the lambda that reads one control and updates another.
 * viewDidLoad then fills the list of places, connects the table and adds the one toolbar item that
 * code has to make. From there the table draws its rows from m_places, and deletions and moves
 * change that vector.
 */
#include "ControlsFormScreen.h"

#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/Label.h"
#include "platform/ui/ProgressView.h"
#include "platform/ui/SearchBar.h"
#include "platform/ui/SegmentedControl.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Stepper.h"
#include "platform/ui/Switch.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextField.h"
#include "platform/ui/Toolbar.h"

#include <string>
#include <vector>

using namespace zx;

namespace {

class ControlsFormController : public ViewController, private TableViewDataSource, private TableViewDelegate {
public:
    ControlsFormController()
        : ViewController("ControlsFormScreen")
    {
        setTitle("Controls");
        outlet("searchBar", &m_search);
        outlet("units", &m_units);
        outlet("alerts", &m_alerts);
        outlet("radius", &m_radius);
        outlet("days", &m_days);
        outlet("daysLabel", &m_daysLabel);
        outlet("name", &m_name);
        outlet("progress", &m_progress);
        outlet("table", &m_table);
        outlet("toolbar", &m_toolbar);
        // Spreads three segments over the bar: index 0 gives 1/3, index 1 gives 2/3 and index 2
        // gives a full bar. Another segment in the layout means changing the divisor too.
        action("unitsChanged:", [this] { m_progress->setProgress((m_units->selectedSegmentIndex() + 1) / 3.0, true); });
        action("alertsChanged:", [this] { m_radius->setEnabled(m_alerts->isOn()); });
        // The cast drops any fraction, so a value of 2.5 is shown as 2.
        action("daysChanged:", [this] { m_daysLabel->setText(std::to_string(int(m_days->value()))); });
        action("nameEntered:", [this] { m_name->resignFirstResponder(); });
        action("refresh:", [this] { m_table->reloadData(); });
        action("edit:", [this] { m_table->setEditing(!m_table->isEditing(), true); });
    }

    void viewDidLoad() override
    {
        // Filled before the table gets its data source, because the row count and the cell texts
        // come from this vector.
        m_places = { "Oslo", "Bergen", "Tromsø", "Stavanger", "Trondheim" };
        m_table->setDataSource(this);
        m_table->setDelegate(this);
        m_table->selectRowAtIndexPath(IndexPath(0, 1), false, TableViewScrollPosition::None);
        // A spinner between the toolbar's buttons: a custom view, which a layout file cannot hold.
        auto spinner = ActivityIndicatorView::create(ActivityIndicatorViewStyle::Gray);
        spinner->startAnimating();
        auto items = m_toolbar->items();
        // The layout's toolbar needs at least two items for this position to exist. Items A, B, C
        // become A, B, spinner, C.
        items.insert(items.begin() + 2, BarButtonItem::withCustomView(spinner));
        m_toolbar->setItems(items);
    }

private:
    int numberOfRowsInSection(TableView&, int) override { return int(m_places.size()); }
    std::optional<std::string> titleForHeaderInSection(TableView&, int) override { return std::string("Places"); }
    std::shared_ptr<TableViewCell> cellForRowAtIndexPath(TableView& table, const IndexPath& ip) override
    {
        auto cell = table.dequeueReusableCellWithIdentifier("Place");
        if (!cell)
            cell = TableViewCell::create(TableViewCellStyle::Value1, "Place");
        // A reused cell still carries its former row's look, so the text, the detail and the
        // accessory are set on every call.
        cell->textLabel()->setText(m_places[size_t(ip.row)]);
        // The figure follows the row and not the place: row 0 shows 3°, row 1 shows 5° and row 4
        // shows 11°.
        cell->detailTextLabel()->setText(std::to_string(3 + ip.row * 2) + "°");
        cell->setAccessoryType(
            ip.row == 0 ? TableViewCellAccessoryType::Checkmark : TableViewCellAccessoryType::DisclosureIndicator);
        return cell;
    }
    bool canMoveRowAtIndexPath(TableView&, const IndexPath&) override { return true; }
    void commitEditingStyle(TableView& table, TableViewCellEditingStyle, const IndexPath& ip) override
    {
        // The vector shrinks before the table is told, so that the row count it asks for already
        // matches the deletion.
        m_places.erase(m_places.begin() + ip.row);
        table.deleteRowsAtIndexPaths({ ip });
    }
    void moveRowAtIndexPath(TableView&, const IndexPath& from, const IndexPath& to) override
    {
        // Copied first, since the erase destroys the element. The target row counts positions
        // after the removal: moving row 0 to row 2 turns Oslo, Bergen, Tromsø into Bergen, Tromsø,
        // Oslo.
        auto place = m_places[size_t(from.row)];
        m_places.erase(m_places.begin() + from.row);
        m_places.insert(m_places.begin() + to.row, place);
    }

    SearchBar* m_search { nullptr };
    SegmentedControl* m_units { nullptr };
    Switch* m_alerts { nullptr };
    Slider* m_radius { nullptr };
    Stepper* m_days { nullptr };
    Label* m_daysLabel { nullptr };
    TextField* m_name { nullptr };
    ProgressView* m_progress { nullptr };
    TableView* m_table { nullptr };
    Toolbar* m_toolbar { nullptr };
    std::vector<std::string> m_places;
};

}

std::shared_ptr<ViewController> makeControlsFormScreen()
{
    return std::make_shared<ControlsFormController>();
}
