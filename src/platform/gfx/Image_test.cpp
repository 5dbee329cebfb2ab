/*
 * Checks images from decoding to drawing, effects, memory reuse and PNG writing, together with the
 * lookup of named assets. The sources are mostly small pictures drawn on the spot, and the results
 * are judged by reading single pixels back or by comparing whole bitmaps with a reference drawn
 * afresh. Sizes are given in points and pixel positions in pixels, so at scale 2 the two differ by
 * a factor of two. Tests that need files work in a temporary folder of their own, and the asset
 * test also changes settings of the shared instance.
 */
#include "platform/gfx/ColorTestSupport.h"
#include "platform/gfx/GraphicsContext.h"
#include "platform/gfx/ImageAssets.h"

#include <cairo.h>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <numbers>
#include <sys/resource.h>
#include <vector>

using namespace zx;
namespace fs = std::filesystem;

namespace {

using colortest::near;

// A 3x2 GIF of two frames written by hand: all red for 0.1 s, then a blue row over a green row for 0.2 s.
// Each pixel code follows a clear code, so the LZW code width stays at 3 bits.
const unsigned char kTwoFrameGif[] = { 0x47, 0x49, 0x46, 0x38, 0x39, 0x61, 0x03, 0x00, 0x02, 0x00, 0x81, 0x00, 0x00,
    0xff, 0x00, 0x00, 0x00, 0x00, 0xff, 0x00, 0xff, 0x00, 0xff, 0xff, 0xff, 0x21, 0xff, 0x0b, 0x4e, 0x45, 0x54, 0x53,
    0x43, 0x41, 0x50, 0x45, 0x32, 0x2e, 0x30, 0x03, 0x01, 0x00, 0x00, 0x00, 0x21, 0xf9, 0x04, 0x00, 0x0a, 0x00, 0x00,
    0x00, 0x2c, 0x00, 0x00, 0x00, 0x00, 0x03, 0x00, 0x02, 0x00, 0x00, 0x02, 0x05, 0x04, 0x41, 0x10, 0x04, 0x51, 0x00,
    0x21, 0xf9, 0x04, 0x00, 0x14, 0x00, 0x00, 0x00, 0x2c, 0x00, 0x00, 0x00, 0x00, 0x03, 0x00, 0x02, 0x00, 0x00, 0x02,
    0x05, 0x0c, 0xc3, 0x50, 0x14, 0x55, 0x00, 0x3b };

std::string_view gifBytes()
{
    // The length is passed explicitly because the data holds zero bytes, the first at index 7,
    // where a C string would end.
    return { reinterpret_cast<const char*>(kTwoFrameGif), sizeof kTwoFrameGif };
}

// A folder removed when the test ends.
struct TempDir {
    fs::path path;
    TempDir()
    {
        // The folder is named after the running test, so this can only be constructed inside a
        // test body: elsewhere there is no current test info. A folder left under the same name is
        // emptied first.
        path = fs::temp_directory_path()
            / ("zx-gfx-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-"
                + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(path);
        fs::create_directories(path);
    }
    ~TempDir() { fs::remove_all(path); }
};

}

TEST(Image, GifFramesDecodeWithTheirDurations)
{
    auto frames = Image::framesFromData(gifBytes());
    // This must stop the test on failure, because the lines below index both frames.
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_EQ(frames[0].image->pixelWidth(), 3);
    EXPECT_EQ(frames[0].image->pixelHeight(), 2);
    EXPECT_NEAR(frames[0].duration, 0.1, 0.001);
    EXPECT_NEAR(frames[1].duration, 0.2, 0.001);
    EXPECT_TRUE(near(frames[0].image->pixel(2, 1), Color::red()));
    EXPECT_TRUE(near(frames[1].image->pixel(0, 0), Color::blue()));
    EXPECT_TRUE(near(frames[1].image->pixel(2, 1), Color::green()));
    ImagePtr first = Image::fromData(gifBytes());
    ASSERT_TRUE(first);
    EXPECT_TRUE(near(first->pixel(0, 0), Color::red())) << "a still image of a GIF is its first frame";
    // Both inputs begin with a genuine signature, so recognising the format is not enough: the
    // failure has to come from decoding what follows it.
    EXPECT_TRUE(Image::framesFromData("GIF89a not really").empty());
    EXPECT_FALSE(Image::fromData("\x89PNG\r\n\x1a\n broken"));
}

TEST(Image, PngRoundTripKeepsPixelsAndScale)
{
    // At scale 2 the 4x3 points become 8x6 pixels, which the loops below cover. The
    // half-transparent left side puts the pixels through premultiplied storage and back, hence the
    // small tolerance.
    ImagePtr original = Image::render(Size(4, 3), 2, [](GraphicsContext& ctx) {
        ctx.fillRect(Rect(0, 0, 2, 3), Color(1, 0, 0, 0.5));
        ctx.fillRect(Rect(2, 0, 2, 3), Color::fromHex(0x336699));
    });
    std::string png = original->pngData();
    ASSERT_GT(png.size(), 8u);
    ImagePtr decoded = Image::fromPNGData(png, 2);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->size(), Size(4, 3));
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 8; ++x)
            EXPECT_TRUE(near(decoded->pixel(x, y), original->pixel(x, y), 0.01)) << x << "," << y;

    TempDir dir;
    std::string path = (dir.path / "out.png").string();
    ASSERT_TRUE(original->writePNG(path));
    // No scale is given here, but the width in pixels is still 8, since scale only affects the
    // size in points.
    ImagePtr loaded = Image::load(path);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->pixelWidth(), 8);
    EXPECT_FALSE(Image::load((dir.path / "missing.png").string()));
}

