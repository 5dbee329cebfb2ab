#pragma once

#include "platform/layers/AnimationTarget.h"
#include "platform/layers/AnimationValue.h"
#include "platform/layers/DeviceBox.h"
#include "platform/layers/MediaTiming.h"
#include "platform/layers/TransitionStart.h"

#include "platform/color/Color.h"
#include "platform/gfx/AffineTransform.h"
#include "platform/gfx/Image.h"
#include "platform/gfx/Path.h"
#include "platform/gfx/Rect.h"

#include "platform/foundation/MainThread.h"

#include <algorithm>
#include <any>
#include <array>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace zx {

class Animation;
class GraphicsContext;
class LayerDelegate;
class LayerPropertyTable;
class LayerRenderer;
class Transition;

// How a layer's contents image fits its bounds.
enum class ContentsGravity {
    Resize,
    ResizeAspect,
    ResizeAspectFill,
    Center,
    Top,
    Bottom,
    Left,
    Right,
    TopLeft,
    TopRight,
    BottomLeft,
    BottomRight,
};

// A node of the retained drawing tree: a rectangle placed in its superlayer by
// position, anchor point and transform, drawn as background, contents image or
// custom drawing, sublayers and border, with opacity, shadow, clipping and a
// mask. Property changes take effect at once; animations added to the layer
// change what is shown (the presentation) without changing the properties.
class Layer : public AnimationTarget, public std::enable_shared_from_this<Layer> {
public:
    Layer();
    virtual ~Layer();
    Layer(const Layer&) = delete;
    Layer& operator=(const Layer&) = delete;

    static std::shared_ptr<Layer> layer() { return std::make_shared<Layer>(); }

    // Geometry.
    Rect bounds() const { return m_bounds; }
    void setBounds(const Rect& bounds);
    Point position() const { return m_position; }
    void setPosition(Point position);
    Point anchorPoint() const { return m_anchorPoint; }
    void setAnchorPoint(Point anchor);
    double zPosition() const { return m_zPosition; }
    void setZPosition(double z);
    const AffineTransform& transform() const { return m_transform; }
    void setTransform(const AffineTransform& transform);
    const AffineTransform& affineTransform() const { return m_transform; }
    void setAffineTransform(const AffineTransform& transform) { setTransform(transform); }
    // The bounding box of the transformed bounds in the superlayer.
    Rect frame() const;
    void setFrame(const Rect& frame);

    // Appearance.
    double opacity() const { return m_opacity; }
    void setOpacity(double opacity);
    bool isHidden() const { return m_hidden; }
    void setHidden(bool hidden);
    Color backgroundColor() const { return m_backgroundColor; }
    void setBackgroundColor(const Color& color);
    double cornerRadius() const { return m_cornerRadius; }
    void setCornerRadius(double radius);
    double borderWidth() const { return m_borderWidth; }
    void setBorderWidth(double width);
    Color borderColor() const { return m_borderColor; }
    void setBorderColor(const Color& color);
    Color shadowColor() const { return m_shadowColor; }
    void setShadowColor(const Color& color);
    double shadowOpacity() const { return m_shadowOpacity; }
    void setShadowOpacity(double opacity);
    Size shadowOffset() const { return m_shadowOffset; }
    void setShadowOffset(Size offset);
    double shadowRadius() const { return m_shadowRadius; }
    void setShadowRadius(double radius);
    const std::optional<Path>& shadowPath() const { return m_shadowPath; }
    void setShadowPath(std::optional<Path> path);
    bool masksToBounds() const { return m_masksToBounds; }
    void setMasksToBounds(bool masks);
    const std::shared_ptr<Layer>& mask() const { return m_mask; }
    void setMask(std::shared_ptr<Layer> mask);
    const ImagePtr& contents() const { return m_contents; }
    void setContents(ImagePtr image);
    double contentsScale() const { return m_contentsScale; }
    void setContentsScale(double scale);
    // The part of the contents image shown, in unit coordinates.
    Rect contentsRect() const { return m_contentsRect; }
    void setContentsRect(const Rect& rect);
    ContentsGravity contentsGravity() const { return m_contentsGravity; }
    void setContentsGravity(ContentsGravity gravity);
    const std::string& name() const { return m_name; }
    void setName(std::string name) { m_name = std::move(name); }
    bool isOpaque() const { return m_opaque; }
    void setOpaque(bool opaque) { m_opaque = opaque; }
    bool needsDisplayOnBoundsChange() const { return m_needsDisplayOnBoundsChange; }
    void setNeedsDisplayOnBoundsChange(bool needs) { m_needsDisplayOnBoundsChange = needs; }
    bool shouldRasterize() const { return m_shouldRasterize; }
    void setShouldRasterize(bool rasterize) { m_shouldRasterize = rasterize; }
    double rasterizationScale() const { return m_rasterizationScale; }
    void setRasterizationScale(double scale) { m_rasterizationScale = scale; }

