#pragma once

#include "platform/views/View.h"

#include <memory>
#include <optional>

// The bar that marks the selected time: solid in its colour at the bottom,
// fading out towards the top. Without a colour of its own it is white.
class UIChartVerticalSelectionView : public zx::View {
public:
    explicit UIChartVerticalSelectionView(const zx::Rect& frame = {});
    static std::shared_ptr<UIChartVerticalSelectionView> create(const zx::Rect& frame = {})
    {
        return std::make_shared<UIChartVerticalSelectionView>(frame);
    }

    const std::optional<zx::Color>& bgColor() const { return m_bgColor; }
    void setBgColor(std::optional<zx::Color> color);

protected:
    void drawRect(const zx::Rect& rect) override;

private:
    std::optional<zx::Color> m_bgColor;
};
