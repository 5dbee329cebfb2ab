#pragma once

#include "platform/color/Color.h"
#include "platform/gfx/CairoHandles.h"
#include "platform/gfx/EdgeInsets.h"
#include "platform/gfx/Rect.h"
#include "platform/gfx/Size.h"

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zx {

class GraphicsContext;
class Image;
using ImagePtr = std::shared_ptr<const Image>;

// An immutable bitmap: a premultiplied ARGB32 cairo image surface with the
// number of pixels per point (scale). Operations answer new images. A
// resizable image keeps its cap insets (in points) unscaled when it is drawn
// into a rectangle of another size.
class Image {
public:
    struct Frame {
        ImagePtr image;
        double duration { 0 }; // seconds this frame shows in an animation
    };

    // Takes a new reference on an ARGB32 image surface.
    Image(cairo_surface_t* surface, double scale = 1, EdgeInsets capInsets = {});
    ~Image();
    Image(const Image&) = delete;
    Image& operator=(const Image&) = delete;

    // Wraps a surface the caller created; the image takes over the caller's reference.
    static ImagePtr adopt(cairo_surface_t* surface, double scale = 1);
    // Draws into a fresh transparent (or opaque black) bitmap of the given size in points.
    static ImagePtr render(
        Size size, double scale, const std::function<void(GraphicsContext&)>& draw, bool opaque = false);
    // As render (transparent), but into the pixels of `previous`, cleared
    // first, when nothing else holds them and they have the size asked; the
    // image answered is a new one either way. A picture drawn again on every
    // frame (a view's while it zooms) so keeps its memory, which a fresh one
    // would have the kernel map in and clear anew each time. Not cleared
    // when `clearFirst` is false: for a drawing that leaves none of the
    // pixels as they were (a fresh picture is clear all the same).
    static ImagePtr renderReusing(ImagePtr previous, Size size, double scale,
        const std::function<void(GraphicsContext&)>& draw, bool clearFirst = true);
    static ImagePtr filled(Size size, double scale, const Color& color);

    // Any supported encoding (PNG, GIF and what gdk-pixbuf reads, SVG), sniffed from the bytes.
    static ImagePtr fromData(std::string_view bytes, double scale = 1);
    static ImagePtr load(const std::string& path, double scale = 1);
    static ImagePtr fromPNGData(std::string_view bytes, double scale = 1);
    // Every frame of an animated image (one frame for a still one).
    static std::vector<Frame> framesFromData(std::string_view bytes, double scale = 1);
    static std::vector<Frame> loadFrames(const std::string& path, double scale = 1);
    // An SVG document rendered at a size in points (its own size when empty) and scale.
    static ImagePtr fromSVGData(std::string_view bytes, Size size = {}, double scale = 1);
    static ImagePtr loadSVG(const std::string& path, Size size = {}, double scale = 1);
    // An image of the application's assets by name (see ImageAssets).
    static ImagePtr named(const std::string& name);

    cairo_surface_t* surface() const { return m_surface.get(); }
    double scale() const { return m_scale; }
    int pixelWidth() const;
    int pixelHeight() const;
    Size size() const;
    const EdgeInsets& capInsets() const { return m_capInsets; }
    bool isResizable() const { return !m_capInsets.isZero(); }
    // The unpremultiplied colour of a pixel; clear outside the bitmap.
    Color pixel(int x, int y) const;

    ImagePtr resizable(const EdgeInsets& capInsets) const;
    // Caps of leftCap and topCap points with a one-point middle that stretches;
    // a zero cap stretches the whole image along that axis.
    ImagePtr stretchable(double leftCap, double topCap) const;
    ImagePtr withScale(double scale) const;
    // Resampled to a size in points at the same scale.
    ImagePtr scaledTo(Size size) const;
    // The pixels shrunk to a smaller size in pixels (same scale), for drawing
    // the image smaller than its pixels again and again: shrinking well is
    // slow, so each size is made once and kept with the image (the last few
    // sizes asked for).
    ImagePtr reducedTo(int pixelWidth, int pixelHeight) const;
    // Whether drawing at the given size in device pixels is better done from
    // a reduced copy: the good filter resamples anything smaller than this
    // fraction of the pixels slowly.
    static constexpr double kReduceBelow = 0.75;
    // Pixels inside a rectangle given in pixels.
    ImagePtr cropped(const Rect& pixelRect) const;
    // The colour wherever the image has ink, keeping the image's alpha.
    ImagePtr tinted(const Color& color) const;
    // Turned clockwise about its centre; the bitmap grows to hold the turned image.
    ImagePtr rotated(double radians) const;
    // A gaussian blur of the given radius in points, the saturation multiplied by
    // saturationFactor, then the tint laid over; the mask (if any) limits where
    // the effect shows over the original.
    ImagePtr blurred(double radius, std::optional<Color> tint = std::nullopt, double saturationFactor = 1,
        const ImagePtr& mask = nullptr) const;
    ImagePtr lightEffect() const;
    ImagePtr extraLightEffect() const;
    ImagePtr darkEffect() const;
    ImagePtr tintEffect(const Color& color) const;

    std::string pngData() const;
    bool writePNG(const std::string& path) const;

private:
    CairoSurface m_surface;
    double m_scale { 1 };
    EdgeInsets m_capInsets;
    struct Reduced {
        int width { 0 };
        int height { 0 };
        ImagePtr image;
    };
    mutable std::mutex m_reducedMutex;
    mutable std::vector<Reduced> m_reduced; // newest last
};

}
