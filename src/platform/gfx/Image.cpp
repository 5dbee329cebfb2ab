/*
 * Makes pictures from encoded bytes, files or drawing code, derives changed copies from them and
 * writes them out as PNG. New surfaces reach their picture through adopt, which takes over the
 * caller's reference and refuses a surface in an error state. Derived pictures are painted on a
 * surface of their own, while resizable and withScale put another Image over the same pixels.
 * Because of that sharing, renderReusing draws into old pixels only after checking that nothing
 * else holds them. Sizes in points are pixel counts divided by the scale, and pixels are
 * premultiplied, which pixel and writePNG undo on the way out.
 */
#include "platform/gfx/Image.h"

#include "platform/gfx/Blur.h"
#include "platform/gfx/GraphicsContext.h"
#include "platform/gfx/ImageAssets.h"
#include "platform/gfx/PictureMemory.h"
#include "platform/gfx/PngEncoder.h"

#include "platform/base/Log.h"

#include <algorithm>
#include <cairo.h>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <fstream>
#include <gdk-pixbuf/gdk-pixbuf.h>
#include <librsvg/rsvg.h>
#include <sstream>

namespace zx {

namespace {

    // A read position over bytes it does not own, so they must stay alive until decoding ends.
    struct ByteReader {
        std::string_view bytes;
        size_t offset { 0 };
    };

    cairo_status_t readBytes(void* closure, unsigned char* data, unsigned int length)
    {
        auto* reader = static_cast<ByteReader*>(closure);
        // Cairo needs exactly the length it asks for or an error: with 10 bytes left and 16
        // wanted, nothing is copied and the decode fails. The subtraction cannot wrap, since
        // offset grows only after this check and so stays within the size.
        if (reader->bytes.size() - reader->offset < length)
            return CAIRO_STATUS_READ_ERROR;
        std::memcpy(data, reader->bytes.data() + reader->offset, length);
        reader->offset += length;
        return CAIRO_STATUS_SUCCESS;
    }

    // Cairo hands over the PNG in pieces, so each one is added to the end of the string that
    // closure points to.
    cairo_status_t appendBytes(void* closure, const unsigned char* data, unsigned int length)
    {
        static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
        return CAIRO_STATUS_SUCCESS;
    }

    // Returns false only when the file cannot be opened. An empty file gives true and an empty
    // string, which fromData then turns into null.
    bool readFile(const std::string& path, std::string& out)
    {
        std::ifstream in(path, std::ios::binary);
        if (!in)
            return false;
        std::ostringstream buffer;
        buffer << in.rdbuf();
        out = buffer.str();
        return true;
    }

    bool looksLikePNG(std::string_view b)
    {
        return b.size() >= 8 && b.substr(0, 8) == std::string_view("\x89PNG\r\n\x1a\n", 8);
    }

    // Looks at the first 512 bytes only. Any text with an XML declaration there also counts, and
    // it is left to librsvg to refuse it if it is not SVG.
    bool looksLikeSVG(std::string_view b)
    {
        std::string_view head = b.substr(0, std::min<size_t>(b.size(), 512));
        return head.find("<svg") != std::string_view::npos || head.find("<?xml") != std::string_view::npos;
    }

    // Converts straight RGBA bytes to a premultiplied ARGB32 surface.
    cairo_surface_t* surfaceFromPixbuf(GdkPixbuf* pixbuf)
    {
        int w = gdk_pixbuf_get_width(pixbuf);
        int h = gdk_pixbuf_get_height(pixbuf);
        int channels = gdk_pixbuf_get_n_channels(pixbuf);
        bool hasAlpha = gdk_pixbuf_get_has_alpha(pixbuf);
        int srcStride = gdk_pixbuf_get_rowstride(pixbuf);
        const guchar* src = gdk_pixbuf_read_pixels(pixbuf);
        cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
        cairo_surface_flush(surface);
        unsigned char* dst = cairo_image_surface_get_data(surface);
        int dstStride = cairo_image_surface_get_stride(surface);
        for (int y = 0; y < h; ++y) {
            const guchar* in = src + static_cast<std::ptrdiff_t>(y) * srcStride;
            auto* out = reinterpret_cast<uint32_t*>(dst + static_cast<std::ptrdiff_t>(y) * dstStride);
            for (int x = 0; x < w; ++x, in += channels) {
                // Without alpha a pixel has no fourth byte of its own, so it is taken as opaque.
                // Adding 127 rounds to the nearest value: 200 at alpha 128 gives 25727 / 255 =
                // 100. No channel can come out above the alpha, as premultiplied pixels require.
                uint32_t a = hasAlpha ? in[3] : 255;
                uint32_t r = (in[0] * a + 127) / 255, g = (in[1] * a + 127) / 255, b = (in[2] * a + 127) / 255;
                out[x] = (a << 24) | (r << 16) | (g << 8) | b;
            }
        }
        // The pixels were written without cairo's knowledge, so it must be told to drop anything
        // it has cached about them.
        cairo_surface_mark_dirty(surface);
        return surface;
    }

