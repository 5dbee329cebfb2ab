#include "platform/hosts/OffscreenHost.h"
#include "platform/layers/BackdropLayer.h"
#include "platform/layers/BasicAnimation.h"
#include "platform/layers/Compositor.h"
#include "platform/layers/GradientLayer.h"
#include "platform/layers/LayerRenderer.h"
#include "platform/layers/PreparedLayers.h"
#include "platform/layers/Transition.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"
#include "platform/views/ScrollView.h"
#include "platform/views/View.h"

#include "platform/base/Clock.h"
#include "platform/base/DeviceProfile.h"
#include "platform/gfx/CairoHandles.h"
#include "platform/gfx/GraphicsContext.h"
#include "platform/runtime/Application.h"
#include "platform/runtime/RunLoop.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <set>

using namespace zx;

namespace {

// A clock face drawn by the view itself, with numerals, a picture and two
// hands (each a view with a sublayer for its tip), over a gradient sky.
struct Dial {
    std::shared_ptr<View> sky;
    std::shared_ptr<View> face;
    std::vector<std::shared_ptr<Label>> numerals;
    std::shared_ptr<ImageView> picture;
    std::shared_ptr<View> hourHand;
    std::shared_ptr<View> minuteHand;
    std::shared_ptr<Layer> minuteTip;
};

class Face : public View {
public:
    using View::View;

protected:
    void drawRect(const Rect& rect) override
    {
        currentContext()->setFillColor(Color(0.9, 0.9, 0.8));
        currentContext()->fillEllipse(rect.insetBy(4, 4));
    }
};

std::shared_ptr<View> hand(const Rect& frame, const Color& color)
{
    auto view = View::create(frame);
    view->setBackgroundColor(color);
    // Turns about its bottom end, the dial's centre.
    view->layer().setAnchorPoint(Point(0.5, 1));
    view->setCenter(Point(frame.midX(), frame.maxY()));
    return view;
}

Dial makeDial(Window& window)
{
    Dial dial;
    dial.sky = std::make_shared<View>(window.bounds(), GradientLayer::layer());
    static_cast<GradientLayer&>(dial.sky->layer()).setColors({ Color::fromHex(0x1d3b6e), Color::fromHex(0xe6b98a) });
    window.addSubview(dial.sky);
    dial.face = std::make_shared<Face>(Rect(20, 60, 280, 280));
    window.addSubview(dial.face);
    for (int i = 0; i < 12; ++i) {
        double angle = i * M_PI / 6;
        auto label = Label::create(Rect(0, 0, 40, 24));
        label->setText(std::to_string(i == 0 ? 12 : i));
        label->setTextAlignment(TextAlignment::Center);
        label->setCenter(Point(140 + 110 * std::sin(angle), 140 - 110 * std::cos(angle)));
        dial.face->addSubview(label);
        dial.numerals.push_back(label);
    }
    auto disc = Image::render(Size(64, 64), 2, [](GraphicsContext& g) {
        g.setFillColor(Color::fromHex(0xffd35c));
        g.fillEllipse(Rect(4, 4, 56, 56));
    });
    dial.picture = ImageView::create(disc);
    dial.picture->setFrame(Rect(120, 180, 40, 40));
    dial.face->addSubview(dial.picture);
    dial.hourHand = hand(Rect(136, 80, 8, 60), Color::fromHex(0x202020));
    dial.face->addSubview(dial.hourHand);
    dial.minuteHand = hand(Rect(138, 30, 4, 110), Color::fromHex(0x404040));
    dial.minuteTip = Layer::layer();
    dial.minuteTip->setFrame(Rect(0, 0, 4, 12));
    dial.minuteTip->setBackgroundColor(Color::red());
    dial.minuteHand->layer().addSublayer(dial.minuteTip);
    dial.face->addSubview(dial.minuteHand);
    return dial;
}

// The largest difference of one channel between two images, in 1/255 steps.
int largestDifference(const ImagePtr& a, const ImagePtr& b)
{
    if (!a || !b || a->pixelWidth() != b->pixelWidth() || a->pixelHeight() != b->pixelHeight())
        return 255;
    int worst = 0;
    for (int y = 0; y < a->pixelHeight(); ++y) {
        for (int x = 0; x < a->pixelWidth(); ++x) {
            Color p = a->pixel(x, y), q = b->pixel(x, y);
            double d = std::max({ std::fabs(p.r * p.a - q.r * q.a), std::fabs(p.g * p.a - q.g * q.a),
                std::fabs(p.b * p.a - q.b * q.a), std::fabs(p.a - q.a) });
            worst = std::max(worst, int(std::lround(d * 255)));
        }
    }
    return worst;
}

// The screen drawn whole by a compositor that keeps nothing.
ImagePtr fullRedrawAt(Size size, double scale)
{
    Compositor full(Window::rootLayers);
    full.setKeepsPictures(false);
    full.setTracksDamage(false);
    return full.renderScreen(size, scale);
}

// A frame drawn only into the damage the compositor collects (its boxes in
// `boxes`), onto a target that keeps the frame before; a copy of the target.
ImagePtr drawDamagedFrame(
    Compositor& compositor, cairo_surface_t* target, double scale, const DeviceBox& area, std::vector<DeviceBox>& boxes)
{
    compositor.prepareFrame();
    boxes = compositor.collectDamage(scale, area);
    {
        GraphicsContext context(target, scale);
        compositor.drawDamage(context, scale, area, boxes);
    }
    cairo_surface_flush(target);
    cairo_surface_t* copy = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, area.x1, area.y1);
    cairo_t* cr = cairo_create(copy);
    cairo_set_source_surface(cr, target, 0, 0);
    cairo_paint(cr);
    cairo_destroy(cr);
    return Image::adopt(copy, scale);
}

struct RetainedFixture : ::testing::Test {
    ScopedManualClock clock;
    std::shared_ptr<Window> window = Window::create(Screen::mainScreen().bounds());
    OffscreenHost host;
    Dial dial;

    RetainedFixture()
    {
        window->setBackgroundColor(Color::white());
        window->makeKeyAndVisible();
        dial = makeDial(*window);
    }
    ~RetainedFixture() override
    {
        window->setHidden(true);
        RunLoop::main().reset();
    }

    ImagePtr frame()
    {
        clock.advance(1.0 / 60);
        return host.renderFrame();
    }
    // The same frame with every layer drawn anew.
    static ImagePtr fullRedraw()
    {
        return fullRedrawAt(Screen::mainScreen().bounds().size, Screen::mainScreen().scale());
    }
    std::set<const Layer*> drawnLayers()
    {
        const auto& drawn = host.compositor().lastFrameStats().drawnLayers;
        return { drawn.begin(), drawn.end() };
    }
    void turnMinuteHand(int minute)
    {
        dial.minuteHand->setTransform(AffineTransform::makeRotation(minute * M_PI / 30));
    }
};

} // namespace

TEST_F(RetainedFixture, AFrameWithNothingChangedDrawsNoLayer)
{
    auto first = frame();
    EXPECT_GT(host.compositor().lastFrameStats().drawnLayers.size(), 12u);
    for (int i = 0; i < 3; ++i)
        frame();
    EXPECT_FALSE(host.compositor().needsRedraw());
    auto still = frame();
    EXPECT_TRUE(drawnLayers().empty());
    EXPECT_EQ(host.compositor().lastFrameStats().madeParts, 0);
    EXPECT_LE(largestDifference(still, first), 2);
    EXPECT_LE(largestDifference(still, fullRedraw()), 2);
}

TEST_F(RetainedFixture, OneMovingHandRedrawsOnlyTheHandsLayers)
{
    for (int minute = 0; minute < 5; ++minute) {
        turnMinuteHand(minute);
        frame();
    }
    std::set<const Layer*> hand { &dial.minuteHand->layer(), dial.minuteTip.get() };
    for (int minute = 5; minute < 10; ++minute) {
        SCOPED_TRACE(minute);
        turnMinuteHand(minute);
        auto image = frame();
        EXPECT_EQ(drawnLayers(), hand);
        EXPECT_LE(largestDifference(image, fullRedraw()), 2);
    }
    // A hand turning by animation is drawn anew on every frame, and alone.
    auto turn = BasicAnimation::animating(TransformPart::Rotation);
    turn->setFromValue(0.0);
    turn->setToValue(M_PI);
    turn->setDuration(1);
    dial.hourHand->layer().addAnimation(turn, "turn");
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        auto image = frame();
        // (Once the face's picture without the turning hand is kept.)
        if (i >= 2) {
            EXPECT_EQ(drawnLayers(), std::set<const Layer*>({ &dial.hourHand->layer() }));
        }
        EXPECT_LE(largestDifference(image, fullRedraw()), 2);
    }
}

