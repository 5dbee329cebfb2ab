/*
 * Lays out, draws and tracks a row of segments with at most one chosen, and mirrors them as child
 * elements for accessibility. Drawing, hit testing and the elements all take their geometry from
 * rectForSegmentAtIndex, so they cannot disagree. A touch is remembered in m_pressed and becomes
 * the choice only when it ends on the same segment. A choice made by touch or by selectNeighbour
 * sends ValueChanged and then the accessibility notices, while one set from code sends the notices
 * alone. Code that changes the number or widths of segments must call syncElements afterwards.
 */
#include "platform/ui/SegmentedControl.h"

#include "platform/ui/LayoutSetters.h"

#include "platform/ui/SegmentElement.h"
#include "platform/views/AccessibilityNotice.h"

#include "platform/gfx/GraphicsContext.h"
#include "platform/gfx/TextLayout.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace zx {

SegmentedControl::SegmentedControl(std::vector<Item> items)
    : Control(Rect(0, 0, 0, 29))
{
    for (auto& item : items)
        m_segments.push_back({ std::move(item) });
    // Fits the width to the items. With none, the frame stays zero wide and 29 high.
    if (!m_segments.empty())
        setFrame(Rect(0, 0, sizeThatFits({}).width, 29));
    // Segment widths derive from the bounds, so a resize must redraw the control and not stretch
    // the old picture.
    layer().setNeedsDisplayOnBoundsChange(true);
    syncElements();
}

// Brings the elements in line with the segments in number and frame. It adds and removes at the
// end only, because an element knows nothing but its index: when the first of three segments goes,
// the third element is dropped and the other two read the new titles at 0 and 1.
void SegmentedControl::syncElements()
{
    while (m_elements.size() > m_segments.size()) {
        m_elements.back()->removeFromSuperview();
        m_elements.pop_back();
    }
    while (m_elements.size() < m_segments.size()) {
        m_elements.push_back(std::make_shared<SegmentElement>(*this, m_elements.size()));
        addSubview(m_elements.back());
    }
    for (size_t i = 0; i < m_elements.size(); ++i)
        m_elements[i]->setFrame(rectForSegmentAtIndex(i));
}

void SegmentedControl::layoutSubviews()
{
    Control::layoutSubviews();
    // New bounds move the segments, so the elements' frames are renewed with each layout.
    syncElements();
}

// Call it after m_selected has been set, passing the value from before; if the two are equal
// nothing is sent. The name is announced too because accessibilityText is the chosen segment's
// title.
void SegmentedControl::tellSelection(int before)
{
    if (m_selected == before)
        return;
    AccessibilityNotice::selectionChanged(*this);
    AccessibilityNotice::nameChanged(*this);
}

void SegmentedControl::insertSegment(Item item, size_t index)
{
    // An index past the end appends.
    index = std::min(index, m_segments.size());
    m_segments.insert(m_segments.begin() + long(index), Segment { std::move(item) });
    // Keeps the choice on the same segment, not the same number. With 1 chosen, inserting at 1
    // moves the choice to 2, and inserting at 2 leaves it at 1.
    if (m_selected >= int(index))
        ++m_selected;
    setNeedsDisplay();
    syncElements();
}

// The unnamed flag is ignored here and in the two similar methods below; the change takes effect
// at once.
void SegmentedControl::insertSegmentWithTitle(const std::string& title, size_t index, bool)
{
    insertSegment(title, index);
}

void SegmentedControl::insertSegmentWithImage(ImagePtr image, size_t index, bool)
{
    insertSegment(std::move(image), index);
}

void SegmentedControl::removeSegmentAtIndex(size_t index, bool)
{
    if (index >= m_segments.size())
        return;
    m_segments.erase(m_segments.begin() + long(index));
    // Removing the chosen segment clears the choice; removing an earlier one shifts it down, so
    // with 2 chosen, removing 0 leaves 1. An index out of range has already returned above.
    if (m_selected == int(index))
        m_selected = noSegment;
    else if (m_selected > int(index))
        --m_selected;
    setNeedsDisplay();
    syncElements();
}

