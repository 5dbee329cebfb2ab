#include "platform/layers/LayerRenderer.h"

#include "platform/layers/GradientLayer.h"
#include "platform/layers/Layer.h"
#include "platform/layers/LayerCache.h"
#include "platform/layers/PropertyAnimation.h"
#include "platform/layers/Transition.h"
#include "platform/layers/TransitionCompositor.h"

#include "platform/base/NoDestructor.h"
#include "platform/gfx/Blur.h"
#include "platform/gfx/GraphicsContext.h"
#include "platform/gfx/PictureMagnifier.h"
#include "platform/gfx/PictureMemory.h"
#include "platform/gfx/PictureTurner.h"
#include "platform/gfx/SurfacePattern.h"

#include <algorithm>
#include <atomic>
#include <cairo.h>
#include <cmath>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string_view>
#include <vector>

namespace zx {

namespace {

    double s_snapshotScale = 2;
    std::atomic<uint64_t> s_shadowsBlurred { 0 };
    std::atomic<uint64_t> s_snapshotsDrawn { 0 };
    std::atomic<uint64_t> s_slidePicturesMade { 0 };

    void addRoundedRect(cairo_t* cr, const Rect& r, double radius)
    {
        radius = std::min({ radius, r.width() / 2, r.height() / 2 });
        if (radius <= 0) {
            cairo_rectangle(cr, r.x(), r.y(), r.width(), r.height());
            return;
        }
        double x0 = r.minX(), y0 = r.minY(), x1 = r.maxX(), y1 = r.maxY();
        cairo_new_sub_path(cr);
        cairo_arc(cr, x1 - radius, y0 + radius, radius, -M_PI / 2, 0);
        cairo_arc(cr, x1 - radius, y1 - radius, radius, 0, M_PI / 2);
        cairo_arc(cr, x0 + radius, y1 - radius, radius, M_PI / 2, M_PI);
        cairo_arc(cr, x0 + radius, y0 + radius, radius, M_PI, 3 * M_PI / 2);
        cairo_close_path(cr);
    }

    void concat(cairo_t* cr, const AffineTransform& t)
    {
        cairo_matrix_t m;
        cairo_matrix_init(&m, t.a, t.b, t.c, t.d, t.tx, t.ty);
        cairo_transform(cr, &m);
    }

    // Where an image of the given size (points) goes in the bounds for a gravity.
    Rect placeContents(const Rect& bounds, Size image, ContentsGravity gravity)
    {
        double w = image.width, h = image.height;
        double bx = bounds.x(), by = bounds.y(), bw = bounds.width(), bh = bounds.height();
        switch (gravity) {
        case ContentsGravity::Resize:
            return bounds;
        case ContentsGravity::ResizeAspect:
        case ContentsGravity::ResizeAspectFill: {
            if (w <= 0 || h <= 0)
                return bounds;
            double fx = bw / w, fy = bh / h;
            double f = gravity == ContentsGravity::ResizeAspect ? std::min(fx, fy) : std::max(fx, fy);
            return Rect(bx + (bw - w * f) / 2, by + (bh - h * f) / 2, w * f, h * f);
        }
        case ContentsGravity::Center:
            return Rect(bx + (bw - w) / 2, by + (bh - h) / 2, w, h);
        case ContentsGravity::Top:
            return Rect(bx + (bw - w) / 2, by, w, h);
        case ContentsGravity::Bottom:
            return Rect(bx + (bw - w) / 2, by + bh - h, w, h);
        case ContentsGravity::Left:
            return Rect(bx, by + (bh - h) / 2, w, h);
        case ContentsGravity::Right:
            return Rect(bx + bw - w, by + (bh - h) / 2, w, h);
        case ContentsGravity::TopLeft:
            return Rect(bx, by, w, h);
        case ContentsGravity::TopRight:
            return Rect(bx + bw - w, by, w, h);
        case ContentsGravity::BottomLeft:
            return Rect(bx, by + bh - h, w, h);
        case ContentsGravity::BottomRight:
            return Rect(bx + bw - w, by + bh - h, w, h);
        }
        return bounds;
    }

    // A scrolled layer (bounds origin off zero) places its sublayers on whole
    // device pixels from where they lie unscrolled, as a screen scrolls: a
    // scroll that stops between pixels shows its content as sharp as at rest,
    // and the pictures kept of it fit moved by whole pixels. Only where the
    // drawing is not turned.
    void snapScrolledSublayers(const Layer& layer, cairo_t* cr)
    {
        Point origin = layer.bounds().origin;
        if (origin.x == 0 && origin.y == 0)
            return;
        cairo_matrix_t m;
        cairo_get_matrix(cr, &m);
        if (m.xy != 0 || m.yx != 0 || m.xx == 0 || m.yy == 0)
            return;
        double x = std::round(origin.x * m.xx) / m.xx, y = std::round(origin.y * m.yy) / m.yy;
        cairo_translate(cr, origin.x - x, origin.y - y);
    }

    // Which blocks of a picture's pixels hold something that is not clear,
    // each widened by two pixels: what bilinear sampling reaches of them
    // from a pixel of the picture shown at least 1.5 times larger.
    struct InkMap {
        static constexpr int kBlock = 8;
        static constexpr int kReach = 2;
        int columns { 0 };
        int rows { 0 };
        std::vector<uint8_t> inked;
        double share { 0 }; // of the blocks inked
        bool onEdge { false }; // ink within reach of the picture's edges
    };

    InkMap makeInkMap(cairo_surface_t* surface, int width, int height)
    {
        InkMap map;
        map.columns = (width + InkMap::kBlock - 1) / InkMap::kBlock;
        map.rows = (height + InkMap::kBlock - 1) / InkMap::kBlock;
        map.inked.assign(size_t(map.columns) * map.rows, 0);
        const unsigned char* data = cairo_image_surface_get_data(surface);
        int stride = cairo_image_surface_get_stride(surface);
        if (!data)
            return map;
        for (int y = 0; y < height; ++y) {
            auto* row = reinterpret_cast<const uint32_t*>(data + size_t(y) * stride);
            int top = std::max(0, y - InkMap::kReach) / InkMap::kBlock;
            int bottom = std::min(height - 1, y + InkMap::kReach) / InkMap::kBlock;
            bool edgeRow = y < InkMap::kReach || y >= height - InkMap::kReach;
            for (int x = 0; x < width; ++x) {
                if ((row[x] >> 24) == 0)
                    continue;
                map.onEdge = map.onEdge || edgeRow || x < InkMap::kReach || x >= width - InkMap::kReach;
                int left = std::max(0, x - InkMap::kReach) / InkMap::kBlock;
                int right = std::min(width - 1, x + InkMap::kReach) / InkMap::kBlock;
                for (int by = top; by <= bottom; ++by)
                    std::fill_n(map.inked.begin() + by * map.columns + left, right - left + 1, uint8_t(1));
            }
        }
        map.share = double(std::count(map.inked.begin(), map.inked.end(), 1)) / double(map.inked.size());
        return map;
    }

    InkMap makeInkMap(const Image& image)
    {
        return makeInkMap(image.surface(), image.pixelWidth(), image.pixelHeight());
    }

    // A shadow's alpha in the colour it is laid in (premultiplied ARGB32, as
    // a solid source through the alpha gives it) with its ink map: laid
    // turned (a hand that goes round), the picture turner paints it over
    // the blocks with ink alone, where a mask through the turned alpha costs
    // every pixel of the box it turns in. Kept on the alpha surface, for the
    // colour last asked.
    struct ColouredShadow {
        uint32_t colour { 0 };
        CairoSurface surface;
        InkMap ink;
    };
    const cairo_user_data_key_t s_colouredShadowKey {};

    std::shared_ptr<const ColouredShadow> colouredShadowOf(cairo_surface_t* alpha, const Color& c)
    {
        if (cairo_surface_get_type(alpha) != CAIRO_SURFACE_TYPE_IMAGE
            || cairo_image_surface_get_format(alpha) != CAIRO_FORMAT_A8)
            return nullptr;
        auto channel = [](double v) { return uint32_t(std::lround(std::clamp(v, 0.0, 1.0) * 255)); };
        uint32_t a = channel(c.a);
        uint32_t colour = a << 24 | channel(c.r * c.a) << 16 | channel(c.g * c.a) << 8 | channel(c.b * c.a);
        static std::mutex mutex;
        std::lock_guard lock(mutex);
        using Kept = std::shared_ptr<const ColouredShadow>;
        if (auto* kept = static_cast<Kept*>(cairo_surface_get_user_data(alpha, &s_colouredShadowKey));
            kept && (*kept)->colour == colour)
            return *kept;
        int width = cairo_image_surface_get_width(alpha), height = cairo_image_surface_get_height(alpha);
        auto made = std::make_shared<ColouredShadow>();
        made->colour = colour;
        made->surface.reset(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height));
        if (cairo_surface_status(made->surface.get()) != CAIRO_STATUS_SUCCESS)
            return nullptr;
        cairo_surface_flush(alpha);
        const unsigned char* from = cairo_image_surface_get_data(alpha);
        unsigned char* to = cairo_image_surface_get_data(made->surface.get());
        if (!from || !to)
            return nullptr;
        int fromStride = cairo_image_surface_get_stride(alpha),
            toStride = cairo_image_surface_get_stride(made->surface.get());
        // Each channel times the alpha, rounded as pixman multiplies two levels.
        auto times = [](uint32_t level, uint32_t m) {
            uint32_t t = level * m + 0x80;
            return ((t >> 8) + t) >> 8;
        };
        for (int y = 0; y < height; ++y) {
            const uint8_t* in = from + size_t(y) * fromStride;
            auto* out = reinterpret_cast<uint32_t*>(to + size_t(y) * toStride);
            for (int x = 0; x < width; ++x) {
                uint32_t m = in[x];
                out[x] = m == 0 ? 0
                                : times(colour >> 24, m) << 24 | times(colour >> 16 & 0xff, m) << 16
                        | times(colour >> 8 & 0xff, m) << 8 | times(colour & 0xff, m);
            }
        }
        cairo_surface_mark_dirty(made->surface.get());
        made->ink = makeInkMap(made->surface.get(), width, height);
        auto* kept = new Kept(made);
        if (cairo_surface_set_user_data(
                alpha, &s_colouredShadowKey, kept, [](void* data) { delete static_cast<Kept*>(data); })
            != CAIRO_STATUS_SUCCESS)
            delete kept;
        return made;
    }

    // Ink maps of the pictures shown magnified lately, by picture; an entry
    // is used only while its picture lives.
    std::shared_ptr<const InkMap> inkMapOf(const ImagePtr& image)
    {
        constexpr size_t kMostMaps = 512;
        static std::mutex mutex;
        static NoDestructor<
            std::map<const Image*, std::pair<std::weak_ptr<const Image>, std::shared_ptr<const InkMap>>>>
            kept;
        auto& maps = *kept;
        std::lock_guard lock(mutex);
        auto it = maps.find(image.get());
        if (it != maps.end() && it->second.first.lock() == image)
            return it->second.second;
        if (maps.size() >= kMostMaps) {
            std::erase_if(maps, [](const auto& entry) { return entry.second.first.expired(); });
            if (maps.size() >= kMostMaps)
                maps.clear();
        }
        auto made = std::make_shared<const InkMap>(makeInkMap(*image));
        maps[image.get()] = { image, made };
        return made;
    }

