#include "platform/layers/LayerCache.h"

#include "platform/layers/Layer.h"

#include "platform/base/Clock.h"
#include "platform/gfx/GraphicsContext.h"
#include "platform/gfx/PictureMemory.h"
#include "platform/gfx/SurfacePattern.h"

#include <algorithm>
#include <cmath>
#include <optional>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace zx {

namespace {

    // Parts not painted for this many frames are let go.
    constexpr uint64_t kKeepFrames = 240;
    // How many frames of stamps are remembered.
    constexpr size_t kVersionFrames = 128;
    // Pictures smaller than this are painted whole: leaving out what a part
    // painted later covers is worth it for large ones (a screen's background
    // under a page's opaque face).
    constexpr int64_t kWorthCovering = 256 * 256;
    // Larger than any surface cairo draws into.
    constexpr double kFar = 1 << 24;

    bool isWhole(double v)
    {
        return std::fabs(v - std::round(v)) < 1e-6;
    }

    // Ands a row of pixels into `into`, four at a time where it can.
    void foldRow(uint32_t* into, const uint32_t* row, int width)
    {
        int x = 0;
#if defined(__SSE2__)
        for (; x + 4 <= width; x += 4) {
            __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(into + x));
            __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + x));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(into + x), _mm_and_si128(a, b));
        }
#endif
        for (; x < width; ++x)
            into[x] &= row[x];
    }

    int clampToInt(double v)
    {
        return int(std::clamp(v, -kFar, kFar));
    }

    // The clip's device pixels, moved back by (dx, dy): where they lay when
    // a picture now moved by that much was made.
    LayerCache::Box clipMovedBy(const GraphicsContext::DeviceExtents& clip, double dx, double dy)
    {
        return LayerCache::Box::enclosing(clip.x0 - dx, clip.y0 - dy, clip.x1 - dx, clip.y1 - dy);
    }

    // Clips cr (in device space) to `box` less the disjoint boxes `holes`;
    // answers how many pixels of the box were left out.
    template<typename Box> int64_t clipOutside(cairo_t* cr, const Box& box, const std::vector<Box>& holes)
    {
        int64_t left = 0;
        cairo_new_path(cr);
        cairo_rectangle(cr, box.x0, box.y0, box.x1 - box.x0, box.y1 - box.y0);
        for (const Box& hole : holes) {
            Box inside = hole.intersected(box);
            if (inside.isEmpty())
                continue;
            cairo_rectangle(cr, inside.x0, inside.y0, inside.x1 - inside.x0, inside.y1 - inside.y0);
            left += int64_t(inside.x1 - inside.x0) * (inside.y1 - inside.y0);
        }
        cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
        cairo_clip(cr);
        cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
        return left;
    }

    // The clip of cr in device pixels, as cairo lists it; nullopt when it is
    // no list of whole-pixel rectangles.
    std::optional<std::vector<LayerCache::Box>> deviceClip(cairo_t* cr)
    {
        cairo_save(cr);
        cairo_identity_matrix(cr);
        cairo_rectangle_list_t* list = cairo_copy_clip_rectangle_list(cr);
        cairo_restore(cr);
        std::optional<std::vector<LayerCache::Box>> boxes;
        if (list->status == CAIRO_STATUS_SUCCESS) {
            boxes.emplace();
            for (int i = 0; i < list->num_rectangles && boxes; ++i) {
                const cairo_rectangle_t& r = list->rectangles[i];
                if (!isWhole(r.x) || !isWhole(r.y) || !isWhole(r.width) || !isWhole(r.height))
                    boxes.reset();
                else
                    boxes->push_back(LayerCache::Box::enclosing(r.x, r.y, r.x + r.width, r.y + r.height));
            }
        }
        cairo_rectangle_list_destroy(list);
        return boxes;
    }

}

LayerCache::~LayerCache()
{
    clear();
}

void LayerCache::clear()
{
    for (auto& [id, entry] : m_entries)
        release(entry);
    m_entries.clear();
    releaseFlattened();
    m_lastOpening.clear();
}

void LayerCache::release(Entry& entry)
{
    entry.surface.reset();
    entry.made = false;
    entry.opaque.clear();
    entry.opaqueKnown = false;
    entry.inkBands.reset();
    entry.shownAt.reset();
}

size_t LayerCache::bytesOf(const Entry& entry)
{
    if (!entry.surface)
        return 0;
    return size_t(cairo_image_surface_get_stride(entry.surface.get()))
        * size_t(cairo_image_surface_get_height(entry.surface.get()));
}

int64_t LayerCache::flattenedPixels() const
{
    if (!m_flattened.surface)
        return 0;
    return int64_t(cairo_image_surface_get_width(m_flattened.surface.get()))
        * cairo_image_surface_get_height(m_flattened.surface.get());
}

