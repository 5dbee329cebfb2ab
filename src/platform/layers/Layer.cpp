/*
 * Implements the layer tree: properties, sublayers, cached drawing, layout, coordinates, local
 * time and animations. A change goes through markChanged(), markMoved() or markTreeChanged(),
 * which stamp new version numbers up the superlayers and call the change observer. Properties are
 * also reached through tables of rows that write the members directly, without any stamp, so that
 * animations can put presented values into a layer and take them out again. applyPresentation()
 * and restorePresentation() therefore belong in pairs. Animations are copied when added, and their
 * start and end are reported by processAnimationEvents() or on removal.
 */
#include "platform/layers/Layer.h"

#include "platform/layers/Animation.h"
#include "platform/layers/AnimationGroup.h"
#include "platform/layers/AnimationScheduler.h"
#include "platform/layers/BasicAnimation.h"
#include "platform/layers/Compositor.h"
#include "platform/layers/LayerDelegate.h"
#include "platform/layers/LayerRenderer.h"
#include "platform/layers/PropertyAnimation.h"
#include "platform/layers/Transition.h"

#include "platform/base/Log.h"
#include "platform/base/NoDestructor.h"
#include "platform/gfx/GraphicsContext.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <functional>
#include <string_view>
#include <type_traits>
#include <variant>

namespace zx {

namespace {

    // Two counters with different uses: the change count also rises after a layout pass, while
    // versions are handed out when a layer is made or marked, so that one number never stands for
    // two different changes.
    uint64_t s_changeCount = 0;
    void (*s_changeObserver)() = nullptr;
    uint64_t s_version = 0;
    // Layers whose time runs otherwise than their superlayer's: while there
    // are none, a layer moved to another superlayer keeps its time.
    std::atomic<int> s_retimedLayers { 0 };

    bool isPlainTiming(const MediaTiming& timing)
    {
        // With these three values local time equals the superlayer's time, so such a layer needs
        // no account in s_retimedLayers.
        return timing.beginTime == 0 && timing.speed == 1 && timing.timeOffset == 0;
    }

    // A 2-D transform as translation, rotation and scale, so that animations
    // can change one part and keep the others.
    struct TransformParts {
        // The defaults are the parts of the identity transform. There is no part for skew, so of()
        // followed by compose() gives back transforms made of scale, rotation and translation.
        double tx { 0 };
        double ty { 0 };
        double rotation { 0 };
        double sx { 1 };
        double sy { 1 };

        static TransformParts of(const AffineTransform& t)
        {
            TransformParts p;
            p.tx = t.tx;
            p.ty = t.ty;
            // The x scale is the length of (a, b) and the rotation its angle. The y scale is the
            // determinant divided by the x scale, which keeps the sign of a flip. For a = 0, b =
            // 2, c = -3, d = 0 this gives scales 2 and 3 and a quarter turn. With an x scale of
            // zero there is no angle to find and nothing to divide by, so the rotation is 0 and
            // the y scale the length of (c, d).
            p.sx = std::hypot(t.a, t.b);
            p.rotation = p.sx > 0 ? std::atan2(t.b, t.a) : 0;
            p.sy = p.sx > 0 ? (t.a * t.d - t.b * t.c) / p.sx : std::hypot(t.c, t.d);
            return p;
        }

        AffineTransform compose() const
        {
            double c = std::cos(rotation);
            double s = std::sin(rotation);
            // Scales first, then turns, then moves: the same order of parts that of() takes apart.
            return { sx * c, sx * s, -sy * s, sy * c, tx, ty };
        }
    };

    // Reading "scale" answers the x scale, though writing it sets both. An unknown part gives
    // nullopt, which callers pass on as an empty value or a failure.
    std::optional<AnimationValue> transformPart(const AffineTransform& t, const std::string& part)
    {
        auto p = TransformParts::of(t);
        if (part == "rotation" || part == "rotation.z")
            return AnimationValue(p.rotation);
        if (part == "scale" || part == "scale.x")
            return AnimationValue(p.sx);
        if (part == "scale.y")
            return AnimationValue(p.sy);
        if (part == "translation")
            return AnimationValue(Size(p.tx, p.ty));
        if (part == "translation.x")
            return AnimationValue(p.tx);
        if (part == "translation.y")
            return AnimationValue(p.ty);
        return std::nullopt;
    }

    std::optional<AffineTransform> withTransformPart(
        const AffineTransform& t, const std::string& part, const AnimationValue& v)
    {
        // The transform is taken apart, one part is replaced and the whole put together again, so
        // a rotation can be animated while the scale and translation stay.
        auto p = TransformParts::of(t);
        if (part == "rotation" || part == "rotation.z")
            p.rotation = v.toDouble();
        else if (part == "scale")
            p.sx = p.sy = v.toDouble();
        else if (part == "scale.x")
            p.sx = v.toDouble();
        else if (part == "scale.y")
            p.sy = v.toDouble();
        else if (part == "translation") {
            p.tx = v.toSize().width;
            p.ty = v.toSize().height;
        } else if (part == "translation.x")
            p.tx = v.toDouble();
        else if (part == "translation.y")
            p.ty = v.toDouble();
        else
            return std::nullopt;
        return p.compose();
    }