    // Adds to boxes that do not overlap the part of a box none of them
    // holds yet (those from `from` on), as boxes that do not overlap either.
    void addDisjoint(std::vector<DeviceBox>& boxes, const DeviceBox& box, size_t from = 0)
    {
        if (box.isEmpty())
            return;
        for (size_t i = from; i < boxes.size(); ++i) {
            const DeviceBox held = boxes[i];
            if (!held.intersects(box))
                continue;
            if (held.contains(box))
                return;
            // Above, below, left and right of the box held.
            int top = std::max(box.y0, held.y0), bottom = std::min(box.y1, held.y1);
            const DeviceBox pieces[] = { { box.x0, box.y0, box.x1, top }, { box.x0, bottom, box.x1, box.y1 },
                { box.x0, top, std::min(box.x1, held.x0), bottom },
                { std::max(box.x0, held.x1), top, box.x1, bottom } };
            for (const auto& piece : pieces)
                addDisjoint(boxes, piece, i + 1);
            return;
        }
        boxes.push_back(box);
    }

    // Adds to `out` the parts of the box outside the hole (none, the box, or
    // up to four disjoint pieces around the hole).
    void subtractBox(const DeviceBox& box, const DeviceBox& hole, std::vector<DeviceBox>& out)
    {
        if (box.isEmpty())
            return;
        DeviceBox inside = box.intersected(hole);
        if (inside.isEmpty()) {
            out.push_back(box);
            return;
        }
        const DeviceBox pieces[] = { { box.x0, box.y0, box.x1, inside.y0 }, { box.x0, inside.y1, box.x1, box.y1 },
            { box.x0, inside.y0, inside.x0, inside.y1 }, { inside.x1, inside.y0, box.x1, inside.y1 } };
        for (const auto& piece : pieces)
            if (!piece.isEmpty())
                out.push_back(piece);
    }

    // Below this many device pixels, leaving what lies under a layer drawn
    // later undrawn costs more than it saves.
    constexpr int64_t kWorthOccluding = 256 * 256;

    // Neither turned nor slanted (but for what rounding leaves of a half turn).
    bool uprightPlacement(const AffineTransform& t)
    {
        return std::fabs(t.b) < 1e-9 && std::fabs(t.c) < 1e-9;
    }

    bool upright(cairo_t* cr)
    {
        cairo_matrix_t m;
        cairo_get_matrix(cr, &m);
        return uprightPlacement(AffineTransform(m.xx, m.yx, m.xy, m.yy, m.x0, m.y0));
    }

    bool drawTurned(const ImagePtr& image, cairo_t* cr, const Rect& dest, double alpha)
    {
        cairo_matrix_t m;
        cairo_get_matrix(cr, &m);
        if (m.xy == 0 && m.yx == 0 && m.xx > 0 && m.yy > 0)
            return false;
        auto ink = inkMapOf(image);
        PictureTurner::InkBlocks blocks { InkMap::kBlock, ink->columns, ink->rows, ink->inked.data() };
        cairo_save(cr);
        cairo_translate(cr, dest.x(), dest.y());
        cairo_scale(cr, dest.width() / image->pixelWidth(), dest.height() / image->pixelHeight());
        bool drawn = PictureTurner::paint(cr, image->surface(), alpha, &blocks);
        cairo_restore(cr);
        return drawn;
    }

    // The box on the device that a rectangle of cr's user space covers, turned
    // as cr turns it.
    GraphicsContext::DeviceExtents boundsOnDevice(cairo_t* cr, double left, double top, double right, double bottom)
    {
        double xs[] = { left, right, left, right }, ys[] = { top, top, bottom, bottom };
        GraphicsContext::DeviceExtents box { HUGE_VAL, HUGE_VAL, -HUGE_VAL, -HUGE_VAL };
        for (int i = 0; i < 4; ++i) {
            cairo_user_to_device(cr, &xs[i], &ys[i]);
            box.x0 = std::min(box.x0, xs[i]);
            box.x1 = std::max(box.x1, xs[i]);
            box.y0 = std::min(box.y0, ys[i]);
            box.y1 = std::max(box.y1, ys[i]);
        }
        return box;
    }

    // The whole device pixels that each square of `span` × `span` ink blocks
    // with ink touches, turned as cr's user space turns them. `per`: points
    // per picture pixel.
    CairoRegion turnedInkRegion(cairo_t* cr, const InkMap& ink, int width, int height, Size per, int span)
    {
        auto edge = [](int block, int pixels) { return double(std::min(block * InkMap::kBlock, pixels)); };
        auto inked = [&](int by, int bx) {
            for (int y = by; y < std::min(by + span, ink.rows); ++y)
                for (int x = bx; x < std::min(bx + span, ink.columns); ++x)
                    if (ink.inked[y * ink.columns + x])
                        return true;
            return false;
        };
        std::vector<cairo_rectangle_int_t> boxes;
        for (int by = 0; by < ink.rows; by += span) {
            double top = edge(by, height) * per.height, bottom = edge(by + span, height) * per.height;
            for (int bx = 0; bx < ink.columns; bx += span) {
                if (!inked(by, bx))
                    continue;
                double left = edge(bx, width) * per.width, right = edge(bx + span, width) * per.width;
                auto [x0, y0, x1, y1] = boundsOnDevice(cr, left, top, right, bottom);
                int x = int(std::floor(x0)), y = int(std::floor(y0));
                boxes.push_back({ x, y, int(std::ceil(x1)) - x, int(std::ceil(y1)) - y });
            }
        }
        // The union as a region: boxes that overlap, as turned blocks' do, are not added twice.
        return CairoRegion(cairo_region_create_rectangles(boxes.data(), int(boxes.size())));
    }

    // What drawing a turned picture within a region costs, in device pixels
    // sampled: cairo composites each of the region's rectangles on its own,
    // which costs about as much as 500 pixels.
    double turnedDrawingCost(const cairo_region_t* region)
    {
        constexpr double kPixelsPerRectangle = 500;
        double cost = 0;
        for (int i = 0, n = cairo_region_num_rectangles(region); i < n; ++i) {
            cairo_rectangle_int_t r;
            cairo_region_get_rectangle(region, i, &r);
            cost += double(r.width) * r.height + kPixelsPerRectangle;
        }
        return cost;
    }

    // Turned or mirrored, the picture is clipped to the whole device pixels
    // its inked blocks touch: a pixel outside them samples only clear picture
    // pixels. Only for a picture clear along its edges: the pixels its own
    // clip cuts there then show nothing either way. Blocks turned between the
    // axes make a region of many rectangles, each composited on its own: the
    // blocks are taken one by one or two by two, whichever costs less, and
    // not at all when the clip would save little. `per`: points per picture
    // pixel.
    void clipTurnedToInk(cairo_t* cr, const InkMap& ink, int width, int height, Size per)
    {
        auto [x0, y0, x1, y1] = boundsOnDevice(cr, 0, 0, width * per.width, height * per.height);
        double whole = (x1 - x0) * (y1 - y0);
        CairoRegion region;
        double cost = 0;
        for (int span : { 1, 2 }) {
            CairoRegion candidate = turnedInkRegion(cr, ink, width, height, per, span);
            double candidateCost = turnedDrawingCost(candidate.get());
            if (!region || candidateCost < cost) {
                region = std::move(candidate);
                cost = candidateCost;
            }
        }
        if (cost > whole * 0.8)
            return;
        cairo_matrix_t m;
        cairo_get_matrix(cr, &m);
        cairo_identity_matrix(cr);
        cairo_new_path(cr);
        for (int i = 0, n = cairo_region_num_rectangles(region.get()); i < n; ++i) {
            cairo_rectangle_int_t r;
            cairo_region_get_rectangle(region.get(), i, &r);
            cairo_rectangle(cr, r.x, r.y, r.width, r.height);
        }
        cairo_clip(cr);
        cairo_set_matrix(cr, &m);
    }

    // A picture shown much larger than its pixels (cr's user space at its top
    // left corner) is drawn only where it has ink: clear pixels add nothing,
    // but magnifying them costs as much as any. Not turned or mirrored, the
    // clip follows whole device pixels, rounded from the blocks' edges.
    void clipToInk(cairo_t* cr, const ImagePtr& image, Size shown)
    {
        cairo_matrix_t m;
        cairo_get_matrix(cr, &m);
        int width = image->pixelWidth(), height = image->pixelHeight();
        if (width < 2 * InkMap::kBlock || height < 2 * InkMap::kBlock)
            return;
        // Device pixels per picture pixel along the picture's own axes.
        double sx = shown.width * std::hypot(m.xx, m.yx) / width, sy = shown.height * std::hypot(m.xy, m.yy) / height;
        if (sx < 1.5 || sy < 1.5)
            return;
        auto ink = inkMapOf(image);
        // Mostly inked: the clip would save little.
        if (ink->share > 0.8)
            return;
        if (m.xy != 0 || m.yx != 0 || m.xx <= 0 || m.yy <= 0) {
            if (!ink->onEdge)
                clipTurnedToInk(cr, *ink, width, height, Size(shown.width / width, shown.height / height));
            return;
        }
        // The picture's own edges widened to whole pixels, so that its edge
        // pixels keep what they show of it.
        auto edge = [](double origin, int block, int blocks, int pixels, double per) {
            double at = origin + std::min(block * InkMap::kBlock, pixels) * per;
            return block == 0 ? std::floor(at) : block == blocks ? std::ceil(at) : std::round(at);
        };
        auto edgeX = [&](int block) { return edge(m.x0, block, ink->columns, width, sx); };
        auto edgeY = [&](int block) { return edge(m.y0, block, ink->rows, height, sy); };
        cairo_identity_matrix(cr);
        cairo_new_path(cr);
        for (int by = 0; by < ink->rows; ++by) {
            double top = edgeY(by), bottom = edgeY(by + 1);
            const uint8_t* row = ink->inked.data() + by * ink->columns;
            for (int bx = 0; bx < ink->columns;) {
                if (!row[bx]) {
                    ++bx;
                    continue;
                }
                int end = bx;
                while (end < ink->columns && row[end])
                    ++end;
                double left = edgeX(bx), right = edgeX(end);
                cairo_rectangle(cr, left, top, right - left, bottom - top);
                bx = end;
            }
        }
        cairo_clip(cr);
        cairo_set_matrix(cr, &m);
    }

    // The blurred shadow of a picture, or of a layer's whole tree, as it was
    // last made for a layer: its alpha at `scale` pixels per point over the
    // bounds, with a margin of the blur's reach, blurred by `sigma` pixels.
    struct KeptShadow {
        std::weak_ptr<const Layer> layer;
        std::weak_ptr<const Image> image;
        Rect contentsRect;
        ContentsGravity gravity { ContentsGravity::Resize };
        Rect bounds;
        bool clipped { false };
        double corner { 0 };
        double sigma { 0 };
        double scale { 0 };
        uint64_t version { 0 }; // of the tree, for the shadow of a whole tree
        std::shared_ptr<cairo_surface_t> alpha;

        bool fits(const KeptShadow& other) const
        {
            return layer.lock() == other.layer.lock() && image.lock() == other.image.lock()
                && contentsRect == other.contentsRect && gravity == other.gravity && bounds == other.bounds
                && clipped == other.clipped && corner == other.corner && sigma == other.sigma && scale == other.scale
                && version == other.version;
        }
    };

    KeptShadow shadowKey(const Layer& layer, double scale, double sigma, uint64_t version = 0)
    {
        return { layer.weak_from_this(), layer.contents(), layer.contentsRect(), layer.contentsGravity(),
            layer.bounds(), layer.masksToBounds(), layer.cornerRadius(), sigma, scale, version, nullptr };
    }

    // Shadows made lately, by layer: a hand that turns on every frame, or a
    // cloud of an animated icon that drifts, casts the same shadow in its own
    // coordinates, and its blur need not be made again.
    class KeptShadows {
    public:
        std::shared_ptr<cairo_surface_t> find(const KeptShadow& key)
        {
            std::lock_guard lock(m_mutex);
            auto it = m_shadows.find(key.layer.lock().get());
            return it != m_shadows.end() && it->second.fits(key) ? it->second.alpha : nullptr;
        }

