// The promotion row: which pictures show, the 4 s advance with wrap-around,
// the pause after a drag and the store page a tap opens.
#include "app/adCell.h"
#include "app/adSlideShow.h"

#include "app/adCaptionView.h"
#include "i18n/CTessalyLanguage.h"
#include "i18n/LanguageTestSupport.h"

#include "settings/cfgService.h"

#include "platform/base/Clock.h"
#include "platform/foundation/TestHome.h"
#include "platform/hosts/OffscreenHost.h"
#include "platform/runtime/RunLoop.h"
#include "platform/ui/AccessibilityTree.h"
#include "platform/ui/PageControl.h"
#include "platform/ui/Window.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

// Gives each test a configuration, a clock that the tests move through the run loop, and a record
// of the store pages opened. No test waits in real time or opens a real store page.
class SlideShowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        zx::useProgramTestHome("zx-slide-show");
        cfg = cfgService::sharedCfgService();
        cfg->loadPrefs();
    }
    // Lets pending work finish and then clears the loop, so that timers left by one test do not
    // fire in the next.
    void TearDown() override
    {
        zx::RunLoop::main().runUntilIdle();
        zx::RunLoop::main().reset();
    }

    // The first flag stands for the tides application and the second for the radar one, matching
    // the schemes the cell reads from the configuration. The cell is laid out at once, so the show
    // inside already has its final frame. The opener writes to the fixture, which must outlive the
    // cell.
    std::shared_ptr<adCell> makeCell(bool first, bool second)
    {
        auto installed = [first, second](const std::string& scheme) {
            return (scheme == "zephyrixtides" && first) || (scheme == "zephyrixradar" && second);
        };
        auto cell = std::make_shared<adCell>("adItemCell", cfg, installed, [this](long id) { opened.push_back(id); });
        cell->setFrame({ 0, 0, 280, 110 });
        cell->layoutIfNeeded();
        return cell;
    }

    zx::ScopedManualClock clock;
    std::shared_ptr<cfgService> cfg;
    std::vector<long> opened;
};

// Runs the four combinations of installed applications through a real cell. The names are compared
// in order, and since a name is kept only if its picture loads, this also proves that the pictures
// are there.
TEST_F(SlideShowTest, ThePicturesAreThoseOfTheApplicationsNotYetInstalled)
{
    struct Case {
        bool first, second;
        std::vector<std::string> names;
        bool hidden;
    };
    const Case cases[] = {
        { false, false, { "adpanel_t1.png", "adpanel_b1.png", "adpanel_t4.png", "adpanel_b2.png", "adpanel_t5.png" },
            false },
        { true, false, { "adpanel_t1.png", "adpanel_t2.png", "adpanel_t3.png", "adpanel_t4.png", "adpanel_t5.png" },
            false },
        { false, true, { "adpanel_b1.png", "adpanel_b2.png" }, false },
        { true, true, {}, true },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.first) + std::to_string(c.second));
        auto cell = makeCell(c.first, c.second);
        EXPECT_EQ(cell->m_pAdSlideShow()->names(), c.names);
        EXPECT_EQ(cell->m_pAdSlideShow()->isHidden(), c.hidden);
        EXPECT_EQ(cell->m_pAdSlideShow()->pageControl()->numberOfPages(), int(c.names.size()));
        // The slide show keeps 5 points from the cell's sides.
        EXPECT_EQ(cell->m_pAdSlideShow()->frame(), zx::Rect(5, 0, 270, 110));
    }
}

// The show is put in a window first, because next() sets no timer without one. The missing picture
// stands between two good ones, to show that it leaves no gap in names or pages.
TEST_F(SlideShowTest, TheShowAdvancesEveryFourSecondsAndWrapsAfterTheLast)
{
    auto window = zx::Window::create({ 0, 0, 320, 480 });
    auto show = adSlideShow::create({ 0, 0, 270, 110 });
    window->addSubview(show);
    show->addImagesFromResources({ "adpanel_b1.png", "no_such_picture.png", "adpanel_b2.png" });
    EXPECT_EQ(show->names(), (std::vector<std::string> { "adpanel_b1.png", "adpanel_b2.png" }));
    EXPECT_EQ(show->pageControl()->numberOfPages(), 2);
    show->start();
    // start() turns at once, so the show is already on the second picture before any time has
    // passed.
    EXPECT_EQ(show->currentIndex(), 1);
    std::vector<int> seen;
    for (int i = 0; i < 3; ++i) {
        zx::RunLoop::main().advanceAndRun(3.9);
        seen.push_back(show->currentIndex());
        zx::RunLoop::main().advanceAndRun(0.1);
        seen.push_back(show->currentIndex());
    }
    // Read in pairs, just before and at each turn: 1 at 3.9 s and 0 at 4.0 s, 0 at 7.9 s and 1 at
    // 8.0 s, 1 at 11.9 s and 0 at 12.0 s.
    EXPECT_EQ(seen, (std::vector<int> { 1, 0, 0, 1, 1, 0 }));
    EXPECT_EQ(show->pageControl()->currentPage(), 0);
}

