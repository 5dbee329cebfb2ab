/*
 * Lets the user pick a number in a range by dragging a thumb along a track. m_value is the
 * slider's value and m_shownValue is where the thumb is drawn; the two part while setValue
 * animates. Touches go through valueForX to applyValue, which sets both and, on a continuous
 * slider, reports a change. Drawing and touch handling share trackRectForBounds and
 * thumbRectForBounds, so valueForX must stay the inverse of the latter. The setter table at the
 * end lets a layout file set the same properties.
 */
#include "platform/ui/Slider.h"

#include "platform/ui/LayoutSetters.h"

#include "platform/base/Clock.h"
#include "platform/gfx/GraphicsContext.h"
#include "platform/runtime/Timer.h"

#include <algorithm>
#include <cmath>

namespace zx {

namespace {

    // Looks for the exact state, then for its highlighted part, then for normal, so highlighted
    // and selected together can fall back to the highlighted image. An entry that holds a null
    // image ends the search too.
    ImagePtr stateImage(const std::map<unsigned, ImagePtr>& map, unsigned state)
    {
        for (unsigned s : { state, state & ControlStateHighlighted, unsigned(ControlStateNormal) })
            if (auto it = map.find(s); it != map.end())
                return it->second;
        return nullptr;
    }

}

Slider::Slider(const Rect& frame)
    : Control(frame)
{
    // A frame without height gets 31, the least height sizeThatFits answers.
    if (frame.height() <= 0)
        setFrame(Rect(frame.origin, Size(frame.width(), 31)));
}

std::optional<View::AccessibilityValue> Slider::accessibilityValue() const
{
    return AccessibilityValue { m_minimum, m_maximum, m_value, 0 };
}

// setValue sends nothing, so the event is sent here, whether or not the slider is continuous.
void Slider::setAccessibilityValue(double value)
{
    setValue(value);
    sendActionsForControlEvents(ControlEventValueChanged);
}

// The value changes at once and only the drawn thumb glides. An animated call needs the slider to
// be owned by a shared_ptr, because of shared_from_this.
void Slider::setValue(double value, bool animated)
{
    // The upper bound is kept from falling below the lower one, as std::clamp requires.
    value = std::clamp(value, m_minimum, std::max(m_minimum, m_maximum));
    if (m_animation)
        m_animation->invalidate();
    m_value = value;
    if (!animated) {
        m_shownValue = value;
        setNeedsDisplay();
        return;
    }
    // Starting from the shown value keeps the thumb from jumping when a new animation replaces one
    // halfway.
    double from = m_shownValue;
    double start = Clock::timeNow();
    std::weak_ptr<View> weak = shared_from_this();
    m_animation = Timer::scheduled(1.0 / 60, true, [this, weak, from, value, start](Timer& timer) {
        // The timer may fire after the slider is gone, so the weak pointer is checked before a
        // member is touched.
        if (weak.expired()) {
            timer.invalidate();
            return;
        }
        double t = std::clamp((Clock::timeNow() - start) / 0.25, 0.0, 1.0);
        // Eases out over a quarter of a second: at half the time, t = 0.5 gives 1 - 0.25 = 0.75 of
        // the distance.
        m_shownValue = from + (value - from) * (1 - (1 - t) * (1 - t));
        setNeedsDisplay();
        if (t >= 1)
            timer.invalidate();
    });
}

// The path for touches. Unlike setValue it reports the change, but only when the clamped value
// differs, so dragging on past an end sends nothing more.
void Slider::applyValue(double value)
{
    value = std::clamp(value, m_minimum, std::max(m_minimum, m_maximum));
    if (m_animation)
        m_animation->invalidate();
    bool changed = value != m_value;
    m_value = m_shownValue = value;
    setNeedsDisplay();
    if (changed && m_continuous)
        sendActionsForControlEvents(ControlEventValueChanged);
}

// The limits push each other: in a range of 0 to 1, a minimum of 5 makes the maximum 5 too, and
// setValue then brings the value to 5. As setValue clamps to the range of the moment, widen the
// range before setting a value beyond it.
void Slider::setMinimumValue(double value)
{
    m_minimum = value;
    m_maximum = std::max(m_maximum, value);
    setValue(m_value);
}

void Slider::setMaximumValue(double value)
{
    m_maximum = value;
    m_minimum = std::min(m_minimum, value);
    setValue(m_value);
}

void Slider::setThumbImage(ImagePtr image, unsigned state)
{
    m_thumbImages[state] = std::move(image);
    setNeedsDisplay();
}

ImagePtr Slider::thumbImageForState(unsigned state) const
{
    return stateImage(m_thumbImages, state);
}

void Slider::setMinimumTrackImage(ImagePtr image, unsigned state)
{
    m_minimumTrackImages[state] = std::move(image);
    setNeedsDisplay();
}

ImagePtr Slider::minimumTrackImageForState(unsigned state) const
{
    return stateImage(m_minimumTrackImages, state);
}

void Slider::setMaximumTrackImage(ImagePtr image, unsigned state)
{
    m_maximumTrackImages[state] = std::move(image);
    setNeedsDisplay();
}

ImagePtr Slider::maximumTrackImageForState(unsigned state) const
{
    return stateImage(m_maximumTrackImages, state);
}

void Slider::setMinimumValueImage(ImagePtr image)
{
    m_minimumValueImage = std::move(image);
    setNeedsDisplay();
}

void Slider::setMaximumValueImage(ImagePtr image)
{
    m_maximumValueImage = std::move(image);
    setNeedsDisplay();
}

void Slider::setMinimumTrackTintColor(std::optional<Color> color)
{
    m_minimumTrackTint = color;
    setNeedsDisplay();
}

void Slider::setMaximumTrackTintColor(std::optional<Color> color)
{
    m_maximumTrackTint = color;
    setNeedsDisplay();
}

void Slider::setThumbTintColor(std::optional<Color> color)
{
    m_thumbTint = color;
    setNeedsDisplay();
}

Size Slider::thumbSize() const
{
    if (auto image = currentThumbImage())
        return image->size();
    return Size(28, 28);
}

Rect Slider::minimumValueImageRectForBounds(const Rect& b) const
{
    if (!m_minimumValueImage)
        return Rect(b.x(), b.midY(), 0, 0);
    Size s = m_minimumValueImage->size();
    return Rect(b.x(), b.midY() - s.height / 2, s.width, s.height);
}

Rect Slider::maximumValueImageRectForBounds(const Rect& b) const
{
    if (!m_maximumValueImage)
        return Rect(b.maxX(), b.midY(), 0, 0);
    Size s = m_maximumValueImage->size();
    return Rect(b.maxX() - s.width, b.midY() - s.height / 2, s.width, s.height);
}

// The track fills the room between the two images, less a gap of 4 beside each. In bounds from 0
// to 200, a minimum image 20 wide and no maximum image give a track from 24 to 200. The minimum
// track image sets the height for both sides.
Rect Slider::trackRectForBounds(const Rect& b) const
{
    double left = minimumValueImageRectForBounds(b).maxX() + (m_minimumValueImage ? 4 : 0);
    double right = maximumValueImageRectForBounds(b).minX() - (m_maximumValueImage ? 4 : 0);
    double height = 2;
    if (auto image = minimumTrackImageForState(state()))
        height = image->size().height;
    return Rect(left, b.midY() - height / 2, std::max(0.0, right - left), height);
}

// The thumb's edges, not its centre, stop at the ends of the track. On a track from 0 to 200 with
// a thumb 28 wide, a fraction of 0.5 gives x = 0.5 * 172 = 86 and a centre of 100. An empty range
// puts the thumb at the left.
Rect Slider::thumbRectForBounds(const Rect& b, const Rect& track, double value) const
{
    Size s = thumbSize();
    double span = m_maximum - m_minimum;
    double fraction = span > 0 ? (value - m_minimum) / span : 0;
    double x = track.x() + fraction * std::max(0.0, track.width() - s.width);
    return Rect(x, b.midY() - s.height / 2, s.width, s.height);
}

Size Slider::sizeThatFits(Size size) const
{
    return Size(size.width > 0 ? size.width : 118, std::max(31.0, thumbSize().height));
}

// Takes x as the thumb's centre, hence the half thumb taken off: on a track from 0 to 200 with a
// thumb 28 wide, x = 100 gives (100 - 14) / 172 = 0.5.
double Slider::valueForX(double x) const
{
    Rect track = trackRectForBounds(bounds());
    double travel = track.width() - thumbSize().width;
    if (travel <= 0)
        return m_minimum;
    double fraction = std::clamp((x - track.x() - thumbSize().width / 2) / travel, 0.0, 1.0);
    return m_minimum + fraction * (m_maximum - m_minimum);
}

// m_grabOffset is how far from the thumb's centre the finger landed. A touch 5 to the right stores
// 5, which later moves subtract, so the thumb does not jump to the finger. Touches up to 10
// outside the thumb still count as holding it.
bool Slider::beginTrackingWithTouch(const Touch& touch, const Event*)
{
    Rect b = bounds();
    Rect thumb = thumbRectForBounds(b, trackRectForBounds(b), m_value);
    Point p = touch.locationInView(this);
    // The finger takes the thumb where it holds it; elsewhere on the track the thumb jumps under it.
    if (thumb.insetBy(-10, -10).contains(p))
        m_grabOffset = p.x - thumb.midX();
    else {
        m_grabOffset = 0;
        applyValue(valueForX(p.x));
    }
    return true;
}

bool Slider::continueTrackingWithTouch(const Touch& touch, const Event*)
{
    applyValue(valueForX(touch.locationInView(this).x - m_grabOffset));
    return true;
}

// A null touch leaves the value as it was. A slider that is not continuous reports here, once for
// the drag, even if the value ended where it began.
void Slider::endTrackingWithTouch(const Touch* touch, const Event*)
{
    if (touch)
        applyValue(valueForX(touch->locationInView(this).x - m_grabOffset));
    if (!m_continuous)
        sendActionsForControlEvents(ControlEventValueChanged);
}

void Slider::drawRect(const Rect&)
{
    auto* ctx = currentContext();
    if (!ctx)
        return;
    Rect b = bounds();
    unsigned s = state();
    if (!isEnabled())
        ctx->setAlpha(0.5);
    if (m_minimumValueImage)
        ctx->drawImage(*m_minimumValueImage, minimumValueImageRectForBounds(b));
    if (m_maximumValueImage)
        ctx->drawImage(*m_maximumValueImage, maximumValueImageRectForBounds(b));
    Rect track = trackRectForBounds(b);
    // Uses the shown value, so the thumb and the split follow a running animation.
    Rect thumb = thumbRectForBounds(b, track, m_shownValue);
    double split = thumb.midX();
    Rect minPart(track.x(), track.y(), split - track.x(), track.height());
    Rect maxPart(split, track.y(), track.maxX() - split, track.height());
    auto minImage = minimumTrackImageForState(s);
    auto maxImage = maximumTrackImageForState(s);
    // The image is drawn over the whole track and clipped at the thumb's centre, so moving the
    // thumb uncovers more of it instead of stretching it.
    if (minImage) {
        ctx->save();
        ctx->clipToRect(minPart);
        ctx->drawImage(*minImage, track);
        ctx->restore();
    } else {
        ctx->setFillColor(m_minimumTrackTint.value_or(effectiveTintColor()));
        ctx->fillPath(Path::roundedRect(minPart, track.height() / 2));
    }
    if (maxImage) {
        ctx->save();
        ctx->clipToRect(maxPart);
        ctx->drawImage(*maxImage, track);
        ctx->restore();
    } else {
        ctx->setFillColor(m_maximumTrackTint.value_or(Color::fromHex(0xb7b7b7)));
        ctx->fillPath(Path::roundedRect(maxPart, track.height() / 2));
    }
    // A thumb image replaces the drawn circle along with its shadow and tint.
    if (auto image = currentThumbImage()) {
        ctx->drawImage(*image, thumb);
        return;
    }
    ctx->save();
    ctx->setShadow(Point(0, 2), 3, Color(0, 0, 0, 0.25));
    ctx->setFillColor(m_thumbTint.value_or(Color::white()));
    ctx->fillEllipse(thumb.insetBy(0.5, 0.5));
    ctx->restore();
}

}