        void keep(KeptShadow key, cairo_surface_t* alpha)
        {
            constexpr size_t kMostShadows = 256;
            std::lock_guard lock(m_mutex);
            if (m_shadows.size() >= kMostShadows) {
                std::erase_if(m_shadows, [](const auto& entry) { return entry.second.layer.expired(); });
                if (m_shadows.size() >= kMostShadows)
                    m_shadows.clear();
            }
            const Layer* layer = key.layer.lock().get();
            key.alpha = std::shared_ptr<cairo_surface_t>(retain(alpha));
            m_shadows.insert_or_assign(layer, std::move(key));
        }

    private:
        std::mutex m_mutex;
        std::map<const Layer*, KeptShadow> m_shadows;
    };

    // Of the pictures of layers (each its own), and of whole trees.
    KeptShadows& keptShadows()
    {
        static NoDestructor<KeptShadows> shadows;
        return *shadows;
    }
    KeptShadows& keptTreeShadows()
    {
        static NoDestructor<KeptShadows> shadows;
        return *shadows;
    }
    // Of shadow paths and of bodies other than pictures.
    KeptShadows& keptShapeShadows()
    {
        static NoDestructor<KeptShadows> shadows;
        return *shadows;
    }

    // The blur's reach beyond the shape, in pixels.
    int shadowPad(double sigma)
    {
        return int(std::ceil(sigma * 3)) + 1;
    }

    // The shadow of a rectangle of whole device pixels, in pieces. The blur
    // reaches `reach` pixels; a row further than that from the rectangle's
    // left and right sides is the same all along, and so is a column. The
    // blur of a rectangle only just wide and tall enough to hold such a row
    // and column is made once, and cut through that row and column into
    // up to four pieces: a piece stretched by its inner row and column over
    // the width and height the rectangle has beyond it gives the same
    // pixels as the blur of the whole rectangle, at a fraction of its cost
    // and memory (a page sliding aside casts the shadow of a screen).
    struct ShadowPiece {
        CairoSurface alpha;
        int x { 0 }, y { 0 }; // where it lies in the small blur
        bool right { false }, below { false }; // moved by the rectangle's extra width, height
    };
    struct BoundsShadow {
        int width { 0 }, height { 0 }; // of the small rectangle
        double sigma { 0 };
        std::vector<ShadowPiece> pieces;
    };
    // The small rectangle's side for a side of `side` pixels, and the line
    // it is cut through (none when it is not cut).
    struct ShadowCut {
        int side { 0 };
        std::optional<int> at;
    };
    ShadowCut cutFor(int side, int pad, int reach)
    {
        // Cut only where the stretched line spans a few pixels, so that a
        // picture filtered between pixels samples that line on both sides
        // of the seam.
        constexpr int kLeastStretch = 4;
        int small = 2 * reach + 3;
        if (side < small + kLeastStretch)
            return { side, std::nullopt };
        return { small, pad + reach + 1 };
    }

    std::shared_ptr<const BoundsShadow> boundsShadow(int width, int height, int pad, double sigma)
    {
        static std::mutex mutex;
        static NoDestructor<std::vector<std::shared_ptr<const BoundsShadow>>> kept;
        {
            std::lock_guard lock(mutex);
            for (const auto& shadow : *kept)
                if (shadow->width == width && shadow->height == height && shadow->sigma == sigma)
                    return shadow;
        }
        int reach = 3 * boxBlurRadiusForSigma(sigma);
        auto cutX = cutFor(width, pad, reach), cutY = cutFor(height, pad, reach);
        int w = cutX.side + 2 * pad, h = cutY.side + 2 * pad;
        CairoSurface alpha(cairo_image_surface_create(CAIRO_FORMAT_A8, w, h));
        {
            CairoContext a(cairo_create(alpha.get()));
            cairo_rectangle(a.get(), pad, pad, cutX.side, cutY.side);
            cairo_fill(a.get());
        }
        cairo_surface_flush(alpha.get());
        ++s_shadowsBlurred;
        blurImageSurface(alpha.get(), sigma);
        auto shadow = std::make_shared<BoundsShadow>();
        shadow->width = width;
        shadow->height = height;
        shadow->sigma = sigma;
        // Each piece ends on the cut's line, which it holds.
        std::vector<std::pair<int, int>> spansX { { 0, w } }, spansY { { 0, h } };
        if (cutX.at)
            spansX = { { 0, *cutX.at + 1 }, { *cutX.at, w } };
        if (cutY.at)
            spansY = { { 0, *cutY.at + 1 }, { *cutY.at, h } };
        for (auto [y0, y1] : spansY) {
            for (auto [x0, x1] : spansX) {
                ShadowPiece piece;
                piece.alpha.reset(cairo_image_surface_create(CAIRO_FORMAT_A8, x1 - x0, y1 - y0));
                CairoContext c(cairo_create(piece.alpha.get()));
                cairo_set_operator(c.get(), CAIRO_OPERATOR_SOURCE);
                cairo_set_source_surface(c.get(), alpha.get(), -x0, -y0);
                cairo_paint(c.get());
                c.reset();
                cairo_surface_flush(piece.alpha.get());
                piece.x = x0;
                piece.y = y0;
                piece.right = cutX.at && x0 > 0;
                piece.below = cutY.at && y0 > 0;
                shadow->pieces.push_back(std::move(piece));
            }
        }
        std::lock_guard lock(mutex);
        constexpr size_t kMostKept = 16;
        if (kept->size() >= kMostKept)
            kept->erase(kept->begin());
        kept->push_back(shadow);
        return shadow;
    }

    // Whether a key path names the property or a part of it ("transform",
    // "transform.rotation").
    bool isUnder(std::string_view path, std::string_view name)
    {
        return path == name || (path.size() > name.size() && path.starts_with(name) && path[name.size()] == '.');
    }

    // An animation of the key path moves the layer as a whole (position,
    // anchor point, transform).
    bool places(std::string_view path)
    {
        return isUnder(path, "position") || isUnder(path, "transform") || isUnder(path, "anchorPoint");
    }

    // Whether something in the layer's tree below it moves with time: its
    // shadow, made of that tree, changes from frame to frame.
    bool sublayersMove(const Layer& layer)
    {
        for (const auto& sub : layer.sublayers())
            if (sub->isTimeDependent() || (sub->mask() && sub->mask()->isTimeDependent()) || sublayersMove(*sub))
                return true;
        return false;
    }

    std::vector<std::shared_ptr<Layer>> inDrawingOrder(const Layer& layer)
    {
        auto ordered = layer.sublayers();
        // Most sublayers stand in their list's order (one z position): no
        // sort, and none of its buffers, on every frame.
        auto byZ = [](const auto& a, const auto& b) { return a->zPosition() < b->zPosition(); };
        if (!std::is_sorted(ordered.begin(), ordered.end(), byZ))
            std::stable_sort(ordered.begin(), ordered.end(), byZ);
        return ordered;
    }

}

void LayerRenderer::setSnapshotScale(double scale)
{
    s_snapshotScale = scale > 0 ? scale : 1;
}
uint64_t LayerRenderer::snapshotsDrawn()
{
    return s_snapshotsDrawn;
}

uint64_t LayerRenderer::slidePicturesMade()
{
    return s_slidePicturesMade;
}

uint64_t LayerRenderer::shadowsBlurred()
{
    return s_shadowsBlurred;
}

double LayerRenderer::snapshotScale()
{
    return s_snapshotScale;
}

void LayerRenderer::renderLayer(Layer& layer, GraphicsContext& context, double mediaTime)
{
    renderLayer(layer, context.cairo(), mediaTime);
}

bool LayerRenderer::markMovingTrees(Layer& layer)
{
    bool moves = layer.isTimeDependent() || layer.drawsOntoBackdrop();
    for (const auto& sub : layer.sublayers())
        moves = markMovingTrees(*sub) || moves;
    if (layer.mask())
        moves = markMovingTrees(*layer.mask()) || moves;
    layer.m_treeMoves = moves;
    return moves;
}

// Drawn on the frame's target itself (not into a picture, which is kept
// whole), where the tracker's record says the tree lies away from every box.
bool LayerRenderer::outsideDamage(const Layer& layer) const
{
    if (!m_damageTracker || m_suspended > 0 || drawsNowhere() || (m_cache && m_cache->making()))
        return false;
    const auto& record = layer.m_damage;
    // A tree out of sight keeps its pictures made beyond the clip, for when
    // it comes into view.
    if (record.tracker != m_damageTracker || !record.drawn || record.box.isEmpty())
        return false;
    return std::none_of(
        m_damageBoxes.begin(), m_damageBoxes.end(), [&](const DeviceBox& box) { return box.intersects(record.box); });
}

bool LayerRenderer::occluded(const Layer& layer) const
{
    if (m_occluders.empty() || !m_damageTracker || !drawsStraight())
        return false;
    const auto& record = layer.m_damage;
    if (record.tracker != m_damageTracker || !record.drawn || record.box.isEmpty())
        return false;
    return std::all_of(m_damageBoxes.begin(), m_damageBoxes.end(), [&](const DeviceBox& box) {
        DeviceBox shown = box.intersected(record.box);
        return shown.isEmpty() || std::any_of(m_occluders.begin(), m_occluders.end(), [&](const DeviceBox& o) {
            return o.contains(shown);
        });
    });
}

template<typename Draw> void LayerRenderer::drawOccluded(cairo_t* cr, std::vector<DeviceBox> cover, Draw&& draw)
{
    auto extents = GraphicsContext::clipExtentsOnDevice(cr);
    DeviceBox clip = DeviceBox::enclosing(extents.x0, extents.y0, extents.x1, extents.y1);
    std::vector<DeviceBox> hidden;
    int64_t area = 0;
    for (const DeviceBox& box : cover) {
        std::vector<DeviceBox> pieces { box.intersected(clip) };
        for (const DeviceBox& read : m_readBack) {
            std::vector<DeviceBox> left;
            for (const DeviceBox& piece : pieces)
                subtractBox(piece, read, left);
            pieces = std::move(left);
        }
        for (const DeviceBox& piece : pieces) {
            if (piece.isEmpty())
                continue;
            hidden.push_back(piece);
            area += piece.area();
        }
    }
    if (area < kWorthOccluding) {
        draw();
        return;
    }
    size_t outer = m_occluders.size();
    m_occluders.insert(m_occluders.end(), hidden.begin(), hidden.end());
    cairo_save(cr);
    cairo_matrix_t user;
    cairo_get_matrix(cr, &user);
    cairo_identity_matrix(cr);
    cairo_new_path(cr);
    cairo_rectangle(cr, clip.x0, clip.y0, clip.x1 - clip.x0, clip.y1 - clip.y0);
    for (const DeviceBox& box : hidden)
        cairo_rectangle(cr, box.x0, box.y0, box.x1 - box.x0, box.y1 - box.y0);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    cairo_clip(cr);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
    cairo_set_matrix(cr, &user);
    draw();
    cairo_restore(cr);
    m_occluders.resize(outer);
}