    LayerDelegate* delegate() const { return m_delegate; }
    void setDelegate(LayerDelegate* delegate)
    {
        m_delegate = delegate;
        m_drawProbe = DrawProbe::Unknown;
    }

    // Free key-value entries kept on the layer for its users.
    void setValue(const std::string& key, std::any value);
    const std::any* valueForKey(const std::string& key) const;
    template<typename T> std::optional<T> valueForKeyAs(const std::string& key) const
    {
        auto* v = valueForKey(key);
        if (!v)
            return std::nullopt;
        if (auto* t = std::any_cast<T>(v))
            return *t;
        return std::nullopt;
    }

    // Animatable properties by key path ("position.x", "transform.rotation.z",
    // "bounds.size", "opacity", ...). Unknown paths read as empty and are not set.
    AnimationValue valueForKeyPath(const std::string& path) const override;
    bool setValueForKeyPath(const std::string& path, const AnimationValue& value);
    // The same for the properties of the table (LayerProperty.h). A property
    // of another class of layer reads as empty and is not set.
    AnimationValue valueForProperty(LayerProperty property) const override;
    bool setValue(LayerProperty property, const AnimationValue& value);
    // A row of a class's property table. get and set are called only on
    // layers of that class (or a subclass).
    struct PropertyRow {
        LayerProperty property;
        const char* keyPath;
        PropertyKind kind;
        LayerProperty storage;
        AnimationValue (*get)(const Layer&);
        void (*set)(Layer&, const AnimationValue&);
    };
    // The row of a property, of whichever class has it; nullptr when no class
    // linked into the program does.
    static const PropertyRow* propertyRow(LayerProperty property);
    // The properties of every layer.
    static const LayerPropertyTable& classProperties();

    // The tree.
    Layer* superlayer() const { return m_superlayer; }
    const std::vector<std::shared_ptr<Layer>>& sublayers() const { return m_sublayers; }
    void addSublayer(std::shared_ptr<Layer> layer);
    void insertSublayer(std::shared_ptr<Layer> layer, size_t index);
    void insertSublayerBelow(std::shared_ptr<Layer> layer, const Layer* sibling);
    void insertSublayerAbove(std::shared_ptr<Layer> layer, const Layer* sibling);
    void replaceSublayer(const Layer* old, std::shared_ptr<Layer> replacement);
    void removeFromSuperlayer();
    void setSublayers(std::vector<std::shared_ptr<Layer>> layers);
    bool isDescendantOf(const Layer* ancestor) const;
    Layer* rootLayer();

    // Drawing. Custom drawing (drawInContext or the delegate) is kept as a
    // bitmap and redrawn only after setNeedsDisplay.
    void setNeedsDisplay();
    void setNeedsDisplayInRect(const Rect&) { setNeedsDisplay(); }
    bool needsDisplay() const { return m_needsDisplay; }
    void displayIfNeeded();
    virtual void drawInContext(GraphicsContext& context);
    // Draws this layer and its sublayers, as they are now presented, into a context.
    void renderInContext(GraphicsContext& context);

    // Layout.
    void setNeedsLayout();
    bool needsLayout() const { return m_needsLayout; }
    void layoutIfNeeded();
    virtual void layoutSublayers();

    // Coordinates.
    // The map from this layer's bounds coordinates to its superlayer's coordinates.
    AffineTransform transformToSuperlayer() const;
    AffineTransform transformToRoot() const;
    Point convertPointToLayer(Point p, const Layer* layer) const;
    Point convertPointFromLayer(Point p, const Layer* layer) const;
    Rect convertRectToLayer(const Rect& r, const Layer* layer) const;
    Rect convertRectFromLayer(const Rect& r, const Layer* layer) const;
    // The deepest visible layer under a point given in the superlayer's coordinates.
    virtual Layer* hitTest(Point pointInSuperlayer);
    virtual bool containsPoint(Point p) const;