void SegmentedControl::removeAllSegments()
{
    m_segments.clear();
    m_selected = noSegment;
    setNeedsDisplay();
    syncElements();
}

void SegmentedControl::setTitle(const std::string& title, size_t segment)
{
    if (segment < m_segments.size())
        m_segments[segment].item = title;
    setNeedsDisplay();
}

// Returns an empty string both for an index out of range and for a segment that holds an image.
std::string SegmentedControl::titleForSegmentAtIndex(size_t segment) const
{
    if (segment >= m_segments.size())
        return {};
    auto* s = std::get_if<std::string>(&m_segments[segment].item);
    return s ? *s : std::string();
}

void SegmentedControl::setImage(ImagePtr image, size_t segment)
{
    if (segment < m_segments.size())
        m_segments[segment].item = std::move(image);
    setNeedsDisplay();
}

ImagePtr SegmentedControl::imageForSegmentAtIndex(size_t segment) const
{
    if (segment >= m_segments.size())
        return nullptr;
    auto* i = std::get_if<ImagePtr>(&m_segments[segment].item);
    return i ? *i : nullptr;
}

void SegmentedControl::setWidth(double width, size_t segment)
{
    // Zero, which negative widths also become, marks the segment as flexible: it shares the room
    // the fixed ones leave. The elements are synced because neighbours move as well.
    if (segment < m_segments.size())
        m_segments[segment].width = std::max(0.0, width);
    setNeedsDisplay();
    syncElements();
}

double SegmentedControl::widthForSegmentAtIndex(size_t segment) const
{
    return segment < m_segments.size() ? m_segments[segment].width : 0;
}

void SegmentedControl::setEnabled(bool enabled, size_t segment)
{
    if (segment < m_segments.size())
        m_segments[segment].enabled = enabled;
    setNeedsDisplay();
}

bool SegmentedControl::isEnabledForSegmentAtIndex(size_t segment) const
{
    // An index out of range counts as disabled.
    return segment < m_segments.size() && m_segments[segment].enabled;
}

// An index out of range clears the choice. No ValueChanged is sent, so an action handler can call
// this without triggering itself.
void SegmentedControl::setSelectedSegmentIndex(int index)
{
    if (index < noSegment || index >= int(m_segments.size()))
        index = noSegment;
    int before = std::exchange(m_selected, index);
    setNeedsDisplay();
    tellSelection(before);
}

void SegmentedControl::setMomentary(bool momentary)
{
    m_momentary = momentary;
    setNeedsDisplay();
}

void SegmentedControl::setSegmentedControlStyle(SegmentedControlStyle style)
{
    m_style = style;
    setNeedsDisplay();
}

void SegmentedControl::setTitleTextAttributes(const TextAttributes& attributes, unsigned state)
{
    m_titleAttributes[state] = attributes;
    setNeedsDisplay();
}

TextAttributes SegmentedControl::titleTextAttributesForState(unsigned state) const
{
    // Looks up the exact state only; falling back to the normal state's attributes is left to
    // drawSegment.
    auto it = m_titleAttributes.find(state);
    return it != m_titleAttributes.end() ? it->second : TextAttributes {};
}

// Adds up the widths before the segment. In bounds 300 wide with widths 60, 0 and 0, the share is
// (300 - 60) / 2 = 120, so the segments start at 0, 60 and 180. Fixed widths that exceed the
// bounds leave the flexible ones a share of 0 and run past the edge; if all are fixed and too
// narrow, the rest stays empty.
Rect SegmentedControl::rectForSegmentAtIndex(size_t segment) const
{
    if (segment >= m_segments.size())
        return {};
    Rect b = bounds();
    double fixed = 0;
    size_t flexible = 0;
    for (const auto& s : m_segments) {
        fixed += s.width;
        flexible += s.width == 0;
    }
    double share = flexible ? std::max(0.0, b.width() - fixed) / double(flexible) : 0;
    double x = b.x();
    for (size_t i = 0; i < segment; ++i)
        x += m_segments[i].width > 0 ? m_segments[i].width : share;
    double w = m_segments[segment].width > 0 ? m_segments[segment].width : share;
    return Rect(x, b.y(), w, b.height());
}