void LayerRenderer::renderLayer(Layer& layer, cairo_t* cr, double mediaTime)
{
    if (outsideDamage(layer) || occluded(layer)) {
        // What it shows stays as the last frame drew it; a transition to
        // come starts from how it is presented now.
        auto saved = layer.applyPresentation(mediaTime);
        layer.m_presentedOpacity = layer.isHidden() ? 0 : layer.opacity();
        layer.restorePresentation(saved);
        return;
    }
    if (caching())
        m_cache->currentStats().visitedLayers.push_back(&layer);
    if (!caching() || layer.m_treeMoves) {
        if (!caching() || !onlyFades(layer) || !renderFading(layer, cr, mediaTime))
            renderLayerDirect(layer, cr, mediaTime);
        return;
    }
    if (!layer.hasAnimations() && (layer.isHidden() || layer.opacity() <= 0)) {
        layer.m_presentedOpacity = 0;
        return;
    }
    // The picture is kept in the layer's own coordinates, so that a layer
    // only moved is painted where it now is instead of drawn again.
    auto saved = layer.applyPresentation(mediaTime);
    AffineTransform placement = layer.transformToSuperlayer();
    auto back = placement.inverted();
    bool painted = false;
    if (back) {
        cairo_save(cr);
        concat(cr, placement);
        painted = m_cache->paint(
            cr, LayerCache::Id { &layer, nullptr }, { { &layer, layer.treeVersion() } }, [&](cairo_t* c) {
                concat(c, *back);
                renderLayerDirect(layer, c, mediaTime);
            });
        cairo_restore(cr);
    }
    layer.restorePresentation(saved);
    if (!painted)
        renderLayerDirect(layer, cr, mediaTime);
}

// A layer whose only motion is its own fading: nothing in its tree moves, and
// every running animation of it is of its opacity.
bool LayerRenderer::onlyFades(const Layer& layer)
{
    if (layer.hasDirectContent() || layer.drawsOntoBackdrop() || layer.mask() || !layer.hasAnimations())
        return false;
    for (const auto& sub : layer.sublayers())
        if (sub->m_treeMoves)
            return false;
    bool fades = false;
    for (const auto& e : layer.m_animations) {
        if (e.stopped || layer.holdsItsOwnValue(*e.animation))
            continue;
        const auto* property = dynamic_cast<const PropertyAnimation*>(e.animation.get());
        if (!property || property->keyPath() != "opacity")
            return false;
        fades = true;
    }
    return fades;
}

// A fading layer is drawn once at full opacity into a picture, which each
// frame of the fade paints at the opacity of the moment: the same pixels as
// drawing it into a group painted at that opacity, without drawing it anew.
// Answers false, drawing nothing, when there is no picture to paint yet.
bool LayerRenderer::renderFading(Layer& layer, cairo_t* cr, double mediaTime)
{
    auto saved = layer.applyPresentation(mediaTime);
    double opacity = layer.opacity();
    bool hidden = layer.isHidden();
    AffineTransform placement = layer.transformToSuperlayer();
    layer.restorePresentation(saved);
    auto back = placement.inverted();
    if (!back || hidden || layer.activeTransition(mediaTime))
        return false;
    if (opacity <= 0) {
        layer.m_presentedOpacity = 0;
        return true;
    }
    static const char kFaded = 0;
    cairo_save(cr);
    concat(cr, placement);
    const Layer* outer = m_unfaded;
    bool painted = m_cache->paint(
        cr, LayerCache::Id { &layer, &kFaded }, { { &layer, layer.treeVersion() } },
        [&](cairo_t* c) {
            concat(c, *back);
            m_unfaded = &layer;
            renderLayerDirect(layer, c, mediaTime);
            m_unfaded = outer;
        },
        std::min(1.0, opacity));
    cairo_restore(cr);
    if (painted)
        layer.m_presentedOpacity = std::min(1.0, opacity);
    return painted;
}

void LayerRenderer::renderLayerDirect(Layer& layer, cairo_t* cr, double mediaTime, double fade)
{
    if (m_suspended == 0 && !drawsNowhere())
        layer.m_damage.straight = drawsStraight();
    auto saved = layer.applyPresentation(mediaTime);
    if (&layer == m_unfaded)
        layer.setPresentedValueForKeyPath("opacity", 1.0);
    auto transition = layer.activeTransition(mediaTime);
    bool visible = !layer.isHidden() && layer.opacity() > 0;
    layer.m_presentedOpacity = visible ? layer.opacity() : 0;
    if (!visible && !transition) {
        layer.restorePresentation(saved);
        return;
    }
    bool inMotion = caching() && placedByAnimation(layer);
    if (inMotion)
        m_cache->beginMotion();
    cairo_save(cr);
    concat(cr, layer.transformToSuperlayer());
    if (transition) {
        if (!drawsNowhere())
            renderTransition(layer, cr, mediaTime);
    } else {
        double opacity = std::min(1.0, layer.opacity()) * fade;
        bool group = opacity < 1 || layer.mask();
        bool fadedAlone = group && !layer.mask() && !drawsNowhere();
        // Faded with a group or without, a picture drawn in one operation
        // comes out the same: it is painted with the opacity.
        if (fadedAlone && drawsOnlyItsPicture(layer)) {
            noteDrawn(layer, cr);
            cairo_save(cr);
            if (layer.masksToBounds()) {
                addRoundedRect(cr, layer.bounds(), layer.cornerRadius());
                cairo_clip(cr);
            }
            drawContentsImage(layer, cr, opacity);
            cairo_restore(cr);
            group = false;
        } else if (fadedAlone && sublayersFadeAlone(layer, cr, mediaTime)) {
            // No pixel is drawn twice: each sublayer faded on its own is its
            // share of the faded group.
            cairo_save(cr);
            if (layer.masksToBounds()) {
                addRoundedRect(cr, layer.bounds(), layer.cornerRadius());
                cairo_clip(cr);
            }
            snapScrolledSublayers(layer, cr);
            for (auto& sub : inDrawingOrder(layer))
                renderLayerDirect(*sub, cr, mediaTime, opacity);
            cairo_restore(cr);
            group = false;
        } else if (group) {
            drawingOnto(cr);
            clipToDrawnArea(layer, cr, mediaTime);
            cairo_push_group(cr);
        }
        if (group || opacity >= 1) {
            if (layer.shadowOpacity() > 0 && layer.shadowColor().a > 0 && !drawsNowhere())
                drawShadow(layer, cr, mediaTime);
            renderBody(layer, cr, mediaTime);
            if (layer.mask())
                applyMask(layer, cr, mediaTime);
        }
        if (group) {
            cairo_pop_group_to_source(cr);
            cairo_paint_with_alpha(cr, opacity);
        }
    }
    cairo_restore(cr);
    if (inMotion)
        m_cache->endMotion();
    layer.restorePresentation(saved);
}

void LayerRenderer::noteDrawn(Layer& layer, cairo_t* cr)
{
    // Drawn for the frame: into a kept picture (made whole, and painted
    // pixel for pixel wherever a clip cuts it) or straight onto the target.
    if (drawsStraight()) {
        cairo_matrix_t m;
        cairo_get_matrix(cr, &m);
        layer.m_damage.roughEdges = !cutsCleanly(layer, AffineTransform(m.xx, m.yx, m.xy, m.yy, m.x0, m.y0));
    } else if (m_suspended == 0 && !drawsNowhere()) {
        layer.m_damage.roughEdges = false;
    }
    if (!m_cache)
        return;
    bool draws = layer.backgroundColor().a > 0 || layer.contents() || layer.hasDirectContent()
        || (layer.borderWidth() > 0 && layer.borderColor().a > 0) || layer.hasCustomDrawing();
    if (draws)
        m_cache->currentStats().drawnLayers.push_back(&layer);
}

// Whether a layer's body, its shadow aside, is its picture (contents) and
// nothing else: no sublayers, mask, background, border or drawing of its own.
bool LayerRenderer::bodyIsPictureAlone(Layer& layer)
{
    return layer.contents() && layer.sublayers().empty() && !layer.mask() && layer.backgroundColor().a <= 0
        && !(layer.borderWidth() > 0 && layer.borderColor().a > 0) && !layer.hasDirectContent()
        && !layer.drawsOntoBackdrop() && !layer.hasCustomDrawing();
}

// A layer whose whole drawing is its picture (contents), drawn in one operation.
bool LayerRenderer::drawsOnlyItsPicture(Layer& layer)
{
    const auto& image = layer.contents();
    if (!image || image->pixelWidth() <= 0 || image->pixelHeight() <= 0 || image->isResizable())
        return false;
    return !(layer.shadowOpacity() > 0 && layer.shadowColor().a > 0) && bodyIsPictureAlone(layer);
}

// Whether a faded layer may hand its opacity down to its sublayers instead of
// fading them as a group: it draws nothing itself, and its shown sublayers
// are pictures alone, each on a rectangle of whole device pixels that no
// other one overlaps (as tiles of a map are laid), so that no pixel is drawn
// twice.
bool LayerRenderer::sublayersFadeAlone(Layer& layer, cairo_t* cr, double mediaTime)
{
    constexpr size_t kMostSublayers = 256;
    if (layer.contents() || layer.backgroundColor().a > 0 || (layer.borderWidth() > 0 && layer.borderColor().a > 0)
        || (layer.shadowOpacity() > 0 && layer.shadowColor().a > 0) || layer.hasDirectContent()
        || layer.drawsOntoBackdrop() || layer.hasCustomDrawing() || layer.sublayers().empty()
        || layer.sublayers().size() > kMostSublayers)
        return false;
    struct Box {
        double x0, y0, x1, y1;
    };
    std::vector<Box> boxes;
    auto whole = [](double v) { return std::fabs(v - std::round(v)) < 1e-6; };
    bool alone = true;
    cairo_save(cr);
    snapScrolledSublayers(layer, cr);
    for (const auto& sub : layer.sublayers()) {
        auto saved = sub->applyPresentation(mediaTime);
        bool shown = !sub->isHidden() && sub->opacity() > 0;
        // The picture must lie within the sublayer's bounds.
        bool inBounds = sub->contentsGravity() == ContentsGravity::Resize || sub->masksToBounds();
        if (sub->activeTransition(mediaTime) || (shown && (!drawsOnlyItsPicture(*sub) || !inBounds)))
            alone = false;
        if (alone && shown) {
            cairo_save(cr);
            concat(cr, sub->transformToSuperlayer());
            cairo_matrix_t m;
            cairo_get_matrix(cr, &m);
            Rect b = sub->bounds();
            double x0 = b.minX(), y0 = b.minY(), x1 = b.maxX(), y1 = b.maxY();
            cairo_user_to_device(cr, &x0, &y0);
            cairo_user_to_device(cr, &x1, &y1);
            cairo_restore(cr);
            Box box { std::min(x0, x1), std::min(y0, y1), std::max(x0, x1), std::max(y0, y1) };
            alone = m.xy == 0 && m.yx == 0 && whole(box.x0) && whole(box.y0) && whole(box.x1) && whole(box.y1);
            for (const auto& other : boxes) {
                if (alone && box.x0 < other.x1 - 0.5 && other.x0 < box.x1 - 0.5 && box.y0 < other.y1 - 0.5
                    && other.y0 < box.y1 - 0.5)
                    alone = false;
            }
            boxes.push_back(box);
        }
        sub->restorePresentation(saved);
        if (!alone)
            break;
    }
    cairo_restore(cr);
    return alone;
}

void LayerRenderer::drawOwnContent(Layer& layer, cairo_t* cr, double mediaTime)
{
    // (drawContentsImage tells of its picture itself.)
    if (layer.hasCustomDrawing() || layer.hasDirectContent() || layer.drawsOntoBackdrop())
        drawingOnto(cr);
    drawContentsImage(layer, cr);
    if (layer.hasCustomDrawing()) {
        if (auto drawn = layer.drawnContents(m_scale)) {
            Rect b = layer.bounds();
            cairo_save(cr);
            cairo_translate(cr, b.x(), b.y());
            cairo_scale(cr, 1 / drawn->scale(), 1 / drawn->scale());
            setSourceSurface(cr, drawn->surface(), 0, 0);
            cairo_paint(cr);
            cairo_restore(cr);
        }
    }
    if (layer.hasDirectContent()) {
        cairo_save(cr);
        GraphicsContext direct(cr, m_scale);
        layer.drawDirectContent(direct, mediaTime);
        cairo_restore(cr);
    }
}

