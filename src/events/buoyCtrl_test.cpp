// The buoy station card: what each line reads in metric and imperial units,
// steady pressure, gusts by language, the station name and the observation
// time, and which sections show.
#include "events/buoyCtrl.h"

#include "events/EventsTestSupport.h"
#include "events/buoySectionCtrl.h"
#include "feeds/weatherMapItem.h"

#include "platform/base/Calendar.h"
#include "platform/base/TimeZone.h"
#include "platform/ui/Label.h"

#include <cctype>

namespace {

// Settings are fixed before each test so the expected strings rest on known units. A test that
// needs others sets them on the shared service and then loads a card.
class BuoyCardTest : public EventsTest {
protected:
    void SetUp() override
    {
        EventsTest::SetUp();
        auto cfg = cfgService::sharedCfgService();
        // With these four codes the cards read in °C, km/h, metres and hPa, as the metric test
        // below spells out.
        cfg->setTempUnits(1);
        cfg->setWindUnits(2);
        cfg->setSizeUnits(1);
        cfg->setPressUnits(4);
    }

    std::shared_ptr<buoyCtrl> card(int type = 3) { return buoyCtrl::create(type, { 0, 0, 375, 300 }, true); }

    // Every measurement the lines draw on is present, so a test gets a missing value by
    // overwriting one field with kMissing. Wind is in metres per second, and the water temperature
    // is given twice: 16.5 °C and 61.7 °F are the same reading.
    static std::shared_ptr<weatherMapItem> record()
    {
        auto r = std::make_shared<weatherMapItem>(weatherMapItem::kStation);
        r->setM_fWDIR(90);
        r->setM_fWSPD(5);
        r->setM_fGST(8);
        r->setM_fWVHT(1.5);
        r->setM_fdAPD(6.4);
        r->setM_fMWD(180);
        r->setM_fPRES(1013.2);
        // Zero is a real tendency, not a missing one, so the pressure line still gets an arrow.
        r->setM_fPTDY(0);
        r->setM_fATMP(18.4);
        r->setM_fWaterTempC(16.5);
        r->setM_fTempF(61.7);
        r->setM_fVIS(5.4);
        r->setM_fDEWP(12);
        r->setStation(std::string("123"));
        r->setFullName(std::string("Station 123 - Bay Entrance"));
        return r;
    }
};

TEST_F(BuoyCardTest, ANilRecordEmptiesTheCard)
{
    auto c = card();
    EXPECT_FALSE(c->loadSST(nullptr));
    EXPECT_TRUE(c->isEmpty());
}

TEST_F(BuoyCardTest, MetricLinesOfBothSections)
{
    auto c = card();
    EXPECT_TRUE(c->loadSST(record().get()));
    auto* air = c->airSection();
    auto* water = c->waterSection();
    EXPECT_EQ(air->tempLabel()->text(), "18°C");
    // 5 m/s × 3.6 is 18 km/h and 8 m/s × 3.6 is 28.8, shown as 29. The first number drops its unit
    // because the gust carries it.
    EXPECT_EQ(air->line1()->text(), "18 to 29 km/h");
    EXPECT_EQ(air->line2()->text(), "E");
    EXPECT_EQ(air->line3()->text(), "1013 hPa, ↓") << "a tendency of 0 counts as falling";
    EXPECT_EQ(water->tempLabel()->text(), "16°C") << "16.5 rounds half to even";
    // The period of 6.4 seconds is rounded to a whole number, while the height keeps one decimal.
    EXPECT_EQ(water->line1()->text(), "1.5 m, 6 sec");
    EXPECT_EQ(water->line2()->text(), "S (180.0°)");
    // 5.4 nautical miles × 1.852 is 10.0 km. The record has a dew point too, but visibility takes
    // the third line when both are present.
    EXPECT_EQ(water->line3()->text(), "10.0 km");
    EXPECT_FALSE(c->isEmpty());
}

TEST_F(BuoyCardTest, ImperialLengthsAndFahrenheit)
{
    auto cfg = cfgService::sharedCfgService();
    cfg->setSizeUnits(0);
    cfg->setWindUnits(1);
    cfg->setTempUnits(2);
    auto r = record();
    // Without a period the wave line ends after the height, and without visibility the third line
    // falls back to the dew point.
    r->setM_fdAPD(buoyCtrl::kMissing);
    r->setM_fVIS(buoyCtrl::kMissing);
    auto c = card();
    c->loadSST(r.get());
    // 1.5 m × 3.28084 is 4.92 ft.
    EXPECT_EQ(c->waterSection()->line1()->text(), "4.9 ft");
    EXPECT_EQ(c->waterSection()->line3()->text(), "53.6°F") << "the dew point without visibility";
    EXPECT_EQ(c->waterSection()->tempLabel()->text(), "62°F");
    // 18.4 °C × 9 / 5 + 32 is 65.12, rounded to 65.
    EXPECT_EQ(c->airSection()->tempLabel()->text(), "65°F");
    // Size codes 0 and 2 must both come out imperial beside wind code 1: inches count on their
    // own, automatic sizes only with miles per hour. The same card is loaded again, since the
    // length units are read at each load.
    cfg->setSizeUnits(2);
    r->setM_fVIS(5.4);
    c->loadSST(r.get());
    EXPECT_EQ(c->waterSection()->line3()->text(), "5.4 nmi");
}

TEST_F(BuoyCardTest, PressureTendencyAndGustsByLanguage)
{
    struct Case {
        double tendency;
        const char* ending;
    };
    auto c = card();
    for (Case k : { Case { 1.5, ", ↑" }, Case { -0.3, ", ↓" }, Case { 0, ", ↓" } }) {
        auto r = record();
        r->setM_fPTDY(k.tendency);
        c->loadSST(r.get());
        std::string line = c->airSection()->line3()->text();
        EXPECT_TRUE(line.ends_with(k.ending)) << line;
    }
    auto r = record();
    r->setM_fGST(buoyCtrl::kMissing);
    c->loadSST(r.get());
    // With no gust the speed stands alone and keeps its own unit.
    EXPECT_EQ(c->airSection()->line1()->text(), "18 km/h");

    ::useLanguage("ru");
    auto russian = card();
    russian->loadSST(record().get());
    std::string wind = russian->airSection()->line1()->text();
    // Finding the text at position 0 makes this a prefix check, which leaves the translated unit
    // open. The dash replaces the English "to".
    EXPECT_EQ(wind.rfind("18 - 29 ", 0), 0u) << wind;
}

// Measurements with a fraction are written with a decimal point in every
// language, beside the language's own units.
TEST_F(BuoyCardTest, FractionsUseADecimalPointInEveryLanguage)
{
    struct Case {
        const char* language;
        char separator;
    };
    for (Case k : { Case { "en", '.' }, Case { "ru", '.' }, Case { "ja", '.' }, Case { "ar", '.' } }) {
        SCOPED_TRACE(k.language);
        std::string code = k.language;
        ::useLanguage(code);
        auto c = card();
        c->loadSST(record().get());
        auto* water = c->waterSection();
        // Whether a digit, the separator and a digit follow each other.
        auto splits = [](const std::string& text, char separator) {
            // Starting at 1 and stopping before the last character keeps both neighbours in range;
            // texts shorter than three characters never enter the loop.
            for (size_t i = 1; i + 1 < text.size(); ++i) {
                // The casts matter because the bytes of Russian or Arabic text can be negative as
                // char, and isdigit is undefined for those.
                if (text[i] == separator && std::isdigit(static_cast<unsigned char>(text[i - 1]))
                    && std::isdigit(static_cast<unsigned char>(text[i + 1])))
                    return true;
            }
            return false;
        };
        char other = k.separator == ',' ? '.' : ',';
        // All three water lines carry a fraction in this record: 1.5, 180.0 and 10.0. The comma
        // before the wave period does not count as a separator, because no digit stands directly
        // before it.
        for (zx::Label* line : { water->line1(), water->line2(), water->line3() }) {
            SCOPED_TRACE(line->text());
            EXPECT_TRUE(splits(line->text(), k.separator));
            EXPECT_FALSE(splits(line->text(), other));
        }
        // Japanese writes the metre as English does.
        if (code == "ru" || code == "ar") {
            EXPECT_EQ(water->line1()->text().find(" m,"), std::string::npos) << "the metre is the language's";
        }
    }
}

TEST_F(BuoyCardTest, StationNames)
{
    // The code leaves the front of the name and gets a line of its own; a name that does not
    // contain it is shown unchanged, and the code stands in when there is no name.
    EXPECT_EQ(buoyCtrl::nameText(std::string("Station 123 - Bay Entrance"), std::string("123")), "123\nBay Entrance");
    EXPECT_EQ(buoyCtrl::nameText(std::string("Harbour Light"), std::string("123")), "Harbour Light");
    EXPECT_EQ(buoyCtrl::nameText(std::nullopt, std::string("123")), "123");
    EXPECT_EQ(buoyCtrl::nameText(std::string("Harbour Light"), std::nullopt), "Harbour Light");
}

TEST_F(BuoyCardTest, TheObservationTimeShowsItsDateOnAnotherDay)
{
    // The zone passed in is the local one, so the observation and "now" are read on the same
    // clock.
    zx::TimeZone zone = zx::TimeZone::local();
    double now = zx::Calendar::current().date(2026, 7, 3, 15, 0).timeIntervalSince1970();
    auto today = buoyCtrl::timeText("2026-07-03T12:00:00", now, zone);
    auto lastMonth = buoyCtrl::timeText("2026-06-03T12:00:00", now, zone);
    ASSERT_TRUE(today && lastMonth);
    // Comparing lengths avoids tying the test to one locale's date format.
    EXPECT_LT(today->size(), lastMonth->size()) << "the same day of another month shows its date";
    // The observation is at noon, so a 6 can come only from the date.
    EXPECT_NE(lastMonth->find("6"), std::string::npos);
    // Text that is no stamp passes through, while a stamp with month 13 and hour 99 gives nothing.
    EXPECT_EQ(buoyCtrl::timeText("yesterday noon", now, zone), std::optional<std::string>("yesterday noon"));
    EXPECT_EQ(buoyCtrl::timeText("2026-13-40T99:00:00", now, zone), std::nullopt);
}

// With the computer in UTC, an evening observation in New York is still the
// location's evening of the location's today: no date, the local clock time.
TEST_F(BuoyCardTest, ThePopoverShowsTheObservationOnTheLocationsClock)
{
    zx::ScopedTimeZone computer(zx::TimeZone::gmt());
    zx::ScopedLocale english("en_US");
    auto newYork = zx::TimeZone::named("America/New_York");
    ASSERT_TRUE(newYork);
    auto c = card(0);
    c->setLocationZone(*newYork);
    // 01:30 UTC on 4 July is 21:30 on 3 July in New York; "now" is 22:00 there.
    setNow(zx::Date::fromTimeIntervalSince1970(zx::Calendar::gmt().date(2026, 7, 4, 2, 0).timeIntervalSince1970()));
    c->setM_fATMP(20);
    c->setM_sTime(std::string("2026-07-04T01:30:00"));
    c->load();
    // On the computer's UTC clock the same observation would read half past one in the morning.
    EXPECT_EQ(c->timeLabel()->text(), "9:30 PM");
}

TEST_F(BuoyCardTest, OnlyAnAirTemperatureCentresTheAirSectionOnAPopoverCard)
{
    auto c = card(0);
    c->setM_fATMP(20);
    c->load();
    EXPECT_TRUE(c->waterSection()->isHidden());
    EXPECT_FALSE(c->airSection()->isHidden());
    // With the water section hidden, the air section moves to the middle of the card.
    EXPECT_DOUBLE_EQ(c->airSection()->center().y, c->frame().height() / 2);
    c->setM_fWVHT(1.0);
    c->load();
    EXPECT_FALSE(c->waterSection()->isHidden());
    // Once a wave height brings the water section back, the air section must return to its usual
    // centre. Its tag holds that centre as a whole number, hence the cast.
    EXPECT_EQ(static_cast<int>(c->airSection()->center().y), c->airSection()->tag());
    EXPECT_EQ(c->nameLabel()->isHidden(), false);
}

TEST_F(BuoyCardTest, SectionHeightsByDevice)
{
    struct Case {
        zx::DeviceProfile::ScreenClass screen;
        double height;
    };
    using SC = zx::DeviceProfile::ScreenClass;
    for (Case k : { Case { SC::PhoneXSMax, 195.2 }, Case { SC::Phone4_7, 140 }, Case { SC::Phone5_5, 160 } }) {
        // The profile and the cache reset come before the card is built, so that its sizes are
        // worked out for this screen.
        zx::DeviceProfile::setCurrent(zx::DeviceProfile(k.screen));
        cfgService::resetDeviceCaches();
        EXPECT_NEAR(card()->bsheight(), k.height, 0.01);
    }
    // The popover is measured on the last profile of the loop, which is still current here.
    EXPECT_DOUBLE_EQ(card(0)->bsheight(), 70);
}

} // namespace