TEST(Image, NineSliceKeepsCornersUnscaled)
{
    // A 30x30 source: 10 pt red corners, green edges, blue centre.
    ImagePtr source = Image::render(Size(30, 30), 1, [](GraphicsContext& ctx) {
        ctx.fillRect(Rect(0, 0, 30, 30), Color::green());
        ctx.fillRect(Rect(10, 10, 10, 10), Color::blue());
        for (Point p : { Point(0, 0), Point(20, 0), Point(0, 20), Point(20, 20) })
            ctx.fillRect(Rect(p, Size(10, 10)), Color::red());
    });
    ImagePtr card = source->resizable(EdgeInsets::uniform(10));
    ASSERT_TRUE(card->isResizable());
    ImagePtr drawn
        = Image::render(Size(120, 60), 1, [&](GraphicsContext& ctx) { ctx.drawImage(*card, Rect(0, 0, 120, 60)); });
    // Corners stay 10x10 red: red up to x = 9 and from x = 110, green just inside.
    EXPECT_TRUE(near(drawn->pixel(9, 9), Color::red()));
    EXPECT_TRUE(near(drawn->pixel(12, 5), Color::green())) << "the top edge starts right after the corner";
    EXPECT_TRUE(near(drawn->pixel(110, 50), Color::red()));
    EXPECT_TRUE(near(drawn->pixel(108, 50), Color::green()));
    EXPECT_TRUE(near(drawn->pixel(60, 30), Color::blue())) << "the centre stretches";
    EXPECT_TRUE(near(drawn->pixel(60, 5), Color::green()));

    // Stretchable with 10 pt caps: the one-point middle column and row stretch, the rest stays.
    ImagePtr stretch = source->stretchable(10, 10);
    // The far caps are what remains after the near cap and the one-point middle: 30 - 10 - 1 = 19.
    EXPECT_EQ(stretch->capInsets(), EdgeInsets(10, 10, 19, 19));
    ImagePtr wide
        = Image::render(Size(120, 60), 1, [&](GraphicsContext& ctx) { ctx.drawImage(*stretch, Rect(0, 0, 120, 60)); });
    EXPECT_TRUE(near(wide->pixel(5, 5), Color::red()));
    // Between the caps, 120 - 10 - 19 = 91 columns and 60 - 10 - 19 = 31 rows are all filled from
    // source pixel (10, 10), the first blue one.
    EXPECT_TRUE(near(wide->pixel(60, 30), Color::blue())) << "the middle pixel stretched";
    EXPECT_TRUE(near(wide->pixel(95, 5), Color::green())) << "the right cap keeps its own pixels";
    EXPECT_TRUE(near(wide->pixel(115, 55), Color::red()));

    // Without caps the same image stretches its corners.
    ImagePtr stretched
        = Image::render(Size(120, 60), 1, [&](GraphicsContext& ctx) { ctx.drawImage(*source, Rect(0, 0, 120, 60)); });
    // The source grows four times in width and twice in height, so its red corner reaches x = 40
    // and y = 20. With caps this pixel would be green.
    EXPECT_TRUE(near(stretched->pixel(30, 5), Color::red()));
}