    // The number of pictures in a GIF stream, found by walking its blocks (no
    // decoding); 0 when the bytes are not a GIF.
    int gifFrameCount(std::string_view b)
    {
        if (b.size() < 13 || (b.substr(0, 6) != "GIF87a" && b.substr(0, 6) != "GIF89a"))
            return 0;
        auto byte = [&](size_t i) { return static_cast<unsigned char>(b[i]); };
        size_t pos = 13;
        // The top flag bit announces a global colour table after the 13 header bytes, and the low
        // three bits give its size: a value of 7 means 256 colours of 3 bytes, so the walk
        // continues at 13 + 768 = 781.
        if (byte(10) & 0x80)
            pos += 3u * (1u << ((byte(10) & 7) + 1));
        // Sub-blocks are a length byte followed by that many bytes, ended by a length of 0. In a
        // truncated stream pos may jump past the end, which the loop conditions here and below
        // catch before the next read.
        auto skipSubBlocks = [&]() {
            while (pos < b.size()) {
                size_t len = byte(pos++);
                if (len == 0)
                    return;
                pos += len;
            }
        };
        int frames = 0;
        while (pos < b.size()) {
            unsigned char tag = byte(pos++);
            if (tag == 0x3b)
                break;
            // An extension has one label byte before its sub-blocks. It is stepped over without
            // counting, as it holds no picture.
            if (tag == 0x21) {
                pos += 1;
                skipSubBlocks();
            } else if (tag == 0x2c) {
                if (pos + 9 > b.size())
                    break;
                // The flags are the last of the descriptor's nine bytes. A local colour table may
                // follow, sized like the global one, and then one byte for the code size before
                // the compressed sub-blocks.
                unsigned char flags = byte(pos + 8);
                pos += 9;
                if (flags & 0x80)
                    pos += 3u * (1u << ((flags & 7) + 1));
                pos += 1;
                skipSubBlocks();
                ++frames;
            } else {
                // After an unknown tag there is no telling where the next block starts, so the
                // walk ends with the frames found so far.
                break;
            }
        }
        return frames;
    }

    // The stream reads the caller's bytes in place, without a copy and without freeing them. It is
    // gone when this returns, by which time the animation has been decoded. Bytes that do not
    // decode are logged and give null.
    GObjectRef<GdkPixbufAnimation> animationFromBytes(std::string_view bytes)
    {
        GObjectRef<GInputStream> stream(
            g_memory_input_stream_new_from_data(bytes.data(), static_cast<gssize>(bytes.size()), nullptr));
        GErrorPtr error;
        GObjectRef<GdkPixbufAnimation> animation(
            gdk_pixbuf_animation_new_from_stream(stream.get(), nullptr, outParam(error)));
        if (!animation)
            zx::logWarning("a picture of %d bytes does not decode: %s", bytes.size(), error ? error->message : "");
        return animation;
    }

    // Negative sizes become 0. Cairo starts the surface fully transparent, so callers need not
    // clear it.
    CairoSurface newSurface(int w, int h)
    {
        keepFreedPictureMemory();
        return CairoSurface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, std::max(w, 0), std::max(h, 0)));
    }

    // A new picture drawn by `paint`, whose context is gone before the picture is handed on.
    template<typename Paint> CairoSurface painted(int w, int h, Paint paint)
    {
        CairoSurface out = newSurface(w, h);
        CairoContext cr(cairo_create(out.get()));
        paint(cr.get());
        return out;
    }

}

// Takes a reference of its own, so the caller's reference remains the caller's to release. A scale
// that is zero, negative or not a number becomes 1, which keeps the divisions in size() valid.
Image::Image(cairo_surface_t* surface, double scale, EdgeInsets capInsets)
    : m_surface(retain(surface))
    , m_scale(scale > 0 ? scale : 1)
    , m_capInsets(capInsets)
{ }

