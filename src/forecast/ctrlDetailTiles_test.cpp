// The detail tiles on their own: the texts each kind of tile writes for an
// item, the bar's fill, the live barometer row with a scripted sensor.
#include "forecast/ctrlDetail2Way.h"
#include "forecast/ctrlDetailBar.h"
#include "forecast/ctrlDetailDayNight.h"

#include "forecast/ForecastTestSupport.h"

#include "controls/VerticallyAlignedLabel.h"

#include "i18n/LanguageTestSupport.h"
#include "platform/base/Locale.h"
#include "platform/gfx/ColorTestSupport.h"
#include "platform/runtime/AppContext.h"
#include "platform/services/ScriptedAltimeterSource.h"
#include "platform/ui/AccessibilityTree.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

namespace {

// Checks the small tiles of the detail pages one at a time. A test makes a tile through a helper,
// sets fields on the shared item, hands it to Load and reads back the labels, icons and frames.
// The item is new for each test but keeps its values within one, so a later Load in the same test
// also sees what was set before. Language, locale, device profile and sensor are put in place
// before the tile is made, because captions and widths are settled then.
class DetailTilesTest : public ForecastTest {
protected:
    // The helper takes the mode before the colour scheme, while create takes the scheme first, so
    // the two are swapped here on purpose. The width of 160 is used again in the expected numbers
    // below, such as the right edge of the mirrored icon.
    std::shared_ptr<ctrlDetail2Way> twoWay(int type, int mode = 0, int scheme = 0)
    {
        return ctrlDetail2Way::create({ 0, 0, 160, 29 }, type, CTessalyLanguage::sharedLanguage(), scheme, mode);
    }

    // A width of 300 puts the middle of the bar tile at 150, the number the right-to-left test
    // measures its halves against.
    std::shared_ptr<ctrlDetailBar> bar(int type, double width = 300)
    {
        return ctrlDetailBar::create({ 0, 0, width, 20 }, type, CTessalyLanguage::sharedLanguage(), 0);
    }

    std::shared_ptr<ctrlItem> m_item = tile();
};

// ---- Two-value tiles ---------------------------------------------------------------------------

TEST_F(DetailTilesTest, LiveBarometerReadingsInEveryPressureUnit)
{
    // The unit number picks the conversion and the name is the text written after the number. They
    // are separate fields of the item, so a case has to set both.
    struct Case {
        int unit;
        const char* name;
        const char* text;
    };
    // The cases share one reading of 100 kPa: divided by 0.133322 it gives 750.06 mmHg, divided by
    // 3.38639 it gives 29.53 inches, and in kPa it stays 100.00. Two decimals are kept in each
    // unit.
    const Case cases[] = { { 2, "mmHg", "750.06 mmHg" }, { 1, "in", "29.53 in" }, { 5, "kPa", "100.00 kPa" } };
    auto sensor = std::make_shared<zx::ScriptedAltimeterSource>();
    // The scripted sensor stands in for the device's barometer while this scope lives. The test
    // keeps its own pointer to the sensor so that it can push readings into it.
    zx::AppContext::Scope barometer(
        zx::AppContext::amended<zx::Altimeter::Hooks>([&](zx::Altimeter::Hooks& hooks) { hooks.sensor = sensor; }));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new tile for each unit starts without a reading, which the empty text and the hidden
        // indicator below rely on. A tile that had just shown a reading would also drop one that
        // follows at once.
        auto tile = twoWay(ctrlDetail2Way::kLivePressure);
        m_item->setM_ePressUnits(c.unit);
        m_item->setM_pstrPressName(std::string(c.name));
        tile->Load(m_item.get(), true);
        ASSERT_TRUE(tile->text3());
        EXPECT_EQ(tile->text3()->text(), "");
        EXPECT_TRUE(tile->barometerIndicator()->isHidden()) << "no indicator before the first reading";
        // A push is refused while the sensor is not started, so this also proves that Load started
        // it. The main run loop must then run until idle before the label can be checked.
        ASSERT_TRUE(sensor->push(100.0));
        zx::RunLoop::main().runUntilIdle();
        EXPECT_EQ(tile->text3()->text(), c.text);
        EXPECT_FALSE(tile->barometerIndicator()->isHidden());
    }
}