TEST(Image, TintRotateScaleCropAndBlur)
{
    ImagePtr bar
        = Image::render(Size(20, 4), 1, [](GraphicsContext& ctx) { ctx.fillRect(Rect(0, 0, 20, 4), Color::black()); });
    ImagePtr tinted = bar->tinted(Color::red());
    EXPECT_TRUE(near(tinted->pixel(5, 2), Color::red()));

    ImagePtr turned = bar->rotated(std::numbers::pi / 2);
    // A quarter turn swaps the sides, so 20x4 becomes 4x20.
    EXPECT_EQ(turned->pixelWidth(), 4);
    EXPECT_EQ(turned->pixelHeight(), 20);

    ImagePtr half = bar->scaledTo(Size(10, 2));
    EXPECT_EQ(half->pixelWidth(), 10);
    EXPECT_TRUE(near(half->pixel(5, 1), Color::black()));

    ImagePtr piece = bar->cropped(Rect(2, 1, 5, 2));
    ASSERT_TRUE(piece);
    EXPECT_EQ(piece->pixelWidth(), 5);
    // A rectangle wholly outside the bitmap gives a null image, not an empty one.
    EXPECT_FALSE(bar->cropped(Rect(40, 40, 2, 2)));

    // A sharp black/white edge softens; the tint lies over everything; saturation 0 greys colours.
    ImagePtr edge = Image::render(Size(40, 10), 1, [](GraphicsContext& ctx) {
        ctx.fillRect(Rect(0, 0, 20, 10), Color::black());
        ctx.fillRect(Rect(20, 0, 20, 10), Color::white());
    });
    ImagePtr soft = edge->blurred(3);
    // Pixels 19 and 20 lie on either side of the edge, so each must have taken on some of the
    // other's colour. Pixel 2 is too far from the edge for a radius of 3 to change it noticeably.
    EXPECT_GT(soft->pixel(19, 5).r, 0.2);
    EXPECT_LT(soft->pixel(20, 5).r, 0.8);
    EXPECT_TRUE(near(soft->pixel(2, 5), Color::black(), 0.05));
    ImagePtr dark = edge->blurred(2, Color::white(0.11, 0.73), 1.8);
    // White keeps 1 - 0.73 = 0.27 of its brightness and the tint adds 0.73 * 0.11, about 0.35 in
    // all. Pixel 35 is far enough from the edge for the blur to leave it white beforehand.
    EXPECT_NEAR(dark->pixel(35, 5).r, 0.27 + 0.73 * 0.11, 0.03);
    ImagePtr red = Image::filled(Size(4, 4), 1, Color::red());
    // A radius of 0 leaves the saturation as the only thing that changes; equal channels mean
    // grey, whatever its brightness.
    ImagePtr grey = red->blurred(0, std::nullopt, 0);
    Color g = grey->pixel(1, 1);
    EXPECT_NEAR(g.r, g.g, 0.01);
    EXPECT_NEAR(g.g, g.b, 0.01);
    EXPECT_TRUE(near(red->lightEffect()->pixel(2, 2), Color(1, 0.3, 0.3, 1), 0.06));
}

TEST(Image, SvgRendersAtTheAskedSize)
{
    std::string svg = R"(<svg xmlns="http://www.w3.org/2000/svg" width="10" height="10" viewBox="0 0 10 10">
        <rect x="0" y="0" width="5" height="10" fill="#ff0000"/></svg>)";
    ImagePtr natural = Image::fromSVGData(svg);
    ASSERT_TRUE(natural);
    EXPECT_EQ(natural->size(), Size(10, 10));
    ImagePtr big = Image::fromSVGData(svg, Size(40, 40), 2);
    ASSERT_TRUE(big);
    // 40 points at scale 2 are 80 pixels, or 8 for each unit of the view box. The 5-unit red
    // rectangle therefore ends at x = 40: x = 10 is inside it and x = 70 is clear.
    EXPECT_EQ(big->pixelWidth(), 80);
    EXPECT_TRUE(near(big->pixel(10, 40), Color::red()));
    EXPECT_LT(big->pixel(70, 40).a, 0.01);
    EXPECT_FALSE(Image::fromSVGData("<svg broken"));
}