    // Timing: the layer's local time is (parent time - beginTime) * speed + timeOffset.
    double beginTime() const { return m_timing.beginTime; }
    void setBeginTime(double t);
    double speed() const { return m_timing.speed; }
    void setSpeed(double s);
    double timeOffset() const { return m_timing.timeOffset; }
    void setTimeOffset(double t);
    // The layer's local time for a time of another layer (nullptr: media time).
    double convertTime(double t, const Layer* fromLayer) const;
    double convertTimeToLayer(double t, const Layer* toLayer) const;
    double localTime() const { return convertTime(currentMediaTime(), nullptr); }

    // Animations. The layer keeps a copy; an animation added with a begin time
    // of 0 begins now. A key replaces (and stops) the animation under it.
    void addAnimation(const std::shared_ptr<Animation>& animation, const std::string& key = {});
    // A transition whose old appearance was taken earlier (by Compositor::transitionStart).
    void addTransition(const std::shared_ptr<Transition>& transition, const std::string& key, TransitionStart before);
    void removeAnimationForKey(const std::string& key);
    void removeAllAnimations();
    std::shared_ptr<Animation> animationForKey(const std::string& key) const;
    std::vector<std::string> animationKeys() const;
    bool hasAnimations() const { return !m_animations.empty(); }
    // The value shown now for a key path, with every animation applied. The
    // layer's own properties are only read.
    AnimationValue presentationValueForKeyPath(const std::string& path) const;
    Point presentationPosition() const { return presentationValueForKeyPath("position").toPoint(); }
    double presentationOpacity() const { return presentationValueForKeyPath("opacity").toDouble(); }
    AffineTransform presentationTransform() const { return presentationValueForKeyPath("transform").toTransform(); }

    // Sends start and stop notices and drops finished animations; run once per frame.
    void processAnimationEvents(double mediaTime);
    // Whether something on this layer moves with time (animations, particles).
    bool isTimeDependent() const { return movesByItself() || hasRunningAnimations(); }
    // Animations that change what is shown are running.
    bool hasRunningAnimations() const;
    // Something moves without animations (particles).
    virtual bool movesByItself() const { return false; }
    // The media time after mediaTime when an animation of this layer next
    // starts or ends (and so has a notice to send), if any does.
    std::optional<double> nextAnimationEvent(double mediaTime) const;
    // The media time from which what the animations show may next change:
    // mediaTime while they change, nullopt when they hold still for good.
    std::optional<double> nextPresentationChange(double mediaTime) const;

    // Used while presenting: sets a value without marking anything changed.
    void setPresentedValueForKeyPath(const std::string& path, const AnimationValue& value) override;
    void setPresentedValue(LayerProperty property, const AnimationValue& value) override;
    // Puts the animated values in place for the given media time and answers a
    // record of what was changed, to undo with restorePresentation.
    struct SavedValue {
        std::optional<LayerProperty> property; // else a key path of a subclass's own
        std::string keyPath;
        AnimationValue value;
    };
    struct SavedValues {
        std::vector<SavedValue> values;
    };
    SavedValues applyPresentation(double mediaTime);
    void restorePresentation(const SavedValues& saved);

    // The running transition and its progress, for the renderer.
    struct ActiveTransition {
        const Transition* transition { nullptr };
        double progress { 0 };
        ImagePtr before;
    };
    std::optional<ActiveTransition> activeTransition(double mediaTime) const;

    // A counter that moves whenever any layer changes.
    static uint64_t changeCount();
    static void noteChange();
    // Called on the main thread at every change of any layer, so that a host
    // sleeping between frames asks for one; nullptr for none.
    static void setChangeObserver(void (*observer)());
    // Stamps of the last change, never reused (not even by a layer made later
    // at the same address): of what the layer itself draws (its tree
    // version: its own properties and anything in its tree, sublayers and
    // masks all the way down, placement included), and of where it is placed
    // in its superlayer (position, anchor point, transform, z position). The
    // outer version is the newer of the two.
    uint64_t ownVersion() const { return m_version; }
    uint64_t treeVersion() const { return m_treeVersion; }
    uint64_t outerVersion() const { return std::max(m_treeVersion, m_placementVersion); }
    // The newest stamp given out so far.
    static uint64_t currentVersion();