Image::~Image() = default;

// Takes over the caller's reference, also when it fails. The Image adds its own and owned drops
// the one passed in, so a new picture ends up as the sole holder of its surface, the state
// renderReusing looks for.
ImagePtr Image::adopt(cairo_surface_t* surface, double scale)
{
    CairoSurface owned(surface);
    if (!owned)
        return nullptr;
    if (auto status = cairo_surface_status(surface); status != CAIRO_STATUS_SUCCESS) {
        zx::logWarning("a picture cannot be made: %s", cairo_status_to_string(status));
        return nullptr;
    }
    return std::make_shared<Image>(surface, scale);
}

ImagePtr Image::render(Size size, double scale, const std::function<void(GraphicsContext&)>& draw, bool opaque)
{
    if (scale <= 0)
        scale = 1;
    // Part of a pixel gets a whole one: 10.2 pt at scale 2 is 20.4 and becomes 21. The small
    // amount taken off stops a product that should be whole, but came out as 7.000000000000001,
    // from gaining an empty row or column.
    int w = static_cast<int>(std::ceil(size.width * scale - 1e-9));
    int h = static_cast<int>(std::ceil(size.height * scale - 1e-9));
    CairoSurface surface = newSurface(w, h);
    {
        GraphicsContext ctx(surface.get(), scale);
        if (opaque)
            ctx.fillRect(Rect(0, 0, size.width, size.height), Color::black());
        if (draw)
            draw(ctx);
    }
    cairo_surface_flush(surface.get());
    return adopt(surface.release(), scale);
}

// Draws into the pixels of previous when it can and otherwise falls back to render. The caller has
// to move its pointer in, because a copy kept outside makes the use count 2 and rules reuse out.
// With clearFirst false, draw finds the old picture after reuse but a transparent one after the
// fallback, so it must cope with both.
ImagePtr Image::renderReusing(
    ImagePtr previous, Size size, double scale, const std::function<void(GraphicsContext&)>& draw, bool clearFirst)
{
    if (scale <= 0)
        scale = 1;
    int w = static_cast<int>(std::ceil(size.width * scale - 1e-9));
    int h = static_cast<int>(std::ceil(size.height * scale - 1e-9));
    cairo_surface_t* pixels = previous ? previous->surface() : nullptr;
    // Held only by `previous`: neither another owner of the image nor a
    // surface made over its pixels (an opaque view of them) sees them change.
    bool reusable = pixels && previous.use_count() == 1 && cairo_surface_get_reference_count(pixels) == 1
        && cairo_surface_status(pixels) == CAIRO_STATUS_SUCCESS
        && cairo_surface_get_type(pixels) == CAIRO_SURFACE_TYPE_IMAGE
        && cairo_image_surface_get_format(pixels) == CAIRO_FORMAT_ARGB32 && cairo_image_surface_get_width(pixels) == w
        && cairo_image_surface_get_height(pixels) == h;
    if (!reusable) {
        previous.reset();
        return render(size, scale, draw, false);
    }
    // Takes a reference first, so that the pixels outlive the old Image. The result is a new Image
    // object, and the reduced copies cached in the old one, which would show the former content,
    // go away with it.
    CairoSurface surface(cairo_surface_reference(pixels));
    previous.reset();
    if (clearFirst) {
        CairoContext cr(cairo_create(surface.get()));
        // The clear operator makes every pixel transparent; painting a transparent colour with the
        // default operator would change nothing.
        cairo_set_operator(cr.get(), CAIRO_OPERATOR_CLEAR);
        cairo_paint(cr.get());
    }
    {
        GraphicsContext ctx(surface.get(), scale);
        if (draw)
            draw(ctx);
    }
    cairo_surface_flush(surface.get());
    return adopt(surface.release(), scale);
}

ImagePtr Image::filled(Size size, double scale, const Color& color)
{
    return render(size, scale, [&](GraphicsContext& ctx) { ctx.fillRect(Rect(Point(), size), color); });
}

