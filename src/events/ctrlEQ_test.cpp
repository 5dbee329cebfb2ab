// The earthquake list: pages of 25 lines with "Load 25 more...", the four
// orders and their taps, ages and distances, and new lists that replace,
// shorten or empty the shown one.
#include "events/ctrlEQ.h"

#include "events/EventsTestSupport.h"
#include "events/ctrlEQLine.h"

#include "controls/OutlineLabel.h"
#include "platform/ui/Label.h"
#include "platform/ui/Window.h"

namespace {

// Each test gets a new list inside a key window, because the taps under test are points in window
// coordinates. The frame is far taller than the window (4500 against 667), so lines near the end
// of a long list still lie within the list and can be tapped by their converted position.
class QuakeListTest : public EventsTest {
protected:
    void SetUp() override
    {
        EventsTest::SetUp();
        m_window = zx::Window::create({ 0, 0, 375, 667 });
        m_window->makeKeyAndVisible();
        m_list = ctrlEQ::create(
            { 0, 0, 375, 4500 }, CTessalyLanguage::sharedLanguage(), cfgService::sharedCfgService(), 0);
        m_window->addSubview(m_list);
    }

    // Index of the first overflow line, or -1 when none is shown, so a test can check both that
    // the line exists and that it comes last.
    int overflowIndex() const
    {
        const auto& lines = m_list->lines();
        for (size_t i = 0; i < lines.size(); ++i) {
            if (lines[i]->m_blOverflow())
                return static_cast<int>(i);
        }
        return -1;
    }

    // The window point of a column of line i.
    zx::Point on(int i, zx::View* column) const
    {
        return column->convertPointToView(column->bounds().center(), nullptr);
    }

    // Region names of the quake lines in shown order. The overflow line is skipped because its
    // name column holds the "Load 25 more..." text, not a region.
    std::vector<std::string> regions() const
    {
        std::vector<std::string> list;
        for (const auto& line : m_list->lines()) {
            if (!line->m_blOverflow())
                list.push_back(line->m_pName()->text());
        }
        return list;
    }