size_t LayerCache::releaseFlattened()
{
    size_t bytes = 0;
    if (m_flattened.surface)
        bytes = size_t(cairo_image_surface_get_stride(m_flattened.surface.get()))
            * size_t(cairo_image_surface_get_height(m_flattened.surface.get()));
    m_flattened.surface.reset();
    m_flattened.opening.clear();
    return bytes;
}

int64_t LayerCache::keptPixels() const
{
    int64_t pixels = flattenedPixels();
    for (const auto& [id, entry] : m_entries)
        if (entry.surface)
            pixels += int64_t(cairo_image_surface_get_width(entry.surface.get()))
                * cairo_image_surface_get_height(entry.surface.get());
    return pixels;
}

template<typename Drop> size_t LayerCache::forget(Drop&& drop)
{
    size_t bytes = 0;
    for (auto it = m_entries.begin(); it != m_entries.end();) {
        if (drop(it->second)) {
            bytes += bytesOf(it->second);
            release(it->second);
            it = m_entries.erase(it);
        } else {
            ++it;
        }
    }
    return bytes;
}

size_t LayerCache::releaseIdle()
{
    double now = Clock::timeNow();
    size_t bytes = 0;
    if (m_flattened.usedFrame != m_frame && m_flattened.usedTime + kKeepSeconds < now)
        bytes += releaseFlattened();
    return bytes + forget([&](const Entry& entry) {
        return !entry.shownAt && entry.usedFrame != m_frame && entry.usedTime + kKeepSeconds < now;
    });
}

size_t LayerCache::releaseAllButLastFrame()
{
    size_t bytes = m_flattened.usedFrame != m_frame ? releaseFlattened() : 0;
    return bytes + forget([&](const Entry& entry) { return entry.usedFrame != m_frame; });
}

// The pictures painted longest ago go first; those of this frame stay even
// past the budget, or the next frame would make them all again.
size_t LayerCache::keepWithinBudget()
{
    int64_t left = keptPixels();
    if (left <= m_pictureBudget)
        return 0;
    std::vector<decltype(m_entries)::iterator> byAge;
    for (auto it = m_entries.begin(); it != m_entries.end(); ++it)
        if (it->second.surface && it->second.usedFrame != m_frame && !it->second.shownAt)
            byAge.push_back(it);
    std::sort(byAge.begin(), byAge.end(), [](auto a, auto b) { return a->second.usedFrame < b->second.usedFrame; });
    // The pictures painted lately may take the allowance past the budget.
    int64_t recentLimit
        = m_pictureBudget > INT64_MAX - m_recentAllowance ? INT64_MAX : m_pictureBudget + m_recentAllowance;
    size_t bytes = 0;
    for (auto it : byAge) {
        bool recent = it->second.usedTime + kRecentSeconds >= m_frameTime;
        if (left <= (recent ? recentLimit : m_pictureBudget))
            break;
        left -= int64_t(cairo_image_surface_get_width(it->second.surface.get()))
            * cairo_image_surface_get_height(it->second.surface.get());
        bytes += bytesOf(it->second);
        release(it->second);
        m_entries.erase(it);
    }
    if (left > recentLimit && m_flattened.usedFrame != m_frame)
        bytes += releaseFlattened();
    return bytes;
}

void LayerCache::beginFrame()
{
    ++m_frame;
    m_frameTime = Clock::timeNow();
    m_settledKnown = false;
    m_current = {};
    m_frameBoxes.reset();
    m_frameTarget = nullptr;
}

void LayerCache::noteDrawnOver()
{
    // Boxes of another surface tell nothing of what the last one shows.
    bool sameTarget = m_frameTarget == m_lastFrameTarget;
    m_lastFrameTarget = m_frameTarget;
    for (auto& [id, entry] : m_entries) {
        if (!entry.shownAt || entry.shownFrame == m_frame)
            continue;
        if (!m_frameBoxes || !sameTarget
            || std::any_of(m_frameBoxes->begin(), m_frameBoxes->end(),
                [&](const Box& box) { return box.intersects(*entry.shownAt); }))
            entry.shownAt.reset();
    }
}

void LayerCache::endFrame()
{
    endOpening();
    noteDrawnOver();
    if (m_flattened.usedFrame + kKeepFrames < m_frame
        || (m_flattened.usedFrame != m_frame && m_flattened.usedTime + kKeepSeconds < m_frameTime))
        m_current.releasedBytes += releaseFlattened();
    m_current.releasedBytes += forget([&](const Entry& entry) {
        return !entry.shownAt
            && (entry.usedFrame + kKeepFrames < m_frame
                || (entry.usedFrame != m_frame && entry.usedTime + kKeepSeconds < m_frameTime));
    });
    m_current.releasedBytes += keepWithinBudget();
    m_frameVersions.push_back({ Layer::currentVersion(), m_frameTime });
    m_settledKnown = false;
    if (m_frameVersions.size() > kVersionFrames)
        m_frameVersions.erase(m_frameVersions.begin());
    m_stats = std::move(m_current);
    m_current = {};
}

