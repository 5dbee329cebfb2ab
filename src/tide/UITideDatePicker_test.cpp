// The chart header (title, now icon, tap routing) and the date panel.
#include "settings/ewtWidgetType.h"
#include "tide/TideChartTestSupport.h"
#include "tide/UIChartHeaderView.h"
#include "tide/UITideDatePicker.h"

#include "platform/base/Calendar.h"

namespace {

class HeaderTest : public TideChartTest { };

double utc(int y, int m, int d, int h = 0, int min = 0)
{
    return zx::Calendar::gmt().date(y, m, d, h, min, 0).timeIntervalSince1970();
}

TEST_F(HeaderTest, TitleUsesTheCalendarYear)
{
    // The dates near New Year tell the calendar year from the week-based one: 29 December 2025
    // belongs to ISO week 1 of 2026, and 1 January 2027 to week 53 of 2026, so a week-based year
    // would wrongly leave out the year in both titles.
    double now = utc(2026, 6, 15, 12);
    EXPECT_EQ(UIChartHeaderView::titleForDate(utc(2026, 3, 5), now, 0), "Mar 05");
    EXPECT_EQ(UIChartHeaderView::titleForDate(utc(2024, 12, 31), now, 0), "Dec 31/2024");
    EXPECT_EQ(UIChartHeaderView::titleForDate(utc(2025, 12, 29), now, 0), "Dec 29/2025");
    EXPECT_EQ(UIChartHeaderView::titleForDate(utc(2027, 1, 1), now, 0), "Jan 01/2027");
}

// The present year is the station's, whatever the computer's zone: at 20:00
// UTC on New Year's Eve it is already the new year in Tokyo, not yet in New York.
TEST_F(HeaderTest, TitleTakesThePresentYearAtTheStation)
{
    // With the computer 14 hours ahead, its own clock already reads 10:00 on 1 January 2027. A
    // title that used that zone would fail the first pair, where the station's clock reads 15:00
    // on 31 December.
    zx::ScopedTimeZone computer(zx::TimeZone::fixed(14 * 3600));
    double now = utc(2026, 12, 31, 20);
    EXPECT_EQ(UIChartHeaderView::titleForDate(utc(2026, 12, 31), now, -5 * 3600), "Dec 31");
    EXPECT_EQ(UIChartHeaderView::titleForDate(utc(2027, 1, 1), now, -5 * 3600), "Jan 01/2027");
    EXPECT_EQ(UIChartHeaderView::titleForDate(utc(2027, 1, 1), now, 9 * 3600), "Jan 01");
    EXPECT_EQ(UIChartHeaderView::titleForDate(utc(2026, 12, 31), now, 9 * 3600), "Dec 31/2026");
}

class TapRecorder : public UIChartHeaderDelegate {
public:
    std::vector<std::string> taps;
    void onHeaderTap(zx::GestureRecognizer*) override { taps.push_back("header"); }
    void onNowTap(zx::GestureRecognizer*) override { taps.push_back("now"); }
};

TEST_F(HeaderTest, TapsNearTheNowIconGoToNow)
{
    auto header = UIChartHeaderView::create(zx::Rect(0, 0, 310, 30));
    header->layoutIfNeeded();
    TapRecorder recorder;
    header->setDelegate(&recorder);
    zx::Rect icon = header->titleNowIcon().frame();
    // The 110 point title is centred on 155 and so runs from 100 to 210; the icons stand 5 points
    // off either end.
    EXPECT_EQ(header->titleLabel().frame(), zx::Rect(155 - 55, 0, 110, 30));
    EXPECT_DOUBLE_EQ(icon.maxX(), 100 - 5);
    EXPECT_DOUBLE_EQ(header->monthIcon().frame().minX(), 210 + 5);
    EXPECT_TRUE(header->monthIcon().isHidden()) << "the application has no date panel";

    // This point is 8 points left of the icon's edge, so the area that counts as a tap on it is
    // wider than the picture.
    header->routeTap(zx::Point(icon.minX() - 8, icon.midY()), nullptr);
    header->routeTap(header->titleLabel().center(), nullptr);
    header->showNowButton(true);
    // Lets the fade finish; the icon is checked as hidden only after it.
    run(0.6);
    EXPECT_TRUE(header->titleNowIcon().isHidden());
    EXPECT_DOUBLE_EQ(header->titleNowIcon().alpha(), 0.0);
    // The hidden icon's area still answers as the now button.
    header->routeTap(zx::Point(icon.maxX() + 5, icon.midY()), nullptr);
    EXPECT_EQ(recorder.taps, (std::vector<std::string> { "now", "header", "now" }));

    // In this direction the order is reversed: the icon is unhidden first and then fades in, so
    // hidden is checked before the wait and alpha after it.
    header->showNowButton(false);
    EXPECT_FALSE(header->titleNowIcon().isHidden()) << "shown at once";
    run(0.6);
    EXPECT_DOUBLE_EQ(header->titleNowIcon().alpha(), 1.0);

    // With no delegate a tap is dropped, so the count stays at the three taps made above.
    header->setDelegate(nullptr);
    header->routeTap(zx::Point(1, 1), nullptr);
    EXPECT_EQ(recorder.taps.size(), 3u);
}

class PickerTest : public TideChartTest {
protected:
    void SetUp() override
    {
        TideChartTest::SetUp();
        // Any picker made in the application has no wheel, so these tests need a widget type
        // before they create one.
        cfgService::setWidgetType(ewtClockWidget);
        // The clock stands at 10:17:45 on Thursday 5 March 2026; the odd 45 seconds let a test see
        // that they are dropped.
        m_clock.clock().set(utc(2026, 3, 5, 10, 17) + 45);
    }
};

// Keeps the calls in one list so that a test can check their order as well as their number.
class PickerRecorder : public UITideDatePickerDelegate {
public:
    std::vector<std::string> calls;
    void dateChanged(UITideDatePicker&) override { calls.push_back("changed"); }
    void onDateDismiss(UITideDatePicker&, bool selected) override { calls.push_back(selected ? "chosen" : "closed"); }
};

// Takes the minimum first, whereas create() takes the maximum first; both are plain dates there,
// so a swap would still compile.
std::shared_ptr<UITideDatePicker> makePicker(double minDate, double maxDate, bool validOnly, int32_t offset = 0)
{
    zx::Size size = UITideDatePicker::defaultSize();
    return UITideDatePicker::create(
        zx::Rect(0, 0, size.width, size.height), zx::Date(maxDate), zx::Date(minDate), offset, validOnly);
}

TEST_F(PickerTest, RangesAndRows)
{
    EXPECT_EQ(UITideDatePicker::defaultSize(), zx::Size(200, 150));
    // Zero lies under the 100 second limit, so both bounds fall back to their defaults around the
    // present.
    auto defaults = makePicker(0, 0, true);
    EXPECT_DOUBLE_EQ(defaults->minDate().timeIntervalSince1970(), zx::Date::now().timeIntervalSince1970() - 2592000);
    EXPECT_DOUBLE_EQ(defaults->maxDate().timeIntervalSince1970(), zx::Date::now().timeIntervalSince1970() + 15552000);

    auto nine = makePicker(utc(2026, 3, 1), utc(2026, 3, 9), true);
    EXPECT_EQ(nine->nDays(), 9);
    EXPECT_EQ(nine->picker()->numberOfRowsInComponent(0), 9);
    EXPECT_EQ(nine->rowText(0), "Sun, Mar 1");
    // Row 0 is 1 March, so row 4 is 5 March, the day of the test clock.
    EXPECT_EQ(nine->rowText(4), "Today");
    EXPECT_EQ(nine->date().timeIntervalSince1970(), utc(2026, 3, 5, 10, 17)) << "the present, seconds dropped";
    EXPECT_EQ(nine->picker()->selectedRowInComponent(0), 4);

    auto all = makePicker(utc(2026, 3, 1), utc(2026, 3, 9), false);
    // Without the valid-days limit the rows start at 1970 whatever the minimum is, so row 1 is 2
    // January 1970.
    EXPECT_EQ(all->nDays(), 32767);
    EXPECT_EQ(all->rowDate(0).timeIntervalSince1970(), 0);
    EXPECT_EQ(all->rowText(1), "Fri, Jan 2");

    // The station's own day decides which row is today.
    auto east = makePicker(utc(2026, 3, 1), utc(2026, 3, 9), true, 14 * 3600);
    // 10:17 GMT plus 14 hours is 00:17 on 6 March, so today moves from row 4 to row 5.
    EXPECT_EQ(east->rowText(4), "Thu, Mar 5");
    EXPECT_EQ(east->rowText(5), "Today");
}

TEST_F(PickerTest, ShowingADateOutsideTheRangeChangesNothing)
{
    auto picker = makePicker(utc(2026, 3, 1), utc(2026, 3, 9), true);
    zx::Date before = picker->date();
    // 1 April is past the maximum of 9 March, and the call after it passes no date at all; both
    // must be ignored.
    picker->showDateOnPicker(zx::Date(utc(2026, 4, 1)));
    picker->showDateOnPicker(std::nullopt);
    EXPECT_EQ(picker->date(), before);
    EXPECT_EQ(picker->picker()->selectedRowInComponent(0), 4);
    // 7 March 06:00 is 6.25 days after the first midnight, hence row 6; the wait lets the animated
    // turn of the wheel end.
    picker->showDateOnPicker(zx::Date(utc(2026, 3, 7, 6)));
    run(1.0);
    EXPECT_EQ(picker->picker()->selectedRowInComponent(0), 6);
}

TEST_F(PickerTest, TappingTheBandChoosesTheDayWithinTheRange)
{
    // The minimum has an hour on purpose: row 0's midnight then falls outside the range, while
    // later rows' midnights fall inside it.
    auto picker = makePicker(utc(2026, 3, 1, 10), utc(2026, 3, 9), true);
    PickerRecorder recorder;
    picker->setDelegate(&recorder);
    picker->picker()->selectRow(0, 0, false);
    zx::Rect band = picker->selectionBand();
    EXPECT_NEAR(band.height(), 150 * 0.15, 1e-9);
    // Two points above the band, still on the wheel: such a tap must not choose a day.
    picker->pickerViewTapGestureRecognized(zx::Point(band.midX(), band.minY() - 2));
    EXPECT_TRUE(recorder.calls.empty()) << "outside the band";
    picker->pickerViewTapGestureRecognized(band.center());
    EXPECT_EQ(picker->date().timeIntervalSince1970(), utc(2026, 3, 1, 10))
        << "the row's midnight lies before the minimum";
    EXPECT_EQ(recorder.calls, (std::vector<std::string> { "changed", "chosen" }));

    // Row 3 is 4 March 10:00, counted from the minimum; its midnight is within the range and is
    // kept without correction.
    picker->picker()->selectRow(3, 0, false);
    picker->pickerViewTapGestureRecognized(band.center());
    EXPECT_EQ(picker->date().timeIntervalSince1970(), utc(2026, 3, 4)) << "midnight of the chosen day";

    recorder.calls.clear();
    // Closing sends the dismissal alone, with no dateChanged before it.
    picker->dismissView();
    EXPECT_EQ(recorder.calls, (std::vector<std::string> { "closed" }));
}

TEST_F(PickerTest, TheApplicationBuildsNoWheel)
{
    // Replaces the type chosen in SetUp, and must come before makePicker because the type is read
    // while the panel is being built.
    cfgService::setWidgetType(ewtApplication);
    auto picker = makePicker(utc(2026, 3, 1), utc(2026, 3, 9), true);
    EXPECT_EQ(picker->picker(), nullptr);
    EXPECT_EQ(picker->closeButton(), nullptr);
    EXPECT_EQ(picker->backgroundColor(), zx::Color::darkGray());
}

}
