#include "platform/layers/Compositor.h"

#include "platform/layers/AnimationScheduler.h"
#include "platform/layers/Layer.h"
#include "platform/layers/LayerRenderer.h"
#include "platform/layers/PreparedLayers.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/gfx/CairoHandles.h"
#include "platform/gfx/GraphicsContext.h"
#include "platform/gfx/PictureMemory.h"
#include "platform/runtime/Application.h"
#include "platform/runtime/RunLoop.h"

#include <algorithm>
#include <cairo.h>
#include <chrono>
#include <cmath>

namespace zx {

namespace {

    // A release this large at once (the pictures of pages slid away) is
    // handed back to the system rather than kept for pictures to come.
    constexpr size_t kBurstBytes = size_t(16) << 20;
    constexpr double kReturnInterval = 10;

    double steadySeconds()
    {
        return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
    }

    // The compositors of the main thread, which transitions started there
    // ask for the pixels shown.
    std::vector<Compositor*>& mainCompositors()
    {
        static std::vector<Compositor*> compositors;
        return compositors;
    }

    bool onWholePixels(double v)
    {
        return std::fabs(v - std::round(v)) < 1e-6;
    }

    // The sublayers in the order they are drawn: by z position, then as listed.
    std::vector<Layer*> inDrawingOrder(const Layer& layer)
    {
        std::vector<Layer*> sublayers;
        for (const auto& sub : layer.sublayers())
            sublayers.push_back(sub.get());
        std::stable_sort(sublayers.begin(), sublayers.end(),
            [](const Layer* a, const Layer* b) { return a->zPosition() < b->zPosition(); });
        return sublayers;
    }

}

Compositor::Compositor(Roots roots)
    : m_roots(std::move(roots))
{
    keepFreedPictureMemory();
    reservePictureMemory();
    // Observers belong to the main thread; a compositor made elsewhere
    // draws for a moment and goes.
    if (RunLoop::isMainThread()) {
        m_memoryWarningObserver = NotificationCenter::defaultCenter().addObserver(
            kApplicationDidReceiveMemoryWarningNotification, nullptr, [this](const Notification&) { releaseMemory(); });
        mainCompositors().push_back(this);
    }
}

Compositor::~Compositor()
{
    std::erase(mainCompositors(), this);
    if (m_memoryWarningObserver)
        NotificationCenter::defaultCenter().removeObserver(m_memoryWarningObserver);
}

size_t Compositor::releaseUnusedPictures()
{
    size_t released = m_cache.releaseIdle();
    returnMemoryAfter(released);
    return released;
}

void Compositor::releaseMemory()
{
    m_cache.releaseAllButLastFrame();
    returnFreedMemory();
    m_memoryReturnedAt = steadySeconds();
}

void Compositor::returnMemoryAfter(size_t releasedBytes)
{
    if (releasedBytes < kBurstBytes)
        return;
    double now = steadySeconds();
    if (now - m_memoryReturnedAt < kReturnInterval)
        return;
    m_memoryReturnedAt = now;
    returnFreedMemory();
}

void Compositor::prepareFrame()
{
    for (auto* root : m_roots())
        root->layoutIfNeeded();
    AnimationScheduler::shared().tick();
    // Notices may have changed the layout, or the roots, again.
    for (auto* root : m_roots())
        root->layoutIfNeeded();
    // Layers kept ready are laid out as the shown ones, or their pictures
    // would be made of a layout they change the moment they are shown.
    for (const auto& [host, layers] : PreparedLayers::all())
        for (const auto& layer : layers)
            layer->layoutIfNeeded();
}

void Compositor::drawWindows(GraphicsContext& context, double scale)
{
    // The layers' records of where they were drawn now describe a frame
    // drawn elsewhere.
    m_targetKept = false;
    auto target = GraphicsContext::clipExtentsOnDevice(context.cairo());
    auto area = DeviceBox::enclosing(target.x0, target.y0, target.x1, target.y1);
    // Everything is drawn: what the windows show now is what was drawn.
    if (m_tracksDamage)
        collectDamage(scale, area);
    else
        m_frameTime = currentMediaTime();
    m_pending.clear();
    drawAll(context, scale, area);
}

bool Compositor::rootsChanged(const std::vector<Layer*>& roots)
{
    std::vector<const void*> drawn(roots.begin(), roots.end());
    if (drawn == m_drawnRoots)
        return false;
    m_drawnRoots = std::move(drawn);
    return true;
}

std::vector<DeviceBox> Compositor::collectDamage(double scale, const DeviceBox& area)
{
    // The roots are asked anew on each call: a root that went between two
    // calls is never touched.
    auto roots = m_roots();
    bool otherRoots = rootsChanged(roots);
    if (otherRoots || scale != m_damageScale || !(area == m_damageArea)) {
        if (scale != m_damageScale || !(area == m_damageArea))
            m_targetKept = false;
        m_damage.reset();
        m_damageScale = scale;
        m_damageArea = area;
        m_forced = true;
    }
    m_frameTime = currentMediaTime();
    std::vector<DeviceBox> boxes = std::move(m_pending);
    m_pending.clear();
    bool moves = false;
    m_nextMotion.reset();
    std::vector<DeviceBox> whole;
    m_covers.clear();
    for (auto* root : roots) {
        auto found = m_damage.collect(*root, scale, area, m_frameTime);
        boxes.insert(boxes.end(), found.boxes.begin(), found.boxes.end());
        m_covers.insert(m_covers.end(), found.covers.begin(), found.covers.end());
        whole.insert(whole.end(), found.whole.begin(), found.whole.end());
        moves = moves || found.moves;
        if (found.nextChange)
            m_nextMotion = std::min(m_nextMotion.value_or(*found.nextChange), *found.nextChange);
    }
    m_showsMotion = moves;
    if (m_forced) {
        m_forced = false;
        return { area };
    }
    // Edges cut by the damage's clip would come out unlike a full redraw:
    // what has them is drawn whole.
    return DamageTracker::takeInWhole(DamageTracker::simplify(std::move(boxes)), whole);
}

bool Compositor::needsRedraw()
{
    prepareFrame();
    if (m_damageScale <= 0)
        return true;
    m_pending = collectDamage(m_damageScale, m_damageArea);
    return !m_pending.empty();
}

std::optional<double> Compositor::nextDueTime(double mediaTime, bool shown) const
{
    if (!shown)
        return AnimationScheduler::shared().nextEvent(mediaTime);
    if (m_forced || !m_pending.empty() || m_showsMotion)
        return mediaTime;
    auto next = AnimationScheduler::shared().nextEvent(mediaTime);
    if (m_nextMotion)
        next = std::min(next.value_or(*m_nextMotion), *m_nextMotion);
    return next;
}

void Compositor::drawDamage(
    GraphicsContext& context, double scale, const DeviceBox& area, const std::vector<DeviceBox>& boxes)
{
    if (boxes.empty())
        return;
    cairo_t* cr = context.cairo();
    takeScreenSnapshots(cr);
    cairo_save(cr);
    cairo_matrix_t user;
    cairo_get_matrix(cr, &user);
    cairo_identity_matrix(cr);
    cairo_new_path(cr);
    for (const auto& box : boxes)
        cairo_rectangle(cr, box.x0, box.y0, box.x1 - box.x0, box.y1 - box.y0);
    cairo_clip(cr);
    // Where the first window paints its own opaque background before
    // anything else, or any layer paints opaque all over a box, that
    // replaces the last frame's pixels whatever they are.
    auto opaque = openingCover();
    std::vector<DeviceBox> uncovered;
    for (const auto& box : boxes) {
        if (!opaque.contains(box)
            && std::none_of(m_covers.begin(), m_covers.end(), [&](const DeviceBox& c) { return c.contains(box); }))
            uncovered.push_back(box);
    }
    if (!uncovered.empty()) {
        cairo_save(cr);
        if (uncovered.size() < boxes.size()) {
            cairo_new_path(cr);
            for (const auto& box : uncovered)
                cairo_rectangle(cr, box.x0, box.y0, box.x1 - box.x0, box.y1 - box.y0);
            cairo_clip(cr);
        }
        cairo_set_source_rgb(cr, 0, 0, 0);
        cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
        cairo_paint(cr);
        cairo_restore(cr);
    }
    cairo_set_matrix(cr, &user);
    // Pictures are made and judged for the whole target, not for the boxes
    // of this frame, so that they stay good for the frames after it.
    m_cache.setFrameClip(area);
    drawAll(context, scale, area, &boxes);
    m_cache.setFrameClip(std::nullopt);
    cairo_restore(cr);
    m_targetKept = true;
}

DeviceBox Compositor::openingCover() const
{
    auto roots = m_roots();
    if (roots.empty() || !m_tracksDamage)
        return {};
    const Layer& root = *roots.front();
    const auto& record = root.m_damage;
    const auto& placement = record.placement;
    bool plain = !root.isHidden() && root.opacity() >= 1 && !root.hasAnimations() && !root.mask()
        && root.cornerRadius() <= 0 && root.backgroundColor().a >= 1 && !root.drawsOntoBackdrop()
        && !(root.shadowOpacity() > 0 && root.shadowColor().a > 0) && !root.activeTransition(m_frameTime);
    if (!plain || record.tracker != m_damage.id() || !record.drawn || placement.b != 0 || placement.c != 0)
        return {};
    Rect area = placement.apply(root.bounds());
    return DeviceBox::inside(area.minX(), area.minY(), area.maxX(), area.maxY()).intersected(record.clip);
}

TransitionStart Compositor::transitionStart(Layer& layer)
{
    if (RunLoop::isMainThread()) {
        Layer* root = &layer;
        while (root->superlayer())
            root = root->superlayer();
        for (Compositor* compositor : mainCompositors()) {
            auto box = compositor->shownBox(layer, *root);
            if (!box)
                continue;
            auto slot = std::make_shared<ImagePtr>();
            compositor->m_screenSnapshots.push_back({ slot, layer.weak_from_this(), *box, compositor->m_damageScale });
            return { nullptr, std::move(slot) };
        }
    }
    return { LayerRenderer::snapshotForTransition(layer), nullptr };
}

std::optional<DeviceBox> Compositor::shownBox(const Layer& layer, const Layer& root) const
{
    if (!m_targetKept || !m_tracksDamage || m_damageScale <= 0)
        return std::nullopt;
    // The windows as they were drawn, and this layer drawn among them.
    auto roots = m_roots();
    std::vector<const void*> drawn(roots.begin(), roots.end());
    if (drawn != m_drawnRoots)
        return std::nullopt;
    auto rootAt = std::find(roots.begin(), roots.end(), &root);
    if (rootAt == roots.end())
        return std::nullopt;
    auto drawnHere = [this](const Layer& l) { return l.m_damage.tracker == m_damage.id() && l.m_damage.drawn; };
    if (!drawnHere(layer))
        return std::nullopt;
    // Upright, unscaled but for the target's scale, on whole pixels, at full
    // opacity and within what clips it.
    const auto& record = layer.m_damage;
    const auto& placement = record.placement;
    if (placement.b != 0 || placement.c != 0 || placement.a != m_damageScale || placement.d != m_damageScale
        || record.fade < 1)
        return std::nullopt;
    double shown = layer.m_presentedOpacity >= 0 ? layer.m_presentedOpacity : (layer.isHidden() ? 0 : layer.opacity());
    if (shown < 1)
        return std::nullopt;
    Rect area = placement.apply(layer.bounds());
    if (area.isEmpty() || !onWholePixels(area.minX()) || !onWholePixels(area.minY()) || !onWholePixels(area.maxX())
        || !onWholePixels(area.maxY()))
        return std::nullopt;
    DeviceBox box { int(std::lround(area.minX())), int(std::lround(area.minY())), int(std::lround(area.maxX())),
        int(std::lround(area.maxY())) };
    // Opaque all over, so that nothing under it shows, and not changed
    // since by a frame found but not drawn yet.
    if (!record.clip.contains(box) || !record.cover.contains(box))
        return std::nullopt;
    for (const auto& pending : m_pending)
        if (pending.intersects(box))
            return std::nullopt;
    // Nothing drawn after it over it: no later sublayer of any layer above
    // it, no later window, and nothing of those layers' own drawn over their
    // sublayers (a border, a mask, a transition).
    double now = currentMediaTime();
    auto drawnOver = [&](const Layer& l) { return drawnHere(l) && l.m_damage.box.intersects(box); };
    for (const Layer* l = &layer; l->superlayer(); l = l->superlayer()) {
        const Layer& above = *l->superlayer();
        if (above.mask() || above.borderWidth() > 0 || above.activeTransition(now))
            return std::nullopt;
        auto order = inDrawingOrder(above);
        auto at = std::find(order.begin(), order.end(), l);
        if (at == order.end())
            return std::nullopt;
        for (auto later = at + 1; later != order.end(); ++later)
            if (drawnOver(**later))
                return std::nullopt;
    }
    for (auto later = rootAt + 1; later != roots.end(); ++later)
        if (drawnOver(**later))
            return std::nullopt;
    return box;
}

void Compositor::takeScreenSnapshots(cairo_t* cr)
{
    auto snapshots = std::move(m_screenSnapshots);
    m_screenSnapshots.clear();
    cairo_surface_t* target = cairo_get_target(cr);
    double dx = 0, dy = 0;
    cairo_surface_get_device_offset(target, &dx, &dy);
    bool readable = m_targetKept && cairo_surface_get_type(target) == CAIRO_SURFACE_TYPE_IMAGE && dx == 0 && dy == 0;
    if (readable)
        cairo_surface_flush(target);
    for (const auto& snapshot : snapshots) {
        auto slot = snapshot.slot.lock();
        if (!slot)
            continue;
        const DeviceBox& box = snapshot.box;
        if (readable && snapshot.scale == m_damageScale && box.x1 <= cairo_image_surface_get_width(target)
            && box.y1 <= cairo_image_surface_get_height(target) && box.x0 >= 0 && box.y0 >= 0) {
            // In picture memory, ready at hand: new memory for a screen
            // would fault in page by page on the frame answering the input
            // that started the transition.
            auto copy = adopt(createOpaquePictureSurface(box.x1 - box.x0, box.y1 - box.y0));
            if (!copy)
                copy = adopt(cairo_image_surface_create(CAIRO_FORMAT_RGB24, box.x1 - box.x0, box.y1 - box.y0));
            auto copier = adopt(cairo_create(copy.get()));
            cairo_set_operator(copier.get(), CAIRO_OPERATOR_SOURCE);
            cairo_set_source_surface(copier.get(), target, -box.x0, -box.y0);
            cairo_paint(copier.get());
            copier.reset();
            cairo_surface_flush(copy.get());
            *slot = Image::adopt(copy.release(), snapshot.scale);
        } else if (auto layer = snapshot.layer.lock()) {
            // The target went (a new window surface) before the frame: the
            // layer as it is now is the nearest there is.
            *slot = LayerRenderer::snapshotForTransition(*layer);
        }
    }
}

void Compositor::drawAll(
    GraphicsContext& context, double scale, const DeviceBox& area, const std::vector<DeviceBox>* damage)
{
    m_cache.beginFrame();
    // Into a kept target, only the damage is drawn: the pictures painted
    // elsewhere before still show.
    m_cache.setFrameTarget(cairo_get_group_target(context.cairo()),
        damage ? std::optional<std::vector<DeviceBox>>(*damage) : std::nullopt);
    // A screen's worth of new pictures a frame, made of shown parts and of
    // parts made ready.
    cairo_rectangle_t extents { double(area.x0), double(area.y0), double(area.x1 - area.x0),
        double(area.y1 - area.y0) };
    auto screenful = int64_t(std::max(0.0, extents.width) * std::max(0.0, extents.height));
    LayerRenderer renderer(scale, m_keepsPictures ? &m_cache : nullptr);
    // The damage was found for this frame's time at this scale and area: a
    // tree it leaves out shows what the last frame drew.
    if (m_tracksDamage && scale == m_damageScale && area == m_damageArea) {
        renderer.setDamage(m_damage.id(), damage ? *damage : std::vector<DeviceBox> { area });
        // Into a kept target, with pictures made for all of it: what a page
        // painted over the frame hides is not drawn.
        if (damage && m_keepsPictures)
            renderer.setOcclusion(true, m_damage.backdropBoxes());
    }
    double now = m_frameTime;
    // While a page slides in, the frame's time goes to the page's pictures
    // alone (the parts inside them are made when they are painted apart),
    // and a quarter of a screen of them a frame: the page shown gets new
    // pictures where its clock starts to move, and the rest of it is drawn as
    // it is on those frames instead of all made on the slide's first one.
    bool sliding = pagesSlide(now);
    m_cache.setMakesInnerParts(!sliding);
    // Nor are the pictures around parts that changed before made anew to
    // take them in when they settle: that waits until the page is in place.
    m_cache.holdSettling(sliding);
    m_cache.setMakeBudget(sliding ? screenful / 4 : screenful);
    auto roots = m_roots();
    // Into boxes over the last frame: the still pictures that open the frame
    // are painted as one where they opened the frame before the same way.
    if (m_keepsPictures && damage)
        m_cache.beginOpening(context.cairo());
    for (auto* root : roots) {
        if (m_keepsPictures)
            LayerRenderer::markMovingTrees(*root);
        renderer.renderLayer(*root, context, now);
    }
    m_cache.endOpening();
    if (m_keepsPictures && screenful > 0) {
        m_cache.setPrepareBudget(screenful);
        prepareLayersNotShown(renderer, context, now, extents, roots);
    }
    if (screenful > 0) {
        m_cache.setPictureBudget(kScreenfulsKept * screenful);
        m_cache.setRecentAllowance(kScreenfulsLately * screenful);
    }
    m_cache.endFrame();
    returnMemoryAfter(m_cache.stats().releasedBytes);
}

// A transition runs on a layer that shows, or will show, a page made ready.
bool Compositor::pagesSlide(double mediaTime)
{
    for (const auto& [host, layers] : PreparedLayers::all())
        for (Layer* l = host.get(); l; l = l->superlayer())
            if (l->activeTransition(mediaTime))
                return true;
    return false;
}

// The pictures of layers about to be shown are made on frames where nothing
// slides between pages, into a recording that bounds them to the target and
// is thrown away: nothing of them is drawn.
void Compositor::prepareLayersNotShown(LayerRenderer& renderer, GraphicsContext& context, double mediaTime,
    const cairo_rectangle_t& extents, const std::vector<Layer*>& roots)
{
    auto prepared = PreparedLayers::all();
    if (prepared.empty())
        return;
    cairo_t* target = context.cairo();
    for (const auto& [host, layers] : prepared) {
        std::vector<Layer*> chain;
        for (Layer* l = host.get(); l; l = l->superlayer())
            chain.push_back(l);
        bool moving = std::any_of(chain.begin(), chain.end(),
            [&](Layer* l) { return l->isHidden() || l->activeTransition(mediaTime).has_value(); });
        bool shown = std::find(roots.begin(), roots.end(), chain.back()) != roots.end();
        if (moving || !shown)
            continue;
        auto nowhere = adopt(cairo_recording_surface_create(CAIRO_CONTENT_COLOR_ALPHA, &extents));
        auto cr = adopt(cairo_create(nowhere.get()));
        cairo_matrix_t m;
        cairo_get_matrix(target, &m);
        cairo_set_matrix(cr.get(), &m);
        for (auto it = chain.rbegin(); it != chain.rend(); ++it)
            LayerRenderer::placeSublayersOf(**it, cr.get());
        for (const auto& layer : layers)
            renderer.prepareLayer(*layer, cr.get(), mediaTime);
    }
}

void Compositor::setKeepsPictures(bool keeps)
{
    m_keepsPictures = keeps;
    if (!keeps)
        m_cache.clear();
}

ImagePtr Compositor::renderScreen(Size size, double scale)
{
    prepareFrame();
    return Image::render(
        size, scale, [&](GraphicsContext& context) { drawWindows(context, scale); }, true);
}

}
