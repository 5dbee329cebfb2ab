#pragma once

#include "platform/layers/Layer.h"
#include "platform/layers/LayerDelegate.h"
#include "platform/views/AccessibilityRole.h"
#include "platform/views/Event.h"
#include "platform/views/Touch.h"
#include "platform/views/ViewAnimationDelegate.h"
#include "platform/views/ViewAnimationOptions.h"
#include "platform/views/ViewOwner.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace zx {

class Timer;

class GestureRecognizer;
class GraphicsContext;
class ViewController;
class Window;

enum AutoresizingMask : unsigned {
    AutoresizingNone = 0,
    AutoresizingFlexibleLeftMargin = 1 << 0,
    AutoresizingFlexibleWidth = 1 << 1,
    AutoresizingFlexibleRightMargin = 1 << 2,
    AutoresizingFlexibleTopMargin = 1 << 3,
    AutoresizingFlexibleHeight = 1 << 4,
    AutoresizingFlexibleBottomMargin = 1 << 5,
};

enum class ViewContentMode {
    ScaleToFill,
    ScaleAspectFit,
    ScaleAspectFill,
    Redraw,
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

// A rectangle of the screen that draws itself, holds subviews and takes
// touches. Its geometry and appearance live in its layer; changes made inside
// an animation block animate, all others take effect at once.
class View : public std::enable_shared_from_this<View>, public LayerDelegate {
public:
    // Seconds a tree taken off its window keeps what its layers drew: a
    // panel closed and opened again soon shows at once what it drew.
    static constexpr double kKeepDrawingsOffScreen = 5;

public:
    explicit View(const Rect& frame = {});
    // A view whose own layer is of a special kind (an emitter, a gradient, ...).
    View(const Rect& frame, std::shared_ptr<Layer> layer);
    ~View() override;
    View(const View&) = delete;
    View& operator=(const View&) = delete;

    static std::shared_ptr<View> create(const Rect& frame = {}) { return std::make_shared<View>(frame); }

    Layer& layer() const { return *m_layer; }
    const std::shared_ptr<Layer>& layerPtr() const { return m_layer; }

    // Geometry.
    Rect frame() const { return m_layer->frame(); }
    virtual void setFrame(const Rect& frame);
    Rect bounds() const { return m_layer->bounds(); }
    virtual void setBounds(const Rect& bounds);
    Point center() const { return m_layer->position(); }
    void setCenter(Point center);
    AffineTransform transform() const { return m_layer->transform(); }
    void setTransform(const AffineTransform& transform);

    // Appearance.
    double alpha() const { return m_layer->opacity(); }
    void setAlpha(double alpha);
    bool isHidden() const { return m_layer->isHidden(); }
    virtual void setHidden(bool hidden);
    std::optional<Color> backgroundColor() const { return m_backgroundColor; }
    void setBackgroundColor(std::optional<Color> color);
    bool clipsToBounds() const { return m_layer->masksToBounds(); }
    void setClipsToBounds(bool clips) { m_layer->setMasksToBounds(clips); }
    bool isOpaque() const { return m_layer->isOpaque(); }
    void setOpaque(bool opaque) { m_layer->setOpaque(opaque); }
    ViewContentMode contentMode() const { return m_contentMode; }
    void setContentMode(ViewContentMode mode);
    double contentScaleFactor() const { return m_layer->contentsScale(); }
    void setContentScaleFactor(double scale) { m_layer->setContentsScale(scale); }

    int tag() const { return m_tag; }
    void setTag(int tag) { m_tag = tag; }
    // This view or the first descendant (depth first) with the tag.
    View* viewWithTag(int tag);
    bool isUserInteractionEnabled() const { return m_userInteractionEnabled; }
    void setUserInteractionEnabled(bool enabled) { m_userInteractionEnabled = enabled; }
    bool isMultipleTouchEnabled() const { return m_multipleTouchEnabled; }
    void setMultipleTouchEnabled(bool enabled) { m_multipleTouchEnabled = enabled; }
    bool isExclusiveTouch() const { return m_exclusiveTouch; }
    void setExclusiveTouch(bool exclusive) { m_exclusiveTouch = exclusive; }
    unsigned autoresizingMask() const { return m_autoresizingMask; }
    void setAutoresizingMask(unsigned mask) { m_autoresizingMask = mask; }
    bool autoresizesSubviews() const { return m_autoresizesSubviews; }
    void setAutoresizesSubviews(bool autoresizes) { m_autoresizesSubviews = autoresizes; }