    bool startsWith(const std::string& s, const char* prefix)
    {
        // Searching backwards from position 0 can match at the start alone, so the rest of the
        // string is not scanned.
        return s.rfind(prefix, 0) == 0;
    }

}

// A new layer takes a fresh version, so a picture kept for another layer's version cannot match it
// by number.
Layer::Layer()
    : m_version(++s_version)
    , m_treeVersion(m_version)
{ }

Layer::~Layer()
{
    // The scheduler is told before the members go, while the layer can still be used.
    if (m_scheduled)
        AnimationScheduler::layerGone(*this);
    if (!isPlainTiming(m_timing))
        --s_retimedLayers;
    // The sublayers left behind run on media time from now on.
    if (s_retimedLayers > 0 && !m_sublayers.empty())
        AnimationScheduler::timingChanged();
    // Sublayers and the mask may be held elsewhere and outlive this layer; their plain pointers
    // back to it must not stay behind.
    for (auto& sub : m_sublayers)
        sub->m_superlayer = nullptr;
    // The mask may have been given to another layer since, whose ownership must be left alone.
    if (m_mask && m_mask->m_maskOwner == this)
        m_mask->m_maskOwner = nullptr;
}

uint64_t Layer::currentVersion()
{
    return s_version;
}

// For changes to what the layer itself draws: both its own version and the tree versions from here
// up move on, so pictures kept under the old numbers no longer match.
void Layer::markChanged()
{
    MainThread::check("Layer");
    noteChange();
    m_version = ++s_version;
    stampTree(m_version);
}

// For changes of place alone. The layer's own version and tree version stay, so what was drawn in
// its coordinates can be used again; the superlayer and the layer it masks show something
// different and are stamped.
void Layer::markMoved()
{
    MainThread::check("Layer");
    noteChange();
    m_placementVersion = ++s_version;
    if (m_superlayer)
        m_superlayer->stampTree(m_placementVersion);
    if (m_maskOwner)
        m_maskOwner->stampTree(m_placementVersion);
}

// Sublayers added, taken away or put in another order: the layer's own
// drawing (its background, contents and border) stays as it was, so a kept
// picture of the body stays good; what its tree draws changed.
void Layer::markTreeChanged()
{
    MainThread::check("Layer");
    noteChange();
    stampTree(++s_version);
}

void Layer::stampTree(uint64_t version)
{
    // Climbs to the root and branches off to the owner of each mask on the way, since what a mask
    // draws shows in its owner. The early return relies on each mark bringing a number not used
    // before.
    for (Layer* l = this; l; l = l->m_superlayer) {
        // Already stamped: a mask that masks a layer of its own tree.
        if (l->m_treeVersion == version)
            return;
        l->m_treeVersion = version;
        if (l->m_maskOwner)
            l->m_maskOwner->stampTree(version);
    }
}

uint64_t Layer::changeCount()
{
    return s_changeCount;
}
// There is one observer for all layers: setting another replaces it, and null turns the calls off.
void Layer::setChangeObserver(void (*observer)())
{
    s_changeObserver = observer;
}

void Layer::noteChange()
{
    // Counted before the observer runs, so an observer that reads changeCount() sees this change
    // included.
    ++s_changeCount;
    if (s_changeObserver)
        s_changeObserver();
}

void Layer::setBounds(const Rect& bounds)
{
    if (bounds == m_bounds)
        return;
    // A new origin with the same size, as in scrolling, needs no layout and no redrawing of the
    // contents for the bounds change. It is still marked, as the layer's content shifts.
    bool resized = bounds.size != m_bounds.size;
    m_bounds = bounds;
    if (resized) {
        setNeedsLayout();
        if (m_needsDisplayOnBoundsChange)
            setNeedsDisplay();
    }
    markChanged();
}

void Layer::setPosition(Point position)
{
    // Setting the same value again (as a timer may every second) changes nothing to draw.
    if (m_position == position)
        return;
    m_position = position;
    markMoved();
}

void Layer::setAnchorPoint(Point anchor)
{
    if (m_anchorPoint == anchor)
        return;
    m_anchorPoint = anchor;
    markMoved();
}

void Layer::setZPosition(double z)
{
    if (m_zPosition == z)
        return;
    m_zPosition = z;
    markMoved();
}

void Layer::setTransform(const AffineTransform& transform)
{
    if (m_transform == transform)
        return;
    m_transform = transform;
    markMoved();
}

Rect Layer::frame() const
{
    // Derived on every call from bounds, position, anchor and transform; no frame is stored.
    return transformToSuperlayer().apply(Rect(m_bounds.origin, m_bounds.size));
}

void Layer::setFrame(const Rect& frame)
{
    // The bounds keep their origin and take the new size, and the position goes where the anchor
    // point falls in the frame. Frame (10, 20, 100, 50) with anchor (0.5, 0.5) gives position (60,
    // 45). With an identity transform, frame() then gives the same rectangle back.
    Rect f = frame.standardized();
    setBounds(Rect(m_bounds.origin, f.size));
    setPosition(Point(f.x() + m_anchorPoint.x * f.width(), f.y() + m_anchorPoint.y * f.height()));
}

// Like the other setters that compare first, this one leaves the versions and the observer alone
// when the value is equal, so kept pictures stay and no frame is asked for.
void Layer::setOpacity(double opacity)
{
    if (m_opacity == opacity)
        return;
    m_opacity = opacity;
    markChanged();
}

void Layer::setHidden(bool hidden)
{
    if (m_hidden == hidden)
        return;
    m_hidden = hidden;
    markChanged();
}

void Layer::setBackgroundColor(const Color& color)
{
    if (m_backgroundColor == color)
        return;
    m_backgroundColor = color;
    markChanged();
}

void Layer::setCornerRadius(double radius)
{
    if (m_cornerRadius == radius)
        return;
    m_cornerRadius = radius;
    markChanged();
}

void Layer::setBorderWidth(double width)
{
    if (m_borderWidth == width)
        return;
    m_borderWidth = width;
    markChanged();
}

void Layer::setBorderColor(const Color& color)
{
    if (m_borderColor == color)
        return;
    m_borderColor = color;
    markChanged();
}

void Layer::setShadowColor(const Color& color)
{
    if (m_shadowColor == color)
        return;
    m_shadowColor = color;
    markChanged();
}

void Layer::setShadowOpacity(double opacity)
{
    if (m_shadowOpacity == opacity)
        return;
    m_shadowOpacity = opacity;
    markChanged();
}

void Layer::setShadowOffset(Size offset)
{
    if (m_shadowOffset == offset)
        return;
    m_shadowOffset = offset;
    markChanged();
}

void Layer::setShadowRadius(double radius)
{
    if (m_shadowRadius == radius)
        return;
    m_shadowRadius = radius;
    markChanged();
}

// Paths are not compared, so each call marks the layer changed, even with an equal path.
void Layer::setShadowPath(std::optional<Path> path)
{
    m_shadowPath = std::move(path);
    markChanged();
}

void Layer::setMasksToBounds(bool masks)
{
    if (m_masksToBounds == masks)
        return;
    m_masksToBounds = masks;
    markChanged();
}

void Layer::setMask(std::shared_ptr<Layer> mask)
{
    // The old mask is let go only if this layer still owns it. A mask set on two layers belongs to
    // the one that took it last, and its changes are stamped through that owner.
    if (m_mask && m_mask->m_maskOwner == this)
        m_mask->m_maskOwner = nullptr;
    m_mask = std::move(mask);
    if (m_mask)
        m_mask->m_maskOwner = this;
    markChanged();
}

// Images never change once made: the same picture set again changes nothing
// to draw, and the pictures kept of the layer stay.
void Layer::setContents(ImagePtr image)
{
    if (m_contents == image)
        return;
    m_contents = std::move(image);
    markChanged();
}

void Layer::setContentsScale(double scale)
{
    if (m_contentsScale == scale)
        return;
    m_contentsScale = scale;
    markChanged();
}

void Layer::setContentsRect(const Rect& rect)
{
    if (m_contentsRect == rect)
        return;
    m_contentsRect = rect;
    markChanged();
}

void Layer::setContentsGravity(ContentsGravity gravity)
{
    if (m_contentsGravity == gravity)
        return;
    m_contentsGravity = gravity;
    markChanged();
}

// A free store of values by name, apart from the drawn properties: an empty value removes the key,
// and nothing is marked changed.
void Layer::setValue(const std::string& key, std::any value)
{
    if (value.has_value())
        m_values[key] = std::move(value);
    else
        m_values.erase(key);
}

// Null when the key is not there. The pointer leads into the layer's own store, so it must not be
// used after the entry is removed.
const std::any* Layer::valueForKey(const std::string& key) const
{
    auto it = m_values.find(key);
    return it == m_values.end() ? nullptr : &it->second;
}

// Key paths ------------------------------------------------------------------

namespace {

    // Every class's rows, by property and by key path, as the classes' tables were made.
    struct PropertyRegistry {
        // Indexed by the property's number; null for a property no table has given a row.
        std::array<const Layer::PropertyRow*, kLayerPropertyCount> rows {};
        // Kept sorted at every insertion, as the binary search in layerPropertyNamed() needs it.
        std::vector<std::pair<std::string_view, LayerProperty>> byName; // sorted
    };

    // Never destroyed, as the classes' tables that point into it.
    PropertyRegistry& propertyRegistry()
    {
        static NoDestructor<PropertyRegistry> registry;
        return *registry;
    }

