#include "platform/layers/BasicAnimation.h"
#include "platform/layers/Layer.h"
#include "platform/layers/LayerRenderer.h"

#include "platform/base/Clock.h"
#include "platform/gfx/CairoHandles.h"
#include "platform/gfx/GraphicsContext.h"

#include <algorithm>
#include <cairo.h>
#include <cmath>
#include <cstdint>
#include <functional>
#include <gtest/gtest.h>
#include <set>

using namespace zx;

namespace {

constexpr double kScale = 2;

// A small picture with see-through parts and edges of its own colour, so
// that a pixel drawn twice or an edge fading into clear shows.
ImagePtr picture(int seed)
{
    return Image::render(Size(6, 5), 1, [seed](GraphicsContext& g) {
        for (int y = 0; y < 5; ++y) {
            for (int x = 0; x < 6; ++x) {
                double v = ((x * 7 + y * 3 + seed * 5) % 11) / 10.0;
                g.setFillColor(Color(v, 1 - v, 0.3 + 0.05 * seed, 0.35 + 0.6 * v));
                g.fillRect(Rect(x, y, 1, 1));
            }
        }
    });
}

std::shared_ptr<Layer> pictureLayer(const Rect& frame, ImagePtr image)
{
    auto layer = Layer::layer();
    layer->setFrame(frame);
    layer->setContents(std::move(image));
    return layer;
}

ImagePtr renderAtTestScale(Layer& root)
{
    return LayerRenderer::renderTree(root, root.bounds().size, kScale, currentMediaTime());
}

// The largest difference, in levels of 255, between the premultiplied
// channels of `faded` and those of `whole` times `alpha`.
int worstDifference(const ImagePtr& whole, const ImagePtr& faded, double alpha)
{
    cairo_surface_t* a = whole->surface();
    cairo_surface_t* b = faded->surface();
    int worst = 0;
    for (int y = 0; y < whole->pixelHeight(); ++y) {
        auto* rowA = reinterpret_cast<const uint32_t*>(
            cairo_image_surface_get_data(a) + y * cairo_image_surface_get_stride(a));
        auto* rowB = reinterpret_cast<const uint32_t*>(
            cairo_image_surface_get_data(b) + y * cairo_image_surface_get_stride(b));
        for (int x = 0; x < whole->pixelWidth(); ++x) {
            for (int shift = 0; shift < 32; shift += 8) {
                double expected = ((rowA[x] >> shift) & 0xff) * alpha;
                int got = (rowB[x] >> shift) & 0xff;
                worst = std::max(worst, int(std::lround(std::fabs(expected - got))));
            }
        }
    }
    return worst;
}

// Tiles of 10.5 x 7 points (whole device pixels at scale 2), or of a width
// that ends between device pixels, side by side or overlapping.
struct Grid {
    double width { 10.5 };
    double step { 10.5 };
    double tileAlpha { 1 };
};

std::shared_ptr<Layer> tiles(const Grid& grid)
{
    auto holder = Layer::layer();
    holder->setFrame(Rect(3.5, 2, 40, 30));
    int seed = 0;
    for (int y = 0; y < 3; ++y) {
        for (int x = 0; x < 3; ++x) {
            auto tile = pictureLayer(Rect(x * grid.step, y * 7.0, grid.width, 7), picture(seed++));
            tile->setOpacity(grid.tileAlpha);
            holder->addSublayer(tile);
        }
    }
    return holder;
}

} // namespace

