#include "platform/hosts/OffscreenHost.h"
#include "platform/ui/DatePicker.h"
#include "platform/ui/Label.h"
#include "platform/ui/PickerView.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"

#include "platform/base/Clock.h"
#include "platform/runtime/RunLoop.h"

#include <gtest/gtest.h>

using namespace zx;

namespace {

// Two wheels of numbered rows; the second shows its rows as label views.
struct Wheels : PickerViewDataSource, PickerViewDelegate {
    std::vector<std::pair<int, int>> picked;
    int viewsMade { 0 };
    int numberOfComponentsInPickerView(PickerView&) override { return 2; }
    int numberOfRowsInComponent(PickerView&, int component) override { return component == 0 ? 10 : 50; }
    std::optional<std::string> titleForRow(PickerView&, int row, int) override { return "Row " + std::to_string(row); }
    std::shared_ptr<View> viewForRow(PickerView&, int row, int component, std::shared_ptr<View> reuse) override
    {
        if (component == 0)
            return nullptr;
        auto label = std::dynamic_pointer_cast<Label>(reuse);
        if (!label) {
            label = Label::create();
            ++viewsMade;
        }
        label->setText(std::to_string(row));
        return label;
    }
    void didSelectRow(PickerView&, int row, int component) override { picked.emplace_back(component, row); }
};

struct PickerFixture : ::testing::Test {
    ScopedManualClock clock;
    std::shared_ptr<Window> window = Window::create(Screen::mainScreen().bounds());
    OffscreenHost host;

    PickerFixture() { window->makeKeyAndVisible(); }
    ~PickerFixture() override { RunLoop::main().reset(); }
};

} // namespace

TEST_F(PickerFixture, WheelsSpinSettleOnARowAndReuseRowViews)
{
    auto picker = PickerView::create(Rect(0, 100, 320, 216));
    Wheels wheels;
    picker->setDataSource(&wheels);
    picker->setDelegate(&wheels);
    window->addSubview(picker);
    host.renderFrame();
    ASSERT_EQ(picker->numberOfComponents(), 2);
    EXPECT_EQ(picker->selectedRowInComponent(0), 0);

    // Three rows up on the left wheel, dragged slowly so that it does not glide on.
    Point center(picker->convertPointToView(Point(80, 108), nullptr));
    host.drag(center, center - Point(0, 96), 30, 3);
    host.advance(1.5);
    EXPECT_EQ(picker->selectedRowInComponent(0), 3);
    EXPECT_EQ(wheels.picked, (std::vector<std::pair<int, int>> { { 0, 3 } }));

    // A tap on the row just below the band turns it in.
    host.tap(center + Point(0, 32));
    host.advance(0.5);
    EXPECT_EQ(picker->selectedRowInComponent(0), 4);

    // Set in code, with or without animation, the delegate hears nothing.
    picker->selectRow(40, 1, true);
    host.advance(0.5);
    EXPECT_EQ(picker->selectedRowInComponent(1), 40);
    EXPECT_EQ(wheels.picked.size(), 2u);
    auto* shown = dynamic_cast<Label*>(picker->viewForRow(40, 1));
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->text(), "40");
    EXPECT_NEAR(shown->frame().center().y, 108, 0.5);
    // Only the rows in sight have views, and those that scrolled away were used again.
    EXPECT_LT(wheels.viewsMade, 20);
    EXPECT_EQ(picker->viewForRow(0, 1), nullptr);
}

TEST_F(PickerFixture, DatePickerKeepsItsDateWithinTheLimits)
{
    auto picker = DatePicker::create(Rect(0, 100, 320, 216));
    picker->setCalendar(Calendar::gmt());
    picker->setDatePickerMode(DatePickerMode::Date);
    Calendar gmt = Calendar::gmt();
    picker->setDate(gmt.date(2026, 3, 31));
    picker->setMaximumDate(gmt.date(2026, 6, 15));
    window->addSubview(picker);
    host.renderFrame();
    int changes = 0;
    picker->addAction([&](Control&, ControlEvents) { ++changes; }, ControlEventValueChanged);

    // Turning the month wheel to April keeps the 31st to April's last day.
    auto* wheels = picker->pickerView();
    EXPECT_EQ(wheels->selectedRowInComponent(0), 2);
    Point month = wheels->convertPointToView(Point(wheels->bounds().width() / 2 - 80, 108), nullptr);
    host.tap(month + Point(0, 32));
    host.advance(1);
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(picker->date(), gmt.date(2026, 4, 30));
    EXPECT_EQ(wheels->selectedRowInComponent(1), 29);

    // Past the maximum the wheels come back to it.
    picker->setDate(gmt.date(2026, 6, 1));
    host.tap(month + Point(0, 32));
    host.advance(1);
    EXPECT_EQ(picker->date(), gmt.date(2026, 6, 15));
    EXPECT_EQ(wheels->selectedRowInComponent(0), 5);

    // The time wheels step by the minute interval.
    picker->setDatePickerMode(DatePickerMode::Time);
    picker->setMinuteInterval(15);
    picker->setMaximumDate(std::nullopt);
    picker->setDate(gmt.date(2026, 6, 1, 9, 30));
    EXPECT_EQ(wheels->numberOfRowsInComponent(1), 4);
    EXPECT_EQ(wheels->selectedRowInComponent(0), 9);
    EXPECT_EQ(wheels->selectedRowInComponent(1), 2);
}