    // The tree.
    View* superview() const { return m_superview; }
    const std::vector<std::shared_ptr<View>>& subviews() const { return m_subviews; }
    Window* window() const;
    void addSubview(std::shared_ptr<View> view);
    void insertSubviewAtIndex(std::shared_ptr<View> view, size_t index);
    void insertSubviewAboveSubview(std::shared_ptr<View> view, const View* sibling);
    void insertSubviewBelowSubview(std::shared_ptr<View> view, const View* sibling);
    void bringSubviewToFront(const View* view);
    void sendSubviewToBack(const View* view);
    void exchangeSubviewAtIndex(size_t a, size_t b);
    virtual void removeFromSuperview();
    bool isDescendantOfView(const View* view) const;
    // The view controller whose root view this is, if any.
    ViewController* viewController() const { return m_owner ? m_owner->ownerController() : nullptr; }
    void setViewController(ViewOwner* controller) { m_owner = controller; }

    // Layout.
    void setNeedsLayout() { m_layer->setNeedsLayout(); }
    void layoutIfNeeded() { m_layer->layoutIfNeeded(); }
    virtual Size sizeThatFits(Size size) const { return bounds().size; }
    void sizeToFit();

    // Drawing: drawRect draws into currentContext(); the result is kept until setNeedsDisplay.
    void setNeedsDisplay() { m_layer->setNeedsDisplay(); }
    void setNeedsDisplayInRect(const Rect& rect) { m_layer->setNeedsDisplayInRect(rect); }
    // The context drawRect draws into, or nullptr outside drawing.
    static GraphicsContext* currentContext();

    // Coordinates (nullptr: the window).
    Point convertPointToView(Point p, const View* view) const;
    Point convertPointFromView(Point p, const View* view) const;
    Rect convertRectToView(const Rect& r, const View* view) const;
    Rect convertRectFromView(const Rect& r, const View* view) const;

    // Touch routing: the deepest view that takes touches at a point of this view.
    virtual View* hitTest(Point point, const Event* event);
    virtual bool pointInside(Point point, const Event* event) const;

    // A turn of the desktop's wheel over a point of this view, in notches
    // (positive y: away from the user). Answers whether the view took it;
    // by default it goes on to the superview, and one that nobody takes the
    // host turns into a scroll.
    virtual bool wheelTurned(Point point, double notchesX, double notchesY) { return false; }

    // The desktop's Escape, offered to the topmost shown view first (see
    // Window::dispatchEscape). A view laid over others that can go away (a
    // popover's backdrop) closes what it covers for and answers true.
    virtual bool handleEscape() { return false; }