ImagePtr Image::fromPNGData(std::string_view bytes, double scale)
{
    if (!looksLikePNG(bytes))
        return nullptr;
    ByteReader reader { bytes };
    CairoSurface surface(cairo_image_surface_create_from_png_stream(readBytes, &reader));
    if (auto status = cairo_surface_status(surface.get()); status != CAIRO_STATUS_SUCCESS) {
        zx::logWarning("a PNG picture of %d bytes does not decode: %s", bytes.size(), cairo_status_to_string(status));
        return nullptr;
    }
    // painted has finished reading the old surface before the assignment releases it.
    if (cairo_image_surface_get_format(surface.get()) != CAIRO_FORMAT_ARGB32) {
        // Grey and opaque PNGs come back in other formats: keep one pixel format throughout.
        surface = painted(cairo_image_surface_get_width(surface.get()), cairo_image_surface_get_height(surface.get()),
            [&](cairo_t* cr) {
                cairo_set_source_surface(cr, surface.get(), 0, 0);
                cairo_paint(cr);
            });
    }
    return adopt(surface.release(), scale);
}

std::vector<Image::Frame> Image::framesFromData(std::string_view bytes, double scale)
{
    std::vector<Frame> frames;
    // These two formats go through fromData, which handles them itself and calls back here only
    // for other bytes, so the two methods cannot recurse endlessly.
    if (looksLikePNG(bytes) || looksLikeSVG(bytes)) {
        if (ImagePtr still = fromData(bytes, scale))
            frames.push_back({ still, 0 });
        return frames;
    }
    GObjectRef<GdkPixbufAnimation> animation = animationFromBytes(bytes);
    if (!animation)
        return frames;
    if (gdk_pixbuf_animation_is_static_image(animation.get())) {
        if (GdkPixbuf* still = gdk_pixbuf_animation_get_static_image(animation.get()))
            frames.push_back({ adopt(surfaceFromPixbuf(still), scale), 0 });
        return frames;
    }
    // Step a private clock through one loop of the animation, one frame at a time.
    int count = gifFrameCount(bytes);
    if (count <= 0)
        count = 1;
    G_GNUC_BEGIN_IGNORE_DEPRECATIONS
    GTimeVal time { 0, 0 };
    GObjectRef<GdkPixbufAnimationIter> iter(gdk_pixbuf_animation_get_iter(animation.get(), &time));
    for (int i = 0; i < count; ++i) {
        int delayMs = gdk_pixbuf_animation_iter_get_delay_time(iter.get());
        GdkPixbuf* pixbuf = gdk_pixbuf_animation_iter_get_pixbuf(iter.get());
        if (!pixbuf)
            break;
        // The pixels are copied because the iterator may reuse its pixbuf once it advances. A
        // negative delay means that the frame stays for good: it is stored with duration 0 and
        // ends the loop.
        frames.push_back({ adopt(surfaceFromPixbuf(pixbuf), scale), delayMs < 0 ? 0 : delayMs / 1000.0 });
        if (delayMs < 0)
            break;
        // Delays are in milliseconds and the clock is in microseconds: a 100 ms frame moves it on
        // by 100000 and is stored above as 0.1 s. Advancing by exactly the frame's own delay
        // brings up the next one.
        g_time_val_add(&time, static_cast<glong>(delayMs) * 1000);
        gdk_pixbuf_animation_iter_advance(iter.get(), &time);
    }
    G_GNUC_END_IGNORE_DEPRECATIONS
    return frames;
}

std::vector<Image::Frame> Image::loadFrames(const std::string& path, double scale)
{
    std::string bytes;
    if (!readFile(path, bytes))
        return {};
    return framesFromData(bytes, scale);
}

ImagePtr Image::fromSVGData(std::string_view bytes, Size size, double scale)
{
    GErrorPtr error;
    GObjectRef<RsvgHandle> handle(
        rsvg_handle_new_from_data(reinterpret_cast<const guint8*>(bytes.data()), bytes.size(), outParam(error)));
    if (!handle) {
        zx::logWarning("an SVG picture does not read: %s", error ? error->message : "");
        return nullptr;
    }
    // An empty size asks for the document's own size in pixels, used here as points. A document
    // without a usable size is drawn at 100 by 100.
    if (size.isEmpty()) {
        double w = 0, h = 0;
        if (!rsvg_handle_get_intrinsic_size_in_pixels(handle.get(), &w, &h) || w <= 0 || h <= 0) {
            w = 100;
            h = 100;
        }
        size = Size(w, h);
    }
    bool ok = true;
    ImagePtr image = render(size, scale, [&](GraphicsContext& ctx) {
        RsvgRectangle viewport { 0, 0, size.width, size.height };
        GErrorPtr renderError;
        // The context is already scaled, so the viewport is given in points and the vector shapes
        // are drawn at full device resolution. A failure is carried out through ok, since render
        // would return the partly drawn picture.
        ok = rsvg_handle_render_document(handle.get(), ctx.cairo(), &viewport, outParam(renderError));
        if (!ok)
            zx::logWarning("an SVG picture does not draw: %s", renderError ? renderError->message : "");
    });
    return ok ? image : nullptr;
}