TEST_F(RetainedFixture, EveryKindOfChangeShowsAsAFullRedrawWouldDrawIt)
{
    auto container = View::create(Rect(10, 360, 200, 80));
    container->setClipsToBounds(true);
    container->layer().setCornerRadius(12);
    container->setBackgroundColor(Color(0.2, 0.6, 0.3));
    auto inner = Label::create(Rect(-20, 10, 180, 30));
    inner->setText("partly outside");
    container->addSubview(inner);
    window->addSubview(container);
    auto extra = View::create(Rect(230, 380, 40, 40));
    extra->setBackgroundColor(Color::blue());
    // Faded, so that where it draws is known only once drawn: a kept picture
    // of it is cut to its pixels, or holds none while it shows nothing.
    auto ghost = View::create(Rect(250, 450, 30, 20));
    ghost->setAlpha(0.6);

    struct Change {
        const char* name;
        std::function<void()> apply;
    };
    std::vector<Change> changes {
        { "text", [&] { dial.numerals[3]->setText("III"); } },
        { "colour", [&] { dial.hourHand->setBackgroundColor(Color::fromHex(0x993300)); } },
        { "whole point move", [&] { container->setCenter(container->center() + Point(0, 10)); } },
        { "fraction move", [&] { container->setCenter(container->center() + Point(0.3, 0.25)); } },
        { "scroll", [&] { container->setBounds(Rect(Point(0, 7), container->bounds().size)); } },
        { "added", [&] { window->addSubview(extra); } },
        { "put under the face", [&] { window->insertSubviewAtIndex(extra, 1); } },
        { "brought over the face", [&] { window->bringSubviewToFront(extra.get()); } },
        { "sky sent over all", [&] { window->bringSubviewToFront(dial.sky.get()); } },
        { "sky sent back", [&] { window->sendSubviewToBack(dial.sky.get()); } },
        { "hidden", [&] { dial.picture->setHidden(true); } },
        { "shown", [&] { dial.picture->setHidden(false); } },
        { "faded", [&] { dial.face->setAlpha(0.5); } },
        { "picture", [&] { dial.picture->setImage(Image::filled(Size(32, 32), 2, Color::red())); } },
        { "removed", [&] { extra->removeFromSuperview(); } },
        { "faded, clear", [&] { window->addSubview(ghost); } },
        { "faded, coloured", [&] { ghost->setBackgroundColor(Color::red()); } },
        { "faded, moved", [&] { ghost->setCenter(ghost->center() + Point(-30, -2)); } },
        { "redrawn", [&] { dial.face->setNeedsDisplay(); } },
        { "mask",
            [&] {
                auto mask = Layer::layer();
                mask->setFrame(Rect(0, 0, 140, 280));
                mask->setBackgroundColor(Color::black());
                dial.face->layer().setMask(mask);
            } },
        { "mask moved", [&] { dial.face->layer().mask()->setPosition(Point(140, 140)); } },
    };
    frame();
    for (const auto& change : changes) {
        SCOPED_TRACE(change.name);
        change.apply();
        // As changed, settling, and kept.
        for (int i = 0; i < 3; ++i)
            EXPECT_LE(largestDifference(frame(), fullRedraw()), 3) << "frame " << i;
    }
}

TEST_F(RetainedFixture, APagePutBackUnderAPushIsPaintedFromItsKeptPicture)
{
    for (int i = 0; i < 3; ++i)
        frame();
    dial.face->removeFromSuperview();
    frame();
    window->addSubview(dial.face);
    auto push = Transition::animation();
    push->setType(Transition::Type::Push);
    push->setSubtype(Transition::Subtype::FromRight);
    push->setDuration(1);
    window->layer().addAnimation(push, "page");
    std::set<const Layer*> pageLayers { &dial.face->layer(), &dial.picture->layer() };
    for (const auto& numeral : dial.numerals)
        pageLayers.insert(&numeral->layer());
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        auto image = frame();
        ASSERT_TRUE(window->layer().activeTransition(currentMediaTime()));
        for (const Layer* drawn : drawnLayers())
            EXPECT_EQ(pageLayers.count(drawn), 0u);
        EXPECT_LE(largestDifference(image, fullRedraw()), 3);
    }
}

TEST_F(RetainedFixture, AStripScrolledBetweenPixelsIsPaintedFromKeptPicturesAndStopsAsSharpAsAFullRedraw)
{
    auto strip = std::make_shared<ScrollView>(Rect(10, 360, 300, 80));
    strip->setContentSize(Size(1200, 80));
    std::set<const Layer*> days;
    for (int i = 0; i < 12; ++i) {
        auto day = Label::create(Rect(i * 100 + 10, 20, 80, 30));
        day->setText("day " + std::to_string(i + 1));
        day->setBackgroundColor(Color(0.9, 0.8 - i * 0.05, 0.3));
        strip->addSubview(day);
        days.insert(&day->layer());
    }
    window->addSubview(strip);
    for (int i = 0; i < 3; ++i)
        frame();
    // Steps of a fraction of a device pixel more than whole ones, so every
    // offset lies between pixels.
    for (int step = 1; step <= 12; ++step) {
        SCOPED_TRACE(step);
        strip->setContentOffset(Point(step * 7.3, 0));
        auto image = frame();
        if (step >= 3) {
            // Days coming into view are painted from pictures kept beyond the clip.
            for (const Layer* drawn : drawnLayers())
                EXPECT_EQ(days.count(drawn), 0u);
            EXPECT_EQ(host.compositor().lastFrameStats().madeParts, 0);
        }
        EXPECT_LE(largestDifference(image, fullRedraw()), 3);
    }
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        auto image = frame();
        for (const Layer* drawn : drawnLayers())
            EXPECT_EQ(days.count(drawn), 0u);
        EXPECT_LE(largestDifference(image, fullRedraw()), 3);
    }
}

TEST_F(RetainedFixture, APreparedPageComesInFromItsPicturesAndNeverStale)
{
    // A page beside the dial's, shown once and then put away, whose
    // pictures are made ahead while it is away.
    auto page = View::create(window->bounds());
    page->setBackgroundColor(Color(0.85, 0.9, 1));
    std::vector<std::shared_ptr<Label>> texts;
    std::set<const Layer*> pageLayers { &page->layer() };
    for (int i = 0; i < 6; ++i) {
        auto text = Label::create(Rect(20, 40 + i * 50, 200, 30));
        text->setText("line " + std::to_string(i + 1));
        page->addSubview(text);
        texts.push_back(text);
        pageLayers.insert(&text->layer());
    }
    auto showPage = [&] {
        dial.face->removeFromSuperview();
        window->addSubview(page);
        auto push = Transition::animation();
        push->setType(Transition::Type::Push);
        push->setSubtype(Transition::Subtype::FromRight);
        push->setDuration(1);
        window->layer().addAnimation(push, "page");
    };
    auto showDial = [&] {
        page->removeFromSuperview();
        window->addSubview(dial.face);
    };
    showPage();
    clock.advance(2);
    frame();
    showDial();
    PreparedLayers::set(window->layer().shared_from_this(), { page->layer().shared_from_this() });
    for (int i = 0; i < 3; ++i)
        frame();
    // A change while it is away is made into its pictures before it comes in.
    texts[2]->setText("changed while away");
    frame();
    showPage();
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        auto image = frame();
        for (const Layer* drawn : drawnLayers())
            EXPECT_EQ(pageLayers.count(drawn), 0u);
        EXPECT_LE(largestDifference(image, fullRedraw()), 3);
    }
    // Back to the dial, and the page changes just as it comes in again: it
    // shows the change, not the picture made before it.
    clock.advance(2);
    showDial();
    for (int i = 0; i < 3; ++i)
        frame();
    texts[4]->setText("changed as it came");
    showPage();
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        auto image = frame();
        EXPECT_LE(largestDifference(image, fullRedraw()), 3);
    }
    PreparedLayers::clear(window->layer());
}

// A screen drawn as a desktop window is: each frame only where something
// changed, over what the frame before left in the same pixels.
struct KeptScreen {
    Compositor compositor { Window::rootLayers };
    double scale { Screen::mainScreen().scale() };
    Size size { Screen::mainScreen().bounds().size };
    DeviceBox area { 0, 0, int(std::lround(size.width* scale)), int(std::lround(size.height* scale)) };
    CairoSurface target { cairo_image_surface_create(CAIRO_FORMAT_ARGB32, area.x1, area.y1) };

    // Answers a copy of the screen after the frame.
    ImagePtr frame()
    {
        compositor.prepareFrame();
        auto boxes = compositor.collectDamage(scale, area);
        {
            GraphicsContext context(target.get(), scale);
            compositor.drawDamage(context, scale, area, boxes);
        }
        cairo_surface_flush(target.get());
        return Image::render(
            size, scale,
            [&](GraphicsContext& g) {
                cairo_t* cr = g.cairo();
                cairo_identity_matrix(cr);
                cairo_set_source_surface(cr, target.get(), 0, 0);
                cairo_paint(cr);
            },
            true);
    }
};

