/*
 * Implements the view tree on top of a parallel tree of layers: each view is its layer's delegate,
 * and geometry and appearance are read from and written to that layer. Setters of animatable
 * properties go through changeAnimatable, which consults the current animation block. Inserting or
 * removing a view updates the subview list, the superview pointer and the layers together, and
 * tells the views concerned about the move. Drawing and layout run the other way, with the layer
 * calling back into the view. Touches are routed down by hitTest, and unhandled ones climb the
 * superviews.
 */
#include "platform/views/View.h"

#include "platform/views/AccessibilityNotice.h"
#include "platform/views/GestureRecognizer.h"
#include "platform/views/ViewAnimationBlock.h"

#include "platform/base/NoDestructor.h"
#include "platform/gfx/GraphicsContext.h"
#include "platform/runtime/Timer.h"

#include <algorithm>
#include <cmath>

namespace zx {

namespace {

    // Never destroyed: a view drawn or let go while the static objects go
    // may still reach it.
    std::vector<GraphicsContext*>& contextStack()
    {
        static NoDestructor<std::vector<GraphicsContext*>> stack;
        return *stack;
    }

    ContentsGravity gravityFor(ViewContentMode mode)
    {
        switch (mode) {
        case ViewContentMode::ScaleAspectFit:
            return ContentsGravity::ResizeAspect;
        case ViewContentMode::ScaleAspectFill:
            return ContentsGravity::ResizeAspectFill;
        case ViewContentMode::Center:
            return ContentsGravity::Center;
        case ViewContentMode::Top:
            return ContentsGravity::Top;
        case ViewContentMode::Bottom:
            return ContentsGravity::Bottom;
        case ViewContentMode::Left:
            return ContentsGravity::Left;
        case ViewContentMode::Right:
            return ContentsGravity::Right;
        case ViewContentMode::TopLeft:
            return ContentsGravity::TopLeft;
        case ViewContentMode::TopRight:
            return ContentsGravity::TopRight;
        case ViewContentMode::BottomLeft:
            return ContentsGravity::BottomLeft;
        case ViewContentMode::BottomRight:
            return ContentsGravity::BottomRight;
        // ScaleToFill and Redraw both land here; setContentMode tells them apart by asking for a
        // redraw on bounds changes.
        default:
            return ContentsGravity::Resize;
        }
    }

}

View::View(const Rect& frame)
    : View(frame, nullptr)
{ }

View::View(const Rect& frame, std::shared_ptr<Layer> layer)
    : m_layer(layer ? std::move(layer) : Layer::layer())
{
    MainThread::check("View");
    m_layer->setDelegate(this);
    // The layer stores a position at its anchor point, not a corner. A frame of (10, 20, 100, 50)
    // with the anchor at (0.5, 0.5) gives bounds of (0, 0, 100, 50) and a position of (60, 45).
    Rect f = frame.standardized();
    m_layer->setBounds(Rect(0, 0, f.width(), f.height()));
    m_layer->setPosition(
        Point(f.x() + f.width() * m_layer->anchorPoint().x, f.y() + f.height() * m_layer->anchorPoint().y));
}

std::uint64_t View::accessibilityId() const
{
    // Handed out on the main thread only, like everything else of a view.
    static std::uint64_t s_lastId = 0;
    // Zero means that no id was given yet, so ids start at 1 and a view nobody asks about uses
    // none up.
    if (m_accessibilityId == 0)
        m_accessibilityId = ++s_lastId;
    return m_accessibilityId;
}

View::~View()
{
    // The layer is shared and may outlive the view, as may subviews and recognisers that others
    // hold. All of them point back with raw pointers, which must be cleared here or they would
    // dangle.
    m_layer->setDelegate(nullptr);
    for (auto& sub : m_subviews)
        sub->m_superview = nullptr;
    for (auto& r : m_recognizers)
        r->setView(nullptr);
}

// Geometry -------------------------------------------------------------------

void View::changeAnimatable(LayerProperty property, const AnimationValue& value)
{
    // Without a current block the value goes straight to the layer.
    auto* block = ViewAnimationBlock::current();
    if (!block) {
        m_layer->setValue(property, value);
        return;
    }
    // Inside an animation block the change animates under the property's key path.
    std::string keyPath = keyPathOf(property);
    // A block that begins from the current state picks up a running animation where it is shown
    // now. Otherwise the start is the property's set value, which for a running animation is
    // already its end. It has to be read before setValue overwrites it.
    bool running = m_layer->animationForKey(keyPath) != nullptr;
    AnimationValue from = block->beginFromCurrentState && running ? m_layer->presentationValueForKeyPath(keyPath)
                                                                  : m_layer->valueForProperty(property);
    // The layer holds the final value from here on, so getters such as frame() and alpha() answer
    // with the new value while the animation still runs.
    m_layer->setValue(property, value);
    block->animate(*m_layer, property, from, value);
}

void View::setFrame(const Rect& frame)
{
    Rect f = frame.standardized();
    Point anchor = m_layer->anchorPoint();
    // Taken before the bounds change, because resizeSubviews compares it with the size that
    // bounds() gives afterwards.
    Size oldSize = bounds().size;
    Point center(f.x() + f.width() * anchor.x, f.y() + f.height() * anchor.y);
    // Position and size are compared separately, so a pure move neither touches the bounds nor
    // makes the subviews lay out again.
    if (center != m_layer->position())
        changeAnimatable(LayerProperty::Position, center);
    if (f.size != oldSize) {
        // Only the size comes from the frame; the bounds origin, which may be scrolled away from
        // zero, is kept.
        changeAnimatable(LayerProperty::Bounds, Rect(bounds().origin, f.size));
        resizeSubviews(oldSize);
    }
}

void View::setBounds(const Rect& b)
{
    Size oldSize = bounds().size;
    if (b == bounds())
        return;
    changeAnimatable(LayerProperty::Bounds, b);
    // A change of origin alone shifts the content without resizing subviews.
    if (b.size != oldSize)
        resizeSubviews(oldSize);
}

void View::setCenter(Point center)
{
    if (center != m_layer->position())
        changeAnimatable(LayerProperty::Position, center);
}

void View::setTransform(const AffineTransform& transform)
{
    changeAnimatable(LayerProperty::Transform, transform);
}

void View::setAlpha(double alpha)
{
    changeAnimatable(LayerProperty::Opacity, alpha);
}

void View::setAccessibilityLabel(std::string label)
{
    // Setting the same label again sends no notice.
    if (label == m_accessibilityLabel)
        return;
    m_accessibilityLabel = std::move(label);
    AccessibilityNotice::nameChanged(*this);
}

std::string View::accessibilityName() const
{
    // An own label wins, then the label or shown text of the view that names this one, then the
    // fallback.
    if (!m_accessibilityLabel.empty())
        return m_accessibilityLabel;
    // One step only: labels that name each other must not loop.
    auto label = m_accessibilityLabelledBy.lock();
    std::string shown;
    if (label)
        shown = label->m_accessibilityLabel.empty() ? label->accessibilityText() : label->m_accessibilityLabel;
    // A naming view that is gone, or that has nothing to say, leaves this empty and leads to the
    // fallback as well.
    return shown.empty() ? accessibilityFallbackName() : shown;
}

void View::setHidden(bool hidden)
{
    // Set on the layer directly, so unlike alpha this does not go through an animation block.
    m_layer->setHidden(hidden);
}

void View::setBackgroundColor(std::optional<Color> color)
{
    // The member keeps the difference between no colour and a clear one, which the layer's value
    // cannot show.
    m_backgroundColor = color;
    changeAnimatable(LayerProperty::BackgroundColor, color.value_or(Color::clear()));
}

void View::setContentMode(ViewContentMode mode)
{
    m_contentMode = mode;
    m_layer->setContentsGravity(gravityFor(mode));
    m_layer->setNeedsDisplayOnBoundsChange(mode == ViewContentMode::Redraw);
}

void View::sizeToFit()
{
    // Offers the present size to sizeThatFits and keeps the frame's origin, so the view grows or
    // shrinks from that corner.
    Size s = sizeThatFits(bounds().size);
    Rect f = frame();
    setFrame(Rect(f.origin, s));
}

// Autoresizing ---------------------------------------------------------------

void View::resizeSubviews(Size oldSize)
{
    // Layout is asked for even when autoresizing is off, since layoutSubviews may depend on the
    // size.
    setNeedsLayout();
    if (!m_autoresizesSubviews)
        return;
    Size newSize = bounds().size;
    // Iterates over a copy: setFrame is virtual, and an override may add or remove subviews. The
    // copy also keeps each of them alive through the loop.
    auto subviews = m_subviews;
    for (auto& sub : subviews)
        sub->applyAutoresizing(oldSize, newSize);
}

void View::applyAutoresizing(Size oldSuper, Size newSuper)
{
    unsigned mask = m_autoresizingMask;
    if (mask == AutoresizingNone)
        return;
    Rect f = frame();
    // Share the change among the flexible parts in proportion to their sizes.
    auto distribute
        = [](double delta, double before, double size, double after, bool flexBefore, bool flexSize, bool flexAfter) {
              // Each flexible part weighs as much as it measures; fixed parts weigh nothing.
              // Example: a superview grows from 100 to 200 around a subview at 20, 60 wide, with
              // width and right margin flexible. The weights are 0, 60 and 20, so the width gains
              // 100 * 60 / 80 = 75 and the subview ends at 20, 135 wide.
              double weights[3] = { flexBefore ? before : 0, flexSize ? size : 0, flexAfter ? after : 0 };
              int flexible = int(flexBefore) + int(flexSize) + int(flexAfter);
              double total = weights[0] + weights[1] + weights[2];
              double shares[3] = { 0, 0, 0 };
              if (flexible == 0)
                  return std::make_pair(0.0, 0.0);
              for (int i = 0; i < 3; ++i) {
                  bool flex = i == 0 ? flexBefore : (i == 1 ? flexSize : flexAfter);
                  if (!flex)
                      continue;
                  // When the flexible parts all measure zero there is no proportion to follow, so
                  // they split the change evenly: 30 over two parts is 15 each.
                  shares[i] = total > 0 ? delta * weights[i] / total : delta / flexible;
              }
              // The trailing margin's share is not returned, as it follows from the new origin and
              // size.
              return std::make_pair(shares[0], shares[1]);
          };
    // The margins are measured against the old superview size, since the frame has not been
    // adapted yet.
    auto [dx, dw] = distribute(newSuper.width - oldSuper.width, f.x(), f.width(), oldSuper.width - f.maxX(),
        mask & AutoresizingFlexibleLeftMargin, mask & AutoresizingFlexibleWidth,
        mask & AutoresizingFlexibleRightMargin);
    auto [dy, dh] = distribute(newSuper.height - oldSuper.height, f.y(), f.height(), oldSuper.height - f.maxY(),
        mask & AutoresizingFlexibleTopMargin, mask & AutoresizingFlexibleHeight,
        mask & AutoresizingFlexibleBottomMargin);
    // Shrinking can ask for more than the view has: 20 wide with only the width flexible, a loss
    // of 50 would give -30, which is held at 0.
    setFrame(Rect(f.x() + dx, f.y() + dy, std::max(0.0, f.width() + dw), std::max(0.0, f.height() + dh)));
}

// Tree -----------------------------------------------------------------------

Window* View::window() const
{
    // The walk starts at the view itself, so a window answers with itself; a tree not attached to
    // one gives nullptr.
    for (auto* v = this; v; v = v->m_superview)
        if (auto* w = v->asWindow())
            return const_cast<Window*>(w);
    return nullptr;
}

View* View::viewWithTag(int tag)
{
    if (m_tag == tag)
        return this;
    for (auto& sub : m_subviews)
        if (auto* found = sub->viewWithTag(tag))
            return found;
    return nullptr;
}

bool View::isDescendantOfView(const View* view) const
{
    // A view counts as its own descendant here.
    for (auto* v = this; v; v = v->m_superview)
        if (v == view)
            return true;
    return false;
}

void View::moveToWindow(Window* oldWindow, Window* newWindow)
{
    // Moving within one window, or between parents that are both off screen, sends no window
    // notices.
    if (oldWindow == newWindow)
        return;
    willMoveToWindow(newWindow);
    // The notices may change the subviews, so the loop runs over a copy. A view hears
    // willMoveToWindow before its descendants and didMoveToWindow after them.
    auto subviews = m_subviews;
    for (auto& sub : subviews)
        sub->moveToWindow(oldWindow, newWindow);
    didMoveToWindow();
}

// Off screen, what the tree's layers drew would stand in memory for as long
// as the view is kept (a page per place visited): once it has been off its
// window a while, it is let go, and drawn again when the view is shown again.
void View::releaseDrawingsOffScreen()
{
    // Leaving the window again restarts the wait, so only the latest removal counts.
    if (m_releaseDrawings)
        m_releaseDrawings->invalidate();
    // The timer holds the view weakly; a strong reference would keep a discarded view alive until
    // it fired.
    std::weak_ptr<View> weak = weak_from_this();
    m_releaseDrawings = Timer::scheduled(kKeepDrawingsOffScreen, false, [weak] {
        auto view = weak.lock();
        if (!view)
            return;
        view->m_releaseDrawings.reset();
        // Coming back on screen does not stop the timer, so the window is looked up again before
        // anything is let go.
        if (!view->window())
            view->m_layer->releaseDrawnContents();
    });
}

// Takes the view and its layer out of the parent. With notify false the view is on its way to
// another superview, and insertSubviewAtIndex sends the view's own notices; the old parent hears
// willRemoveSubview either way.
void View::detachFromSuperview(bool notify)
{
    View* parent = m_superview;
    if (!parent)
        return;
    parent->willRemoveSubview(this);
    // The parent's list may hold the last reference, and erasing it would destroy the view in the
    // middle of this method.
    auto self = shared_from_this();
    // Must be read before m_superview is cleared, as window() climbs through it.
    Window* oldWindow = window();
    if (notify)
        willMoveToSuperview(nullptr);
    auto& siblings = parent->m_subviews;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), self), siblings.end());
    m_superview = nullptr;
    m_layer->removeFromSuperlayer();
    if (notify) {
        moveToWindow(oldWindow, nullptr);
        // A view that was never on a window starts no timer.
        if (oldWindow)
            releaseDrawingsOffScreen();
        didMoveToSuperview();
    }
}