TEST_F(DetailTilesTest, LiveBarometerShowsAtMostOneReadingPerOneAndAHalfSeconds)
{
    auto sensor = std::make_shared<zx::ScriptedAltimeterSource>();
    zx::AppContext::Scope barometer(
        zx::AppContext::amended<zx::Altimeter::Hooks>([&](zx::Altimeter::Hooks& hooks) { hooks.sensor = sensor; }));
    // The clock is set by hand, so the gaps between readings are exact and do not depend on how
    // fast the test runs.
    setNow(at(12, 0));
    auto tile = twoWay(ctrlDetail2Way::kLivePressure);
    // With kPa the pushed number appears unchanged in the text, which shows directly which of the
    // readings is on screen.
    m_item->setM_ePressUnits(5);
    m_item->setM_pstrPressName(std::string("kPa"));
    tile->Load(m_item.get(), true);
    // Time is advanced from the previous reading, not from the first, so the delays add up: the
    // four calls below stand at 0, 1.0, 1.5 and 1.6 seconds.
    auto reading = [&](double kPa, double afterSeconds) {
        m_clock.advance(afterSeconds);
        sensor->push(kPa);
        zx::RunLoop::main().runUntilIdle();
        return tile->text3()->text();
    };
    EXPECT_EQ(reading(100.0, 0), "100.00 kPa") << "the first reading shows at once";
    EXPECT_EQ(reading(101.0, 1.0), "100.00 kPa") << "1.0 s later is dropped";
    EXPECT_EQ(reading(102.0, 0.5), "100.00 kPa") << "1.5 s after the shown one is still dropped";
    // The interval counts from the last reading shown, not from the last one received. This one
    // comes 0.1 s after a dropped reading but 1.6 s after the shown one, so it passes.
    EXPECT_EQ(reading(103.0, 0.1), "103.00 kPa") << "1.6 s after it shows";

    // Stopping the updates must stop the sensor itself, not just the drawing. After that a push
    // reports false because nobody is listening.
    tile->stopAutoUpdates();
    EXPECT_FALSE(sensor->isStarted());
    EXPECT_FALSE(sensor->push(104.0));
}

TEST_F(DetailTilesTest, APressureTileWithoutBarometerShowsTheFeedsPressure)
{
    // The plain pressure type has no live row, so text3 is null here and must be checked before
    // use. The feed's string is shown as it comes, without conversion.
    auto tile = twoWay(ctrlDetail2Way::kPressure);
    m_item->setM_strPressure(std::string("1013 hPa"));
    m_item->setM_ePressureLocation(1);
    tile->Load(m_item.get(), true);
    // A tile with a single value writes it to text2 although its caption is name1. The first value
    // label comes into use when there are two values.
    EXPECT_EQ(tile->text2()->text(), "1013 hPa");
    EXPECT_EQ(tile->iconName(), "spricon_ios7");
    EXPECT_FALSE(tile->text3()) << "no live row";
    EXPECT_EQ(tile->name1()->text(), "Pressure");
    EXPECT_TRUE(tile->name2()->isHidden());
}

