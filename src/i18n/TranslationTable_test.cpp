/*
 * Tests both the built-in table and the code that searches and checks it. The built-in rows are
 * checked for soundness, order, sample translations and completeness. Small hand-made rows and
 * texts cover the matching and placeholder rules, and copies of the built-in rows with one change
 * show that each kind of fault is reported.
 */
#include "i18n/TranslationTable.h"
#include "i18n/TranslationTableValidator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <set>
#include <string>
#include <vector>

namespace {

// Gives nullptr for an LCID without a row. The pointer refers to the table itself, so it outlives
// the span it was found through.
const TranslationRow* rowOf(int32_t lcid)
{
    for (const TranslationRow& row : TranslationTable::rows()) {
        if (row.lcid == lcid)
            return &row;
    }
    return nullptr;
}

TEST(TranslationTable, BuiltInTableIsSound)
{
    EXPECT_EQ(TranslationTable::rows().size(), 35u);
    EXPECT_EQ(TranslationTableValidator::problems(TranslationTable::rows(), TranslationTable::sourceTexts()),
        std::vector<std::string>());
}

TEST(TranslationTable, SourceTextsAreDistinctAndKeepTheirInvisibleEnds)
{
    const auto texts = TranslationTable::sourceTexts();
    // A set drops duplicates, so the sizes agree only when every text is distinct.
    EXPECT_EQ(std::set<std::string_view>(texts.begin(), texts.end()).size(), texts.size());
    auto has = [&](std::string_view text) { return std::find(texts.begin(), texts.end(), text) != texts.end(); };
    // Tabs, line ends and backslashes at the ends of a text are part of the key, because matching
    // trims nothing.
    EXPECT_TRUE(has("\tOk"));
    EXPECT_TRUE(has("- New weather provider: FORECA;\n"));
    EXPECT_TRUE(has("h\\"));
    EXPECT_TRUE(has("Show More") && has("Show Less"));
    // The three spellings are separate source texts, although firstMatch() treats them as equal.
    EXPECT_TRUE(has("Calm") && has("calm") && has("CALM"));
    EXPECT_TRUE(has("weather;forecast;clock;radar;rain;temperature;tide;alert;"));
}

TEST(TranslationTable, RowsStandInSearchOrder)
{
    // Adding, removing or moving a row means changing this list as well.
    const int32_t order[]
        = { 1049, 1036, 1028, 1031, 1040, 1046, 1041, 1034, 1043, 1032, 1048, 1042, 1058, 1038, 1045, 1053, 1063, 1051,
              1079, 1025, 1035, 1055, 1030, 1065, 1037, 1062, 1029, 1054, 1070, 1026, 1104, 1050, 1052, 1027, 1044 };
    const auto rows = TranslationTable::rows();
    // Stops the test on a size mismatch, since the loop below indexes the expected list by the
    // number of rows.
    ASSERT_EQ(rows.size(), std::size(order));
    for (size_t i = 0; i < rows.size(); ++i)
        EXPECT_EQ(rows[i].lcid, order[i]) << i;
}

TEST(TranslationTable, SamplePairsAreTheFirstMatches)
{
    const int32_t languages[] = { 1049, 1036, 1031, 1041, 1025, 1037 };
    struct Sample {
        const char* english;
        const char* translations[6];
    };
    // The translations of a sample stand in the order of the languages above: column 0 is for
    // 1049, column 5 for 1037.
    const Sample samples[] = {
        { "Sunrise", { "Восход", "Lever", "Sonnenaufgang", "日の出", "شروق الشمس", "זריחה" } },
        { "Feels like", { "Ощущаемая", "Facteur vent", "Gefühlte", "体感温度", "الشعور مثل", "מרגיש כמו" } },
        { "updated %d minutes ago",
            { "Обновлено %d минут назад", "mis à jour depuis %d  minutes", "Vor %d Minuten aktualisiert",
                "%d分前に更新しました", "تحديث منذ %d دقيقة", "עודכן לפני %d דקות" } },
        { "Moon phase", { "Фаза луны", "Phase de la lune", "Mondphase", "月相", "مرحلة القمر", "שלב הירח" } },
        { "Unhealthy", { "Вредное", "Insalubre", "Ungesund", "不健康", "غير صحي", "חוֹלָנִי" } },
        { "Now", { "Сейчас", "Actuel", "Jetzt", "現在", "الان", "עכשיו" } },
        // Sunday, not the sun: the weekday row of the calendar.
        { "Sun", { "Вс", "Dim", "So", "日曜日", "الأحد", "א'" } },
        { "Add City",
            { "Добавить город", "Ajouter une ville", "Stadt hinzufügen", "都市を追加", "اضف مدينة", "הוסף עיר" } },
    };
    for (size_t column = 0; column < std::size(languages); ++column) {
        const TranslationRow* row = rowOf(languages[column]);
        // A fatal check, because the row is dereferenced below.
        ASSERT_NE(row, nullptr);
        for (const Sample& sample : samples) {
            const TranslationPair* pair = TranslationTable::firstMatch(*row, sample.english);
            ASSERT_NE(pair, nullptr) << languages[column] << " " << sample.english;
            EXPECT_EQ(pair->translation, sample.translations[column]) << languages[column] << " " << sample.english;
        }
    }
}

TEST(TranslationTable, FirstMatchIgnoresCaseAndTakesTheEarliestPair)
{
    const TranslationPair pairs[] = {
        { "Calm", "windstill" },
        { "CALM", "Windstill" },
        { "Sun", "So" },
        { "Sun", "Sonne" },
    };
    const TranslationRow row { 1031, pairs, 4 };
    // The second pair has exactly this spelling, but "Calm" stands earlier and matches with case
    // ignored, so its translation is the answer.
    EXPECT_EQ(TranslationTable::firstMatch(row, "CALM")->translation, "windstill");
    EXPECT_EQ(TranslationTable::firstMatch(row, "cAlM")->translation, "windstill");
    EXPECT_EQ(TranslationTable::firstMatch(row, "sun")->translation, "So");
    // A match needs equal lengths: neither a longer text nor a prefix of "Sun" counts.
    EXPECT_EQ(TranslationTable::firstMatch(row, "Sunn"), nullptr);
    EXPECT_EQ(TranslationTable::firstMatch(row, "Su"), nullptr);
    // A null pointer with count 0 is a valid empty row: its span has nothing to visit.
    EXPECT_EQ(TranslationTable::firstMatch(TranslationRow { 1031, nullptr, 0 }, "Sun"), nullptr);
}

TEST(TranslationTableValidator, PlaceholdersMustBeAnInOrderSelection)
{
    struct Case {
        const char* english;
        const char* translation;
        bool fits;
    };
    // Leaving a placeholder out fits; adding one, changing its conversion or swapping the order
    // does not.
    const Case cases[] = {
        { "updated %d minutes ago", "Vor %d Minuten aktualisiert", true },
        { "updated %d minutes ago", "gerade eben", true }, // leaving one out is allowed
        { "Looking for locations near:%.2f %.2f...", "%.2f %.2f", true },
        { "Looking for locations near:%.2f %.2f...", "%.2f", true },
        { "Thank You", "Danke, %@", false }, // an argument the caller does not pass
        { "Connection is failed. Details: %s", "Fehler: %d", false },
        { "%s at %d", "%d bei %s", false }, // reordered arguments
        { "uses about 5% of CPU time", "uses 5% of the processor", true }, // "% o" is text
        { "100%% sure", "%%", true },
    };
    for (const Case& c : cases)
        EXPECT_EQ(TranslationTableValidator::placeholdersFit(c.english, c.translation), c.fits) << c.translation;
    // The length modifier stays part of "%ld". The percent sign after the 5 is followed by a
    // blank, so it is text, and "%%" is skipped as a literal sign.
    EXPECT_EQ(TranslationTableValidator::placeholders("%d of %.2f and %@, %ld %s 5% %%"),
        (std::vector<std::string> { "%d", "%.2f", "%@", "%ld", "%s" }));
}

// The built-in rows with one of them swapped for a faulty fixture row.
class ValidatorFixture : public ::testing::Test {
protected:
    // The copied rows still point at the pairs of their originals, so the pairs of the replacement
    // must live until the check returns. An index outside the table makes at() throw.
    std::vector<std::string> problemsWith(size_t index, TranslationRow replacement)
    {
        std::vector<TranslationRow> rows(TranslationTable::rows().begin(), TranslationTable::rows().end());
        rows.at(index) = replacement;
        return TranslationTableValidator::problems(rows, TranslationTable::sourceTexts());
    }

