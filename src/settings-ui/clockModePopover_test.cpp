/*
 * Tests the clock mode list inside a real popover and table: its rows and size per provider, the
 * mode a tapped row reports, the legibility of its icons and the switching of the ring's second
 * value. The fixture clears the mode settings, counts clock-face notifications and hands the list
 * a delegate that merely records, which separates what the list does itself from what it leaves to
 * its delegate. The last test puts a real clock in the delegate's place and follows a choice
 * through to the stored mode.
 */
#include "settings-kit/SettingsScreenRegistry.h"
#include "settings-ui/SettingsScreens.h"
#include "settings-ui/SettingsScreensTestSupport.h"
#include "settings-ui/clockModeCellType.h"
#include "settings-ui/clockModePopover.h"

#include "clock/CClock.h"
#include "clock/clockCtrl.h"
#include "controls/KVPopoverController.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/gfx/ColorTestSupport.h"
#include "platform/gfx/Image.h"
#include "platform/runtime/AppContext.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/TableView.h"

using namespace settings_ui_test;

namespace {

// Keeps the reported modes in order of arrival and stores nothing, so a mode setting that stays
// put after a tap shows that the list itself did not write it.
class RecordingModeDelegate : public clockModePopoverDelegate {
public:
    void selectedValueType(int mode) override { modes.push_back(mode); }
    std::vector<int> modes;
};

class ClockModePopoverListTest : public SettingsScreenTest {
protected:
    void SetUp() override
    {
        SettingsScreenTest::SetUp();
        // Values left by an earlier test could select a row or switch a ring value on, so these
        // four keys are removed before each test.
        for (Setting setting :
            { Setting::ClockMode, Setting::ClockMode2, Setting::ClockModeWidget, Setting::ClockMode2Widget })
            cfg()->removeSetting(setting);
        m_observer = zx::NotificationCenter::defaultCenter().addObserver(
            clockModePopover::kUpdateClockFaceNotification, nullptr, [this](auto&) { ++m_notices; });
    }
    void TearDown() override
    {
        // The callback increments a member of this fixture, so it has to be unregistered before
        // the fixture is destroyed.
        zx::NotificationCenter::defaultCenter().removeObserver(m_observer);
        SettingsScreenTest::TearDown();
    }

    static std::shared_ptr<cfgService> cfg() { return cfgService::sharedCfgService(); }

    // Shows the list in a popover over a plain screen.
    std::shared_ptr<clockModePopover> present(int provider, bool widget = false)
    {
        m_screen = std::make_shared<zx::ViewController>();
        show(m_screen);
        auto list = std::make_shared<clockModePopover>();
        list->setM_blWidget(widget);
        list->setM_pBackgroundView(m_screen->view());
        list->setDelegate(&m_delegate);
        // The provider has to be known before updateSize, because the height depends on the number
        // of rows.
        list->setM_ewpProviderType(provider);
        list->updateSize();
        // The popover and screen are held in members so that they outlive this call.
        m_popover = std::make_shared<KVPopoverController>(list);
        m_popover->presentPopoverFromRect(
            zx::Rect(200, 200, 20, 20), m_screen->view(), KVPopoverArrowDirectionAny, false);
        settle(0.3);
        return list;
    }

    // Asks the list's data-source method rather than the table for each cell, so the result does
    // not depend on which rows the table has on display.
    static std::vector<std::string> texts(clockModePopover& list)
    {
        std::vector<std::string> rows;
        auto* table = list.myTableView();
        for (int row = 0; row < list.getModeCount(); ++row)
            rows.push_back(list.cellForRowAtIndexPath(*table, zx::IndexPath(0, row))->textLabel()->text());
        return rows;
    }

    // Uses the mode as the row number too, which fits modes 2, 3 and 4 as the tests below use
    // them, but not the rows from 6 on with provider 1. Gives null when the table has no cell
    // there or the cell has no button with the mode's tag.
    static zx::Button* toggle(clockModePopover& list, int mode)
    {
        auto* cell = list.myTableView()->cellForRowAtIndexPath(zx::IndexPath(0, mode));
        return cell
            ? dynamic_cast<zx::Button*>(cell->contentView()->viewWithTag(clockModeCellType::kToggleTagBase + mode))
            : nullptr;
    }

