/*
 * Checks fonts and text layout in two ways: by asking for sizes, lines and glyph runs, and by
 * drawing into small images and looking at the pixels. Images are rendered at scale 1, so pixel
 * positions can be compared with points. The alignment checks go through renderText and inkBox,
 * which turn a string into the box of its ink. Limits are loose enough for blank space beside
 * glyphs and for soft edges, and the family and glyph checks depend on the installed fonts.
 */
#include "platform/gfx/GraphicsContext.h"
#include "platform/gfx/TextLayout.h"

#include <cmath>
#include <gtest/gtest.h>
#include <numbers>
#include <pango/pango.h>

using namespace zx;

namespace {

// The pixel box of everything with noticeable ink; null when nothing was drawn.
Rect inkBox(const Image& image, double threshold = 0.3)
{
    // Starts from a null box, so an image without ink can be told from one with ink at the origin.
    // Each pixel counts as a 1 by 1 square: ink in the last column of a 300 wide image gives a
    // maxX of 300.
    Rect box = Rect::null();
    for (int y = 0; y < image.pixelHeight(); ++y)
        for (int x = 0; x < image.pixelWidth(); ++x)
            if (image.pixel(x, y).a > threshold)
                box = box.unionWith(Rect(x, y, 1, 1));
    return box;
}

ImagePtr renderText(const std::string& text, TextAlignment alignment, Size size = Size(300, 40))
{
    // The rectangle covers the whole image, so alignment is measured from the image's own edges.
    // The other settings keep their defaults: the text wraps by words and does not shrink.
    return Image::render(size, 1, [&](GraphicsContext& ctx) {
        TextLayout::drawInRect(ctx, text, Rect(Point(), size), Font("HelveticaNeue", 20), Color::black(), alignment);
    });
}

}

TEST(Font, NamesMapToWeightsWidthsAndMetrics)
{
    struct Case {
        const char* name;
        int weight;
        bool condensed;
        bool italic;
    } cases[] = {
        { "HelveticaNeue-Light", Font::Light, false, false },
        { "HelveticaNeue-UltraLight", Font::UltraLight, false, false },
        { "HelveticaNeue-Medium", Font::Medium, false, false },
        { "HelveticaNeue-CondensedBold", Font::Bold, true, false },
        { "Helvetica", Font::Regular, false, false },
        { "Helvetica-Bold", Font::Bold, false, false },
        { "Arial", Font::Regular, false, false },
        { "Arial-BoldMT", Font::Bold, false, false },
        { "Futura-CondensedExtraBold", Font::ExtraBold, true, false },
        { "HelveticaNeue-Italic", Font::Regular, false, true },
    };
    for (const Case& c : cases) {
        Font f(c.name, 12);
        EXPECT_EQ(f.weight(), c.weight) << c.name;
        EXPECT_EQ(f.isCondensed(), c.condensed) << c.name;
        EXPECT_EQ(f.isItalic(), c.italic) << c.name;
        // A search rather than an equality, so a family name with further words in it also passes.
        // Whatever family the names in the table ask for, they end up in this one and differ in
        // weight, width and slant.
        EXPECT_NE(f.family().find("DejaVu Sans"), std::string::npos) << c.name;
    }
    EXPECT_NE(Font("Georgia", 12).family().find("Serif"), std::string::npos);
    EXPECT_EQ(Font::boldSystemFont(14).weight(), Font::Bold);
    EXPECT_EQ(Font::systemFont(14).weight(), Font::Regular);

    Font f("HelveticaNeue", 20);
    EXPECT_GT(f.ascender(), 10);
    EXPECT_LT(f.descender(), -2);
    // The descender is negative, so subtracting it adds its depth: 18 and -5 would need a line of
    // at least 23. The 0.01 allows for rounding.
    EXPECT_GE(f.lineHeight() + 0.01, f.ascender() - f.descender());
    EXPECT_NEAR(Font("HelveticaNeue", 40).ascender(), 2 * f.ascender(), 0.5) << "metrics scale with size";

    // A condensed face really is narrower, and a bold one wider, than the regular face.
    double regular = TextLayout::measure("Weather", Font("Helvetica", 20)).width;
    // The condensed face is also the heavier of the two, ExtraBold against Bold, so its narrower
    // result has to come from the condensed width.
    EXPECT_LT(TextLayout::measure("Weather", Font("Futura-CondensedExtraBold", 20)).width,
        TextLayout::measure("Weather", Font("Helvetica-Bold", 20)).width);
    EXPECT_GT(TextLayout::measure("Weather", Font("Helvetica-Bold", 20)).width, regular);
}