    // The custom drawing bitmap, redrawn when asked or when the scale changes.
    ImagePtr drawnContents(double scale);
    // Lets the custom drawing bitmaps of this layer, its sublayers and masks
    // go (a tree taken off screen); each is drawn again the next time it is
    // drawn, the same as before. Answers the bytes let go.
    size_t releaseDrawnContents();
    // Whether drawInContext (or the delegate) draws anything: found out once by
    // a trial drawing into a tiny bitmap.
    bool hasCustomDrawing();

protected:
    // The property table of the layer's class: a class with animatable
    // properties of its own answers its own table, made beside the class.
    virtual const LayerPropertyTable& properties() const;
    // A row of a property kept whole in one member of a layer class
    // (&ShapeLayer::m_strokeEnd), read and written as is.
    template<auto member> static PropertyRow memberRow(LayerProperty property, const char* keyPath);
    // Writes a property by key path; answers false for unknown paths. Subclasses extend it.
    virtual bool assignKeyPath(const std::string& path, const AnimationValue& value);
    // The key path whose value holds everything an animation of path changes.
    virtual std::string storageKeyPath(const std::string& path) const;
    friend class PresentedValues;
    // Every change of a layer passes here: layers live on the main thread.
    void markChanged();
    // After a property was written: a new size lays out (and redraws, when asked).
    // placement: only where the layer is placed changed.
    void changedFrom(const Size& oldSize, bool placement = false);
    static bool placesOnly(LayerProperty storage);
    // A change of where the layer is placed only: what it draws in its own
    // coordinates stays the same.
    void markMoved();
    // A change of the sublayers' list only: the layer's own drawing stays.
    void markTreeChanged();
    // Called after the layer was added to or taken out of a superlayer.
    virtual void superlayerChanged() { }

    friend class LayerRenderer;
    friend class DamageTracker;
    friend class Compositor;
    friend class AnimationScheduler;
    // Content drawn every frame by special layers (shapes, gradients, text,
    // particles), above the background and contents image.
    virtual void drawDirectContent(GraphicsContext& context, double mediaTime) { }
    // Whether drawDirectContent draws anything (so plain layers skip it).
    virtual bool hasDirectContent() const { return false; }
    // Where drawDirectContent draws, in the layer's coordinates, when known.
    virtual std::optional<Rect> directContentArea() const { return std::nullopt; }
    // Whether drawDirectContent, set upright on whole device pixels' rows,
    // comes out the same pixel for pixel where a clip of whole pixels cuts
    // it as where it is drawn whole (most edges and shadings do not: the
    // rasterizer steps them from where the clip starts).
    virtual bool directContentCutsCleanly() const { return false; }
    // Whether the layer must be drawn straight onto what lies beneath it on
    // every frame (it reads those pixels, or adds to them), never from a
    // picture kept from an earlier frame.
    virtual bool drawsOntoBackdrop() const { return false; }

private:
    struct AnimationEntry {
        std::string key;
        std::shared_ptr<Animation> animation;
        bool started { false };
        bool stopped { false };
        TransitionStart before; // transitions: the appearance before
    };

    bool holdsItsOwnValue(const Animation& animation) const;
    void attach(std::shared_ptr<Layer> layer);
    void markLayoutBelowAncestors();
    void detachFromSuperlayer();
    void stampTree(uint64_t version);
    void stopEntry(AnimationEntry entry, bool finished);

    Rect m_bounds;
    Point m_position;
    Point m_anchorPoint { 0.5, 0.5 };
    double m_zPosition { 0 };
    AffineTransform m_transform;
    double m_opacity { 1 };
    bool m_hidden { false };
    Color m_backgroundColor { Color::clear() };
    double m_cornerRadius { 0 };
    double m_borderWidth { 0 };
    Color m_borderColor { Color::black() };
    Color m_shadowColor { Color::black() };
    double m_shadowOpacity { 0 };
    Size m_shadowOffset { 0, -3 };
    double m_shadowRadius { 3 };
    std::optional<Path> m_shadowPath;
    bool m_masksToBounds { false };
    std::shared_ptr<Layer> m_mask;
    ImagePtr m_contents;
    double m_contentsScale { 1 };
    Rect m_contentsRect { 0, 0, 1, 1 };
    ContentsGravity m_contentsGravity { ContentsGravity::Resize };
    std::string m_name;
    bool m_opaque { false };
    bool m_needsDisplayOnBoundsChange { false };
    bool m_shouldRasterize { false };
    double m_rasterizationScale { 1 };
    LayerDelegate* m_delegate { nullptr };
    std::map<std::string, std::any> m_values;