// Returns noSegment for a point outside the bounds, and also for one in room that no segment
// covers.
int SegmentedControl::segmentAtPoint(Point p) const
{
    if (!bounds().contains(p))
        return noSegment;
    for (size_t i = 0; i < m_segments.size(); ++i)
        if (rectForSegmentAtIndex(i).contains(p))
            return int(i);
    return noSegment;
}

// Makes every segment as wide as the widest needs, plus 16: three segments with a widest content
// of 40 give 56 * 3 = 168. Widths set through setWidth play no part, nor does the offered size.
Size SegmentedControl::sizeThatFits(Size) const
{
    Font font = titleTextAttributesForState(ControlStateNormal).font.value_or(Font::systemFont(13));
    double widest = 0;
    for (size_t i = 0; i < m_segments.size(); ++i) {
        if (auto image = imageForSegmentAtIndex(i))
            widest = std::max(widest, image->size().width);
        else
            widest = std::max(widest, TextLayout::measure(titleForSegmentAtIndex(i), font).width);
    }
    return Size(std::ceil((widest + 16) * double(m_segments.size())), 29);
}

bool SegmentedControl::beginTrackingWithTouch(const Touch& touch, const Event*)
{
    int segment = segmentAtPoint(touch.locationInView(this));
    // A touch on a disabled segment is still tracked, since the method returns true, but with
    // nothing pressed its end has nothing to choose.
    if (segment != noSegment && !m_segments[size_t(segment)].enabled)
        segment = noSegment;
    m_pressed = segment;
    m_pressedShown = true;
    setNeedsDisplay();
    return true;
}

bool SegmentedControl::continueTrackingWithTouch(const Touch& touch, const Event*)
{
    // The pressed segment shows pressed only while the finger is over it.
    m_pressedShown = segmentAtPoint(touch.locationInView(this)) == m_pressed;
    setNeedsDisplay();
    return true;
}

void SegmentedControl::endTrackingWithTouch(const Touch* touch, const Event*)
{
    // Cleared before any return, so no segment stays drawn as pressed. A missing touch, or one
    // that ends off the pressed segment, leaves the choice as it was.
    int pressed = std::exchange(m_pressed, noSegment);
    setNeedsDisplay();
    if (!touch || pressed == noSegment)
        return;
    if (segmentAtPoint(touch->locationInView(this)) != pressed)
        return;
    // The new choice is stored before the action goes out, so a handler that asks for the selected
    // index gets the new one.
    int before = std::exchange(m_selected, pressed);
    // Touching the segment already chosen sends nothing, unless the control is momentary or set to
    // report every touch end.
    if (pressed != before || m_momentary || m_everyTouchEnd)
        sendActionsForControlEvents(ControlEventValueChanged);
    tellSelection(before);
}

std::string SegmentedControl::accessibilityText() const
{
    // The chosen segment's title, or an empty string while nothing is chosen.
    return m_selected == noSegment ? std::string() : titleForSegmentAtIndex(size_t(m_selected));
}

// Moves the choice in steps, passing over disabled segments, and does not wrap. With 0 chosen and
// 1 disabled, a step of 1 chooses 2. It returns false and changes nothing when it runs off the
// end.
bool SegmentedControl::selectNeighbour(int step)
{
    if (step == 0)
        return false;
    // Without a choice the walk starts just outside the row, so a step of 1 tries the first
    // segment and a step of -1 the last.
    int from = m_selected == noSegment ? (step > 0 ? -1 : int(m_segments.size())) : m_selected;
    for (int i = from + step; i >= 0 && i < int(m_segments.size()); i += step) {
        if (!m_segments[size_t(i)].enabled)
            continue;
        int before = std::exchange(m_selected, i);
        setNeedsDisplay();
        sendActionsForControlEvents(ControlEventValueChanged);
        tellSelection(before);
        return true;
    }
    return false;
}

void SegmentedControl::cancelTrackingWithEvent(const Event*)
{
    // Forgets the press alone; the choice is untouched and no action is sent.
    m_pressed = noSegment;
    setNeedsDisplay();
}

