/*
 * Finds the picture file that suits the device and turns views and images into new bitmaps. A
 * lookup goes from the device class to a chain of candidate files, then to the named images and at
 * last to artwork drawn at double size; each step returns null to let the next one try. The scale
 * given to a file sets its size in points, so one layout size can be met by files of different
 * pixel widths. Captures look up their label the same way and draw it over the rendered view.
 */
#include "settings/screen/cfgScreen.h"

#include "settings/cfgService.h"
#include "settings/cfgText.h"
#include "settings/screen/cfgScreenShared.h"

#include "platform/base/Format.h"
#include "platform/foundation/FileUtil.h"
#include "platform/gfx/GraphicsContext.h"
#include "platform/gfx/Image.h"
#include "platform/gfx/ImageAssets.h"
#include "platform/ui/Screen.h"
#include "platform/views/View.h"

#include <cmath>

namespace {

using cfgScreenShared::systemVersion;

// The root is read on every call, so a changed asset root takes effect at once.
std::string imagesFolder()
{
    return zx::FileUtil::join(zx::ImageAssets::shared().root(), "images");
}

zx::ImagePtr fileImage(const std::string& path, double scale)
{
    // A missing file is an ordinary outcome: null lets the caller move on to its next candidate.
    // The scale divides pixels into points, so a file 30 pixels wide loaded at 3.0 is 10 points
    // wide.
    if (!zx::FileUtil::exists(path))
        return nullptr;
    return zx::Image::load(path, scale);
}

// The widgets look their images up by file, at the screen's resolution; a
// picture drawn as SVG only (most of the artwork) comes from the named images.
zx::ImagePtr namedLookup(const std::string& name)
{
    if (!cfgService::isWidgetType(ewtAnyWidget))
        return zx::Image::named(name);
    zx::ImagePtr image = cfgService::isRetinaDisplay()
        ? fileImage(zx::format("%@/%@@2x.png", imagesFolder(), name), 2.0)
        : fileImage(zx::format("%@/%@.png", imagesFolder(), name), 1.0);
    return image ? image : zx::Image::named(name);
}

zx::ImagePtr padImage(const std::string& name)
{
    // A retina pad needs no doubling here and uses the common lookup. The file choices below are
    // for pads with single-density screens.
    if (cfgService::isRetinaDisplay())
        return namedLookup(name);
    // The pad layout is the phone layout doubled, so the phone's double-size
    // images are shown at their pixel size.
    std::string folder = imagesFolder();
    std::string path
        = cfgText::contains(name, "@2x") ? zx::format("%@/%@", folder, name) : zx::format("%@/%@@2x.png", folder, name);
    if (auto image = fileImage(path, 1.0))
        return image;
    if (auto image = fileImage(zx::format("%@/%@@2x~ipad.png", folder, name), 1.0))
        return image;
    return namedLookup(name);
}

zx::ImagePtr largePhoneImage(const std::string& name)
{
    std::string folder = imagesFolder();
    zx::ImagePtr image = cfgText::contains(name, "@2x") ? fileImage(zx::format("%@/%@", folder, name), 1.0)
                                                        : fileImage(zx::format("%@/%@@3x.png", folder, name), 3.0);
    if (image)
        return image;
    bool smallCloud = cfgText::contains(name, "cloud-rain-1") || cfgText::contains(name, "cloud-middle")
        || cfgText::contains(name, "cloud_1a");
    // The scale of 4 makes the pad file match the triple-size one: 40 pixels at 4.0 and 30 pixels
    // at 3.0 are both 10 points. The listed cloud pictures use their plain file at 2.0 instead, so
    // 8 pixels become 4 points.
    image = smallCloud ? fileImage(zx::format("%@/%@.png", folder, name), 2.0)
                       : fileImage(zx::format("%@/%@@2x~ipad.png", folder, name), 4.0);
    return image ? image : namedLookup(name);
}

// A "name@2x.png" picture asked for by file is, where the file does not exist,
// our own artwork of that name drawn at twice its size: the double-size
// pictures of the pads' large layouts are the phone pictures doubled.
zx::ImagePtr doubledArtwork(const std::string& name)
{
    auto at = name.find("@2x");
    // Names without "@2x" stop here, so an unknown plain name stays null. A name that starts with
    // it has no stem to look up.
    if (at == std::string::npos || at == 0)
        return nullptr;
    std::string stem = name.substr(0, at);
    auto art = zx::Image::named(stem);
    if (!art)
        return nullptr;
    zx::Size doubled(art->size().width * 2, art->size().height * 2);
    std::string svg = zx::FileUtil::join(imagesFolder(), stem + ".svg");
    if (zx::FileUtil::exists(svg)) {
        // Drawing the SVG again at the doubled size keeps its edges sharp; enlarging the finished
        // bitmap is left for artwork without a loadable SVG.
        if (auto drawn = zx::Image::loadSVG(svg, doubled, zx::Screen::mainScreen().scale()))
            return drawn;
    }
    return art->scaledTo(doubled);
}

// Renders the view's layer tree, as it is on screen now, scaled into the rectangle.
void drawViewHierarchy(zx::GraphicsContext& ctx, zx::View& view, const zx::Rect& rect)
{
    zx::Rect bounds = view.bounds();
    // An empty view would make the scale below divide by zero.
    if (bounds.isEmpty())
        return;
    ctx.save();
    ctx.translate(rect.minX(), rect.minY());
    ctx.scale(rect.width() / bounds.width(), rect.height() / bounds.height());
    ctx.translate(-bounds.minX(), -bounds.minY());
    // The transforms act on a point from the last to the first. This one cancels the layer's
    // placement in its superlayer; then the bounds origin moves to zero, the size is scaled to the
    // rectangle, and the result is moved to its corner.
    ctx.concat(view.layer().transformToSuperlayer().invertedOrSelf());
    view.layer().renderInContext(ctx);
    ctx.restore();
}

} // namespace