TEST(ImageAssets, PicksScaleAndPadVariants)
{
    TempDir dir;
    fs::create_directories(dir.path / "images");
    // Each variant of "sun" gets a width of its own, so the width of the loaded image tells which
    // file was chosen. The pad file is 30 wide, not 40, for that reason.
    auto write = [&](const std::string& name, Size pixels) {
        ImagePtr img = Image::filled(pixels, 1, Color::red());
        ASSERT_TRUE(img->writePNG((dir.path / "images" / name).string()));
    };
    write("sun.png", Size(10, 10));
    write("sun@2x.png", Size(20, 20));
    write("sun@2x~ipad.png", Size(30, 30));
    write("moon@3x.png", Size(30, 30));
    std::ofstream(dir.path / "images" / "drop.svg")
        << R"(<svg xmlns="http://www.w3.org/2000/svg" width="8" height="6"><rect width="8" height="6" fill="blue"/></svg>)";

    ImageAssets& assets = ImageAssets::shared();
    // The instance is shared by the whole process, so its root is kept here and put back at the
    // end; otherwise later tests would look in a folder that no longer exists.
    std::string oldRoot = assets.root();
    assets.setRoot(dir.path.string());
    assets.setScreenScale(2);
    assets.setPad(false);
    ImagePtr sun = Image::named("sun");
    ASSERT_TRUE(sun);
    EXPECT_EQ(sun->pixelWidth(), 20);
    EXPECT_EQ(sun->size(), Size(10, 10));
    // This compares pointers, so a second decode of the same file would fail it even with equal
    // pixels.
    EXPECT_EQ(Image::named("sun.png"), sun) << "the extension may be given, and images are cached";
    ImagePtr moon = Image::named("moon");
    ASSERT_TRUE(moon) << "a larger variant serves when the screen's is missing";
    // At scale 2 the lookup tries 2x, then 1x, then 3x. The 30 pixels found at 3x are shown as 30
    // / 3 = 10 points.
    EXPECT_EQ(moon->size(), Size(10, 10));
    ImagePtr drop = Image::named("drop");
    ASSERT_TRUE(drop);
    EXPECT_EQ(drop->pixelWidth(), 16) << "SVG art renders at the screen's scale";

    assets.setPad(true);
    EXPECT_EQ(Image::named("sun")->pixelWidth(), 30);
    assets.setScreenScale(1);
    // Scale outranks the pad variant: both 1x names are tried before any 2x name, so "sun.png"
    // wins over "sun@2x~ipad.png".
    EXPECT_EQ(Image::named("sun")->pixelWidth(), 10) << "no 1x pad variant: the plain 1x file";

    EXPECT_FALSE(Image::named("missing"));
    EXPECT_FALSE(Image::named("../images/sun")) << "names stay inside the images folder";
    EXPECT_FALSE(Image::named("/etc/passwd"));

    assets.setRoot(oldRoot);
    assets.setPad(false);
}

namespace {

long faultsOfThisThread()
{
    rusage usage {};
    // Counting for this thread alone keeps page faults of other threads out of the measurement.
    getrusage(RUSAGE_THREAD, &usage);
    return usage.ru_minflt;
}

}

// A frame makes and releases several screen-sized pictures; the next
// frame's must reuse their memory instead of faulting every page in again.
TEST(Image, PicturesOfAFrameMadeAgainReuseTheirMemory)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the address sanitizer's allocator keeps freed memory aside instead of handing it out again";
#endif
    Size size(375, 667);
    double scale = 2; // 750 x 1334 pixels: 4 MB, 977 pages each
    auto draw = [&](GraphicsContext& context) { context.fillRect(Rect(Point(), size), Color::white()); };
    // All four pictures are alive at once, so they need four separate blocks of memory, and all
    // are released when the vector goes out of scope on return.
    auto frame = [&] {
        std::vector<ImagePtr> pictures;
        for (int i = 0; i < 4; ++i)
            pictures.push_back(Image::render(size, scale, draw));
        return pictures.size();
    };
    // The heap grows to what a frame needs at once.
    for (int round = 0; round < 3; ++round)
        frame();
    for (int round = 0; round < 3; ++round) {
        long before = faultsOfThisThread();
        EXPECT_EQ(frame(), 4u);
        // Four pictures in new memory would cost about 4 * 977 = 3908 faults. The limit of 300 is
        // below the cost of even one, yet leaves room for unrelated faults.
        EXPECT_LT(faultsOfThisThread() - before, 300) << "round " << round;
    }
}