    Layer* m_superlayer { nullptr };
    Layer* m_maskOwner { nullptr }; // the layer this one masks
    std::vector<std::shared_ptr<Layer>> m_sublayers;
    uint64_t m_version { 0 };
    uint64_t m_treeVersion { 0 };
    uint64_t m_placementVersion { 0 };
    bool m_treeMoves { false }; // set by the renderer for the frame it draws
    bool m_needsDisplay { false };
    bool m_needsLayout { false };
    bool m_layoutBelow { false }; // some layer of the tree under this one needs layout
    ImagePtr m_drawn;
    double m_drawnScale { 0 };
    enum class DrawProbe { Unknown, Draws, DrawsNothing };
    DrawProbe m_drawProbe { DrawProbe::Unknown };
    bool m_baseDrawRan { false };
    double m_presentedOpacity { -1 }; // as last drawn; -1 before the first drawing
    Size m_drawnSize;
    MediaTiming m_timing;
    std::vector<AnimationEntry> m_animations;
    bool m_scheduled { false }; // listed by the animation scheduler
    void setTiming(const MediaTiming& timing);
    int m_unnamedAnimationCount { 0 };

    // Where the layer's tree was last drawn, kept by the damage tracker that drew it.
    struct DamageRecord {
        uint64_t tracker { 0 }; // which tracker (and which of its passes since a reset)
        bool drawn { false };
        bool moves { false }; // something in the tree moved with time
        uint64_t own { 0 };
        uint64_t tree { 0 };
        size_t sublayers { 0 };
        size_t sublayerHash { 0 };
        AffineTransform placement; // to device pixels
        DeviceBox clip;
        DeviceBox box; // the whole tree
        DeviceBox lost; // where sublayers taken away since were drawn
        DeviceBox cover; // the largest box the tree paints opaque, all of it
        std::vector<DeviceBox> whole; // what in the tree a clip must not cut
        // Its own drawing, as last drawn straight onto a frame (not into a
        // kept picture), comes out otherwise where a clip cuts it.
        bool roughEdges { false };
        // It was last drawn straight onto a frame, not into a kept picture.
        bool straight { true };
        double fade { 1 }; // the opacity its superlayers give it (0: masked)
        std::vector<AnimationValue> presented; // the animated values as drawn
    };
    DamageRecord m_damage;
};

// The properties of one class of layer: its base class's rows and its own.
// Making it registers its own rows' key paths; each class makes its table
// once, as the program starts, so that an animation made before the first
// layer of the class finds its property by name.
class LayerPropertyTable {
public:
    LayerPropertyTable(const LayerPropertyTable* base, std::span<const Layer::PropertyRow> rows);
    LayerPropertyTable(const LayerPropertyTable&) = delete;
    LayerPropertyTable& operator=(const LayerPropertyTable&) = delete;

    const Layer::PropertyRow* row(LayerProperty property) const { return m_rows[static_cast<size_t>(property)]; }

private:
    std::array<const Layer::PropertyRow*, kLayerPropertyCount> m_rows {};
};

namespace detail {
    template<typename> struct MemberOf;
    template<typename C, typename T> struct MemberOf<T C::*> {
        using Class = C;
        using Type = T;
    };

    // The kind of value a member of type T holds and how it is read from an AnimationValue.
    template<typename T> constexpr auto heldAs()
    {
        using V = AnimationValue;
        using K = PropertyKind;
        if constexpr (std::is_same_v<T, double>)
            return std::pair(K::Number, &V::toDouble);
        else if constexpr (std::is_same_v<T, Point>)
            return std::pair(K::Point, &V::toPoint);
        else if constexpr (std::is_same_v<T, Size>)
            return std::pair(K::Size, &V::toSize);
        else if constexpr (std::is_same_v<T, Rect>)
            return std::pair(K::Rect, &V::toRect);
        else if constexpr (std::is_same_v<T, Color>)
            return std::pair(K::Color, &V::toColor);
        else if constexpr (std::is_same_v<T, std::vector<Color>>)
            return std::pair(K::Colors, &V::toColors);
        else if constexpr (std::is_same_v<T, std::vector<double>>)
            return std::pair(K::Numbers, &V::toNumbers);
        else
            static_assert(!sizeof(T), "no kind of animation value holds this type");
    }
} // namespace detail

template<auto member> Layer::PropertyRow Layer::memberRow(LayerProperty property, const char* keyPath)
{
    using C = typename detail::MemberOf<decltype(member)>::Class;
    using T = typename detail::MemberOf<decltype(member)>::Type;
    return { property, keyPath, detail::heldAs<T>().first, property,
        [](const Layer& l) -> AnimationValue { return static_cast<const C&>(l).*member; },
        [](Layer& l, const AnimationValue& v) { static_cast<C&>(l).*member = (v.*detail::heldAs<T>().second)(); } };
}

}
