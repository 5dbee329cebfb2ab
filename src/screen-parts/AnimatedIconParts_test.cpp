// The building blocks of the animated icons under the manual clock: the sun's
// frame cycle, lightning strikes at random pauses, the moon's phase pictures,
// cloud drifts across pause and resume, and the rain and snow emitters.
#include "screen-parts/AnimatedIconTestSupport.h"
#include "screen-parts/RainEmitter.h"
#include "screen-parts/SnowEmitter.h"
#include "screen-parts/WXBolt.h"
#include "screen-parts/WXCloud.h"
#include "screen-parts/WXMoon.h"
#include "screen-parts/WXRain.h"
#include "screen-parts/WXSlightRain.h"
#include "screen-parts/WXSnow.h"
#include "screen-parts/WXSun.h"

#include "screen-parts/AnimatedIconSupport.h"

#include "platform/runtime/Application.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"

#include <vector>

namespace {

const zx::Rect kIconFrame { 0, 0, 320, 240 };

class AnimatedIconPartsTest : public AnimatedIconTest { };

TEST_F(AnimatedIconPartsTest, SunCyclesThroughItsFramesOnceASecond)
{
    auto sun = WXSun::create(kIconFrame, IWeatherImage::kNone, code(1));
    ASSERT_EQ(sun->kind(), IWeatherImage::kSun);
    auto sunPicture = [](int n) { return animatedIconSupport::imageNamed("sun_" + std::to_string(n) + ".png"); };
    ASSERT_NE(sunPicture(1), nullptr);
    EXPECT_EQ(sun->firstFrame()->image(), sunPicture(1));
    sun->startAnimation(true, code(1));
    EXPECT_EQ(sun->overlay()->targetImage(), nullptr);
    advance(1.0);
    EXPECT_EQ(sun->overlay()->targetImage(), sunPicture(2));
    EXPECT_TRUE(sun->overlay()->isRunning()); // cross-faded, not switched
    advance(1.0);
    EXPECT_EQ(sun->overlay()->targetImage(), sunPicture(3));
    advance(1.0);
    EXPECT_EQ(sun->overlay()->targetImage(), nullptr);
    EXPECT_FALSE(sun->overlay()->isImage());
    advance(1.0);
    EXPECT_EQ(sun->overlay()->targetImage(), sunPicture(2));

    // Stopped, nothing moves; started again, the cycle goes on.
    sun->startAnimation(false, code(1));
    advance(5.0);
    EXPECT_EQ(sun->frameIndex(), 2);
    sun->startAnimation(true, code(1));
    sun->startAnimation(true, code(1)); // repeated starts never stack timers
    advance(1.0);
    EXPECT_EQ(sun->overlay()->targetImage(), sunPicture(3));
    EXPECT_EQ(sun->frameIndex(), 3);
    sun->startAnimation(false, code(1));
}

TEST_F(AnimatedIconPartsTest, FramesWaitWhileTheApplicationIsAwayOrTheIconOutOfItsWindow)
{
    auto window = zx::Window::create(kIconFrame);
    window->makeKeyAndVisible();
    auto page = zx::View::create(kIconFrame);
    window->addSubview(page);
    auto sun = WXSun::create(kIconFrame, IWeatherImage::kNone, code(1));
    page->addSubview(sun);
    sun->startAnimation(true, code(1));
    advance(1.0);
    ASSERT_EQ(sun->frameIndex(), 2);

    // The application away (its window hidden): nothing ticks until it comes back.
    zx::Application::shared().dispatchMoveToBackground();
    EXPECT_FALSE(sun->isTicking());
    advance(5.0);
    EXPECT_EQ(sun->frameIndex(), 2);
    zx::Application::shared().dispatchMoveToForeground();
    EXPECT_TRUE(sun->isTicking());
    EXPECT_EQ(sun->frameIndex(), 3) << "back, it shows its next frame at once";

    // The page leaves the screen: no timer wakes for it, and a restart there waits too.
    page->removeFromSuperview();
    EXPECT_FALSE(sun->isTicking());
    EXPECT_TRUE(sun->isRunning());
    advance(5.0);
    EXPECT_EQ(sun->frameIndex(), 3);
    sun->startAnimation(true, code(1));
    EXPECT_FALSE(sun->isTicking());

    // Back on the screen, the cycle goes on; stopped while away, it stays stopped.
    window->addSubview(page);
    EXPECT_TRUE(sun->isTicking());
    EXPECT_EQ(sun->frameIndex(), 1);
    advance(1.0);
    EXPECT_EQ(sun->frameIndex(), 2);
    page->removeFromSuperview();
    sun->startAnimation(false, code(1));
    window->addSubview(page);
    EXPECT_FALSE(sun->isRunning());
    window->setHidden(true);
}

// A page under a screen that hides it whole waits off the window; an icon
// made and started there (a forecast that came meanwhile) waits with it,
// though it never saw the window go, and ticks once the screen goes.
TEST_F(AnimatedIconPartsTest, AnIconStartedInAPageUnderAScreenWaitsUntilTheScreenGoes)
{
    auto window = zx::Window::create(kIconFrame);
    window->makeKeyAndVisible();
    auto base = std::make_shared<zx::ViewController>();
    window->setRootViewController(base);
    auto screen = std::make_shared<zx::ViewController>();
    screen->view()->setBackgroundColor(zx::Color::white());
    base->presentViewController(screen, false);
    ASSERT_EQ(base->view()->window(), nullptr);

    auto sun = WXSun::create(kIconFrame, IWeatherImage::kNone, code(1));
    base->view()->addSubview(sun);
    sun->startAnimation(true, code(1));
    EXPECT_TRUE(sun->isRunning());
    EXPECT_FALSE(sun->isTicking());
    advance(3.0);
    EXPECT_EQ(sun->frameIndex(), 1);

    screen->dismissViewControllerAnimated(false);
    EXPECT_TRUE(sun->isTicking());
    EXPECT_EQ(sun->frameIndex(), 2) << "uncovered, it shows its next frame at once";
    advance(1.0);
    EXPECT_EQ(sun->frameIndex(), 3);
    sun->startAnimation(false, code(1));
    window->setRootViewController(nullptr);
    window->setHidden(true);
}

// Times (in ticks of 0.1 s) at which lightning strikes begin, over a stretch.
std::vector<int> strikeTicks(int ticks, std::vector<int>* waits)
{
    auto bolt = UISunMoon::create(kIconFrame, IWeatherImage::kLightning, sIconCode {});
    bolt->startAnimation(true, sIconCode {});
    std::vector<int> starts;
    auto bolt1 = animatedIconSupport::imageNamed("bolt_1.png");
    if (waits)
        waits->push_back(bolt->waitBolt());
    for (int t = 1; t <= ticks; ++t) {
        zx::RunLoop::main().advanceAndRun(0.1);
        if (bolt->frameIndex() == 1 && bolt->overlay()->image() == bolt1) {
            starts.push_back(t);
            if (waits)
                waits->push_back(bolt->waitBolt());
        }
    }
    bolt->startAnimation(false, sIconCode {});
    return starts;
}

TEST_F(AnimatedIconPartsTest, LightningStrikesAtSeededRandomPauses)
{
    UISunMoon::seedRandom(7);
    std::vector<int> waits;
    auto starts = strikeTicks(600, &waits);
    ASSERT_GE(starts.size(), 8u);
    for (size_t i = 1; i < starts.size(); ++i) {
        int gap = starts[i] - starts[i - 1];
        EXPECT_GE(gap, 16) << i;
        EXPECT_LE(gap, 71) << i;
        // Each pause is the wait drawn at the previous strike, plus one tick.
        EXPECT_EQ(gap, waits[i] + 1) << i;
    }
    std::set<int> distinct(waits.begin(), waits.end());
    EXPECT_GT(distinct.size(), 3u);
    // The same seed gives the same strikes.
    UISunMoon::seedRandom(7);
    EXPECT_EQ(strikeTicks(600, nullptr), starts);
}

TEST_F(AnimatedIconPartsTest, LightningFlashesWhiteOverTheIcon)
{
    auto bolt = WXBolt::create(kIconFrame, IWeatherImage::kNone, code(0));
    size_t before = bolt->subviews().size();
    bolt->startAnimation(true, code(0));
    advance(0.1);
    ASSERT_EQ(bolt->subviews().size(), before + 1);
    EXPECT_EQ(bolt->subviews().back()->backgroundColor(), zx::Color::white());
    bolt->startAnimation(false, code(0));
}

TEST_F(AnimatedIconPartsTest, MoonPhasePicturesFollowTheHemisphere)
{
    struct Case {
        double latitude;
        double longitude;
        int set;
    };
    const Case cases[] = { { -33.9, 151.2, 7 }, { 51.5, -0.1, 6 }, { 0, 10, 6 }, { -33.9, 500, 6 } };
    for (const auto& c : cases)
        EXPECT_EQ(WXMoon::phaseIconSet(code(0, 5, c.latitude, c.longitude)), c.set) << c.latitude;

    auto moon = WXMoon::create(kIconFrame, IWeatherImage::kNone, code(0, 1));
    moon->startAnimation(true, code(0, 1));
    EXPECT_EQ(moon->phaseMask()->image(), animatedIconSupport::imageNamed("moon_00.png"));
    EXPECT_DOUBLE_EQ(moon->phaseMask()->alpha(), 0.85);
    EXPECT_EQ(moon->phaseMask()->frame(), moon->overlay()->frame());
    moon->startAnimation(false, code(0, 1));
}

double cloudX(UICloudImage* cloud)
{
    return cloud->cloudLayer()->presentationPosition().x;
}

TEST_F(AnimatedIconPartsTest, CloudsDriftWithTheirDelaysAndKeepTheirPlaceAcrossAPause)
{
    auto clouds = WXCloud::create(kIconFrame, IWeatherImage::kNone, code(0));
    clouds->startAnimation(true, code(0));
    UICloudImage* middle = clouds->middleCloud();
    UICloudImage* back = clouds->backCloud();
    UICloudImage* far = clouds->farCloud();
    EXPECT_EQ(middle->imageName(), "cloud-middle");
    EXPECT_EQ(back->imageName(), "cloud_1a");
    EXPECT_DOUBLE_EQ(middle->driftAnimation()->duration(), 20);
    EXPECT_DOUBLE_EQ(back->driftAnimation()->duration(), 40);
    EXPECT_DOUBLE_EQ(far->driftAnimation()->duration(), 40);

    const double V = kIconFrame.size.width;
    const double L = middle->cloudLayer()->bounds().size.width;
    ASSERT_GT(L, 0);
    // The middle cloud starts 9 s into its 20 s crossing from -L/2 to V + L.
    auto expectedMiddle = [&](double t) { return -L / 2 + (V + L + L / 2) * std::fmod(9 + t, 20) / 20; };
    EXPECT_NEAR(cloudX(middle), expectedMiddle(0), 0.01);
    // The back cloud waits at the left for 14 s.
    const double backStart = -back->cloudLayer()->bounds().size.width / 2;
    advance(5);
    EXPECT_NEAR(cloudX(middle), expectedMiddle(5), 0.01);
    EXPECT_NEAR(cloudX(back), backStart, 0.01);

    clouds->suspendAnimations();
    const double middleAtPause = cloudX(middle);
    const double farAtPause = cloudX(far);
    advance(30);
    EXPECT_NEAR(cloudX(middle), middleAtPause, 0.01);
    EXPECT_NEAR(cloudX(far), farAtPause, 0.01);
    clouds->resumeAnimations();
    EXPECT_NEAR(cloudX(middle), middleAtPause, 0.01);
    EXPECT_NEAR(cloudX(far), farAtPause, 0.01);
    advance(2);
    // Two seconds of drift after resuming, as if the pause had not happened.
    EXPECT_NEAR(cloudX(middle), expectedMiddle(7), 0.01);
    // The back cloud's 14 s delay also counted only running time: 7 s so far.
    EXPECT_NEAR(cloudX(back), backStart, 0.01);
    advance(8);
    EXPECT_GT(cloudX(back), backStart + 1);

    clouds->startAnimation(false, code(0));
    EXPECT_EQ(middle->cloudLayer(), nullptr);
}

TEST_F(AnimatedIconPartsTest, RainCloudsAndNightCloudsUseTheirOwnPictures)
{
    auto rainClouds = WXCloud::create(kIconFrame, IWeatherImage::kRainClouds, code(0));
    EXPECT_EQ(rainClouds->backCloud()->imageName(), "cloud-rain-1");
    EXPECT_EQ(rainClouds->farCloud()->imageName(), "cloud-rain-1");
    auto night = WXCloud::create(kIconFrame, IWeatherImage::kNightClouds, code(0));
    EXPECT_DOUBLE_EQ(night->backCloud()->alpha(), 0.65);
    EXPECT_DOUBLE_EQ(night->farCloud()->alpha(), 0.65);
    EXPECT_DOUBLE_EQ(night->middleCloud()->alpha(), 0.75);
}

double birthRate(const zx::EmitterLayer& layer, const std::string& cell)
{
    return layer.valueForKeyPath("emitterCells." + cell + ".birthRate").toDouble();
}

TEST_F(AnimatedIconPartsTest, RainAndSnowFallAtTheirBirthRates)
{
    struct Case {
        std::shared_ptr<UIRainSnow> icon;
        std::vector<std::string> cells;
        double rate;
    };
    const Case cases[] = {
        { WXRain::create(kIconFrame, IWeatherImage::kNone, code(0)), { "raindrop100", "raindrop50", "raindrop25" },
            100 },
        { WXSlightRain::create(kIconFrame, IWeatherImage::kNone, code(0)),
            { "raindrop100", "raindrop50", "raindrop25" }, 35 },
        { WXSnow::create(kIconFrame, IWeatherImage::kNone, code(0)), { "snowflake25" }, 5 },
    };
    for (const auto& c : cases) {
        zx::View* emitterView = c.icon->emitterView();
        const auto& layer = c.icon->kind() == IWeatherImage::kSnow
            ? static_cast<SnowEmitter*>(emitterView)->snowLayer()
            : static_cast<RainEmitter*>(emitterView)->snowLayer();
        EXPECT_EQ(layer->superlayer(), nullptr);
        EXPECT_EQ(layer->seed(), 721963909u);
        c.icon->startAnimation(true, code(0));
        EXPECT_EQ(layer->superlayer(), &emitterView->layer());
        for (const auto& cell : c.cells)
            EXPECT_DOUBLE_EQ(birthRate(*layer, cell), c.rate) << cell;
        c.icon->startAnimation(false, code(0));
        EXPECT_EQ(layer->superlayer(), nullptr);
        for (const auto& cell : c.cells)
            EXPECT_DOUBLE_EQ(birthRate(*layer, cell), 0) << cell;
    }
    auto snow = SnowEmitter::create(kIconFrame);
    snow->start(50);
    EXPECT_DOUBLE_EQ(birthRate(*snow->snowLayer(), "snowflake25"), 5);
    auto rain = RainEmitter::create(kIconFrame);
    rain->start(100);
    const auto& drops = rain->snowLayer()->emitterCells();
    ASSERT_EQ(drops.size(), 3u);
    // The faintest drops fall fastest; every drop lives 1.5 s, give or take 1.5 s.
    EXPECT_DOUBLE_EQ(drops[0]->velocity, 270);
    EXPECT_DOUBLE_EQ(drops[2]->velocity, 450);
    EXPECT_DOUBLE_EQ(drops[2]->velocityRange, 225);
    EXPECT_DOUBLE_EQ(drops[1]->color.a, 0.4);
    EXPECT_DOUBLE_EQ(drops[1]->lifetimeRange, 1.5);
    // Both lines run along the top edge, the rain's 40 points past either
    // side; particles show only inside the view.
    for (const auto& line : { rain->snowLayer(), snow->snowLayer() }) {
        EXPECT_DOUBLE_EQ(line->position().y, 0);
        EXPECT_DOUBLE_EQ(line->position().x, kIconFrame.size.width / 2);
    }
    EXPECT_DOUBLE_EQ(rain->snowLayer()->emitterSize().width, kIconFrame.size.width + 80);
    EXPECT_DOUBLE_EQ(snow->snowLayer()->emitterSize().width, kIconFrame.size.width);
    EXPECT_TRUE(rain->clipsToBounds());
    EXPECT_TRUE(snow->clipsToBounds());
    EXPECT_DOUBLE_EQ(snow->snowLayer()->emitterCells()[0]->yAcceleration, 10);
}

std::vector<zx::EmitterLayer::Particle> particlesAfter(double seconds, bool snow)
{
    std::shared_ptr<zx::EmitterLayer> layer;
    std::shared_ptr<zx::View> emitter;
    if (snow) {
        auto s = SnowEmitter::create(kIconFrame);
        s->start(100);
        layer = s->snowLayer();
        emitter = s;
    } else {
        auto r = RainEmitter::create(kIconFrame);
        r->start(100);
        layer = r->snowLayer();
        emitter = r;
    }
    // The simulation counts from the first time the particles are asked for.
    layer->particlesAt(layer->localTime());
    zx::RunLoop::main().advanceAndRun(seconds);
    return layer->particlesAt(layer->localTime());
}

TEST_F(AnimatedIconPartsTest, ParticlesAtAFixedStepAreTheSameOnEveryRun)
{
    for (bool snow : { false, true }) {
        auto first = particlesAfter(3.0, snow);
        auto second = particlesAfter(3.0, snow);
        ASSERT_FALSE(first.empty()) << snow;
        ASSERT_EQ(first.size(), second.size()) << snow;
        for (size_t i = 0; i < first.size(); ++i) {
            EXPECT_EQ(first[i].position, second[i].position) << i;
            EXPECT_EQ(first[i].cell, second[i].cell) << i;
        }
        // Drops fall: none is above the emitter line by more than a drop's length.
        for (const auto& p : first)
            EXPECT_GT(p.position.y, -40) << snow;
    }
}

}
