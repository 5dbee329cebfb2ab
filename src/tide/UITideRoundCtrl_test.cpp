// The round tide dial: the readout's countdown, level line and event texts,
// the bracket of the present time, the face's fraction and hand, the timer,
// and a render of the whole dial on a 4-inch phone and a pad.
#include "tide/TideViewsTestSupport.h"
#include "tide/UITideRichCtrl.h"
#include "tide/UITideRoundCtrl.h"
#include "tide/UITideSimpleCtrl.h"

#include "platform/hosts/OffscreenHost.h"
#include "platform/ui/Window.h"

#include <cmath>
#include <filesystem>

namespace {

// Tests place their events relative to now(), and the views read zx::Date::now() too, so an
// expected countdown follows from the offset alone. The readout rounds to whole seconds, so a
// delay of a few milliseconds between building an event and loading it does not change the text.
class TideDialTest : public TideChartTest {
protected:
    // Unix seconds, read anew at each call; tests that move the clock must do so before they build
    // events from it.
    double now() const { return zx::Date::now().timeIntervalSince1970(); }

    // Centimetre levels one a minute around now, the first two hours back.
    std::vector<int32_t> levelsAround(int32_t centimetres) { return std::vector<int32_t>(6 * 60, centimetres); }
    // With 360 one-minute values from here, now falls on element 7200 / 60 = 120, well inside the
    // series.
    double levelsOrigin() const { return now() - 2 * 3600; }