void View::removeFromSuperview()
{
    MainThread::check("View::removeFromSuperview");
    if (m_superview)
        detachFromSuperview(true);
}

void View::insertSubviewAtIndex(std::shared_ptr<View> view, size_t index)
{
    MainThread::check("View::insertSubview");
    // Refuses a null view, the view itself and any of its ancestors; adding an ancestor would
    // close the tree into a loop.
    if (!view || view.get() == this || isDescendantOfView(view.get()))
        return;
    if (view->m_superview == this) {
        // Reordering only: no moves in or out of the tree.
        auto it = std::find(m_subviews.begin(), m_subviews.end(), view);
        size_t old = size_t(it - m_subviews.begin());
        // The index counts places with the view still in the list, so taking it out shifts later
        // places down by one. In [A, B, C], moving A to index 3 gives 2, the last place.
        size_t target = std::min(index > old ? index - 1 : index, m_subviews.size() - 1);
        // A view asked to stay where it stands (a layout that brings its front
        // view forward each pass) changes nothing and asks for no new layout.
        if (target == old && layerStandsInViewOrder(old))
            return;
        m_subviews.erase(it);
        index = target;
        m_subviews.insert(m_subviews.begin() + long(index), view);
    } else {
        // Remembered before the view leaves its old parent, so that a move within the same window
        // is recognised as no window change.
        Window* oldWindow = view->window();
        view->willMoveToSuperview(this);
        if (view->m_superview)
            view->detachFromSuperview(false);
        // Limited only now, since the callbacks above may have changed the number of subviews.
        index = std::min(index, m_subviews.size());
        m_subviews.insert(m_subviews.begin() + long(index), view);
        view->m_superview = this;
        // Needs the new superview in place, so that callbacks asking for window() get the new one.
        view->moveToWindow(oldWindow, window());
        // The new parent may itself be off screen, which counts as leaving the window just like a
        // removal.
        if (oldWindow && !window())
            view->releaseDrawingsOffScreen();
        view->didMoveToSuperview();
        didAddSubview(view.get());
    }
    // Keep the layers in the views' order, ahead of any other sublayers of later views.
    const Layer* above = nullptr;
    // Subviews later in the list are drawn on top, so the layer goes just below that of the next
    // subview.
    for (size_t i = index + 1; i < m_subviews.size() && !above; ++i)
        above = m_subviews[i]->layerPtr().get();
    if (above)
        m_layer->insertSublayerBelow(view->layerPtr(), above);
    else
        m_layer->addSublayer(view->layerPtr());
    setNeedsLayout();
}