// A transition started on a layer shown whole and opaque takes its first
// picture from the pixels the screen shows, at the next frame: nothing is
// drawn for it when it is added, and what changes after that is not in it.
// A layer that shows what lies under it is drawn at once, as before.
TEST_F(RetainedFixture, ATransitionStartsFromTheScreensPixelsWithoutDrawingWhenAdded)
{
    KeptScreen screen;
    struct Case {
        const char* name;
        Layer* layer;
        bool fromScreen;
    };
    const Case cases[] = {
        { "the window", &window->layer(), true },
        { "the dial's face, not opaque", &dial.face->layer(), false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (int i = 0; i < 3; ++i) {
            clock.advance(1);
            screen.frame();
        }
        auto expected = LayerRenderer::snapshotForTransition(*c.layer);
        uint64_t drawnBefore = LayerRenderer::snapshotsDrawn();
        auto push = Transition::animation();
        push->setType(Transition::Type::Push);
        push->setSubtype(Transition::Subtype::FromRight);
        push->setDuration(0.5);
        c.layer->addAnimation(push, "page");
        EXPECT_EQ(LayerRenderer::snapshotsDrawn() - drawnBefore, c.fromScreen ? 0u : 1u);
        // The new appearance, set after the transition starts.
        dial.numerals[3]->setText(std::string("III ") + c.name);
        dial.hourHand->setBackgroundColor(c.fromScreen ? Color(0.3, 0.5, 0.3) : Color(0.5, 0.3, 0.3));
        clock.advance(1.0 / 60);
        auto image = screen.frame();
        EXPECT_EQ(LayerRenderer::snapshotsDrawn() - drawnBefore, c.fromScreen ? 0u : 1u);
        auto active = c.layer->activeTransition(currentMediaTime());
        ASSERT_TRUE(active);
        EXPECT_LE(largestDifference(active->before, expected), 3);
        EXPECT_LE(largestDifference(image, fullRedraw()), 3);
        clock.advance(1);
        screen.frame();
    }
}

TEST_F(RetainedFixture, EverySlideDrawnStraightOntoTheScreenMatchesAFullRedraw)
{
    for (int i = 0; i < 3; ++i)
        frame();
    // A page with an opaque background inside the window, holding the face.
    auto page = View::create(Rect(10, 40, 300, 320));
    page->setBackgroundColor(Color::fromHex(0x304050));
    window->addSubview(page);
    dial.face->setFrame(dial.face->frame().offsetBy(-10, -40));
    page->addSubview(dial.face);
    for (int i = 0; i < 3; ++i)
        frame();
    struct Slide {
        Layer* layer;
        Transition::Type type;
        Transition::Subtype subtype;
        bool straight; // drawn onto the screen, with no picture of the slide
    };
    // The screen, an opaque page in it, and a page with clear parts that lies
    // off its origin, each way in and out, while a hand turns under the slide.
    const Slide slides[] = {
        { &window->layer(), Transition::Type::Push, Transition::Subtype::FromRight, true },
        { &window->layer(), Transition::Type::Push, Transition::Subtype::FromTop, true },
        { &window->layer(), Transition::Type::MoveIn, Transition::Subtype::FromLeft, true },
        { &window->layer(), Transition::Type::Reveal, Transition::Subtype::FromBottom, true },
        { &page->layer(), Transition::Type::Push, Transition::Subtype::FromRight, true },
        { &page->layer(), Transition::Type::Reveal, Transition::Subtype::FromTop, true },
        { &dial.face->layer(), Transition::Type::Push, Transition::Subtype::FromLeft, false },
        { &dial.face->layer(), Transition::Type::Reveal, Transition::Subtype::FromRight, false },
    };
    int minute = 0;
    for (const auto& slide : slides) {
        SCOPED_TRACE(&slide - slides);
        dial.numerals[3]->setText(std::to_string(&slide - slides));
        auto animation = Transition::animation();
        animation->setType(slide.type);
        animation->setSubtype(slide.subtype);
        animation->setDuration(0.2);
        slide.layer->addAnimation(animation, "slide");
        for (int i = 0; i < 4; ++i) {
            SCOPED_TRACE(i);
            turnMinuteHand(minute += 7);
            uint64_t made = LayerRenderer::slidePicturesMade();
            auto image = frame();
            EXPECT_EQ(LayerRenderer::slidePicturesMade() == made, slide.straight);
            ASSERT_TRUE(slide.layer->activeTransition(currentMediaTime()));
            EXPECT_LE(largestDifference(image, fullRedraw()), 3);
        }
        clock.advance(1);
        frame();
    }
}

// A page painted over whole, by a screen with an opaque background or
// picture or by a backdrop that blurs it, stops asking for frames while its
// hand turns under it, as a page off the window does; it moves on at the
// frame that uncovers it. A screen that leaves part of it in sight does not
// stop it.
TEST_F(RetainedFixture, AnAnimatedPageCoveredWholeAsksForNoFramesUntilUncovered)
{
    class OpaquePicture : public View {
    public:
        using View::View;

    protected:
        void drawRect(const Rect& rect) override
        {
            currentContext()->setFillColor(Color(0.2, 0.3, 0.4));
            currentContext()->fillRect(rect);
        }
    };
    struct Cover {
        const char* name;
        std::function<std::shared_ptr<View>(const Rect&)> make;
        bool hides;
    };
    const Rect whole = window->bounds();
    const Cover covers[] = {
        { "opaque background",
            [](const Rect& frame) {
                auto view = View::create(frame);
                view->setBackgroundColor(Color::black());
                return view;
            },
            true },
        { "opaque picture",
            [](const Rect& frame) {
                auto view = std::make_shared<OpaquePicture>(frame);
                view->setOpaque(true);
                return std::shared_ptr<View>(view);
            },
            true },
        { "backdrop",
            [](const Rect& frame) {
                auto backdrop = BackdropLayer::layer();
                backdrop->setBlurStyle(BlurEffectStyle::Light);
                return std::make_shared<View>(frame, backdrop);
            },
            true },
        { "the bottom half of an opaque background",
            [](const Rect& frame) {
                auto view = View::create(Rect(frame.x(), frame.midY(), frame.width(), frame.height() / 2));
                view->setBackgroundColor(Color::black());
                return view;
            },
            false },
    };
    auto turn = BasicAnimation::animating(TransformPart::Rotation);
    turn->setFromValue(0.0);
    turn->setToValue(2 * M_PI);
    turn->setDuration(4);
    turn->setRepeatCount(Animation::repeatForever);
    dial.hourHand->layer().addAnimation(turn, "turn");
    for (const Cover& cover : covers) {
        SCOPED_TRACE(cover.name);
        frame();
        ASSERT_TRUE(host.compositor().showsMotion());
        auto screen = cover.make(whole);
        window->addSubview(screen);
        frame();
        frame();
        EXPECT_EQ(host.compositor().showsMotion(), !cover.hides);
        double now = currentMediaTime();
        if (cover.hides) {
            EXPECT_NE(host.compositor().nextDueTime(now), std::optional<double>(now));
            EXPECT_FALSE(host.compositor().needsRedraw());
        }
        screen->removeFromSuperview();
        EXPECT_TRUE(host.compositor().needsRedraw());
        auto image = frame();
        EXPECT_TRUE(host.compositor().showsMotion());
        EXPECT_LE(largestDifference(image, fullRedraw()), 2);
    }
}

// A backdrop drawn again for a change above it, over the same pixels, draws
// the blur it made of them; a change under it makes the blur anew, and each
// frame shows what a full redraw shows.
TEST_F(RetainedFixture, ABackdropBlursAnewOnlyWhenWhatLiesUnderItChanges)
{
    auto backdrop = BackdropLayer::layer();
    backdrop->setBlurStyle(BlurEffectStyle::Dark);
    auto strip = std::make_shared<View>(Rect(0, 0, window->bounds().width(), 50), backdrop);
    window->addSubview(strip);
    auto badge = View::create(Rect(10, 10, 30, 30));
    strip->addSubview(badge);
    struct Step {
        const char* name;
        std::function<void()> change;
        uint64_t blurs;
    };
    auto& sky = static_cast<GradientLayer&>(dial.sky->layer());
    const Step steps[] = {
        { "a badge over it", [&] { badge->setBackgroundColor(Color::red()); }, 0 },
        { "the badge again", [&] { badge->setBackgroundColor(Color::blue()); }, 0 },
        { "the sky under it",
            [&] {
                sky.setColors({ Color::fromHex(0x203020), Color::fromHex(0xe6b98a) });
            },
            1 },
        { "the badge once more", [&] { badge->setBackgroundColor(Color::green()); }, 0 },
    };
    frame();
    frame();
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        uint64_t made = BackdropLayer::blursMade();
        step.change();
        auto image = frame();
        EXPECT_TRUE(drawnLayers().count(backdrop.get()));
        EXPECT_EQ(BackdropLayer::blursMade() - made, step.blurs);
        EXPECT_LE(largestDifference(image, fullRedraw()), 2);
    }
    EXPECT_GT(BackdropLayer::keptBytes(), 0u);
    strip->removeFromSuperview();
    strip.reset();
    backdrop.reset();
    EXPECT_EQ(BackdropLayer::keptBytes(), 0u);
}

// A hand that only fades (with its shadow and its tip) is drawn once into a
// picture painted at each frame's opacity, and shows as the whole redraw
// does; one that fades and turns at once is drawn anew on every frame.
TEST_F(RetainedFixture, AFadingHandIsPaintedFromOnePictureAtEachFramesOpacity)
{
    auto& hand = dial.minuteHand->layer();
    hand.setShadowColor(Color::black());
    hand.setShadowOpacity(0.5);
    hand.setShadowRadius(2);
    hand.setShadowOffset(Size(0, 2));
    turnMinuteHand(10);
    for (int i = 0; i < 3; ++i)
        frame();
    auto fade = BasicAnimation::animating(LayerProperty::Opacity);
    fade->setFromValue(1.0);
    fade->setToValue(0.2);
    fade->setDuration(1);
    hand.addAnimation(fade, "fade");
    hand.setOpacity(0.2);
    for (int i = 0; i < 8; ++i) {
        SCOPED_TRACE(i);
        auto image = frame();
        // Drawn until its picture is made (the frame the fade starts, and
        // the next ones while the face around it takes the frame's budget).
        if (i >= 3) {
            EXPECT_FALSE(drawnLayers().count(&hand));
            EXPECT_FALSE(drawnLayers().count(dial.minuteTip.get()));
        }
        EXPECT_LE(largestDifference(image, fullRedraw()), 2);
    }

    auto turn = BasicAnimation::animating(TransformPart::Rotation);
    turn->setFromValue(0.0);
    turn->setToValue(M_PI);
    turn->setDuration(1);
    hand.addAnimation(turn, "turn");
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        auto image = frame();
        EXPECT_TRUE(drawnLayers().count(&hand));
        EXPECT_LE(largestDifference(image, fullRedraw()), 2);
    }
}