bool LayerCache::settled(const Members& members) const
{
    uint64_t before = settledBefore();
    return std::all_of(members.begin(), members.end(), [&](const auto& m) { return m.second <= before; });
}

uint64_t LayerCache::settledBefore() const
{
    return m_holdsSettling ? m_heldSettledBefore : settledNow();
}

uint64_t LayerCache::settledNow() const
{
    // Asked of every part drawn: found once a frame.
    if (m_settledKnown)
        return m_settled;
    m_settledKnown = true;
    m_settled = findSettled();
    return m_settled;
}

uint64_t LayerCache::findSettled() const
{
    // The newest stamp of a frame that ended the settling time ago, and at
    // least a few frames ago: after a pause with no frame, a part changed
    // on the frames just before it still stays apart a few frames (the
    // frames are in time order).
    uint64_t byTime = 0;
    if (m_frameVersions.size() < kSettleFramesAtLeast)
        return versionFramesAgo(kSettleFrames);
    for (auto end = m_frameVersions.rbegin() + long(kSettleFramesAtLeast - 1); end != m_frameVersions.rend(); ++end) {
        if (end->time <= m_frameTime - kSettleSeconds) {
            byTime = end->version;
            break;
        }
    }
    return std::max(versionFramesAgo(kSettleFrames), byTime);
}

void LayerCache::holdSettling(bool hold)
{
    if (hold && !m_holdsSettling)
        m_heldSettledBefore = settledNow();
    m_holdsSettling = hold;
}

uint64_t LayerCache::versionFramesAgo(size_t frames) const
{
    if (frames == 0 || m_frameVersions.empty())
        return 0;
    // Fewer frames drawn so far: the first of them.
    return m_frameVersions[m_frameVersions.size() - std::min(frames, m_frameVersions.size())].version;
}

bool LayerCache::paint(cairo_t* cr, const Id& id, const Members& members, const std::function<void(cairo_t*)>& draw,
    double alpha, const Cover& coveredLater)
{
    cairo_matrix_t m;
    cairo_get_matrix(cr, &m);
    const double linear[4] { m.xx, m.yx, m.xy, m.yy };
    auto clip = clipFor(cr);

    Entry& entry = m_entries[id];
    uint64_t lastUsed = entry.usedFrame;
    entry.usedFrame = m_frame;
    entry.usedTime = m_frameTime;
    // Compared in place: most parts are painted as they were, and a key
    // made for each would copy its members on every frame.
    if (!(entry.key.members == members && std::equal(linear, linear + 4, entry.key.linear))) {
        release(entry);
        entry.key.members = members;
        std::copy(linear, linear + 4, entry.key.linear);
        entry.lastLasted = lastUsed == 0 ? UINT64_MAX : m_frame - entry.sameSince;
        entry.sameSince = m_frame;
        if (!m_preparing)
            return false;
    }
    bool overBudget = drawsNowhere() && m_prepareBudget <= 0;
    if (!entry.made) {
        if (overBudget)
            return true;
        // Kept only once it has stayed the same from one frame to the next.
        // While the picture of a part around it is made, only once it has
        // settled: that picture holds it already, and each level made at
        // once rasterizes the same pixels again, worth it only for a part
        // likely to be painted on its own later (when what lies around it
        // changes).
        bool seenBefore = lastUsed + 1 == m_frame || drawsNowhere();
        if (!drawsNowhere() && m_making == 0 && (m_makeBudget <= 0 || !paysOff(entry)))
            return false;
        bool inner = m_making > 0;
        if (!seenBefore || (inner && (!m_makesInnerParts || !settled(entry.key.members)))
            || !make(cr, entry, clipMovedBy(clip, 0, 0), draw))
            return false;
    }
    double dx = m.x0 - entry.originX, dy = m.y0 - entry.originY;
    bool whole = isWhole(dx) && isWhole(dy);
    bool movedNow = lastUsed + 1 != m_frame || entry.lastX != m.x0 || entry.lastY != m.y0;
    // A part placed by an animation keeps moving from the frame it starts:
    // painted from the picture it has, not made anew where it starts.
    bool keepsMoving = movedNow && (m_inMotion > 0 || (entry.moving && lastUsed + 1 == m_frame));
    entry.moving = movedNow;
    // Made anew where it starts or stops between pixels, or where the clip
    // now shows what was cut away when the picture was made.
    if ((!whole && !keepsMoving) || !keptShows(entry, clipMovedBy(clip, dx, dy))) {
        // Into the picture of a part around it, drawn instead; the picture
        // kept may still fit where the part is painted on its own.
        if (m_making > 0)
            return false;
        if (overBudget)
            return true;
        release(entry);
        if (!make(cr, entry, clipMovedBy(clip, 0, 0), draw))
            return false;
        dx = dy = 0;
        whole = true;
    }
    entry.lastX = m.x0;
    entry.lastY = m.y0;
    if (entry.surface && !drawsNowhere()) {
        int width = cairo_image_surface_get_width(entry.surface.get());
        int height = cairo_image_surface_get_height(entry.surface.get());
        // Asked with cr as the part is painted under.
        std::vector<Box> covered;
        if (whole && coveredLater && m_making == 0 && int64_t(width) * height >= kWorthCovering)
            covered = coveredLater();
        Held held;
        held.surface.reset(cairo_surface_reference(entry.surface.get()));
        held.mark.serial = entry.serial;
        held.mark.alpha = alpha;
        // Placed by an animation, a picture is painted on the nearest whole
        // pixels: copied rather than filtered on each frame of the move,
        // and never more than half a pixel from where it is.
        if (whole || m_inMotion > 0) {
            Box placed = placedOnPixels(entry, dx, dy);
            held.mark.x = placed.x0;
            held.mark.y = placed.y0;
            held.mark.filter = CAIRO_FILTER_NEAREST;
            held.mark.placed = placed;
            for (const Box& hole : covered)
                m_current.coveredPixels += hole.intersected(placed).area();
            held.mark.holes = std::move(covered);
            if (int64_t(width) * height >= kWorthCovering)
                held.mark.ink = inkBandsOf(entry);
        } else {
            held.mark.x = entry.inked.x0 + dx;
            held.mark.y = entry.inked.y0 + dy;
            held.mark.filter = CAIRO_FILTER_BILINEAR;
        }
        if (m_making == 0 && (!m_frameTarget || cairo_get_group_target(cr) == m_frameTarget)) {
            entry.shownAt = whole || m_inMotion > 0
                ? held.mark.placed
                : Box::enclosing(held.mark.x, held.mark.y, held.mark.x + width, held.mark.y + height);
            entry.shownFrame = m_frame;
        }
        if (holdsBack(cr)) {
            m_held.push_back(std::move(held));
        } else {
            cairo_save(cr);
            cairo_identity_matrix(cr);
            paintHeld(cr, held.surface.get(), held.mark);
            cairo_restore(cr);
        }
    }
    ++m_current.paintedParts;
    return true;
}