    // What a screen reader hears of the view. The name is the accessibility
    // label when one is set, else what the view shows as text (see
    // accessibilityText); a view drawn as a picture sets a label.
    const std::string& accessibilityLabel() const { return m_accessibilityLabel; }
    void setAccessibilityLabel(std::string label);
    // A control named by the text shown beside it (a switch by its row's
    // label) follows that text as it changes, in every language; an own
    // label still comes first. Held weakly: a gone label names nothing.
    void setAccessibilityLabelledBy(const std::shared_ptr<View>& label) { m_accessibilityLabelledBy = label; }
    std::shared_ptr<View> accessibilityLabelledBy() const { return m_accessibilityLabelledBy.lock(); }
    std::string accessibilityName() const;
    // What names the view when no label does: the text it shows; an input,
    // whose text is what was typed, goes by its placeholder instead.
    virtual std::string accessibilityFallbackName() const { return accessibilityText(); }
    // The text the view shows, for the reader's text interface.
    virtual std::string accessibilityText() const { return {}; }
    // Where the caret stands in that text, in characters (an input's).
    virtual std::size_t accessibilityCaretOffset() const { return 0; }
    // The selected characters of that text, start to end (equal: nothing
    // selected), and the reader choosing them or placing the caret (start ==
    // end); false where the text cannot be chosen from (a label's).
    struct AccessibilityTextRange {
        std::size_t start { 0 };
        std::size_t end { 0 };
    };
    virtual AccessibilityTextRange accessibilitySelection() const { return {}; }
    virtual bool setAccessibilitySelection(std::size_t start, std::size_t end) { return false; }
    // Where the character at an offset of that text is drawn, in the view's
    // coordinates; nullopt when the view does not know (the whole view then).
    virtual std::optional<Rect> accessibilityCharacterRect(std::size_t offset) const { return std::nullopt; }
    // None leaves the view out, its exposed descendants in its place; a plain
    // view with a label stands for a picture.
    virtual AccessibilityRole accessibilityRole() const
    {
        return m_accessibilityLabel.empty() ? AccessibilityRole::None : AccessibilityRole::Image;
    }
    // Whether the view takes the keyboard focus and Enter (a control, a cell).
    virtual bool isAccessibilityFocusable() const { return false; }
    virtual bool isAccessibilityEnabled() const { return m_userInteractionEnabled; }
    virtual bool isAccessibilityChecked() const { return false; }
    virtual bool isAccessibilitySelected() const { return false; }
    // Whether a click on a selected element of this container (a table)
    // deselects it, as the reader's "deselect" would ask.
    virtual bool accessibilityClickDeselects() const { return false; }
    // Left out of what the reader hears, with everything inside it (a part
    // of a picture that a view standing for the whole already names).
    bool isAccessibilityHidden() const { return m_accessibilityHidden; }
    void setAccessibilityHidden(bool hidden) { m_accessibilityHidden = hidden; }
    // A view that covers its siblings for the reader and the keyboard (an
    // alert, a popover's backdrop): the views behind it are not exposed.
    bool accessibilityViewIsModal() const { return m_accessibilityModal; }
    void setAccessibilityViewIsModal(bool modal) { m_accessibilityModal = modal; }
    // A number the reader can read and set (a slider, a stepper).
    struct AccessibilityValue {
        double minimum { 0 };
        double maximum { 0 };
        double current { 0 };
        double step { 0 };
    };
    virtual std::optional<AccessibilityValue> accessibilityValue() const { return std::nullopt; }
    virtual void setAccessibilityValue(double) { }
    // The elements found within this view (itself no element), in drawing
    // order; a view whose drawing order is not its reading order (a dial's
    // hours) puts them in reading order here.
    virtual void orderAccessibilityElements(std::vector<View*>& elements) const { }
    // Stays the view's own for its life: the key of its object on the bus.
    std::uint64_t accessibilityId() const;

    // Touches; by default they go on to the next responder (the superview).
    virtual void touchesBegan(const TouchSet& touches, const Event* event);
    virtual void touchesMoved(const TouchSet& touches, const Event* event);
    virtual void touchesEnded(const TouchSet& touches, const Event* event);
    virtual void touchesCancelled(const TouchSet& touches, const Event* event);

    // Gesture recognisers attached to this view.
    void addGestureRecognizer(std::shared_ptr<GestureRecognizer> recognizer);
    void removeGestureRecognizer(const GestureRecognizer* recognizer);
    const std::vector<std::shared_ptr<GestureRecognizer>>& gestureRecognizers() const { return m_recognizers; }