// A picture drawn again is drawn into the last one's pixels when nothing
// else holds them (neither the image nor its surface), and then shows only
// the new drawing (or, not cleared first, the new drawing over the last);
// a picture held elsewhere, or of another size, is left as it is and a fresh
// one drawn.
TEST(Image, APictureDrawnAgainReusesThePixelsNothingElseHolds)
{
    Size size(40, 30);
    double scale = 2;
    auto drawing = [&](Rect rect, Color color) {
        // The rectangle and colour are captured by copy because the returned function outlives
        // this call's parameters.
        return [rect, color](GraphicsContext& context) { context.fillRect(rect, color); };
    };
    auto red = drawing(Rect(0, 0, 20, 30), Color::red());
    auto blue = drawing(Rect(20, 0, 20, 30), Color::blue());
    // At scale 2 the top edge falls at 7.25 * 2 = 14.5 pixels, so its row is only partly covered.
    // Old pixels left underneath would show through there.
    auto green = drawing(Rect(5.5, 7.25, 10, 10), Color::green());
    // Colours are compared exactly, with no tolerance, so even a faint trace of an earlier drawing
    // counts as a difference.
    auto samePixels = [](const ImagePtr& a, const ImagePtr& b) {
        if (a->pixelWidth() != b->pixelWidth() || a->pixelHeight() != b->pixelHeight())
            return false;
        for (int y = 0; y < a->pixelHeight(); ++y)
            for (int x = 0; x < a->pixelWidth(); ++x)
                if (a->pixel(x, y) != b->pixel(x, y))
                    return false;
        return true;
    };

    ImagePtr first = Image::renderReusing(nullptr, size, scale, red);
    ASSERT_TRUE(first);
    EXPECT_TRUE(samePixels(first, Image::render(size, scale, red)));
    // The plain pointer serves only to recognise the surface later. Taking a reference here would
    // itself count as another holder and prevent reuse.
    cairo_surface_t* pixels = first->surface();

    // Held elsewhere: the held picture stays as it was.
    ImagePtr held = first;
    // Moving gives up this variable's share, so `held` is the only other owner. It also keeps the
    // old surface alive, so a new one cannot appear at the same address and confuse the
    // comparison.
    ImagePtr second = Image::renderReusing(std::move(first), size, scale, blue);
    EXPECT_NE(second->surface(), pixels);
    EXPECT_TRUE(samePixels(held, Image::render(size, scale, red)));
    EXPECT_TRUE(samePixels(second, Image::render(size, scale, blue)));
    // Its surface held elsewhere: likewise.
    cairo_surface_t* surfaceHeld = cairo_surface_reference(held->surface());
    ImagePtr third = Image::renderReusing(std::move(held), size, scale, blue);
    EXPECT_NE(third->surface(), surfaceHeld);
    const unsigned char* corner = cairo_image_surface_get_data(surfaceHeld); // B, G, R, A
    EXPECT_TRUE(corner[0] == 0 && corner[2] == 255 && corner[3] == 255) << "still red";
    // Gives back the reference taken above, after the last read of the pixel data.
    cairo_surface_destroy(surfaceHeld);

    // Held by nothing else: drawn into, cleared first.
    pixels = second->surface();
    // `second` is the sole owner and is moved in, so the same surface must come back, holding
    // nothing of its blue drawing.
    ImagePtr fourth = Image::renderReusing(std::move(second), size, scale, green);
    EXPECT_EQ(fourth->surface(), pixels);
    EXPECT_DOUBLE_EQ(fourth->scale(), scale);
    EXPECT_TRUE(samePixels(fourth, Image::render(size, scale, green)));

    // Not cleared first: drawn over what was there.
    ImagePtr over = Image::renderReusing(std::move(fourth), size, scale, blue, false);
    EXPECT_EQ(over->surface(), pixels);
    // The green and blue rectangles do not overlap, so the expected picture shows both. Had the
    // pixels been cleared, the green one would be missing.
    EXPECT_TRUE(samePixels(over, Image::render(size, scale, [&](GraphicsContext& context) {
        green(context);
        blue(context);
    })));

    // Another size: a fresh picture of that size, clear under the drawing.
    ImagePtr wider = Image::renderReusing(std::move(over), Size(41, 30), scale, green, false);
    // 41 points at scale 2 are 82 pixels, so the old 80-pixel surface cannot serve. The picture
    // must be clear under the drawing although clearing was not asked for.
    EXPECT_EQ(wider->pixelWidth(), 82);
    EXPECT_TRUE(samePixels(wider, Image::render(Size(41, 30), scale, green)));
}

