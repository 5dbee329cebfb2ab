#pragma once

#include "platform/ui/Control.h"
#include "platform/ui/TextAttributes.h"

#include <map>
#include <variant>

namespace zx {

class ViewClassRegistry;

enum class SegmentedControlStyle { Plain = 0, Bordered = 1, Bar = 2, Bezeled = 3 };

// A row of segments, each a title or an image; at most one is selected
// (noSegment for none). Lifting the finger on a segment selects it and sends
// value-changed when the selection changed. A momentary control shows no
// lasting selection and sends value-changed on every tap.
class SegmentedControl : public Control {
public:
    // The class as a layout file names it, with the properties the file may set.
    static void declareLayoutClass(ViewClassRegistry& registry);
    using Item = std::variant<std::string, ImagePtr>;
    static constexpr int noSegment = -1;

    explicit SegmentedControl(std::vector<Item> items = {});
    static std::shared_ptr<SegmentedControl> create(std::vector<Item> items = {})
    {
        return std::make_shared<SegmentedControl>(std::move(items));
    }

    size_t numberOfSegments() const { return m_segments.size(); }
    void insertSegmentWithTitle(const std::string& title, size_t index, bool animated = false);
    void insertSegmentWithImage(ImagePtr image, size_t index, bool animated = false);
    void removeSegmentAtIndex(size_t index, bool animated = false);
    void removeAllSegments();
    void setTitle(const std::string& title, size_t segment);
    std::string titleForSegmentAtIndex(size_t segment) const;
    void setImage(ImagePtr image, size_t segment);
    ImagePtr imageForSegmentAtIndex(size_t segment) const;
    // 0: an equal share of the width.
    void setWidth(double width, size_t segment);
    double widthForSegmentAtIndex(size_t segment) const;
    void setEnabled(bool enabled, size_t segment);
    bool isEnabledForSegmentAtIndex(size_t segment) const;
    using Control::setEnabled;

    int selectedSegmentIndex() const { return m_selected; }
    void setSelectedSegmentIndex(int index);
    // Selects the nearest enabled segment drawn step segments away (+1 the
    // next one to the right), as a tap on it would, sending value-changed;
    // false when there is none that way.
    bool selectNeighbour(int step);
    bool isMomentary() const { return m_momentary; }
    void setMomentary(bool momentary);
    // A momentary control that still stands for a choice kept elsewhere (a
    // style: each press picks one, none is drawn pressed) reads its selected
    // segment, the last chosen, as selected to a screen reader.
    bool readsChoiceAsSelected() const { return m_choiceReadAsSelected; }
    void setReadsChoiceAsSelected(bool reads) { m_choiceReadAsSelected = reads; }
    SegmentedControlStyle segmentedControlStyle() const { return m_style; }
    void setSegmentedControlStyle(SegmentedControlStyle style);
    // Sends value-changed at the end of every touch on a segment, selected before or not.
    bool sendsActionOnEveryTouchEnd() const { return m_everyTouchEnd; }
    void setSendsActionOnEveryTouchEnd(bool every) { m_everyTouchEnd = every; }
    void setTitleTextAttributes(const TextAttributes& attributes, unsigned state = ControlStateNormal);
    TextAttributes titleTextAttributesForState(unsigned state) const;

    // The segment a point of the control lies in, or noSegment.
    int segmentAtPoint(Point p) const;
    Rect rectForSegmentAtIndex(size_t segment) const;
    // The segment shown highlighted under the finger, or noSegment.
    int highlightedSegmentIndex() const { return m_pressed; }
    Size sizeThatFits(Size size) const override;
    // Read as a list of page tabs (SegmentElement), named by the tab it has
    // selected; one stop for Tab, the arrows step it (selectNeighbour).
    AccessibilityRole accessibilityRole() const override { return AccessibilityRole::PageTabList; }
    std::string accessibilityText() const override;

protected:
    void layoutSubviews() override;
    void drawRect(const Rect& rect) override;
    bool beginTrackingWithTouch(const Touch& touch, const Event* event) override;
    bool continueTrackingWithTouch(const Touch& touch, const Event* event) override;
    void endTrackingWithTouch(const Touch* touch, const Event* event) override;
    void cancelTrackingWithEvent(const Event* event) override;
    bool highlightsWhileTracking() const override { return false; }

private:
    struct Segment {
        Item item;
        double width { 0 };
        bool enabled { true };
    };
    void insertSegment(Item item, size_t index);
    // One element per segment, over it, for the screen reader.
    void syncElements();
    // Tells the reader when the selected segment is another than `before`.
    void tellSelection(int before);
    void drawSegment(GraphicsContext& ctx, size_t index, bool selected);

    std::vector<Segment> m_segments;
    int m_selected { noSegment };
    int m_pressed { noSegment };
    bool m_pressedShown { false };
    bool m_momentary { false };
    bool m_choiceReadAsSelected { false };
    bool m_everyTouchEnd { false };
    SegmentedControlStyle m_style { SegmentedControlStyle::Plain };
    std::map<unsigned, TextAttributes> m_titleAttributes;
    std::vector<std::shared_ptr<View>> m_elements;
};

}