void LayerRenderer::renderBody(Layer& layer, cairo_t* cr, double mediaTime)
{
    if (caching() && (layer.m_treeMoves || changedLately(layer.treeVersion()))) {
        renderBodyInRuns(layer, cr, mediaTime);
        return;
    }
    noteDrawn(layer, cr);
    drawBackground(layer, cr);
    cairo_save(cr);
    if (layer.masksToBounds()) {
        addRoundedRect(cr, layer.bounds(), layer.cornerRadius());
        cairo_clip(cr);
    }
    drawOwnContent(layer, cr, mediaTime);
    snapScrolledSublayers(layer, cr);
    for (auto& sub : inDrawingOrder(layer))
        renderLayer(*sub, cr, mediaTime);
    cairo_restore(cr);
    drawBorder(layer, cr);
}

bool LayerRenderer::changedLately(uint64_t version) const
{
    return version > m_cache->settledBefore();
}

std::vector<LayerRenderer::Run> LayerRenderer::runsOf(Layer& layer) const
{
    // A layer only slid or faded by its animations draws the same body in
    // its own coordinates all along.
    bool bodyStill = !layer.isTimeDependent() || (!layer.movesByItself() && onlyPlacedOrFaded(layer));
    bool bodyKept = bodyStill && !layer.drawsOntoBackdrop() && !changedLately(layer.ownVersion());
    std::vector<Run> runs;
    runs.push_back(Run { bodyKept, false, {} });
    auto place = [&](Layer* sub) {
        if (sub->m_treeMoves || changedLately(sub->outerVersion())) {
            runs.push_back(Run { false, true, { sub } });
            runs.push_back(Run {});
            return;
        }
        runs.back().subs.push_back(sub);
    };
    // (Asked of each layer drawn on every frame: the list is sorted, in a
    // copy, only when some z position asks for it.)
    const auto& listed = layer.sublayers();
    if (std::any_of(listed.begin(), listed.end(), [](const auto& sub) { return sub->zPosition() != 0; })) {
        for (auto& sub : inDrawingOrder(layer))
            place(sub.get());
    } else {
        runs.back().subs.reserve(listed.size());
        for (const auto& sub : listed)
            place(sub.get());
    }
    return runs;
}

// A run painted from a kept picture: several layers, or the layer's body
// with its sublayers; one sublayer alone keeps its own picture.
bool LayerRenderer::Run::kept() const
{
    return !alone && (withBody || subs.size() > 1);
}

void LayerRenderer::listMembers(Layer& layer, const Run& run, LayerCache::Members& members)
{
    members.clear();
    // The body, or the clip to the bounds the run is drawn in, changes with the layer's own properties.
    if (run.withBody || layer.masksToBounds())
        members.emplace_back(&layer, layer.ownVersion());
    for (auto* sub : run.subs)
        members.emplace_back(sub, sub->outerVersion());
}

LayerCache::Id LayerRenderer::idOf(Layer& layer, const Run& run)
{
    return LayerCache::Id { &layer, run.withBody ? static_cast<const void*>(&layer) : run.subs.front() };
}

// Where the layer drawn next, alone, will paint opaque pixels over what was
// painted before it: a layer placed plainly (shown, at full opacity, without
// a mask or animation of its own) paints them where the picture of its first
// run (or of its whole tree) is opaque, where its own background or opaque drawing fills
// its bounds, and where the layers of its tree drawn alone after that do
// (within its bounds when it clips to them). The run painted before it need
// not be painted there.
std::vector<LayerCache::Box> LayerRenderer::coverOfNext(Layer& next, cairo_t* cr, double mediaTime)
{
    if (!caching())
        return {};
    auto extents = GraphicsContext::clipExtentsOnDevice(cr);
    std::vector<LayerCache::Box> cover;
    coverOf(next, cr, mediaTime, DeviceBox::enclosing(extents.x0, extents.y0, extents.x1, extents.y1), cover);
    return cover;
}

void LayerRenderer::coverOf(
    Layer& layer, cairo_t* cr, double mediaTime, const DeviceBox& within, std::vector<LayerCache::Box>& cover)
{
    // (A shadow is drawn before the layer, under what covers.) A layer its
    // animations only move or fade covers as presented now (a page sliding
    // over the side menu), as renderLayer draws it.
    bool animated = layer.hasAnimations();
    if (within.isEmpty() || layer.mask() || layer.drawsOntoBackdrop() || &layer == m_unfaded
        || layer.activeTransition(mediaTime) || (animated && anyRunningAnimation(layer, [](std::string_view path) {
               return !places(path) && !isUnder(path, "opacity");
           })))
        return;
    std::optional<Layer::SavedValues> saved;
    if (animated)
        saved = layer.applyPresentation(mediaTime);
    if (!layer.isHidden() && layer.opacity() >= 1)
        coverOfPresented(layer, cr, mediaTime, within, cover);
    if (saved)
        layer.restorePresentation(*saved);
}

void LayerRenderer::coverOfPresented(
    Layer& layer, cairo_t* cr, double mediaTime, const DeviceBox& within, std::vector<LayerCache::Box>& cover)
{
    cairo_save(cr);
    concat(cr, layer.transformToSuperlayer());
    cairo_matrix_t m;
    cairo_get_matrix(cr, &m);
    bool straight = m.xy == 0 && m.yx == 0 && m.xx > 0 && m.yy > 0;
    Rect b = layer.bounds();
    // Where the layer lies on whole device pixels (one pixel in from its
    // edges, which a picture painted between pixels leaves partly clear).
    DeviceBox inner;
    if (straight) {
        double x0 = b.minX(), y0 = b.minY(), x1 = b.maxX(), y1 = b.maxY();
        cairo_user_to_device(cr, &x0, &y0);
        cairo_user_to_device(cr, &x1, &y1);
        inner = DeviceBox::inside(x0 + 1, y0 + 1, x1 - 1, y1 - 1).intersected(within);
    }
    bool filled = (layer.backgroundColor().a >= 1 || layer.isOpaque()) && layer.cornerRadius() <= 0;
    if (filled)
        addDisjoint(cover, inner);
    auto add = [&](const std::vector<LayerCache::Box>& boxes) {
        for (const auto& box : boxes)
            addDisjoint(cover, box.intersected(within));
    };
    // As renderLayer and renderBody draw it: in runs, or painted whole from
    // its picture.
    if (layer.m_treeMoves || changedLately(layer.treeVersion())) {
        auto runs = runsOf(layer);
        if (runs.front().kept()) {
            listMembers(layer, runs.front(), m_askedMembers);
            add(m_cache->coverOf(cr, idOf(layer, runs.front()), m_askedMembers));
        }
        // Its tree is drawn inside its bounds when it clips to them.
        bool clipsPlainly = !layer.masksToBounds() || (straight && layer.cornerRadius() <= 0);
        if (clipsPlainly) {
            DeviceBox inside = layer.masksToBounds() ? inner : within;
            cairo_save(cr);
            snapScrolledSublayers(layer, cr);
            for (const auto& run : runs)
                if (run.alone)
                    coverOf(*run.subs.front(), cr, mediaTime, inside, cover);
            cairo_restore(cr);
        }
    } else {
        m_askedMembers.assign(1, { &layer, layer.treeVersion() });
        add(m_cache->coverOf(cr, LayerCache::Id { &layer, nullptr }, m_askedMembers));
    }
    cairo_restore(cr);
}

// A layer with something moving in its tree: what moves (or changed lately)
// is drawn on its own, and the still parts between are painted as runs kept
// from earlier frames.
void LayerRenderer::renderBodyInRuns(Layer& layer, cairo_t* cr, double mediaTime)
{
    auto runs = runsOf(layer);
    auto clipToBounds = [&](cairo_t* c) {
        if (layer.masksToBounds()) {
            addRoundedRect(c, layer.bounds(), layer.cornerRadius());
            cairo_clip(c);
        }
    };
    // What the sublayers drawn alone from `first` on paint opaque (only
    // those that draw much of the target, when `large`). What each of them
    // covers is found once.
    std::vector<std::optional<std::vector<LayerCache::Box>>> runCover(runs.size());
    auto coverFrom = [&](size_t first, bool large) {
        std::vector<LayerCache::Box> cover;
        for (size_t j = first; j < runs.size(); ++j) {
            if (!runs[j].alone)
                continue;
            Layer& sub = *runs[j].subs.front();
            const auto& record = sub.m_damage;
            if (large && (record.tracker != m_damageTracker || !record.drawn || record.box.area() < kWorthOccluding))
                continue;
            if (!runCover[j])
                runCover[j] = coverOfNext(sub, cr, mediaTime);
            for (const auto& box : *runCover[j])
                addDisjoint(cover, box);
        }
        return cover;
    };
    // Drawn onto the target, the body and the runs before a sublayer drawn
    // alone that paints much of the target opaque (a page sliding over the
    // side menu) leave undrawn what it covers.
    bool occludes = m_occlusion && drawsStraight() && m_damageTracker && caching() && !layer.masksToBounds()
        && layer.bounds().origin == Point();
    auto drawUnder = [&](size_t firstLater, auto&& draw) {
        std::vector<LayerCache::Box> cover;
        if (occludes)
            cover = coverFrom(firstLater, true);
        if (cover.empty())
            draw();
        else
            drawOccluded(cr, std::move(cover), draw);
    };
    if (!runs.front().withBody && !drawsNowhere()) {
        drawUnder(0, [&] {
            noteDrawn(layer, cr);
            drawBackground(layer, cr);
            cairo_save(cr);
            clipToBounds(cr);
            drawOwnContent(layer, cr, mediaTime);
            cairo_restore(cr);
        });
    }
    // The kept runs' members, listed into one buffer for all of them.
    LayerCache::Members members;
    for (size_t i = 0; i < runs.size(); ++i) {
        const Run& run = runs[i];
        auto draw = [&](cairo_t* c) {
            if (run.withBody) {
                noteDrawn(layer, c);
                drawBackground(layer, c);
            }
            cairo_save(c);
            clipToBounds(c);
            if (run.withBody)
                drawOwnContent(layer, c, mediaTime);
            snapScrolledSublayers(layer, c);
            for (auto* sub : run.subs)
                renderLayer(*sub, c, mediaTime);
            cairo_restore(c);
        };
        if (run.subs.empty() && !run.withBody)
            continue;
        if (!run.kept()) {
            drawUnder(i + 1, [&] { draw(cr); });
            continue;
        }
        // What the layers drawn alone after the run paint opaque.
        LayerCache::Cover coveredLater;
        if (i + 1 < runs.size() && !layer.masksToBounds() && layer.bounds().origin == Point())
            coveredLater = [&, i] { return coverFrom(i + 1, false); };
        listMembers(layer, run, members);
        if (!m_cache->paint(cr, idOf(layer, run), members, draw, 1, coveredLater))
            drawUnder(i + 1, [&] { draw(cr); });
    }
    if (!drawsNowhere())
        drawBorder(layer, cr);
}

void LayerRenderer::placeSublayersOf(const Layer& layer, cairo_t* cr)
{
    concat(cr, layer.transformToSuperlayer());
    snapScrolledSublayers(layer, cr);
}

void LayerRenderer::prepareLayer(Layer& layer, cairo_t* cr, double mediaTime)
{
    if (!caching())
        return;
    markMovingTrees(layer);
    m_cache->setPreparing(true);
    renderLayer(layer, cr, mediaTime);
    m_cache->setPreparing(false);
}

void LayerRenderer::drawBackground(Layer& layer, cairo_t* cr)
{
    Color c = layer.backgroundColor();
    if (c.a <= 0)
        return;
    drawingOnto(cr);
    addRoundedRect(cr, layer.bounds(), layer.cornerRadius());
    cairo_set_source_rgba(cr, c.r, c.g, c.b, c.a);
    cairo_fill(cr);
}