TEST(TextLayout, MeasuresWrapsTruncatesAndShrinks)
{
    Font font("HelveticaNeue", 16);
    std::string text = "The quick brown fox jumps over the lazy dog";
    Size line = TextLayout::measure(text, font);
    // The checks below rely on this: the text must be too long for one line at widths of 120 and
    // 200.
    EXPECT_GT(line.width, 200);
    EXPECT_NEAR(line.height, font.lineHeight(), 1.5);

    Size wrapped = TextLayout::measure(text, font, 120);
    EXPECT_LE(wrapped.width, 120);
    EXPECT_GT(wrapped.height, 2.5 * line.height) << "several lines at a narrow width";
    // The same text limited to two lines; the lines beyond are still laid out but do not count
    // towards the height.
    EXPECT_NEAR(TextLayout::measure(text, font, 120, LineBreakMode::WordWrap, 2).height, 2 * line.height, 2);

    for (LineBreakMode mode :
        { LineBreakMode::TruncateTail, LineBreakMode::TruncateMiddle, LineBreakMode::TruncateHead }) {
        TextLayout layout(text, font);
        layout.setLineBreakMode(mode);
        // No line limit is set, yet the truncating modes must stay on one line and shorten it
        // instead of wrapping at this width.
        layout.setWidth(120);
        EXPECT_EQ(layout.lineCount(), 1);
        EXPECT_TRUE(layout.isTruncated());
        EXPECT_LE(layout.size().width, 120);
    }
    TextLayout fits("Short", font);
    fits.setLineBreakMode(LineBreakMode::TruncateTail);
    fits.setWidth(120);
    // The mode alone does not count as truncation; an ellipsis has to have been needed.
    EXPECT_FALSE(fits.isTruncated());

    double size = TextLayout::fittingFontSize(text, font, 200, 8);
    EXPECT_LT(size, 16);
    EXPECT_GE(size, 8);
    // Measured with a new layout, independently of the one that was shrunk step by step.
    EXPECT_LE(TextLayout::measure(text, font.withSize(size)).width, 200);
    // At 8 points the sentence is still far wider than 20, so the search runs down to the minimum
    // and answers it although the text does not fit.
    EXPECT_EQ(TextLayout::fittingFontSize(text, font, 20, 8), 8) << "never below the minimum";
    EXPECT_EQ(TextLayout::fittingFontSize("Hi", font, 200, 8), 16) << "text that fits keeps its size";
}

TEST(TextLayout, AlignmentPlacesInk)
{
    Rect left = inkBox(*renderText("Hello", TextAlignment::Left));
    Rect center = inkBox(*renderText("Hello", TextAlignment::Center));
    Rect right = inkBox(*renderText("Hello", TextAlignment::Right));
    // In an image 300 wide the centre is at 150 and the right edge at 300. Glyphs carry a little
    // blank space at their sides, hence the few pixels of play.
    EXPECT_LT(left.minX(), 5);
    EXPECT_NEAR(center.midX(), 150, 3);
    EXPECT_GT(right.maxX(), 294);
}

TEST(TextLayout, RightToLeftScriptsAlignRightNaturally)
{
    for (const char* text : { "مرحبا بالعالم", "שלום עולם" }) {
        TextLayout layout(text, Font("HelveticaNeue", 20));
        EXPECT_TRUE(layout.isRightToLeft()) << text;
        // Boxes drawn for missing characters are ink as well, so the checks below could pass
        // without a suitable font; this rules that out.
        EXPECT_EQ(layout.unknownGlyphCount(), 0) << text;
        Rect ink = inkBox(*renderText(text, TextAlignment::Natural));
        ASSERT_FALSE(ink.isNull()) << text;
        EXPECT_GT(ink.maxX(), 290) << text << ": natural alignment is on the right";
        // Shows that the text stands at the right rather than filling the width and touching both
        // sides.
        EXPECT_GT(ink.minX(), 100) << text;
        // Pango swaps the sides for right-to-left text and applyParagraph swaps them back; without
        // that, Left would put the ink on the right here.
        Rect forcedLeft = inkBox(*renderText(text, TextAlignment::Left));
        EXPECT_LT(forcedLeft.minX(), 10) << text << ": left means the left side";
    }
    EXPECT_FALSE(TextLayout("Hello", Font()).isRightToLeft());
}