// Whether the layer of the subview at index stands where placing it anew
// would put it: just below the next subview's layer, or last.
bool View::layerStandsInViewOrder(size_t index) const
{
    const auto& layers = m_layer->sublayers();
    auto own = std::find(layers.begin(), layers.end(), m_subviews[index]->layerPtr());
    // A layer that is not yet, or no longer, among the sublayers has to be placed anew.
    if (own == layers.end())
        return false;
    if (index + 1 == m_subviews.size())
        return own + 1 == layers.end();
    return own + 1 != layers.end() && *(own + 1) == m_subviews[index + 1]->layerPtr();
}

void View::addSubview(std::shared_ptr<View> view)
{
    insertSubviewAtIndex(std::move(view), m_subviews.size());
}

void View::insertSubviewAboveSubview(std::shared_ptr<View> view, const View* sibling)
{
    auto it = std::find_if(m_subviews.begin(), m_subviews.end(), [&](const auto& v) { return v.get() == sibling; });
    // An unknown sibling puts the view at the front.
    size_t index = it == m_subviews.end() ? m_subviews.size() : size_t(it - m_subviews.begin()) + 1;
    insertSubviewAtIndex(std::move(view), index);
}

void View::insertSubviewBelowSubview(std::shared_ptr<View> view, const View* sibling)
{
    auto it = std::find_if(m_subviews.begin(), m_subviews.end(), [&](const auto& v) { return v.get() == sibling; });
    // An unknown sibling puts the view at the back.
    size_t index = it == m_subviews.end() ? 0 : size_t(it - m_subviews.begin());
    insertSubviewAtIndex(std::move(view), index);
}