// Faded pictures come out as the same pictures drawn whole and then faded as
// one group, to rounding: a picture alone, tiles laid side by side on whole
// device pixels (each faded again), and where pixels are shared, tiles meeting
// between device pixels or overlapping, and a sublayer that is no picture.
TEST(LayerRenderer, FadedPicturesComeOutAsTheirFadedGroup)
{
    struct Case {
        const char* name;
        std::function<std::shared_ptr<Layer>(double tileAlpha)> build;
        double holderAlpha;
        double tileAlpha;
        // Drawn through a group placed off the target's pixels, a magnified
        // picture may be sampled a level apart.
        int tolerance { 1 };
    };
    const Case cases[] = {
        { "one picture between device pixels, magnified",
            [](double alpha) {
                auto holder = Layer::layer();
                holder->setFrame(Rect(0, 0, 50, 40));
                auto layer = pictureLayer(Rect(3.3, 4.45, 31.7, 22.15), picture(1));
                layer->setOpacity(alpha);
                holder->addSublayer(layer);
                return holder;
            },
            1, 0.7 },
        { "tiles side by side on whole device pixels",
            [](double alpha) {
                return tiles({ 10.5, 10.5, alpha });
            },
            0.8, 0.9 },
        { "tiles meeting between device pixels",
            [](double alpha) {
                return tiles({ 10.3, 10.3, alpha });
            },
            0.8, 1 },
        { "overlapping tiles on whole device pixels",
            [](double alpha) {
                return tiles({ 12, 10.5, alpha });
            },
            0.8, 1, 2 },
        { "pictures reaching beyond their tiles",
            [](double alpha) {
                auto holder = tiles({ 10.5, 10.5, alpha });
                for (const auto& tile : holder->sublayers()) {
                    tile->setContents(Image::filled(Size(14, 9), 1, Color(0.2, 0.7, 0.4, 0.6)));
                    tile->setContentsGravity(ContentsGravity::Center);
                }
                return holder;
            },
            0.8, 1, 2 },
        { "tiles and a coloured sublayer over them",
            [](double alpha) {
                auto holder = tiles({ 10.5, 10.5, alpha });
                auto band = Layer::layer();
                band->setFrame(Rect(5, 5, 20, 4));
                band->setBackgroundColor(Color(0.1, 0.2, 0.8, 0.6));
                holder->addSublayer(band);
                return holder;
            },
            0.8, 1, 2 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto root = Layer::layer();
        root->setFrame(Rect(0, 0, 50, 40));
        auto holder = c.build(1);
        root->addSublayer(holder);
        auto whole = renderAtTestScale(*root);
        holder->removeFromSuperlayer();
        holder = c.build(c.tileAlpha);
        holder->setOpacity(c.holderAlpha);
        root->addSublayer(holder);
        auto faded = renderAtTestScale(*root);
        EXPECT_LE(worstDifference(whole, faded, c.holderAlpha * c.tileAlpha), c.tolerance);
        EXPECT_GT(worstDifference(whole, faded, 1), 20);
    }
}

// A grid of tiles of one colour on whole device pixels, magnified and faded
// twice, shows one faded colour everywhere it covers: no seam where two
// tiles meet and no edge fading towards clear.
TEST(LayerRenderer, AGridOfOneColourFadesEvenly)
{
    auto root = Layer::layer();
    root->setFrame(Rect(0, 0, 50, 40));
    auto holder = Layer::layer();
    holder->setFrame(Rect(3.5, 2, 40, 30));
    holder->setOpacity(0.9);
    root->addSublayer(holder);
    auto colour = Image::filled(Size(4, 4), 1, Color(0.8, 0.3, 0.1, 0.9));
    for (int y = 0; y < 3; ++y) {
        for (int x = 0; x < 3; ++x) {
            auto tile = pictureLayer(Rect(x * 10.5, y * 7.5, 10.5, 7.5), colour);
            tile->setOpacity(0.9);
            holder->addSublayer(tile);
        }
    }
    auto image = renderAtTestScale(*root);
    cairo_surface_t* surface = image->surface();
    std::set<uint32_t> values;
    int covered = 0;
    for (int y = 0; y < image->pixelHeight(); ++y) {
        auto* row = reinterpret_cast<const uint32_t*>(
            cairo_image_surface_get_data(surface) + y * cairo_image_surface_get_stride(surface));
        for (int x = 0; x < image->pixelWidth(); ++x) {
            values.insert(row[x]);
            covered += row[x] != 0;
        }
    }
    EXPECT_EQ(covered, 63 * 45);
    ASSERT_EQ(values.size(), 2u);
    Color shown = image->pixel(10, 10);
    EXPECT_NEAR(shown.a, 0.9 * 0.81, 1.5 / 255);
    EXPECT_NEAR(shown.r, 0.8, 2.0 / 255);
}

// A picture with clear parts, and ink on its edges and corners.
ImagePtr partlyInkedPicture()
{
    return Image::render(Size(64, 48), 1, [](GraphicsContext& g) {
        g.setFillColor(Color(0.9, 0.3, 0.2, 0.8));
        g.fillRect(Rect(3, 5, 6, 4));
        g.setFillColor(Color(0.1, 0.6, 0.9, 1));
        g.fillEllipse(Rect(30, 17, 13, 9));
        g.setFillColor(Color(0.2, 0.8, 0.3, 0.5));
        g.fillRect(Rect(0, 43, 64, 5));
        g.fillRect(Rect(63, 20, 1, 1));
        g.fillRect(Rect(24, 0, 1, 1));
    });
}

// The whole picture magnified by cairo into the layer's frame, placed by the layer's transformation.
ImagePtr wholePictureMagnified(const ImagePtr& image, Layer& root, Layer& layer, double alpha)
{
    return Image::render(root.bounds().size, kScale, [&](GraphicsContext& g) {
        cairo_t* cr = g.cairo();
        AffineTransform t = layer.transformToSuperlayer();
        cairo_matrix_t m;
        cairo_matrix_init(&m, t.a, t.b, t.c, t.d, t.tx, t.ty);
        cairo_transform(cr, &m);
        Rect b = layer.bounds();
        cairo_rectangle(cr, b.x(), b.y(), b.width(), b.height());
        cairo_clip(cr);
        cairo_translate(cr, b.x(), b.y());
        cairo_scale(cr, b.width() / image->pixelWidth(), b.height() / image->pixelHeight());
        cairo_set_source_surface(cr, image->surface(), 0, 0);
        cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
        cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);
        cairo_paint_with_alpha(cr, alpha);
    });
}