// The direction follows from the text's first strong letter and stays what
// it is while the width, lines, breaking and alignment change.
TEST(TextLayout, TheDirectionOfATextOutlivesChangesOfItsParagraph)
{
    // Digits, the colon and the degree sign have no strong direction. The second text therefore
    // takes its direction from its first Hebrew letter, the third from the H, and the last two,
    // with no letter at all, read as left to right.
    const std::pair<const char*, bool> cases[] = {
        { "مرحبا بالعالم", true },
        { "12:30 שלום", true },
        { "Hello مرحبا", false },
        { "29°", false },
        { "", false },
    };
    for (const auto& [text, rightToLeft] : cases) {
        TextLayout layout(text, Font("HelveticaNeue", 20));
        EXPECT_EQ(layout.isRightToLeft(), rightToLeft) << text;
        layout.setWidth(40);
        layout.setLineBreakMode(LineBreakMode::TruncateTail);
        layout.setMaxLines(1);
        layout.setAlignment(TextAlignment::Right);
        layout.setFont(Font("HelveticaNeue", 9));
        EXPECT_EQ(layout.isRightToLeft(), rightToLeft) << text;
        // The answer above comes from the value kept since construction. A new layout at the
        // smaller size has to work it out for itself and agree.
        EXPECT_EQ(TextLayout(text, Font("HelveticaNeue", 9)).isRightToLeft(), rightToLeft) << text;
    }
}

TEST(TextLayout, ArabicLettersTakeTheirJoinedForms)
{
    // The first letter of a word is drawn in its initial form, not the glyph it has on its own.
    auto firstGlyph = [](const std::string& text) {
        TextLayout layout(text, Font("HelveticaNeue", 20));
        auto runs = layout.glyphRuns();
        EXPECT_FALSE(runs.empty());
        uint32_t id = 0;
        // Glyphs of a right-to-left run are listed from left to right, so the word's first letter
        // is not the first glyph. Cluster 0 finds it by its byte position in the text instead.
        for (const auto& run : runs)
            for (const auto& g : run.glyphs())
                if (g.cluster == 0)
                    id = g.id;
        return id;
    };
    // Both strings open with the same letter; alone it has no neighbour to join and takes its
    // isolated form.
    EXPECT_NE(firstGlyph("سلام"), firstGlyph("س"));
}

TEST(TextLayout, OtherScriptsHaveFontsAndInk)
{
    for (const char* text : { "天气预报", "天気予報", "일기 예보", "พยากรณ์อากาศ", "ამინდის პროგნოზი", "Погода" }) {
        TextLayout layout(text, Font("HelveticaNeue-Light", 20));
        EXPECT_EQ(layout.unknownGlyphCount(), 0) << text;
        Rect ink = inkBox(*renderText(text, TextAlignment::Left));
        ASSERT_FALSE(ink.isNull()) << text;
        // Each text has at least four letters at 20 points, so a single stray mark would be too
        // narrow to pass.
        EXPECT_GT(ink.width(), 40) << text;
    }
}

// Japanese breaks where a word begins, not inside one ("曇 / り"); a run of
// kana too long for the line still wraps.
TEST(TextLayout, JapaneseWrapsBetweenWords)
{
    zx::Font font = zx::Font::systemFont(17);
    struct Case {
        const char* text;
        const char* fitting;
        const char* secondLine;
    };
    // In the first two cases the width has room for 曇 but not for り. Broken between any two
    // letters, り would stand alone on the second line; held together, 曇り moves down whole. In the
    // third the six hiragana just fit as one run and 雨 starts the next line.
    const Case cases[] = { { "おおむね曇り", "おおむね曇", "曇り" }, { "晴れ時々曇り", "晴れ時々曇", "曇り" },
        { "ところにより雨", "ところにより", "雨" } };
    for (const auto& c : cases) {
        zx::TextLayout layout(c.text, font);
        // The extra point keeps rounding from pushing the last letter down.
        layout.setWidth(zx::TextLayout::measure(c.fitting, font).width + 1);
        ASSERT_EQ(layout.lineCount(), 2) << c.text;
        PangoLayoutLine* second = pango_layout_get_line_readonly(layout.pangoLayout(), 1);
        // start_index counts bytes, as substr does: four hiragana of three bytes each put 曇り at
        // 12.
        EXPECT_EQ(std::string(c.text).substr(second->start_index), c.secondLine) << c.text;
    }
    // Twenty hiragana are held in runs of 6, 6, 6 and 2, and a run of six is too wide where only
    // four letters fit. The layout then gives up holding them, and at four letters a line the text
    // takes about five lines.
    zx::TextLayout longKana("ありがとうございますありがとうございます", font);
    double width = zx::TextLayout::measure("ありがと", font).width + 1;
    longKana.setWidth(width);
    EXPECT_GE(longKana.lineCount(), 4);
    EXPECT_LE(longKana.size().width, width);

    // Narrowed below a word and widened again, a label breaks between words again.
    zx::TextLayout label("おおむね曇り", font);
    // Here the held run おおむね is too wide, so the words are broken. Widening must bring the holding
    // back, which works because m_wordsBroken remembers that it was given up.
    label.setWidth(zx::TextLayout::measure("おお", font).width + 1);
    label.setWidth(zx::TextLayout::measure("おおむね曇", font).width + 1);
    ASSERT_EQ(label.lineCount(), 2);
    PangoLayoutLine* second = pango_layout_get_line_readonly(label.pangoLayout(), 1);
    EXPECT_EQ(std::string("おおむね曇り").substr(second->start_index), "曇り");
}