void LayerCache::paintHeld(cairo_t* cr, cairo_surface_t* picture, const Mark& mark)
{
    cairo_save(cr);
    if (!mark.holes.empty())
        clipOutside(cr, mark.placed, mark.holes);
    // A large picture painted on whole pixels (an overlay over all the
    // window, clear but for a strip along its top) changes nothing where
    // it is clear: it is painted only over its bands that are not.
    if (mark.ink && mark.filter == CAIRO_FILTER_NEAREST) {
        double x0, y0, x1, y1;
        cairo_clip_extents(cr, &x0, &y0, &x1, &y1);
        int x = int(std::lround(mark.x)), y = int(std::lround(mark.y));
        Box shown = Box::enclosing(x0, y0, x1, y1).intersected(mark.placed);
        std::vector<Box> inked;
        int64_t area = 0;
        for (const Box& band : *mark.ink) {
            Box at = Box { band.x0 + x, band.y0 + y, band.x1 + x, band.y1 + y }.intersected(shown);
            if (at.isEmpty())
                continue;
            inked.push_back(at);
            area += at.area();
        }
        m_current.clearPixels += shown.area() - area;
        if (inked.empty()) {
            cairo_restore(cr);
            return;
        }
        if (area < shown.area()) {
            cairo_new_path(cr);
            for (const Box& box : inked)
                cairo_rectangle(cr, box.x0, box.y0, box.x1 - box.x0, box.y1 - box.y0);
            cairo_clip(cr);
        }
    }
    setSourceSurface(cr, picture, mark.x, mark.y);
    cairo_pattern_set_filter(cairo_get_source(cr), mark.filter);
    if (mark.alpha < 1)
        cairo_paint_with_alpha(cr, mark.alpha);
    else
        cairo_paint(cr);
    cairo_restore(cr);
}

void LayerCache::beginOpening(cairo_t* cr)
{
    m_held.clear();
    m_opening = false;
    cairo_surface_t* target = cairo_get_group_target(cr);
    if (cairo_surface_get_type(target) != CAIRO_SURFACE_TYPE_IMAGE)
        return;
    double ox, oy, sx, sy;
    cairo_surface_get_device_offset(target, &ox, &oy);
    cairo_surface_get_device_scale(target, &sx, &sy);
    auto clip = deviceClip(cr);
    if (ox != 0 || oy != 0 || sx != 1 || sy != 1 || !clip || clip->empty())
        return;
    m_opening = true;
    m_openingTarget = target;
    m_openingClip = std::move(*clip);
}

// Held back: the frame's opening goes on, and the picture is painted onto
// its target under no clip but the frame's boxes.
bool LayerCache::holdsBack(cairo_t* cr)
{
    if (!m_opening || m_making > 0)
        return false;
    if (cairo_get_group_target(cr) == m_openingTarget) {
        auto clip = deviceClip(cr);
        if (clip && *clip == m_openingClip)
            return true;
    }
    endOpening();
    return false;
}