    // The registry with the plain layer's rows in it, whichever table was made first.
    const PropertyRegistry& registeredProperties()
    {
        // This call makes the plain layer's table on first use, which fills the registry. The
        // table's constructor must use propertyRegistry() instead: coming through here would enter
        // the same static initialisation again.
        Layer::classProperties();
        return propertyRegistry();
    }

}

LayerPropertyTable::LayerPropertyTable(const LayerPropertyTable* base, std::span<const Layer::PropertyRow> rows)
{
    // A derived class starts with a copy of its base's rows, so a lookup takes one step and does
    // not climb the classes.
    if (base)
        m_rows = base->m_rows;
    auto& registry = propertyRegistry();
    for (const auto& row : rows) {
        // One class has a property, under one key path (the table's test checks it).
        auto index = static_cast<size_t>(row.property);
        // Pointers to the rows and views of their names are kept, so the rows must last as long as
        // the registry; the classes pass static arrays.
        m_rows[index] = &row;
        registry.rows[index] = &row;
        std::string_view name = row.keyPath;
        auto at = std::lower_bound(registry.byName.begin(), registry.byName.end(), name,
            [](const auto& entry, std::string_view n) { return entry.first < n; });
        registry.byName.insert(at, { name, row.property });
    }
}

const LayerPropertyTable& Layer::properties() const
{
    return classProperties();
}

// Each row names the property, its key path, its kind, the whole property it is stored in, a
// getter and a setter. The parts of bounds and position name the whole as their storage, so saving
// the whole also covers them. The setters write members directly: no version moves, no layout is
// asked for, and callers that need either must see to it.
const LayerPropertyTable& Layer::classProperties()
{
    using P = LayerProperty;
    using K = PropertyKind;
    using V = const AnimationValue&;
    static const PropertyRow rows[] = {
        { P::Bounds, "bounds", K::Rect, P::Bounds, [](const Layer& l) -> AnimationValue { return l.m_bounds; },
            [](Layer& l, V v) { l.m_bounds = v.toRect(); } },
        { P::BoundsOrigin, "bounds.origin", K::Point, P::Bounds,
            [](const Layer& l) -> AnimationValue { return l.m_bounds.origin; },
            [](Layer& l, V v) { l.m_bounds.origin = v.toPoint(); } },
        { P::BoundsSize, "bounds.size", K::Size, P::Bounds,
            [](const Layer& l) -> AnimationValue { return l.m_bounds.size; },
            [](Layer& l, V v) { l.m_bounds.size = v.toSize(); } },
        { P::BoundsWidth, "bounds.size.width", K::Number, P::Bounds,
            [](const Layer& l) -> AnimationValue { return l.m_bounds.size.width; },
            [](Layer& l, V v) { l.m_bounds.size.width = v.toDouble(); } },
        { P::BoundsHeight, "bounds.size.height", K::Number, P::Bounds,
            [](const Layer& l) -> AnimationValue { return l.m_bounds.size.height; },
            [](Layer& l, V v) { l.m_bounds.size.height = v.toDouble(); } },
        { P::BoundsX, "bounds.origin.x", K::Number, P::Bounds,
            [](const Layer& l) -> AnimationValue { return l.m_bounds.origin.x; },
            [](Layer& l, V v) { l.m_bounds.origin.x = v.toDouble(); } },
        { P::BoundsY, "bounds.origin.y", K::Number, P::Bounds,
            [](const Layer& l) -> AnimationValue { return l.m_bounds.origin.y; },
            [](Layer& l, V v) { l.m_bounds.origin.y = v.toDouble(); } },
        { P::Position, "position", K::Point, P::Position, [](const Layer& l) -> AnimationValue { return l.m_position; },
            [](Layer& l, V v) { l.m_position = v.toPoint(); } },
        { P::PositionX, "position.x", K::Number, P::Position,
            [](const Layer& l) -> AnimationValue { return l.m_position.x; },
            [](Layer& l, V v) { l.m_position.x = v.toDouble(); } },
        { P::PositionY, "position.y", K::Number, P::Position,
            [](const Layer& l) -> AnimationValue { return l.m_position.y; },
            [](Layer& l, V v) { l.m_position.y = v.toDouble(); } },
        { P::AnchorPoint, "anchorPoint", K::Point, P::AnchorPoint,
            [](const Layer& l) -> AnimationValue { return l.m_anchorPoint; },
            [](Layer& l, V v) { l.m_anchorPoint = v.toPoint(); } },
        { P::ZPosition, "zPosition", K::Number, P::ZPosition,
            [](const Layer& l) -> AnimationValue { return l.m_zPosition; },
            [](Layer& l, V v) { l.m_zPosition = v.toDouble(); } },
        { P::Opacity, "opacity", K::Number, P::Opacity, [](const Layer& l) -> AnimationValue { return l.m_opacity; },
            [](Layer& l, V v) { l.m_opacity = v.toDouble(); } },
        { P::Hidden, "hidden", K::Number, P::Hidden,
            [](const Layer& l) -> AnimationValue { return l.m_hidden ? 1.0 : 0.0; },
            [](Layer& l, V v) { l.m_hidden = v.toDouble() >= 0.5; } },
        { P::BackgroundColor, "backgroundColor", K::Color, P::BackgroundColor,
            [](const Layer& l) -> AnimationValue { return l.m_backgroundColor; },
            [](Layer& l, V v) { l.m_backgroundColor = v.toColor(); } },
        { P::CornerRadius, "cornerRadius", K::Number, P::CornerRadius,
            [](const Layer& l) -> AnimationValue { return l.m_cornerRadius; },
            [](Layer& l, V v) { l.m_cornerRadius = v.toDouble(); } },
        { P::BorderWidth, "borderWidth", K::Number, P::BorderWidth,
            [](const Layer& l) -> AnimationValue { return l.m_borderWidth; },
            [](Layer& l, V v) { l.m_borderWidth = v.toDouble(); } },
        { P::BorderColor, "borderColor", K::Color, P::BorderColor,
            [](const Layer& l) -> AnimationValue { return l.m_borderColor; },
            [](Layer& l, V v) { l.m_borderColor = v.toColor(); } },
        { P::ShadowColor, "shadowColor", K::Color, P::ShadowColor,
            [](const Layer& l) -> AnimationValue { return l.m_shadowColor; },
            [](Layer& l, V v) { l.m_shadowColor = v.toColor(); } },
        { P::ShadowOpacity, "shadowOpacity", K::Number, P::ShadowOpacity,
            [](const Layer& l) -> AnimationValue { return l.m_shadowOpacity; },
            [](Layer& l, V v) { l.m_shadowOpacity = v.toDouble(); } },
        { P::ShadowOffset, "shadowOffset", K::Size, P::ShadowOffset,
            [](const Layer& l) -> AnimationValue { return l.m_shadowOffset; },
            [](Layer& l, V v) { l.m_shadowOffset = v.toSize(); } },
        { P::ShadowRadius, "shadowRadius", K::Number, P::ShadowRadius,
            [](const Layer& l) -> AnimationValue { return l.m_shadowRadius; },
            [](Layer& l, V v) { l.m_shadowRadius = v.toDouble(); } },
        { P::ShadowPath, "shadowPath", K::Path, P::ShadowPath,
            [](const Layer& l) { return l.m_shadowPath ? AnimationValue(*l.m_shadowPath) : AnimationValue(); },
            [](Layer& l, V v) { l.m_shadowPath = v.holds<Path>() ? std::optional<Path>(v.toPath()) : std::nullopt; } },
        { P::Contents, "contents", K::Image, P::Contents, [](const Layer& l) -> AnimationValue { return l.m_contents; },
            [](Layer& l, V v) { l.m_contents = v.toImage(); } },
        { P::ContentsRect, "contentsRect", K::Rect, P::ContentsRect,
            [](const Layer& l) -> AnimationValue { return l.m_contentsRect; },
            [](Layer& l, V v) { l.m_contentsRect = v.toRect(); } },
        { P::Transform, "transform", K::Transform, P::Transform,
            [](const Layer& l) -> AnimationValue { return l.m_transform; },
            [](Layer& l, V v) { l.m_transform = v.toTransform(); } },
    };
    static const LayerPropertyTable table(nullptr, rows);
    return table;
}

namespace {
    // Made at static initialisation too, so that the lookups find the table ready; the function's
    // own static makes an earlier call just as good.
    [[maybe_unused]] const LayerPropertyTable& layerPropertiesAtStart = Layer::classProperties();
}

const Layer::PropertyRow* Layer::propertyRow(LayerProperty property)
{
    // Looks through the rows of all classes, unlike properties(), which holds those this layer's
    // class has. A row found here may thus belong to a property the layer at hand lacks.
    return registeredProperties().rows[static_cast<size_t>(property)];
}

std::optional<LayerProperty> layerPropertyNamed(std::string_view keyPath)
{
    const auto& byName = registeredProperties().byName;
    // lower_bound gives the first name not less than the one sought, which may be a different
    // name; the comparison after it settles that.
    auto it = std::lower_bound(byName.begin(), byName.end(), keyPath,
        [](const auto& entry, std::string_view name) { return entry.first < name; });
    if (it == byName.end() || it->first != keyPath)
        return std::nullopt;
    return it->second;
}

const char* keyPathOf(LayerProperty property)
{
    auto* row = Layer::propertyRow(property);
    // Properties without a row get harmless answers: an empty key path here, and below the kind
    // Number and the property itself as its own storage.
    return row ? row->keyPath : "";
}

PropertyKind kindOf(LayerProperty property)
{
    auto* row = Layer::propertyRow(property);
    return row ? row->kind : PropertyKind::Number;
}

LayerProperty storageOf(LayerProperty property)
{
    auto* row = Layer::propertyRow(property);
    return row ? row->storage : property;
}

AnimationValue Layer::valueForProperty(LayerProperty property) const
{
    // Asks the layer's own class, so a gradient's colours read from a plain layer come back empty.
    auto* row = properties().row(property);
    return row ? row->get(*this) : AnimationValue();
}

// Writes without marking, for values that last while a frame is drawn. The caller puts the old
// value back; a property the class lacks is ignored.
void Layer::setPresentedValue(LayerProperty property, const AnimationValue& value)
{
    if (auto* row = properties().row(property))
        row->set(*this, value);
}

// Tries the table first. Parts of the transform such as "transform.rotation" are worked out from
// the matrix, the first 10 characters being the prefix "transform."; an unknown path reads empty.
AnimationValue Layer::valueForKeyPath(const std::string& path) const
{
    if (auto property = layerPropertyNamed(path))
        return valueForProperty(*property);
    if (startsWith(path, "transform.")) {
        if (auto v = transformPart(m_transform, path.substr(10)))
            return *v;
    }
    return {};
}

// The shared write for model and presented values: it answers whether the path was known and marks
// nothing. setValueForKeyPath() adds the marking, while the presentation calls leave it out.
bool Layer::assignKeyPath(const std::string& path, const AnimationValue& v)
{
    if (auto property = layerPropertyNamed(path)) {
        auto* row = properties().row(*property);
        if (row)
            row->set(*this, v);
        return row != nullptr;
    }
    if (!startsWith(path, "transform."))
        return false;
    auto t = withTransformPart(m_transform, path.substr(10), v);
    if (!t)
        return false;
    m_transform = *t;
    return true;
}

// The model write by property: false if the class lacks it, true without any mark if the value is
// the same already. The old size is taken before the write because the row's setter cannot ask for
// layout itself.
bool Layer::setValue(LayerProperty property, const AnimationValue& value)
{
    auto* row = properties().row(property);
    if (!row)
        return false;
    if (AnimationValue::same(row->get(*this), value))
        return true;
    auto oldSize = m_bounds.size;
    row->set(*this, value);
    changedFrom(oldSize, placesOnly(row->storage));
    return true;
}

// Where the layer lies in its superlayer, not what it draws in its own
// coordinates.
bool Layer::placesOnly(LayerProperty storage)
{
    // These four storages feed transformToSuperlayer() or the order among siblings, so changing
    // them leaves the layer's own pictures good.
    return storage == LayerProperty::Position || storage == LayerProperty::AnchorPoint
        || storage == LayerProperty::ZPosition || storage == LayerProperty::Transform;
}

void Layer::changedFrom(const Size& oldSize, bool placement)
{
    // Makes up for what a row's direct write leaves out: a changed size asks for layout, and for
    // new contents where the layer wants that.
    if (oldSize != m_bounds.size) {
        setNeedsLayout();
        if (m_needsDisplayOnBoundsChange)
            setNeedsDisplay();
    }
    // A view's frame set to move it is written here, as its position: the
    // layer's own drawing, and a picture kept of it, stay good.
    if (placement)
        markMoved();
    else
        markChanged();
}

bool Layer::setValueForKeyPath(const std::string& path, const AnimationValue& value)
{
    // A value set to the value it has (a view's alpha or colour set again)
    // changes nothing to draw. An empty value is no value to compare: a key
    // path the layer does not know reads empty too.
    if (!value.isEmpty() && AnimationValue::same(valueForKeyPath(path), value))
        return true;
    auto oldSize = m_bounds.size;
    if (!assignKeyPath(path, value))
        return false;
    // Parts of the transform have no row, so they are known by their prefix and count as a change
    // of place like the whole transform.
    auto property = layerPropertyNamed(path);
    auto* row = property ? properties().row(*property) : nullptr;
    changedFrom(oldSize, row ? placesOnly(row->storage) : startsWith(path, "transform."));
    return true;
}

void Layer::setPresentedValueForKeyPath(const std::string& path, const AnimationValue& value)
{
    assignKeyPath(path, value);
}

std::string Layer::storageKeyPath(const std::string& path) const
{
    // Cuts at the first dot: "bounds.size.width" gives "bounds", and a path without a dot is its
    // own storage.
    auto dot = path.find('.');
    return dot == std::string::npos ? path : path.substr(0, dot);
}

// Tree -----------------------------------------------------------------------

void Layer::attach(std::shared_ptr<Layer> layer)
{
    // Called once the layer is in the list of sublayers; from here on its marks climb into this
    // tree.
    layer->m_superlayer = this;
    // Under another time, the tree's notices come at other media times.
    if (s_retimedLayers > 0)
        AnimationScheduler::timingChanged();
    // Layout asked for while the layer was outside the tree could not reach these superlayers, and
    // the layout pass would walk past it.
    if (layer->m_needsLayout || layer->m_layoutBelow)
        layer->markLayoutBelowAncestors();
    layer->superlayerChanged();
    markTreeChanged();
}

void Layer::detachFromSuperlayer()
{
    // Without a superlayer there is nothing to leave, so callers need not check first.
    if (!m_superlayer)
        return;
    auto& siblings = m_superlayer->m_sublayers;
    auto it = std::find_if(siblings.begin(), siblings.end(), [this](const auto& l) { return l.get() == this; });
    // Keep this layer alive while it is taken out of its superlayer's list.
    auto self = it != siblings.end() ? *it : nullptr;
    if (it != siblings.end())
        siblings.erase(it);
    // Kept in a local because the marks at the end need it after the layer's own pointer is
    // cleared.
    Layer* old = m_superlayer;
    m_superlayer = nullptr;
    if (s_retimedLayers > 0)
        AnimationScheduler::timingChanged();
    // What it drew there goes with it.
    if (m_damage.drawn)
        old->m_damage.lost = old->m_damage.lost.united(m_damage.box);
    // The area now belongs to the old superlayer's lost damage; with the flag cleared, it is not
    // handed over a second time.
    m_damage.drawn = false;
    superlayerChanged();
    // Only where the layer is shown changed: what its tree draws in its own
    // coordinates stays the same, so pictures kept of it still fit when it is
    // put back (a page shown again).
    markMoved();
    // The tree the layer left changed too.
    old->markTreeChanged();
}

void Layer::addSublayer(std::shared_ptr<Layer> layer)
{
    // The end of the list is the front among layers of equal z position, as hitTest() asks the
    // last one first.
    insertSublayer(std::move(layer), m_sublayers.size());
}

void Layer::insertSublayer(std::shared_ptr<Layer> layer, size_t index)
{
    if (!layer)
        return;
    // The layer itself or one of its superlayers would make a cycle: the tree
    // would own itself and every walk over it would go round for ever.
    for (const Layer* up = this; up; up = up->m_superlayer) {
        if (up == layer.get())
            return;
    }
    if (layer->m_superlayer == this) {
        // Only the order changes: the layer stays in the tree throughout.
        auto it = std::find(m_sublayers.begin(), m_sublayers.end(), layer);
        size_t old = size_t(it - m_sublayers.begin());
        m_sublayers.erase(it);
        // The index counts positions before the layer was taken out. Moving b in [a, b, c, d] to
        // index 3 means before d, which now stands at 2, so the result is [a, c, b, d].
        if (index > old)
            --index;
        // An index past the end means the end.
        index = std::min(index, m_sublayers.size());
        m_sublayers.insert(m_sublayers.begin() + long(index), layer);
        markTreeChanged();
        return;
    }
    // Leaves its former superlayer first, so a layer is never in two lists. It was not in this
    // one, so the index needs no shift.
    layer->detachFromSuperlayer();
    index = std::min(index, m_sublayers.size());
    m_sublayers.insert(m_sublayers.begin() + long(index), layer);
    attach(layer);
}

void Layer::insertSublayerBelow(std::shared_ptr<Layer> layer, const Layer* sibling)
{
    if (!layer)
        return;
    auto it
        = std::find_if(m_sublayers.begin(), m_sublayers.end(), [sibling](const auto& l) { return l.get() == sibling; });
    // When the sibling is not here, the layer goes behind all others; insertSublayerAbove() puts
    // it in front of them instead.
    size_t index = it == m_sublayers.end() ? 0 : size_t(it - m_sublayers.begin());
    insertSublayer(std::move(layer), index);
}

void Layer::insertSublayerAbove(std::shared_ptr<Layer> layer, const Layer* sibling)
{
    if (!layer)
        return;
    auto it
        = std::find_if(m_sublayers.begin(), m_sublayers.end(), [sibling](const auto& l) { return l.get() == sibling; });
    size_t index = it == m_sublayers.end() ? m_sublayers.size() : size_t(it - m_sublayers.begin()) + 1;
    insertSublayer(std::move(layer), index);
}

void Layer::replaceSublayer(const Layer* old, std::shared_ptr<Layer> replacement)
{
    // Nothing happens if the old layer is not a sublayer. The place is noted before the removal
    // and then given to the replacement; a null replacement leaves just the removal.
    auto it = std::find_if(m_sublayers.begin(), m_sublayers.end(), [old](const auto& l) { return l.get() == old; });
    if (it == m_sublayers.end())
        return;
    size_t index = size_t(it - m_sublayers.begin());
    (*it)->removeFromSuperlayer();
    insertSublayer(std::move(replacement), index);
}

void Layer::removeFromSuperlayer()
{
    detachFromSuperlayer();
}

void Layer::setSublayers(std::vector<std::shared_ptr<Layer>> layers)
{
    // Each layer leaves by the ordinary way, so damage, layout and version marks are kept up.
    // Taking the last one each time spares moving the rest of the list.
    while (!m_sublayers.empty())
        m_sublayers.back()->removeFromSuperlayer();
    for (auto& layer : layers)
        addSublayer(std::move(layer));
}

// A layer counts as its own descendant, and a null ancestor gives false.
bool Layer::isDescendantOf(const Layer* ancestor) const
{
    for (auto* l = this; l; l = l->m_superlayer)
        if (l == ancestor)
            return true;
    return false;
}

Layer* Layer::rootLayer()
{
    Layer* l = this;
    while (l->m_superlayer)
        l = l->m_superlayer;
    return l;
}

// Drawing --------------------------------------------------------------------

void Layer::setNeedsDisplay()
{
    m_needsDisplay = true;
    // A hidden layer draws nothing, so nothing drawn changes: it is drawn
    // anew when it shows again (which marks it changed then). Only while
    // nothing animates it, as an animation may show it.
    if (m_hidden && m_animations.empty())
        return;
    markChanged();
}

void Layer::displayIfNeeded()
{
    // Uses the scale last drawn at, so the picture fits the next frame; before the first drawing
    // the contents scale stands in.
    if (m_needsDisplay)
        drawnContents(m_drawnScale > 0 ? m_drawnScale : m_contentsScale);
}

// The flag tells hasCustomDrawing() that this base version ran. An override that does not call it
// counts as drawing for itself.
void Layer::drawInContext(GraphicsContext& context)
{
    m_baseDrawRan = true;
    if (m_delegate)
        m_delegate->drawLayer(*this, context);
}

// Finds out once whether the layer draws anything, and keeps the answer in m_drawProbe. A delegate
// that already knows it draws saves the trial; otherwise drawInContext() runs into a picture of
// one by one point.
bool Layer::hasCustomDrawing()
{
    if (m_drawProbe == DrawProbe::Unknown && m_delegate && m_delegate->knownToDrawLayerContent(*this))
        m_drawProbe = DrawProbe::Draws;
    if (m_drawProbe == DrawProbe::Unknown) {
        auto probe = Image::render(Size(1, 1), 1, [this](GraphicsContext& context) {
            m_baseDrawRan = false;
            drawInContext(context);
        });
        // If the base version did not run, an override drew. If it ran, the delegate is the one
        // who can have drawn, and it is asked.
        bool draws = !m_baseDrawRan || (m_delegate && m_delegate->drawsLayerContent(*this));
        m_drawProbe = draws ? DrawProbe::Draws : DrawProbe::DrawsNothing;
    }
    return m_drawProbe == DrawProbe::Draws;
}

ImagePtr Layer::drawnContents(double scale)
{
    Size size = m_bounds.size;
    // The kept picture serves again while scale and size are the same and no redraw was asked for.
    if (!m_needsDisplay && m_drawn && m_drawnScale == scale && m_drawnSize == size)
        return m_drawn;
    // Cleared before drawing, so that a setNeedsDisplay() made during the drawing holds for the
    // next call.
    m_needsDisplay = false;
    m_drawnScale = scale;
    m_drawnSize = size;
    // An empty size has no pixels, so the picture is dropped and null returned.
    if (size.isEmpty()) {
        m_drawn = nullptr;
        return m_drawn;
    }
    Rect bounds = m_bounds;
    // Into the last picture's pixels when nothing else holds it (a view
    // redrawn on every frame of a zoom or a pan).
    bool clearFirst = !(m_delegate && m_delegate->drawsOverEveryPixel(*this));
    // The picture is moved in, which gives up the layer's own hold on it; a hold kept here would
    // count as another user of the pixels.
    m_drawn = Image::renderReusing(
        std::move(m_drawn), size, scale,
        [this, bounds](GraphicsContext& context) {
            // Puts the bounds' origin at the picture's corner, so drawing code works in the
            // layer's coordinates: with origin (0, 100), the point (0, 100) lands at the top left.
            context.translate(-bounds.x(), -bounds.y());
            drawInContext(context);
        },
        clearFirst);
    return m_drawn;
}

// Drops the kept drawings of this layer, its sublayers and its mask and answers how many bytes
// they took. The size is the row stride times the height, so 400 bytes a row and 50 rows count as
// 20,000. Surfaces that are not image surfaces are dropped too but add nothing. drawnContents()
// draws again when next asked.
size_t Layer::releaseDrawnContents()
{
    size_t released = 0;
    if (m_drawn) {
        if (cairo_surface_t* surface = m_drawn->surface();
            surface && cairo_surface_get_type(surface) == CAIRO_SURFACE_TYPE_IMAGE)
            released
                += size_t(cairo_image_surface_get_stride(surface)) * size_t(cairo_image_surface_get_height(surface));
        m_drawn = nullptr;
    }
    for (auto& sublayer : m_sublayers)
        released += sublayer->releaseDrawnContents();
    if (m_mask)
        released += m_mask->releaseDrawnContents();
    return released;
}

void Layer::renderInContext(GraphicsContext& context)
{
    LayerRenderer renderer(context.baseScale());
    renderer.renderLayer(*this, context, currentMediaTime());
}

// Layout ---------------------------------------------------------------------

void Layer::setNeedsLayout()
{
    // The layout itself waits for layoutIfNeeded(), so several requests before it lead to one
    // layout.
    m_needsLayout = true;
    markLayoutBelowAncestors();
}

// Every layer above one that needs layout knows so, and a frame's layout pass
// walks only down those paths instead of the whole tree.
void Layer::markLayoutBelowAncestors()
{
    // Stops at the first layer already marked, since those above it were marked at the same time;
    // repeated requests deep in a tree stay cheap.
    for (Layer* above = m_superlayer; above && !above->m_layoutBelow; above = above->m_superlayer)
        above->m_layoutBelow = true;
}

void Layer::layoutIfNeeded()
{
    if (!m_needsLayout && !m_layoutBelow)
        return;
    // Both flags are cleared before the work they stand for, so that requests made by the layout
    // itself are not wiped out afterwards.
    m_layoutBelow = false;
    if (m_needsLayout) {
        m_needsLayout = false;
        layoutSublayers();
        // What the layout moved or changed marked itself; a new frame shows it.
        noteChange();
    }
    // Layout may add or remove sublayers; walk a copy.
    auto sublayers = m_sublayers;
    for (auto& sub : sublayers)
        sub->layoutIfNeeded();
}

void Layer::layoutSublayers()
{
    if (m_delegate)
        m_delegate->layoutSublayersOfLayer(*this);
}

// Coordinates ----------------------------------------------------------------

AffineTransform Layer::transformToSuperlayer() const
{
    // Moves the anchor point to the origin, applies the transform there, then moves it to the
    // position, so rotation and scale turn around the anchor. With bounds of 100 by 50 at the
    // origin, anchor (0.5, 0.5), position (60, 45) and no transform, the point (0, 0) goes to
    // (-50, -25) and then to (10, 20).
    Point anchor(m_bounds.origin.x + m_anchorPoint.x * m_bounds.size.width,
        m_bounds.origin.y + m_anchorPoint.y * m_bounds.size.height);
    return AffineTransform::makeTranslation(-anchor.x, -anchor.y)
        .concat(m_transform)
        .concat(AffineTransform::makeTranslation(m_position.x, m_position.y));
}

AffineTransform Layer::transformToRoot() const
{
    AffineTransform t = transformToSuperlayer();
    // Stops below the root: the root's own position and transform are left out, as its coordinates
    // are the common ground of the conversions. Called on the root itself this would include them,
    // so the callers test for a superlayer first.
    for (auto* l = m_superlayer; l && l->m_superlayer; l = l->m_superlayer)
        t = t.concat(l->transformToSuperlayer());
    return t;
}

Point Layer::convertPointToLayer(Point p, const Layer* layer) const
{
    // Goes by way of the root's coordinates, which are also the answer when the target is null or
    // a root. Both layers are taken to be in one tree.
    Point inRoot = m_superlayer ? transformToRoot().apply(p) : p;
    if (!layer || !layer->m_superlayer)
        return inRoot;
    return layer->transformToRoot().invertedOrSelf().apply(inRoot);
}

Point Layer::convertPointFromLayer(Point p, const Layer* layer) const
{
    // With a layer given, this is the same conversion asked from the other side; without one, the
    // point is in root coordinates.
    if (layer)
        return layer->convertPointToLayer(p, this);
    return m_superlayer ? transformToRoot().invertedOrSelf().apply(p) : p;
}

Rect Layer::convertRectToLayer(const Rect& r, const Layer* layer) const
{
    // The two transforms are joined before use, so the rectangle is converted once and not through
    // a second rectangle in between.
    AffineTransform toRoot = m_superlayer ? transformToRoot() : AffineTransform();
    AffineTransform fromRoot
        = (layer && layer->m_superlayer) ? layer->transformToRoot().invertedOrSelf() : AffineTransform();
    return toRoot.concat(fromRoot).apply(r);
}

Rect Layer::convertRectFromLayer(const Rect& r, const Layer* layer) const
{
    if (layer)
        return layer->convertRectToLayer(r, this);
    return m_superlayer ? transformToRoot().invertedOrSelf().apply(r) : r;
}

bool Layer::containsPoint(Point p) const
{
    return m_bounds.contains(p);
}

// Gives the frontmost layer under the point, or null. A hidden layer takes its whole tree out.
// Sublayers are asked even where the point lies outside this layer, unless it masks to its bounds.
Layer* Layer::hitTest(Point pointInSuperlayer)
{
    if (m_hidden)
        return nullptr;
    // The root has no superlayer to convert from, so it takes the point as being in its own
    // coordinates.
    Point p = m_superlayer ? transformToSuperlayer().invertedOrSelf().apply(pointInSuperlayer) : pointInSuperlayer;
    if (m_masksToBounds && !containsPoint(p))
        return nullptr;
    // A sorted copy, so the tree's own order stays. The stable sort keeps list order among equal z
    // positions, and walking it backwards asks the highest and latest first.
    auto ordered = m_sublayers;
    std::stable_sort(
        ordered.begin(), ordered.end(), [](const auto& a, const auto& b) { return a->zPosition() < b->zPosition(); });
    for (auto it = ordered.rbegin(); it != ordered.rend(); ++it)
        if (auto* hit = (*it)->hitTest(p))
            return hit;
    return containsPoint(p) ? this : nullptr;
}

// Timing ---------------------------------------------------------------------

void Layer::setTiming(const MediaTiming& timing)
{
    // Adds one when the layer leaves plain timing, takes one off when it returns, and adds nothing
    // when both or neither are plain. This must come before m_timing is overwritten.
    s_retimedLayers += int(!isPlainTiming(timing)) - int(!isPlainTiming(m_timing));
    m_timing = timing;
    // The notices of this layer's tree come at other media times now.
    AnimationScheduler::timingChanged();
    markChanged();
}

// The three single setters change one field of a copy and go through setTiming(), so that the
// count and the scheduler's notice are kept up in one place.
void Layer::setBeginTime(double t)
{
    auto timing = m_timing;
    timing.beginTime = t;
    setTiming(timing);
}

void Layer::setSpeed(double s)
{
    auto timing = m_timing;
    timing.speed = s;
    setTiming(timing);
}

void Layer::setTimeOffset(double t)
{
    auto timing = m_timing;
    timing.timeOffset = t;
    setTiming(timing);
}

// The time given is local to fromLayer, or media time when that is null.
double Layer::convertTime(double t, const Layer* fromLayer) const
{
    // Bring t to media time, then down the chain to this layer: the
    // superlayer's local time first. Asked of every animated layer several
    // times a frame, so the chain is walked without gathering it anywhere.
    double media = fromLayer ? fromLayer->convertTimeToLayer(t, nullptr) : t;
    // Goes up by recursion until a layer without superlayer takes the media time, then applies
    // each layer's timing on the way back down.
    double parent = m_superlayer ? m_superlayer->convertTime(media, nullptr) : media;
    return m_timing.localTime(parent);
}

double Layer::convertTimeToLayer(double t, const Layer* toLayer) const
{
    // Up the chain to media time.
    double media = t;
    for (auto* l = this; l; l = l->m_superlayer) {
        const auto& timing = l->m_timing;
        // Undoes the layer's timing: local time 4 with speed 2, offset 0 and begin time 10 is 12
        // for the superlayer. At speed 0 local time stands still and cannot be undone, so the
        // begin time is used instead of dividing by zero.
        media = timing.speed != 0 ? (media - timing.timeOffset) / timing.speed + timing.beginTime : timing.beginTime;
    }
    return toLayer ? toLayer->convertTime(media, nullptr) : media;
}

// Animations -----------------------------------------------------------------

namespace {