void LayerRenderer::drawContentsImage(Layer& layer, cairo_t* cr, double alpha)
{
    const auto& image = layer.contents();
    if (image)
        drawingOnto(cr);
    if (!image || image->pixelWidth() <= 0 || image->pixelHeight() <= 0)
        return;
    Rect unit = layer.contentsRect();
    double pw = image->pixelWidth(), ph = image->pixelHeight();
    Rect source(unit.x() * pw, unit.y() * ph, unit.width() * pw, unit.height() * ph);
    if (source.width() <= 0 || source.height() <= 0)
        return;
    Size pointSize(source.width() / image->scale(), source.height() / image->scale());
    Rect dest = placeContents(layer.bounds(), pointSize, layer.contentsGravity());
    // A flat layer shows nothing; scaling to it would leave cairo in an error
    // state that drops everything drawn after it in the frame.
    if (dest.width() <= 0 || dest.height() <= 0)
        return;
    if (image->isResizable() && layer.contentsGravity() == ContentsGravity::Resize && unit == Rect(0, 0, 1, 1)) {
        GraphicsContext context(cr, m_scale);
        context.drawImage(*image, dest);
        return;
    }
    if (unit == Rect(0, 0, 1, 1) && drawTurned(image, cr, dest, alpha))
        return;
    // Turned otherwise, its rectangle's clip has edges of its own.
    if (drawsStraight() && !upright(cr))
        layer.m_damage.roughEdges = true;
    cairo_save(cr);
    cairo_rectangle(cr, dest.x(), dest.y(), dest.width(), dest.height());
    cairo_clip(cr);
    cairo_translate(cr, dest.x(), dest.y());
    const Image* drawn = image.get();
    ImagePtr reduced;
    cairo_matrix_t m;
    cairo_get_matrix(cr, &m);
    // Shown much smaller than its pixels without turning: drawn from a copy
    // shrunk once for this size.
    if (unit == Rect(0, 0, 1, 1) && m.xy == 0 && m.yx == 0) {
        double wide = dest.width() * std::fabs(m.xx), high = dest.height() * std::fabs(m.yy);
        if (wide < pw * Image::kReduceBelow && high < ph * Image::kReduceBelow) {
            reduced = image->reducedTo(std::max(1, int(std::lround(wide))), std::max(1, int(std::lround(high))));
            if (reduced) {
                drawn = reduced.get();
                source = Rect(0, 0, reduced->pixelWidth(), reduced->pixelHeight());
            }
        }
    }
    bool wholeAsIs = !reduced && unit == Rect(0, 0, 1, 1);
    if (wholeAsIs)
        clipToInk(cr, image, dest.size);
    cairo_scale(cr, dest.width() / source.width(), dest.height() / source.height());
    // Shown much larger than its pixels, a whole picture is magnified by
    // widening its rows once instead of sampling four pixels for every pixel.
    if (wholeAsIs && PictureMagnifier::paint(cr, drawn->surface(), alpha)) {
        cairo_restore(cr);
        return;
    }
    setSourceSurface(cr, drawn->surface(), -source.x(), -source.y());
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
    // Sampled at its edges from its own edge pixels, not from the clear
    // beyond: a picture shown larger than its pixels keeps its colour up to
    // its edges, and pictures laid side by side show no seam between them.
    cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);
    if (alpha < 1)
        cairo_paint_with_alpha(cr, alpha);
    else
        cairo_paint(cr);
    cairo_restore(cr);
}

void LayerRenderer::drawBorder(Layer& layer, cairo_t* cr)
{
    double width = layer.borderWidth();
    Color c = layer.borderColor();
    if (width <= 0 || c.a <= 0)
        return;
    drawingOnto(cr);
    // The border lies inside the bounds, above the sublayers.
    Rect r = layer.bounds().insetBy(width / 2, width / 2);
    addRoundedRect(cr, r, std::max(0.0, layer.cornerRadius() - width / 2));
    cairo_set_line_width(cr, width);
    cairo_set_source_rgba(cr, c.r, c.g, c.b, c.a);
    cairo_stroke(cr);
}

// The shadow follows the alpha of the layer's body drawn into a picture of
// its bounds. Under an opaque background filling bounds that lie on whole
// device pixels, that alpha is full everywhere in the picture, whatever the
// sublayers draw: the shadow is the bounds' own, and the body (for a screen,
// a second drawing of the whole screen) need not be drawn for it.
bool LayerRenderer::castsShadowOfBounds(const Layer& layer) const
{
    if (layer.backgroundColor().a < 1 || layer.cornerRadius() > 0)
        return false;
    Rect b = layer.bounds();
    auto whole = [&](double v) { return std::fabs(v * m_scale - std::round(v * m_scale)) < 1e-6; };
    return whole(b.width()) && whole(b.height());
}

// A shadow of the bounds lies under the opaque body wherever the bounds
// cover; it shows only beyond them. When the bounds lie on whole device
// pixels and cover all the clip lets show (a screen's main view), nothing of
// it shows.
bool LayerRenderer::bodyHidesShadow(const Layer& layer, cairo_t* cr) const
{
    if (layer.shadowPath() || !castsShadowOfBounds(layer))
        return false;
    cairo_matrix_t m;
    cairo_get_matrix(cr, &m);
    if (m.xy != 0 || m.yx != 0)
        return false;
    Rect b = layer.bounds();
    double xs[] = { m.xx * b.minX() + m.x0, m.xx * b.maxX() + m.x0 };
    double ys[] = { m.yy * b.minY() + m.y0, m.yy * b.maxY() + m.y0 };
    for (double v : { xs[0], xs[1], ys[0], ys[1] })
        if (std::fabs(v - std::round(v)) > 1e-6)
            return false;
    auto [x0, y0, x1, y1] = GraphicsContext::clipExtentsOnDevice(cr);
    constexpr double kEpsilon = 1e-6;
    return x0 >= std::min(xs[0], xs[1]) - kEpsilon && x1 <= std::max(xs[0], xs[1]) + kEpsilon
        && y0 >= std::min(ys[0], ys[1]) - kEpsilon && y1 <= std::max(ys[0], ys[1]) + kEpsilon;
}

void LayerRenderer::drawShadow(Layer& layer, cairo_t* cr, double mediaTime)
{
    if (bodyHidesShadow(layer, cr))
        return;
    Rect area = layer.bounds();
    if (layer.shadowPath())
        area = layer.shadowPath()->bounds();
    if (area.isEmpty())
        return;
    double sigma = std::max(0.0, layer.shadowRadius()) * m_scale * 0.5;
    int pad = shadowPad(sigma);
    int width = int(std::ceil(area.width() * m_scale)) + 2 * pad;
    int height = int(std::ceil(area.height() * m_scale)) + 2 * pad;
    if (width > 8192 || height > 8192)
        return;
    drawingOnto(cr);
    bool ofBounds = !layer.shadowPath() && castsShadowOfBounds(layer);
    CairoSurface alpha;
    if (!ofBounds) {
        alpha = keptShadowAlpha(layer, mediaTime, sigma);
        if (!alpha)
            alpha = keptShapeShadowAlpha(layer, mediaTime, area, pad, sigma);
    }
    Color c = layer.shadowColor();
    cairo_save(cr);
    if (ofBounds)
        clipOutOpaqueBody(layer, cr);
    cairo_translate(cr, area.x() + layer.shadowOffset().width, area.y() + layer.shadowOffset().height);
    cairo_scale(cr, 1 / m_scale, 1 / m_scale);
    Color shown(c.r, c.g, c.b, c.a * std::min(1.0, layer.shadowOpacity()));
    cairo_set_source_rgba(cr, shown.r, shown.g, shown.b, shown.a);
    if (ofBounds)
        layBoundsShadow(
            cr, int(std::lround(area.width() * m_scale)), int(std::lround(area.height() * m_scale)), pad, sigma, shown);
    else if (!layTurnedShadow(cr, alpha.get(), shown, pad))
        maskSurface(cr, alpha.get(), -pad, -pad);
    cairo_restore(cr);
}

// Lays a shadow's alpha, in the colour given, turned as cr turns it, by the
// picture turner; false, laying nothing, where it does not take the drawing
// (upright, or shrunk).
bool LayerRenderer::layTurnedShadow(cairo_t* cr, cairo_surface_t* alpha, const Color& colour, int pad)
{
    if (upright(cr))
        return false;
    auto coloured = colouredShadowOf(alpha, colour);
    if (!coloured)
        return false;
    PictureTurner::InkBlocks blocks { InkMap::kBlock, coloured->ink.columns, coloured->ink.rows,
        coloured->ink.inked.data() };
    cairo_save(cr);
    cairo_translate(cr, -pad, -pad);
    bool laid = PictureTurner::paint(cr, coloured->surface.get(), 1, &blocks);
    cairo_restore(cr);
    return laid;
}

// The body of a layer casting the shadow of its bounds is opaque all over
// them and drawn over the shadow: no pixel wholly inside them shows the
// shadow, which is not laid there.
void LayerRenderer::clipOutOpaqueBody(Layer& layer, cairo_t* cr)
{
    cairo_matrix_t m;
    cairo_get_matrix(cr, &m);
    if (m.xy != 0 || m.yx != 0)
        return;
    Rect b = layer.bounds();
    double x0 = b.minX(), y0 = b.minY(), x1 = b.maxX(), y1 = b.maxY();
    cairo_user_to_device(cr, &x0, &y0);
    cairo_user_to_device(cr, &x1, &y1);
    double left = std::ceil(std::min(x0, x1)), right = std::floor(std::max(x0, x1));
    double top = std::ceil(std::min(y0, y1)), bottom = std::floor(std::max(y0, y1));
    if (left >= right || top >= bottom)
        return;
    auto clip = GraphicsContext::clipExtentsOnDevice(cr);
    cairo_identity_matrix(cr);
    cairo_new_path(cr);
    cairo_rectangle(cr, std::floor(clip.x0), std::floor(clip.y0), std::ceil(clip.x1) - std::floor(clip.x0),
        std::ceil(clip.y1) - std::floor(clip.y0));
    cairo_rectangle(cr, left, top, right - left, bottom - top);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    cairo_clip(cr);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
    cairo_set_matrix(cr, &m);
}