    static bool mentions(const std::vector<std::string>& problems, std::string_view words)
    {
        return std::any_of(
            problems.begin(), problems.end(), [&](const std::string& p) { return p.find(words) != std::string::npos; });
    }
};

TEST_F(ValidatorFixture, CatchesEachBrokenRule)
{
    static const TranslationPair emptyTranslation[] = { { "Sunrise", "" } };
    // The trailing blank makes this a different text from "Sunrise", since the validator compares
    // source texts exactly.
    static const TranslationPair unknownText[] = { { "Sunrise ", "Lever" } };
    static const TranslationPair extraArgument[] = { { "Sunrise", "Lever %d" } };
    static const TranslationPair sound[] = { { "Sunrise", "Lever" }, { "Sunset", "Coucher" } };

    // Index 1 is the place of row 1036, so a replacement with that LCID keeps the LCIDs distinct
    // and only its pairs can be at fault. Two pairs are enough here: the validator does not ask a
    // row to cover every source text.
    EXPECT_TRUE(problemsWith(1, { 1036, sound, 2 }).empty());
    EXPECT_TRUE(mentions(problemsWith(1, { 1036, emptyTranslation, 1 }), "empty translation"));
    EXPECT_TRUE(mentions(problemsWith(1, { 1036, unknownText, 1 }), "not one of the source texts"));
    EXPECT_TRUE(mentions(problemsWith(1, { 1036, extraArgument, 1 }), "placeholders"));
    // 1049 is the LCID of the row at index 0, which is still in the table, so the replacement
    // repeats it.
    EXPECT_TRUE(mentions(problemsWith(1, { 1049, sound, 2 }), "more than one row"));
    EXPECT_TRUE(mentions(problemsWith(1, { 1033, sound, 2 }), "English (1033) has a row"));
    // The count promises three pairs behind a null pointer; the validator must report this and
    // skip the row without reading them.
    EXPECT_TRUE(mentions(problemsWith(1, { 1036, nullptr, 3 }), "no pairs"));

    // Leaves out the last row, so 34 of the 35 remain.
    std::vector<TranslationRow> short_(TranslationTable::rows().begin(), TranslationTable::rows().end() - 1);
    EXPECT_TRUE(mentions(TranslationTableValidator::problems(short_, TranslationTable::sourceTexts()), "34 rows"));
}

// Every text the program may show (the template's, which the extraction
// keeps complete: tools/i18n/update_texts.py) is in every catalogue, letter
// for letter, and translated there; the table leaves empty and fuzzy entries
// out, so an entry it holds is translated.
TEST(TranslationTable, ShownTextsAreTranslatedInEveryCatalogue)
{
    for (const TranslationRow& row : TranslationTable::rows()) {
        // This set compares exact bytes, unlike firstMatch(): a pair for "Calm" does not cover the
        // source text "CALM".
        std::set<std::string_view> translated;
        for (const TranslationPair& pair : row.pairSpan()) {
            if (!pair.translation.empty())
                translated.insert(pair.english);
        }
        for (std::string_view text : TranslationTable::sourceTexts())
            EXPECT_TRUE(translated.contains(text)) << row.lcid << ": " << text;
    }
}

} // namespace