    // Whether an animation is of where the layer is placed in its superlayer.
    bool onlyPlaces(const Animation& animation)
    {
        // Groups and transitions answer false, so they count as changing what is drawn. A name
        // must match whole or up to a dot: "position.x" fits, a longer word that begins with
        // "position" does not.
        const auto* property = dynamic_cast<const PropertyAnimation*>(&animation);
        if (!property)
            return false;
        std::string_view path = property->keyPath();
        for (std::string_view name : { "position", "transform", "anchorPoint", "zPosition" })
            if (path == name || (path.size() > name.size() && path.starts_with(name) && path[name.size()] == '.'))
                return true;
        return false;
    }

} // namespace

void Layer::addAnimation(const std::shared_ptr<Animation>& animation, const std::string& key)
{
    if (!animation)
        return;
    // The layer keeps its own copy, so changing the animation handed in has no effect on the one
    // that runs.
    auto copy = animation->copy();
    // A begin time of zero stands for now, in the layer's local time.
    if (copy->beginTime() == 0)
        copy->setBeginTime(localTime());
    // Animations without a key get a numbered name of their own and so do not replace each other.
    std::string name = key.empty() ? "_unnamed" + std::to_string(++m_unnamedAnimationCount) : key;
    // The former holder of the key goes first, which may call its stop handler before the new
    // animation is in the list.
    removeAnimationForKey(name);
    AnimationEntry entry { name, copy, false, false, {} };
    // A transition needs the look of the layer before the coming changes, so it is taken here and
    // not at the first frame.
    if (dynamic_cast<Transition*>(copy.get()))
        entry.before = Compositor::transitionStart(*this);
    bool holds = holdsItsOwnValue(*copy);
    if (zx::logWanted(zx::LogLevel::Debug)) {
        const auto* property = dynamic_cast<const PropertyAnimation*>(copy.get());
        zx::logDebug("animation \"%@\" added%@%@%@", name, property ? " (" : "", property ? property->keyPath() : "",
            holds          ? ", holding the layer's own value)"
                : property ? ")"
                           : "");
    }
    m_animations.push_back(std::move(entry));
    // The scheduler is given a shared pointer, so a layer not held by one is left out of it.
    if (auto self = weak_from_this().lock())
        AnimationScheduler::shared().add(self);
    // An animation that only places the layer leaves what it draws in its
    // own coordinates as it was, and its kept pictures good.
    if (!holds && onlyPlaces(*copy))
        markMoved();
    else if (!holds)
        markChanged();
}

// As addAnimation(), but with a starting picture taken earlier by the caller, for when the layer
// has changed since. The key is used as it stands, even when empty.
void Layer::addTransition(const std::shared_ptr<Transition>& transition, const std::string& key, TransitionStart before)
{
    if (!transition)
        return;
    auto copy = transition->copy();
    if (copy->beginTime() == 0)
        copy->setBeginTime(localTime());
    removeAnimationForKey(key);
    m_animations.push_back(AnimationEntry { key, copy, false, false, std::move(before) });
    if (auto self = weak_from_this().lock())
        AnimationScheduler::shared().add(self);
    markChanged();
}

void Layer::stopEntry(AnimationEntry entry, bool finished)
{
    // An animation that held the layer's own value showed nothing different, so its going needs no
    // new drawing.
    if (!holdsItsOwnValue(*entry.animation))
        markChanged();
    // An animation taken away after its end was already reported says nothing more.
    if (entry.stopped)
        return;
    // Taken away before it began, an animation still reports its start, so a listener hears a
    // start before every stop.
    if (!entry.started)
        entry.animation->notifyDidStart();
    entry.animation->notifyDidStop(finished);
}

void Layer::removeAnimationForKey(const std::string& key)
{
    auto it = std::find_if(m_animations.begin(), m_animations.end(), [&](const auto& e) { return e.key == key; });
    if (it == m_animations.end())
        return;
    // The entry is moved out and erased before its handlers run, so a handler may add or remove
    // animations without disturbing this one.
    auto entry = std::move(*it);
    m_animations.erase(it);
    AnimationScheduler::animationsChanged(*this);
    stopEntry(std::move(entry), false);
}

void Layer::removeAllAnimations()
{
    // Emptied first, so animations added by a stop handler go into the new list and are not
    // stopped with the old ones.
    auto entries = std::move(m_animations);
    m_animations.clear();
    AnimationScheduler::animationsChanged(*this);
    for (auto& entry : entries)
        stopEntry(std::move(entry), false);
}

// Gives the layer's copy, not the object that was passed to addAnimation(); null if the key is not
// in use.
std::shared_ptr<Animation> Layer::animationForKey(const std::string& key) const
{
    for (const auto& e : m_animations)
        if (e.key == key)
            return e.animation;
    return nullptr;
}

std::vector<std::string> Layer::animationKeys() const
{
    std::vector<std::string> keys;
    for (const auto& e : m_animations)
        keys.push_back(e.key);
    return keys;
}

// Reports starts and ends due at this time. The list is walked first and the handlers are called
// afterwards from separate lists, since a handler may change m_animations and break the walk.
void Layer::processAnimationEvents(double mediaTime)
{
    double now = convertTime(mediaTime, nullptr);
    std::vector<std::shared_ptr<Animation>> started;
    std::vector<std::shared_ptr<Animation>> finished;
    for (auto& e : m_animations) {
        if (!e.started && e.animation->hasBegun(now)) {
            e.started = true;
            started.push_back(e.animation);
        }
    }
    // Finished animations are reported once; those not removed on completion stay and keep filling.
    for (auto it = m_animations.begin(); it != m_animations.end();) {
        if (it->started && !it->stopped && it->animation->isOver(now)) {
            it->stopped = true;
            finished.push_back(it->animation);
            if (it->animation->isRemovedOnCompletion()) {
                it = m_animations.erase(it);
                continue;
            }
        }
        ++it;
    }
    for (auto& a : started)
        a->notifyDidStart();
    for (auto& a : finished) {
        if (!holdsItsOwnValue(*a))
            markChanged();
        // True tells the handler that the animation ran to its end; removal passes false.
        a->notifyDidStop(true);
    }
}

namespace {