void View::bringSubviewToFront(const View* view)
{
    auto it = std::find_if(m_subviews.begin(), m_subviews.end(), [&](const auto& v) { return v.get() == view; });
    // The size is one past the last place, which the reordering branch of insertSubviewAtIndex
    // turns into the last one.
    if (it != m_subviews.end())
        insertSubviewAtIndex(*it, m_subviews.size());
}

void View::sendSubviewToBack(const View* view)
{
    auto it = std::find_if(m_subviews.begin(), m_subviews.end(), [&](const auto& v) { return v.get() == view; });
    if (it != m_subviews.end())
        insertSubviewAtIndex(*it, 0);
}

void View::exchangeSubviewAtIndex(size_t a, size_t b)
{
    if (a >= m_subviews.size() || b >= m_subviews.size() || a == b)
        return;
    // Working from the lower place first keeps the second index predictable. Exchanging 0 and 2 in
    // [A, B, C, D] first gives [C, A, B, D]; inserting A at 3 then makes it [C, B, A, D].
    size_t low = std::min(a, b);
    size_t high = std::max(a, b);
    auto first = m_subviews[low];
    auto second = m_subviews[high];
    insertSubviewAtIndex(second, low);
    // first now sits just after second; an index counts the places before the
    // view is taken out, so one more lands it where second was.
    insertSubviewAtIndex(first, high + 1);
}

