#include "ControlsFormScreen.h"

#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/Label.h"
#include "platform/ui/PageControl.h"
#include "platform/ui/ProgressView.h"
#include "platform/ui/Screen.h"
#include "platform/ui/SearchBar.h"
#include "platform/ui/SegmentedControl.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Stepper.h"
#include "platform/ui/Switch.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextField.h"
#include "platform/ui/Toolbar.h"
#include "platform/ui/VisualEffectView.h"

#include <cmath>
#include <string>
#include <vector>

using namespace zx;

namespace {

class ControlsFormController : public ViewController, private TableViewDataSource, private TableViewDelegate {
public:
    void loadView() override
    {
        auto root = View::create(Screen::mainScreen().bounds());
        root->setBackgroundColor(Color::fromHex(0xefeff4));
        setView(root);
        double w = root->bounds().width();
        double y = 20;

        auto search = SearchBar::create(Rect(0, y, w, 44));
        search->setPlaceholder("Search places");
        search->setShowsBookmarkButton(true);
        root->addSubview(search);
        y += 52;

        auto units = SegmentedControl::create({ std::string("°C"), std::string("°F"), std::string("K") });
        units->setFrame(Rect(15, y, w - 30, 29));
        units->setSelectedSegmentIndex(0);
        root->addSubview(units);
        y += 40;

        addRow(*root, "Alerts", y);
        auto alerts = Switch::create(Rect(w - 66, y + 6, 0, 0));
        alerts->setOn(true);
        root->addSubview(alerts);
        y += 44;

        addRow(*root, "Radius", y);
        auto radius = Slider::create(Rect(110, y + 6, w - 125, 31));
        radius->setValue(0.6);
        root->addSubview(radius);
        y += 44;

        addRow(*root, "Days", y);
        auto days = Stepper::create(Rect(w - 109, y + 7, 0, 0));
        days->setMaximumValue(10);
        days->setValue(5);
        auto count = Label::create(Rect(w - 160, y, 40, 44));
        count->setText("5");
        count->setTextAlignment(TextAlignment::Right);
        days->addAction([count](Control& c,
                            ControlEvents) { count->setText(std::to_string(int(static_cast<Stepper&>(c).value()))); },
            ControlEventValueChanged);
        root->addSubview(days);
        root->addSubview(count);
        y += 52;

        auto name = TextField::create(Rect(15, y, w - 30, 31));
        name->setBorderStyle(TextBorderStyle::RoundedRect);
        name->setPlaceholder("Name of this place");
        name->setClearButtonMode(TextFieldViewMode::WhileEditing);
        name->addAction([](Control& c, ControlEvents) { static_cast<TextField&>(c).resignFirstResponder(); },
            ControlEventEditingDidEndOnExit);
        root->addSubview(name);
        y += 43;

        auto progress = ProgressView::create();
        progress->setFrame(Rect(15, y, w - 30, 2));
        progress->setProgress(0.4);
        root->addSubview(progress);
        y += 12;

        m_places = { "Oslo", "Bergen", "Tromsø", "Stavanger", "Trondheim" };
        auto table = TableView::create(Rect(0, y, w, root->bounds().height() - y - 44), TableViewStyle::Grouped);
        table->setDataSource(this);
        table->setDelegate(this);
        root->addSubview(table);
        m_table = table;

        double bottom = root->bounds().height();
        auto frost = VisualEffectView::create(BlurEffect::effectWithStyle(BlurEffectStyle::Light));
        frost->setFrame(Rect(0, bottom - 44, w, 44));
        root->addSubview(frost);
        auto toolbar = Toolbar::create(Rect(0, 0, w, 44));
        toolbar->setBarTintColor(Color::clear());
        toolbar->setTranslucent(false);
        auto spinner = ActivityIndicatorView::create(ActivityIndicatorViewStyle::Gray);
        spinner->startAnimating();
        toolbar->setItems({ BarButtonItem::withSystemItem(BarButtonSystemItem::Refresh),
            BarButtonItem::withSystemItem(BarButtonSystemItem::FlexibleSpace), BarButtonItem::withCustomView(spinner),
            BarButtonItem::withSystemItem(BarButtonSystemItem::FlexibleSpace),
            BarButtonItem::withSystemItem(BarButtonSystemItem::Edit, [this](BarButtonItem& item) {
                bool editing = !m_table->isEditing();
                m_table->setEditing(editing, true);
                item.setTitle(editing ? "Done" : "Edit");
            }) });
        frost->contentView()->addSubview(toolbar);
    }

    void viewDidLoad() override
    {
        m_table->selectRowAtIndexPath(IndexPath(0, 1), false, TableViewScrollPosition::None);
    }

private:
    void addRow(View& root, const std::string& title, double y)
    {
        auto row = View::create(Rect(0, y, root.bounds().width(), 44));
        row->setBackgroundColor(Color::white());
        auto label = Label::create(Rect(15, 0, 120, 44));
        label->setText(title);
        row->addSubview(label);
        root.addSubview(row);
    }

    int numberOfRowsInSection(TableView&, int) override { return int(m_places.size()); }
    std::optional<std::string> titleForHeaderInSection(TableView&, int) override { return std::string("Places"); }
    std::shared_ptr<TableViewCell> cellForRowAtIndexPath(TableView& table, const IndexPath& ip) override
    {
        auto cell = table.dequeueReusableCellWithIdentifier("Place");
        if (!cell)
            cell = TableViewCell::create(TableViewCellStyle::Value1, "Place");
        cell->textLabel()->setText(m_places[size_t(ip.row)]);
        cell->detailTextLabel()->setText(std::to_string(3 + ip.row * 2) + "°");
        cell->setAccessoryType(
            ip.row == 0 ? TableViewCellAccessoryType::Checkmark : TableViewCellAccessoryType::DisclosureIndicator);
        return cell;
    }
    bool canMoveRowAtIndexPath(TableView&, const IndexPath&) override { return true; }
    void commitEditingStyle(TableView& table, TableViewCellEditingStyle, const IndexPath& ip) override
    {
        m_places.erase(m_places.begin() + ip.row);
        table.deleteRowsAtIndexPaths({ ip });
    }
    void moveRowAtIndexPath(TableView&, const IndexPath& from, const IndexPath& to) override
    {
        auto place = m_places[size_t(from.row)];
        m_places.erase(m_places.begin() + from.row);
        m_places.insert(m_places.begin() + to.row, place);
    }

    std::vector<std::string> m_places;
    std::shared_ptr<TableView> m_table;
};

}

std::shared_ptr<ViewController> makeControlsFormScreen()
{
    return std::make_shared<ControlsFormController>();
}