// A face slid aside by an animation (as a page slides for a side menu), with
// a hand turning on it all along, is painted from the pictures of its still
// parts from the first frame of the slide on: none is made anew where the
// slide starts between pixels, and none of them is drawn. A numeral changed
// on the way is drawn at once, and once the slide has stopped, on whole
// points, the frames show what a full redraw shows.
TEST_F(RetainedFixture, AFaceSlidByAnAnimationIsPaintedFromItsPicturesAndNeverStale)
{
    auto turn = BasicAnimation::animating(TransformPart::Rotation);
    turn->setFromValue(0.0);
    turn->setToValue(2 * M_PI);
    turn->setDuration(10);
    dial.hourHand->layer().addAnimation(turn, "turn");
    for (int i = 0; i < 4; ++i)
        frame();
    auto& face = dial.face->layer();
    auto slide = BasicAnimation::animating(LayerProperty::Position);
    slide->setFromValue(face.position());
    slide->setToValue(face.position() + Point(-61, 7));
    slide->setDuration(0.3);
    face.addAnimation(slide, "slide");
    face.setPosition(face.position() + Point(-61, 7));
    std::set<const Layer*> numerals;
    for (const auto& numeral : dial.numerals)
        numerals.insert(&numeral->layer());
    constexpr int kChangedAt = 8;
    for (int i = 0; i < 18; ++i) {
        SCOPED_TRACE(i);
        if (i == kChangedAt)
            dial.numerals[5]->setText("five");
        frame();
        auto drawn = drawnLayers();
        if (i < kChangedAt) {
            EXPECT_EQ(host.compositor().lastFrameStats().madeParts, 0);
            for (const Layer* numeral : numerals)
                EXPECT_FALSE(drawn.count(numeral));
        }
        if (i == kChangedAt) {
            EXPECT_TRUE(drawn.count(&dial.numerals[5]->layer()));
        }
    }
    // The frame it stops on is painted from the pictures as they moved; the
    // next makes them anew where they stand.
    frame();
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        auto image = frame();
        EXPECT_LE(largestDifference(image, fullRedraw()), 2);
    }
}

// A face whose tree moves (a hand that glows) is drawn after the sky's kept
// picture; the sky is not painted under the face's opaque middle, and every
// frame still shows what a full redraw shows: while the face keeps still,
// moves by whole points, is redrawn in another colour or smaller, fades, is
// hidden, gets a shadow, or slides in with its window.
TEST_F(RetainedFixture, APictureIsLeftOutUnderAnOpaquePartPaintedLaterAndEveryFrameStaysWhole)
{
    struct Shade : View {
        using View::View;
        Color colour { 0.9, 0.9, 0.8 };
        double inset { 4 };
        Rect hole = Rect::null();
        void drawRect(const Rect& rect) override
        {
            currentContext()->setFillColor(colour);
            currentContext()->fillEllipse(rect.insetBy(inset, inset));
            if (!hole.isNull())
                currentContext()->clearRect(hole);
        }
    };
    auto face = std::make_shared<Shade>(Rect(30, 80, 260, 260));
    window->addSubview(face);
    auto hand = View::create(Rect(126, 30, 8, 100));
    hand->setBackgroundColor(Color::black());
    face->addSubview(hand);
    auto glow = BasicAnimation::animating(LayerProperty::BackgroundColor);
    glow->setFromValue(Color::black());
    glow->setToValue(Color(0.5, 0.1, 0.1));
    glow->setDuration(100);
    hand->layer().addAnimation(glow, "glow");
    // A part that changed is kept apart for a while before it is painted
    // from a picture again.
    auto settle = [&] {
        for (size_t i = 0; i <= LayerCache::kSettleFrames; ++i)
            frame();
    };
    settle();
    EXPECT_GT(host.compositor().lastFrameStats().coveredPixels, 0);
    // (The frame first: the hand glows on with the time each frame moves on.)
    auto still = frame();
    EXPECT_LE(largestDifference(still, fullRedraw()), 2);

    struct Change {
        const char* name;
        std::function<void()> apply;
        bool covers; // once settled
    };
    std::vector<Change> changes {
        { "moved by whole points", [&] { face->setCenter(face->center() + Point(7, -3)); }, true },
        { "redrawn in another colour",
            [&] {
                face->colour = Color(0.2, 0.5, 0.9, 0.6);
                face->setNeedsDisplay();
            },
            false },
        { "redrawn smaller",
            [&] {
                face->colour = Color(0.8, 0.2, 0.2);
                face->inset = 60;
                face->setNeedsDisplay();
            },
            true },
        // A clear speck inside the face: the sky shows through it.
        { "pierced",
            [&] {
                face->hole = Rect(120.5, 130.5, 0.5, 0.5);
                face->setNeedsDisplay();
            },
            true },
        // (Made anew where it stopped, on whole pixels again.)
        { "moved between pixels", [&] { face->setCenter(face->center() + Point(0.25, 0.5)); }, true },
        { "faded", [&] { face->setAlpha(0.5); }, false },
        { "shown again", [&] { face->setAlpha(1); }, true },
        // (The shadow is drawn under the face, which still covers what lies
        // under both.)
        { "shadowed",
            [&] {
                face->layer().setShadowOpacity(0.8);
                face->layer().setShadowRadius(6);
            },
            true },
        { "hidden", [&] { face->setHidden(true); }, false },
        { "back",
            [&] {
                face->setHidden(false);
                face->layer().setShadowOpacity(0);
                face->setCenter(Point(160, 210));
            },
            true },
    };
    for (const auto& change : changes) {
        SCOPED_TRACE(change.name);
        change.apply();
        for (int i = 0; i < 3; ++i) {
            auto image = frame();
            EXPECT_LE(largestDifference(image, fullRedraw()), 3) << "frame " << i;
        }
        settle();
        auto image = frame();
        EXPECT_LE(largestDifference(image, fullRedraw()), 3) << "settled";
        EXPECT_EQ(host.compositor().lastFrameStats().coveredPixels > 0, change.covers);
    }
    auto push = Transition::animation();
    push->setType(Transition::Type::Push);
    push->setSubtype(Transition::Subtype::FromRight);
    push->setDuration(0.1);
    window->layer().addAnimation(push, "page");
    for (int i = 0; i < 8; ++i) {
        auto image = frame();
        EXPECT_LE(largestDifference(image, fullRedraw()), 3) << "sliding, frame " << i;
    }
}

// A part changed before pages start to slide settles only once they stop:
// the picture around it is not made anew in the middle of the slide, where
// every frame counts, and afterwards it is.
TEST_F(RetainedFixture, APartChangedBeforeASlideSettlesAfterIt)
{
    auto page = View::create(window->bounds());
    PreparedLayers::set(window->layer().shared_from_this(), { page->layer().shared_from_this() });
    auto glow = BasicAnimation::animating(LayerProperty::BackgroundColor);
    glow->setFromValue(Color::black());
    glow->setToValue(Color(0.5, 0.1, 0.1));
    glow->setDuration(100);
    dial.hourHand->layer().addAnimation(glow, "glow");
    for (size_t i = 0; i <= LayerCache::kSettleFrames; ++i)
        frame();
    dial.numerals[3]->setText("III");
    for (size_t i = 0; i < LayerCache::kSettleFrames - 20; ++i)
        frame();
    auto push = Transition::animation();
    push->setType(Transition::Type::Push);
    push->setSubtype(Transition::Subtype::FromRight);
    push->setDuration(1);
    window->layer().addAnimation(push, "page");
    int madeWhileSliding = 0;
    for (int i = 0; window->layer().activeTransition(currentMediaTime() + 1.0 / 60); ++i) {
        auto image = frame();
        if (i >= 3)
            madeWhileSliding += host.compositor().lastFrameStats().madeParts;
        if (i % 10 == 5) {
            EXPECT_LE(largestDifference(image, fullRedraw()), 3) << "sliding, frame " << i;
        }
    }
    EXPECT_EQ(madeWhileSliding, 0);
    int madeAfter = 0;
    for (int i = 0; i < 3; ++i) {
        auto image = frame();
        madeAfter += host.compositor().lastFrameStats().madeParts;
        EXPECT_LE(largestDifference(image, fullRedraw()), 3) << "after, frame " << i;
    }
    EXPECT_GT(madeAfter, 0);
    PreparedLayers::clear(window->layer());
}

// A hidden part asked to redraw itself draws nothing new, so the pictures
// around it stay as they are; shown, it shows its new drawing.
TEST_F(RetainedFixture, AHiddenPartAskedToRedrawChangesNothingUntilItShows)
{
    struct Patch : View {
        using View::View;
        Color colour { 0.2, 0.6, 0.2 };
        void drawRect(const Rect& rect) override
        {
            currentContext()->setFillColor(colour);
            currentContext()->fillRect(rect);
        }
    };
    auto patch = std::make_shared<Patch>(Rect(60, 120, 40, 30));
    dial.face->insertSubviewAtIndex(patch, 0);
    auto glow = BasicAnimation::animating(LayerProperty::BackgroundColor);
    glow->setFromValue(Color::black());
    glow->setToValue(Color(0.5, 0.1, 0.1));
    glow->setDuration(100);
    dial.hourHand->layer().addAnimation(glow, "glow");
    patch->setHidden(true);
    for (size_t i = 0; i <= LayerCache::kSettleFrames; ++i)
        frame();
    uint64_t changes = Layer::changeCount();
    patch->colour = Color(0.9, 0.1, 0.6);
    patch->setNeedsDisplay();
    EXPECT_EQ(Layer::changeCount(), changes);
    for (int i = 0; i < 3; ++i) {
        auto image = frame();
        EXPECT_EQ(host.compositor().lastFrameStats().madeParts, 0) << "frame " << i;
        EXPECT_LE(largestDifference(image, fullRedraw()), 2) << "frame " << i;
    }
    patch->setHidden(false);
    for (int i = 0; i < 3; ++i) {
        auto image = frame();
        EXPECT_LE(largestDifference(image, fullRedraw()), 2) << "shown, frame " << i;
        double scale = image->scale();
        Color shown = image->pixel(int((20 + 80) * scale), int((60 + 135) * scale));
        EXPECT_NEAR(shown.r, 0.9, 0.02) << "shown, frame " << i;
        EXPECT_NEAR(shown.b, 0.6, 0.02) << "shown, frame " << i;
    }
}