// Drawing and layout ---------------------------------------------------------

GraphicsContext* View::currentContext()
{
    return contextStack().empty() ? nullptr : contextStack().back();
}

void View::drawRect(const Rect&)
{
    // Reaching this base version tells drawLayer that no override drew in its place.
    m_baseDrawRectRan = true;
}

void View::layoutSubviews()
{ }

void View::drawLayer(Layer&, GraphicsContext& context)
{
    // A stack rather than a single pointer, so that a drawing started inside another gives the
    // outer context back when it ends.
    contextStack().push_back(&context);
    m_baseDrawRectRan = false;
    drawRect(bounds());
    contextStack().pop_back();
    // The first drawing settles the answer and later ones leave it alone. A plain view runs the
    // base drawRect and gets false; an override that does not call it gets true. setAlwaysDraws
    // settles it in advance.
    if (!m_drawsContent)
        m_drawsContent = !m_baseDrawRectRan;
}

bool View::drawsLayerContent(const Layer&) const
{
    // Undecided counts as drawing, or the first drawing that finds out would never be asked for.
    // knownToDrawLayerContent answers false in that same state.
    return m_drawsContent.value_or(true);
}

void View::layoutSublayersOfLayer(Layer&)
{
    // A controller's root view tells its controller around each layout pass.
    ViewOwner* owner = m_owner;
    if (owner)
        owner->viewWillLayoutSubviews();
    layoutSubviews();
    if (owner)
        owner->viewDidLayoutSubviews();
}