// Fills the segment's background, then draws its image or title. A segment both chosen and pressed
// is drawn as chosen.
void SegmentedControl::drawSegment(GraphicsContext& ctx, size_t index, bool selected)
{
    Rect r = rectForSegmentAtIndex(index);
    Color tint = effectiveTintColor();
    bool pressed = int(index) == m_pressed && m_pressedShown;
    if (selected) {
        ctx.setFillColor(tint);
        ctx.fillRect(r);
    } else if (pressed) {
        ctx.setFillColor(tint.withAlpha(0.2));
        ctx.fillRect(r);
    }
    unsigned state = selected ? ControlStateSelected : (pressed ? ControlStateHighlighted : ControlStateNormal);
    TextAttributes normal = titleTextAttributesForState(ControlStateNormal);
    TextAttributes attrs = titleTextAttributesForState(state);
    // The state's own colour comes first. Failing that, a chosen segment uses white to stand out
    // on the tint, and others use the normal state's colour and finally the tint.
    Color color = attrs.textColor.value_or(selected ? Color::white() : normal.textColor.value_or(tint));
    // Fades the content to 0.4 of its alpha if either the segment or the whole control is
    // disabled.
    if (!m_segments[index].enabled || !isEnabled())
        color = color.withAlpha(color.a * 0.4);
    if (auto image = imageForSegmentAtIndex(index)) {
        Size s = image->size();
        // Centres the image at its own size, without scaling it to the segment.
        Rect at(r.midX() - s.width / 2, r.midY() - s.height / 2, s.width, s.height);
        ctx.drawImage(*image->tinted(color), at);
        return;
    }
    Font font = attrs.font.value_or(normal.font.value_or(Font::systemFont(13)));
    TextLayout layout(titleForSegmentAtIndex(index), font);
    // Leaves 4 points on each side, matching the offset at which the text is drawn. The minimum of
    // 1 covers segments narrower than that margin.
    layout.setWidth(std::max(1.0, r.width() - 8));
    layout.setMaxLines(1);
    layout.setAlignment(TextAlignment::Center);
    layout.setLineBreakMode(LineBreakMode::TruncateTail);
    Size size = layout.size();
    // Saved and restored so that the shadow does not carry over to the segments drawn next.
    ctx.save();
    if (auto shadow = attrs.shadowColor ? attrs.shadowColor : normal.shadowColor) {
        // Colour and offset fall back separately, so a state may set one and take the other from
        // the normal state; (0, 1) is the last resort.
        Size o = attrs.shadowOffset.value_or(normal.shadowOffset.value_or(Size(0, 1)));
        ctx.setShadow(Point(o.width, o.height), 0, *shadow);
    }
    layout.draw(ctx, Point(r.x() + 4, r.midY() - size.height / 2), color);
    ctx.restore();
}

void SegmentedControl::drawRect(const Rect&)
{
    auto* ctx = currentContext();
    if (!ctx || m_segments.empty())
        return;
    // The half point inset puts the 1 wide outline wholly inside the bounds.
    Rect b = bounds().insetBy(0.5, 0.5);
    double radius = m_style == SegmentedControlStyle::Bar ? 3 : 4;
    Path outline = Path::roundedRect(b, radius);
    ctx->save();
    // Keeps the square fills within the rounded corners. The clip is lifted before the outline is
    // stroked, since it would cut away the outer half of that line.
    ctx->clip(outline);
    // A momentary control never draws a segment as chosen, even though m_selected still records
    // the last one.
    for (size_t i = 0; i < m_segments.size(); ++i)
        drawSegment(*ctx, i, !m_momentary && int(i) == m_selected);
    ctx->restore();
    Color tint = effectiveTintColor();
    ctx->setStrokeColor(tint);
    ctx->setLineWidth(1);
    ctx->strokePath(outline);
    // Starts at 1 because a line stands at the left edge of each segment but the first. Rounding
    // before adding a half places it on the half point, as with the outline: an edge at 106.67
    // gives 107.5.
    for (size_t i = 1; i < m_segments.size(); ++i) {
        double x = std::round(rectForSegmentAtIndex(i).x()) + 0.5;
        ctx->strokeLine(Point(x, b.y()), Point(x, b.maxY()));
    }
}

}