ImagePtr Image::loadSVG(const std::string& path, Size size, double scale)
{
    std::string bytes;
    if (!readFile(path, bytes))
        return nullptr;
    return fromSVGData(bytes, size, scale);
}

ImagePtr Image::fromData(std::string_view bytes, double scale)
{
    if (bytes.empty())
        return nullptr;
    if (looksLikePNG(bytes))
        return fromPNGData(bytes, scale);
    if (looksLikeSVG(bytes))
        return fromSVGData(bytes, {}, scale);
    // Other formats are decoded with all their frames, although only the first is returned.
    std::vector<Frame> frames = framesFromData(bytes, scale);
    return frames.empty() ? nullptr : frames.front().image;
}

ImagePtr Image::load(const std::string& path, double scale)
{
    std::string bytes;
    if (!readFile(path, bytes))
        return nullptr;
    return fromData(bytes, scale);
}

ImagePtr Image::named(const std::string& name)
{
    return ImageAssets::shared().image(name);
}

int Image::pixelWidth() const
{
    return m_surface ? cairo_image_surface_get_width(m_surface.get()) : 0;
}

int Image::pixelHeight() const
{
    return m_surface ? cairo_image_surface_get_height(m_surface.get()) : 0;
}

Size Image::size() const
{
    return Size(pixelWidth() / m_scale, pixelHeight() / m_scale);
}

Color Image::pixel(int x, int y) const
{
    // Positions outside the picture read as transparent instead of touching memory beyond it.
    if (!m_surface || x < 0 || y < 0 || x >= pixelWidth() || y >= pixelHeight())
        return Color::clear();
    cairo_surface_flush(m_surface.get());
    const unsigned char* data = cairo_image_surface_get_data(m_surface.get());
    int stride = cairo_image_surface_get_stride(m_surface.get());
    uint32_t v = reinterpret_cast<const uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride)[x];
    double a = ((v >> 24) & 0xff) / 255.0;
    if (a <= 0)
        return Color::clear();
    // Undoes the premultiplication: a stored red of 128 under alpha 128 comes back as 1.0 with
    // alpha 0.502. Alpha 0 has returned already, so the division is defined.
    return Color(((v >> 16) & 0xff) / 255.0 / a, ((v >> 8) & 0xff) / 255.0 / a, (v & 0xff) / 255.0 / a, a);
}

// Shares the surface instead of copying it. The additional reference also keeps renderReusing from
// drawing into pixels that both pictures show.
ImagePtr Image::resizable(const EdgeInsets& capInsets) const
{
    return std::make_shared<Image>(m_surface.get(), m_scale, capInsets);
}

// Leaves a strip one point wide to stretch between the caps: with a width of 30 and a left cap of
// 12, the right cap is 30 - 12 - 1 = 17. A cap beyond the width is cut to it and the opposite one
// becomes 0. A cap of 0 or less sets no insets in that direction.
ImagePtr Image::stretchable(double leftCap, double topCap) const
{
    Size sz = size();
    EdgeInsets caps;
    if (leftCap > 0) {
        caps.left = std::min(leftCap, sz.width);
        caps.right = std::max(0.0, sz.width - caps.left - 1);
    }
    if (topCap > 0) {
        caps.top = std::min(topCap, sz.height);
        caps.bottom = std::max(0.0, sz.height - caps.top - 1);
    }
    return resizable(caps);
}

// Changes only how pixels translate to points: 200 pixels are 100 pt wide at scale 2 and 200 pt at
// scale 1.
ImagePtr Image::withScale(double scale) const
{
    return std::make_shared<Image>(m_surface.get(), scale, m_capInsets);
}