// A target that keeps what the frames before drew, as a window does, and
// takes only the damaged boxes of each frame.
TEST_F(RetainedFixture, APageTakenAwayLosesItsPicturesWhenIdleOrShortOfMemory)
{
    struct Case {
        const char* name;
        std::function<void()> release; // the face away, two frames drawn
        bool released;
        bool frameBetween { false };
    };
    const Case cases[] = {
        { "kept", [] {}, false },
        { "memory warning", [] { Application::shared().dispatchDidReceiveMemoryWarning(); }, true },
        { "idle host",
            [&] {
                clock.advance(LayerCache::kKeepSeconds + 1);
                host.compositor().releaseUnusedPictures();
            },
            true },
        { "frame after idle",
            [&] {
                clock.advance(LayerCache::kKeepSeconds + 1);
                frame();
            },
            true, true },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (int i = 0; i < 3; ++i)
            frame();
        dial.face->removeFromSuperview();
        frame();
        frame();
        int64_t kept = host.compositor().keptPixels();
        c.release();
        EXPECT_EQ(host.compositor().keptPixels() < kept, c.released);
        window->addSubview(dial.face);
        auto image = frame();
        EXPECT_EQ(drawnLayers().count(&dial.face->layer()), c.released ? 1u : 0u);
        // The sky stayed on screen: painted from its picture throughout,
        // unless a frame drawn past the age let go the parts of it only
        // ever painted inside the window's picture.
        if (!c.frameBetween) {
            EXPECT_EQ(drawnLayers().count(&dial.sky->layer()), 0u);
        }
        EXPECT_LE(largestDifference(image, fullRedraw()), 3);
    }
}

struct DamageFixture : RetainedFixture {
    double scale = Screen::mainScreen().scale();
    Rect screen = Screen::mainScreen().bounds();
    DeviceBox area { 0, 0, int(std::lround(screen.width() * scale)), int(std::lround(screen.height() * scale)) };
    cairo_surface_t* target = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, area.x1, area.y1);
    std::vector<DeviceBox> boxes;

    ~DamageFixture() override { cairo_surface_destroy(target); }

    ImagePtr damagedFrame()
    {
        clock.advance(1.0 / 60);
        return drawDamagedFrame(host.compositor(), target, scale, area, boxes);
    }
    int64_t damagedPixels() const
    {
        int64_t sum = 0;
        for (const auto& box : boxes)
            sum += box.area();
        return sum;
    }
};

TEST_F(DamageFixture, FramesDrawnOnlyWhereDamagedMatchAFullRedrawThroughEveryKindOfChange)
{
    auto sky = dial.sky;
    auto page = View::create(Rect(0, 40, screen.width(), screen.height() - 40));
    page->setBackgroundColor(Color::fromHex(0x304050));
    auto secondPicture = ImageView::create(dial.picture->image());
    secondPicture->setFrame(Rect(60, 120, 40, 40));
    // A soft round window (a radial gradient mask) over the picture.
    auto roundWindow = GradientLayer::layer();
    roundWindow->setType(GradientLayer::Type::Radial);
    roundWindow->setStartPoint({ 0.5, 0.5 });
    roundWindow->setEndPoint({ 1, 0.5 });
    roundWindow->setColors({ Color::white(), Color(1, 1, 1, 0) });
    roundWindow->setFrame(Rect(10, 10, 20, 20));
    int64_t windowPixels = int64_t(std::ceil(20 * scale + 2)) * int64_t(std::ceil(20 * scale + 2));
    struct Step {
        const char* what;
        std::function<void()> change;
        int64_t mostPixels { 0 }; // what the frame may composite at most, when it matters
        bool unseen { false }; // a change nothing shows: no frame at all
    } steps[] = {
        { "first frame", [] {} },
        { "the minute hand turns", [&] { turnMinuteHand(7); } },
        { "a numeral hides", [&] { dial.numerals[3]->setHidden(true); } },
        { "and shows again, moved",
            [&] {
                dial.numerals[3]->setHidden(false);
                dial.numerals[3]->setCenter(Point(100, 100));
            } },
        { "a numeral's text changes", [&] { dial.numerals[5]->setText("five"); } },
        { "the picture goes", [&] { dial.picture->removeFromSuperview(); } },
        { "a picture comes", [&] { dial.face->addSubview(secondPicture); } },
        { "a round window masks the picture", [&] { secondPicture->layer().setMask(roundWindow); } },
        { "the picture changes behind its window", [&] { secondPicture->setBackgroundColor(Color(0.2, 0.7, 0.3)); },
            windowPixels },
        { "the window moves", [&] { roundWindow->setFrame(Rect(16, 4, 20, 20)); } },
        { "the hands change places", [&] { dial.face->bringSubviewToFront(dial.hourHand.get()); } },
        { "the face fades", [&] { dial.face->setAlpha(0.6); } },
        { "the face moves", [&] { dial.face->setCenter(Point(170, 230)); } },
        { "the sky's colours change",
            [&] {
                static_cast<GradientLayer&>(sky->layer()).setColors({ Color::fromHex(0x305030), Color::black() });
            } },
        { "a tip grows out of its hand", [&] { dial.minuteTip->setFrame(Rect(-10, -20, 24, 30)); } },
        { "the face hides", [&] { dial.face->setHidden(true); } },
        { "and shows", [&] { dial.face->setHidden(false); } },
        { "an opaque page comes over the face", [&] { window->addSubview(page); } },
        { "a numeral changes under it", [&] { dial.numerals[7]->setText("seven"); }, 0, true },
        { "the page goes", [&] { page->removeFromSuperview(); } },
    };
    int wholeFrames = 0;
    for (const auto& step : steps) {
        SCOPED_TRACE(step.what);
        step.change();
        auto image = damagedFrame();
        wholeFrames += damagedPixels() >= area.area();
        EXPECT_EQ(boxes.empty(), step.unseen);
        // Kept pictures are painted over what lies under them: an
        // antialiased edge in one may round a unit apart from the same edge
        // drawn straight onto the window.
        EXPECT_LE(largestDifference(image, fullRedraw()), 1);
        if (step.mostPixels) {
            EXPECT_LE(damagedPixels(), step.mostPixels);
        }
    }
    // The first frame and the sky behind everything: the rest are drawn from
    // their damage (a reference drawn by another compositor must not make
    // every frame whole).
    EXPECT_EQ(wholeFrames, 2);
    // An animation, frame by frame.
    auto turn = BasicAnimation::animating(TransformPart::Rotation);
    turn->setFromValue(0.0);
    turn->setToValue(M_PI);
    turn->setDuration(0.2);
    dial.hourHand->layer().addAnimation(turn, "turn");
    for (int i = 0; i < 15; ++i) {
        SCOPED_TRACE(i);
        auto image = damagedFrame();
        EXPECT_LE(largestDifference(image, fullRedraw()), 1);
    }
}

TEST_F(DamageFixture, WhatIsNotShownCostsNothingAndAHandCostsItsSweep)
{
    damagedFrame();
    damagedFrame();
    EXPECT_TRUE(boxes.empty());
    EXPECT_FALSE(host.compositor().showsMotion());

    // Hidden, inside a hidden view, outside the window: no damage, whatever
    // changes or moves there.
    dial.numerals[0]->setHidden(true);
    damagedFrame();
    dial.numerals[0]->setText("twelve");
    dial.numerals[0]->setCenter(Point(10, 10));
    auto offWindow = View::create(Rect(screen.width() + 50, 0, 40, 40));
    window->addSubview(offWindow);
    offWindow->setBackgroundColor(Color::red());
    auto spin = BasicAnimation::animating(TransformPart::Rotation);
    spin->setFromValue(0.0);
    spin->setToValue(M_PI);
    spin->setDuration(10);
    offWindow->layer().addAnimation(spin, "spin");
    damagedFrame();
    EXPECT_TRUE(boxes.empty());
    EXPECT_FALSE(host.compositor().showsMotion());

    // The minute hand's turn damages the hand where it was and where it is.
    turnMinuteHand(1);
    damagedFrame();
    turnMinuteHand(2);
    damagedFrame();
    EXPECT_GT(damagedPixels(), 0);
    EXPECT_LT(damagedPixels(), area.area() / 10);

    // Under an opaque page, changes show nothing; a page that is not
    // opaque all over (a fade) hides nothing.
    auto page = View::create(Rect(0, 0, screen.width(), screen.height()));
    page->setBackgroundColor(Color::white());
    window->addSubview(page);
    damagedFrame();
    dial.numerals[6]->setText("six");
    turnMinuteHand(20);
    damagedFrame();
    EXPECT_TRUE(boxes.empty());
    page->setAlpha(0.9);
    damagedFrame();
    dial.numerals[6]->setText("VI");
    damagedFrame();
    EXPECT_FALSE(boxes.empty());
    page->removeFromSuperview();
    damagedFrame();

    // An animation that holds its value (the pause in a flash) draws nothing.
    auto hold = BasicAnimation::animating(LayerProperty::Opacity);
    hold->setFromValue(0.5);
    hold->setToValue(0.5);
    hold->setDuration(5);
    dial.picture->layer().addAnimation(hold, "hold");
    damagedFrame();
    damagedFrame();
    EXPECT_TRUE(boxes.empty());
}