namespace zx {

namespace layout {

    namespace {

        // Segments: titles, or { "image": name }, with optional widths and enabled flags.
        std::shared_ptr<View> makeSegmentedControl(const Rect& frame, const json& properties)
        {
            std::vector<SegmentedControl::Item> items;
            auto it = properties.find("items");
            if (it != properties.end() && it->is_array()) {
                for (const auto& item : *it) {
                    if (item.is_string())
                        items.emplace_back(item.get<std::string>());
                    else if (item.is_object() && item.contains("image"))
                        items.emplace_back(LayoutValues::image(item["image"]).value_or(nullptr));
                }
            }
            auto control = std::make_shared<SegmentedControl>(std::move(items));
            // Without a frame in the layout the control keeps the size its items gave it.
            if (!frame.isEmpty())
                control->setFrame(frame);
            return control;
        }

        SetterTable<SegmentedControl> segmentedSetters()
        {
            // Static so that the setter below can read it without capturing it.
            static const std::map<std::string, SegmentedControlStyle> styles {
                { "plain", SegmentedControlStyle::Plain },
                { "bordered", SegmentedControlStyle::Bordered },
                { "bar", SegmentedControlStyle::Bar },
                { "bezeled", SegmentedControlStyle::Bezeled },
            };
            // Only checks the value and changes nothing, because makeSegmentedControl has already
            // used the items to build the control.
            auto items = [](SegmentedControl&, const json& x) {
                return x.is_array() && std::all_of(x.begin(), x.end(), [](const json& i) {
                    return i.is_string() || (i.is_object() && i.contains("image") && LayoutValues::image(i["image"]));
                });
            };
            return {
                { "items", items },
                { "selectedSegmentIndex",
                    [](SegmentedControl& v, const json& x) {
                        return integer(x, [&](int i) { v.setSelectedSegmentIndex(i); });
                    } },
                { "momentary",
                    [](SegmentedControl& v, const json& x) { return boolean(x, [&](bool b) { v.setMomentary(b); }); } },
                { "sendsActionOnEveryTouchEnd",
                    [](SegmentedControl& v, const json& x) {
                        return boolean(x, [&](bool b) { v.setSendsActionOnEveryTouchEnd(b); });
                    } },
                { "segmentedControlStyle",
                    [](SegmentedControl& v, const json& x) {
                        return named(x, styles, [&](auto s) { v.setSegmentedControlStyle(s); });
                    } },
                { "titleTextAttributes",
                    [](SegmentedControl& v, const json& x) {
                        return LayoutValues::perState(x, LayoutValues::textAttributes,
                            [&](const TextAttributes& a, unsigned s) { v.setTitleTextAttributes(a, s); });
                    } },
                { "segmentWidths",
                    [](SegmentedControl& v, const json& x) {
                        if (!x.is_array())
                            return false;
                        // Stops at the shorter of the list and the segments. Entries that are not
                        // numbers are passed over, so [80, null, 60] sets segments 0 and 2 and the
                        // result is still true.
                        for (size_t i = 0; i < x.size() && i < v.numberOfSegments(); ++i)
                            if (x[i].is_number())
                                v.setWidth(x[i].get<double>(), i);
                        return true;
                    } },
                { "enabledSegments",
                    [](SegmentedControl& v, const json& x) {
                        if (!x.is_array())
                            return false;
                        // Works like the widths above: entries that are not booleans leave their
                        // segment as it was.
                        for (size_t i = 0; i < x.size() && i < v.numberOfSegments(); ++i)
                            if (x[i].is_boolean())
                                v.setEnabled(x[i].get<bool>(), i);
                        return true;
                    } },
            };
        }

    } // namespace

} // namespace layout

void SegmentedControl::declareLayoutClass(ViewClassRegistry& registry)
{
    using namespace layout;
    // Registers a factory of its own, since the items have to be read from the properties before
    // the control is constructed.
    registry.registerClass("SegmentedControl",
        ViewClassRegistry::ViewClass { makeSegmentedControl, table<SegmentedControl>(segmentedSetters()),
            controlAction(ControlEventValueChanged), "Control", {} });
}

} // namespace zx