// The size is in points and the scale is kept, so 50 pt at scale 2 gives 100 pixels. The result
// has no cap insets.
ImagePtr Image::scaledTo(Size size) const
{
    return render(size, m_scale, [&](GraphicsContext& ctx) {
        ctx.setInterpolationQuality(InterpolationQuality::High);
        ctx.drawImage(*this, Rect(Point(), size));
    });
}

// Keeps the last few sizes asked for, ordered from least to most recently used. After sizes A, B,
// C, D and then A again, a request for E drops B. Callers asking for the same size share one
// picture, and the scale is unchanged, so fewer pixels also mean fewer points.
ImagePtr Image::reducedTo(int pixelWidth, int pixelHeight) const
{
    constexpr size_t kKeptSizes = 4;
    if (pixelWidth <= 0 || pixelHeight <= 0 || !m_surface)
        return nullptr;
    // Held while painting too, so that two threads wanting the same size do not both do the work.
    std::lock_guard lock(m_reducedMutex);
    for (auto it = m_reduced.begin(); it != m_reduced.end(); ++it) {
        if (it->width == pixelWidth && it->height == pixelHeight) {
            // Copied before the erase, which makes the iterator invalid; adding it at the back
            // marks it as the latest used.
            auto found = *it;
            m_reduced.erase(it);
            m_reduced.push_back(found);
            return found.image;
        }
    }
    CairoSurface out = painted(pixelWidth, pixelHeight, [&](cairo_t* cr) {
        cairo_scale(cr, double(pixelWidth) / this->pixelWidth(), double(pixelHeight) / this->pixelHeight());
        cairo_set_source_surface(cr, m_surface.get(), 0, 0);
        cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
        // Repeats the edge pixels outwards. Otherwise the filter would mix in transparency from
        // beyond the picture and leave its borders faint.
        cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);
        cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
        cairo_paint(cr);
    });
    auto image = adopt(out.release(), m_scale);
    if (!image)
        return nullptr;
    if (m_reduced.size() >= kKeptSizes)
        m_reduced.erase(m_reduced.begin());
    m_reduced.push_back({ pixelWidth, pixelHeight, image });
    return image;
}

ImagePtr Image::cropped(const Rect& pixelRect) const
{
    // The part outside the picture is cut off, and null is returned if nothing remains.
    Rect r = pixelRect.integral().intersection(Rect(0, 0, pixelWidth(), pixelHeight()));
    if (r.isEmpty())
        return nullptr;
    CairoSurface out = painted(static_cast<int>(r.width()), static_cast<int>(r.height()), [&](cairo_t* cr) {
        // Shifts the source so that the crop's corner lands on the origin: for a crop at (10, 5),
        // source pixel (10, 5) becomes pixel (0, 0).
        cairo_set_source_surface(cr, m_surface.get(), -r.minX(), -r.minY());
        cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
        cairo_paint(cr);
    });
    return adopt(out.release(), m_scale);
}

// Uses the picture as a stencil: its own colours are ignored and its alpha is multiplied by the
// colour's, so 0.5 under a colour of alpha 0.8 gives 0.4.
ImagePtr Image::tinted(const Color& color) const
{
    CairoSurface out = painted(pixelWidth(), pixelHeight(), [&](cairo_t* cr) {
        cairo_set_source_rgba(cr, color.r, color.g, color.b, color.a);
        cairo_mask_surface(cr, m_surface.get(), 0, 0);
    });
    auto image = adopt(out.release(), m_scale);
    // adopt makes a picture without cap insets, so they are put back here.
    return isResizable() ? image->resizable(m_capInsets) : image;
}

// The result is as large as the turned picture's bounding box: 40 by 20 pixels turned by a quarter
// becomes 20 by 40. The corners left uncovered are transparent.
ImagePtr Image::rotated(double radians) const
{
    AffineTransform turn = AffineTransform::makeRotation(radians);
    Rect box = turn.apply(Rect(0, 0, pixelWidth(), pixelHeight()));
    // The sine and cosine of a quarter turn are not exact, and the small allowance keeps that
    // error from adding a pixel.
    int w = static_cast<int>(std::ceil(box.width() - 1e-6));
    int h = static_cast<int>(std::ceil(box.height() - 1e-6));
    CairoSurface out = painted(w, h, [&](cairo_t* cr) {
        // Cairo applies these to the source in reverse order: its centre goes to the origin, it is
        // turned there, and then it is moved to the middle of the new picture.
        cairo_translate(cr, w / 2.0, h / 2.0);
        cairo_rotate(cr, radians);
        cairo_translate(cr, -pixelWidth() / 2.0, -pixelHeight() / 2.0);
        cairo_set_source_surface(cr, m_surface.get(), 0, 0);
        cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
        cairo_paint(cr);
    });
    return adopt(out.release(), m_scale);
}