void LayerCache::endOpening()
{
    if (!m_opening)
        return;
    m_opening = false;
    std::vector<Held> held = std::move(m_held);
    m_held.clear();
    std::vector<Mark> opening;
    opening.reserve(held.size());
    for (const Held& h : held)
        opening.push_back(h.mark);
    Box extent;
    for (const Box& box : m_openingClip)
        extent = extent.united(box);
    cairo_t* cr = cairo_create(m_openingTarget);
    for (const Box& box : m_openingClip)
        cairo_rectangle(cr, box.x0, box.y0, box.x1 - box.x0, box.y1 - box.y0);
    cairo_clip(cr);
    bool flat = false;
    if (held.size() >= 2) {
        bool fits = flattenedServes(opening, extent);
        // Made once the same pictures opened the frame before too.
        if (!fits && m_lastOpeningFrame + 1 == m_frame && sameOpening(m_lastOpening, opening))
            fits = m_current.flattenedMade = flatten(held, opening, extent);
        if (fits) {
            // Where a part painted after the last of the pictures covers it
            // with opaque pixels, it covers all of them: the flattened
            // picture is left out there, as each picture would be.
            if (!held.back().mark.holes.empty())
                clipOutside(cr, m_flattened.box, held.back().mark.holes);
            cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
            cairo_set_source_surface(cr, m_flattened.surface.get(), m_flattened.box.x0, m_flattened.box.y0);
            cairo_paint(cr);
            m_flattened.usedFrame = m_frame;
            m_flattened.usedTime = m_frameTime;
            m_current.flattenedParts = int(held.size());
            flat = true;
        }
    }
    if (!flat)
        for (const Held& h : held)
            paintHeld(cr, h.surface.get(), h.mark);
    cairo_destroy(cr);
    m_lastOpening = std::move(opening);
    m_lastOpeningFrame = m_frame;
}

bool LayerCache::sameOpening(const std::vector<Mark>& a, const std::vector<Mark>& b)
{
    return std::equal(
        a.begin(), a.end(), b.begin(), b.end(), [](const Mark& m, const Mark& n) { return m.paintsAs(n); });
}

// Whether the flattened picture shows, in the frame's boxes, what the
// pictures opening the frame paint there: it lies around the boxes, and it
// was made of the same pictures, in the same order, painted the same way,
// but for pictures that lie wholly outside the boxes (a frame over a part
// of the face opens with the pictures it reaches alone). Its holes aside:
// the flattened picture has none, and what opaque parts cover there is
// painted over later in the frame.
bool LayerCache::flattenedServes(const std::vector<Mark>& opening, const Box& extent) const
{
    if (!m_flattened.surface || !m_flattened.box.contains(extent))
        return false;
    size_t next = 0;
    for (const Mark& made : m_flattened.opening) {
        if (next < opening.size() && made.paintsAs(opening[next])) {
            ++next;
            continue;
        }
        if (made.placed.isEmpty())
            return false;
        for (const Box& box : m_openingClip)
            if (!box.intersected(made.placed).isEmpty())
                return false;
    }
    return next == opening.size();
}