// A reader hears the slide that shows, not the five side by side.
TEST_F(SlideShowTest, AReaderHearsOnlyTheShownSlide)
{
    auto window = zx::Window::create({ 0, 0, 320, 480 });
    window->makeKeyAndVisible();
    auto cell = makeCell(false, false);
    window->addSubview(cell);
    adSlideShow& show = *cell->m_pAdSlideShow();
    std::vector<std::string> heard;
    // The cell starts on its first slide, so the two readings are of slides 0 and 1, with next()
    // turning between them without the timer.
    for (int turn = 0; turn < 2; ++turn) {
        heard.push_back(zx::AccessibilityTree::name(*cell));
        show.next();
    }
    std::vector<std::string> captions;
    for (const auto& name : show.names()) {
        // Made without a frame, as only the translated text is needed.
        if (auto caption = adCaptionView::create(name))
            captions.push_back(caption->lineLabel()->text());
    }
    // With fewer than two captions the search below could not tell one slide from several.
    ASSERT_GE(captions.size(), 2u);
    for (const auto& name : heard) {
        int found = 0;
        for (const auto& caption : captions)
            found += !caption.empty() && name.find(caption) != std::string::npos;
        // Two captions in one reading would mean that a slide off to the side is being read as
        // well.
        EXPECT_LE(found, 1) << name;
    }
    // Shows that the reading follows the turn; it also fails if both readings are empty.
    EXPECT_NE(heard[0], heard[1]);
    window->removeFromSuperview();
}

// Taken off its window (the panel away, a screen over it), or started
// before it was ever shown, the show waits, however long; in a window, it
// turns again after the usual delay.
TEST_F(SlideShowTest, TheShowWaitsOffItsWindowAndTurnsAgainOnceBack)
{
    auto window = zx::Window::create({ 0, 0, 320, 480 });
    auto show = adSlideShow::create({ 0, 0, 270, 110 });
    show->addImagesFromResources({ "adpanel_t1.png", "adpanel_t2.png", "adpanel_t3.png" });
    // The show has never been in a window, so start() still makes its first turn, from 0 to 1, but
    // sets no timer for the next.
    show->start();
    EXPECT_EQ(show->currentIndex(), 1);
    zx::RunLoop::main().advanceAndRun(20);
    EXPECT_EQ(show->currentIndex(), 1);
    // Entering the window sets the 4 s timer, so the turn to 2 falls within the 4.1 s below.
    window->addSubview(show);
    zx::RunLoop::main().advanceAndRun(4.1);
    EXPECT_EQ(show->currentIndex(), 2);
    show->removeFromSuperview();
    zx::RunLoop::main().advanceAndRun(20);
    EXPECT_EQ(show->currentIndex(), 2);
    // A drag's restart while away does not start it either.
    window->addSubview(show);
    // The drag cancels the timer that the return to the window has just set and leaves only the 3
    // s restart pending. That fires while the show is away: start() lifts the stop, but next()
    // returns before it changes the index.
    show->scrollViewWillBeginDragging(*show->scrollView());
    show->removeFromSuperview();
    zx::RunLoop::main().advanceAndRun(20);
    EXPECT_EQ(show->currentIndex(), 2);
    // The restart has lifted the stop, so coming back sets a full new delay: nothing at 3.9 s, and
    // by 4.1 s the turn from 2 wraps to 0.
    window->addSubview(show);
    zx::RunLoop::main().advanceAndRun(3.9);
    EXPECT_EQ(show->currentIndex(), 2);
    zx::RunLoop::main().advanceAndRun(0.2);
    EXPECT_EQ(show->currentIndex(), 0);
}

// There is no window here, so no 4 s timer runs, and the turn seen after the pause can come only
// from the restart's own start().
TEST_F(SlideShowTest, ADragPausesTheShowForThreeSeconds)
{
    auto show = adSlideShow::create({ 0, 0, 270, 110 });
    show->addImagesFromResources({ "adpanel_t1.png", "adpanel_t2.png", "adpanel_t3.png" });
    show->start();
    show->scrollViewWillBeginDragging(*show->scrollView());
    EXPECT_TRUE(show->doStop());
    int index = show->currentIndex();
    zx::RunLoop::main().advanceAndRun(2.9);
    EXPECT_TRUE(show->doStop());
    EXPECT_EQ(show->currentIndex(), index);
    // 3.1 s after the drag began, just past the 3 s delay; the index goes from 1 to 2.
    zx::RunLoop::main().advanceAndRun(0.2);
    EXPECT_FALSE(show->doStop());
    EXPECT_EQ(show->currentIndex(), (index + 1) % 3);

    // After a drag settles, the page under the strip becomes the current one.
    show->stop();
    // 10 points short of the third page: with a width of 270 the offset is 530, which rounds to
    // page 2. The delegate method is then called by hand, as no real drag takes place.
    show->scrollView()->setContentOffset({ 2 * show->scrollView()->bounds().width() - 10, 0 });
    show->scrollViewDidEndDecelerating(*show->scrollView());
    EXPECT_EQ(show->currentIndex(), 2);
}