// A tree that stood still is passed over whole; a change deep inside it
// (a sublayer of a sublayer) is still found, and its animation's notices
// heard, wherever the tree was moved to in between, and nothing of it once
// it is taken away.
TEST_F(DamageFixture, AChangeDeepInATreePassedOverIsSeenAcrossMovesAndRemoval)
{
    auto& tip = *dial.minuteTip;
    int stops = 0;
    auto flash = [&] {
        auto fade = BasicAnimation::animating(LayerProperty::Opacity);
        fade->setFromValue(1.0);
        fade->setToValue(0.2);
        fade->setDuration(0.1);
        fade->setDidStopHandler([&stops](Animation&, bool finished) { stops += finished; });
        tip.addAnimation(fade, "flash");
    };
    struct Step {
        const char* what;
        std::function<void()> change;
        bool seen { true };
    } steps[] = {
        { "the tip's colour changes", [&] { tip.setBackgroundColor(Color::blue()); } },
        { "the tip flashes", flash },
        { "the hand moves to the sky, turned",
            [&] {
                dial.sky->addSubview(dial.minuteHand);
                turnMinuteHand(10);
            } },
        { "the tip changes there", [&] { tip.setFrame(Rect(-2, -4, 8, 12)); } },
        { "and flashes there", flash },
        { "the hand goes", [&] { dial.minuteHand->removeFromSuperview(); } },
        { "the tip changes off screen", [&] { tip.setBackgroundColor(Color::green()); }, false },
        { "and flashes off screen", flash, false },
        { "the hand comes back to the face, its tip changed at once",
            [&] {
                dial.face->addSubview(dial.minuteHand);
                tip.setBackgroundColor(Color::red());
            } },
    };
    damagedFrame(); // the first, whole
    for (const auto& step : steps) {
        SCOPED_TRACE(step.what);
        // Standing still: the tree is passed over.
        for (int i = 0; i < 2; ++i) {
            damagedFrame();
            ASSERT_TRUE(boxes.empty());
        }
        int stopsBefore = stops;
        step.change();
        auto image = damagedFrame();
        EXPECT_EQ(!boxes.empty(), step.seen);
        EXPECT_LE(largestDifference(image, fullRedraw()), 1);
        // An animation runs its course, frame by frame, and is heard to end.
        bool flashes = tip.animationForKey("flash") != nullptr;
        int moving = 0;
        for (int i = 0; i < 12 && flashes; ++i) {
            moving += host.compositor().showsMotion();
            image = damagedFrame();
            EXPECT_LE(largestDifference(image, fullRedraw()), 1);
        }
        EXPECT_EQ(moving > 0, flashes && step.seen);
        EXPECT_FALSE(host.compositor().showsMotion());
        EXPECT_EQ(stops - stopsBefore, flashes ? 1 : 0);
        EXPECT_FALSE(tip.hasAnimations());
    }
}

// Under a hand that turns frame by frame, the still pictures that open each
// frame (the window with its sky, the face) are painted as one flattened
// picture, made once and painted again on the frames after it; when a still
// layer under the hand changes, the frames show it and the picture is made
// anew once the face's picture is kept again.
TEST_F(DamageFixture, StillPicturesUnderAHandArePaintedAsOneUntilOneOfThemChanges)
{
    auto turn = BasicAnimation::animating(TransformPart::Rotation);
    turn->setFromValue(0.0);
    turn->setToValue(M_PI / 30);
    turn->setDuration(600);
    dial.hourHand->layer().addAnimation(turn, "turn");
    const auto& stats = host.compositor().lastFrameStats();
    // Frames that paint the flattened picture, and those of them that made it.
    auto flattenedFrames = [&](int frames, int& made) {
        int painted = 0;
        for (int i = 0; i < frames; ++i) {
            damagedFrame();
            painted += stats.flattenedParts >= 2 ? 1 : 0;
            made += stats.flattenedMade ? 1 : 0;
        }
        return painted;
    };
    int made = 0;
    // The pictures are kept from the frames after the first, the flattened
    // one after them.
    EXPECT_GE(flattenedFrames(24, made), 16);
    EXPECT_EQ(made, 1);
    EXPECT_FALSE(boxes.empty());
    EXPECT_LE(largestDifference(damagedFrame(), fullRedraw()), 1);
    EXPECT_GE(stats.flattenedParts, 2);
    EXPECT_FALSE(stats.flattenedMade);

    dial.face->setBackgroundColor(Color::fromHex(0x80c0ff));
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_LE(largestDifference(damagedFrame(), fullRedraw()), 1);
        EXPECT_FALSE(stats.flattenedMade);
    }
    // The face's picture is kept again once it has settled.
    made = 0;
    EXPECT_GE(flattenedFrames(int(LayerCache::kSettleFrames) + 30, made), 20);
    EXPECT_GE(made, 1);
    EXPECT_LE(largestDifference(damagedFrame(), fullRedraw()), 1);
    EXPECT_GE(stats.flattenedParts, 2);
    EXPECT_FALSE(stats.flattenedMade);
}

// A hand that turns a step each frame (a second hand's tick) under an
// opaque layer drawn after it: the boxes of each frame differ, and with them
// what the opaque layer is known to cover within them, but the flattened
// picture of the still pictures is made once and painted on the frames
// after it, and every frame shows what a full redraw does.
TEST_F(DamageFixture, StillPicturesUnderAHandTurningUnderACoverArePaintedAsOne)
{
    // Changed lately, the upright minute hand is drawn on its own after the
    // hour hand, and covers what it lies over.
    dial.minuteHand->setBackgroundColor(Color::fromHex(0x206020));
    auto turn = BasicAnimation::animating(TransformPart::Rotation);
    turn->setFromValue(0.0);
    turn->setToValue(M_PI / 12);
    turn->setDuration(1);
    turn->setBeginTime(currentMediaTime() + 0.2);
    dial.hourHand->layer().addAnimation(turn, "turn");
    const auto& stats = host.compositor().lastFrameStats();
    int painted = 0, made = 0, covered = 0;
    for (int i = 0; i < 60; ++i) {
        SCOPED_TRACE(i);
        auto image = damagedFrame();
        painted += stats.flattenedParts >= 2 ? 1 : 0;
        made += stats.flattenedMade ? 1 : 0;
        covered += stats.coveredPixels > 0 ? 1 : 0;
        if (i % 8 == 0) {
            EXPECT_LE(largestDifference(image, fullRedraw()), 1);
        }
    }
    EXPECT_GE(covered, 20);
    EXPECT_GE(painted, 30);
    EXPECT_LE(made, 3);
}

// An overlay over the whole window, clear but for a strip along its top and
// two pins in the rows the turning hand sweeps (one on its way, one off to
// the side), is painted after the hand from its kept picture: only over its
// bands that are not clear, and every frame shows what a full redraw does,
// pins and all.
TEST_F(DamageFixture, AClearOverlayOverATurningHandIsPaintedOnlyWhereItHasInk)
{
    auto overlay = View::create(window->bounds());
    auto strip = View::create(Rect(0, 0, screen.width(), 16));
    strip->setBackgroundColor(Color(0.1, 0.3, 0.8, 0.7));
    overlay->addSubview(strip);
    for (Rect frame : { Rect(157, 150, 6, 6), Rect(280, 152, 6, 6) }) {
        auto pin = View::create(frame);
        pin->setBackgroundColor(Color(0.9, 0.1, 0.1, 0.8));
        overlay->addSubview(pin);
    }
    window->addSubview(overlay);
    auto turn = BasicAnimation::animating(TransformPart::Rotation);
    turn->setFromValue(-M_PI / 4);
    turn->setToValue(M_PI / 4);
    turn->setDuration(1);
    dial.hourHand->layer().addAnimation(turn, "turn");
    const auto& stats = host.compositor().lastFrameStats();
    int leftOut = 0;
    for (int i = 0; i < 40; ++i) {
        SCOPED_TRACE(i);
        auto image = damagedFrame();
        leftOut += stats.clearPixels > 0 ? 1 : 0;
        if (i % 3 == 0) {
            EXPECT_LE(largestDifference(image, fullRedraw()), 1);
        }
    }
    EXPECT_GE(leftOut, 30);
}

// A map's overlay, many screens large, is panned by its frame on every frame
// and its tiles are placed anew on every fourth (as a map lays out its
// overlays), by whole device pixels: the tiles, only moved, are painted from
// the pictures they have, and the overlay, whose tree changes every few
// frames, is not made into one picture of many screens on each layout, only
// to be thrown away a few frames later. Every frame matches a full redraw.
TEST_F(DamageFixture, AnOverlayPannedWithItsTilesPlacedAnewOnEachLayoutMakesNoPicture)
{
    const int columns = 8, rows = 6;
    Size tileSize(screen.width() / 2, screen.height() / 2);
    auto overlay
        = View::create(Rect(-screen.width(), -screen.height(), tileSize.width * columns, tileSize.height * rows));
    std::vector<std::shared_ptr<ImageView>> tiles;
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < columns; ++column) {
            int i = row * columns + column;
            auto rain = Image::render(tileSize, scale, [&](GraphicsContext& g) {
                g.setFillColor(Color(0.1 + 0.1 * column, 0.9 - 0.12 * row, 0.5, 0.6));
                g.fillEllipse(Rect(Point(), tileSize).insetBy(4 + i % 5, 6));
            });
            auto tile = ImageView::create(rain);
            tile->setFrame(Rect(Point(column * tileSize.width, row * tileSize.height), tileSize));
            overlay->addSubview(tile);
            tiles.push_back(tile);
        }
    }
    window->addSubview(overlay);
    const auto& stats = host.compositor().lastFrameStats();
    double nudge = 1 / scale;
    for (int i = 0; i < 40; ++i) {
        SCOPED_TRACE(i);
        overlay->setFrame(overlay->frame().offsetBy(Point(8, 0)));
        if (i % 4 == 0) {
            for (const auto& tile : tiles)
                tile->setFrame(tile->frame().offsetBy(Point(i % 8 ? nudge : -nudge, 0)));
        }
        auto image = damagedFrame();
        EXPECT_LE(largestDifference(image, fullRedraw()), 1);
        // (The pictures of the tiles and of the still dial are made on the
        // first frames.)
        if (i >= 8) {
            EXPECT_EQ(stats.madeParts, 0);
            for (const auto& tile : tiles)
                EXPECT_EQ(std::count(stats.drawnLayers.begin(), stats.drawnLayers.end(), &tile->layer()), 0);
        }
    }
}