namespace zx {

namespace layout {

    namespace {

        // Entries go through the public setters, so clamping and redrawing work as they do from
        // code.
        SetterTable<Slider> sliderSetters()
        {
            return {
                { "minimumValue",
                    [](Slider& v, const json& x) { return number(x, [&](double d) { v.setMinimumValue(d); }); } },
                { "maximumValue",
                    [](Slider& v, const json& x) { return number(x, [&](double d) { v.setMaximumValue(d); }); } },
                { "value", [](Slider& v, const json& x) { return number(x, [&](double d) { v.setValue(d); }); } },
                { "continuous",
                    [](Slider& v, const json& x) { return boolean(x, [&](bool b) { v.setContinuous(b); }); } },
                { "thumbImage", imagesByState<Slider>(&Slider::setThumbImage) },
                { "minimumTrackImage", imagesByState<Slider>(&Slider::setMinimumTrackImage) },
                { "maximumTrackImage", imagesByState<Slider>(&Slider::setMaximumTrackImage) },
                { "minimumValueImage",
                    [](Slider& v, const json& x) {
                        return read(x, LayoutValues::image, [&](auto i) { v.setMinimumValueImage(i); });
                    } },
                { "maximumValueImage",
                    [](Slider& v, const json& x) {
                        return read(x, LayoutValues::image, [&](auto i) { v.setMaximumValueImage(i); });
                    } },
                { "minimumTrackTintColor",
                    [](Slider& v, const json& x) { return color(x, [&](auto c) { v.setMinimumTrackTintColor(c); }); } },
                { "maximumTrackTintColor",
                    [](Slider& v, const json& x) { return color(x, [&](auto c) { v.setMaximumTrackTintColor(c); }); } },
                { "thumbTintColor",
                    [](Slider& v, const json& x) { return color(x, [&](auto c) { v.setThumbTintColor(c); }); } },
            };
        }

    } // namespace

} // namespace layout

void Slider::declareLayoutClass(ViewClassRegistry& registry)
{
    using namespace layout;
    registry.registerClass<Slider>(
        "Slider", table<Slider>(sliderSetters()), controlAction(ControlEventValueChanged), "Control");
}

} // namespace zx