// A picture shown much larger than its pixels is drawn only where it has
// ink; it comes out as the whole picture magnified, to rounding, also faded
// and placed between device pixels, with ink on its edges.
TEST(LayerRenderer, AMagnifiedPictureWithClearPartsComesOutWhole)
{
    auto image = partlyInkedPicture();
    struct Case {
        Rect frame;
        double alpha;
    };
    for (const Case& c : { Case { Rect(2.3, 3.45, 171.7, 97.15), 1 }, Case { Rect(2, 3, 160, 96), 0.7 },
             Case { Rect(1.1, 0.6, 64.4, 48.3), 1 } }) {
        SCOPED_TRACE(c.frame.width());
        auto root = Layer::layer();
        root->setFrame(Rect(0, 0, 180, 110));
        auto layer = pictureLayer(c.frame, image);
        layer->setOpacity(c.alpha);
        root->addSublayer(layer);
        auto drawn = renderAtTestScale(*root);
        EXPECT_LE(worstDifference(wholePictureMagnified(image, *root, *layer, c.alpha), drawn, 1), 1);
    }
}

// A marker on a clear ground, as a dial's turning hour marker: clear along
// its edges, with ink in the blocks there.
ImagePtr markerPicture()
{
    return Image::render(Size(64, 48), 1, [](GraphicsContext& g) {
        g.setFillColor(Color(0.7, 0.5, 0.1, 0.9));
        g.fillRect(Rect(40, 2, 4, 2));
        g.fillRect(Rect(61, 30, 1, 1));
        g.setFillColor(Color(0.9, 0.3, 0.2, 0.8));
        g.fillRect(Rect(12, 11, 9, 6));
        g.setFillColor(Color(0.1, 0.6, 0.9, 1));
        g.fillEllipse(Rect(30, 17, 13, 9));
        g.setFillColor(Color(0.2, 0.8, 0.3, 0.5));
        g.fillRect(Rect(14, 34, 36, 3));
        g.fillRect(Rect(51, 12, 1, 1));
    });
}