// Lays the shadow of a rectangle of width x height device pixels from its
// pieces (boundsShadow), with cr's user space in the pixels of the shadow
// whole, the rectangle's top left at the origin. Upright and unscaled on the
// target, each piece is laid straight onto it up to a seam in the middle of
// its stretch, where a filter between pixels reads the same line from either
// piece; otherwise the pieces are laid together into the whole shadow first.
void LayerRenderer::layBoundsShadow(cairo_t* cr, int width, int height, int pad, double sigma, const Color& colour)
{
    auto shadow = boundsShadow(width, height, pad, sigma);
    int reach = 3 * boxBlurRadiusForSigma(sigma);
    auto cutX = cutFor(width, pad, reach), cutY = cutFor(height, pad, reach);
    int extraX = width - cutX.side, extraY = height - cutY.side;
    int wholeWidth = width + 2 * pad, wholeHeight = height + 2 * pad;
    // Lays each piece onto c in its device space, the whole shadow's top
    // left at (ox, oy), by `lay` with the piece's pattern.
    auto layPieces = [&](cairo_t* c, double ox, double oy, const std::function<void(cairo_pattern_t*)>& lay) {
        auto span = [](double origin, int whole, const std::optional<int>& at, int extra, bool second) {
            double from = std::floor(origin) - 1, to = std::ceil(origin + whole) + 1;
            if (!at)
                return std::pair { from, to };
            double seam = std::floor(origin + *at + extra / 2);
            return second ? std::pair { seam, to } : std::pair { from, seam };
        };
        for (const auto& piece : shadow->pieces) {
            auto [x0, x1] = span(ox, wholeWidth, cutX.at, extraX, piece.right);
            auto [y0, y1] = span(oy, wholeHeight, cutY.at, extraY, piece.below);
            cairo_save(c);
            cairo_identity_matrix(c);
            cairo_rectangle(c, x0, y0, x1 - x0, y1 - y0);
            cairo_clip(c);
            CairoPattern pattern = createSurfacePattern(c, piece.alpha.get());
            cairo_matrix_t pm;
            cairo_matrix_init_translate(
                &pm, -(ox + piece.x + (piece.right ? extraX : 0)), -(oy + piece.y + (piece.below ? extraY : 0)));
            cairo_pattern_set_matrix(pattern.get(), &pm);
            cairo_pattern_set_extend(pattern.get(), CAIRO_EXTEND_PAD);
            lay(pattern.get());
            cairo_restore(c);
        }
    };
    cairo_matrix_t m;
    cairo_get_matrix(cr, &m);
    constexpr double kEpsilon = 1e-9;
    bool upright = m.xy == 0 && m.yx == 0 && std::fabs(m.xx - 1) < kEpsilon && std::fabs(m.yy - 1) < kEpsilon;
    if (upright) {
        layPieces(cr, m.x0 - pad, m.y0 - pad, [&](cairo_pattern_t* pattern) { cairo_mask(cr, pattern); });
        return;
    }
    CairoSurface whole(cairo_image_surface_create(CAIRO_FORMAT_A8, wholeWidth, wholeHeight));
    {
        CairoContext c(cairo_create(whole.get()));
        cairo_set_operator(c.get(), CAIRO_OPERATOR_SOURCE);
        layPieces(c.get(), 0, 0, [&](cairo_pattern_t* pattern) {
            cairo_set_source(c.get(), pattern);
            cairo_paint(c.get());
        });
    }
    cairo_surface_flush(whole.get());
    if (!layTurnedShadow(cr, whole.get(), colour, pad))
        maskSurface(cr, whole.get(), -pad, -pad);
}

// The shadow of a path or of the body, as makeShadowAlpha makes it: kept
// while nothing in the layer's tree moves and the layer's own animations
// only place or fade it (a page sliding aside), so that it is blurred once
// and not on every frame of the move.
CairoSurface LayerRenderer::keptShapeShadowAlpha(
    Layer& layer, double mediaTime, const Rect& area, int pad, double sigma)
{
    bool still = !sublayersMove(layer) && onlyPlacedOrFaded(layer) && !layer.movesByItself()
        && !(layer.mask() && layer.mask()->isTimeDependent());
    KeptShadow key = shadowKey(layer, m_scale, sigma, layer.treeVersion());
    if (still) {
        if (auto kept = keptShapeShadows().find(key))
            return retain(kept.get());
    }
    CairoSurface alpha = makeShadowAlpha(layer, mediaTime, area, pad, sigma);
    if (still)
        keptShapeShadows().keep(key, alpha.get());
    return alpha;
}

// Whether `accepts` holds for the key path of any running animation of the
// layer that does not hold the layer at its own value (an animation of no
// single property is given an empty path).
bool LayerRenderer::anyRunningAnimation(const Layer& layer, bool (*accepts)(std::string_view keyPath))
{
    for (const auto& e : layer.m_animations) {
        if (e.stopped || layer.holdsItsOwnValue(*e.animation))
            continue;
        const auto* property = dynamic_cast<const PropertyAnimation*>(e.animation.get());
        if (accepts(property ? std::string_view(property->keyPath()) : std::string_view()))
            return true;
    }
    return false;
}

// Whether a running animation of the layer places it: everything drawn in it
// moves with it from frame to frame.
bool LayerRenderer::placedByAnimation(const Layer& layer)
{
    return anyRunningAnimation(layer, places);
}

// Whether every running animation of the layer places it (z position too) or
// fades it: what it draws in its own coordinates stays.
bool LayerRenderer::onlyPlacedOrFaded(const Layer& layer)
{
    return !anyRunningAnimation(layer, [](std::string_view path) {
        return !places(path) && !isUnder(path, "zPosition") && !isUnder(path, "opacity");
    });
}

// The shadow of a layer whose body is pictures alone (its own and its
// sublayers'), from what is kept: a picture's shadow stays while the picture
// and its placement in its bounds do, and the shadow of a tree in which
// nothing moves stays while the tree does, however the layer itself is
// placed, faded or turned. A tree whose pictures move (an animated icon) is
// laid together from its pictures' kept shadows, each where it is now, so
// that only a picture that changed is blurred again. Null for a shadow that
// does not follow pictures alone.
CairoSurface LayerRenderer::keptShadowAlpha(Layer& layer, double mediaTime, double sigma)
{
    if (layer.shadowPath() || castsShadowOfBounds(layer) || !picturesAlone(layer, true))
        return nullptr;
    if (layer.sublayers().empty())
        return retain(pictureShadow(layer, m_scale, sigma).get());
    bool still = !sublayersMove(layer);
    KeptShadow key = shadowKey(layer, m_scale, sigma, layer.treeVersion());
    if (still) {
        if (auto kept = keptTreeShadows().find(key))
            return retain(kept.get());
    }
    Rect bounds = layer.bounds();
    int pad = shadowPad(sigma);
    int width = int(std::ceil(bounds.width() * m_scale)) + 2 * pad;
    int height = int(std::ceil(bounds.height() * m_scale)) + 2 * pad;
    CairoSurface alpha(cairo_image_surface_create(CAIRO_FORMAT_A8, width, height));
    {
        CairoContext a(cairo_create(alpha.get()));
        cairo_translate(a.get(), pad, pad);
        cairo_scale(a.get(), m_scale, m_scale);
        cairo_translate(a.get(), -bounds.x(), -bounds.y());
        if (!layPictureShadows(layer, a.get(), mediaTime, sigma, 1))
            return nullptr;
    }
    cairo_surface_flush(alpha.get());
    if (still)
        keptTreeShadows().keep(key, alpha.get());
    return alpha;
}

// Whether what a layer draws of itself is its picture, if any, and nothing
// else: no mask, background, border, drawing of its own nor (below the layer
// casting the shadow) a shadow of its own.
bool LayerRenderer::picturesAlone(Layer& layer, bool casting)
{
    if (layer.mask() || layer.backgroundColor().a > 0 || (layer.borderWidth() > 0 && layer.borderColor().a > 0)
        || layer.hasDirectContent() || layer.drawsOntoBackdrop() || layer.hasCustomDrawing())
        return false;
    if (casting)
        return layer.contents() || !layer.sublayers().empty();
    return !(layer.shadowOpacity() > 0 && layer.shadowColor().a > 0);
}

// Lays the kept shadow of each picture shown in the layer's tree (the layer's
// own coordinates on a), over what is there; answers false, part way, for a
// tree with something shown that is not a picture.
bool LayerRenderer::layPictureShadows(Layer& layer, cairo_t* a, double mediaTime, double sigma, double opacity)
{
    cairo_save(a);
    if (layer.masksToBounds()) {
        addRoundedRect(a, layer.bounds(), layer.cornerRadius());
        cairo_clip(a);
    }
    bool laid = layPictureShadow(layer, a, sigma, opacity);
    snapScrolledSublayers(layer, a);
    for (const auto& sub : layer.sublayers()) {
        if (!laid)
            break;
        auto saved = sub->applyPresentation(mediaTime);
        double shown = sub->isHidden() ? 0 : std::clamp(sub->opacity(), 0.0, 1.0);
        if (shown > 0) {
            laid = !sub->activeTransition(mediaTime) && picturesAlone(*sub, false);
            cairo_save(a);
            concat(a, sub->transformToSuperlayer());
            laid = laid && layPictureShadows(*sub, a, mediaTime, sigma, opacity * shown);
            cairo_restore(a);
        }
        sub->restorePresentation(saved);
    }
    cairo_restore(a);
    return laid;
}

// Lays the kept shadow of a layer's own picture, at the pixels per point it
// is shown at (in steps of a sixteenth of an octave, so that a picture
// scaling by animation does not make a shadow on every frame).
bool LayerRenderer::layPictureShadow(Layer& layer, cairo_t* a, double sigma, double opacity)
{
    const auto& image = layer.contents();
    if (!image || image->pixelWidth() <= 0 || image->pixelHeight() <= 0 || layer.bounds().isEmpty())
        return true;
    cairo_matrix_t m;
    cairo_get_matrix(a, &m);
    double shown = std::sqrt(std::fabs(m.xx * m.yy - m.xy * m.yx));
    if (!(shown > 0) || !std::isfinite(shown))
        return true;
    double scale = std::exp2(std::round(std::log2(shown) * 16) / 16);
    constexpr double kMostScale = 64;
    if (scale > kMostScale)
        return false;
    auto alpha = pictureShadow(layer, scale, sigma);
    cairo_save(a);
    cairo_translate(a, layer.bounds().x(), layer.bounds().y());
    cairo_scale(a, 1 / scale, 1 / scale);
    cairo_set_source_rgba(a, 0, 0, 0, opacity);
    int pad = shadowPad(sigma);
    maskSurface(a, alpha.get(), -pad, -pad);
    cairo_restore(a);
    return true;
}

// The shadow of a layer's own picture alone at the given pixels per point:
// kept, or made and kept.
std::shared_ptr<cairo_surface_t> LayerRenderer::pictureShadow(Layer& layer, double scale, double sigma)
{
    KeptShadow key = shadowKey(layer, scale, sigma);
    if (auto kept = keptShadows().find(key))
        return kept;
    Rect bounds = layer.bounds();
    auto picture = Image::render(bounds.size, scale, [&](GraphicsContext& context) {
        cairo_t* cr = context.cairo();
        cairo_translate(cr, -bounds.x(), -bounds.y());
        if (layer.masksToBounds()) {
            addRoundedRect(cr, bounds, layer.cornerRadius());
            cairo_clip(cr);
        }
        LayerRenderer(scale).drawContentsImage(layer, cr);
    });
    int pad = shadowPad(sigma);
    int width = int(std::ceil(bounds.width() * scale)) + 2 * pad;
    int height = int(std::ceil(bounds.height() * scale)) + 2 * pad;
    CairoSurface alpha(cairo_image_surface_create(CAIRO_FORMAT_A8, width, height));
    if (picture) {
        CairoContext a(cairo_create(alpha.get()));
        cairo_translate(a.get(), pad, pad);
        // The picture has the same pixels per point: laid pixel on pixel.
        cairo_set_source_surface(a.get(), picture->surface(), 0, 0);
        cairo_paint(a.get());
    }
    cairo_surface_flush(alpha.get());
    ++s_shadowsBlurred;
    blurImageSurface(alpha.get(), sigma);
    cairo_surface_mark_dirty(alpha.get());
    keptShadows().keep(key, alpha.get());
    return std::shared_ptr<cairo_surface_t>(retain(alpha.get()));
}