TEST_F(DetailTilesTest, PrecipitationTileOfTheNowWidget)
{
    struct Case {
        int chance;
        double amount;
        const char* text;
    };
    // The chance leads and the amount is an addition: without an amount the chance stands alone,
    // but without a chance the text is empty even though 2.5 mm is known.
    const Case cases[] = {
        { 40, 2.5, "40%, 2.5 mm" },
        { 40, ctrlItem::kUnset, "40%" },
        { ctrlItem::kUnsetInt, 2.5, "" },
    };
    for (const Case& c : cases) {
        // Mode 8 is the now widget. In this mode the caption and first value labels are not made
        // at all, so their accessors return null rather than a hidden label.
        auto tile = twoWay(ctrlDetail2Way::kPrecipitation, 8);
        m_item->setM_iPPCP(c.chance);
        m_item->setdPrecipitationAmount(c.amount);
        tile->Load(m_item.get(), true);
        EXPECT_EQ(tile->text2()->text(), c.text);
        EXPECT_FALSE(tile->name1()) << "one value and no captions in the now widget";
        EXPECT_FALSE(tile->text1());
    }
}

// The now widget's pressure, precipitation and UV icons are white artwork:
// on the light ground (colour scheme 1) they must read dark, like the value.
TEST_F(DetailTilesTest, TheNowWidgetsIconsReadOnTheirGround)
{
    for (int type : { ctrlDetail2Way::kPressure, ctrlDetail2Way::kPrecipitation, ctrlDetail2Way::kUV }) {
        for (int scheme : { 0, 1 }) {
            SCOPED_TRACE(::testing::Message() << "type " << type << " scheme " << scheme);
            // The icon is looked at without any Load, so its colour has to be right as soon as the
            // tile is made.
            auto tile = twoWay(type, 8, scheme);
            auto image = tile->icon()->image();
            ASSERT_TRUE(image);
            double lightness = colortest::inkLightness(*image);
            // Without this check a negative result would count as below 0.2 and pass for a dark
            // icon on the light ground.
            ASSERT_GE(lightness, 0);
            if (scheme == 1)
                EXPECT_LT(lightness, 0.2);
            else
                EXPECT_GT(lightness, 0.8);
        }
    }
}

TEST_F(DetailTilesTest, MoonPhaseCaptionCarriesTheMoonDay)
{
    auto tile = twoWay(ctrlDetail2Way::kMoonPhase);
    m_item->setM_strMoonp(std::string("Waxing Crescent"));
    m_item->setM_iMoonPhase(2);
    // Day 0 means that no moon day is known, so caption and value leave it out. The phase number
    // chooses the icon: 2 gives mpicon_2_ios7.
    m_item->setM_iMoonDay(0);
    tile->Load(m_item.get(), true);
    EXPECT_EQ(tile->name1()->text(), "Moon phase");
    EXPECT_EQ(tile->text2()->text(), "Waxing Crescent");
    EXPECT_EQ(tile->iconName(), "mpicon_2_ios7");

    // The same tile is loaded again, so the second Load must replace what the first one wrote. A
    // phase of -1 falls back to the icon without a number, while the phase name, a separate field,
    // is still shown after the day.
    m_item->setM_iMoonDay(12);
    m_item->setM_iMoonPhase(-1);
    tile->Load(m_item.get(), true);
    EXPECT_EQ(tile->name1()->text(), "Day, Moon phase");
    EXPECT_EQ(tile->text2()->text(), "12, Waxing Crescent");
    EXPECT_EQ(tile->iconName(), "mpicon_ios7");
}