// Turned or mirrored, a magnified picture with clear parts comes out as the
// whole picture drawn so: at angles near none, between the axes and past a
// half turn, faded, and magnified just enough to be clipped to its ink; one
// with ink on its edges too. Within 2 levels: cairo samples a picture turned
// between pixels in steps from where each clipped row starts, and drawing
// the whole picture moved by whole device pixels differs from itself as much.
TEST(LayerRenderer, ATurnedOrMirroredMagnifiedPictureWithClearPartsComesOutWhole)
{
    struct Case {
        ImagePtr image;
        Rect frame;
        AffineTransform transform;
        double alpha;
    };
    const Rect large(30.3, 20.45, 140, 105);
    auto marker = markerPicture();
    const Case cases[] = {
        { marker, large, AffineTransform::makeRotation(0.002), 1 },
        { marker, large, AffineTransform::makeRotation(0.3), 1 },
        { marker, large, AffineTransform::makeRotation(-M_PI / 4), 0.6 },
        { marker, large, AffineTransform::makeRotation(2.5), 1 },
        { marker, large, AffineTransform::makeScale(-1, 1), 1 },
        { marker, large, AffineTransform::makeRotation(1.1).concat(AffineTransform::makeScale(1, -1)), 1 },
        { marker, Rect(70.2, 40.1, 48.6, 36.6), AffineTransform::makeRotation(0.7), 1 },
        { partlyInkedPicture(), large, AffineTransform::makeRotation(0.7), 1 },
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(i);
        auto root = Layer::layer();
        root->setFrame(Rect(0, 0, 200, 150));
        auto layer = pictureLayer(c.frame, c.image);
        layer->setTransform(c.transform);
        layer->setOpacity(c.alpha);
        root->addSublayer(layer);
        auto drawn = renderAtTestScale(*root);
        EXPECT_LE(worstDifference(wholePictureMagnified(c.image, *root, *layer, c.alpha), drawn, 1), 2);
    }
}

// How a turning hand with a shadow is shown.
struct ShadowedPicture {
    ImagePtr image;
    Rect bounds { 0, 0, 30, 60 };
    double angle { 0.3 };
    double radius { 2 };
    Rect contentsRect { 0, 0, 1, 1 };
    double corner { 0 };
};

void showAs(Layer& layer, const ShadowedPicture& shown)
{
    layer.setContents(shown.image);
    layer.setBounds(shown.bounds);
    layer.setPosition(Point(60, 50));
    layer.setTransform(AffineTransform::makeRotation(shown.angle));
    layer.setShadowRadius(shown.radius);
    layer.setContentsRect(shown.contentsRect);
    layer.setMasksToBounds(shown.corner > 0);
    layer.setCornerRadius(shown.corner);
    layer.setShadowColor(Color(0, 0, 0, 1));
    layer.setShadowOpacity(0.5);
    layer.setShadowOffset(Size(0, 2));
}

// The shadow of a picture is kept while the picture turns, and is the one it
// would cast drawn anew: turned, and after a change of picture, size, blur,
// the part of the picture shown or its corners.
TEST(LayerRenderer, AKeptShadowOfATurningPictureIsTheOneCastAnew)
{
    ShadowedPicture shown { markerPicture() };
    auto root = Layer::layer();
    root->setFrame(Rect(0, 0, 120, 100));
    auto layer = Layer::layer();
    root->addSublayer(layer);
    showAs(*layer, shown);
    renderAtTestScale(*root);
    struct Change {
        const char* name;
        std::function<void(ShadowedPicture&)> apply;
    };
    const Change changes[] = {
        { "turned", [](ShadowedPicture& s) { s.angle = 1.2; } },
        { "turned again", [](ShadowedPicture& s) { s.angle = -2.5; } },
        { "picture", [](ShadowedPicture& s) { s.image = partlyInkedPicture(); } },
        { "size", [](ShadowedPicture& s) { s.bounds = Rect(0, 0, 36, 50); } },
        { "blur", [](ShadowedPicture& s) { s.radius = 3.5; } },
        { "part shown", [](ShadowedPicture& s) { s.contentsRect = Rect(0.25, 0, 0.5, 1); } },
        { "round corners", [](ShadowedPicture& s) { s.corner = 9; } },
    };
    for (const Change& change : changes) {
        SCOPED_TRACE(change.name);
        change.apply(shown);
        showAs(*layer, shown);
        auto drawn = renderAtTestScale(*root);
        auto freshRoot = Layer::layer();
        freshRoot->setFrame(root->frame());
        auto fresh = Layer::layer();
        freshRoot->addSublayer(fresh);
        showAs(*fresh, shown);
        EXPECT_EQ(worstDifference(renderAtTestScale(*freshRoot), drawn, 1), 0);
    }
}

// An animated icon: a cloud drifting and a sun turning, both pictures, in a
// layer that casts their shadow. They lie further apart than the blur
// reaches.
struct AnimatedIcon {
    std::shared_ptr<Layer> root = Layer::layer();
    std::shared_ptr<Layer> icon = Layer::layer();
    std::shared_ptr<Layer> cloud = pictureLayer(Rect(4, 64, 40, 30), markerPicture());
    std::shared_ptr<Layer> sun = pictureLayer(Rect(70, 15, 40, 30), partlyInkedPicture());

