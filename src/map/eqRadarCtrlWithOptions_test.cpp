// The wrapper that stacks the map page over its options bar.

#include "map/MapPageTestSupport.h"

#include "map/UISegmentedControlAllChanges.h"
#include "map/eqRadarCtrlOptionsView.h"
#include "map/eqRadarCtrlWithOptions.h"
#include "map/layers/TilePictureCache.h"

#include "feeds/PageReloaderTestSupport.h"

#include "platform/gfx/Image.h"
#include "platform/hosts/OffscreenHost.h"
#include "platform/map/MapView.h"
#include "platform/ui/AccessibilityTree.h"
#include "platform/ui/Window.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>

using maptest::MapPageTest;

namespace {

class MapWrapperTest : public MapPageTest {
protected:
    void SetUp() override
    {
        MapPageTest::SetUp();
        // Nothing answers here, so the reloads end at once.
        ::setenv("ZEPHYRIX_SERVICE", "off", 1);
        // Style 0 is the starting point of every test here: choosing segment 0 is therefore no
        // change, and choosing 1 is one.
        cfg->setRadarMap(0);
        window = zx::Window::create(zx::Screen::mainScreen().bounds());
        window->makeKeyAndVisible();
        wrapper = eqRadarCtrlWithOptions::create(window->bounds(), std::string("10001"), std::nullopt, cfg);
        pages.push_back(wrapper->internalCtrl());
        window->addSubview(wrapper);
    }

    void TearDown() override
    {
        // The wrapper leaves its window before the wait for reloads, and the service setting is
        // lifted only after that wait, so a late reload still finds the service off.
        wrapper->removeFromSuperview();
        window->setHidden(true);
        waitForPageReloads();
        ::unsetenv("ZEPHYRIX_SERVICE");
        MapPageTest::TearDown();
    }

    // Runs the loop with frames drawn, as a window would.
    void runFrames(double seconds)
    {
        // Each round runs the loop for 0.05 seconds and then draws, so one second gives about 20
        // frames for an animation to move through.
        for (double t = 0; t < seconds; t += 0.05) {
            zx::RunLoop::main().runFor(0.05);
            host.renderFrame();
        }
    }

    void curlUp()
    {
        wrapper->getInternalCtrl()->pageCurl();
        runFrames(1.0);
        // A failed ASSERT in a helper ends the helper and not the test that called it.
        ASSERT_LT(wrapper->getInternalCtrl()->alpha(), 1);
    }

    void choose(int segment)
    {
        auto* style = wrapper->optionsView()->mapStyle();
        style->setSelectedSegmentIndex(segment);
        // The handler is called directly with the new index already set, in place of a touch on
        // the control.
        wrapper->optionsView()->indexDidChangeForSegmentedControl(*style);
    }

    zx::OffscreenHost host;
    std::shared_ptr<zx::Window> window;
    std::shared_ptr<eqRadarCtrlWithOptions> wrapper;
};

} // namespace

TEST_F(MapWrapperTest, ChoosingSatelliteChangesTheMapCurlsDownStoresTheStyleAndReloads)
{
    curlUp();
    choose(1);
    EXPECT_EQ(wrapper->getInternalCtrl()->m_mapView()->mapType(), zx::MapType::Satellite);
    EXPECT_EQ(cfg->getRadarMap(), 1);
    EXPECT_TRUE(wrapper->optionsView()->m_blDirty());
    // Another operation is put in first, so that finding kOperationPage later proves the wrapper
    // set it when the curl ended.
    wrapper->getInternalCtrl()->setM_eptzLastOperation(eqRadarCtrl::kOperationPan);
    // The dirty mark is cleared only after the curl down has finished and the reload has been
    // started. The loop waits for that in steps of 0.1 seconds, at most 40 of them, or about 4
    // seconds.
    for (int i = 0; i < 40 && wrapper->optionsView()->m_blDirty(); ++i)
        runFrames(0.1);
    EXPECT_EQ(wrapper->getInternalCtrl()->alpha(), 1);
    EXPECT_FALSE(wrapper->optionsView()->m_blDirty());
    EXPECT_EQ(wrapper->getInternalCtrl()->m_eptzLastOperation(), eqRadarCtrl::kOperationPage);
    // With the service off the reload may already be over by now, so either a running reload or a
    // status it left behind counts.
    EXPECT_TRUE(wrapper->getInternalCtrl()->isReloading() || wrapper->getInternalCtrl()->m_esStatus() != 0);
}

TEST_F(MapWrapperTest, ChoosingTheStoredStyleOnlyCurlsDown)
{
    curlUp();
    // Segment 0 is the stored style, so the bar stays clean and the end of the curl returns before
    // it reaches the reload.
    choose(0);
    EXPECT_FALSE(wrapper->optionsView()->m_blDirty());
    runFrames(1.0);
    EXPECT_EQ(wrapper->getInternalCtrl()->alpha(), 1);
    EXPECT_FALSE(wrapper->getInternalCtrl()->isReloading());
}