// The pictures that open the frame painted, as the frame paints them, over
// opaque black (what the frame's boxes hold under them: black, or what an
// opaque picture among them replaces) into one picture of the area around
// `extent`, so that the boxes of the frames after it may move a while before
// they leave it.
bool LayerCache::flatten(const std::vector<Held>& held, std::vector<Mark> opening, const Box& extent)
{
    int margin = std::max({ extent.x1 - extent.x0, extent.y1 - extent.y0, 32 }) / 2;
    Box box = Box { extent.x0 - margin, extent.y0 - margin, extent.x1 + margin, extent.y1 + margin }.intersected(
        { 0, 0, cairo_image_surface_get_width(m_openingTarget), cairo_image_surface_get_height(m_openingTarget) });
    // Painted on every frame, it may take the allowance of pictures painted
    // lately.
    int64_t limit = m_pictureBudget > INT64_MAX - m_recentAllowance ? INT64_MAX : m_pictureBudget + m_recentAllowance;
    if (box.isEmpty() || keptPixels() - flattenedPixels() + box.area() > limit)
        return false;
    releaseFlattened();
    // Painted whole below, so in picture memory whatever it held.
    int width = box.x1 - box.x0, height = box.y1 - box.y0;
    auto format = cairo_image_surface_get_format(m_openingTarget);
    CairoSurface surface(format == CAIRO_FORMAT_ARGB32 ? createPictureSurface(width, height)
            : format == CAIRO_FORMAT_RGB24             ? createOpaquePictureSurface(width, height)
                                                       : cairo_image_surface_create(format, width, height));
    if (!surface || cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS)
        return false;
    cairo_t* cr = cairo_create(surface.get());
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_paint(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
    cairo_translate(cr, -box.x0, -box.y0);
    // Whole, without holes: the frames after it may cut them elsewhere.
    for (const Held& h : held) {
        Mark whole = h.mark;
        whole.holes.clear();
        paintHeld(cr, h.surface.get(), whole);
    }
    cairo_destroy(cr);
    cairo_surface_flush(surface.get());
    m_flattened.surface = std::move(surface);
    m_flattened.box = box;
    m_flattened.opening = std::move(opening);
    return true;
}

// Whether a picture of the part, made now, is likely painted often enough to
// pay for itself: making it rasterizes every pixel it keeps, drawing the part
// only those on the target, so a picture that keeps N pixels for each one on
// the target pays once painted on about N frames. A part whose last key
// lasted fewer frames than that (an overlay of a map whose tiles are placed
// anew on each layout of a pan) is likely to change as soon again: it is made
// once its present key has lasted as long (or has settled), and drawn as it
// is until then. A part seen for the first time, or whose last key lasted
// long enough, is made at once (a page pushed into view).
bool LayerCache::paysOff(const Entry& entry) const
{
    double cost = entry.keptPerShown;
    return double(entry.lastLasted) >= cost
        || double(m_frame - entry.sameSince) >= std::min(cost, double(kSettleFrames));
}

// The target's device pixels: the whole target a frame draws into boxes of,
// else the surface cr draws into, else (a recording) the clip.
LayerCache::Box LayerCache::targetFor(cairo_t* cr, const Box& clip) const
{
    if (m_frameClip)
        return *m_frameClip;
    cairo_surface_t* target = cairo_get_group_target(cr);
    if (cairo_surface_get_type(target) != CAIRO_SURFACE_TYPE_IMAGE)
        return clip;
    double ox, oy, sx, sy;
    cairo_surface_get_device_offset(target, &ox, &oy);
    cairo_surface_get_device_scale(target, &sx, &sy);
    if (sx != 1 || sy != 1)
        return clip;
    return Box::enclosing(
        -ox, -oy, cairo_image_surface_get_width(target) - ox, cairo_image_surface_get_height(target) - oy);
}

// Whether the picture holds all the part draws where the clip (as it lay
// when the picture was made) shows it.
bool LayerCache::keptShows(const Entry& entry, const Box& clipThen)
{
    return entry.kept.contains(entry.ink.intersected(clipThen));
}

// The device pixels a picture covers when painted moved by whole pixels.
LayerCache::Box LayerCache::placedOnPixels(const Entry& entry, double dx, double dy)
{
    int x = entry.inked.x0 + int(std::lround(dx)), y = entry.inked.y0 + int(std::lround(dy));
    return { x, y, x + cairo_image_surface_get_width(entry.surface.get()),
        y + cairo_image_surface_get_height(entry.surface.get()) };
}

std::vector<LayerCache::Box> LayerCache::coverOf(cairo_t* cr, const Id& id, const Members& members)
{
    if (m_making > 0 || m_preparing)
        return {};
    auto it = m_entries.find(id);
    if (it == m_entries.end())
        return {};
    Entry& entry = it->second;
    cairo_matrix_t m;
    cairo_get_matrix(cr, &m);
    // (Compared where they lie: a key made to compare would copy the
    // members, as many as a face's parts, on every ask.)
    const double linear[4] { m.xx, m.yx, m.xy, m.yy };
    if (!entry.made || !entry.surface || entry.key.members != members
        || !std::equal(linear, linear + 4, entry.key.linear))
        return {};
    // As paint decides: painted from the picture as it is only on whole
    // pixels, and where the clip shows no more than the picture kept.
    double dx = m.x0 - entry.originX, dy = m.y0 - entry.originY;
    auto clip = clipFor(cr);
    if (!isWhole(dx) || !isWhole(dy) || !keptShows(entry, clipMovedBy(clip, dx, dy)))
        return {};
    Box at = placedOnPixels(entry, dx, dy), shown = clipMovedBy(clip, 0, 0);
    std::vector<Box> cover;
    for (const Box& band : opaqueBandsOf(entry)) {
        Box placed = Box { band.x0 + at.x0, band.y0 + at.y0, band.x1 + at.x0, band.y1 + at.y0 }.intersected(shown);
        if (!placed.isEmpty())
            cover.push_back(placed);
    }
    return cover;
}

// Bands of rows whose pixels are all opaque over one run: the widest run of
// columns opaque in every row of the band. Only for pictures large enough
// that what they hide is worth not painting. The rows of a band are folded
// into one (a pixel is opaque in all of them when its alpha stays full after
// and-ing them together), so the scan costs one pass over the memory.
const std::vector<LayerCache::Box>& LayerCache::opaqueBandsOf(Entry& entry)
{
    if (entry.opaqueKnown || !entry.surface)
        return entry.opaque;
    entry.opaqueKnown = true;
    constexpr int kBand = 16, kNarrowest = 32;
    cairo_surface_t* surface = entry.surface.get();
    int width = cairo_image_surface_get_width(surface), height = cairo_image_surface_get_height(surface);
    if (int64_t(width) * height < kWorthCovering)
        return entry.opaque;
    if (cairo_image_surface_get_format(surface) == CAIRO_FORMAT_RGB24) {
        entry.opaque.push_back({ 0, 0, width, height });
        return entry.opaque;
    }
    int stride = cairo_image_surface_get_stride(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    std::vector<uint32_t> folded(static_cast<size_t>(width));
    for (int top = 0; top + kBand <= height; top += kBand) {
        std::fill(folded.begin(), folded.end(), 0xffffffffu);
        for (int y = top; y < top + kBand; ++y)
            foldRow(folded.data(), reinterpret_cast<const uint32_t*>(data + size_t(y) * size_t(stride)), width);
        int best = 0, bestFrom = 0;
        for (int x = 0; x < width;) {
            if ((folded[size_t(x)] >> 24) != 0xff) {
                ++x;
                continue;
            }
            int start = x;
            while (x < width && (folded[size_t(x)] >> 24) == 0xff)
                ++x;
            if (x - start > best) {
                best = x - start;
                bestFrom = start;
            }
        }
        if (best >= kNarrowest)
            entry.opaque.push_back({ bestFrom, top, bestFrom + best, top + kBand });
    }
    return entry.opaque;
}

// Bands of kBand rows, each with the run of columns between its first and
// last pixel that is not clear; bands all clear are left out. A row is
// scanned from both ends until its ink, so an opaque picture costs little.
std::shared_ptr<const std::vector<LayerCache::Box>> LayerCache::inkBandsOf(Entry& entry)
{
    if (entry.inkBands || !entry.surface)
        return entry.inkBands;
    constexpr int kBand = 16;
    cairo_surface_t* surface = entry.surface.get();
    int width = cairo_image_surface_get_width(surface), height = cairo_image_surface_get_height(surface);
    auto bands = std::make_shared<std::vector<Box>>();
    if (cairo_image_surface_get_format(surface) != CAIRO_FORMAT_ARGB32) {
        bands->push_back({ 0, 0, width, height });
    } else {
        int stride = cairo_image_surface_get_stride(surface);
        const unsigned char* data = cairo_image_surface_get_data(surface);
        for (int top = 0; top < height; top += kBand) {
            int bottom = std::min(height, top + kBand), left = width, right = 0;
            for (int y = top; y < bottom; ++y) {
                const auto* row = reinterpret_cast<const uint32_t*>(data + size_t(y) * size_t(stride));
                int x0 = 0;
                while (x0 < left && row[x0] == 0)
                    ++x0;
                left = std::min(left, x0);
                // (Past what the band holds already, or the row is clear.)
                int from = std::max(right, left), x1 = width;
                while (x1 > from && row[x1 - 1] == 0)
                    --x1;
                if (x1 > from)
                    right = x1;
            }
            if (left < right)
                bands->push_back({ left, top, right, bottom });
        }
    }
    entry.inkBands = std::move(bands);
    return entry.inkBands;
}

// A part's ink is often known only as the whole clip (a group inside it),
// while its pixels cover a small corner of that: painting the clear rest on
// every frame would cost as much as a screen. The picture keeps only the
// box around its pixels that are not clear, or none when all are.
void LayerCache::trim(Entry& entry)
{
    cairo_surface_t* surface = entry.surface.get();
    int width = cairo_image_surface_get_width(surface), height = cairo_image_surface_get_height(surface);
    int stride = cairo_image_surface_get_stride(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    auto row = [&](int y) { return reinterpret_cast<const uint32_t*>(data + size_t(y) * size_t(stride)); };
    auto rowIsClear = [&](int y) {
        const uint32_t* px = row(y);
        return std::all_of(px, px + width, [](uint32_t v) { return v == 0; });
    };
    int top = 0, bottom = height;
    while (top < bottom && rowIsClear(top))
        ++top;
    while (bottom > top && rowIsClear(bottom - 1))
        --bottom;
    int left = width, right = 0;
    for (int y = top; y < bottom; ++y) {
        const uint32_t* px = row(y);
        int x0 = 0;
        while (x0 < left && px[x0] == 0)
            ++x0;
        left = std::min(left, x0);
        int x1 = width;
        while (x1 > right && px[x1 - 1] == 0)
            --x1;
        right = std::max(right, x1);
    }
    if (top >= bottom || left >= right) {
        entry.surface.reset();
        entry.inked = {};
        return;
    }
    // Copying costs more than it saves when little is clear.
    if (int64_t(right - left) * (bottom - top) * 4 > int64_t(width) * height * 3)
        return;
    CairoSurface cut(createPictureSurface(right - left, bottom - top));
    if (!cut)
        return;
    bool ok = false;
    {
        CairoContext c(cairo_create(cut.get()));
        cairo_set_operator(c.get(), CAIRO_OPERATOR_SOURCE);
        cairo_set_source_surface(c.get(), surface, -left, -top);
        cairo_paint(c.get());
        ok = cairo_status(c.get()) == CAIRO_STATUS_SUCCESS;
    }
    cairo_surface_flush(cut.get());
    if (!ok)
        return;
    entry.surface = std::move(cut);
    entry.inked = Box { entry.kept.x0 + left, entry.kept.y0 + top, entry.kept.x0 + right, entry.kept.y0 + bottom };
}

GraphicsContext::DeviceExtents LayerCache::clipFor(cairo_t* cr) const
{
    if (m_frameClip && m_making == 0)
        return { double(m_frameClip->x0), double(m_frameClip->y0), double(m_frameClip->x1), double(m_frameClip->y1) };
    return GraphicsContext::clipExtentsOnDevice(cr);
}

bool LayerCache::make(cairo_t* cr, Entry& entry, const Box& clip, const std::function<void(cairo_t*)>& draw)
{
    cairo_matrix_t m;
    cairo_get_matrix(cr, &m);
    CairoSurface recording(cairo_recording_surface_create(CAIRO_CONTENT_COLOR_ALPHA, nullptr));
    bool ok = false;
    {
        CairoContext rc(cairo_create(recording.get()));
        cairo_set_matrix(rc.get(), &m);
        ++m_making;
        draw(rc.get());
        --m_making;
        ok = cairo_status(rc.get()) == CAIRO_STATUS_SUCCESS;
    }
    double x = 0, y = 0, w = 0, h = 0;
    cairo_recording_surface_ink_extents(recording.get(), &x, &y, &w, &h);
    if (!ok)
        return false;
    // Groups (opacity, masks) leave the extents of an unbounded recording
    // unknown: then the picture takes all the clip lets show, and is made
    // anew wherever it moves.
    bool known = w >= 0 && h >= 0 && x > -kFar / 4 && y > -kFar / 4;
    entry.ink = known ? Box { clampToInt(std::floor(x)), clampToInt(std::floor(y)), clampToInt(std::ceil(x + w)),
        clampToInt(std::ceil(y + h)) }
                      : Box { -int(kFar), -int(kFar), int(kFar), int(kFar) };
    // Where it is known, the picture keeps what lies near the clip too, up to
    // the clip's longer side on each side, so that a part scrolled or pushed
    // further into view is painted from it instead of made anew. A narrow
    // clip (the strip of a page sliding in) keeps as far across as along it:
    // kept to the strip's own width, the page was made anew each time the
    // strip had grown past it.
    Box near = clip;
    if (known && !clip.isEmpty()) {
        double reach = std::max(double(clip.x1) - clip.x0, double(clip.y1) - clip.y0);
        near = Box { clampToInt(clip.x0 - reach), clampToInt(clip.y0 - reach), clampToInt(clip.x1 + reach),
            clampToInt(clip.y1 + reach) };
    }
    entry.kept = entry.ink.intersected(near);
    if (m_making == 0 && !drawsNowhere()) {
        // Learnt from each picture about to be made (the recording tells
        // what it keeps): one that does not pay off yet is not rasterized.
        auto shown = entry.ink.intersected(targetFor(cr, clip)).area();
        entry.keptPerShown = double(entry.kept.area()) / double(std::max<int64_t>(1, shown));
        if (!paysOff(entry))
            return false;
    }
    entry.originX = m.x0;
    entry.originY = m.y0;
    entry.made = true;
    entry.serial = ++m_serials;
    if (!entry.kept.isEmpty()) {
        CairoSurface surface(createPictureSurface(entry.kept.x1 - entry.kept.x0, entry.kept.y1 - entry.kept.y0));
        if (!surface) {
            release(entry);
            return false;
        }
        // The memory is not cleared first: the recording is painted over
        // all of it, and replayed straight into it.
        {
            CairoContext c(cairo_create(surface.get()));
            cairo_set_operator(c.get(), CAIRO_OPERATOR_SOURCE);
            cairo_set_source_surface(c.get(), recording.get(), -entry.kept.x0, -entry.kept.y0);
            cairo_paint(c.get());
            ok = cairo_status(c.get()) == CAIRO_STATUS_SUCCESS;
        }
        cairo_surface_flush(surface.get());
        entry.surface = std::move(surface);
        entry.inked = entry.kept;
        if (ok)
            trim(entry);
        if (CairoSurface opaque(entry.surface ? opaqueViewOf(entry.surface.get()) : nullptr); opaque)
            entry.surface = std::move(opaque);
    }
    int64_t area = int64_t(entry.kept.x1 - entry.kept.x0) * (entry.kept.y1 - entry.kept.y0);
    if (drawsNowhere())
        m_prepareBudget -= area;
    else if (m_making == 0)
        m_makeBudget -= area;
    ++m_current.madeParts;
    if (!ok)
        release(entry);
    return ok;
}

}