// The shadow's alpha: the shape (the shadow path, the bounds, or the body's
// alpha) at device pixels with a margin of `pad` around `area`, blurred.
CairoSurface LayerRenderer::makeShadowAlpha(Layer& layer, double mediaTime, const Rect& area, int pad, double sigma)
{
    Rect bounds = layer.bounds();
    int width = int(std::ceil(area.width() * m_scale)) + 2 * pad;
    int height = int(std::ceil(area.height() * m_scale)) + 2 * pad;
    CairoSurface alpha(cairo_image_surface_create(CAIRO_FORMAT_A8, width, height));
    {
        CairoContext a(cairo_create(alpha.get()));
        cairo_translate(a.get(), pad, pad);
        cairo_scale(a.get(), m_scale, m_scale);
        cairo_translate(a.get(), -area.x(), -area.y());
        if (layer.shadowPath()) {
            layer.shadowPath()->applyTo(a.get());
            cairo_set_source_rgba(a.get(), 0, 0, 0, 1);
            cairo_fill(a.get());
        } else if (castsShadowOfBounds(layer)) {
            cairo_rectangle(a.get(), bounds.x(), bounds.y(), bounds.width(), bounds.height());
            cairo_set_source_rgba(a.get(), 0, 0, 0, 1);
            cairo_fill(a.get());
        } else if (auto body = renderContentToImage(layer, mediaTime, false)) {
            cairo_translate(a.get(), bounds.x(), bounds.y());
            cairo_scale(a.get(), 1 / body->scale(), 1 / body->scale());
            cairo_set_source_surface(a.get(), body->surface(), 0, 0);
            cairo_paint(a.get());
        }
    }
    cairo_surface_flush(alpha.get());
    ++s_shadowsBlurred;
    blurImageSurface(alpha.get(), sigma);
    cairo_surface_mark_dirty(alpha.get());
    return alpha;
}

// Where the layer and its tree draw, in its own coordinates, as presented
// now (the layer's presentation already applied); nothing when that cannot
// be told without drawing: content drawn by code that may reach beyond the
// bounds (shapes, text, particles, backdrops) or a transition. Sublayers and
// the mask are taken as they are presented.
std::optional<Rect> LayerRenderer::drawnArea(Layer& layer, double mediaTime) const
{
    if (layer.isHidden() || layer.opacity() <= 0)
        return layer.activeTransition(mediaTime) ? std::nullopt : std::optional<Rect>(Rect::null());
    if (layer.activeTransition(mediaTime))
        return std::nullopt;
    auto area = bodyArea(layer, mediaTime);
    if (layer.mask()) {
        // Nothing shows where the mask has no ink.
        if (auto masked = placedArea(*layer.mask(), mediaTime))
            area = area ? area->intersection(*masked) : *masked;
    }
    return area;
}

// The drawn area of a sublayer or mask, as presented, in the coordinates it is placed in.
std::optional<Rect> LayerRenderer::placedArea(Layer& layer, double mediaTime) const
{
    auto saved = layer.applyPresentation(mediaTime);
    auto area = drawnArea(layer, mediaTime);
    AffineTransform placement = layer.transformToSuperlayer();
    layer.restorePresentation(saved);
    if (!area || area->isNull())
        return area;
    return placement.apply(*area);
}

// The area of the layer without its mask.
std::optional<Rect> LayerRenderer::bodyArea(Layer& layer, double mediaTime) const
{
    auto area = ownArea(layer, m_scale);
    if (!area)
        return std::nullopt;
    if (!layer.masksToBounds()) {
        for (const auto& sub : layer.sublayers()) {
            auto inner = placedArea(*sub, mediaTime);
            if (!inner)
                return std::nullopt;
            area = area->unionWith(*inner);
        }
    }
    return area;
}

std::optional<Rect> LayerRenderer::ownArea(const Layer& layer, double scale)
{
    bool clipped = layer.masksToBounds();
    // The background, the border and custom drawing lie inside the bounds.
    Rect area = layer.bounds();
    if (layer.hasDirectContent() && !clipped) {
        auto direct = layer.directContentArea();
        if (!direct)
            return std::nullopt;
        area = area.unionWith(*direct);
    }
    const auto& image = layer.contents();
    if (image && !clipped && image->pixelWidth() > 0 && image->pixelHeight() > 0) {
        Rect unit = layer.contentsRect();
        Size points(
            unit.width() * image->pixelWidth() / image->scale(), unit.height() * image->pixelHeight() / image->scale());
        area = area.unionWith(placeContents(layer.bounds(), points, layer.contentsGravity()).standardized());
    }
    if (layer.shadowOpacity() > 0 && layer.shadowColor().a > 0) {
        // As drawShadow spreads it: the blur's reach around the shape, moved by the offset.
        Rect shape = layer.shadowPath() ? layer.shadowPath()->bounds() : layer.bounds();
        double reach = (std::ceil(std::max(0.0, layer.shadowRadius()) * scale * 1.5) + 1) / scale;
        Size offset = layer.shadowOffset();
        area = area.unionWith(shape.insetBy(-reach, -reach).offsetBy(offset.width, offset.height));
    }
    return area;
}

bool LayerRenderer::cutsCleanly(Layer& layer, const AffineTransform& placement)
{
    bool background = layer.backgroundColor().a > 0;
    bool border = layer.borderWidth() > 0 && layer.borderColor().a > 0;
    bool shadow = layer.shadowOpacity() > 0 && layer.shadowColor().a > 0;
    if ((background || border || shadow) && layer.cornerRadius() > 0)
        return false;
    if (layer.hasDirectContent() && !layer.directContentCutsCleanly())
        return false;
    if (uprightPlacement(placement))
        return true;
    // Turned: only a picture alone, which is turned a device pixel at a time
    // (see drawContentsImage).
    return !background && !border && !shadow && !layer.hasDirectContent() && !layer.hasCustomDrawing();
}

bool LayerRenderer::clipsCleanly(const Layer& layer, const AffineTransform& placement)
{
    return !layer.masksToBounds() || (uprightPlacement(placement) && layer.cornerRadius() <= 0);
}

// A group takes the size of the clip: bounded to where the layer draws, a
// faded or masked layer costs its own area rather than the whole target's.
// The clip is widened to whole device units with a margin, so that its edge
// cuts nothing the layer draws.
void LayerRenderer::clipToDrawnArea(Layer& layer, cairo_t* cr, double mediaTime) const
{
    auto area = drawnArea(layer, mediaTime);
    if (!area)
        return;
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    if (!area->isNull() && !area->isEmpty()) {
        double xs[] = { area->minX(), area->maxX(), area->minX(), area->maxX() };
        double ys[] = { area->minY(), area->minY(), area->maxY(), area->maxY() };
        x0 = y0 = HUGE_VAL;
        x1 = y1 = -HUGE_VAL;
        for (int i = 0; i < 4; ++i) {
            cairo_user_to_device(cr, &xs[i], &ys[i]);
            x0 = std::min(x0, xs[i]);
            x1 = std::max(x1, xs[i]);
            y0 = std::min(y0, ys[i]);
            y1 = std::max(y1, ys[i]);
        }
        constexpr double kMargin = 2;
        x0 = std::floor(x0) - kMargin;
        y0 = std::floor(y0) - kMargin;
        x1 = std::ceil(x1) + kMargin;
        y1 = std::ceil(y1) + kMargin;
    }
    cairo_matrix_t user;
    cairo_get_matrix(cr, &user);
    cairo_identity_matrix(cr);
    cairo_rectangle(cr, x0, y0, x1 - x0, y1 - y0);
    cairo_clip(cr);
    cairo_set_matrix(cr, &user);
}

void LayerRenderer::applyMask(Layer& layer, cairo_t* cr, double mediaTime)
{
    CairoPattern content(cairo_pop_group(cr));
    cairo_push_group(cr);
    renderLayer(*layer.mask(), cr, mediaTime);
    CairoPattern mask(cairo_pop_group(cr));
    cairo_push_group(cr);
    cairo_set_source(cr, content.get());
    cairo_mask(cr, mask.get());
}

ImagePtr LayerRenderer::renderContentToImage(Layer& layer, double mediaTime, bool withOpacity, bool keptPictures)
{
    Rect bounds = layer.bounds();
    if (bounds.isEmpty())
        return nullptr;
    // Otherwise the picture has device pixels of its own: nothing kept fits it.
    int suspend = keptPictures ? 0 : 1;
    m_suspended += suspend;
    auto image = Image::render(bounds.size, m_scale, [&](GraphicsContext& context) {
        cairo_t* cr = context.cairo();
        cairo_translate(cr, -bounds.x(), -bounds.y());
        bool group = withOpacity && layer.opacity() < 1;
        if (group)
            cairo_push_group(cr);
        renderBody(layer, cr, mediaTime);
        if (group) {
            cairo_pop_group_to_source(cr);
            cairo_paint_with_alpha(cr, std::max(0.0, layer.opacity()));
        }
    });
    m_suspended -= suspend;
    return image;
}

void LayerRenderer::renderTransition(Layer& layer, cairo_t* cr, double mediaTime)
{
    drawingOnto(cr);
    auto active = layer.activeTransition(mediaTime);
    if (!active)
        return;
    // The new appearance is drawn on every frame of the transition: its still
    // parts come from the pictures kept for the screen when the layer sits on
    // whole device pixels, as a window or a page does.
    cairo_matrix_t m;
    cairo_get_matrix(cr, &m);
    auto whole = [](double v) { return std::fabs(v - std::round(v)) < 1e-6; };
    bool onPixels = m.xx == m_scale && m.yy == m_scale && m.xy == 0 && m.yx == 0
        && whole(m.x0 + layer.bounds().x() * m_scale) && whole(m.y0 + layer.bounds().y() * m_scale);
    bool shown = !layer.isHidden() && layer.opacity() > 0;
    // A slide of a window, or of a page in it whose background is opaque
    // over all its bounds, draws the new appearance straight onto the
    // target, moved by whole device pixels, instead of into a picture of the
    // whole page painted there: the same pixels without a screen-sized
    // picture made and painted on every frame. (Drawn straight over what
    // lies under it, a page with clear parts would blend its edges anew.)
    bool opaque = !layer.superlayer() || (layer.backgroundColor().a >= 1 && layer.cornerRadius() <= 0);
    if (shown && opaque && layer.opacity() >= 1 && caching() && onPixels
        && TransitionCompositor::compositeDrawingAfter(cr, *active->transition, active->progress, active->before,
            layer.bounds(), [&] { renderBody(layer, cr, mediaTime); }))
        return;
    if (shown)
        ++s_slidePicturesMade;
    ImagePtr after = shown ? renderContentToImage(layer, mediaTime, true, caching() && onPixels) : nullptr;
    TransitionCompositor::composite(cr, *active->transition, active->progress, active->before, after, layer.bounds());
}

ImagePtr LayerRenderer::renderTree(Layer& root, Size size, double scale, double mediaTime)
{
    LayerRenderer renderer(scale);
    return Image::render(
        size, scale, [&](GraphicsContext& context) { renderer.renderLayer(root, context, mediaTime); });
}

ImagePtr LayerRenderer::snapshotForTransition(Layer& layer)
{
    ++s_snapshotsDrawn;
    double now = currentMediaTime();
    LayerRenderer renderer(s_snapshotScale);
    auto saved = layer.applyPresentation(now);
    // The old appearance is what was last on screen, whatever was set since.
    double shown
        = layer.m_presentedOpacity >= 0 ? layer.m_presentedOpacity : (layer.isHidden() ? 0.0 : layer.opacity());
    ImagePtr image;
    if (shown > 0) {
        Rect bounds = layer.bounds();
        if (!bounds.isEmpty())
            image = Image::render(bounds.size, s_snapshotScale, [&](GraphicsContext& context) {
                cairo_t* cr = context.cairo();
                cairo_translate(cr, -bounds.x(), -bounds.y());
                cairo_push_group(cr);
                renderer.renderBody(layer, cr, now);
                cairo_pop_group_to_source(cr);
                cairo_paint_with_alpha(cr, std::min(1.0, shown));
            });
        // A snapshot of an opaque window is painted on every frame of its
        // transition: seen as opaque, it is copied there instead of blended.
        if (cairo_surface_t* opaque = image ? opaqueViewOf(image->surface()) : nullptr)
            image = Image::adopt(opaque, s_snapshotScale);
    }
    layer.restorePresentation(saved);
    return image;
}

}