TEST_F(MapWrapperTest, ATapOnTheBarCurlsDownAndChangesNothing)
{
    curlUp();
    wrapper->optionsView()->dismissOptions();
    runFrames(1.0);
    EXPECT_EQ(wrapper->getInternalCtrl()->alpha(), 1);
    EXPECT_EQ(cfg->getRadarMap(), 0);
    EXPECT_FALSE(wrapper->getInternalCtrl()->isReloading());
}

TEST_F(MapWrapperTest, TheBarShowsTheStoredStyleWhenItIsUncovered)
{
    // Styles and segments are not one to one: both 1 and 3 select segment 1.
    struct Case {
        int style;
        int segment;
    } cases[] = { { 0, 0 }, { 1, 1 }, { 3, 1 }, { 2, 2 } };
    for (const auto& c : cases) {
        cfg->setRadarMap(c.style);
        // The callback is called directly, without an animation, because it is the start of the
        // curl up that refreshes the bar.
        wrapper->partialCurlAnimationWillStart(wrapper->getInternalCtrl(), PartialCurl::kAnimationPartialCurlUp);
        EXPECT_EQ(wrapper->optionsView()->mapStyle()->selectedSegmentIndex(), c.segment) << c.style;
    }
}

TEST_F(MapWrapperTest, PageOperationsReachTheMapPage)
{
    maptest::StatusRecorder status;
    wrapper->setStatusDelegate(&status);
    wrapper->setExpiredTime(4);
    EXPECT_EQ(wrapper->getInternalCtrl()->statusDelegate(), &status);
    EXPECT_EQ(wrapper->getInternalCtrl()->getExpiredTime(), 4);
    // The state is set to 1 first, so the 0 below is the work of stop.
    wrapper->getInternalCtrl()->setPlayState(1);
    wrapper->stop();
    EXPECT_EQ(wrapper->getInternalCtrl()->m_ePlayState(), 0);
    EXPECT_EQ(wrapper->operator->(), wrapper->getInternalCtrl());
    EXPECT_EQ(wrapper->getWeatherDescription(), wrapper->getInternalCtrl()->getWeatherDescription());
}

TEST_F(MapWrapperTest, TheShareTextNamesTheLayersOrNone)
{
    cfg->setAlertAppFeatures(0);
    // The text ends in " (None) ", spaces included, which is exactly 8 characters.
    EXPECT_EQ(wrapper->getWeatherDescription().substr(wrapper->getWeatherDescription().size() - 8), " (None) ");
    // With two layers on, the text has to name radar before alerts.
    cfg->setAlertAppFeatures(mapLayerBit(MapLayer::kRadar) | mapLayerBit(MapLayer::kAlerts));
    std::string text = wrapper->getWeatherDescription();
    EXPECT_LT(text.find("#Radar"), text.find("#Alerts"));
}

// The main screen takes a radar off the screen with the page it stands in:
// the decoded frames of its loop go with it.
TEST_F(MapWrapperTest, TheDecodedFramesGoWhenThePageLeavesTheWindow)
{
    auto path = (std::filesystem::temp_directory_path() / "zx-radar-frame-test.png").string();
    // An empty 16 by 16 picture is enough: it only has to be a real file that the cache can load
    // and decode.
    auto frame = zx::Image::render(
        zx::Size(16, 16), 1, [](zx::GraphicsContext&) {}, false);
    ASSERT_TRUE(frame && frame->writePNG(path));
    auto& pictures = TilePictureCache::shared();
    ASSERT_TRUE(pictures.load(path));
    // Without a picture in the shared cache at this point, the zero after the removal would prove
    // nothing.
    ASSERT_GT(pictures.count(), 0u);
    wrapper->removeFromSuperview();
    EXPECT_EQ(pictures.count(), 0u);
    std::filesystem::remove(path);
}

// Under the page the options are out of the keyboard's and the reader's
// reach (an arrow there would change the map unseen); the curl uncovers them
// and they go again once it comes down.
TEST_F(MapWrapperTest, TheOptionsUnderThePageAreReachedOnlyWhileItIsCurledUp)
{
    host.renderFrame();
    // Walks up from each view in the focus order to see whether the options bar is among its
    // parents, so any control inside the bar counts as reached.
    auto reached = [&] {
        auto order = zx::AccessibilityTree::focusOrder(false);
        return std::any_of(order.begin(), order.end(), [&](zx::View* each) {
            for (zx::View* up = each; up; up = up->superview()) {
                if (up == wrapper->optionsView())
                    return true;
            }
            return false;
        });
    };
    EXPECT_FALSE(reached());
    curlUp();
    EXPECT_TRUE(reached());
    // Choosing the stored style brings the page down without a reload; the end of that curl is
    // what hides the bar again.
    choose(0);
    runFrames(1.0);
    ASSERT_EQ(wrapper->getInternalCtrl()->alpha(), 1);
    EXPECT_FALSE(reached());
}
