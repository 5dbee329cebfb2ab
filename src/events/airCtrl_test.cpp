// The air-quality card and its pollutant rows: blanks, category colours and
// badge, value and unit, heights, and the air tab's two columns.
#include "events/airCtrl.h"

#include "events/EventsTestSupport.h"
#include "events/airSectionCtrl.h"
#include "events/ctrlAir.h"
#include "events/eventsCommon.h"
#include "feeds/airQuality.h"
#include "feeds/airQualityItem.h"

#include "controls/LegibilityTestSupport.h"

#include "platform/base/DeviceProfile.h"
#include "platform/base/Format.h"
#include "platform/ui/Label.h"

namespace {

// Builds items in memory instead of parsing a feed, so a test can vary the index, category or a
// single text. The tests then read the results back from the labels.
class AirCardTest : public EventsTest {
protected:
    static airQualityItem value(int aqi, int category, const char* name = "Ozone", const char* desc = nullptr)
    {
        airQualityItem item;
        item.setM_AQI(aqi);
        item.setM_eaqCategory(category);
        item.setM_sName(std::string(name));
        item.setM_sValue(std::string("42.0"));
        item.setM_sUnit(std::string("ppb"));
        // Without a description the field stays unset, which sends getHeight down its fixed-height
        // path.
        if (desc)
            item.setM_sDesc(std::string(desc));
        return item;
    }
};

TEST_F(AirCardTest, NoItemLeavesEveryTextBlank)
{
    auto card = airCtrl::create(0, { 0, 16, 375, 300 }, 0, true);
    auto row = airSectionCtrl::create(0, { 5, 100, 177, 50 }, 1, 0, false);
    EXPECT_TRUE(card->isEmpty());
    EXPECT_TRUE(row->isEmpty());
    auto item = value(40, 0);
    // A real value goes in first, so the blanks checked below show that null clears the card and
    // are not just its starting state.
    card->loadAirQuality(&item);
    card->loadAirQuality(nullptr);
    EXPECT_TRUE(card->isEmpty());
    EXPECT_EQ(card->indexLabel()->text(), "");
    EXPECT_EQ(card->badgeLabel()->text(), "");
    // getHeight returns s(70) here, so the expected 70 holds when s() leaves sizes unscaled.
    EXPECT_EQ(card->getHeight(), 70);
}

// One card and one row take the cases in turn, so each case also shows that the colours of the one
// before were replaced.
TEST_F(AirCardTest, CategoriesColourTheBadgeAndTheBar)
{
    struct Case {
        int category;
        const char* text;
        uint32_t colour;
        zx::Color ink;
    };
    const Case cases[] = { { 2, "Unhealthy for Sensitive Groups", 0xFF7E00, zx::Color::black() },
        { 3, "Unhealthy", 0xFF0000, zx::Color::white() }, { 5, "Hazardous", 0x7E0023, zx::Color::white() } };
    auto card = airCtrl::create(0, { 0, 16, 375, 300 }, 0, true);
    auto row = airSectionCtrl::create(0, { 5, 100, 177, 50 }, 1, 0, false);
    for (const Case& c : cases) {
        auto item = value(120, c.category);
        card->loadAirQuality(&item);
        row->loadAirQuality(&item);
        // The card adds two spaces to the badge's text; the row shows the bare category.
        EXPECT_EQ(card->badgeLabel()->text(), std::string(c.text) + "  ");
        EXPECT_EQ(card->badgeLabel()->backgroundColor(), zx::Color::fromHex(c.colour));
        EXPECT_EQ(card->badgeLabel()->textColor(), c.ink);
        EXPECT_EQ(row->categoryLabel()->text(), c.text);
        EXPECT_EQ(row->colorBar()->backgroundColor(), zx::Color::fromHex(c.colour));
        // The texts differ in width, so an unchanged centre shows that the badge's left edge moves
        // along with its width.
        EXPECT_DOUBLE_EQ(card->badgeLabel()->frame().midX(), card->indexLabel()->frame().midX());
    }
}

TEST_F(AirCardTest, NoCategoryNoIndexAndNoUnit)
{
    auto card = airCtrl::create(0, { 0, 16, 375, 300 }, 1, true);
    auto row = airSectionCtrl::create(0, { 5, 100, 177, 50 }, 1, 1, false);
    // The missing index and category -1 take the branches that leave the number blank and the
    // badge uncoloured, yet the card is not empty because it was given an item.
    auto item = value(airQualityItem::kMissing, -1);
    item.setM_sUnit(std::nullopt);
    card->loadAirQuality(&item);
    row->loadAirQuality(&item);
    EXPECT_FALSE(card->isEmpty());
    EXPECT_EQ(card->indexLabel()->text(), "");
    EXPECT_EQ(card->badgeLabel()->text(), "");
    EXPECT_EQ(card->badgeLabel()->frame().width(), 0) << "an empty badge has no width";
    EXPECT_EQ(card->badgeLabel()->backgroundColor(), zx::Color::clear());
    // With no unit the value stands alone, without a trailing space.
    EXPECT_EQ(row->valueLabel()->text(), "42.0");
    EXPECT_EQ(row->colorBar()->backgroundColor(), zx::Color::clear());
    item.setM_sValue(std::nullopt);
    item.setM_sUnit(std::string("ppb"));
    row->loadAirQuality(&item);
    EXPECT_EQ(row->valueLabel()->text(), "") << "a unit without a value shows nothing";
}

TEST_F(AirCardTest, ADescriptionMakesTheCardTaller)
{
    auto card = airCtrl::create(0, { 0, 16, 375, 300 }, 0, true);
    auto item = value(40, 0, "Overall", "A long description of the air today, with more words than one line holds.");
    card->loadAirQuality(&item);
    // The height is the description's bottom edge, so being greater than its top means the text
    // was given some height.
    EXPECT_GT(card->getHeight(), card->descriptionLabel()->frame().minY());
    // Kept as a number because the same card is reloaded below and measures itself anew. No layout
    // is needed in between: the width from the constructor still applies.
    double withText = card->getHeight();
    auto shorter = value(40, 0, "Overall", "Short.");
    card->loadAirQuality(&shorter);
    EXPECT_LT(card->getHeight(), withText);
}

// The description lines up with the pollutant cards' texts, 5 points in from
// either side, and starts at the reading side of its language.
TEST_F(AirCardTest, TheDescriptionKeepsTheCardsMarginsInBothDirections)
{
    struct Case {
        const char* text;
        bool rightToLeft;
    };
    const Case cases[] = {
        { "Air quality is acceptable; however, a few unusually sensitive people may notice it.", false },
        { "\u062c\u0648\u062f\u0629 \u0627\u0644\u0647\u0648\u0627\u0621 \u0645\u0642\u0628\u0648\u0644\u0629 "
          "\u0644\u0645\u0639\u0638\u0645 \u0627\u0644\u0646\u0627\u0633 \u0627\u0644\u064a\u0648\u0645.",
            true },
    };
    const double W = 375;
    for (const Case& c : cases) {
        auto card = airCtrl::create(0, { 0, 16, W, 300 }, 0, true);
        auto item = value(40, 0, "Overall", c.text);
        card->loadAirQuality(&item);
        // Loading sets the text only; this call gives the label its final frame before the ink is
        // read.
        card->updateLayout();
        auto* label = card->descriptionLabel();
        zx::Rect frame = label->frame();
        EXPECT_EQ(frame.minX(), 5) << c.text;
        EXPECT_EQ(frame.maxX(), W - 5) << c.text;
        // The ink is measured inside the label, so the label's left edge is added to get positions
        // in the card.
        zx::Rect ink = label->drawnText().ink;
        double inkLeft = frame.minX() + ink.minX();
        double inkRight = frame.minX() + ink.maxX();
        EXPECT_GE(inkLeft, 5) << c.text;
        EXPECT_LE(inkRight, W - 5) << c.text;
        if (c.rightToLeft) {
            // The ink must end between 358 and 370, that is, within 12 points of the right margin
            // at 375 - 5.
            EXPECT_GT(inkRight, W - 5 - 12) << "starts at the right";
        } else {
            // The ink must start between 5 and 8, which leaves 3 points for the first letter's own
            // side space.
            EXPECT_LT(inkLeft, 5 + 3) << "starts at the left";
        }
    }
}

// An odd count is used so that the last row holds a single card. The feed carries six values, but
// the one named Overall does not become a pollutant card.
TEST_F(AirCardTest, FivePollutantsStandInTwoColumns)
{
    std::string xml = "<AQIs><AirQuality type=\"999\" category=\"1\" AQI=\"80\" allDay=\"0\" name=\"Overall\" "
                      "time=\"2026-06-15T13:00:00\"/>";
    const char* names[] = { "Ozone", "PM2.5", "PM10", "NO2", "CO" };
    // Only the last pollutant has a description, so its card's height depends on wrapped text. The
    // percent escapes are passed in as an argument, so format does not read them as directives.
    for (int i = 0; i < 5; ++i)
        xml += zx::format("<AirQuality type=\"%d\" category=\"0\" AQI=\"%d\" allDay=\"0\" name=\"%@\" value=\"3\" "
                          "unit=\"ppb\" time=\"2026-06-15T13:00:00\"%@/>",
            i + 1, 10 + i, names[i], i == 4 ? " desc=\"Carbon%20monoxide%20from%20engines%20and%20stoves.\"" : "");
    xml += "</AQIs>";
    auto aq = std::make_shared<airQuality>();
    ASSERT_TRUE(aq->loadFromXML(xml));
    auto item = tile();
    item->setM_pAirQuality(aq);
    item->setM_ewType(cityCode::kCurrent);
    item->setM_pDate(at(13, 40));
    auto tab = ctrlAir::create(0, { 0, 0, 375, 4500 }, CTessalyLanguage::sharedLanguage(), 0, 0);
    tab->loadAir(item.get(), nullptr, false);
    // An assertion that stops the test, because the lines below index up to the fifth section.
    ASSERT_EQ(tab->sections().size(), 5u);
    EXPECT_TRUE(tab->placeholder().label()->isHidden());
    const auto& s = tab->sections();
    EXPECT_EQ(s[0]->frame().minX(), 5);
    // The right column starts at 187.5 + 5 = 192.5.
    EXPECT_EQ(s[1]->frame().minX(), 375 / 2.0 + 5);
    EXPECT_EQ(s[2]->frame().minY(), s[0]->frame().maxY());
    // Even indexes stand on the left at 5 and odd ones on the right at 192.5, so the fifth card,
    // index 4, is on the left.
    for (size_t n = 0; n < s.size(); ++n)
        EXPECT_EQ(s[n]->frame().minX(), n % 2 ? 375 / 2.0 + 5 : 5) << "card " << n + 1;
    EXPECT_EQ(s[3]->frame().minY(), s[2]->frame().minY()) << "cards 3 and 4 share a row";
    EXPECT_EQ(s[4]->frame().minY(), s[2]->frame().maxY()) << "card 5 starts the third row";
    // The row's height drops the fraction: a card measuring 61.7 would stand 61 high.
    EXPECT_EQ(s[4]->frame().height(), std::trunc(s[4]->getHeight())) << "the last row is as high as its one card";
    // The tab's height runs from the top of the head card to the bottom of the last pollutant
    // card.
    EXPECT_DOUBLE_EQ(tab->getHeight(), s[4]->frame().maxY() - tab->card()->frame().minY());

    // The tile keeps its air data, so the empty result below comes from the changed type alone.
    item->setM_ewType(5);
    tab->loadAir(item.get(), nullptr, false);
    EXPECT_TRUE(tab->sections().empty());
    EXPECT_FALSE(tab->placeholder().label()->isHidden()) << "an hourly tile has no air values";
    // With no sections left, the head card's frame alone makes up the height.
    EXPECT_DOUBLE_EQ(tab->getHeight(), tab->card()->frame().height());
}

// The row shows the measured value as the feed writes it, with its point,
// in every language.
TEST_F(AirCardTest, MeasuredValuesStandAsTheFeedWritesThem)
{
    // Russian writes a decimal comma, so a value parsed and formatted again could come out as
    // 168,0; English alone would not show the difference.
    for (const char* language : { "en", "ru" }) {
        SCOPED_TRACE(language);
        std::string code = language;
        ::useLanguage(code);
        // Created after the language is switched, so nothing in the row was set up under the
        // previous one.
        auto row = airSectionCtrl::create(0, { 0, 0, 300, 80 }, 0, 0, false);
        auto item = value(84, 1);
        item.setM_sValue(std::string("168.0"));
        row->loadAirQuality(&item);
        EXPECT_EQ(row->valueLabel()->text(), "168.0 ppb");
    }
}

// The service writes its names and sentences in English; the card and the
// rows show the ones the catalogue knows in the interface language, and a
// text it does not know as the service sent it.
TEST_F(AirCardTest, TheServicesKnownTextsAreShownInTheLanguage)
{
    // Each pair is a name and a sentence. Ozone appears twice because two different sentences are
    // tried with it.
    const char* known[][2] = {
        { "Ozone", "The index of the pollutant that is worst this hour." },
        { "Ozone", "Ozone near the ground can irritate the airways." },
        { "PM2.5", "Fine particles reach deep into the lungs." },
        { "NO2", "Nitrogen dioxide comes mostly from traffic." },
    };
    for (const char* language : { "ru", "ar", "ja", "de" }) {
        SCOPED_TRACE(language);
        std::string code = language;
        ::useLanguage(code);
        // The expected texts come from the same catalogue the code uses, looked up at each call in
        // the language of the current round.
        auto translate = [](const char* text) { return CTessalyLanguage::sharedLanguage()->translateFrom(text); };
        auto card = airCtrl::create(0, { 0, 16, 375, 300 }, 0, true);
        auto row = airSectionCtrl::create(0, { 5, 100, 177, 50 }, 1, 0, false);
        for (const auto& pair : known) {
            // Without this check the comparisons below would also pass if the catalogue handed
            // back the English text.
            EXPECT_NE(translate(pair[1]), pair[1]) << "the catalogue translates " << pair[1];
            auto item = value(84, 1, pair[0], pair[1]);
            card->loadAirQuality(&item);
            row->loadAirQuality(&item);
            EXPECT_EQ(card->descriptionLabel()->text(), translate(pair[1]));
            EXPECT_EQ(row->descriptionLabel()->text(), translate(pair[1]));
            EXPECT_EQ(row->nameLabel()->text(), translate(pair[0]));
        }
        // Ozone is the only name required to differ; the others are compared above but may read
        // the same in a language.
        EXPECT_NE(translate("Ozone"), "Ozone");
        // Neither the name nor the sentence is in the catalogue, so both must come through
        // unchanged.
        auto unknown = value(84, 1, "Radon", "Radon seeps from the ground.");
        row->loadAirQuality(&unknown);
        EXPECT_EQ(row->nameLabel()->text(), "Radon");
        EXPECT_EQ(row->descriptionLabel()->text(), "Radon seeps from the ground.");
    }
}

} // namespace