    std::shared_ptr<zx::ViewController> m_screen;
    std::shared_ptr<KVPopoverController> m_popover;
    RecordingModeDelegate m_delegate;
    zx::ObserverToken m_observer {};
    int m_notices { 0 };
};

// Provider 1 lacks the amounts row, so what follows it moves up by one: row 6 reads "Humidity",
// and the height is 8 x 40 = 320 instead of 9 x 40 = 360. The last row is the same for all three
// providers.
TEST_F(ClockModePopoverListTest, TheRowsFollowTheProvider)
{
    struct Case {
        int provider;
        int rows;
        double height;
        const char* row6;
    } cases[]
        = { { 1, 8, 320, "Humidity" }, { 0, 9, 360, "Precipitation amounts" }, { 2, 9, 360, "Precipitation amounts" } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.provider);
        auto list = present(c.provider);
        EXPECT_EQ(list->myTableView()->numberOfRowsInSection(0), c.rows);
        EXPECT_EQ(list->preferredContentSize(), zx::Size(150, c.height));
        auto rows = texts(*list);
        EXPECT_EQ(rows[6], c.row6);
        EXPECT_EQ(rows.back(), "Dew point");
        EXPECT_EQ(rows[0], "Temperature");
        // The next round's present replaces the screen and popover held by the fixture, so this
        // one is closed first.
        m_popover->dismissPopoverAnimated(false);
    }
    // The device changes only after the loop, so the width of 150 above belongs to the fixture's
    // starting device and 250 to the large pad.
    useDevice(zx::DeviceProfile::ScreenClass::Pad12_9);
    EXPECT_EQ(present(2)->preferredContentSize().width, 250);
}

TEST_F(ClockModePopoverListTest, ARowTellsTheDelegateItsModeAndTheCurrentModeIsSelected)
{
    // With provider 1, row 6 stands for mode 7 and row 7 for mode 8, so the stored mode 6 falls
    // between rows and must not mark a neighbour as selected.
    cfg()->setClockMode(6);
    auto list = present(1);
    for (int row = 0; row < list->getModeCount(); ++row) {
        auto* cell
            = dynamic_cast<clockModeCellType*>(list->myTableView()->cellForRowAtIndexPath(zx::IndexPath(0, row)));
        ASSERT_TRUE(cell);
        EXPECT_FALSE(cell->m_blSelected()) << "provider 1 has no amounts row: nothing is selected";
    }
    list->didSelectRowAtIndexPath(*list->myTableView(), zx::IndexPath(0, 6));
    list->didSelectRowAtIndexPath(*list->myTableView(), zx::IndexPath(0, 7));
    EXPECT_EQ(m_delegate.modes, (std::vector<int> { 7, 8 }));
    EXPECT_EQ(cfg()->getClockMode(), 6) << "the list stores no mode itself";
}

// The pad's rows draw their icons smaller than their artwork: still big
// enough to see and tap.
TEST_F(ClockModePopoverListTest, EveryRowsIconIsReadableOnPhoneAndPad)
{
    using SC = zx::DeviceProfile::ScreenClass;
    for (SC screen : { SC::Phone4_7, SC::Pad12_9 }) {
        useDevice(screen);
        auto list = present(2);
        for (int row = 0; row < list->getModeCount(); ++row) {
            auto* cell = list->myTableView()->cellForRowAtIndexPath(zx::IndexPath(0, row));
            ASSERT_TRUE(cell && cell->imageView());
            // Layout has to run before the image view's frame can be measured.
            cell->layoutIfNeeded();
            zx::Size icon = cell->imageView()->frame().size;
            EXPECT_GE(std::min(icon.width, icon.height), 16) << zx::DeviceProfile::current().name() << " row " << row;
        }
        m_popover->dismissPopoverAnimated(false);
        settle(0.3);
    }
}

// The current mode's row shows the grey selection with black text; its icon
// must read there too (the wind icon's light strokes once stood at about
// 1.2:1 on it).
TEST_F(ClockModePopoverListTest, TheSelectedRowsIconReadsOnTheGreySelection)
{
    // With provider 2 the mode and row numbers agree here, so row 4, the wind, is the selected
    // one.
    cfg()->setClockMode(4);
    auto list = present(2);
    for (int row = 0; row < list->getModeCount(); ++row) {
        auto* cell = list->myTableView()->cellForRowAtIndexPath(zx::IndexPath(0, row));
        ASSERT_TRUE(cell && cell->imageView());
        // Rows 2 and 3 carry the toggle buttons, so they are exempt from needing a highlighted
        // image.
        if (row != 2 && row != 3) {
            EXPECT_TRUE(cell->imageView()->highlightedImage()) << "row " << row;
        }
    }
    auto* wind = list->myTableView()->cellForRowAtIndexPath(zx::IndexPath(0, 4));
    auto image = wind->imageView()->highlightedImage();
    ASSERT_TRUE(image);
    double lightness = colortest::inkLightness(*image);
    // A negative lightness would slip through the upper bound below, so it is ruled out first.
    ASSERT_GE(lightness, 0);
    EXPECT_LT(lightness, 0.3) << "the wind's strokes turn dark on the light selection";
}