TEST_F(DetailTilesTest, HumidityTileWithAndWithoutWaterTemperature)
{
    auto tile = twoWay(ctrlDetail2Way::kHumidity);
    m_item->setM_iHmid(64);
    tile->Load(m_item.get(), true);
    EXPECT_EQ(tile->name1()->text(), "Humidity");
    EXPECT_EQ(tile->name1()->tag(), ctrlDetail2Way::kHumidityTag);
    EXPECT_EQ(tile->text2()->text(), "64%");
    // With humidity alone the value sits in text2 and is aligned left, and text1 is emptied.
    EXPECT_EQ(tile->text2()->textAlignment(), zx::TextAlignment::Left);
    EXPECT_TRUE(tile->name2()->isHidden()) << "no second caption without water";
    EXPECT_EQ(tile->text1()->text(), "");

    // A water temperature takes over the second row: humidity moves from text2 to text1 and the
    // water value goes to text2. Code that reads the humidity label has to allow for both places.
    m_item->setdWaterTemp(18.4);
    tile->Load(m_item.get(), true);
    EXPECT_FALSE(tile->name2()->isHidden());
    EXPECT_EQ(tile->name2()->text(), "Water");
    EXPECT_EQ(tile->text2()->text(), m_item->getWaterTempStr());
    EXPECT_EQ(tile->text1()->text(), "64%");

    // Option 1 turns the humidity row into the dew point. The tag on the caption changes with it,
    // so the two can be told apart without comparing translated text.
    m_item->setM_eCCHumidityOption(1);
    tile->Load(m_item.get(), true);
    EXPECT_EQ(tile->name1()->text(), "Dew point");
    EXPECT_EQ(tile->name1()->tag(), ctrlDetail2Way::kDewPointTag);
}

// The humidity caption and its value, and "Water" and its value, stand apart
// with a gap: the caption beside the icon, the value beyond it, mirrored in
// Arabic (the icon and the captions at the right, the values at the left).
TEST_F(DetailTilesTest, HumidityAndWaterCaptionsKeepClearOfTheirValuesInBothDirections)
{
    // English must come first: the switch to Arabic is not undone inside the loop, and the check
    // of isRTL would stop a round that ran in the wrong language.
    for (bool arabic : { false, true }) {
        SCOPED_TRACE(arabic ? "ar" : "en");
        if (arabic)
            useLanguage("ar", "ar_EG");
        ASSERT_EQ(CTessalyLanguage::sharedLanguage()->isRTL(), arabic);
        auto tile = twoWay(ctrlDetail2Way::kHumidity);
        m_item->setM_iHmid(75);
        m_item->setdWaterTemp(36);
        tile->Load(m_item.get(), true);
        // The frames compared below are final only after the layout has run.
        tile->layoutIfNeeded();
        ASSERT_EQ(tile->text1()->text(), "75%");
        struct Row {
            zx::Label* caption;
            zx::Label* value;
        };
        for (Row row : { Row { tile->name1(), tile->text1() }, Row { tile->name2(), tile->text2() } }) {
            SCOPED_TRACE(row.caption->text());
            zx::Rect caption = row.caption->frame();
            zx::Rect value = row.value->frame();
            zx::Rect icon = tile->icon()->frame();
            if (arabic) {
                // At least 2 points must lie between the two frames. Mirrored, the value ends
                // before the caption starts, and the icon ends at the tile's full width of 160.
                EXPECT_LE(value.maxX() + 2, caption.origin.x) << "the value left of its caption";
                EXPECT_LT(caption.maxX(), icon.midX()) << "the caption beside the icon, at its left";
                EXPECT_NEAR(icon.maxX(), 160, 0.01);
                EXPECT_EQ(row.caption->textAlignment(), zx::TextAlignment::Right);
                EXPECT_EQ(row.value->textAlignment(), zx::TextAlignment::Left);
            } else {
                EXPECT_LE(caption.maxX() + 2, value.origin.x) << "the value right of its caption";
                EXPECT_NEAR(icon.origin.x, 0, 0.01);
                EXPECT_EQ(row.value->textAlignment(), zx::TextAlignment::Right);
            }
        }
    }
}