    AnimatedIcon()
    {
        root->setFrame(Rect(0, 0, 130, 100));
        icon->setFrame(root->bounds());
        icon->setShadowColor(Color(0, 0, 0, 1));
        icon->setShadowOpacity(0.8);
        icon->setShadowRadius(2);
        icon->setShadowOffset(Size(1, 1));
        icon->addSublayer(cloud);
        icon->addSublayer(sun);
        root->addSublayer(icon);
    }
    void animate(double begin)
    {
        auto drift = BasicAnimation::animating(LayerProperty::Position);
        drift->setFromValue(cloud->position());
        drift->setToValue(cloud->position() + Point(7.3, -2.6));
        auto turn = BasicAnimation::animating(TransformPart::Rotation);
        turn->setFromValue(0.0);
        turn->setToValue(2 * M_PI);
        for (auto& animation : { drift, turn }) {
            animation->setBeginTime(begin);
            animation->setDuration(1);
            animation->setRepeatCount(Animation::repeatForever);
        }
        cloud->addAnimation(drift, "drift");
        sun->addAnimation(turn, "turn");
    }
    ImagePtr render(double time) { return LayerRenderer::renderTree(*root, root->bounds().size, kScale, time); }
    // The icon drawn as one picture casting the shadow of all it shows.
    ImagePtr renderFlattened(double time)
    {
        icon->setShadowOpacity(0);
        auto body = render(time);
        icon->setShadowOpacity(0.8);
        auto flatRoot = Layer::layer();
        flatRoot->setFrame(root->bounds());
        auto flat = pictureLayer(root->bounds(), body);
        flat->setShadowColor(icon->shadowColor());
        flat->setShadowOpacity(icon->shadowOpacity());
        flat->setShadowRadius(icon->shadowRadius());
        flat->setShadowOffset(icon->shadowOffset());
        flatRoot->addSublayer(flat);
        return LayerRenderer::renderTree(*flatRoot, flatRoot->bounds().size, kScale, time);
    }
};

// While an icon's pictures move, its shadow is laid from each picture's kept
// shadow and no blur is made again; it shows as the shadow of the whole icon
// would (within 4 levels: a blurred shadow sampled turned differs that much
// at its soft edges from the blur of the turned picture). A picture changed
// is blurred again alone, and the icon only moved, faded or turned makes
// nothing.
TEST(LayerRenderer, AnAnimatedIconsShadowIsLaidFromItsPicturesKeptShadows)
{
    AnimatedIcon shown;
    double begin = currentMediaTime();
    shown.animate(begin);
    shown.render(begin);
    uint64_t blurred = LayerRenderer::shadowsBlurred();
    for (double t : { 0.1, 0.37, 0.52, 0.9 }) {
        SCOPED_TRACE(t);
        auto drawn = shown.render(begin + t);
        EXPECT_EQ(LayerRenderer::shadowsBlurred(), blurred);
        EXPECT_LE(worstDifference(shown.renderFlattened(begin + t), drawn, 1), 4);
        blurred = LayerRenderer::shadowsBlurred();
    }

    shown.cloud->setContents(picture(3));
    shown.render(begin + 0.4);
    EXPECT_EQ(LayerRenderer::shadowsBlurred(), blurred + 1);

    shown.cloud->removeAllAnimations();
    shown.sun->removeAllAnimations();
    shown.render(begin);
    blurred = LayerRenderer::shadowsBlurred();
    shown.icon->setPosition(Point(30, 47));
    shown.icon->setOpacity(0.6);
    shown.icon->setTransform(AffineTransform::makeRotation(0.4));
    shown.render(begin);
    EXPECT_EQ(LayerRenderer::shadowsBlurred(), blurred);
}