    // Animation blocks: property changes made inside animate from the old value to the new.
    static void animateWithDuration(
        double duration, const std::function<void()>& animations, std::function<void(bool finished)> completion = {});
    static void animateWithDuration(double duration, double delay, unsigned options,
        const std::function<void()>& animations, std::function<void(bool finished)> completion = {});
    // Replaces the view's appearance by what the changes make, through a transition of the options.
    static void transitionWithView(View* view, double duration, unsigned options,
        const std::function<void()>& animations, std::function<void(bool finished)> completion = {});
    // Named blocks: begin, set up, change properties, commit.
    static void beginAnimations(const std::string& animationID, void* context = nullptr);
    static void commitAnimations();
    static void setAnimationDuration(double duration);
    static void setAnimationDelay(double delay);
    static void setAnimationStartDate(double mediaTime);
    static void setAnimationCurve(ViewAnimationCurve curve);
    static void setAnimationRepeatCount(double count);
    static void setAnimationRepeatAutoreverses(bool autoreverses);
    static void setAnimationBeginsFromCurrentState(bool fromCurrent);
    static void setAnimationDelegate(ViewAnimationDelegate* delegate);
    static void setAnimationWillStartSelector(std::function<void(const std::string& animationID, void* context)> fn);
    static void setAnimationDidStopSelector(
        std::function<void(const std::string& animationID, bool finished, void* context)> fn);
    static void setAnimationTransition(ViewAnimationTransition transition, View* view, bool cache);
    static void setAnimationsEnabled(bool enabled);
    static bool areAnimationsEnabled();
    static void performWithoutAnimation(const std::function<void()>& changes);

    // LayerDelegate.
    void drawLayer(Layer& layer, GraphicsContext& context) override;
    void layoutSublayersOfLayer(Layer& layer) override;
    bool drawsLayerContent(const Layer& layer) const override;
    bool knownToDrawLayerContent(const Layer&) const override { return m_drawsContent.value_or(false); }

protected:
    // The window this view is, if it is one.
    virtual const Window* asWindow() const { return nullptr; }
    virtual void drawRect(const Rect& rect);
    // For a view whose drawRect always draws: its layer need not be drawn
    // once beforehand to find out whether it draws.
    void setAlwaysDraws() { m_drawsContent = true; }
    virtual void layoutSubviews();

    virtual void willMoveToSuperview(View* newSuperview) { }
    virtual void didMoveToSuperview() { }
    virtual void willMoveToWindow(Window* newWindow) { }
    virtual void didMoveToWindow() { }
    virtual void didAddSubview(View* subview) { }
    virtual void willRemoveSubview(View* subview) { }

    // Sets a layer property, animated when inside an enabled animation block.
    void changeAnimatable(LayerProperty property, const AnimationValue& value);

private:
    void detachFromSuperview(bool notify);
    void moveToWindow(Window* oldWindow, Window* newWindow);
    void releaseDrawingsOffScreen();
    void resizeSubviews(Size oldSize);
    bool layerStandsInViewOrder(size_t index) const;
    void applyAutoresizing(Size oldSuperSize, Size newSuperSize);

    std::shared_ptr<Layer> m_layer;
    View* m_superview { nullptr };
    std::shared_ptr<Timer> m_releaseDrawings; // taken off its window, until it lets its drawings go
    std::vector<std::shared_ptr<View>> m_subviews;
    std::vector<std::shared_ptr<GestureRecognizer>> m_recognizers;
    ViewOwner* m_owner { nullptr };
    std::optional<Color> m_backgroundColor;
    ViewContentMode m_contentMode { ViewContentMode::ScaleToFill };
    int m_tag { 0 };
    bool m_userInteractionEnabled { true };
    bool m_multipleTouchEnabled { false };
    bool m_exclusiveTouch { false };
    unsigned m_autoresizingMask { AutoresizingNone };
    bool m_autoresizesSubviews { true };
    std::string m_accessibilityLabel;
    std::weak_ptr<View> m_accessibilityLabelledBy;
    bool m_accessibilityModal { false };
    bool m_accessibilityHidden { false };
    mutable std::uint64_t m_accessibilityId { 0 };
    mutable bool m_baseDrawRectRan { false };
    mutable std::optional<bool> m_drawsContent;
};

}