    // Ranges are half open: start counts, start + length does not. The result points at a range of
    // the text, so the text has to outlive it.
    static const zx::AttributedString::Range* rangeAt(const zx::AttributedString& text, size_t index)
    {
        // The loop has no break, so where ranges overlap the last one wins; null means that no
        // range covers the index.
        const zx::AttributedString::Range* found = nullptr;
        for (auto& range : text.ranges()) {
            if (index >= range.start && index < range.start + range.length)
                found = &range;
        }
        return found;
    }
};

TEST_F(TideDialTest, CountdownShowsHoursMinutesAndGreySmallerSeconds)
{
    UITideSimpleCtrl readout(zx::Rect(0, 0, 320, 480));
    auto low = tideEvent(now() - 3000, sTideItem::kLow, 0.2);
    // 3909 s = 1 h (3600) + 5 min (300) + 9 s, hence "1:05:09" below.
    auto high = tideEvent(now() + 3909, sTideItem::kHigh, 1.5);
    auto levels = levelsAround(80);
    readout.load(&low, &high, &levels, levelsOrigin());
    auto text = readout.central()->attributedText();
    ASSERT_TRUE(text);
    EXPECT_EQ(text->text(), "1:05:09");
    // The last colon of "1:05:09" has index 4, and the grey style begins at the colon itself, not
    // at the first digit after it.
    auto* seconds = rangeAt(*text, 4);
    ASSERT_NE(seconds, nullptr);
    EXPECT_EQ(seconds->start, 4u);
    EXPECT_EQ(seconds->attributes.color, zx::Color::lightGray());
    ASSERT_TRUE(seconds->attributes.font);
    EXPECT_EQ(seconds->attributes.font->pointSize(), cfgService::scaleX(20));
    auto* hours = rangeAt(*text, 0);
    ASSERT_NE(hours, nullptr);
    EXPECT_EQ(hours->attributes.font->pointSize(), cfgService::scaleX(24));
    // The hours and minutes carry a font but no colour of their own, unlike the grey seconds.
    EXPECT_FALSE(hours->attributes.color);
}

TEST_F(TideDialTest, CountdownHoursAreNotLimited)
{
    // 108000 s stay 30 hours and do not turn into a day; below an hour the hours are a single 0
    // while minutes and seconds keep two digits.
    EXPECT_EQ(UITideSimpleCtrl::countdownText(30 * 3600), "30:00:00");
    EXPECT_EQ(UITideSimpleCtrl::countdownText(59), "0:00:59");
}

TEST_F(TideDialTest, LevelLineArrowFollowsTheLastEvent)
{
    // The sign and the arrow hang on the type of the previous event: after a high water the level
    // falls, after a low water it rises.
    struct Case {
        int32_t prevType;
        int32_t nextType;
        const char* arrow;
        float percentSign;
    } cases[] = {
        { sTideItem::kHigh, sTideItem::kLow, "\u25BC", -1 },
        { sTideItem::kLow, sTideItem::kHigh, "\u25B2", 1 },
    };
    for (auto& c : cases) {
        UITideSimpleCtrl readout(zx::Rect(0, 0, 320, 480));
        // One hour back and one hour ahead make a span of 7200 s with 3600 s left, so the fraction
        // is 1 - 3600 / 7200 = 0.5.
        auto prev = tideEvent(now() - 3600, c.prevType, 1.0);
        auto next = tideEvent(now() + 3600, c.nextType, 0.1);
        auto levels = levelsAround(123);
        readout.load(&prev, &next, &levels, levelsOrigin());
        auto text = readout.centralLevel()->attributedText();
        ASSERT_TRUE(text);
        // The series holds whole centimetres, so 123 is shown as 1.23.
        EXPECT_EQ(text->text(), std::string(c.arrow) + "1.23m\nnow");
        // The fraction of the half cycle in floating point: half way, negated while falling.
        EXPECT_FLOAT_EQ(readout.m_dPercent(), 0.5f * c.percentSign);
    }
}

TEST_F(TideDialTest, FeetLevelAndEventTexts)
{
    // Unit code 2 makes the readout write feet: 1.5 m * 3.2808399 = 4.92 and 0.5 m gives 1.64.
    cfgService::sharedCfgService()->setSizeUnits(2);
    UITideSimpleCtrl readout(zx::Rect(0, 0, 320, 480));
    auto high = tideEvent(now() - 600, sTideItem::kHigh, 1.5);
    auto low = tideEvent(now() + 600, sTideItem::kLow, 0.5);
    auto levels = levelsAround(150);
    readout.load(&high, &low, &levels, levelsOrigin());
    EXPECT_EQ(readout.centralLevel()->attributedText()->text(), "\u25BC4.92ft\nnow");
    EXPECT_NE(readout.hi()->attributedText()->text().find("4.92ft"), std::string::npos);
    EXPECT_NE(readout.lo()->attributedText()->text().find("1.64ft"), std::string::npos);
    // The settings object is shared, so the unit code goes back to 0 for the tests that run after
    // this one.
    cfgService::sharedCfgService()->setSizeUnits(0);
}

TEST_F(TideDialTest, SeriesShortOfNowKeepsLevelAndShowsPlainCountdown)
{
    UITideSimpleCtrl readout(zx::Rect(0, 0, 320, 480));
    auto low = tideEvent(now() - 600, sTideItem::kLow, 0.2);
    auto high = tideEvent(now() + 65, sTideItem::kHigh, 1.2);
    // Five one-minute values that start a day back end long before now: the index would be 86400 /
    // 60 = 1440 in a series of 5.
    std::vector<int32_t> old(5, 10);
    readout.load(&low, &high, &old, now() - 86400);
    auto text = readout.central()->attributedText();
    EXPECT_EQ(text->text(), "0:01:05");
    // Without a present level load returns before it greys the seconds, so no range has a colour.
    for (auto& range : text->ranges())
        EXPECT_FALSE(range.attributes.color);
    // The level label of a new readout was not written to at all, so it has no attributed text.
    EXPECT_FALSE(readout.centralLevel()->attributedText());
}

TEST_F(TideDialTest, FaceHandAndFractionByTime)
{
    UITideRichCtrl face(zx::Rect(0, 0, 370, 370));
    auto low = tideEvent(now() - 3 * 3600, sTideItem::kLow, 0.2);
    auto high = tideEvent(now() + 3 * 3600, sTideItem::kHigh, 1.2);
    face.load(&low, &high);
    // Three of the six hours between the events have passed.
    EXPECT_FLOAT_EQ(face.m_dpercent(), 0.5f);
    EXPECT_FALSE(face.gradientRising()->isHidden());
    EXPECT_TRUE(face.gradientFalling()->isHidden());
    EXPECT_TRUE(face.base()->image());
    // Rising half way: 9 o'clock; falling half way: 3 o'clock; 0: 6 and 12 o'clock.
    auto at = [](float p, bool rising) {
        // Radius 1 around the origin makes the point a plain direction. y grows downwards, so y =
        // 1 is the bottom of the dial and y = -1 its top.
        return UITideRichCtrl::pointForTrapezoidWithAngle(UITideRichCtrl::handAngle(p, rising), 1, zx::Point());
    };
    EXPECT_NEAR(at(0.5f, true).x, -1, 1e-9);
    EXPECT_NEAR(at(0.5f, false).x, 1, 1e-9);
    // The hand starts a rise at the bottom, where low water is, and a fall at the top, so both
    // halves run clockwise.
    EXPECT_NEAR(at(0, true).y, 1, 1e-9);
    EXPECT_NEAR(at(0, false).y, -1, 1e-9);
    // No bracket: no fraction, no bands and no face image.
    face.load(nullptr, nullptr);
    // An exact comparison works here because kNotSet is a marker that is stored as it stands, not
    // a computed value.
    EXPECT_EQ(face.m_dpercent(), UITideRichCtrl::kNotSet);
    EXPECT_TRUE(face.gradientRising()->isHidden());
    EXPECT_TRUE(face.gradientFalling()->isHidden());
    EXPECT_FALSE(face.base()->image());
}

TEST_F(TideDialTest, HostBracketsNowFromTheParserAndTicks)
{
    auto parser = loadTideFixture();
    // The clock is set before the dial is made and loaded, because the bracket is chosen from the
    // time at that moment.
    m_clock.clock().set(juneDay(16) + 10 * 3600);
    auto dial = UITideRoundCtrl::create(zx::Rect(0, 0, 375, 600), 0);
    dial->setLocation(std::string("T1"), std::string("Station"), parser.get(), 0);
    ASSERT_TRUE(dial->m_pTideItems());
    // -18000 s is five hours behind UTC.
    EXPECT_EQ(dial->m_iTimeZoneOffset(), -18000);
    auto* readout = dial->simpleCtrl();
    ASSERT_TRUE(readout->central()->attributedText());
    // Copied as a string, since the label's text is replaced by the next tick.
    std::string first = readout->central()->attributedText()->text();
    EXPECT_FALSE(first.empty());
    EXPECT_NE(readout->m_dPercent(), UITideSimpleCtrl::kNotSet);
    EXPECT_NE(readout->centralLevel()->attributedText(), std::nullopt) << "the 10-minute series reaches now";
    // With false the timer goes on ticking, which the changed countdown below depends on; with
    // true it ends.
    dial->stopTimer(false);
    // A little over one second, so the countdown, rounded to whole seconds, has moved on to
    // another value.
    run(1.05);
    EXPECT_NE(readout->central()->attributedText()->text(), first);
    dial->stopTimer(true);
    EXPECT_FALSE(dial->timerRunning());
}

TEST_F(TideDialTest, ExactlyOnAnEventGivesNoBracket)
{
    auto parser = loadTideFixture();
    double eventTime = 0;
    for (auto& item : parser->getTides()) {
        // Takes the first event after the start of the day in the parser's order; the clock is
        // then put on precisely that time.
        if (item.m_dDate() > juneDay(16)) {
            eventTime = item.m_dDate();
            break;
        }
    }
    m_clock.clock().set(eventTime);
    auto dial = UITideRoundCtrl::create(zx::Rect(0, 0, 375, 600), 0);
    dial->setLocation(std::string("T1"), std::string("Station"), parser.get(), 0);
    // An event at the present second is neither before nor after now. The readout then gets no
    // previous event and empties its texts, and the face has no fraction.
    EXPECT_EQ(dial->simpleCtrl()->central()->text(), "");
    EXPECT_EQ(dial->simpleCtrl()->hi()->text(), "");
    EXPECT_EQ(dial->rich()->m_dpercent(), UITideRichCtrl::kNotSet);
}

TEST_F(TideDialTest, AppearingWithoutDataAsksThePageAndModeOneHasNoFace)
{
    RecordingTidePage page;
    auto dial = UITideRoundCtrl::create(zx::Rect(0, 0, 320, 480), 1);
    // The page has to be set before viewWillAppear, which sends it the request for data.
    dial->setDelegate(&page);
    // Mode 1 builds the dial without a face, so rich() is null and callers must check it.
    EXPECT_EQ(dial->rich(), nullptr);
    dial->viewWillAppear(true);
    ASSERT_EQ(page.requests.size(), 1u);
    EXPECT_EQ(page.requests[0].options, 12);
    EXPECT_TRUE(dial->timerRunning());
    dial->stopTimer(true);
    // With no events loaded the start date falls back to midnight GMT of the present day.
    EXPECT_DOUBLE_EQ(dial->getStartDate(), zx::Calendar::gmt().startOfDay(zx::Date::now()).timeIntervalSince1970());
}

// Renders the dial for a look (build/tide-render/dial-*.png) and checks that the face shows.
class TideDialRenderTest : public TideDialTest, public ::testing::WithParamInterface<const char*> { };

TEST_P(TideDialRenderTest, RendersFaceReadoutAndRimTexts)
{
    std::string device = GetParam();
    // The profile comes first: the screen bounds, the scale and the scaled sizes read below depend
    // on it.
    useProfile(device == "pad" ? zx::DeviceProfile::ScreenClass::Pad9_7 : zx::DeviceProfile::ScreenClass::Phone4);
    auto parser = loadTideFixture();
    m_clock.clock().set(juneDay(16) + 10 * 3600);
    // Lives outside the loop, so one language's locale stays in force until the next replaces it
    // or clearTideLanguage ends it.
    std::optional<zx::ScopedLocale> scope;
    for (auto& language : tideLanguages()) {
        SCOPED_TRACE(language.code);
        useTideLanguage(language, scope);
        zx::Rect bounds = zx::Screen::mainScreen().bounds();
        auto window = zx::Window::create(bounds);
        window->setBackgroundColor(zx::Color::fromRGB8(14, 20, 28));
        auto dial = UITideRoundCtrl::create(bounds, 0);
        window->addSubview(dial);
        window->makeKeyAndVisible();
        dial->setLocation(std::string("T1"), std::string("Station"), parser.get(), 0);
        zx::OffscreenHost offscreen;
        // The image of this first frame is dropped; the pixel check uses the second frame.
        offscreen.renderFrame();
        auto image = offscreen.renderFrame();
        auto folder = std::filesystem::path(ZX_BINARY_DIR) / "tide-render";
        std::filesystem::create_directories(folder);
        offscreen.writePNG((folder / ("dial-" + device + "-" + language.code + ".png")).string());
        ASSERT_TRUE(image);
        double scale = zx::Screen::mainScreen().scale();
        // The gold ring crosses the horizontal through the centre left of the face.
        int gold = 0;
        // Radius of the ring's middle: half the face, half a point, and one and a half times the
        // scaled 5.
        double r = UITideRichCtrl::getRadSize() / 2 + 0.5 + cfgService::scaleX(5) * 1.5;
        // Seven samples from 3 points inside to 3 points outside absorb rounding and smoothing;
        // one gold hit is enough.
        for (double dx = -3; dx <= 3; dx += 1) {
            // The image is in pixels and the layout in points, hence the factor scale on both
            // coordinates.
            zx::Color p = image->pixel(int((bounds.midX() - r + dx) * scale), int(bounds.midY() * scale));
            // The three channel differences from (255, 208, 70) are added up; a total below 0.2,
            // about 51 steps of 255, still counts as gold.
            if (std::fabs(p.r - 1) + std::fabs(p.g - 208 / 255.0) + std::fabs(p.b - 70 / 255.0) < 0.2)
                ++gold;
        }
        EXPECT_GT(gold, 0);
        EXPECT_FALSE(dial->simpleCtrl()->central()->attributedText()->text().empty());
    }
    clearTideLanguage(scope);
}

// Each device is a test of its own, while the languages are looped over inside it.
INSTANTIATE_TEST_SUITE_P(Devices, TideDialRenderTest, ::testing::Values("phone4", "pad"));

} // namespace