// Starting from 3, a press on 3 switches the value off (-1, stored as "unk"), a press on 2 sets 2,
// and a press on 3 replaces 2 directly without an off step between. Each press announces once,
// giving three notices, while setting the value through the store at the start adds none.
TEST_F(ClockModePopoverListTest, TheIconsSwitchTheRingsSecondValue)
{
    cfg()->set2ClockMode(3);
    auto list = present(2);
    ASSERT_TRUE(toggle(*list, 3));
    ASSERT_TRUE(toggle(*list, 2));
    EXPECT_FALSE(toggle(*list, 4));
    toggle(*list, 3)->sendActionsForControlEvents(zx::ControlEventTouchUpInside);
    EXPECT_EQ(cfg()->get2ClockMode(), -1);
    EXPECT_EQ(cfg()->textForKey(SettingsTable::key(Setting::ClockMode2)), "unk");
    EXPECT_EQ(m_notices, 1);
    toggle(*list, 2)->sendActionsForControlEvents(zx::ControlEventTouchUpInside);
    EXPECT_EQ(cfg()->get2ClockMode(), 2);
    toggle(*list, 3)->sendActionsForControlEvents(zx::ControlEventTouchUpInside);
    EXPECT_EQ(cfg()->get2ClockMode(), 3);
    EXPECT_EQ(m_notices, 3);
    EXPECT_TRUE(m_delegate.modes.empty()) << "an icon is not a row";
}

// The clock's own key is given "3" beforehand, so a press that wrote to the wrong key would show
// up as a changed text there.
TEST_F(ClockModePopoverListTest, TheWidgetsListEditsTheWidgetsKeysAndAnnouncesNothing)
{
    cfg()->setTextSetting(Setting::ClockMode2, std::string("3"));
    auto list = present(0, true);
    toggle(*list, 2)->sendActionsForControlEvents(zx::ControlEventTouchUpInside);
    EXPECT_EQ(cfg()->get2ClockModeWidget(), 2);
    EXPECT_EQ(cfg()->textForKey(SettingsTable::key(Setting::ClockMode2)), "3");
    EXPECT_EQ(m_notices, 0);
}

// Covers the whole path: the clock asks the factory for the list, the tapped row reports mode 4 to
// the clock as delegate, and the clock takes the mode, stores it and drops its popover.
TEST_F(ClockModePopoverListTest, TheClocksModePopoverShowsThisListAndAChoiceSetsTheClocksMode)
{
    SettingsScreens::registerAll();
    // As the program's wiring hands the list to the clock.
    zx::AppContext context;
    context.hooks<clockCtrl::Hooks>().clockModePopoverFactory
        = [](clockCtrl& clock) -> std::shared_ptr<zx::ViewController> {
        // A clock without a superview serves as its own background, and one without a CClock
        // counts as provider 0, which gives the nine-row list.
        zx::View* background = clock.superview() ? clock.superview() : &clock;
        return clockModePopover::forClock(background, &clock, clock.clock() ? clock.clock()->m_ewpProvider() : 0);
    };
    // The hooks apply while this scope lives, so it must stay in place until the clock has asked
    // for its list.
    zx::AppContext::Scope scope(std::move(context));
    auto screen = std::make_shared<zx::ViewController>();
    show(screen);
    zx::Rect bounds = screen->view()->bounds();
    auto clock = clockCtrl::create(bounds, std::string("USNY0996"), std::string("guid-settings-popover"));
    screen->view()->addSubview(clock);
    settle(0.2);
    clock->showClockModepopover();
    ASSERT_TRUE(clock->popoverController());
    auto list = std::dynamic_pointer_cast<clockModePopover>(clock->popoverController()->contentViewController());
    ASSERT_TRUE(list);
    EXPECT_EQ(list->delegate(), clock.get());
    EXPECT_EQ(list->getModeCount(), 9);
    settle(0.3);
    list->didSelectRowAtIndexPath(*list->myTableView(), zx::IndexPath(0, 4));
    // Leaves time for the popover to close before the clock is expected to have let go of it.
    settle(0.5);
    EXPECT_FALSE(clock->popoverController());
    EXPECT_EQ(clock->clock()->getRawMode(), 4);
    EXPECT_EQ(cfg()->getClockMode(), 4);
    clock->removeFromSuperview();
}

} // namespace
