#pragma once

#include "platform/ui/BarButtonItem.h"
#include "platform/ui/BarStyle.h"
#include "platform/views/View.h"

#include <vector>

namespace zx {

class ViewClassRegistry;

// A bar of items laid out left to right; flexible spaces share what is left over.
class Toolbar : public View {
public:
    // The class as a layout file names it, with the properties the file may set.
    static void declareLayoutClass(ViewClassRegistry& registry);
    explicit Toolbar(const Rect& frame = {});
    static std::shared_ptr<Toolbar> create(const Rect& frame = {}) { return std::make_shared<Toolbar>(frame); }

    const std::vector<std::shared_ptr<BarButtonItem>>& items() const { return m_items; }
    void setItems(std::vector<std::shared_ptr<BarButtonItem>> items, bool animated = false);
    BarStyle barStyle() const { return m_barStyle; }
    void setBarStyle(BarStyle style);
    bool isTranslucent() const { return m_translucent; }
    void setTranslucent(bool translucent);
    std::optional<Color> tintColor() const { return m_tintColor; }
    void setTintColor(std::optional<Color> color);
    std::optional<Color> barTintColor() const { return m_barTintColor; }
    void setBarTintColor(std::optional<Color> color);
    void setBackgroundImage(ImagePtr image);

    // Where an item's view lies (empty for spaces and unknown items).
    Rect frameForItem(const BarButtonItem& item) const;
    Size sizeThatFits(Size size) const override { return Size(size.width > 0 ? size.width : 320, 44); }

protected:
    void layoutSubviews() override;
    void drawRect(const Rect& rect) override;

private:
    std::vector<std::shared_ptr<BarButtonItem>> m_items;
    std::vector<std::shared_ptr<View>> m_itemViews;
    BarStyle m_barStyle { BarStyle::Default };
    bool m_translucent { true };
    std::optional<Color> m_tintColor;
    std::optional<Color> m_barTintColor;
    ImagePtr m_backgroundImage;
};

}