// A view drawn anew on every frame, opaque over most of a face (as a map
// panned), over still pictures that open each frame: they are painted as one
// flattened picture, left out where the view covers them, and every frame
// shows what a full redraw shows.
TEST_F(DamageFixture, StillPicturesFlattenedUnderAnOpaqueViewDrawnOnEveryFrameMatchAFullRedraw)
{
    auto map = std::make_shared<Face>(Rect(0, 30, 280, 240));
    map->setBackgroundColor(Color::fromHex(0x3a6040));
    dial.face->addSubview(map);
    const auto& stats = host.compositor().lastFrameStats();
    int flattened = 0;
    for (int i = 0; i < 12; ++i) {
        SCOPED_TRACE(i);
        map->setBackgroundColor(i % 2 ? Color::fromHex(0x3a6040) : Color::fromHex(0x40603a));
        map->setNeedsDisplay();
        auto image = damagedFrame();
        EXPECT_LE(largestDifference(image, fullRedraw()), 1);
        if (stats.flattenedParts >= 2) {
            ++flattened;
            EXPECT_GT(stats.coveredPixels, 0);
        }
    }
    EXPECT_GE(flattened, 6);
}

namespace {

// The screen of a device while it lives.
struct Device {
    std::optional<ScopedDeviceProfile> profile;
    explicit Device(const char* name)
    {
        profile.emplace(*DeviceProfile::named(name));
        Screen::mainScreen().refresh();
    }
    ~Device()
    {
        profile.reset();
        Screen::mainScreen().refresh();
    }
};

// The largest difference of one colour channel between two frames of a
// window, whose pixels are all opaque: the byte left for alpha is not read
// (a frame drawn without alpha leaves it undefined).
int largestOpaqueDifference(const ImagePtr& a, const ImagePtr& b)
{
    if (!a || !b || a->pixelWidth() != b->pixelWidth() || a->pixelHeight() != b->pixelHeight())
        return 255;
    cairo_surface_flush(a->surface());
    cairo_surface_flush(b->surface());
    int worst = 0;
    for (int y = 0; y < a->pixelHeight(); ++y) {
        const auto* p = reinterpret_cast<const uint32_t*>(
            cairo_image_surface_get_data(a->surface()) + y * cairo_image_surface_get_stride(a->surface()));
        const auto* q = reinterpret_cast<const uint32_t*>(
            cairo_image_surface_get_data(b->surface()) + y * cairo_image_surface_get_stride(b->surface()));
        for (int x = 0; x < a->pixelWidth(); ++x)
            for (int shift : { 0, 8, 16 })
                worst = std::max(worst, std::abs(int((p[x] >> shift) & 0xff) - int((q[x] >> shift) & 0xff)));
    }
    return worst;
}

// Fills its bounds with stripes moved by an offset.
class Stripes : public View {
public:
    using View::View;
    double offset { 0 };

protected:
    void drawRect(const Rect&) override
    {
        currentContext()->fillRect(bounds(), Color::fromHex(0x6080A0));
        for (double x = offset - 40; x < bounds().width(); x += 20)
            currentContext()->fillRect(Rect(x, 0, 7.5, bounds().height()), Color::fromHex(0xC0D0E0));
    }
};

// The devices and scales a dial's damaged frames are checked at.
struct DamagedDialCase {
    const char* device;
    double scale;
    bool keepsPictures;

    std::string name() const
    {
        return std::string(device) + " at " + std::to_string(int(scale)) + "x"
            + (keepsPictures ? ", pictures kept" : "");
    }
};
constexpr DamagedDialCase kDamagedDialCases[] = { { "phone-4", 1, false }, { "phone-4", 2, false },
    { "pad-12.9", 1, false }, { "pad-12.9", 2, false }, { "phone-4", 2, true }, { "pad-12.9", 1, true } };

// A dial in a window on the case's device, drawn frame by frame only where
// damaged onto a target that keeps the frame before.
struct DamagedDial {
    Device device;
    ScopedManualClock clock;
    Rect screen = Screen::mainScreen().bounds();
    std::shared_ptr<Window> window = Window::create(screen);
    Dial dial;
    Compositor damaged { Window::rootLayers };
    double scale;
    DeviceBox area { 0, 0, int(std::lround(screen.width() * scale)), int(std::lround(screen.height() * scale)) };
    CairoSurface target { cairo_image_surface_create(CAIRO_FORMAT_ARGB32, area.x1, area.y1) };
    std::vector<DeviceBox> boxes;

    explicit DamagedDial(const DamagedDialCase& c)
        : device(c.device)
        , scale(c.scale)
    {
        window->setBackgroundColor(Color::white());
        window->makeKeyAndVisible();
        dial = makeDial(*window);
        damaged.setKeepsPictures(c.keepsPictures);
    }
    ~DamagedDial()
    {
        window->setHidden(true);
        RunLoop::main().reset();
    }

    ImagePtr frame()
    {
        clock.advance(1.0 / 60);
        return drawDamagedFrame(damaged, target.get(), scale, area, boxes);
    }
    ImagePtr fullRedraw() const { return fullRedrawAt(screen.size, scale); }
};

} // namespace

// Frames drawn only where damaged, with every tree outside the damage passed
// over, show what a full redraw of the same scene shows, pixel for pixel, on
// a phone and a pad at one and two pixels a point; a frame visits only the
// layers that lie under its damage.
TEST(DamagedFrames, MatchAFullRedrawOnPhoneAndPadAtOneAndTwoPixelsAPoint)
{
    // A kept picture is painted over what lies under it: an antialiased
    // edge in it may round a unit apart from the same edge drawn straight
    // onto the window.
    constexpr int kPictureRounding = 1;
    for (const auto& c : kDamagedDialCases) {
        SCOPED_TRACE(c.name());
        DamagedDial scene(c);
        auto& window = scene.window;
        Dial& dial = scene.dial;
        Compositor& damaged = scene.damaged;
        const auto& boxes = scene.boxes;
        Rect screen = scene.screen;
        auto page = View::create(Rect(0, 40, screen.width(), screen.height() - 40));
        page->setBackgroundColor(Color::fromHex(0x304050));
        auto roundWindow = GradientLayer::layer();
        roundWindow->setType(GradientLayer::Type::Radial);
        roundWindow->setStartPoint({ 0.5, 0.5 });
        roundWindow->setEndPoint({ 1, 0.5 });
        roundWindow->setColors({ Color::white(), Color(1, 1, 1, 0) });
        roundWindow->setFrame(Rect(10, 10, 20, 20));

        auto damagedFrame = [&] { return scene.frame(); };
        auto matches = [&](const ImagePtr& frame) {
            EXPECT_LE(largestOpaqueDifference(frame, scene.fullRedraw()), c.keepsPictures ? kPictureRounding : 0);
        };
        auto visited = [&](const std::shared_ptr<View>& view) {
            const auto& layers = damaged.lastFrameStats().visitedLayers;
            return std::find(layers.begin(), layers.end(), &view->layer()) != layers.end();
        };
        struct Step {
            const char* what;
            std::function<void()> change;
        } steps[] = {
            { "first frame", [] {} },
            { "the minute hand turns",
                [&] { dial.minuteHand->setTransform(AffineTransform::makeRotation(7 * M_PI / 30)); } },
            { "a numeral hides", [&] { dial.numerals[3]->setHidden(true); } },
            { "a numeral's text changes", [&] { dial.numerals[5]->setText("five"); } },
            { "a round window masks the picture", [&] { dial.picture->layer().setMask(roundWindow); } },
            { "the window moves", [&] { roundWindow->setFrame(Rect(16, 4, 20, 20)); } },
            { "the face fades", [&] { dial.face->setAlpha(0.6); } },
            { "the face moves", [&] { dial.face->setCenter(Point(170, 230)); } },
            { "a tip grows out of its hand", [&] { dial.minuteTip->setFrame(Rect(-10, -20, 24, 30)); } },
            { "an opaque page comes over the face", [&] { window->addSubview(page); } },
            { "the page goes", [&] { page->removeFromSuperview(); } },
            { "the face shows whole", [&] { dial.face->setAlpha(1); } },
        };
        for (const auto& step : steps) {
            SCOPED_TRACE(step.what);
            step.change();
            matches(damagedFrame());
        }
        // A view that says it is opaque, drawn anew on every frame (as a map
        // is while it pans) inside a clear one over the still dial: the kept
        // picture under it is left out there, and every frame still matches.
        auto holder = View::create(Rect(0, 30, screen.width(), screen.height() - 30));
        auto canvas = std::make_shared<Stripes>(Rect(0.5, 10, screen.width() - 20, screen.height() - 60));
        canvas->setOpaque(true);
        holder->addSubview(canvas);
        window->addSubview(holder);
        for (int i = 0; i < 5; ++i) {
            SCOPED_TRACE(std::string("stripes at ") + std::to_string(i));
            canvas->offset = 3 * i;
            canvas->setNeedsDisplay();
            matches(damagedFrame());
            if (c.keepsPictures && i > 1) {
                EXPECT_GT(damaged.lastFrameStats().coveredPixels, 0);
            }
        }
        holder->removeFromSuperview();
        matches(damagedFrame());
        // The hour hand turns frame by frame; the numerals far from it are
        // not visited.
        auto turn = BasicAnimation::animating(TransformPart::Rotation);
        turn->setFromValue(0.0);
        turn->setToValue(M_PI / 6);
        turn->setDuration(0.5);
        dial.hourHand->layer().addAnimation(turn, "turn");
        for (int i = 0; i < 8; ++i) {
            SCOPED_TRACE(i);
            matches(damagedFrame());
            if (c.keepsPictures) {
                EXPECT_FALSE(boxes.empty());
                EXPECT_TRUE(visited(dial.hourHand));
                EXPECT_FALSE(visited(dial.numerals[6]));
                EXPECT_FALSE(visited(dial.numerals[8]));
            }
        }
    }
}