TEST(TextLayout, OutlinedTextHasFillAndStroke)
{
    ImagePtr image = Image::render(Size(120, 60), 1, [](GraphicsContext& ctx) {
        TextLayout layout("OH", Font("Helvetica-Bold", 48));
        layout.drawOutlined(ctx, Point(4, 2), Color::white(), Color::black(), 3);
    });
    // Only nearly opaque pixels count, which leaves out the soft outer edge. With just white and
    // black drawn, the red channel is enough to tell them apart.
    int white = 0, black = 0;
    for (int y = 0; y < image->pixelHeight(); ++y)
        for (int x = 0; x < image->pixelWidth(); ++x) {
            Color c = image->pixel(x, y);
            if (c.a > 0.9 && c.r > 0.9)
                ++white;
            if (c.a > 0.9 && c.r < 0.1)
                ++black;
        }
    EXPECT_GT(white, 50) << "the fill shows inside the letters";
    EXPECT_GT(black, 50) << "the outline surrounds them";
}

TEST(TextLayout, AttributedRunsKeepTheirColours)
{
    AttributedString s;
    AttributedString::Attributes red;
    red.color = Color::red();
    AttributedString::Attributes blueOnYellow;
    blueOnYellow.color = Color::blue();
    blueOnYellow.backgroundColor = Color::yellow();
    blueOnYellow.font = Font("Helvetica-Bold", 30);
    s.append("MMMM", red);
    s.append("MMMM", blueOnYellow);
    TextLayout layout(s, Font("Helvetica", 20));
    EXPECT_GT(layout.size().height, Font("Helvetica", 20).lineHeight()) << "the larger run sets the line height";
    // Black is the colour for text that has none of its own, so the colours looked for below can
    // only come from the attributes.
    ImagePtr image
        = Image::render(Size(300, 50), 1, [&](GraphicsContext& ctx) { layout.draw(ctx, Point(), Color::black()); });
    bool sawRed = false, sawBlue = false, sawYellow = false;
    for (int y = 0; y < image->pixelHeight(); ++y)
        for (int x = 0; x < image->pixelWidth(); ++x) {
            Color c = image->pixel(x, y);
            if (c.a < 0.95)
                continue;
            sawRed |= c.r > 0.9 && c.g < 0.1 && c.b < 0.1;
            sawBlue |= c.b > 0.9 && c.r < 0.1 && c.g < 0.1;
            // Yellow is red and green at full strength. No text has that colour, so it has to be
            // the background.
            sawYellow |= c.r > 0.9 && c.g > 0.9 && c.b < 0.1;
        }
    EXPECT_TRUE(sawRed);
    EXPECT_TRUE(sawBlue);
    EXPECT_TRUE(sawYellow) << "background colour behind the second run";
}