// A long caption ("Восход луны") never runs into its value ("22:20"): its
// drawn text ends a gap before the value's.
TEST_F(DetailTilesTest, RiseAndSetCaptionsKeepAGapBeforeTheirTimes)
{
    // The profile is switched before any tile is made, and the device caches are cleared after
    // each switch so that sizes kept for the former device are not used again.
    zx::DeviceProfile::setCurrent(zx::DeviceProfile(zx::DeviceProfile::ScreenClass::Phone4));
    cfgService::resetDeviceCaches();
    std::optional<zx::ScopedLocale> locale;
    for (const char* language : { "ru", "de", "uk" }) {
        SCOPED_TRACE(language);
        std::string code = language;
        useLanguage(code, code + "_" + (code == "uk" ? std::string("UA") : code == "ru" ? "RU" : "DE"));
        // The old locale scope is ended before the next one starts, so two of them do not overlap.
        // The locale matters besides the language, because the caption width depends on whether
        // the clock has 12 or 24 hours.
        locale.reset();
        locale.emplace(code == "uk" ? "uk_UA" : code == "ru" ? "ru_RU" : "de_DE");
        for (int type : { ctrlDetail2Way::kMoon, ctrlDetail2Way::kSun }) {
            // As wide as a tile of the 4-inch phone's day details.
            auto tile = ctrlDetail2Way::create({ 0, 0, 130, 26 }, type, CTessalyLanguage::sharedLanguage(), 0, 0);
            m_item->setM_strSunr(std::string("22:20"));
            m_item->setM_strSuns(std::string("11:00"));
            m_item->setM_strMoonr(std::string("22:20"));
            m_item->setM_strMoons(std::string("11:00"));
            tile->Load(m_item.get(), true);
            tile->layoutIfNeeded();
            for (auto [caption, value] :
                { std::pair { tile->name1(), tile->text1() }, std::pair { tile->name2(), tile->text2() } }) {
                ASSERT_FALSE(value->text().empty()) << caption->text();
                // The drawn ink is measured rather than the frame, since a label can be wider than
                // its text. Ink is relative to its label, so the frame's left edge is added: a
                // caption at 20 with ink up to 60 ends at 80, and the value's ink may start at 82
                // at the earliest.
                double captionEnd = caption->frame().minX() + caption->drawnText().ink.maxX();
                double valueStart = value->frame().minX() + value->drawnText().ink.minX();
                EXPECT_GE(valueStart - captionEnd, 2.0) << caption->text() << " " << value->text();
            }
        }
    }
    // Puts back the 4.7-inch profile, which the caption widths in the next test are worked out
    // for.
    zx::DeviceProfile::setCurrent(zx::DeviceProfile(zx::DeviceProfile::ScreenClass::Phone4_7));
    cfgService::resetDeviceCaches();
}

TEST_F(DetailTilesTest, RiseAndSetCaptionsAreNarrowerOnATwelveHourClock)
{
    std::optional<zx::ScopedLocale> locale;
    locale.emplace("en_US");
    ASSERT_TRUE(ctrlDetail2Way::is12HourClock());
    auto twelve = twoWay(ctrlDetail2Way::kSun);
    // On a 12-hour clock the times carry AM or PM and need more room, so the caption gets 160 /
    // 2.2 + 4 = 76.73 points. On a 24-hour clock it gets 160 / 1.8 + 3 = 91.89.
    EXPECT_NEAR(twelve->name1()->frame().size.width, 160 / 2.2 + 4, 0.01) << "w / 2.2 less -4 on a 4.7-inch phone";
    locale.reset();
    useLanguage("de", "de_DE");
    locale.emplace("de_DE");
    ASSERT_FALSE(ctrlDetail2Way::is12HourClock());
    auto twentyFour = twoWay(ctrlDetail2Way::kSun);
    EXPECT_NEAR(twentyFour->name1()->frame().size.width, 160 / 1.8 + 3, 0.01);
}