    std::shared_ptr<zx::Window> m_window;
    std::shared_ptr<ctrlEQ> m_list;
};

TEST_F(QuakeListTest, SixtyQuakesComeInPagesOf25)
{
    auto list = quakes(60);
    m_list->loadEQ(&list, false);
    // One page is 25 quakes plus the overflow line, so 26 lines, with the overflow line at index
    // 25.
    ASSERT_EQ(m_list->lines().size(), 26u);
    EXPECT_EQ(overflowIndex(), 25);
    EXPECT_EQ(m_list->lines()[25]->m_pName()->text(), "Load 25 more...");
    EXPECT_EQ(m_list->lines()[0]->m_pName()->text(), "Region 0");
    EXPECT_EQ(m_list->lines()[24]->m_pName()->text(), "Region 24");

    auto* more = m_list->lines()[25].get();
    // The tap replaces the overflow line with the next page: 25 + 25 quakes and a new overflow
    // line make 51 lines. The pointer taken above serves only for this tap, since index 25 belongs
    // to a quake afterwards.
    EXPECT_EQ(m_list->doClick(on(25, more->m_pName()), 0), 3);
    ASSERT_EQ(m_list->lines().size(), 51u);
    EXPECT_EQ(overflowIndex(), 50);
    EXPECT_EQ(m_list->lines()[25]->m_pName()->text(), "Region 25");
    // Index 25 held the overflow line a moment ago, so a magnitude in it shows that the line was
    // filled as a quake.
    EXPECT_FALSE(m_list->lines()[25]->m_pM()->text().empty());

    // Only 10 quakes are left for the third page, so the list ends at 60 lines and no overflow
    // line follows.
    m_list->doClick(on(50, m_list->lines()[50]->m_pName()), 0);
    EXPECT_EQ(m_list->lines().size(), 60u);
    EXPECT_EQ(overflowIndex(), -1);
    EXPECT_GE(m_list->getHeight(), m_list->lines().back()->frame().maxY());
}

TEST_F(QuakeListTest, Exactly25QuakesHaveNoOverflowLine)
{
    // The boundary case: a page that is exactly full has nothing left to load, so no 26th line may
    // appear.
    auto list = quakes(25);
    m_list->loadEQ(&list, false);
    EXPECT_EQ(m_list->lines().size(), 25u);
    EXPECT_EQ(overflowIndex(), -1);
}

TEST_F(QuakeListTest, ColumnTapsChooseTheOrderAndStoreIt)
{
    // Neither the magnitudes nor the distances are in sorted order here, so an unchanged result
    // means that loading did not sort by them.
    std::vector<std::shared_ptr<EQItem>> list { quake(3.1, 600, 50, std::string("bravo")),
        quake(5.4, 1200, 10, std::string("Alpha")), quake(4.2, 300, 900, std::nullopt),
        quake(2.2, 60, 20, std::string("charlie")) };
    m_list->loadEQ(&list, false);
    EXPECT_EQ(regions(), (std::vector<std::string> { "bravo", "Alpha", "", "charlie" }))
        << "a new list in time order keeps the feed's order";
    auto cfg = cfgService::sharedCfgService();
    // Looks up the top line anew on each call, because every change of order can put another quake
    // there.
    auto first = [&] { return m_list->lines()[0].get(); };

    EXPECT_EQ(m_list->doClick(on(0, first()->m_pM()), 0), 4);
    EXPECT_EQ(m_list->m_eqSort(), 1);
    EXPECT_EQ(cfg->getEQSortMode(), 1);
    EXPECT_EQ(first()->m_pM()->text(), "5.4");

    // The same kind of tap depends on the order in force: from order 1 it leads to 0, and from 0
    // the next one leads to 2. Both answer 6, so only m_eqSort tells them apart.
    EXPECT_EQ(m_list->doClick(on(0, first()->m_pDistance()), 0), 6);
    EXPECT_EQ(m_list->m_eqSort(), 0) << "from strongest a time or distance tap goes to time";
    EXPECT_EQ(m_list->doClick(on(0, first()->m_pTime()), 0), 6);
    EXPECT_EQ(m_list->m_eqSort(), 2);
    EXPECT_EQ(cfg->getEQSortMode(), 2);
    EXPECT_EQ(regions().front(), "Alpha") << "nearest first";

    EXPECT_EQ(m_list->doClick(on(0, first()->m_pName()), 0), 5);
    EXPECT_EQ(m_list->m_eqSort(), 3);
    auto names = regions();
    // The names are searched for, not expected at fixed indexes, because the quake without a
    // region also has a place in this order and the test leaves that place open.
    auto alpha = std::find(names.begin(), names.end(), "Alpha");
    auto bravo = std::find(names.begin(), names.end(), "bravo");
    auto charlie = std::find(names.begin(), names.end(), "charlie");
    EXPECT_TRUE(alpha < bravo && bravo < charlie) << "A to Z ignoring case";
}

TEST_F(QuakeListTest, TheMapButtonAnswersOneAndKeepsTheLine)
{
    std::vector<std::shared_ptr<EQItem>> list { quake(3.1, 600, 50, std::string("Here"), 41.5) };
    m_list->loadEQ(&list, false);
    auto* line = m_list->lines()[0].get();
    // A point 5 units from the right edge of the line hits the map button and not one of the text
    // columns.
    zx::Point button = line->convertPointToView({ line->bounds().width() - 5, 10 }, nullptr);
    EXPECT_EQ(m_list->doClick(button, 0), 1);
    EXPECT_DOUBLE_EQ(m_list->m_dLat(), 41.5);
    EXPECT_EQ(m_list->m_iPos(), 0);
    EXPECT_EQ(m_list->doClick(button, 1), 10) << "a probe on a line";
    // With a single line, y = 3000 is far below the content. Such a tap answers 0 and also clears
    // the quake chosen before, so its latitude reads 0 again.
    EXPECT_EQ(m_list->doClick({ 5, 3000 }, 0), 0);
    EXPECT_DOUBLE_EQ(m_list->m_dLat(), 0);
}

TEST_F(QuakeListTest, AgesReadNowMinutesAndHours)
{
    struct Case {
        double seconds;
        const char* english;
        const char* russian;
    };
    // The cases sit on the borders. 3599 seconds are cut to 59 minutes, not rounded up; 3600 still
    // read "60 min", and hours begin at 61 minutes, which is 3660 seconds. A null Russian text
    // means that the case is checked in English only.
    const Case cases[] = { { 59, "Now", nullptr }, { 61, "1 min", nullptr }, { 3599, "59 min", nullptr },
        { 3600, "60 min", nullptr }, { 3660, "1 hr", "61 " }, { 7200, "2 hrs", "2 " } };
    auto english = CTessalyLanguage::sharedLanguage();
    for (const Case& c : cases)
        EXPECT_EQ(ctrlEQLine::ageText(c.seconds, english.get()), c.english) << c.seconds;

    ::useLanguage("ru");
    // Fetched after the switch to "ru", so that this object answers in Russian, while the one
    // above was taken before it.
    auto russian = CTessalyLanguage::sharedLanguage();
    for (const Case& c : cases) {
        if (c.russian) {
            std::string age = ctrlEQLine::ageText(c.seconds, russian.get());
            // rfind with position 0 can match only at the start, so this compares just the leading
            // number and leaves the unit word open. Russian shows 3660 seconds as 61 of a unit,
            // where English has gone over to hours.
            EXPECT_EQ(age.rfind(c.russian, 0), 0u) << c.seconds << " " << age;
        }
    }
}

TEST_F(QuakeListTest, DistancesFollowTheQuakesUnits)
{
    struct Case {
        int size;
        int wind;
        const char* unit;
    };
    // Neither value decides alone: wind 2 gives miles with size 2 but kilometres with size 0, and
    // wind 1 gives miles with size 0 but kilometres with size 1. The number stays 123 in each
    // case, so only the unit follows these settings.
    for (Case c : { Case { 2, 2, "mi" }, Case { 0, 1, "mi" }, Case { 0, 2, "km" }, Case { 1, 1, "km" } }) {
        auto q = quake(4.0, 600, 123.4);
        q->setM_es(c.size);
        q->setM_ew(c.wind);
        ctrlEQLine line({ 0, 0, 375, 40 }, 0, CTessalyLanguage::sharedLanguage(), 0);
        line.load(q.get(), false, 1);
        EXPECT_EQ(line.m_pDistance()->text(), zx::format("123 %@", c.unit));
    }
}

TEST_F(QuakeListTest, OnlyTheSameQuakesKeepTheShownList)
{
    auto first = quakes(3);
    m_list->loadEQ(&first, false);
    auto again = quakes(3);
    // A marker that rebuilding the lines would overwrite. If it survives the second load, the
    // lines were left alone.
    m_list->lines()[0]->m_pName()->setText("kept");
    m_list->loadEQ(&again, false);
    EXPECT_EQ(m_list->lines()[0]->m_pName()->text(), "kept") << "the same quakes change nothing";

    // Other quakes whose magnitudes add up to the same sum.
    auto other = quakes(3);
    // Swapping two quakes keeps both the count and the sum of the magnitudes, so a comparison of
    // those totals alone would miss the change.
    std::swap(other[0], other[1]);
    other[0]->setM_strEQ(std::string("Elsewhere"));
    m_list->loadEQ(&other, false);
    EXPECT_EQ(m_list->storedQuakes()[0]->m_strEQ(), std::optional<std::string>("Elsewhere"));
    EXPECT_NE(m_list->lines()[0]->m_pName()->text(), "kept");
}

TEST_F(QuakeListTest, AShorterOrEmptyListLeavesNoOldLines)
{
    auto many = quakes(60);
    m_list->loadEQ(&many, false);
    // Opens the second page first, so that the short list has to remove lines that were added
    // after loading as well.
    m_list->doClick(on(25, m_list->lines()[25]->m_pName()), 0);
    ASSERT_EQ(m_list->lines().size(), 51u);
    auto few = quakes(4);
    few[0]->setM_dM(7.7);
    m_list->loadEQ(&few, false);
    EXPECT_EQ(m_list->lines().size(), 4u);
    EXPECT_EQ(regions().size(), 4u);

    std::vector<std::shared_ptr<EQItem>> none;
    m_list->loadEQ(&none, false);
    EXPECT_TRUE(m_list->lines().empty());
    EXPECT_TRUE(m_list->storedQuakes().empty());
    // Paging and changing the order must both cope with an empty store and may not bring back
    // lines.
    m_list->doLoadOverflow();
    m_list->doNextSort(1);
    EXPECT_TRUE(m_list->lines().empty());
    EXPECT_EQ(m_list->getHeight(), 0);
}

TEST_F(QuakeListTest, TheLimitsFilterAndNoDistanceLimitShowsAll)
{
    auto cfg = cfgService::sharedCfgService();
    cfg->setMagnitude(3.0);
    cfg->setDistance(15000);
    // The first quake falls below magnitude 3.0, while the second meets it exactly and stays. The
    // third is 20000 away and stays too, because a distance setting of 15000 counts as no limit.
    // That leaves 2 lines.
    std::vector<std::shared_ptr<EQItem>> list { quake(2.9, 60, 10), quake(3.0, 120, 14000), quake(6.0, 180, 20000) };
    m_list->loadEQ(&list, false);
    EXPECT_EQ(m_list->lines().size(), 2u);
    // At 500 the limit is real: the quakes at 14000 and 20000 drop out, and the near one still
    // fails on magnitude. Changing the setting does not touch the list by itself; the next change
    // of order reads it.
    cfg->setDistance(500);
    m_list->doNextSort(1);
    EXPECT_EQ(m_list->lines().size(), 0u) << "the next order tap applies the new limits";
}

} // namespace