namespace {

    // Multiplies saturation about the pixel's luminance (Rec. 709 weights), on premultiplied pixels.
    void saturate(cairo_surface_t* surface, double factor)
    {
        if (std::abs(factor - 1) < 1e-6)
            return;
        cairo_surface_flush(surface);
        unsigned char* data = cairo_image_surface_get_data(surface);
        int w = cairo_image_surface_get_width(surface);
        int h = cairo_image_surface_get_height(surface);
        int stride = cairo_image_surface_get_stride(surface);
        for (int y = 0; y < h; ++y) {
            auto* row = reinterpret_cast<uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride);
            for (int x = 0; x < w; ++x) {
                uint32_t v = row[x];
                double a = (v >> 24) & 0xff;
                double r = (v >> 16) & 0xff, g = (v >> 8) & 0xff, b = v & 0xff;
                // The weights add up to 1, so the same formula holds for premultiplied values. For
                // an opaque (200, 100, 100) the luminance is 121.26, and a factor of 1.8 gives
                // 262.99 for red, limited to 255, and 83 for green and blue.
                double lum = 0.2126 * r + 0.7152 * g + 0.0722 * b;
                auto channel = [&](double c) {
                    // The upper limit is the pixel's alpha and not 255, since a premultiplied
                    // channel must not exceed it.
                    return static_cast<uint32_t>(std::clamp(lum + (c - lum) * factor, 0.0, a) + 0.5);
                };
                row[x] = (static_cast<uint32_t>(a) << 24) | (channel(r) << 16) | (channel(g) << 8) | channel(b);
            }
        }
        cairo_surface_mark_dirty(surface);
    }

}

// Blurs and saturates a working copy, lays it over the original, through the mask if there is one,
// and adds the tint last so that neither step alters it. The copy is needed because both steps
// change pixels in place and the original surface may be shared.
ImagePtr Image::blurred(double radius, std::optional<Color> tint, double saturationFactor, const ImagePtr& mask) const
{
    int w = pixelWidth(), h = pixelHeight();
    if (w <= 0 || h <= 0)
        return nullptr;
    CairoSurface effect = painted(w, h, [&](cairo_t* cr) {
        cairo_set_source_surface(cr, m_surface.get(), 0, 0);
        cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
        cairo_paint(cr);
    });
    if (radius > 0) {
        // The radius is read as a gaussian's standard deviation in points, as the blur presets mean it.
        blurImageSurface(effect.get(), radius * m_scale, true);
    }
    saturate(effect.get(), saturationFactor);

    CairoSurface out = painted(w, h, [&](cairo_t* cr) {
        cairo_set_source_surface(cr, m_surface.get(), 0, 0);
        cairo_paint(cr);
        // Without a mask the effect replaces the original completely. Drawn over it instead, the
        // sharp picture would show through wherever the blur is partly transparent.
        cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
        cairo_set_source_surface(cr, effect.get(), 0, 0);
        if (mask && mask->surface()) {
            CairoPattern maskPattern(cairo_pattern_create_for_surface(mask->surface()));
            cairo_matrix_t m;
            // A pattern matrix maps drawing positions to mask positions, the reverse of scaling
            // the mask: for a 100 pixel mask over 200 pixels the factor is 0.5, so x 200 reads the
            // mask at 100.
            cairo_matrix_init_scale(
                &m, static_cast<double>(mask->pixelWidth()) / w, static_cast<double>(mask->pixelHeight()) / h);
            cairo_pattern_set_matrix(maskPattern.get(), &m);
            cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
            cairo_mask(cr, maskPattern.get());
        } else {
            cairo_paint(cr);
        }
        if (tint && tint->a > 0) {
            cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
            cairo_set_source_rgba(cr, tint->r, tint->g, tint->b, tint->a);
            cairo_paint(cr);
        }
    });
    effect.reset();
    return adopt(out.release(), m_scale);
}

ImagePtr Image::lightEffect() const
{
    return blurred(30, Color::white(1.0, 0.3), 1.8);
}

ImagePtr Image::extraLightEffect() const
{
    return blurred(20, Color::white(0.97, 0.82), 1.8);
}