// A transition's snapshot of a layer it covers whole (a window, a page with
// its own background) is an opaque picture, copied where it is painted; one
// that lets something through keeps its alpha. Either shows what the layer
// showed.
TEST(LayerRenderer, ASnapshotForATransitionIsOpaqueWhereTheLayerIs)
{
    for (double alpha : { 1.0, 0.8 }) {
        SCOPED_TRACE(alpha);
        auto root = Layer::layer();
        root->setFrame(Rect(0, 0, 40, 30));
        root->setBackgroundColor(Color(0.1, 0.3, 0.6, alpha));
        root->addSublayer(pictureLayer(Rect(5, 4, 18, 15), picture(2)));
        auto snapshot = LayerRenderer::snapshotForTransition(*root);
        ASSERT_TRUE(snapshot);
        EXPECT_EQ(
            cairo_image_surface_get_format(snapshot->surface()), alpha < 1 ? CAIRO_FORMAT_ARGB32 : CAIRO_FORMAT_RGB24);
        auto drawn = Image::render(root->bounds().size, LayerRenderer::snapshotScale(),
            [&](GraphicsContext& g) { g.drawImage(*snapshot, root->bounds()); });
        auto shown = LayerRenderer::renderTree(*root, root->bounds().size, LayerRenderer::snapshotScale(), 0);
        EXPECT_EQ(worstDifference(shown, drawn, 1), 0);
    }
}

namespace {

// A layer casting a shadow of radius 10 under a body of its own: opaque over
// its bounds, or see-through with a picture in it.
std::shared_ptr<Layer> shadowedBody(const Rect& frame, bool opaque)
{
    auto layer = Layer::layer();
    layer->setFrame(frame);
    layer->setBackgroundColor(opaque ? Color(0.2, 0.4, 0.7, 1) : Color(0.2, 0.4, 0.7, 0.4));
    layer->setShadowColor(Color(0, 0, 0, 1));
    layer->setShadowOpacity(0.75);
    layer->setShadowRadius(10);
    layer->setShadowOffset(Size(-3, 1));
    layer->addSublayer(pictureLayer(Rect(10, 12, 30, 25), picture(4)));
    return layer;
}

ImagePtr renderOn(const std::shared_ptr<Layer>& layer, double scale, double time)
{
    auto root = Layer::layer();
    root->setFrame(Rect(0, 0, 320, 240));
    root->addSublayer(layer);
    auto image = LayerRenderer::renderTree(*root, root->bounds().size, scale, time);
    layer->removeFromSuperlayer();
    return image;
}

} // namespace

// The shadow of opaque bounds, laid from the pieces of a small blur, is the
// blur of the whole rectangle pixel for pixel (cast here through a shadow
// path of the same rectangle): small and large, on whole device pixels and
// between them, turned and scaled, at one and two pixels a point.
TEST(LayerRenderer, TheShadowOfOpaqueBoundsIsTheBlurOfTheWholeRectangle)
{
    struct Case {
        const char* name;
        Rect frame;
        AffineTransform transform;
    };
    const Case cases[] = {
        { "small", Rect(40, 30, 30, 20), {} },
        { "large, on whole pixels", Rect(40, 30, 200, 150), {} },
        { "large, between pixels", Rect(40.3, 29.6, 200, 150), {} },
        { "narrow and tall", Rect(40.7, 10.2, 36, 200), {} },
        { "turned", Rect(60, 50, 180, 120), AffineTransform::makeRotation(0.2) },
        { "scaled", Rect(60, 50, 180, 120), AffineTransform::makeScale(0.83, 0.91) },
    };
    for (double scale : { 1.0, 2.0 }) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << c.name << " at " << scale << "x");
            auto bounds = shadowedBody(c.frame, true);
            bounds->setTransform(c.transform);
            auto path = shadowedBody(c.frame, true);
            path->setTransform(c.transform);
            path->setShadowPath(Path::rect(path->bounds()));
            EXPECT_EQ(worstDifference(renderOn(path, scale, 0), renderOn(bounds, scale, 0), 1), 0);
        }
    }
}