// Coordinates ----------------------------------------------------------------

Point View::convertPointToView(Point p, const View* view) const
{
    // A null view is passed on as a null layer in all four conversions.
    return m_layer->convertPointToLayer(p, view ? view->m_layer.get() : nullptr);
}

Point View::convertPointFromView(Point p, const View* view) const
{
    return m_layer->convertPointFromLayer(p, view ? view->m_layer.get() : nullptr);
}

Rect View::convertRectToView(const Rect& r, const View* view) const
{
    return m_layer->convertRectToLayer(r, view ? view->m_layer.get() : nullptr);
}

Rect View::convertRectFromView(const Rect& r, const View* view) const
{
    return m_layer->convertRectFromLayer(r, view ? view->m_layer.get() : nullptr);
}

// Touches --------------------------------------------------------------------

bool View::pointInside(Point point, const Event*) const
{
    return bounds().contains(point);
}

View* View::hitTest(Point point, const Event* event)
{
    // Refusing here shuts out the whole subtree, since subviews are only asked further down.
    if (!m_userInteractionEnabled || isHidden() || alpha() < 0.01)
        return nullptr;
    // Subviews reaching outside the bounds take no touches there, even where they are drawn,
    // unless pointInside is overridden.
    if (!pointInside(point, event))
        return nullptr;
    auto subviews = m_subviews;
    // Goes from the last subview to the first, so the one drawn on top gets the first say.
    for (auto it = subviews.rbegin(); it != subviews.rend(); ++it) {
        auto& sub = *it;
        // The transform leads from the subview's coordinates to this view's, so its inverse brings
        // the point into the subview's own.
        Point local = sub->m_layer->transformToSuperlayer().invertedOrSelf().apply(point);
        if (auto* hit = sub->hitTest(local, event))
            return hit;
    }
    return this;
}

void View::touchesBegan(const TouchSet& touches, const Event* event)
{
    // Each unhandled touch climbs one superview at a time; an override that does not call this
    // version ends the climb. The other three touch methods work the same way.
    if (m_superview)
        m_superview->touchesBegan(touches, event);
}

void View::touchesMoved(const TouchSet& touches, const Event* event)
{
    if (m_superview)
        m_superview->touchesMoved(touches, event);
}

void View::touchesEnded(const TouchSet& touches, const Event* event)
{
    if (m_superview)
        m_superview->touchesEnded(touches, event);
}

void View::touchesCancelled(const TouchSet& touches, const Event* event)
{
    if (m_superview)
        m_superview->touchesCancelled(touches, event);
}

void View::addGestureRecognizer(std::shared_ptr<GestureRecognizer> recognizer)
{
    if (!recognizer)
        return;
    // A recogniser belongs to one view at a time. The old view clears the recogniser's view as it
    // lets go, so setView(this) has to come after.
    if (auto* old = recognizer->view(); old && old != this)
        old->removeGestureRecognizer(recognizer.get());
    // Adding a recogniser twice keeps a single entry.
    if (std::find(m_recognizers.begin(), m_recognizers.end(), recognizer) == m_recognizers.end())
        m_recognizers.push_back(recognizer);
    recognizer->setView(this);
}

void View::removeGestureRecognizer(const GestureRecognizer* recognizer)
{
    auto it = std::find_if(
        m_recognizers.begin(), m_recognizers.end(), [&](const auto& r) { return r.get() == recognizer; });
    if (it == m_recognizers.end())
        return;
    (*it)->setView(nullptr);
    m_recognizers.erase(it);
}

// Animation blocks -----------------------------------------------------------

void View::animateWithDuration(
    double duration, const std::function<void()>& animations, std::function<void(bool)> completion)
{
    animateWithDuration(duration, 0, ViewAnimationOptionNone, animations, std::move(completion));
}

void View::animateWithDuration(double duration, double delay, unsigned options, const std::function<void()>& animations,
    std::function<void(bool)> completion)
{
    auto block = std::make_shared<ViewAnimationBlock>();
    block->duration = duration;
    block->delay = delay;
    block->setOptions(options);
    block->completion = std::move(completion);
    // The block has to be pushed before the changes run, as that is how changeAnimatable finds it.
    // Each push is matched by the commit below, which also happens when there are no animations to
    // call.
    ViewAnimationBlock::push(block);
    if (animations)
        animations();
    ViewAnimationBlock::commit();
}