TEST_F(DetailTilesTest, SunAndDayLengthTilesShowBothRows)
{
    auto sun = twoWay(ctrlDetail2Way::kSun);
    m_item->setM_strSunr(std::string("6:12 AM"));
    m_item->setM_strSuns(std::string("8:41 PM"));
    sun->Load(m_item.get(), true);
    EXPECT_EQ(sun->name1()->text(), "Sunrise");
    EXPECT_EQ(sun->text1()->text(), "6:12 AM");
    EXPECT_EQ(sun->name2()->text(), "Sunset");
    EXPECT_EQ(sun->text2()->text(), "8:41 PM");

    auto length = twoWay(ctrlDetail2Way::kDayLength);
    // Both values are in seconds. 47100 is 13 hours (46800) and 5 minutes (300), shown as 13:05,
    // and a difference of 120 becomes 2 minutes with a plus sign for a longer day.
    m_item->setM_iSunLen(47100);
    m_item->setM_iSunDiff(120);
    length->Load(m_item.get(), true);
    EXPECT_EQ(length->text1()->text(), "13:05");
    EXPECT_EQ(length->text2()->text(), "+2 min");
}

TEST_F(DetailTilesTest, ATwoWayTileReadsAsOneTextEachCaptionBeforeItsValue)
{
    auto sun = twoWay(ctrlDetail2Way::kSun);
    m_item->setM_strSunr(std::string("6:12 AM"));
    m_item->setM_strSuns(std::string("8:41 PM"));
    sun->Load(m_item.get(), true);
    EXPECT_EQ(sun->accessibilityRole(), zx::AccessibilityRole::Label);
    EXPECT_EQ(zx::AccessibilityTree::name(*sun), "Sunrise, 6:12 AM, Sunset, 8:41 PM");
    EXPECT_TRUE(zx::AccessibilityTree::children(*sun).empty()) << "its labels are not read again apart";

    // The value is hidden without another Load, so the spoken name must be put together from the
    // labels as they stand when it is asked for. The caption of the hidden value is still read.
    sun->text2()->setHidden(true);
    EXPECT_EQ(zx::AccessibilityTree::name(*sun), "Sunrise, 6:12 AM, Sunset") << "a hidden value is not read";
}

// ---- Bar tiles ---------------------------------------------------------------------------------