ImagePtr Image::darkEffect() const
{
    return blurred(20, Color::white(0.11, 0.73), 1.8);
}

// A factor of -1 mirrors each channel about the luminance, so an opaque (200, 100, 100) becomes
// about (43, 143, 143) before the tint covers it.
ImagePtr Image::tintEffect(const Color& color) const
{
    return blurred(10, color.withAlpha(0.6), -1);
}

std::string Image::pngData() const
{
    std::string out;
    if (m_surface)
        cairo_surface_write_to_png_stream(m_surface.get(), appendBytes, &out);
    return out;
}

// Written row by row with the fastest compression (PngEncoder): a
// screen-sized picture costs a third of the time cairo's writer takes at its
// default, for a file a third larger (bench_png). An opaque picture is
// written without its alpha.
bool Image::writePNG(const std::string& path) const
{
    if (!m_surface)
        return false;
    cairo_surface_flush(m_surface.get());
    int w = pixelWidth(), h = pixelHeight();
    const unsigned char* data = cairo_image_surface_get_data(m_surface.get());
    cairo_format_t format = cairo_image_surface_get_format(m_surface.get());
    // The loops below read 32-bit pixels in these two formats only. Anything else, including an
    // empty picture, goes to cairo's own writer.
    if (!data || w <= 0 || h <= 0 || (format != CAIRO_FORMAT_ARGB32 && format != CAIRO_FORMAT_RGB24)) {
        auto status = cairo_surface_write_to_png(m_surface.get(), path.c_str());
        if (status != CAIRO_STATUS_SUCCESS)
            zx::logWarning("%s cannot be written: %s", path, cairo_status_to_string(status));
        return status == CAIRO_STATUS_SUCCESS;
    }
    int stride = cairo_image_surface_get_stride(m_surface.get());
    auto row = [&](int y) { return reinterpret_cast<const uint32_t*>(data + size_t(y) * size_t(stride)); };
    // In RGB24 the top byte is undefined, so opacity follows from the format; only ARGB32 pixels
    // are scanned, up to the first row with transparency.
    bool opaque = format == CAIRO_FORMAT_RGB24;
    if (!opaque) {
        opaque = true;
        for (int y = 0; y < h && opaque; ++y)
            opaque = std::all_of(row(y), row(y) + w, [](uint32_t p) { return (p >> 24) == 0xff; });
    }
    PngEncoder encoder(w, h, opaque ? PngEncoder::Channels::RGB : PngEncoder::Channels::RGBA);
    if (!encoder.open(path)) {
        zx::logWarning("%s cannot be written: %s", path, std::strerror(errno));
        return false;
    }
    // A write that fails later tells why through errno; a compressor failure leaves it clear.
    errno = 0;
    std::vector<uint8_t> converted(size_t(w) * (opaque ? 3 : 4));
    for (int y = 0; y < h; ++y) {
        const uint32_t* in = row(y);
        uint8_t* o = converted.data();
        for (int x = 0; x < w; ++x) {
            uint32_t p = in[x];
            uint32_t r = (p >> 16) & 0xff, g = (p >> 8) & 0xff, b = p & 0xff;
            if (opaque) {
                o[0] = uint8_t(r);
                o[1] = uint8_t(g);
                o[2] = uint8_t(b);
                o += 3;
                continue;
            }
            // Unpremultiplied as cairo's own writer does it.
            uint32_t a = p >> 24;
            if (a == 0) {
                r = g = b = 0;
            } else {
                // Adding half the alpha rounds to the nearest value: a stored 64 under alpha 128
                // gives (16320 + 64) / 128 = 128. A channel equal to its alpha gives exactly 255,
                // so the result fits a byte.
                r = (r * 255 + a / 2) / a;
                g = (g * 255 + a / 2) / a;
                b = (b * 255 + a / 2) / a;
            }
            o[0] = uint8_t(r);
            o[1] = uint8_t(g);
            o[2] = uint8_t(b);
            o[3] = uint8_t(a);
            o += 4;
        }
        if (!encoder.addRow(converted.data()))
            break;
    }
    // A failed row only ends the loop early; whether the file counts as written is decided by
    // finish.
    if (encoder.finish())
        return true;
    zx::logWarning("%s was not written whole: %s", path, errno ? std::strerror(errno) : "the compressor failed");
    return false;
}

}