// A shadow turned with its layer (a hand going round) is laid by the
// picture turner over its blocks with ink, in its colour, where it is: the
// pixels of cairo's mask of that colour through the turned shadow, within a
// level. cairo draws it itself onto a target with a device scale, which the
// turner leaves to it; the same drawing otherwise goes to the turner.
TEST(LayerRenderer, ATurnedShadowIsLaidAsCairoMasksIt)
{
    struct Case {
        const char* name;
        bool bounds;
        double turn;
    };
    const Case cases[] = {
        { "a picture's shadow, a little turned", false, 0.37 },
        { "a picture's shadow, nearly upside down", false, 3.0 },
        { "the shadow of opaque bounds, turned", true, 2.2 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto root = Layer::layer();
        root->setFrame(Rect(0, 0, 320, 240));
        auto hand
            = c.bounds ? shadowedBody(Rect(120, 50, 30, 140), true) : pictureLayer(Rect(130, 40, 24, 150), picture(3));
        hand->setShadowColor(Color(0.8, 0.2, 0.3, 0.9));
        hand->setShadowOpacity(0.6);
        hand->setShadowRadius(2);
        hand->setShadowOffset(Size(3, 2));
        hand->setTransform(AffineTransform::makeRotation(c.turn));
        root->addSublayer(hand);
        auto draw = [&](bool deviceScale) {
            CairoSurface target(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 640, 480));
            if (deviceScale)
                cairo_surface_set_device_scale(target.get(), 2, 2);
            GraphicsContext context(target.get(), deviceScale ? 1 : 2);
            LayerRenderer(1).renderLayer(*root, context, 0);
            cairo_surface_flush(target.get());
            return target;
        };
        CairoSurface turned = draw(false), masked = draw(true);
        int worst = 0, shadowed = 0;
        for (int y = 0; y < 480; ++y) {
            auto row = [y](const CairoSurface& s) {
                return reinterpret_cast<const uint32_t*>(
                    cairo_image_surface_get_data(s.get()) + y * cairo_image_surface_get_stride(s.get()));
            };
            for (int x = 0; x < 640; ++x) {
                uint32_t a = row(turned)[x], b = row(masked)[x];
                shadowed += (b >> 24) > 0;
                for (int shift = 0; shift < 32; shift += 8)
                    worst = std::max(worst, std::abs(int(a >> shift & 0xff) - int(b >> shift & 0xff)));
            }
        }
        EXPECT_GT(shadowed, 3000);
        EXPECT_LE(worst, 1);
    }
}

// A layer sliding aside with its shadow (of its bounds, of a path, of a
// see-through body) blurs it once, not on every frame, and shows as the same
// layer drawn anew would; a change of its path, size or content while it
// slides shows at once.
TEST(LayerRenderer, ASlidingLayersShadowIsBlurredOnceAndFollowsItsChanges)
{
    struct Case {
        const char* name;
        bool opaque;
        bool path;
        std::function<void(Layer&)> change;
    };
    const Case cases[] = {
        { "bounds", true, false, [](Layer& l) { l.setBounds(Rect(0, 0, 150, 90)); } },
        { "path", false, true, [](Layer& l) { l.setShadowPath(Path::ellipseIn(Rect(5, 5, 60, 40))); } },
        { "body", false, false, [](Layer& l) { l.sublayers().front()->setContents(picture(7)); } },
    };
    double begin = currentMediaTime();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto make = [&] {
            auto layer = shadowedBody(Rect(60, 40, 180, 120), c.opaque);
            if (c.path)
                layer->setShadowPath(Path::roundedRect(layer->bounds(), 12));
            auto slide = BasicAnimation::animating(LayerProperty::Position);
            slide->setFromValue(layer->position());
            slide->setToValue(layer->position() + Point(-57.3, 3.7));
            slide->setBeginTime(begin);
            slide->setDuration(1);
            layer->addAnimation(slide, "slide");
            return layer;
        };
        auto sliding = make();
        renderOn(sliding, 2, begin + 0.05);
        uint64_t blurred = LayerRenderer::shadowsBlurred();
        for (double t : { 0.2, 0.45, 0.8 }) {
            SCOPED_TRACE(t);
            auto drawn = renderOn(sliding, 2, begin + t);
            EXPECT_EQ(LayerRenderer::shadowsBlurred(), blurred);
            EXPECT_EQ(worstDifference(renderOn(make(), 2, begin + t), drawn, 1), 0);
            blurred = LayerRenderer::shadowsBlurred();
        }
        c.change(*sliding);
        auto drawn = renderOn(sliding, 2, begin + 0.9);
        auto fresh = make();
        c.change(*fresh);
        EXPECT_EQ(worstDifference(renderOn(fresh, 2, begin + 0.9), drawn, 1), 0);
    }
}