TEST_F(DetailTilesTest, BarFillsFollowTheValues)
{
    // The percent is checked both as the stored value and as the width of the fill. A null caption
    // means that the case does not check the text.
    struct Case {
        const char* name;
        int type;
        std::function<void(ctrlItem&)> set;
        const char* caption;
        int percent;
    };
    const Case cases[] = {
        { "chance 40", ctrlDetailBar::kChance, [](ctrlItem& i) { i.setM_iPPCP(40); },
            "Chance precipitation (40%):", 40 },
        { "K index 5", ctrlDetailBar::kGeomagnetic, [](ctrlItem& i) { i.setM_iGeo(5); }, "Geomagnetic (K=5):", 55 },
        { "UV 6", ctrlDetailBar::kUV,
            [](ctrlItem& i) {
                // Two fields feed the UV bar: the raw index appears in the caption and the other
                // value sets the fill, so the caption says 6 while the bar stands at 40 percent.
                i.setM_iUVRaw(6);
                i.setM_iUV(40);
            },
            "UV (6):", 40 },
        { "cloud 75", ctrlDetailBar::kCloudCover, [](ctrlItem& i) { i.setM_iClc(75); }, "Cloud cover (75%):", 75 },
        { "humidity 64", ctrlDetailBar::kHumidity, [](ctrlItem& i) { i.setM_iHmid(64); }, "Humidity (64%):", 64 },
        { "provider 2 rain 60 mm", ctrlDetailBar::kHumidity,
            [](ctrlItem& i) {
                // For provider 2 the humidity bar shows the precipitation amount instead. Snow has
                // to be unset for the rain to count, and 60 mm fills 60 percent.
                i.setM_ewProvider(2);
                i.setdPrecipitationAmountSnow(ctrlItem::kUnset);
                i.setdPrecipitationAmount(60);
            },
            "Precip. amount (60.0 mm):", 60 },
        { "provider 2 rain 0.8 in", ctrlDetailBar::kHumidity,
            [](ctrlItem& i) {
                i.setM_ewProvider(2);
                i.setM_eSizeUnits(2);
                i.setdPrecipitationAmountSnow(ctrlItem::kUnset);
                // With size unit 2 the amount is in inches: 0.8 in is 20.32 mm, which gives 20
                // percent. Read as millimetres it would hardly show.
                i.setdPrecipitationAmount(0.8);
            },
            nullptr, 20 },
        { "provider 2 rain 150 mm is capped", ctrlDetailBar::kHumidity,
            [](ctrlItem& i) {
                i.setM_ewProvider(2);
                i.setdPrecipitationAmountSnow(ctrlItem::kUnset);
                i.setdPrecipitationAmount(150);
            },
            nullptr, 100 },
        { "provider 2 snow 0 wins over rain", ctrlDetailBar::kHumidity,
            [](ctrlItem& i) {
                i.setM_ewProvider(2);
                // Zero snow is a real value, not a missing one, so it is chosen over the 60 mm of
                // rain. The bar is then empty but not hidden.
                i.setdPrecipitationAmountSnow(0);
                i.setdPrecipitationAmount(60);
            },
            "Snow amount (0.0 mm):", 0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new item for each case keeps the provider, units and snow of one case out of the next.
        // It must be made before the next declaration, because from there on the name tile means
        // the bar and no longer the helper.
        auto item = tile();
        c.set(*item);
        auto tile = bar(c.type);
        tile->Load(item.get(), false);
        if (c.caption) {
            EXPECT_EQ(tile->captionLabel()->text(), c.caption);
        }
        EXPECT_EQ(tile->m_iVal(), c.percent);
        EXPECT_FALSE(tile->barView()->isHidden());
        zx::Rect track = tile->trackView()->frame();
        // The fill is a share of the track, not of the whole tile: at 40 percent a track 150 wide
        // gives a bar of 60.
        EXPECT_NEAR(tile->barView()->frame().size.width, track.size.width * c.percent / 100.0, 0.01);
        EXPECT_DOUBLE_EQ(tile->barView()->frame().origin.x, track.origin.x);
    }
}

TEST_F(DetailTilesTest, AMissingValueHidesTheBarUntilTheNextValue)
{
    auto tile = bar(ctrlDetailBar::kChance);
    // Before the first load the bar holds a special value that differs from 0. The layout has to
    // treat it as empty and not use it as a percentage, which the new frame below puts to the
    // test.
    EXPECT_EQ(tile->m_iVal(), ctrlDetailBar::kNoValue);
    EXPECT_DOUBLE_EQ(tile->barView()->frame().size.width, 0) << "empty before any load";
    tile->setFrame({ 0, 0, 280, 20 });
    tile->layoutIfNeeded();
    EXPECT_DOUBLE_EQ(tile->barView()->frame().size.width, 0) << "a re-layout leaves an unloaded bar empty";

    m_item->setM_iPPCP(ctrlItem::kUnsetInt);
    tile->Load(m_item.get(), false);
    EXPECT_TRUE(tile->barView()->isHidden());
    EXPECT_EQ(tile->captionLabel()->text(), "Chance precipitation (N/A):");
    // A loaded item without a chance is a different state from an unloaded bar: the stored value
    // becomes 0, the bar is hidden and the caption says N/A. The next real value has to show the
    // bar again.
    EXPECT_EQ(tile->m_iVal(), 0);

    m_item->setM_iPPCP(70);
    tile->Load(m_item.get(), false);
    EXPECT_FALSE(tile->barView()->isHidden());
    EXPECT_NEAR(tile->barView()->frame().size.width, tile->trackView()->frame().size.width * 0.7, 0.01);
}

TEST_F(DetailTilesTest, RightToLeftSwapsTheHalvesButFillsFromTheLeft)
{
    useLanguage("ar", "ar_EG");
    ASSERT_TRUE(CTessalyLanguage::sharedLanguage()->isRTL());
    auto tile = bar(ctrlDetailBar::kChance, 300);
    m_item->setM_iPPCP(40);
    tile->Load(m_item.get(), false);
    EXPECT_GE(tile->captionLabel()->frame().origin.x, 150) << "the caption stands on the right half";
    // The track may reach 3 points past the middle at 150, and the last 0.01 allows for rounding.
    EXPECT_LE(tile->trackView()->frame().maxX(), 153.01) << "the track on the left half";
    // The halves trade places, but the fill itself is not mirrored: it still starts at the track's
    // left edge and grows to the right.
    EXPECT_DOUBLE_EQ(tile->barView()->frame().origin.x, tile->trackView()->frame().origin.x);
    EXPECT_NEAR(tile->barView()->frame().size.width, tile->trackView()->frame().size.width * 0.4, 0.01);
}

// ---- Day and night halves ----------------------------------------------------------------------

TEST_F(DetailTilesTest, DayAndNightHalvesShowTheirTemperatureWithTheUnit)
{
    // The second argument picks the half: false is the day, true the night. Both load the same
    // item and take different fields from it.
    auto day = ctrlDetailDayNight::create({ 0, 0, 120, 94 }, false, CTessalyLanguage::sharedLanguage(), 0);
    auto night = ctrlDetailDayNight::create({ 0, 0, 120, 94 }, true, CTessalyLanguage::sharedLanguage(), 0);
    m_item->setdTemp(71);
    m_item->setdLoTemp(55);
    m_item->setM_eTempUnits(2);
    m_item->setText(std::string("Sunny"));
    m_item->setNightText(std::string("Clear"));
    day->Load(m_item.get());
    night->Load(m_item.get());
    EXPECT_EQ(day->captionLabel()->text(), "Day");
    // Temperature unit 2 adds the letter F. The number is taken from the item's own formatting, so
    // this checks the joining and not how a temperature is rounded.
    EXPECT_EQ(day->tempLabel()->text(), m_item->getTempStr() + "F");
    EXPECT_EQ(day->textLabel()->text(), "Sunny");
    EXPECT_EQ(night->captionLabel()->text(), "Night");
    EXPECT_EQ(night->tempLabel()->text(), m_item->getLoTempStr() + "F");
    EXPECT_EQ(night->textLabel()->text(), "Clear");
    EXPECT_EQ(night->textLabel()->textAlignment(), zx::TextAlignment::Right);

    // The unit letter depends on the value: with the low temperature unset the label is empty and
    // not a lone F.
    m_item->setdLoTemp(ctrlItem::kUnset);
    night->Load(m_item.get());
    EXPECT_EQ(night->tempLabel()->text(), "") << "no low temperature, no unit letter";
    // Loading null is allowed and leaves the texts of the last item standing.
    night->Load(nullptr);
    EXPECT_EQ(night->textLabel()->text(), "Clear");
}

TEST_F(DetailTilesTest, DayTextsAreCutToThreeLinesOnSmallPhones)
{
    // The line count is a static function of the current device, so no tile is needed, but the
    // caches must be cleared after each switch before it is asked. The 4.7-inch phone comes last
    // and so stays as the current profile.
    zx::DeviceProfile::setCurrent(zx::DeviceProfile(zx::DeviceProfile::ScreenClass::Phone4));
    cfgService::resetDeviceCaches();
    EXPECT_EQ(ctrlDetailDayNight::textLines(), 3);
    zx::DeviceProfile::setCurrent(zx::DeviceProfile(zx::DeviceProfile::ScreenClass::PhoneXR));
    cfgService::resetDeviceCaches();
    EXPECT_EQ(ctrlDetailDayNight::textLines(), 5);
    zx::DeviceProfile::setCurrent(zx::DeviceProfile(zx::DeviceProfile::ScreenClass::Phone4_7));
    cfgService::resetDeviceCaches();
    EXPECT_EQ(ctrlDetailDayNight::textLines(), 4);
}

} // namespace