// A picture written to a file reads back with the same pixels as through
// cairo's own PNG writer: every alpha and colour of a translucent picture,
// and an opaque one written without its alpha.
TEST(Image, AWrittenPictureReadsBackAsCairosOwnPNG)
{
    auto translucent = Image::render(Size(64, 40), 2, [](GraphicsContext& ctx) {
        // The strips run from alpha 0 to alpha 1 while red rises and blue falls, so many different
        // alphas meet the rounding of premultiplied colours.
        for (int i = 0; i < 64; ++i)
            ctx.fillRect(Rect(i, 0, 1, 40), Color(i / 63.0, 0.5, 1 - i / 63.0, i / 63.0));
        ctx.fillEllipse(Rect(10, 5, 30, 30));
    });
    auto opaque = Image::render(
        Size(50, 30), 2,
        [](GraphicsContext& ctx) {
            ctx.setFillColor(Color(0.9, 0.7, 0.2));
            ctx.fillEllipse(Rect(5, 5, 40, 20));
        },
        true);
    // Noise compresses poorly: its data runs over several chunks of the file.
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 613, 517);
    uint32_t seed = 12345;
    for (int y = 0; y < 517; ++y) {
        auto* pixels = reinterpret_cast<uint32_t*>(
            cairo_image_surface_get_data(surface) + y * cairo_image_surface_get_stride(surface));
        for (int x = 0; x < 613; ++x) {
            seed = seed * 1664525u + 1013904223u;
            // The first 100 rows are forced to alpha 255 and the rest vary. Taking the remainder
            // by a + 1 keeps level within 0 to a, as premultiplied colour requires, and avoids
            // dividing by zero when a is 0. For a = 200, level is at most 200, and so are a -
            // level and level / 2.
            uint32_t a = (seed >> 24) | (y < 100 ? 0xff : 0), level = ((seed >> 8) & 0xffff) % (a + 1);
            pixels[x] = a << 24 | level << 16 | (a - level) << 8 | level / 2;
        }
    }
    // Cairo has to be told that the pixels were changed directly, or it may go on using what it
    // knew of the surface before.
    cairo_surface_mark_dirty(surface);
    // The image takes over the reference from the creation call, so the surface is not destroyed
    // here.
    auto noise = Image::adopt(surface, 1);
    TempDir dir;
    for (const auto& [name, image] :
        { std::pair { "translucent", translucent }, std::pair { "opaque", opaque }, std::pair { "noise", noise } }) {
        SCOPED_TRACE(name);
        std::string path = (dir.path / (std::string(name) + ".png")).string();
        ASSERT_TRUE(image->writePNG(path));
        auto written = Image::load(path, 2);
        auto throughCairo = Image::fromPNGData(image->pngData(), 2);
        ASSERT_TRUE(written && throughCairo);
        ASSERT_EQ(written->pixelWidth(), throughCairo->pixelWidth());
        ASSERT_EQ(written->pixelHeight(), throughCairo->pixelHeight());
        // Differences are counted and checked once: the noise picture alone has 613 * 517 = 316921
        // pixels, and a failure for each would bury the result.
        int differing = 0;
        for (int y = 0; y < written->pixelHeight(); ++y)
            for (int x = 0; x < written->pixelWidth(); ++x)
                differing += !(written->pixel(x, y) == throughCairo->pixel(x, y));
        EXPECT_EQ(differing, 0);
    }
}