// Checks the mapping from name to identifier by itself, then the whole path from a tap on the show
// through the cell's handler to the opener.
TEST_F(SlideShowTest, ATapOpensTheStorePageOfTheApplicationShown)
{
    const std::string tides = "adpanel_b2.png";
    const std::string radar = "adpanel_t3.png";
    EXPECT_EQ(adCell::storeIdForPicture(*cfg, &tides), 918273651);
    EXPECT_EQ(adCell::storeIdForPicture(*cfg, &radar), 918273652);
    EXPECT_EQ(adCell::storeIdForPicture(*cfg, nullptr), 918273652);

    auto cell = makeCell(false, true);
    cell->m_pAdSlideShow()->stop();
    // Called directly, without the gesture recognizer. The show is still at index 0, so the name
    // passed on is "adpanel_b1.png".
    cell->m_pAdSlideShow()->handleSingleTap();
    // With the second application installed the strip shows the first one's pictures.
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], 918273651);

    auto empty = makeCell(true, true);
    // With both applications installed the show holds no names, so index 0 is out of range and the
    // handler gets null.
    empty->m_pAdSlideShow()->handleSingleTap();
    ASSERT_EQ(opened.size(), 2u);
    EXPECT_EQ(opened[1], 918273652) << "without a picture the second application's page opens";
}

// The pictures carry no words; each page's line is the catalogue's in the
// interface language, whole and at least 9 points on the phone.
TEST_F(SlideShowTest, TheCaptionsSpeakTheInterfaceLanguage)
{
    const std::vector<std::string> pictures { "adpanel_t1.png", "adpanel_t2.png", "adpanel_t3.png", "adpanel_t4.png",
        "adpanel_t5.png", "adpanel_b1.png", "adpanel_b2.png" };
    // In the same order as the pictures above, since both lists are read with the page number.
    const char* english[] = { "Live rain radar and alerts", "Storm tracks at a glance", "Lightning near you",
        "Satellite and cloud layers", "Hurricane season tracker", "Tide tables for 3,000 stations",
        "High and low water, sun and moon" };
    // The rendered images are written for people to look at; the test compares nothing with them.
    auto folder = std::filesystem::path(ZX_BINARY_DIR) / "promotion-render";
    std::filesystem::create_directories(folder);
    for (const char* language : { "ru", "ar", "ja", "de", "en" }) {
        SCOPED_TRACE(language);
        std::string code = language;
        ::useLanguage(code);
        auto window = zx::Window::create({ 0, 0, 320, 480 });
        window->setBackgroundColor(zx::Color::black());
        window->makeKeyAndVisible();
        auto show = adSlideShow::create({ 5, 0, 270, 110 });
        show->addImagesFromResources(pictures);
        window->addSubview(show);
        // If a picture failed to load, the later pages would move up and be compared with the
        // wrong English line.
        ASSERT_EQ(show->names(), pictures);
        int page = 0;
        for (auto& view : show->scrollView()->subviews()) {
            if (view->tag() != adSlideShow::kPageTag)
                continue;
            view->layoutIfNeeded();
            adCaptionView* caption = nullptr;
            for (auto& child : view->subviews()) {
                if (auto* found = dynamic_cast<adCaptionView*>(child.get()))
                    caption = found;
            }
            ASSERT_TRUE(caption) << pictures[size_t(page)];
            caption->layoutIfNeeded();
            std::string line = caption->lineLabel()->text();
            EXPECT_EQ(line, CTessalyLanguage::sharedLanguage()->translateFrom(english[page]));
            // The line must equal the English one in English and differ in the other four
            // languages, so a missing translation that falls back to English fails here.
            EXPECT_EQ(line == english[page], code == "en") << line;
            EXPECT_FALSE(caption->lineLabel()->drawnText().cut) << line;
            // The page is 270 wide, so the scale is 0.9 and the line starts at 10.8 points; the
            // label may shrink it from there, but not below 9.
            EXPECT_GE(caption->lineLabel()->drawnText().fontSize, 9.0) << line;
            EXPECT_FALSE(caption->titleLabel()->drawnText().cut);
            ++page;
        }
        // Without this count the loop would pass even if it had found no tagged page at all.
        EXPECT_EQ(page, 7);
        zx::OffscreenHost host;
        host.renderFrame();
        host.writePNG((folder / ("promotion-" + code + ".png")).string());
    }
}

} // namespace