// ---- Images ---------------------------------------------------------------------------

std::shared_ptr<const zx::Image> cfgScreen::imageNamedForPhone(const Text& name)
{
    if (!name)
        return nullptr;
    return zx::Image::named(zx::format("%@.png", *name));
}

std::shared_ptr<const zx::Image> cfgScreen::imageNamedForDevice(const Text& name)
{
    if (!name)
        return nullptr;
    zx::ImagePtr image;
    if (cfgService::isIPad())
        image = padImage(*name);
    else if (cfgService::isIPhone5Inch() || cfgService::isIPhoneXMax() || cfgService::isIPhoneXR())
        image = largePhoneImage(*name);
    else
        image = namedLookup(*name);
    // Doubled artwork comes last for every device class, so an existing file or named image wins
    // over it.
    return image ? image : doubledArtwork(*name);
}

// ---- Captures and image operations ----------------------------------------------------

std::shared_ptr<const zx::Image> cfgScreen::captureViewEx(zx::View* view, int options)
{
    if (!view)
        return nullptr;
    auto label = imageNamedForDevice(std::string("label"));
    double labelWidth = label ? label->size().width : 0;
    zx::Screen& screen = zx::Screen::mainScreen();
    zx::Rect rect = screen.bounds();
    if (!cfgService::sharedCfgService()->prefersStatusBarHidden() && systemVersion() >= 7.0
        && !cfgService::isWidgetType(ewtAnyWidget)) {
        double bar = screen.statusBarHeight();
        rect.origin.y -= bar;
        rect.size.height -= bar;
    }
    bool padLandscape = cfgService::isIPad() && cfgService::isLandscape();
    // Before version 8 the screen bounds did not turn with the device, so the sides are swapped
    // for a pad in landscape.
    if (systemVersion() < 8.0 && padLandscape)
        rect.size = zx::Size(rect.height(), rect.width());
    bool square = options == 1 || options == 2;
    // The side is the height, or the width on a landscape pad, so the square is as large as the
    // screen's long side.
    double side = padLandscape ? rect.width() : rect.height();
    zx::Size canvas = square ? zx::Size(side, side) : rect.size;
    double labelX = rect.width() - labelWidth;
    auto image = zx::Image::render(canvas, screen.scale(), [&](zx::GraphicsContext& ctx) {
        if (options == 1) {
            ctx.fillRect(zx::Rect(rect.origin, canvas), zx::Color::black());
            // Centres the picture in the square and moves the label along with it. For 320 by 480
            // points the side is 480 and the shift (480 - 320) / 2 = 80. On a landscape pad the
            // side equals the width and the shift is 0.
            double shift = (side - rect.width()) / 2;
            rect.origin.x = shift;
            labelX += shift;
        }
        drawViewHierarchy(ctx, *view, rect);
        if (label)
            ctx.drawImage(*label, zx::Point(labelX, 0));
    });
    if (options != 2 || !image)
        return image;
    // The crop is the clock face, at the size the clock lays itself out.
    double crop = static_cast<float>(cfgService::clockScaleX(320));
    double drop = padLandscape ? 0 : 20;
    // Puts the middle of the screen rectangle in the middle of the crop, then moves it down by
    // drop. For a rectangle of 320 by 480 at the origin and a crop of 320, x is 0 and y is 20 -
    // (240 - 160) = -60, so the top 60 points are cut off.
    zx::Point origin(-(rect.midX() - crop / 2), drop - (rect.midY() - crop / 2));
    return zx::Image::render(zx::Size(crop, crop), 1, [&](zx::GraphicsContext& ctx) {
        ctx.drawImage(*image, zx::Rect(origin, image->size()));
        // The label drawn in the first pass sits at the top of the full picture, which the crop
        // may cut away, so it is drawn again in the crop's own corner.
        if (label)
            ctx.drawImage(*label, zx::Point(crop - labelWidth, 0));
    });
}