// The map's point popover gives each row half of its s(250): the longest
// category beside a three-digit index keeps every word on the phone and the pad.
TEST_F(AirCardTest, TheLongestCategoryStandsWholeInAPopoversRow)
{
    using SC = zx::DeviceProfile::ScreenClass;
    // Narrow phones and a large pad are tried because s() and the fonts can differ between
    // devices.
    for (SC device : { SC::Phone3_5, SC::Phone4, SC::Pad12_9 }) {
        // The profile must be in place before the caches are reset and the screen is refreshed, so
        // that sizes read afterwards belong to this device.
        zx::ScopedDeviceProfile profile { zx::DeviceProfile(device) };
        cfgService::resetDeviceCaches();
        zx::Screen::mainScreen().refresh();
        // Half the popover less 10 points of margins: 125 - 10 = 115 where s() leaves 250
        // unscaled.
        double width = events_ui::s(250) / 2 - 10;
        auto row = airSectionCtrl::create(1, { 0, 0, width, events_ui::s(50) }, 1, 1, false);
        auto item = value(153, 2, "PM10");
        row->loadAirQuality(&item);
        // Forces the layout now, so the legibility check sees the labels' final frames.
        row->layoutIfNeeded();
        SCOPED_TRACE(::testing::Message() << "screen class " << int(device));
        EXPECT_EQ(row->categoryLabel()->text(), "Unhealthy for Sensitive Groups");
        // Only problems that mention a cut text fail the test; other findings are passed over.
        for (const auto& problem : legibility::problems(*row, nullptr))
            EXPECT_EQ(problem.find("cut"), std::string::npos) << problem;
    }
}