void View::transitionWithView(View* view, double duration, unsigned options, const std::function<void()>& animations,
    std::function<void(bool)> completion)
{
    auto block = std::make_shared<ViewAnimationBlock>();
    block->duration = duration;
    // The block goes without autoreverse and repeat, while setTransitionOptions receives the full
    // options.
    block->setOptions(options & ~unsigned(ViewAnimationOptionAutoreverse | ViewAnimationOptionRepeat));
    block->completion = std::move(completion);
    block->setTransitionOptions(options, view);
    ViewAnimationBlock::push(block);
    if (animations) {
        // The transition shows the change; the changes themselves do not animate.
        bool animateContent = options & ViewAnimationOptionAllowAnimatedContent;
        // The former setting is put back rather than true, so a transition started while
        // animations are off leaves them off.
        bool wasEnabled = ViewAnimationBlock::enabled();
        if (!animateContent)
            ViewAnimationBlock::enabled() = false;
        animations();
        ViewAnimationBlock::enabled() = wasEnabled;
    }
    ViewAnimationBlock::commit();
}

void View::beginAnimations(const std::string& animationID, void* context)
{
    auto* outer = ViewAnimationBlock::innermost();
    // A block begun inside another is made by the outer one's nested(); only an outermost one
    // starts with plain defaults.
    auto block = outer ? outer->nested() : std::make_shared<ViewAnimationBlock>();
    block->name = animationID;
    block->context = context;
    ViewAnimationBlock::push(block);
}

void View::commitAnimations()
{
    ViewAnimationBlock::commit();
}

void View::setAnimationDuration(double duration)
{
    // This and the setters after it change the innermost open block, so they belong between
    // beginAnimations and commitAnimations. With no block open they do nothing.
    if (auto* b = ViewAnimationBlock::innermost())
        b->duration = duration;
}

void View::setAnimationDelay(double delay)
{
    if (auto* b = ViewAnimationBlock::innermost())
        b->delay = delay;
}

void View::setAnimationStartDate(double mediaTime)
{
    if (auto* b = ViewAnimationBlock::innermost())
        b->startDate = mediaTime;
}

void View::setAnimationCurve(ViewAnimationCurve curve)
{
    if (auto* b = ViewAnimationBlock::innermost())
        b->curve = curve;
}

void View::setAnimationRepeatCount(double count)
{
    if (auto* b = ViewAnimationBlock::innermost())
        b->repeatCount = count;
}

void View::setAnimationRepeatAutoreverses(bool autoreverses)
{
    if (auto* b = ViewAnimationBlock::innermost())
        b->autoreverses = autoreverses;
}

void View::setAnimationBeginsFromCurrentState(bool fromCurrent)
{
    if (auto* b = ViewAnimationBlock::innermost())
        b->beginFromCurrentState = fromCurrent;
}

void View::setAnimationDelegate(ViewAnimationDelegate* delegate)
{
    if (auto* b = ViewAnimationBlock::innermost())
        b->delegate = delegate;
}

void View::setAnimationWillStartSelector(std::function<void(const std::string&, void*)> fn)
{
    if (auto* b = ViewAnimationBlock::innermost())
        b->willStart = std::move(fn);
}

void View::setAnimationDidStopSelector(std::function<void(const std::string&, bool, void*)> fn)
{
    if (auto* b = ViewAnimationBlock::innermost())
        b->didStop = std::move(fn);
}

void View::setAnimationTransition(ViewAnimationTransition transition, View* view, bool)
{
    if (auto* b = ViewAnimationBlock::innermost())
        b->setTransition(transition, view);
}

void View::setAnimationsEnabled(bool enabled)
{
    // One switch for all views, not a setting of the open block; transitionWithView and
    // performWithoutAnimation change the same one for a while.
    ViewAnimationBlock::enabled() = enabled;
}

bool View::areAnimationsEnabled()
{
    return ViewAnimationBlock::enabled();
}

void View::performWithoutAnimation(const std::function<void()>& changes)
{
    // Restoring the saved value lets calls nest: an inner one finds false and leaves false, and
    // only the outermost turns animations on again.
    bool was = ViewAnimationBlock::enabled();
    ViewAnimationBlock::enabled() = false;
    if (changes)
        changes();
    ViewAnimationBlock::enabled() = was;
}

}