TEST(TextLayout, GlyphsDrawnAlongAnArcTurnWithIt)
{
    // One tall glyph turned a quarter turn by the text matrix lies on its side.
    TextLayout bar("l", Font("Helvetica", 40));
    // front refers into a temporary vector, so the run is copied by value before the vector goes.
    GlyphRun run = bar.glyphRuns().front();
    ImagePtr upright = Image::render(
        Size(80, 80), 1, [&](GraphicsContext& ctx) { run.drawGlyph(ctx, 0, Point(40, 60), Color::black()); });
    ImagePtr turned = Image::render(Size(80, 80), 1, [&](GraphicsContext& ctx) {
        // The move to (40, 40) is part of the matrix, so the glyph is drawn at the origin and
        // turns about that point.
        ctx.setTextMatrix(AffineTransform::makeTranslation(40, 40).rotated(std::numbers::pi / 2));
        run.drawGlyph(ctx, 0, Point(0, 0), Color::black());
    });
    Rect a = inkBox(*upright);
    Rect b = inkBox(*turned);
    ASSERT_FALSE(a.isNull());
    ASSERT_FALSE(b.isNull());
    // Comparing proportions instead of sizes keeps the check free of the exact font: more than
    // twice as high as wide when upright, the reverse after the turn.
    EXPECT_GT(a.height(), 2 * a.width());
    EXPECT_GT(b.width(), 2 * b.height());

    // Glyphs of a word placed around a circle put ink in all four quadrants.
    TextLayout word("ABCDEFGH", Font("Helvetica-Bold", 14));
    auto runs = word.glyphRuns();
    // One font, script and direction give a single run, so the index below walks the whole word.
    ASSERT_EQ(runs.size(), 1u);
    ImagePtr ring = Image::render(Size(100, 100), 1, [&](GraphicsContext& ctx) {
        const auto& glyphs = runs[0].glyphs();
        for (size_t i = 0; i < glyphs.size(); ++i) {
            // Eight glyphs stand 45 degrees apart, clockwise from the top: i = 0 is placed at (50,
            // 15) and i = 2 at (85, 50). Turning each by the same angle points its foot at the
            // centre.
            double angle = 2 * std::numbers::pi * static_cast<double>(i) / static_cast<double>(glyphs.size());
            ctx.setTextMatrix(
                AffineTransform::makeTranslation(50 + 35 * std::sin(angle), 50 - 35 * std::cos(angle)).rotated(angle));
            // Starting half an advance earlier centres the glyph on its spoke.
            runs[0].drawGlyph(ctx, i, Point(-glyphs[i].advance / 2, 0), Color::black());
        }
    });
    // Index 0 is top left, 1 top right, 2 bottom left and 3 bottom right: a pixel at (60, 20) adds
    // 1 and 0 and counts for the top right.
    int quadrants[4] = {};
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 100; ++x)
            if (ring->pixel(x, y).a > 0.5)
                ++quadrants[(x >= 50 ? 1 : 0) + (y >= 50 ? 2 : 0)];
    for (int q = 0; q < 4; ++q)
        EXPECT_GT(quadrants[q], 20) << "quadrant " << q;
    EXPECT_LT(ring->pixel(50, 50).a, 0.1) << "the centre stays empty";
}

TEST(TextLayout, DrawingModesAndShadows)
{
    TextLayout bar("I", Font("Helvetica-Bold", 60));
    // The same glyph is drawn at the same place each time, so a point found in the filled image
    // can be looked up in the others.
    auto render = [&](TextDrawingMode mode, bool shadow) {
        return Image::render(Size(60, 90), 1, [&](GraphicsContext& ctx) {
            ctx.setTextDrawingMode(mode);
            ctx.setLineWidth(1);
            if (shadow)
                ctx.setShadow(Point(0, 10), 0, Color::red());
            bar.draw(ctx, Point(10, 5), Color::black());
        });
    };
    ImagePtr filled = render(TextDrawingMode::Fill, false);
    Rect ink = inkBox(*filled);
    ASSERT_FALSE(ink.isNull());
    Point mid = ink.center();
    EXPECT_GT(filled->pixel(static_cast<int>(mid.x), static_cast<int>(mid.y)).a, 0.9);

    ImagePtr stroked = render(TextDrawingMode::Stroke, false);
    // The middle of the bar lies further from its edges than the half point a stroke of width 1
    // reaches inwards.
    EXPECT_LT(stroked->pixel(static_cast<int>(mid.x), static_cast<int>(mid.y)).a, 0.1) << "only the outline";
    EXPECT_FALSE(inkBox(*stroked).isNull());
    // In this mode draw returns before it hands anything to the context.
    EXPECT_TRUE(inkBox(*render(TextDrawingMode::Invisible, false)).isNull());

    // The shadow shows below the bar's foot, in the shadow colour.
    ImagePtr shadowed = render(TextDrawingMode::Fill, true);
    // The shadow is the bar moved down by 10 without blur, so 5 pixels below the foot lies inside
    // the shadow but outside the bar.
    Color below = shadowed->pixel(static_cast<int>(mid.x), static_cast<int>(ink.maxY()) + 5);
    EXPECT_GT(below.a, 0.9);
    EXPECT_GT(below.r, 0.9);
}
