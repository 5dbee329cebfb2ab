#include "platform/layers/AnimationGroup.h"
#include "platform/layers/AnimationScheduler.h"
#include "platform/layers/BasicAnimation.h"
#include "platform/layers/EmitterLayer.h"
#include "platform/layers/GradientLayer.h"
#include "platform/layers/KeyframeAnimation.h"
#include "platform/layers/Layer.h"
#include "platform/layers/LayerRenderer.h"
#include "platform/layers/MediaTiming.h"
#include "platform/layers/ShapeLayer.h"
#include "platform/layers/TextLayer.h"
#include "platform/layers/Transition.h"

#include "platform/base/Clock.h"
#include "platform/gfx/GraphicsContext.h"

#include <algorithm>
#include <array>
#include <cairo.h>
#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <map>

using namespace zx;

namespace {

std::shared_ptr<Layer> canvas(double w = 100, double h = 100)
{
    auto root = Layer::layer();
    root->setFrame(Rect(0, 0, w, h));
    root->setBackgroundColor(Color::white());
    return root;
}

ImagePtr render(Layer& root, double scale = 1)
{
    return LayerRenderer::renderTree(root, root.bounds().size, scale, currentMediaTime());
}

bool isColor(const ImagePtr& image, int x, int y, const Color& c, double tolerance = 0.05)
{
    Color p = image->pixel(x, y);
    return std::fabs(p.r - c.r) <= tolerance && std::fabs(p.g - c.g) <= tolerance && std::fabs(p.b - c.b) <= tolerance
        && std::fabs(p.a - c.a) <= tolerance;
}

} // namespace

TEST(LayerTiming, BezierCurvesAndNamedCurves)
{
    auto linear = MediaTimingFunction::functionWithName(MediaTimingFunction::Name::Linear);
    EXPECT_DOUBLE_EQ(linear.solve(0.3), 0.3);
    auto ease = MediaTimingFunction::functionWithName(MediaTimingFunction::Name::EaseInEaseOut);
    EXPECT_NEAR(ease.solve(0.5), 0.5, 1e-6);
    EXPECT_LT(ease.solve(0.2), 0.2);
    EXPECT_GT(ease.solve(0.8), 0.8);
    auto custom = MediaTimingFunction::functionWithControlPoints(0.1, 0.9, 0.2, 1.0);
    EXPECT_GT(custom.solve(0.2), 0.6);
    double cp[2];
    custom.getControlPointAtIndex(2, cp);
    EXPECT_DOUBLE_EQ(cp[0], 0.2);
}

