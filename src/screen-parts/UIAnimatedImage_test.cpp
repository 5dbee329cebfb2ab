// The icon container: the factory by class name, the static fallback, and
// the life-cycle rules (nothing created in the background, a class set in the
// background restarts in the foreground, pausing the shown icon).
#include "screen-parts/UIAnimatedImage.h"

#include "feeds/iconService.h"
#include "screen-parts/AnimatedIconTestSupport.h"
#include "screen-parts/WXCloud.h"
#include "screen-parts/WXStatic.h"
#include "screen-parts/WXSun.h"

#include <set>

// Walks the icon table from row 0 and returns the index of the first row whose animated class
// matches, so the row index itself serves as the code. When several rows name one class, the
// lowest wins. A class that no row names gives -1, which callers must check before they pass it on
// as a code.
int AnimatedIconTest::codeOfClass(const std::string& className)
{
    for (int i = 0; i < iconService::kIconRowCount; ++i) {
        if (className == iconService::iconRows()[i].animatedClass)
            return i;
    }
    return -1;
}

namespace {

using Container = std::shared_ptr<UIAnimatedImage>;

class UIAnimatedImageTest : public AnimatedIconTest {
protected:
    Container makeContainer() { return UIAnimatedImage::create(zx::Rect { 0, 0, 320, 240 }); }
};

TEST_F(UIAnimatedImageTest, FactoryMakesEveryIconClassAndNothingForOtherNames)
{
    const std::set<std::string> expected { "WXSun", "WXMoon", "WXBolt", "WXSunBolt", "WXMoonBolt", "WXSunRain",
        "WXMoonRain", "WXSunCloudSlightRain", "WXMoonCloudSlightRain", "WXCloud", "WXStatic", "WXRain", "WXSlightRain",
        "WXSnow", "WXSunCloud", "WXMoonCloud", "WXCloudRain", "WXCloudSlightRain", "WXRainSnow" };
    const auto& names = UIAnimatedImage::iconClassNames();
    // Comparing as sets ignores the order of the factory's list. A new icon class has to be added
    // to the expected names too, or this fails.
    EXPECT_EQ(std::set<std::string>(names.begin(), names.end()), expected);
    for (const auto& name : expected) {
        auto view = UIAnimatedImage::createIconView(name, { 0, 0, 320, 240 }, IWeatherImage::kNone, code(0));
        ASSERT_NE(view, nullptr) << name;
        // The factory hands out a plain zx::View, so a run-time cast across to the interface is
        // needed to show that the view plays IWeatherImage.
        EXPECT_NE(dynamic_cast<IWeatherImage*>(view.get()), nullptr) << name;
        EXPECT_EQ(view->bounds().size, (zx::Size { 320, 240 })) << name;
    }
    EXPECT_EQ(UIAnimatedImage::createIconView("WXHail", { 0, 0, 320, 240 }, IWeatherImage::kNone, code(0)), nullptr);
    // Every class the icon table names exists.
    for (int i = 0; i < iconService::kIconRowCount; ++i)
        EXPECT_TRUE(UIAnimatedImage::isIconClass(iconService::iconRows()[i].animatedClass)) << i;
}

TEST_F(UIAnimatedImageTest, ContainerShowsTheTableClassOfEachCode)
{
    auto container = makeContainer();
    for (const auto& name : UIAnimatedImage::iconClassNames()) {
        int iconCode = codeOfClass(name);
        if (iconCode < 0)
            continue; // rain and slight rain are only parts of other icons
        zx::View* shown = container->getControlForCode(code(iconCode));
        ASSERT_NE(shown, nullptr) << name;
        EXPECT_EQ(container->activeClassName(), name);
        EXPECT_FALSE(shown->isHidden());
        EXPECT_EQ(shown, container->iconView(name));
    }
    // One visible view at a time; the others stay, hidden.
    int visible = 0;
    for (const auto& sub : container->subviews())
        visible += sub->isHidden() ? 0 : 1;
    EXPECT_EQ(visible, 1);
}

TEST_F(UIAnimatedImageTest, UnknownClassNamesAndUnknownCodesShowTheStaticIcon)
{
    // The unknown name is accepted at creation; the fallback shows only when a code is set and an
    // icon view is needed.
    auto named = UIAnimatedImage::create("WXTornado", { 0, 0, 320, 240 });
    zx::View* shown = named->getControlForCode(code(0));
    ASSERT_NE(dynamic_cast<WXStatic*>(shown), nullptr);

    auto byCode = makeContainer();
    shown = byCode->getControlForCode(code(987654));
    auto* still = dynamic_cast<WXStatic*>(shown);
    ASSERT_NE(still, nullptr);
    // The fallback has to bring a picture with it: a WXStatic with a null image would pass the
    // cast above yet show nothing.
    EXPECT_NE(still->picture()->image(), nullptr);
    // A record without a code shows nothing and changes nothing.
    sIconCode empty;
    EXPECT_EQ(byCode->getControlForCode(empty), nullptr);
    EXPECT_FALSE(shown->isHidden());
}

TEST_F(UIAnimatedImageTest, NamedContainerKeepsItsClassForEveryCode)
{
    auto container = UIAnimatedImage::create("WXSunCloud", { 0, 0, 64, 48 });
    container->setIconCode(code(codeOfClass("WXSnow")));
    EXPECT_EQ(container->activeClassName(), "WXSunCloud");
    // A small container shows the icon as composed at the design width, shrunk.
    zx::View* icon = container->iconView("WXSunCloud");
    // The icon keeps its own bounds at 320 wide, while its frame includes the shrinking transform:
    // 64 / 320 = 0.2, and a composed height of 240 times 0.2 gives the 48 expected below.
    EXPECT_DOUBLE_EQ(icon->bounds().size.width, UIAnimatedImage::kDesignWidth);
    EXPECT_DOUBLE_EQ(icon->frame().size.width, 64);
    EXPECT_DOUBLE_EQ(icon->frame().size.height, 48);
}

TEST_F(UIAnimatedImageTest, NothingIsCreatedInTheBackgroundAndTheIconStartsInTheForeground)
{
    auto& app = zx::Application::shared();
    app.dispatchMoveToBackground();
    // The container is made after the move, so it can't have heard the notification and must find
    // out the state by itself.
    auto container = makeContainer();
    const std::string sun = "WXSun";
    EXPECT_EQ(container->getControlForCode(code(codeOfClass(sun))), nullptr);
    EXPECT_EQ(container->iconViewCount(), 0u);
    EXPECT_TRUE(container->isModifiedInBackground(sun));
    container->startAnimations(true);
    EXPECT_EQ(container->iconViewCount(), 0u);

    app.dispatchMoveToForeground();
    // No code is set again here: the view can only come from the one remembered while in the
    // background.
    container->startAnimations(true);
    auto* view = dynamic_cast<WXSun*>(container->iconView(sun));
    ASSERT_NE(view, nullptr);
    EXPECT_FALSE(view->isHidden());
    EXPECT_TRUE(view->isRunning());
    EXPECT_FALSE(container->isModifiedInBackground(sun));
    EXPECT_FALSE(view->iconCode().m_blLastSetFromBackgroundCall);
}

TEST_F(UIAnimatedImageTest, ClassSetInTheBackgroundRestartsInTheForeground)
{
    auto& app = zx::Application::shared();
    auto container = makeContainer();
    const int sunCode = codeOfClass("WXSun");
    auto* view = dynamic_cast<WXSun*>(container->getControlForCode(code(sunCode)));
    ASSERT_NE(view, nullptr);
    advance(1.0);
    // The sun starts at index 1 and steps once a second, so this is 2 and the last check expects
    // 3. A first wait of two seconds would break that check, because the tick after 3 wraps to 1.
    const int frameBefore = view->frameIndex();

    app.dispatchMoveToBackground();
    // Unlike in the test above, a view already exists, so the background call returns it, but
    // hidden and stopped.
    EXPECT_EQ(container->getControlForCode(code(sunCode)), view);
    EXPECT_TRUE(view->isHidden());
    EXPECT_FALSE(view->isRunning());
    EXPECT_TRUE(view->iconCode().m_blLastSetFromBackgroundCall);
    EXPECT_TRUE(container->isModifiedInBackground("WXSun"));
    advance(10.0);
    EXPECT_EQ(view->frameIndex(), frameBefore);

    app.dispatchMoveToForeground();
    EXPECT_EQ(container->getControlForCode(code(sunCode)), view);
    EXPECT_FALSE(view->isHidden());
    EXPECT_TRUE(view->isRunning());
    EXPECT_FALSE(container->isModifiedInBackground("WXSun"));
    // The cycle goes on from the frame where it stopped.
    advance(1.0);
    EXPECT_EQ(view->frameIndex(), frameBefore + 1);
}

TEST_F(UIAnimatedImageTest, SameClassAgainLeavesTheRunningViewAlone)
{
    auto container = makeContainer();
    const int sunCode = codeOfClass("WXSun");
    auto* view = dynamic_cast<WXSun*>(container->getControlForCode(code(sunCode, 3)));
    ASSERT_NE(view, nullptr);
    // Same class, still on show: the new record doesn't reach the view, which keeps day 3. Day 17
    // arrives below, once another class has been shown in between and the view starts afresh.
    container->setIconCode(code(sunCode, 17));
    EXPECT_EQ(view->iconCode().m_iMoonDay, 3);
    // Another class and back: the same view shows again and starts again.
    container->setIconCode(code(codeOfClass("WXCloudRain")));
    EXPECT_TRUE(view->isHidden());
    EXPECT_FALSE(view->isRunning());
    EXPECT_EQ(container->getControlForCode(code(sunCode, 17)), view);
    EXPECT_TRUE(view->isRunning());
    EXPECT_EQ(view->iconCode().m_iMoonDay, 17);
    EXPECT_TRUE(container->iconView("WXCloudRain")->isHidden());
}

TEST_F(UIAnimatedImageTest, LifeCycleNotificationsPauseAndResumeTheShownClouds)
{
    auto container = makeContainer();
    auto* clouds = dynamic_cast<WXCloud*>(container->getControlForCode(code(codeOfClass("WXCloud"))));
    ASSERT_NE(clouds, nullptr);
    // The application itself tells the container when it comes and goes.
    auto& app = zx::Application::shared();
    app.dispatchMoveToBackground();
    // A cloud pauses by freezing its layer's clock, so speed 0 means held in place and 1 means
    // running. The layer exists only after startCloudAnimation, so this also relies on the icon
    // having been started when its code was set.
    EXPECT_EQ(clouds->middleCloud()->cloudLayer()->speed(), 0.0);
    app.dispatchMoveToForeground();
    EXPECT_EQ(clouds->middleCloud()->cloudLayer()->speed(), 1.0);
}

TEST_F(UIAnimatedImageTest, ScaleReachesHiddenViews)
{
    auto container = makeContainer();
    auto* sun = dynamic_cast<WXSun*>(container->getControlForCode(code(codeOfClass("WXSun"))));
    container->setIconCode(code(codeOfClass("WXStatic")));
    container->setScale(0.5f);
    ASSERT_NE(sun, nullptr);
    // The sun is hidden by now, yet must take the scale, or it would come back at its old size.
    // 0.5 has an exact float value, so passing it through float loses nothing.
    EXPECT_DOUBLE_EQ(sun->firstFrame()->transform().a, 0.5);
}

}