    // The earliest media time of the layer-local times offered, of a layer
    // whose local time runs at a steady rate against media time (found from
    // two points).
    class EarliestLocal {
    public:
        // The rate is the local time gained over one media second; layers nested at speeds 2 and
        // 0.5 come out at 1.
        EarliestLocal(const Layer& layer, double mediaTime)
            : m_mediaTime(mediaTime)
            , m_at(layer.convertTime(mediaTime, nullptr))
            , m_rate(layer.convertTime(mediaTime + 1, nullptr) - m_at)
        { }
        double now() const { return m_at; }
        // Must hold before consider() is used, which divides by the rate. A clock that stands
        // still or runs backwards reaches no later local time.
        bool runs() const { return m_rate > 0; }
        void consider(double local)
        {
            // An end time that never comes, as of an endless animation, is infinite and sets no
            // event.
            if (!std::isfinite(local))
                return;
            // Times already past count as now. At media time 10 with local time 4 and rate 2,
            // local time 6 comes at 10 + (6 - 4) / 2 = 11.
            double media = m_mediaTime + (std::max(local, m_at) - m_at) / m_rate;
            m_next = std::min(m_next.value_or(media), media);
        }
        std::optional<double> next() const { return m_next; }

    private:
        double m_mediaTime;
        double m_at;
        double m_rate;
        std::optional<double> m_next;
    };

}

// When processAnimationEvents() next has something to report: the start of those not started, the
// end of those running. Ended animations that stay to hold their last value add nothing, and
// nullopt means no event is coming.
std::optional<double> Layer::nextAnimationEvent(double mediaTime) const
{
    EarliestLocal earliest(*this, mediaTime);
    if (!earliest.runs())
        return std::nullopt;
    for (const auto& e : m_animations) {
        if (!e.started)
            earliest.consider(e.animation->beginTime());
        else if (!e.stopped)
            earliest.consider(e.animation->endTime());
    }
    return earliest.next();
}

// When what the layer shows next changes through an animation, so that frames can pause while
// animations hold still.
std::optional<double> Layer::nextPresentationChange(double mediaTime) const
{
    EarliestLocal earliest(*this, mediaTime);
    if (!earliest.runs())
        return std::nullopt;
    for (const auto& e : m_animations) {
        if (e.stopped)
            continue;
        // A transition is taken to change all the time, so it is due at once.
        if (dynamic_cast<const Transition*>(e.animation.get()))
            earliest.consider(earliest.now());
        else if (auto at = e.animation->nextChange(earliest.now()))
            earliest.consider(*at);
    }
    return earliest.next();
}

bool Layer::hasRunningAnimations() const
{
    // Animations that ended and only hold their last value need no new frames,
    // nor do those that hold a property at the value it has.
    return std::any_of(m_animations.begin(), m_animations.end(),
        [&](const auto& e) { return !e.stopped && !holdsItsOwnValue(*e.animation); });
}

// A number animated from the property's own value to that same value (a
// view faded to the opacity it has): every frame shows what the layer shows
// without it.
bool Layer::holdsItsOwnValue(const Animation& animation) const
{
    // Limited to a plain numeric from-to animation: additive, cumulative and by-value ones work on
    // top of other values and can show something else.
    const auto* basic = dynamic_cast<const BasicAnimation*>(&animation);
    if (!basic || basic->isAdditive() || basic->isCumulative() || !basic->byValue().isEmpty()
        || !basic->fromValue().holds<double>() || !basic->toValue().holds<double>())
        return false;
    double held = basic->fromValue().toDouble();
    // Reads the model value, not a presented one, so this should not be asked between
    // applyPresentation() and restorePresentation().
    AnimationValue own = basic->property() ? valueForProperty(*basic->property()) : valueForKeyPath(basic->keyPath());
    if (basic->toValue().toDouble() != held || !own.holds<double>())
        return false;
    double gap = std::fabs(own.toDouble() - held);
    // A turn read back from the layer's transform comes out within one turn,
    // and as the nearest number to the angle it was made of.
    if (basic->keyPath().rfind("transform.rotation", 0) == 0)
        gap = std::fabs(std::remainder(gap, 2 * M_PI));
    return gap <= 1e-9;
}

// The values the animations present, kept beside the layer: whole properties
// by their storage key path, read through to the layer where no animation
// wrote. Parts of a property ("position.x", "transform.rotation.z") are read
// from and written into the whole presented value.
class PresentedValues : public AnimationTarget {
public:
    // Keeps a reference, so the layer must outlive this object; the class is made for one short
    // calculation.
    explicit PresentedValues(const Layer& layer)
        : m_layer(layer)
    { }