TEST(LayerTiming, RepeatAutoreverseFillAndCumulative)
{
    ScopedManualClock clock;
    struct Case {
        double repeat;
        bool autoreverse;
        FillMode fill;
        double at;
        std::optional<double> expected;
    };
    const Case cases[] = {
        { 0, false, FillMode::Removed, 0.5, 0.5 },
        { 0, false, FillMode::Removed, 1.5, std::nullopt },
        { 0, false, FillMode::Forwards, 1.5, 1.0 },
        { 0, false, FillMode::Removed, -0.5, std::nullopt },
        { 0, false, FillMode::Backwards, -0.5, 0.0 },
        { 0, true, FillMode::Removed, 1.5, 0.5 },
        { 0, true, FillMode::Forwards, 2.5, 0.0 },
        { 2, false, FillMode::Removed, 1.25, 0.25 },
        { 1.5, false, FillMode::Forwards, 3, 0.5 },
        { Animation::repeatForever, false, FillMode::Removed, 100.75, 0.75 },
    };
    for (const auto& c : cases) {
        auto layer = Layer::layer();
        auto a = BasicAnimation::animating(LayerProperty::Opacity);
        a->setFromValue(0.0);
        a->setToValue(1.0);
        a->setDuration(1);
        a->setRepeatCount(c.repeat);
        a->setAutoreverses(c.autoreverse);
        a->setFillMode(c.fill);
        a->setRemovedOnCompletion(false);
        a->setBeginTime(currentMediaTime());
        layer->setOpacity(7);
        layer->addAnimation(a, "fade");
        clock.clock().set(1'700'000'000.0 + c.at);
        double shown = layer->presentationOpacity();
        if (c.expected)
            EXPECT_NEAR(shown, *c.expected, 1e-9) << "at " << c.at;
        else
            EXPECT_EQ(shown, 7) << "at " << c.at;
        clock.clock().set(1'700'000'000.0);
    }

    auto layer = Layer::layer();
    auto a = BasicAnimation::animating(LayerProperty::PositionX);
    a->setByValue(10.0);
    a->setFromValue(0.0);
    a->setDuration(1);
    a->setRepeatCount(3);
    a->setCumulative(true);
    layer->addAnimation(a);
    clock.advance(2.5);
    EXPECT_NEAR(layer->presentationPosition().x, 25, 1e-9);
}

TEST(LayerAnimation, RotationAtHalfDurationShowsHalfAngle)
{
    ScopedManualClock clock;
    auto root = canvas();
    auto bar = Layer::layer();
    bar->setBounds(Rect(0, 0, 80, 10));
    bar->setPosition(Point(50, 50));
    bar->setBackgroundColor(Color::black());
    root->addSublayer(bar);

    auto spin = BasicAnimation::animating(TransformPart::Rotation);
    spin->setFromValue(0.0);
    spin->setToValue(M_PI);
    spin->setDuration(2);
    bar->addAnimation(spin, "rotateAnimation");
    clock.advance(1);
    EXPECT_NEAR(bar->presentationTransform().rotationAngle(), M_PI / 2, 1e-9);
    EXPECT_TRUE(bar->transform().isIdentity());

    auto image = render(*root);
    // A quarter turn stands the bar upright: ink above the centre, none to the right.
    EXPECT_TRUE(isColor(image, 50, 20, Color::black()));
    EXPECT_TRUE(isColor(image, 80, 50, Color::white()));
}

TEST(LayerAnimation, PauseAndResumeKeepTheTiming)
{
    ScopedManualClock clock;
    auto layer = Layer::layer();
    auto move = BasicAnimation::animating(LayerProperty::Position);
    move->setFromValue(Point(0, 0));
    move->setToValue(Point(100, 0));
    move->setDuration(10);
    layer->addAnimation(move, "position");
    clock.advance(3);
    EXPECT_NEAR(layer->presentationPosition().x, 30, 1e-9);

    // Pause: freeze the layer's time where it stands.
    double paused = layer->convertTime(currentMediaTime(), nullptr);
    layer->setSpeed(0);
    layer->setTimeOffset(paused);
    clock.advance(100);
    EXPECT_NEAR(layer->presentationPosition().x, 30, 1e-9);
    AnimationScheduler::shared().tick();
    EXPECT_TRUE(layer->animationForKey("position"));

    // Resume: continue from the frozen moment.
    double offset = layer->timeOffset();
    layer->setSpeed(1);
    layer->setTimeOffset(0);
    layer->setBeginTime(0);
    layer->setBeginTime(layer->convertTime(currentMediaTime(), nullptr) - offset);
    EXPECT_NEAR(layer->presentationPosition().x, 30, 1e-9);
    clock.advance(2);
    EXPECT_NEAR(layer->presentationPosition().x, 50, 1e-9);
}

TEST(LayerAnimation, DelegateHearsStartAndStopOnceAndReplacementStopsUnfinished)
{
    ScopedManualClock clock;
    struct Recorder : AnimationDelegate {
        std::vector<std::string> events;
        void animationDidStart(Animation& a) override
        {
            events.push_back("start " + *a.valueForKeyAs<std::string>("MyType"));
        }
        void animationDidStop(Animation& a, bool finished) override
        {
            events.push_back(std::string(finished ? "done " : "cut ") + *a.valueForKeyAs<std::string>("MyType"));
        }
    } recorder;
    auto layer = Layer::layer();
    auto make = [&](const std::string& type) {
        auto a = BasicAnimation::animating(LayerProperty::Opacity);
        a->setToValue(0.0);
        a->setDuration(1);
        a->setDelegate(&recorder);
        a->setValue("MyType", type);
        a->setFillMode(FillMode::Forwards);
        a->setRemovedOnCompletion(false);
        return a;
    };
    layer->addAnimation(make("first"), "k");
    AnimationScheduler::shared().tick();
    layer->addAnimation(make("second"), "k");
    clock.advance(2);
    AnimationScheduler::shared().tick();
    AnimationScheduler::shared().tick();
    EXPECT_EQ(
        recorder.events, (std::vector<std::string> { "start first", "cut first", "start second", "done second" }));
    // Not removed on completion: it still holds its end value, and removing it says nothing more.
    EXPECT_DOUBLE_EQ(layer->presentationOpacity(), 0);
    layer->removeAnimationForKey("k");
    EXPECT_EQ(recorder.events.size(), 4u);
    EXPECT_DOUBLE_EQ(layer->presentationOpacity(), 1);
}

// Layers whose animations have nothing more to tell (one that turns for
// ever, one that holds its end, one whose time stands still: what pages kept
// off screen carry) are not looked at by a frame, however many there are;
// each still hears what comes once its animations or its time change.
TEST(AnimationScheduler, LayersWithNothingMoreToTellRestUntilTheyChange)
{
    ScopedManualClock clock;
    auto& scheduler = AnimationScheduler::shared();
    struct Recorder : AnimationDelegate {
        std::vector<std::string> events;
        void animationDidStart(Animation& a) override { events.push_back("start " + name(a)); }
        void animationDidStop(Animation& a, bool finished) override
        {
            events.push_back((finished ? "done " : "cut ") + name(a));
        }
        static std::string name(Animation& a) { return a.valueForKeyAs<std::string>("Name").value_or("?"); }
    } recorder;
    auto fade = [&](const std::string& name, double duration) {
        auto a = BasicAnimation::animating(LayerProperty::Opacity);
        a->setToValue(0.0);
        a->setDuration(duration);
        a->setDelegate(&recorder);
        a->setValue("Name", name);
        a->setFillMode(FillMode::Forwards);
        a->setRemovedOnCompletion(false);
        return a;
    };
    enum Kind { kForever, kHoldsEnd, kStandsStill };
    auto restingLayer = [&](Kind kind, const std::string& name) {
        auto layer = Layer::layer();
        if (kind == kStandsStill)
            layer->setSpeed(0);
        auto a = fade(name, 1);
        if (kind == kForever)
            a->setRepeatCount(Animation::repeatForever);
        layer->addAnimation(a, "k");
        return layer;
    };
    // The layers a tick watches, and those resting, with `count` of each kind.
    auto countsWith = [&](int count) {
        std::vector<std::shared_ptr<Layer>> layers;
        for (int i = 0; i < count; ++i) {
            for (auto kind : { kForever, kHoldsEnd, kStandsStill })
                layers.push_back(restingLayer(kind, "many"));
        }
        clock.advance(2);
        scheduler.tick();
        scheduler.tick();
        return std::make_pair(scheduler.watchedLayerCount(), scheduler.restingLayerCount());
    };
    auto [watchedFew, restingFew] = countsWith(1);
    auto [watchedMany, restingMany] = countsWith(200);
    EXPECT_EQ(watchedMany, watchedFew);
    EXPECT_EQ(restingMany, restingFew + 597);
    recorder.events.clear();

    auto forever = restingLayer(kForever, "forever");
    auto holding = restingLayer(kHoldsEnd, "holding");
    auto still = restingLayer(kStandsStill, "still");
    clock.advance(2);
    scheduler.tick();
    EXPECT_EQ(recorder.events,
        (std::vector<std::string> { "start forever", "start holding", "done holding", "start still" }));
    size_t watched = scheduler.watchedLayerCount();
    recorder.events.clear();

    // A new animation on a resting layer is heard; one taken away lets the
    // layer go; a layer whose time runs again (past its animation's end)
    // tells its end.
    forever->addAnimation(fade("added", 1), "other");
    holding->removeAnimationForKey("k");
    still->setSpeed(1);
    scheduler.tick();
    clock.advance(2);
    scheduler.tick();
    EXPECT_EQ(recorder.events, (std::vector<std::string> { "start added", "done still", "done added" }));
    EXPECT_EQ(scheduler.watchedLayerCount(), watched);
    EXPECT_TRUE(forever->animationForKey("k"));
}

TEST(LayerAnimation, KeyframesWithKeyTimesAndGroups)
{
    ScopedManualClock clock;
    auto layer = Layer::layer();
    auto k = KeyframeAnimation::animating(LayerProperty::PositionY);
    k->setValues({ 0.0, 100.0, 50.0 });
    k->setKeyTimes({ 0, 0.8, 1 });
    k->setDuration(1);
    auto fade = BasicAnimation::animating(LayerProperty::Opacity);
    fade->setFromValue(1.0);
    fade->setToValue(0.0);
    fade->setDuration(0.5);
    fade->setBeginTime(0.5);
    auto group = AnimationGroup::animation();
    group->setAnimations({ k, fade });
    group->setDuration(1);
    layer->addAnimation(group, "g");
    clock.advance(0.4);
    EXPECT_NEAR(layer->presentationValueForKeyPath("position.y").toDouble(), 50, 1e-3);
    EXPECT_NEAR(layer->presentationOpacity(), 1, 1e-9);
    clock.advance(0.5);
    EXPECT_NEAR(layer->presentationValueForKeyPath("position.y").toDouble(), 75, 1e-3);
    EXPECT_NEAR(layer->presentationOpacity(), 0.2, 1e-6);
}

// Asking what a layer shows reads its properties; it never writes them, not
// even for a moment (a subclass that reacts to a write would see it).
TEST(LayerAnimation, PresentationValuesLeaveTheModelAlone)
{
    struct Counting : Layer {
        int writes { 0 };
        bool assignKeyPath(const std::string& path, const AnimationValue& value) override
        {
            ++writes;
            return Layer::assignKeyPath(path, value);
        }
    };
    ScopedManualClock clock;
    auto layer = std::make_shared<Counting>();
    layer->setPosition(Point(10, 20));
    layer->setOpacity(0.5);
    auto move = BasicAnimation::animating(LayerProperty::Position);
    move->setFromValue(Point(0, 0));
    move->setToValue(Point(100, 200));
    move->setDuration(2);
    auto lift = BasicAnimation::animating(LayerProperty::PositionX);
    lift->setFromValue(0.0);
    lift->setToValue(5.0);
    lift->setAdditive(true);
    lift->setDuration(2);
    layer->addAnimation(move, "move");
    layer->addAnimation(lift, "lift");
    clock.advance(1);
    int before = layer->writes;
    const Layer& shown = *layer;
    EXPECT_EQ(shown.presentationPosition(), Point(50 + 2.5, 100));
    EXPECT_NEAR(shown.presentationValueForKeyPath("position.y").toDouble(), 100, 1e-9);
    EXPECT_DOUBLE_EQ(shown.presentationOpacity(), 0.5);
    EXPECT_EQ(layer->writes, before);
    EXPECT_EQ(layer->position(), Point(10, 20));
}

TEST(ShapeLayer, StrokeEndAtHalfDrawsHalfThePath)
{
    auto root = canvas();
    auto shape = ShapeLayer::layer();
    shape->setFrame(Rect(0, 0, 100, 100));
    Path line;
    line.moveTo(Point(10, 50));
    line.lineTo(Point(90, 50));
    shape->setPath(line);
    shape->setStrokeColor(Color::black());
    shape->setLineWidth(6);
    shape->setStrokeEnd(0.5);
    root->addSublayer(shape);
    auto image = render(*root, 2);
    EXPECT_TRUE(isColor(image, 2 * 20, 100, Color::black()));
    EXPECT_TRUE(isColor(image, 2 * 45, 100, Color::black()));
    EXPECT_TRUE(isColor(image, 2 * 55, 100, Color::white()));
    EXPECT_TRUE(isColor(image, 2 * 80, 100, Color::white()));

    // Animating strokeEnd reaches the same picture half-way.
    ScopedManualClock clock;
    shape->setStrokeEnd(1);
    auto draw = BasicAnimation::animating(LayerProperty::StrokeEnd);
    draw->setFromValue(0.0);
    draw->setToValue(1.0);
    draw->setDuration(1);
    shape->addAnimation(draw);
    clock.advance(0.5);
    auto half = render(*root, 2);
    EXPECT_TRUE(isColor(half, 2 * 45, 100, Color::black()));
    EXPECT_TRUE(isColor(half, 2 * 55, 100, Color::white()));
}

TEST(GradientLayer, RunsFromStartToEndColour)
{
    auto root = canvas();
    auto g = GradientLayer::layer();
    g->setFrame(Rect(0, 0, 100, 100));
    g->setColors({ Color::red(), Color::blue() });
    root->addSublayer(g);
    auto image = render(*root);
    EXPECT_TRUE(isColor(image, 50, 1, Color::red(), 0.05));
    EXPECT_TRUE(isColor(image, 50, 98, Color::blue(), 0.05));
    Color mid = image->pixel(50, 50);
    EXPECT_NEAR(mid.r, 0.5, 0.05);
    EXPECT_NEAR(mid.b, 0.5, 0.05);
}

TEST(EmitterLayer, FixedStepRendersTheSameParticlesOnEveryRun)
{
    auto run = [](int framesBetween) {
        ScopedManualClock clock;
        auto root = canvas(120, 120);
        root->setBackgroundColor(Color::black());
        auto emitter = EmitterLayer::layer();
        emitter->setSeed(721963909);
        emitter->setEmitterShape(EmitterLayer::Shape::Line);
        emitter->setEmitterPosition(Point(60, 0));
        emitter->setEmitterSize(Size(120, 0));
        auto cell = EmitterCell::emitterCell();
        cell->name = "drop";
        cell->contents = Image::filled(Size(3, 6), 1, Color::white());
        cell->birthRate = 0;
        cell->lifetime = 1.5;
        cell->lifetimeRange = 0.5;
        cell->velocity = 80;
        cell->velocityRange = 40;
        cell->emissionLongitude = M_PI;
        cell->emissionRange = 0.3;
        cell->yAcceleration = 30;
        emitter->setEmitterCells({ cell });
        root->addSublayer(emitter);
        emitter->setValueForKeyPath("emitterCells.drop.birthRate", 60.0);
        render(*root);
        // Different frame pacing must not change what the same time shows.
        for (int i = 0; i < framesBetween; ++i) {
            clock.advance(1.0 / framesBetween);
            render(*root);
        }
        return std::make_pair(render(*root)->pngData(), emitter->particlesAt(emitter->localTime()).size());
    };
    auto [first, count] = run(1);
    auto [second, count2] = run(7);
    EXPECT_GT(count, 30u);
    EXPECT_EQ(count, count2);
    EXPECT_EQ(first, second);
}

// A layer's own superlayers cannot become its sublayers: the tree would own
// itself (and never be freed) and every walk over it would loop.
TEST(LayerTree, InsertingAnAncestorIsRefused)
{
    auto root = Layer::layer();
    auto child = Layer::layer();
    auto grandchild = Layer::layer();
    root->addSublayer(child);
    child->addSublayer(grandchild);
    std::weak_ptr<Layer> watchRoot = root;

    grandchild->addSublayer(root);
    grandchild->insertSublayer(child, 0);
    child->insertSublayerAbove(child, grandchild.get());
    EXPECT_TRUE(grandchild->sublayers().empty());
    EXPECT_EQ(root->superlayer(), nullptr);
    EXPECT_EQ(child->superlayer(), root.get());
    EXPECT_EQ(child->sublayers(), (std::vector<std::shared_ptr<Layer>> { grandchild }));

    // Moving a layer to a place that is not below itself still works.
    root->addSublayer(grandchild);
    EXPECT_EQ(grandchild->superlayer(), root.get());
    root.reset();
    EXPECT_TRUE(watchRoot.expired());
}

TEST(LayerTree, HitTestAndConversionFollowTransforms)
{
    auto root = canvas(200, 200);
    auto box = Layer::layer();
    box->setFrame(Rect(50, 50, 100, 20));
    box->setTransform(AffineTransform::makeRotation(M_PI / 2));
    root->addSublayer(box);
    // Turned upright about its centre (100, 60): it now spans y 10..110 at x 90..110.
    EXPECT_EQ(root->hitTest(Point(100, 20)), box.get());
    EXPECT_EQ(root->hitTest(Point(140, 60)), root.get());
    Point local = box->convertPointFromLayer(Point(100, 20), root.get());
    EXPECT_NEAR(local.x, 10, 1e-9);
    EXPECT_NEAR(local.y, 10, 1e-9);
    box->setHidden(true);
    EXPECT_EQ(root->hitTest(Point(100, 20)), root.get());
}

TEST(LayerTransition, PageCurlFrozenPartWayShowsBothPages)
{
    ScopedManualClock clock;
    LayerRenderer::setSnapshotScale(1);
    auto root = canvas();
    auto page = Layer::layer();
    page->setFrame(Rect(0, 0, 100, 100));
    page->setBackgroundColor(Color::red());
    root->addSublayer(page);
    render(*root);
    page->setOpacity(0);
    auto curl = Transition::animation();
    curl->setType(Transition::Type::PageCurl);
    curl->setDuration(0.4);
    page->addAnimation(curl, "transition");
    clock.advance(0.18);
    double t = page->convertTime(currentMediaTime(), nullptr);
    page->setSpeed(0);
    page->setTimeOffset(t);
    clock.advance(5);
    auto image = render(*root);
    // The bottom right corner is lifted away, uncovering the white below; the top left still shows the page.
    EXPECT_TRUE(isColor(image, 5, 5, Color::red()));
    EXPECT_FALSE(isColor(image, 97, 97, Color::red()));
}

TEST(LayerRendering, CornersBorderShadowAndMask)
{
    auto root = canvas(120, 120);
    auto card = Layer::layer();
    card->setFrame(Rect(20, 20, 80, 60));
    card->setBackgroundColor(Color::red());
    card->setCornerRadius(20);
    card->setBorderWidth(4);
    card->setBorderColor(Color::blue());
    card->setShadowOpacity(1);
    card->setShadowRadius(0);
    card->setShadowOffset(Size(0, 10));
    root->addSublayer(card);
    auto image = render(*root, 2);
    auto at = [&](double x, double y) { return image->pixel(int(x * 2), int(y * 2)); };
    EXPECT_TRUE(isColor(image, 2 * 60, 2 * 50, Color::red()));
    // The rounded corner leaves the canvas showing; the border runs along the edges.
    EXPECT_TRUE(isColor(image, 2 * 21, 2 * 21, Color::white()));
    EXPECT_TRUE(isColor(image, 2 * 60, 2 * 21, Color::blue()));
    // Below the card, the shadow cast ten points down.
    EXPECT_LT(at(60, 85).r, 0.2);
    EXPECT_TRUE(isColor(image, 2 * 60, 2 * 95, Color::white()));

    // A mask layer lets the content through only where it has ink.
    auto masked = Layer::layer();
    masked->setFrame(Rect(0, 0, 120, 120));
    masked->setBackgroundColor(Color::green());
    auto mask = Layer::layer();
    mask->setFrame(Rect(0, 0, 60, 120));
    mask->setBackgroundColor(Color::black());
    masked->setMask(mask);
    root->setSublayers({ masked });
    image = render(*root);
    EXPECT_TRUE(isColor(image, 30, 60, Color::green()));
    EXPECT_TRUE(isColor(image, 90, 60, Color::white()));

    // Clipping to the bounds cuts off sublayers that stick out.
    auto clip = Layer::layer();
    clip->setFrame(Rect(10, 10, 50, 50));
    clip->setMasksToBounds(true);
    auto wide = Layer::layer();
    wide->setFrame(Rect(0, 0, 100, 20));
    wide->setBackgroundColor(Color::black());
    clip->addSublayer(wide);
    root->setSublayers({ clip });
    image = render(*root);
    EXPECT_TRUE(isColor(image, 40, 15, Color::black()));
    EXPECT_TRUE(isColor(image, 80, 15, Color::white()));
}

TEST(LayerTransition, PushMovesTheNewContentInFromTheSide)
{
    ScopedManualClock clock;
    LayerRenderer::setSnapshotScale(1);
    auto root = canvas();
    auto panel = Layer::layer();
    panel->setFrame(Rect(0, 0, 100, 100));
    panel->setBackgroundColor(Color::red());
    root->addSublayer(panel);
    render(*root);
    auto push = Transition::animation();
    push->setType(Transition::Type::Push);
    push->setSubtype(Transition::Subtype::FromRight);
    push->setDuration(1);
    // The transition starts from the look at the moment it is added; change afterwards.
    panel->addAnimation(push, "transition");
    panel->setBackgroundColor(Color::blue());
    clock.advance(0.5);
    auto image = render(*root);
    EXPECT_TRUE(isColor(image, 25, 50, Color::red()));
    EXPECT_TRUE(isColor(image, 75, 50, Color::blue()));
    clock.advance(0.6);
    AnimationScheduler::shared().tick();
    EXPECT_TRUE(isColor(render(*root), 25, 50, Color::blue()));
}

// Under a superlayer that clips, a particle that has left the clipped area
// and moves and falls away from it is dropped; one that will come back (thrown
// up, then pulled down) is kept. Without a clip every particle lives its life.
TEST(EmitterLayer, ParticlesThatLeaveAClippingSuperlayerForGoodAreDropped)
{
    auto run = [](bool clips, double longitude, double velocity) {
        ScopedManualClock clock;
        auto root = canvas(120, 120);
        auto box = Layer::layer();
        box->setFrame(Rect(10, 10, 40, 40));
        box->setMasksToBounds(clips);
        root->addSublayer(box);
        auto emitter = EmitterLayer::layer();
        emitter->setEmitterShape(EmitterLayer::Shape::Line);
        emitter->setEmitterPosition(Point(20, 0));
        emitter->setEmitterSize(Size(40, 0));
        auto cell = EmitterCell::emitterCell();
        cell->name = "drop";
        cell->contents = Image::filled(Size(2, 4), 1, Color::white());
        cell->lifetime = 10;
        cell->velocity = velocity;
        cell->emissionLongitude = longitude;
        cell->yAcceleration = 30;
        emitter->setEmitterCells({ cell });
        box->addSublayer(emitter);
        emitter->setValueForKeyPath("emitterCells.drop.birthRate", 10.0);
        render(*root);
        clock.advance(3);
        render(*root);
        return emitter->particlesAt(emitter->localTime()).size();
    };
    // Falling at 200 points a second, a drop crosses the 40-point box in a fifth of a second.
    EXPECT_NEAR(double(run(false, M_PI, 200)), 30, 2);
    EXPECT_LE(run(true, M_PI, 200), 4u);
    // Thrown up at 60 points a second, a particle leaves the box over its top
    // and falls back through it: none is dropped before it is below the box.
    EXPECT_NEAR(double(run(true, 0, 60)), double(run(false, 0, 60)), 1);
    EXPECT_GT(run(true, 0, 60), 20u);
}

TEST(EmitterLayer, BirthRateByKeyPathAndRemovalClearsParticles)
{
    ScopedManualClock clock;
    auto root = canvas();
    auto emitter = EmitterLayer::layer();
    auto a = EmitterCell::emitterCell();
    a->name = "raindrop100";
    a->lifetime = 10;
    auto b = EmitterCell::emitterCell();
    b->name = "raindrop50";
    b->lifetime = 10;
    emitter->setEmitterCells({ a, b });
    root->addSublayer(emitter);
    EXPECT_TRUE(emitter->setValueForKeyPath("emitterCells.raindrop50.birthRate", 35.0));
    EXPECT_FALSE(emitter->setValueForKeyPath("emitterCells.missing.birthRate", 35.0));
    EXPECT_DOUBLE_EQ(emitter->valueForKeyPath("emitterCells.raindrop50.birthRate").toDouble(), 35);
    EXPECT_DOUBLE_EQ(a->birthRate, 0);
    render(*root);
    clock.advance(2);
    render(*root);
    auto count = emitter->particlesAt(emitter->localTime()).size();
    EXPECT_NEAR(double(count), 70, 2);
    for (const auto& p : emitter->particlesAt(emitter->localTime()))
        EXPECT_EQ(p.cell, 1u);
    // Adding the same layer again keeps it running; taking it away drops its particles.
    root->addSublayer(emitter);
    EXPECT_EQ(emitter->particlesAt(emitter->localTime()).size(), count);
    emitter->removeFromSuperlayer();
    EXPECT_TRUE(emitter->particlesAt(emitter->localTime()).empty());
}

TEST(LayerTiming, NestedSpeedsAndOffsetsConvertBothWays)
{
    ScopedManualClock clock;
    auto parent = Layer::layer();
    auto child = Layer::layer();
    parent->addSublayer(child);
    parent->setSpeed(2);
    parent->setBeginTime(currentMediaTime() - 1);
    child->setTimeOffset(5);
    double now = currentMediaTime();
    EXPECT_NEAR(parent->convertTime(now, nullptr), 2, 1e-6);
    EXPECT_NEAR(child->convertTime(now, nullptr), 7, 1e-6);
    EXPECT_NEAR(child->convertTimeToLayer(7, nullptr), now, 1e-6);
    EXPECT_NEAR(child->convertTime(2, parent.get()), 7, 1e-6);
}

namespace {

TEST(LayerRendering, AFlatLayerWithContentsLeavesTheRestOfTheFrameDrawn)
{
    auto root = canvas();
    auto picture = Image::filled(Size(10, 10), 1, Color::blue());
    // A bar filled to 0 % of its track: no width at all.
    auto flat = Layer::layer();
    flat->setFrame(Rect(10, 10, 0, 20));
    flat->setContents(picture);
    root->addSublayer(flat);
    auto after = Layer::layer();
    after->setFrame(Rect(50, 50, 20, 20));
    after->setBackgroundColor(Color::red());
    root->addSublayer(after);
    auto image = render(*root);
    EXPECT_TRUE(isColor(image, 60, 60, Color::red())) << "the layer after the flat one is drawn";
    EXPECT_TRUE(isColor(image, 10, 20, Color::white()));
}

} // namespace

// A faded layer is drawn through a group no larger than where its tree
// draws: whatever reaches beyond its bounds (sublayers, turned or animated
// ones, a contents image larger than the layer, its shadow, content of
// unknown extent) shows as it does when the layer is drawn without a group.
TEST(LayerRendering, AFadedLayerShowsEverythingItsTreeDraws)
{
    ScopedManualClock clock;
    auto solid = [](double w, double h, Color c) {
        auto layer = Layer::layer();
        layer->setFrame(Rect(0, 0, w, h));
        layer->setBackgroundColor(c);
        return layer;
    };
    auto beyond = [&](Layer& faded) {
        auto out = solid(30, 20, Color::blue());
        out->setPosition(Point(95, 70));
        faded.addSublayer(out);
    };
    struct Case {
        const char* name;
        std::function<void(Layer&)> build;
    };
    const Case cases[] = {
        { "a sublayer beyond the bounds", beyond },
        { "a turned sublayer",
            [&](Layer& faded) {
                auto bar = solid(90, 6, Color::black());
                bar->setPosition(Point(20, 20));
                bar->setTransform(AffineTransform::makeRotation(0.7));
                faded.addSublayer(bar);
            } },
        { "a sublayer moved by an animation",
            [&](Layer& faded) {
                auto moving = solid(20, 20, Color::green());
                faded.addSublayer(moving);
                auto move = BasicAnimation::animating(LayerProperty::Position);
                move->setFromValue(Point(10, 10));
                move->setToValue(Point(130, 110));
                move->setDuration(2);
                moving->addAnimation(move, "move");
                clock.advance(1);
            } },
        { "contents larger than the layer",
            [&](Layer& faded) {
                faded.setContents(Image::filled(Size(90, 70), 2, Color::red()));
                faded.setContentsGravity(ContentsGravity::Center);
            } },
        { "a shadow",
            [&](Layer& faded) {
                faded.setShadowOpacity(1);
                faded.setShadowRadius(6);
                faded.setShadowOffset(Size(25, 30));
            } },
        { "a shape beyond the bounds",
            [&](Layer& faded) {
                auto shape = ShapeLayer::layer();
                shape->setPath(Path::ellipseIn(Rect(30, 30, 60, 40)));
                shape->setFillColor(Color::blue());
                faded.addSublayer(shape);
            } },
        { "a faded sublayer with its own sublayer beyond both",
            [&](Layer& faded) {
                auto inner = solid(20, 20, Color::green());
                inner->setOpacity(0.999);
                beyond(*inner);
                faded.addSublayer(inner);
            } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto draw = [&](double opacity) {
            auto root = canvas(160, 140);
            // Turned and shrunk a little, so that the layer lies off the pixel grid.
            auto holder = Layer::layer();
            holder->setFrame(Rect(0, 0, 160, 140));
            holder->setTransform(AffineTransform::makeRotation(0.05).scaled(0.93, 0.93));
            root->addSublayer(holder);
            auto faded = solid(40, 30, Color(1, 0.8, 0, 1));
            faded->setPosition(Point(50, 40));
            faded->setOpacity(opacity);
            c.build(*faded);
            holder->addSublayer(faded);
            return render(*root, 2);
        };
        // Fully opaque, the layer is drawn without a group.
        auto plain = draw(1);
        auto grouped = draw(0.999);
        double most = 0;
        for (int y = 0; y < plain->pixelHeight(); ++y) {
            for (int x = 0; x < plain->pixelWidth(); ++x) {
                Color a = plain->pixel(x, y), b = grouped->pixel(x, y);
                most = std::max({ most, std::fabs(a.r - b.r), std::fabs(a.g - b.g), std::fabs(a.b - b.b) });
            }
        }
        EXPECT_LE(most, 3.0 / 255);
    }
}

namespace {

// A tree that draws well beyond its own bounds: a picture centred larger
// than its layer, a blurred shadow, a turned sublayer sticking out at
// fractional points and a gradient, all under `content`.
std::shared_ptr<Layer> reachingTree()
{
    auto content = Layer::layer();
    content->setFrame(Rect(30.3, 40.7, 40, 30));
    content->setBackgroundColor(Color(0.2, 0.6, 0.3));
    auto picture = Layer::layer();
    picture->setFrame(Rect(5, 5, 10, 10));
    picture->setContents(Image::render(Size(36, 18), 2, [](GraphicsContext& g) {
        g.setFillColor(Color(0.9, 0.2, 0.1));
        g.fillEllipse(Rect(0, 0, 36, 18));
    }));
    picture->setContentsGravity(ContentsGravity::Center);
    content->addSublayer(picture);
    auto shadowed = Layer::layer();
    shadowed->setFrame(Rect(24.5, 18.25, 12, 9));
    shadowed->setBackgroundColor(Color(0.1, 0.2, 0.9));
    shadowed->setShadowOpacity(0.8);
    shadowed->setShadowRadius(4);
    shadowed->setShadowOffset(Size(3, 5));
    content->addSublayer(shadowed);
    auto turned = Layer::layer();
    turned->setBounds(Rect(0, 0, 30, 6));
    turned->setPosition(Point(-3.3, 27.6));
    turned->setTransform(AffineTransform::makeRotation(0.6));
    turned->setBackgroundColor(Color(0.8, 0.7, 0.1));
    content->addSublayer(turned);
    auto gradient = GradientLayer::layer();
    gradient->setFrame(Rect(-6.5, -4.25, 20, 8));
    gradient->setColors({ Color::black(), Color(1, 1, 1, 0.3) });
    content->addSublayer(gradient);
    return content;
}

// Premultiplied channels of a pixel.
std::array<double, 4> premultiplied(const ImagePtr& image, int x, int y)
{
    Color p = image->pixel(x, y);
    return { p.r * p.a, p.g * p.a, p.b * p.a, p.a };
}

} // namespace

// A faded or masked layer is drawn through a group as small as what it
// covers: everything its tree draws beyond its bounds still shows, exactly as
// the whole tree drawn and then faded or masked.
TEST(LayerRendering, AFadedOrMaskedLayerShowsAllItsTreeDraws)
{
    for (double turn : { 0.0, 0.3 }) {
        SCOPED_TRACE(turn);
        auto root = Layer::layer();
        root->setFrame(Rect(0, 0, 110, 120));
        auto holder = Layer::layer();
        holder->setFrame(Rect(0, 0, 110, 120));
        holder->setTransform(AffineTransform::makeRotation(turn));
        root->addSublayer(holder);
        auto content = reachingTree();
        holder->addSublayer(content);
        auto whole = render(*root, 2);

        content->setOpacity(0.5);
        auto faded = render(*root, 2);
        content->setOpacity(1);

        // The mask is off to one side and turned, with a soft edge.
        auto mask = GradientLayer::layer();
        mask->setFrame(Rect(12.4, -9.6, 36, 44));
        mask->setTransform(AffineTransform::makeRotation(-0.4));
        mask->setColors({ Color::black(), Color(0, 0, 0, 0) });
        auto maskAlone = Layer::layer();
        maskAlone->setFrame(Rect(0, 0, 110, 120));
        auto maskHolder = Layer::layer();
        maskHolder->setFrame(Rect(0, 0, 110, 120));
        maskHolder->setTransform(AffineTransform::makeRotation(turn));
        maskAlone->addSublayer(maskHolder);
        auto maskPlace = Layer::layer();
        maskPlace->setFrame(content->frame());
        maskHolder->addSublayer(maskPlace);
        maskPlace->addSublayer(mask);
        auto maskImage = render(*maskAlone, 2);
        mask->removeFromSuperlayer();
        content->setMask(mask);
        auto masked = render(*root, 2);

        int worstFaded = 0, worstMasked = 0, shown = 0, cut = 0, through = 0;
        for (int y = 0; y < whole->pixelHeight(); ++y) {
            for (int x = 0; x < whole->pixelWidth(); ++x) {
                auto w = premultiplied(whole, x, y), f = premultiplied(faded, x, y), m = premultiplied(masked, x, y);
                double alpha = maskImage->pixel(x, y).a;
                shown += w[3] > 0;
                cut += w[3] > 0.5 && m[3] < 0.05;
                through += m[3] > 0.5;
                for (int c = 0; c < 4; ++c) {
                    worstFaded = std::max(worstFaded, int(std::lround(std::fabs(w[c] * 0.5 - f[c]) * 255)));
                    worstMasked = std::max(worstMasked, int(std::lround(std::fabs(w[c] * alpha - m[c]) * 255)));
                }
            }
        }
        // The tree shows, and the mask both hides part of it and lets part through.
        EXPECT_GT(shown, 4000);
        EXPECT_GT(cut, 500);
        EXPECT_GT(through, 500);
        EXPECT_LE(worstFaded, 1);
        EXPECT_LE(worstMasked, 2);
    }
}

// A layer with an opaque background casts the shadow its body would cast,
// whatever its sublayers draw inside or beyond its bounds, with rounded
// corners and on bounds that end between device pixels.
TEST(LayerRendering, AnOpaqueLayerCastsTheShadowOfItsBody)
{
    struct Case {
        const char* name;
        Rect frame;
        double cornerRadius;
        double scale;
    };
    const Case cases[] = {
        { "on whole pixels", Rect(30, 24, 60, 40), 0, 2 },
        { "at scale 1", Rect(30, 24, 60, 40), 0, 1 },
        { "between pixels", Rect(30.25, 24.5, 60.3, 40.7), 0, 2 },
        { "rounded", Rect(30, 24, 60, 40), 9, 2 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto root = canvas(130, 110);
        auto card = Layer::layer();
        card->setFrame(c.frame);
        card->setCornerRadius(c.cornerRadius);
        card->setShadowOpacity(0.75);
        card->setShadowRadius(5);
        card->setShadowOffset(Size(4, 6));
        // Covers a rounded corner, and sticks out beyond the bounds.
        auto inside = Layer::layer();
        inside->setFrame(Rect(-10, -8, 30, 25));
        inside->setBackgroundColor(Color(0.9, 0.3, 0.1));
        card->addSublayer(inside);
        root->addSublayer(card);

        card->setBackgroundColor(Color(0.2, 0.5, 0.3, 1));
        auto opaque = render(*root, c.scale);
        // Not quite opaque (the same pixels): its shadow comes from drawing its body.
        card->setBackgroundColor(Color(0.2, 0.5, 0.3, 0.99999));
        auto drawn = render(*root, c.scale);

        int worst = 0, shadowed = 0;
        for (int y = 0; y < opaque->pixelHeight(); ++y) {
            for (int x = 0; x < opaque->pixelWidth(); ++x) {
                auto a = premultiplied(opaque, x, y), b = premultiplied(drawn, x, y);
                shadowed += a[0] < 0.9 && a[1] < 0.9 && a[2] < 0.9;
                for (int k = 0; k < 4; ++k)
                    worst = std::max(worst, int(std::lround(std::fabs(a[k] - b[k]) * 255)));
            }
        }
        EXPECT_GT(shadowed, int(1000 * c.scale * c.scale));
        // (The not quite opaque colour itself differs by a step here and there.)
        EXPECT_LE(worst, 1);
    }
}

// An opaque layer covering all that is shown shows nothing of its shadow;
// moved off a little (between pixels), its shadow shows where it uncovers.
TEST(LayerRendering, AnOpaqueLayerCoveringTheScreenHidesItsShadow)
{
    for (double moved : { 0.0, 10.25 }) {
        SCOPED_TRACE(moved);
        auto root = canvas(120, 90);
        auto screen = Layer::layer();
        screen->setFrame(Rect(moved, 0, 120, 90));
        screen->setBackgroundColor(Color(0.3, 0.6, 0.9));
        auto content = Layer::layer();
        content->setFrame(Rect(20, 20, 40, 30));
        content->setBackgroundColor(Color::red());
        screen->addSublayer(content);
        root->addSublayer(screen);
        auto plain = render(*root, 2);
        screen->setShadowColor(Color::black());
        screen->setShadowOpacity(0.75);
        screen->setShadowRadius(10);
        screen->setShadowOffset(Size(-2, 3));
        auto shadowed = render(*root, 2);
        int darker = 0;
        for (int y = 0; y < plain->pixelHeight(); ++y)
            for (int x = 0; x < plain->pixelWidth(); ++x)
                darker += shadowed->pixel(x, y).r < plain->pixel(x, y).r - 0.02;
        if (moved == 0)
            EXPECT_EQ(darker, 0);
        else
            EXPECT_GT(darker, 20 * 90 * 2);
    }
}

// Particles drawn straight into an image's pixels show as drawing each
// through cairo shows them (here into a recording that cairo then replays):
// scaled, spinning, added as light, inside a clipped and faded holder (a
// group of its own size) and a turned one.
TEST(EmitterLayer, ParticlesDrawnIntoAnImageMatchThoseDrawnThroughCairo)
{
    struct Case {
        const char* name;
        bool spin;
        bool additive;
        bool clippedAndFaded;
        double turn;
    };
    const Case cases[] = {
        { "plain", false, false, false, 0 },
        { "spinning", true, false, false, 0 },
        { "added light", false, true, false, 0 },
        { "clipped and faded", true, false, true, 0 },
        { "turned", true, false, false, 0.35 },
    };
    auto blob = Image::render(Size(9, 7), 2, [](GraphicsContext& g) {
        g.setFillColor(Color(0.9, 0.95, 1, 0.9));
        g.fillEllipse(Rect(0.5, 0.5, 8, 6));
    });
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScopedManualClock clock;
        auto root = canvas(150, 130);
        root->setBackgroundColor(Color(0.1, 0.15, 0.3));
        auto holder = Layer::layer();
        holder->setFrame(Rect(13, 11, 120, 100));
        holder->setTransform(AffineTransform::makeRotation(c.turn));
        if (c.clippedAndFaded) {
            holder->setMasksToBounds(true);
            holder->setOpacity(0.8);
        }
        root->addSublayer(holder);
        auto emitter = EmitterLayer::layer();
        emitter->setSeed(4711);
        emitter->setEmitterShape(EmitterLayer::Shape::Line);
        emitter->setEmitterPosition(Point(60, -5));
        emitter->setEmitterSize(Size(140, 0));
        emitter->setRenderMode(c.additive ? EmitterLayer::RenderMode::Additive : EmitterLayer::RenderMode::Unordered);
        auto cell = EmitterCell::emitterCell();
        cell->name = "blob";
        cell->contents = blob;
        cell->birthRate = 0;
        cell->lifetime = 3;
        cell->velocity = 50;
        cell->velocityRange = 20;
        cell->emissionLongitude = M_PI;
        cell->emissionRange = 0.6;
        cell->scale = 0.8;
        cell->scaleRange = 0.5;
        cell->color = Color(1, 0.9, 0.7, 0.8);
        cell->alphaRange = 0.2;
        if (c.spin) {
            cell->spin = 1.5;
            cell->spinRange = 2;
        }
        emitter->setEmitterCells({ cell });
        holder->addSublayer(emitter);
        emitter->setValueForKeyPath("emitterCells.blob.birthRate", 90.0);
        render(*root, 2);
        clock.advance(1.7);

        auto direct = render(*root, 2);
        cairo_surface_t* recording = cairo_recording_surface_create(CAIRO_CONTENT_COLOR_ALPHA, nullptr);
        {
            cairo_t* cr = cairo_create(recording);
            cairo_scale(cr, 2, 2);
            GraphicsContext context(cr, 2);
            LayerRenderer(2).renderLayer(*root, context, currentMediaTime());
            cairo_destroy(cr);
        }
        auto replayed = Image::render(root->bounds().size, 2, [&](GraphicsContext& g) {
            cairo_t* cr = g.cairo();
            cairo_identity_matrix(cr);
            cairo_set_source_surface(cr, recording, 0, 0);
            cairo_paint(cr);
        });
        cairo_surface_destroy(recording);

        int worst = 0, lit = 0;
        for (int y = 0; y < direct->pixelHeight(); ++y) {
            for (int x = 0; x < direct->pixelWidth(); ++x) {
                auto a = premultiplied(direct, x, y), b = premultiplied(replayed, x, y);
                lit += a[0] > 0.3;
                for (int k = 0; k < 4; ++k)
                    worst = std::max(worst, int(std::lround(std::fabs(a[k] - b[k]) * 255)));
            }
        }
        EXPECT_GT(emitter->particlesAt(emitter->localTime()).size(), 100u);
        EXPECT_GT(lit, 1500);
        // (Rounding differs by a step or two here and there.)
        EXPECT_LE(worst, 2);
    }
}

// An animation that holds a number at the value the layer has (a view faded
// to the opacity it already has) moves nothing: the layer does not ask for
// new frames or to be drawn apart. Any other running animation does, and the
// held one does again once the layer's own value leaves it.
TEST(LayerAnimation, AnAnimationHoldingTheLayersOwnValueMovesNothing)
{
    struct Case {
        const char* what;
        const char* keyPath;
        AnimatedProperty animated;
        double own, from, to;
        bool additive;
        bool moves;
    };
    const Case cases[] = {
        { "faded to its own opacity", "opacity", LayerProperty::Opacity, 1, 1, 1, false, false },
        { "turned to its own angle", "transform.rotation.z", TransformPart::Rotation, 0.5, 0.5, 0.5, false, false },
        { "turned to its own angle past half a turn", "transform.rotation.z", TransformPart::Rotation, 5.2, 5.2, 5.2,
            false, false },
        { "turned a whole turn", "transform.rotation.z", TransformPart::Rotation, 0, 0, 2 * M_PI, false, true },
        { "turned to another angle", "transform.rotation.z", TransformPart::Rotation, 0.5, 0.6, 0.6, false, true },
        { "held at another opacity", "opacity", LayerProperty::Opacity, 1, 0.5, 0.5, false, true },
        { "faded in", "opacity", LayerProperty::Opacity, 1, 0, 1, false, true },
        { "added to itself", "opacity", LayerProperty::Opacity, 1, 1, 1, true, true },
    };
    for (const auto& c : cases) {
        ScopedManualClock clock;
        auto layer = Layer::layer();
        layer->setValueForKeyPath(c.keyPath, c.own);
        auto animation = BasicAnimation::animating(c.animated);
        animation->setFromValue(c.from);
        animation->setToValue(c.to);
        animation->setAdditive(c.additive);
        animation->setDuration(1);
        layer->addAnimation(animation, "a");
        clock.advance(0.25);
        EXPECT_EQ(layer->isTimeDependent(), c.moves) << c.what;
    }
    // Nor does it, or setting a number to the value it has, mark the layer
    // changed (a kept picture of it stays good), from its start to its end.
    ScopedManualClock clock;
    auto layer = Layer::layer();
    uint64_t version = layer->ownVersion();
    layer->setValueForKeyPath("opacity", 1.0);
    auto hold = BasicAnimation::animating(LayerProperty::Opacity);
    hold->setFromValue(1.0);
    hold->setToValue(1.0);
    hold->setDuration(1);
    layer->addAnimation(hold, "hold");
    EXPECT_FALSE(layer->isTimeDependent());
    clock.advance(0.5);
    layer->processAnimationEvents(currentMediaTime());
    clock.advance(1);
    layer->processAnimationEvents(currentMediaTime());
    EXPECT_TRUE(layer->animationKeys().empty());
    EXPECT_EQ(layer->ownVersion(), version);
    layer->addAnimation(hold, "hold");
    layer->setOpacity(0.2);
    EXPECT_TRUE(layer->isTimeDependent());
    EXPECT_GT(layer->ownVersion(), version);
}

// A property set again to the value it has changes nothing to draw: the
// layer's versions stay, so the pictures kept of it and its tree stay good
// (a page that sets its icon, colours and corners on every update). A new
// value marks the layer, and its placement, as before.
TEST(Layer, SettingTheValueItHasLeavesTheLayerUnchanged)
{
    auto picture = Image::filled(Size(4, 4), 1, Color::white());
    struct Case {
        const char* what;
        std::function<void(Layer&)> same;
        std::function<void(Layer&)> other;
        std::function<std::shared_ptr<Layer>()> make { [] { return Layer::layer(); } };
    };
    std::vector<Case> cases {
        { "contents", [&](Layer& l) { l.setContents(picture); },
            [](Layer& l) { l.setContents(Image::filled(Size(4, 4), 1, Color::white())); } },
        { "background", [](Layer& l) { l.setBackgroundColor(Color::black()); },
            [](Layer& l) { l.setBackgroundColor(Color::white()); } },
        { "corners", [](Layer& l) { l.setCornerRadius(3); }, [](Layer& l) { l.setCornerRadius(4); } },
        { "border", [](Layer& l) { l.setBorderWidth(1); }, [](Layer& l) { l.setBorderColor(Color::white()); } },
        { "shadow", [](Layer& l) { l.setShadowOpacity(0.5); }, [](Layer& l) { l.setShadowRadius(2); } },
        { "clip", [](Layer& l) { l.setMasksToBounds(true); }, [](Layer& l) { l.setMasksToBounds(false); } },
        { "contents placing", [](Layer& l) { l.setContentsGravity(ContentsGravity::Center); },
            [](Layer& l) { l.setContentsRect(Rect(0, 0, 0.5, 1)); } },
        { "anchor", [](Layer& l) { l.setAnchorPoint(Point(0, 0)); }, [](Layer& l) { l.setZPosition(1); } },
        { "colour by key path", [](Layer& l) { l.setValueForKeyPath("backgroundColor", Color::black()); },
            [](Layer& l) { l.setValueForKeyPath("backgroundColor", Color::white()); } },
        { "picture by key path", [&](Layer& l) { l.setValueForKeyPath("contents", AnimationValue(picture)); },
            [](Layer& l) { l.setValueForKeyPath("contents", AnimationValue(ImagePtr())); } },
        { "gradient colours by key path",
            [](Layer& l) {
                l.setValueForKeyPath("colors", std::vector<Color> { Color::black(), Color::white() });
            },
            [](Layer& l) {
                l.setValueForKeyPath("colors", std::vector<Color> { Color::white(), Color::black() });
            },
            [] { return GradientLayer::layer(); } },
    };
    for (const auto& c : cases) {
        auto parent = Layer::layer();
        auto layer = c.make();
        parent->addSublayer(layer);
        c.same(*layer);
        uint64_t own = layer->ownVersion(), outer = layer->outerVersion(), tree = parent->treeVersion();
        uint64_t changes = Layer::changeCount();
        c.same(*layer);
        EXPECT_EQ(layer->ownVersion(), own) << c.what;
        EXPECT_EQ(layer->outerVersion(), outer) << c.what;
        EXPECT_EQ(parent->treeVersion(), tree) << c.what;
        EXPECT_EQ(Layer::changeCount(), changes) << c.what;
        c.other(*layer);
        EXPECT_GT(layer->outerVersion(), outer) << c.what;
        EXPECT_GT(parent->treeVersion(), tree) << c.what;
    }
}

// Sublayers added, taken away or put in another order change what the tree
// draws, not what the layer itself draws: its body (background, contents,
// border) keeps its version, and a kept picture of it stays; a layout that
// changes nothing leaves the layer as it was.
TEST(Layer, ChangesOfTheSublayersListLeaveTheLayersOwnDrawing)
{
    auto parent = Layer::layer();
    parent->setBackgroundColor(Color::black());
    auto first = Layer::layer(), second = Layer::layer();
    parent->addSublayer(first);
    struct Step {
        const char* what;
        std::function<void()> apply;
    };
    std::vector<Step> steps {
        { "added", [&] { parent->addSublayer(second); } },
        { "reordered", [&] { parent->insertSublayer(second, 0); } },
        { "removed", [&] { second->removeFromSuperlayer(); } },
    };
    for (const auto& step : steps) {
        uint64_t own = parent->ownVersion(), tree = parent->treeVersion();
        uint64_t changes = Layer::changeCount();
        step.apply();
        EXPECT_EQ(parent->ownVersion(), own) << step.what;
        EXPECT_GT(parent->treeVersion(), tree) << step.what;
        EXPECT_GT(Layer::changeCount(), changes) << step.what;
    }
    uint64_t own = parent->ownVersion(), tree = parent->treeVersion();
    parent->setNeedsLayout();
    parent->layoutIfNeeded();
    EXPECT_EQ(parent->ownVersion(), own);
    EXPECT_EQ(parent->treeVersion(), tree);
}

namespace {

bool sameValue(const AnimationValue& a, const AnimationValue& b)
{
    return std::visit(
        [](const auto& x, const auto& y) {
            using X = std::decay_t<decltype(x)>;
            if constexpr (!std::is_same_v<X, std::decay_t<decltype(y)>>)
                return false;
            else if constexpr (std::is_same_v<X, Path>)
                return x.bounds() == y.bounds();
            else
                return x == y;
        },
        a.storage(), b.storage());
}

// Two different values of a kind (a number: 1, which every number
// property keeps as it is, and 0).
std::pair<AnimationValue, AnimationValue> sampleValues(PropertyKind kind)
{
    switch (kind) {
    case PropertyKind::Number:
        return { 1.0, 0.0 };
    case PropertyKind::Point:
        return { Point(3, 4), Point(5, 6) };
    case PropertyKind::Size:
        return { Size(3, 4), Size(5, 6) };
    case PropertyKind::Rect:
        return { Rect(1, 2, 3, 4), Rect(5, 6, 7, 8) };
    case PropertyKind::Color:
        return { Color::red(), Color::blue() };
    case PropertyKind::Path:
        return { Path::rect(Rect(1, 2, 3, 4)), Path::ellipseIn(Rect(5, 6, 7, 8)) };
    case PropertyKind::Image:
        return { Image::filled(Size(2, 2), 1, Color::red()), ImagePtr() };
    case PropertyKind::Transform:
        return { AffineTransform::makeTranslation(3, 4), AffineTransform() };
    case PropertyKind::Colors:
        return { std::vector { Color::red(), Color::blue() }, std::vector { Color::green() } };
    case PropertyKind::Numbers:
        return { std::vector { 0.0, 1.0 }, std::vector { 0.5 } };
    }
    return {};
}

}

// One row a property, in the table of the layer class that has it: its key
// path finds it again, reading and writing by the path and by the property
// agree, a part is stored in its whole, and a layer of another class neither
// reads nor writes it.
TEST(LayerPropertyTable, KeyPathsAndPropertiesAgree)
{
    std::vector<std::shared_ptr<Layer>> layers { Layer::layer(), GradientLayer::layer(), ShapeLayer::layer(),
        TextLayer::layer(), EmitterLayer::layer() };
    for (int i = 0; i < kLayerPropertyCount; ++i) {
        auto property = static_cast<LayerProperty>(i);
        ASSERT_NE(Layer::propertyRow(property), nullptr) << "no class has property " << i;
        SCOPED_TRACE(keyPathOf(property));
        EXPECT_EQ(layerPropertyNamed(keyPathOf(property)), property);
        std::string path = keyPathOf(property);
        EXPECT_EQ(keyPathOf(storageOf(property)), path.substr(0, path.find('.')));
        auto [a, b] = sampleValues(kindOf(property));
        size_t having = 0;
        for (const auto& layer : layers) {
            bool has = layer->setValue(property, b);
            having += has;
            EXPECT_EQ(layer->setValueForKeyPath(path, a), has);
            EXPECT_EQ(layer->valueForProperty(property).isEmpty(), !has);
            EXPECT_EQ(layer->valueForKeyPath(path).isEmpty(), !has);
            if (!has)
                continue;
            EXPECT_TRUE(sameValue(layer->valueForProperty(property), a));
            layer->setValueForKeyPath(path, b);
            layer->setValue(property, a);
            EXPECT_TRUE(sameValue(layer->valueForKeyPath(path), a));
        }
        // The plain layer's properties are every layer's; a special layer's are its own.
        EXPECT_EQ(having, property <= LayerProperty::Transform ? layers.size() : 1);
    }
    EXPECT_FALSE(layerPropertyNamed("transform.rotation.z"));
    EXPECT_FALSE(layerPropertyNamed("emitterCells.drop.birthRate"));

    auto layer = Layer::layer();
    layer->setValue(LayerProperty::BoundsWidth, 40.0);
    EXPECT_EQ(layer->bounds().size.width, 40);
    layer->setValueForKeyPath("position.y", 12.0);
    EXPECT_EQ(layer->valueForProperty(LayerProperty::PositionY).toDouble(), 12);
    layer->setValue(LayerProperty::Hidden, 1.0);
    EXPECT_TRUE(layer->isHidden());
    EXPECT_EQ(kindOf(LayerProperty::BackgroundColor), PropertyKind::Color);
    EXPECT_EQ(kindOf(LayerProperty::Colors), PropertyKind::Colors);
}

// A typed animation carries its property and the key path the layer reads it
// by; a part of the transform has no row, and its key path must be one the
// layer reads and writes that part by, or the animation would move nothing.
TEST(LayerPropertyTable, ATypedAnimationNamesWhatItMoves)
{
    for (int i = 0; i < kLayerPropertyCount; ++i) {
        auto property = static_cast<LayerProperty>(i);
        auto basic = BasicAnimation::animating(property);
        auto keyframes = KeyframeAnimation::animating(property);
        EXPECT_EQ(basic->property(), property) << i;
        EXPECT_EQ(keyframes->property(), property) << i;
        EXPECT_EQ(basic->keyPath(), keyPathOf(property));
        EXPECT_EQ(keyframes->keyPath(), keyPathOf(property));
    }
    struct Case {
        TransformPart part;
        const char* keyPath;
        AnimationValue from, to, halfway;
    };
    const Case cases[] = {
        { TransformPart::Rotation, "transform.rotation.z", 0.0, 1.0, 0.5 },
        { TransformPart::Scale, "transform.scale", 1.0, 3.0, 2.0 },
        { TransformPart::ScaleX, "transform.scale.x", 1.0, 3.0, 2.0 },
        { TransformPart::ScaleY, "transform.scale.y", 1.0, 3.0, 2.0 },
        { TransformPart::Translation, "transform.translation", Size(0, 0), Size(4, 8), Size(2, 4) },
        { TransformPart::TranslationX, "transform.translation.x", 0.0, 4.0, 2.0 },
        { TransformPart::TranslationY, "transform.translation.y", 0.0, 4.0, 2.0 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.keyPath);
        ScopedManualClock clock;
        auto layer = Layer::layer();
        auto move = BasicAnimation::animating(c.part);
        EXPECT_EQ(move->keyPath(), c.keyPath);
        EXPECT_FALSE(move->property());
        move->setFromValue(c.from);
        move->setToValue(c.to);
        move->setDuration(1);
        layer->addAnimation(move, "move");
        clock.advance(0.5);
        AnimationValue shown = layer->presentationValueForKeyPath(c.keyPath);
        if (c.halfway.holds<double>()) {
            EXPECT_NEAR(shown.toDouble(), c.halfway.toDouble(), 1e-9);
        } else {
            EXPECT_NEAR(shown.toSize().width, c.halfway.toSize().width, 1e-9);
            EXPECT_NEAR(shown.toSize().height, c.halfway.toSize().height, 1e-9);
        }
        EXPECT_FALSE(layer->presentationTransform().isIdentity());
        EXPECT_TRUE(layer->transform().isIdentity());
    }
}

// An animation of a special layer's property finds it once, and what is drawn
// holds the animated value only while drawing.
TEST(LayerPropertyTable, SpecialLayersAnimateByProperty)
{
    ScopedManualClock clock;
    auto gradient = GradientLayer::layer();
    gradient->setEndPoint(Point(1, 1));
    auto slide = BasicAnimation::animating(LayerProperty::EndPoint);
    EXPECT_EQ(slide->property(), LayerProperty::EndPoint);
    slide->setFromValue(Point(0, 0));
    slide->setToValue(Point(1, 0));
    slide->setDuration(1);
    gradient->addAnimation(slide);
    clock.advance(0.5);
    EXPECT_EQ(gradient->presentationValueForKeyPath("endPoint").toPoint(), Point(0.5, 0));
    auto saved = gradient->applyPresentation(currentMediaTime());
    ASSERT_EQ(saved.values.size(), 1u);
    EXPECT_EQ(saved.values[0].property, LayerProperty::EndPoint);
    EXPECT_EQ(gradient->endPoint(), Point(0.5, 0));
    gradient->restorePresentation(saved);
    EXPECT_EQ(gradient->endPoint(), Point(1, 1));
}

namespace {

// Counts, per layer, the layouts its delegate was asked for; a layout of the
// layer named in `marks` marks the other one.
struct CountingLayout : LayerDelegate {
    std::map<const Layer*, int> layouts;
    std::map<const Layer*, Layer*> marks;
    void layoutSublayersOfLayer(Layer& layer) override
    {
        ++layouts[&layer];
        if (auto found = marks.find(&layer); found != marks.end())
            found->second->setNeedsLayout();
    }
};

}

// The frame's layout pass walks down only to the layers that need layout, and
// reaches every one of them: deep in the tree, marked while out of it, marked
// by the layout of a layer walked after it, or under a layer laid out alone.
TEST(Layer, TheLayoutPassReachesEveryLayerThatNeedsIt)
{
    CountingLayout delegate;
    auto make = [&] {
        auto layer = Layer::layer();
        layer->setDelegate(&delegate);
        return layer;
    };
    auto root = make(), left = make(), right = make(), deep = make();
    root->addSublayer(left);
    root->addSublayer(right);
    left->addSublayer(deep);
    root->layoutIfNeeded();
    delegate.layouts.clear();

    deep->setNeedsLayout();
    root->layoutIfNeeded();
    EXPECT_EQ(delegate.layouts, (std::map<const Layer*, int> { { deep.get(), 1 } }));

    auto outside = make(), under = make();
    outside->addSublayer(under);
    under->setNeedsLayout();
    right->addSublayer(outside);
    delegate.layouts.clear();
    root->layoutIfNeeded();
    EXPECT_EQ(delegate.layouts[under.get()], 1) << "marked before it was in the tree";

    // The right layer's layout marks the left one, walked before it: the next pass lays it out.
    delegate.marks[right.get()] = left.get();
    right->setNeedsLayout();
    root->layoutIfNeeded();
    delegate.marks.clear();
    delegate.layouts.clear();
    root->layoutIfNeeded();
    EXPECT_EQ(delegate.layouts, (std::map<const Layer*, int> { { left.get(), 1 } }));

    left->setNeedsLayout();
    left->layoutIfNeeded();
    deep->setNeedsLayout();
    delegate.layouts.clear();
    root->layoutIfNeeded();
    EXPECT_EQ(delegate.layouts, (std::map<const Layer*, int> { { deep.get(), 1 } }));
    for (auto& layer : { root, left, right, deep, outside, under })
        layer->setDelegate(nullptr);
}

// The scheduler remembers each layer's next notice between frames; what
// changes when a notice falls due (the layer's own time, its superlayer's, an
// animation added, taken away or the layer gone) is heard at its time.
TEST(AnimationScheduler, NoticesComeOnTimeAfterTheLayerOrItsTimeChanged)
{
    struct Recorder : AnimationDelegate {
        std::vector<std::string> events;
        void animationDidStart(Animation& a) override
        {
            events.push_back("start " + *a.valueForKeyAs<std::string>("n"));
        }
        void animationDidStop(Animation& a, bool finished) override
        {
            events.push_back(std::string(finished ? "done " : "cut ") + *a.valueForKeyAs<std::string>("n"));
        }
    };
    auto fade = [](Recorder& recorder, const std::string& name, double duration) {
        auto a = BasicAnimation::animating(LayerProperty::Opacity);
        a->setToValue(0.0);
        a->setDuration(duration);
        a->setDelegate(&recorder);
        a->setValue("n", name);
        return a;
    };
    struct Case {
        const char* what;
        // Done after the first tick (which hears the start and finds the
        // next notice: the end, 10 s on); answers the seconds until the
        // last notice is due now.
        std::function<double(Layer& layer, Layer& parent, Recorder&)> change;
        std::vector<std::string> events;
    };
    const std::vector<Case> cases = {
        { "nothing changes", [](Layer&, Layer&, Recorder&) { return 10.0; }, { "start a", "done a" } },
        { "its own time runs ahead",
            [](Layer& layer, Layer&, Recorder&) {
                layer.setTimeOffset(7);
                return 3.0;
            },
            { "start a", "done a" } },
        { "it moves under a superlayer whose time runs ahead",
            [](Layer& layer, Layer& parent, Recorder&) {
                parent.addSublayer(layer.shared_from_this());
                return 2.0;
            },
            { "start a", "done a" } },
        { "it moves deep under a superlayer twice as fast",
            [](Layer& layer, Layer& parent, Recorder&) {
                parent.sublayers().front()->addSublayer(layer.shared_from_this());
                return 1.0;
            },
            { "start a", "done a" } },
        { "a shorter animation is added beside",
            [&fade](Layer& layer, Layer&, Recorder& recorder) {
                layer.addAnimation(fade(recorder, "b", 1), "b");
                return 1.0;
            },
            { "start a", "start b", "done b" } },
        { "it is taken away",
            [](Layer& layer, Layer&, Recorder&) {
                layer.removeAnimationForKey("a");
                return 0.0;
            },
            { "start a", "cut a" } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ScopedManualClock clock;
        Recorder recorder;
        // Runs 8 s ahead of media time, and a sublayer of it twice as fast
        // from now on.
        auto parent = Layer::layer();
        parent->setTimeOffset(8);
        auto fast = Layer::layer();
        double ahead = parent->convertTime(currentMediaTime(), nullptr);
        fast->setBeginTime(ahead);
        fast->setTimeOffset(ahead);
        fast->setSpeed(2);
        parent->addSublayer(fast);
        auto layer = Layer::layer();
        layer->addAnimation(fade(recorder, "a", 10), "a");
        AnimationScheduler::shared().tick();
        double after = c.change(*layer, *parent, recorder);
        if (after > 0) {
            clock.advance(after - 0.01);
            AnimationScheduler::shared().tick();
            EXPECT_EQ(recorder.events.size(), c.events.size() - 1) << "early";
            clock.advance(0.02);
        }
        AnimationScheduler::shared().tick();
        EXPECT_EQ(recorder.events, c.events);
        layer->removeAllAnimations();
        AnimationScheduler::shared().tick();
    }
}

// A layer let go of while its animations run leaves the scheduler, and
// takes nothing else's notices with it.
TEST(AnimationScheduler, ALayerLetGoWithRunningAnimationsIsForgotten)
{
    ScopedManualClock clock;
    int stops = 0;
    auto fade = [&](double duration) {
        auto a = BasicAnimation::animating(LayerProperty::Opacity);
        a->setToValue(0.0);
        a->setDuration(duration);
        a->setDidStopHandler([&stops](Animation&, bool) { ++stops; });
        return a;
    };
    auto kept = Layer::layer();
    kept->addAnimation(fade(2), "a");
    {
        auto gone = Layer::layer();
        gone->addAnimation(fade(1), "a");
        AnimationScheduler::shared().tick();
    }
    clock.advance(3);
    AnimationScheduler::shared().tick();
    EXPECT_EQ(stops, 1);
    EXPECT_FALSE(kept->hasAnimations());
    EXPECT_FALSE(AnimationScheduler::shared().nextEvent(currentMediaTime()));
}
