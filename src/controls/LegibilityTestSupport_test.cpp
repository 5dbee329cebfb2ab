#include "controls/ControlsTestSupport.h"
#include "controls/LegibilityTestSupport.h"
#include "controls/VerticallyAlignedLabel.h"

#include "platform/gfx/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/views/ScrollView.h"

#include <algorithm>

namespace {

struct LegibilityTest : ControlsScreenFixture {
    std::shared_ptr<zx::Label> add(
        const std::string& text, zx::Rect frame, double size = 15, zx::Color color = zx::Color::black())
    {
        auto label = zx::Label::create(frame);
        label->setText(text);
        label->setFont(zx::Font::systemFont(size));
        label->setTextColor(color);
        window->addSubview(label);
        return label;
    }

    static bool has(const std::vector<std::string>& found, const std::string& start)
    {
        return std::any_of(
            found.begin(), found.end(), [&](const std::string& line) { return line.rfind(start, 0) == 0; });
    }
};

TEST_F(LegibilityTest, AScreenReadersCanReadHasNoFinding)
{
    add("Humidity", { 20, 40, 200, 24 });
    add("75%", { 20, 70, 200, 24 });
    EXPECT_EQ(legibility::problems(*window, frame().get()), std::vector<std::string>());
}

TEST_F(LegibilityTest, EachFaultIsFoundAndNamed)
{
    struct Case {
        const char* finding;
        std::function<void(LegibilityTest&)> build;
    };
    const Case cases[] = {
        { "cut: \"Temperature of the water\"",
            [](LegibilityTest& t) {
                t.add("Temperature of the water", { 20, 40, 60, 24 });
            } },
        { "cut: \"Beyond the window\"",
            [](LegibilityTest& t) {
                t.add("Beyond the window", { -30, 40, 200, 24 });
            } },
        { "overlap: \"Humidity\" and \"75%\"",
            [](LegibilityTest& t) {
                t.add("Humidity", { 20, 40, 200, 24 });
                t.add("75%", { 40, 42, 200, 24 });
            } },
        { "small",
            [](LegibilityTest& t) {
                t.add("Feels like", { 20, 40, 200, 24 }, 7);
            } },
        { "contrast",
            [](LegibilityTest& t) {
                t.add("Offline", { 20, 40, 200, 24 }, 15, zx::Color(0.8, 0.8, 0.8));
            } },
        { "over an icon: \"Sunrise\"",
            [](LegibilityTest& t) {
                t.add("Sunrise", { 20, 40, 200, 24 });
                auto icon = zx::ImageView::create(zx::Image::filled({ 20, 20 }, 2, zx::Color::red()));
                icon->setFrame({ 25, 42, 20, 20 });
                t.window->addSubview(icon);
            } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.finding);
        auto views = window->subviews();
        for (const auto& view : views)
            view->removeFromSuperview();
        c.build(*this);
        auto found = legibility::problems(*window, frame().get());
        EXPECT_TRUE(has(found, c.finding)) << ::testing::PrintToString(found);
    }
}

// The day strip's high and low with nothing between them read "48°31°"; a
// space's width apart, or one over the other, they read as two values.
TEST_F(LegibilityTest, TextsWithoutASpaceBetweenThemRunTogether)
{
    struct Case {
        double gap, drop;
        bool together;
    };
    const Case cases[] = { { 0, 0, true }, { 1, 3, true }, { 8, 0, false }, { 0, 20, false } };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "gap " << c.gap << " drop " << c.drop);
        auto views = window->subviews();
        for (const auto& view : views)
            view->removeFromSuperview();
        auto high = add("48°", { 20, 40, 100, 24 });
        high->sizeToFit();
        add("31°", { high->frame().maxX() + c.gap, 40 + c.drop, 100, 24 })->sizeToFit();
        auto shown = legibility::texts(*window);
        ASSERT_EQ(shown.size(), 2u);
        EXPECT_EQ(legibility::detail::runTogether(shown[0], shown[1]), c.together);
    }
}

TEST_F(LegibilityTest, HiddenTextsAndTextsOnABadgeAreLeftAlone)
{
    auto hidden = add("Hidden", { 20, 40, 30, 24 }, 5);
    hidden->setHidden(true);
    auto badge = zx::ImageView::create(zx::Image::filled({ 60, 30 }, 2, zx::Color::black()));
    badge->setFrame({ 100, 100, 60, 30 });
    window->addSubview(badge);
    add("42", { 110, 103, 40, 24 }, 15, zx::Color::white());
    EXPECT_EQ(legibility::problems(*window, frame().get()), std::vector<std::string>());
}

// A strip of tiles wider than the window scrolls: the tile at its edge is
// partly scrolled away and the ones past it are not on the screen.
TEST_F(LegibilityTest, TextsAScrollViewScrollsAwayAreNotCut)
{
    auto strip = zx::ScrollView::create({ 0, 40, window->bounds().width(), 40 });
    strip->setContentSize({ 3 * window->bounds().width(), 40 });
    window->addSubview(strip);
    double w = window->bounds().width();
    for (int i = 0; i < 3; ++i) {
        auto label = zx::Label::create({ w * 0.6 * i, 5, 120, 24 });
        label->setText("Tuesday " + std::to_string(16 + i));
        label->setFont(zx::Font::systemFont(15));
        strip->addSubview(label);
    }
    auto found = legibility::problems(*window, frame().get());
    EXPECT_EQ(found, std::vector<std::string>());
    EXPECT_EQ(legibility::texts(*window).size(), 2u) << "the third tile is scrolled away";
}

// Big bold letters fill most of their box, and a light gloss over the face
// draws them a shade off their own colour: the face round them is still
// what they are measured against.
TEST_F(LegibilityTest, DenseLettersUnderAGlossAreMeasuredAgainstTheFace)
{
    window->setBackgroundColor(zx::Color::fromRGB8(27, 37, 53));
    auto letter = add("M", { 20, 40, 60, 40 }, 34, zx::Color::fromRGB8(139, 185, 225));
    letter->setFont(zx::Font::boldSystemFont(34));
    letter->setTextAlignment(zx::TextAlignment::Center);
    auto gloss = zx::View::create(window->bounds());
    gloss->setBackgroundColor(zx::Color(1, 1, 1, 0.08));
    window->addSubview(gloss);
    EXPECT_EQ(legibility::problems(*window, frame().get()), std::vector<std::string>());
}

// A label that sets its text at the top of a tall area is read where it
// draws it: clear of the icon in the area's middle, and the top row is ink.
TEST_F(LegibilityTest, ATextPlacedAtTheTopIsMeasuredWhereItIsDrawn)
{
    auto label = VerticallyAlignedLabel::create({ 20, 40, 200, 120 });
    label->setVerticalAlignment(VerticallyAlignedLabel::Top);
    label->setText("Partly cloudy");
    label->setFont(zx::Font::systemFont(15));
    window->addSubview(label);
    auto icon = zx::ImageView::create(zx::Image::filled({ 40, 40 }, 2, zx::Color::red()));
    icon->setFrame({ 40, 80, 40, 40 });
    window->addSubview(icon);
    EXPECT_EQ(legibility::problems(*window, frame().get()), std::vector<std::string>());
    auto shown = legibility::texts(*window);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_LT(shown[0].box.maxY(), 62);
}

} // namespace