std::shared_ptr<const zx::Image> cfgScreen::captureView(zx::View* view)
{
    return captureViewEx(view, 0);
}

std::shared_ptr<const zx::Image> cfgScreen::imageWithImage(const std::shared_ptr<const zx::Image>& image, float scale)
{
    if (!image)
        return nullptr;
    zx::Size size = image->size();
    // The size in points stays the same and only the pixel density changes: 10 points at scale 2
    // give 20 pixels.
    return zx::Image::render(
        size, scale,
        [&](zx::GraphicsContext& ctx) {
            ctx.setInterpolationQuality(zx::InterpolationQuality::High);
            ctx.drawImage(*image, zx::Rect(0, 0, size.width, size.height));
        },
        true);
}

std::shared_ptr<const zx::Image> cfgScreen::rotateImage(const std::shared_ptr<const zx::Image>& image, float radians)
{
    if (!image)
        return nullptr;
    zx::Size size = image->size();
    // The absolute values keep the box sides positive for a turn into any quadrant.
    double c = std::fabs(std::cos(radians));
    double s = std::fabs(std::sin(radians));
    // The bounding box of the turned rectangle, rounded off where the turn leaves
    // the sides a hair away from whole points.
    auto snap = [](double v) { return std::fabs(v - std::round(v)) < 1e-4 ? std::round(v) : v; };
    // For 40 by 20 turned a quarter, the cosine is nearly 0 and the sine 1, so the box is 20 by
    // 40. The tiny remainder of the cosine would otherwise make the width slightly more than 20.
    zx::Size turned(snap(size.width * c + size.height * s), snap(size.width * s + size.height * c));
    return zx::Image::render(turned, 1, [&](zx::GraphicsContext& ctx) {
        // The origin goes to the middle of the new bitmap before the turn, and the image is drawn
        // around that origin, so it turns about its own centre.
        ctx.translate(turned.width / 2, turned.height / 2);
        ctx.rotate(radians);
        ctx.drawImage(*image, zx::Rect(-size.width / 2, -size.height / 2, size.width, size.height));
    });
}
