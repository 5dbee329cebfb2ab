#pragma once

#include "platform/ui/CarouselDelegate.h"
#include "platform/views/View.h"

#include <memory>
#include <vector>

namespace zx {

class ViewClassRegistry;

class PanGestureRecognizer;

enum class CarouselType {
    Linear = 0,
    CoverFlow = 7,
};

// A row of item views that the user drags sideways, one item at a time in
// the middle. In the cover-flow style the middle item faces the viewer at
// full size and the others stand turned (narrowed and smaller) at either side,
// the nearest in front. Every item view is kept while the items are loaded.
class Carousel : public View {
public:
    // The class as a layout file names it, with the properties the file may set.
    static void declareLayoutClass(ViewClassRegistry& registry);
    static constexpr double kScrollDuration = 0.4;

    explicit Carousel(const Rect& frame = {});
    ~Carousel() override;
    static std::shared_ptr<Carousel> create(const Rect& frame) { return std::make_shared<Carousel>(frame); }

    CarouselType type() const { return m_type; }
    void setType(CarouselType type);
    CarouselDataSource* dataSource() const { return m_dataSource; }
    void setDataSource(CarouselDataSource* dataSource);
    CarouselDelegate* delegate() const { return m_delegate; }
    void setDelegate(CarouselDelegate* delegate);

    void reloadData();
    int numberOfItems() const { return int(m_items.size()); }
    View* itemViewAtIndex(int index) const;
    int indexOfItemView(const View* view) const;
    View* currentItemView() const { return itemViewAtIndex(m_currentIndex); }

    int currentItemIndex() const { return m_currentIndex; }
    // Moves to the item at once.
    void setCurrentItemIndex(int index) { scrollToItemAtIndex(index, false); }
    void scrollToItemAtIndex(int index, bool animated);
    // The position in items: 2.5 is half-way between items 2 and 3.
    double scrollOffset() const { return m_scrollOffset; }
    void setScrollOffset(double offset);
    double itemWidth() const;
    bool isDragging() const { return m_dragging; }

    void setFrame(const Rect& frame) override;

protected:
    void layoutSubviews() override;
    void touchesBegan(const TouchSet& touches, const Event* event) override { }
    void touchesEnded(const TouchSet& touches, const Event* event) override;

private:
    double option(CarouselOption option, double defaultValue) const;
    bool wraps() const;
    // The item's distance from the middle, in items (the shorter way round when wrapping).
    double offsetOfItem(int index) const;
    void placeItems();
    void moveTo(double offset);
    void handlePan(PanGestureRecognizer& pan);
    double clampOffset(double offset) const;

    CarouselType m_type { CarouselType::Linear };
    CarouselDataSource* m_dataSource { nullptr };
    CarouselDelegate* m_delegate { nullptr };
    std::vector<std::shared_ptr<View>> m_items;
    std::shared_ptr<View> m_content;
    std::shared_ptr<PanGestureRecognizer> m_pan;
    double m_scrollOffset { 0 };
    double m_dragStartOffset { 0 };
    int m_currentIndex { -1 };
    bool m_dragging { false };
};

}