    AnimationValue valueForKeyPath(const std::string& path) const override
    {
        // For "bounds.size.width" the storage is "bounds", and the part after the dot,
        // "size.width", is looked up in the presented rectangle.
        auto storage = m_layer.storageKeyPath(path);
        auto it = m_values.find(storage);
        if (it == m_values.end())
            return m_layer.valueForKeyPath(path);
        if (path == storage)
            return it->second;
        // A part the presented value cannot give is read from the layer instead.
        if (auto part = partOf(it->second, path.substr(storage.size() + 1)))
            return *part;
        return m_layer.valueForKeyPath(path);
    }

    void setPresentedValueForKeyPath(const std::string& path, const AnimationValue& value) override
    {
        auto storage = m_layer.storageKeyPath(path);
        if (path == storage) {
            m_values[storage] = value;
            return;
        }
        auto it = m_values.find(storage);
        // Starts from what earlier animations presented, so one on "position.x" and another on
        // "position.y" both show. A part that does not fit the whole is ignored.
        AnimationValue whole = it == m_values.end() ? m_layer.valueForKeyPath(storage) : it->second;
        if (auto changed = withPart(whole, path.substr(storage.size() + 1), value))
            m_values[storage] = *changed;
    }

private:
    static std::optional<AnimationValue> partOf(const AnimationValue& whole, const std::string& part)
    {
        // The value's type decides which part names are valid; other names give nullopt.
        if (whole.holds<AffineTransform>())
            return transformPart(whole.toTransform(), part);
        if (whole.holds<Point>()) {
            Point p = whole.toPoint();
            if (part == "x" || part == "y")
                return AnimationValue(part == "x" ? p.x : p.y);
        }
        if (whole.holds<Size>()) {
            Size s = whole.toSize();
            if (part == "width" || part == "height")
                return AnimationValue(part == "width" ? s.width : s.height);
        }
        if (whole.holds<Rect>()) {
            Rect r = whole.toRect();
            auto dot = part.find('.');
            auto head = part.substr(0, dot);
            AnimationValue sub;
            if (head == "origin")
                sub = r.origin;
            else if (head == "size")
                sub = r.size;
            else
                return std::nullopt;
            // "size.width" takes the size out of the rectangle and then asks it for "width" by the
            // same function.
            return dot == std::string::npos ? std::optional(sub) : partOf(sub, part.substr(dot + 1));
        }
        return std::nullopt;
    }