// A second hand (a picture with a clear edge and a shadow, turned about its
// foot) ticking round the dial, each tick a short animation that holds its
// end: every frame, the one after a tick's end too, shows what a full redraw
// shows, pixel for pixel, on a phone and a pad at one and two pixels a point.
TEST(DamagedFrames, ATickingHandShowsWhatAFullRedrawShowsOnEveryFrame)
{
    for (const auto& c : kDamagedDialCases) {
        SCOPED_TRACE(c.name());
        DamagedDial scene(c);
        auto picture = Image::render(Size(6, 120), 1, [](GraphicsContext& g) {
            g.setFillColor(Color::fromHex(0xc02020));
            g.fillRect(Rect(2, 2, 2, 116));
        });
        auto hand = ImageView::create(picture);
        hand->setFrame(Rect(137, 20, 6, 120));
        hand->layer().setAnchorPoint(Point(0.5, 1));
        hand->setCenter(Point(140, 140));
        hand->layer().setShadowColor(Color::black());
        hand->layer().setShadowOffset({ 1, 1 });
        hand->layer().setShadowOpacity(1);
        hand->layer().setShadowRadius(1);
        scene.dial.face->addSubview(hand);

        scene.frame();
        scene.frame();
        // Ticks of seven and a half degrees, each over a few frames.
        for (int tick = 1; tick <= 12; ++tick) {
            SCOPED_TRACE("tick " + std::to_string(tick));
            auto turn = BasicAnimation::animating(TransformPart::Rotation);
            turn->setFromValue((tick - 1) * M_PI / 24);
            turn->setToValue(tick * M_PI / 24);
            turn->setDuration(0.05);
            turn->setFillMode(FillMode::Both);
            turn->setRemovedOnCompletion(false);
            hand->layer().addAnimation(turn, "tick");
            for (int i = 0; i < 4; ++i) {
                SCOPED_TRACE(i);
                auto frame = scene.frame();
                EXPECT_LE(largestOpaqueDifference(frame, scene.fullRedraw()), c.keepsPictures ? 1 : 0);
            }
        }
    }
}

// A side menu opened under a page that slides aside as a whole (its rows
// made as it opens, a blur over its header, an opaque picture over the whole
// window behind it): drawn only where damaged, each frame of the slide shows
// what a full redraw shows, pixel for pixel, on phone and pad at one and two
// pixels a point. What the page still covers is not drawn: on the slide's first frame the
// rows' texts under it are passed over, and they are drawn once in sight.
TEST(DamagedFrames, ASideMenuIsDrawnOnlyWhereThePageSlidingOffItShowsIt)
{
    struct Case {
        const char* device;
        double scale;
    } cases[] = { { "phone-4", 1 }, { "phone-4", 2 }, { "pad-12.9", 1 }, { "pad-12.9", 2 } };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.device) + " at " + std::to_string(int(c.scale)) + "x");
        Device device(c.device);
        ScopedManualClock clock;
        Rect screen = Screen::mainScreen().bounds();
        auto window = Window::create(screen);
        window->setBackgroundColor(Color::white());
        window->makeKeyAndVisible();
        auto page = View::create(screen);
        page->setBackgroundColor(Color::fromHex(0x304050));
        auto title = Label::create(Rect(20, 60, 200, 30));
        title->setText("Forecast");
        title->setTextColor(Color::white());
        page->addSubview(title);
        window->addSubview(page);

        Compositor damaged(Window::rootLayers);
        double scale = c.scale;
        DeviceBox area { 0, 0, int(std::lround(screen.width() * scale)), int(std::lround(screen.height() * scale)) };
        CairoSurface target(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, area.x1, area.y1));
        auto damagedFrame = [&] {
            clock.advance(1.0 / 60);
            std::vector<DeviceBox> boxes;
            return drawDamagedFrame(damaged, target.get(), scale, area, boxes);
        };
        auto fullRedraw = [&] { return fullRedrawAt(screen.size, scale); };
        auto drawn = [&](const Layer& layer) {
            const auto& layers = damaged.lastFrameStats().drawnLayers;
            return std::find(layers.begin(), layers.end(), &layer) != layers.end();
        };
        for (int i = 0; i < 3; ++i)
            damagedFrame();

        // The menu, under the page, and its rows as it opens.
        // The page moves by whole points from frame to frame (a picture
        // placed by an animation is painted on whole pixels).
        constexpr int kSlideFrames = 16;
        double reveal = kSlideFrames * std::round(screen.width() * 0.55 / kSlideFrames);
        auto menu = View::create(screen);
        menu->setBackgroundColor(Color(0.25, 0.25, 0.25));
        auto pattern = std::make_shared<Stripes>(screen);
        pattern->setOpaque(true);
        menu->addSubview(pattern);
        auto table = View::create(Rect(screen.width() - reveal, 0, reveal, screen.height()));
        table->setBackgroundColor(Color(0.25, 0.25, 0.25));
        menu->addSubview(table);
        std::vector<std::shared_ptr<Label>> texts;
        for (int row = 0; row < 6; ++row) {
            auto cell = View::create(Rect(0, 40 + 48.5 * row, reveal, 48));
            auto text = Label::create(Rect(15, 10, reveal * 0.6, 28));
            text->setText("Place " + std::to_string(row));
            text->setTextColor(Color::white());
            cell->addSubview(text);
            auto mark = View::create(Rect(reveal - 30, 14, 20, 20));
            mark->setBackgroundColor(Color::fromHex(0xe0a030));
            cell->addSubview(mark);
            table->addSubview(cell);
            texts.push_back(text);
        }
        auto blur = BackdropLayer::layer();
        blur->setBlurStyle(BlurEffectStyle::Dark);
        auto header = std::make_shared<View>(Rect(0, 0, reveal, 40), blur);
        table->addSubview(header);
        window->insertSubviewBelowSubview(menu, page.get());
        auto slide = BasicAnimation::animating(LayerProperty::Position);
        Point from = page->layer().position();
        slide->setFromValue(from);
        slide->setToValue(from - Point(reveal, 0));
        slide->setDuration(kSlideFrames / 60.0);
        page->layer().addAnimation(slide, "slide");
        page->layer().setPosition(from - Point(reveal, 0));
        std::set<const Layer*> textsDrawn;
        for (int i = 0; i < kSlideFrames + 2; ++i) {
            SCOPED_TRACE(i);
            auto image = damagedFrame();
            EXPECT_EQ(largestOpaqueDifference(image, fullRedraw()), 0);
            if (i == 0) {
                EXPECT_TRUE(drawn(table->layer()));
            }
            for (const auto& text : texts) {
                if (i == 0) {
                    EXPECT_FALSE(drawn(text->layer()));
                }
                if (drawn(text->layer()))
                    textsDrawn.insert(&text->layer());
            }
        }
        EXPECT_EQ(textsDrawn.size(), texts.size());
        window->setHidden(true);
        RunLoop::main().reset();
    }
}

// A view moved by its frame, or a layer moved by a position, anchor, depth
// or transform written by key path (as a map lays out the tiles of an
// overlay on each pan), changes only where it is placed: its own drawing and
// its tree keep their versions, so the picture kept of it is painted moved
// instead of made anew. A new size is a change of its own.
TEST(LayerPlacement, MovingAViewLeavesItsOwnDrawing)
{
    struct Case {
        const char* what;
        std::function<void(View&)> change;
        bool drawingChanges;
    };
    const Case cases[] = {
        { "frame moved by whole pixels", [](View& v) { v.setFrame(v.frame().offsetBy(Point(8, -3))); }, false },
        { "frame moved between pixels", [](View& v) { v.setFrame(v.frame().offsetBy(Point(0.5, 0))); }, false },
        { "position by key path", [](View& v) { v.layer().setValueForKeyPath("position", Point(1, 2)); }, false },
        { "position.x by key path", [](View& v) { v.layer().setValueForKeyPath("position.x", 7.0); }, false },
        { "position as a property", [](View& v) { v.layer().setValue(LayerProperty::Position, Point(3, 4)); }, false },
        { "anchor by key path", [](View& v) { v.layer().setValueForKeyPath("anchorPoint", Point(0, 0)); }, false },
        { "depth by key path", [](View& v) { v.layer().setValueForKeyPath("zPosition", 2.0); }, false },
        { "turn by key path", [](View& v) { v.layer().setValueForKeyPath("transform.rotation.z", 0.3); }, false },
        { "frame resized", [](View& v) { v.setFrame(Rect(v.frame().origin, Size(41, 40))); }, true },
        { "bounds moved by key path", [](View& v) { v.layer().setValueForKeyPath("bounds.origin.x", 5.0); }, true },
    };
    auto disc = Image::render(Size(16, 16), 2, [](GraphicsContext& g) { g.fillEllipse(Rect(2, 2, 12, 12)); });
    for (const auto& c : cases) {
        auto parent = View::create(Rect(0, 0, 200, 200));
        auto tile = ImageView::create(disc);
        tile->setFrame(Rect(10.5, 20, 40, 40));
        parent->addSubview(tile);
        uint64_t own = tile->layer().ownVersion(), tree = tile->layer().treeVersion();
        uint64_t outer = tile->layer().outerVersion(), parentTree = parent->layer().treeVersion();
        c.change(*tile);
        EXPECT_GT(tile->layer().outerVersion(), outer) << c.what;
        EXPECT_GT(parent->layer().treeVersion(), parentTree) << c.what;
        EXPECT_EQ(tile->layer().ownVersion() > own, c.drawingChanges) << c.what;
        EXPECT_EQ(tile->layer().treeVersion() > tree, c.drawingChanges) << c.what;
    }
}