    static std::optional<AnimationValue> withPart(
        const AnimationValue& whole, const std::string& part, const AnimationValue& value)
    {
        // The counterpart of partOf(): returns a changed copy of the whole, or nullopt when the
        // part does not fit.
        if (whole.holds<AffineTransform>()) {
            if (auto t = withTransformPart(whole.toTransform(), part, value))
                return AnimationValue(*t);
            return std::nullopt;
        }
        if (whole.holds<Point>() && (part == "x" || part == "y")) {
            Point p = whole.toPoint();
            (part == "x" ? p.x : p.y) = value.toDouble();
            return AnimationValue(p);
        }
        if (whole.holds<Size>() && (part == "width" || part == "height")) {
            Size s = whole.toSize();
            (part == "width" ? s.width : s.height) = value.toDouble();
            return AnimationValue(s);
        }
        if (whole.holds<Rect>()) {
            Rect r = whole.toRect();
            auto dot = part.find('.');
            auto head = part.substr(0, dot);
            if (head != "origin" && head != "size")
                return std::nullopt;
            AnimationValue sub = head == "origin" ? AnimationValue(r.origin) : AnimationValue(r.size);
            // Works from the inside out: for "origin.x" the origin gets its new x, and then the
            // rectangle gets the new origin. A bare "origin" or "size" takes the value whole.
            auto changed = dot == std::string::npos ? std::optional(value) : withPart(sub, part.substr(dot + 1), value);
            if (!changed)
                return std::nullopt;
            if (head == "origin")
                r.origin = changed->toPoint();
            else
                r.size = changed->toSize();
            return AnimationValue(r);
        }
        return std::nullopt;
    }

    const Layer& m_layer;
    std::map<std::string, AnimationValue> m_values;
};

// The value on show at the current media time, calculated beside the layer, so that its members
// stay untouched and nothing has to be restored.
AnimationValue Layer::presentationValueForKeyPath(const std::string& path) const
{
    if (m_animations.empty())
        return valueForKeyPath(path);
    double now = convertTime(currentMediaTime(), nullptr);
    PresentedValues presented(*this);
    for (const auto& e : m_animations)
        e.animation->apply(presented, now);
    return presented.valueForKeyPath(path);
}

// Writes the presented values into the layer's own members and returns what was there before.
// Until restorePresentation() gets that result back, the getters answer presented values.
Layer::SavedValues Layer::applyPresentation(double mediaTime)
{
    SavedValues saved;
    if (m_animations.empty())
        return saved;
    double now = convertTime(mediaTime, nullptr);
    // Save whole properties first so that restoring undoes sub-path changes too.
    auto save = [&](const PropertyAnimation& animation) {
        if (auto property = animation.property()) {
            auto storage = storageOf(*property);
            // Two animations of one storage save it once, as for "position.x" and "position.y".
            for (const auto& s : saved.values)
                if (s.property == storage)
                    return;
            saved.values.push_back({ storage, {}, valueForProperty(storage) });
            return;
        }
        // Paths without a property of their own, such as the parts of the transform, are saved by
        // the key path of the whole.
        auto storage = storageKeyPath(animation.keyPath());
        for (const auto& s : saved.values)
            if (!s.property && s.keyPath == storage)
                return;
        saved.values.push_back({ std::nullopt, storage, valueForKeyPath(storage) });
    };
    // Calls itself for the members of a group, which may be groups again. Transitions write no
    // property here and save nothing.
    std::function<void(const Animation&)> saveFor = [&](const Animation& a) {
        if (auto* p = dynamic_cast<const PropertyAnimation*>(&a))
            save(*p);
        else if (auto* g = dynamic_cast<const AnimationGroup*>(&a))
            for (const auto& member : g->animations())
                saveFor(*member);
    };
    // All saving comes before the first write; otherwise a later animation would save a value that
    // an earlier one had presented.
    for (const auto& e : m_animations)
        saveFor(*e.animation);
    // Applied in the order they were added, so a later animation works on the result of the
    // earlier ones.
    for (const auto& e : m_animations)
        e.animation->apply(*this, now);
    return saved;
}

void Layer::restorePresentation(const SavedValues& saved)
{
    // Written back in reverse order without marking, because the model is the same as before and
    // kept pictures must stay good.
    for (auto it = saved.values.rbegin(); it != saved.values.rend(); ++it) {
        if (it->property)
            setPresentedValue(*it->property, it->value);
        else
            assignKeyPath(it->keyPath, it->value);
    }
}

// The transition added last wins when several are in progress; the result points to the layer's
// animation, so it must be used before that is removed.
std::optional<Layer::ActiveTransition> Layer::activeTransition(double mediaTime) const
{
    double now = convertTime(mediaTime, nullptr);
    for (auto it = m_animations.rbegin(); it != m_animations.rend(); ++it) {
        auto* transition = dynamic_cast<const Transition*>(it->animation.get());
        if (!transition)
            continue;
        if (auto progress = transition->progress(now))
            return ActiveTransition { transition, *progress, it->before.picture() };
    }
    return std::nullopt;
}

}
