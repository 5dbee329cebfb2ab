#pragma once

#include "platform/ui/Slider.h"

#include <memory>
#include <optional>
#include <vector>

// The scrubber under the chart's footer: a slider whose track is a thick
// rounded bar in a selected and an unselected colour with short marks at
// fixed percentages of its width. The chart moves its thumb.
class UILineChartSliderView : public zx::Slider {
public:
    explicit UILineChartSliderView(const zx::Rect& frame = {});
    static std::shared_ptr<UILineChartSliderView> create(const zx::Rect& frame = {})
    {
        return std::make_shared<UILineChartSliderView>(frame);
    }

    zx::Color markColor() const { return m_markColor; }
    void setMarkColor(const zx::Color& color) { m_markColor = color, invalidateTracks(); }
    float markWidth() const { return m_markWidth; }
    void setMarkWidth(float width) { m_markWidth = width, invalidateTracks(); }
    const std::vector<double>& markPositions() const { return m_markPositions; }
    void setMarkPositions(std::vector<double> positions) { m_markPositions = std::move(positions), invalidateTracks(); }
    zx::Color selectedBarColor() const { return m_selectedBarColor; }
    void setSelectedBarColor(const zx::Color& color) { m_selectedBarColor = color, invalidateTracks(); }
    zx::Color unselectedBarColor() const { return m_unselectedBarColor; }
    void setUnselectedBarColor(const zx::Color& color) { m_unselectedBarColor = color, invalidateTracks(); }
    const zx::ImagePtr& handlerImage() const { return m_handlerImage; }
    void setHandlerImage(zx::ImagePtr image) { m_handlerImage = std::move(image), invalidateTracks(); }
    const std::optional<zx::Color>& handlerColor() const { return m_handlerColor; }
    void setHandlerColor(std::optional<zx::Color> color) { m_handlerColor = color, invalidateTracks(); }

protected:
    // The track images are painted when the size or a property changed, not
    // in every drawing pass: setting them asks for another pass.
    void layoutSubviews() override;

private:
    void invalidateTracks();
    void paintTracks();

    zx::Color m_markColor { zx::Color(106 / 255.0, 106 / 255.0, 124 / 255.0, 0.7) };
    float m_markWidth { 1.0 };
    std::vector<double> m_markPositions { 10, 20, 30, 40, 50, 60, 70, 80, 90, 100 };
    zx::Color m_selectedBarColor { zx::Color(179 / 255.0, 179 / 255.0, 193 / 255.0, 0.8) };
    zx::Color m_unselectedBarColor { zx::Color(55 / 255.0, 55 / 255.0, 94 / 255.0, 0.8) };
    zx::ImagePtr m_handlerImage;
    std::optional<zx::Color> m_handlerColor;
    bool m_tracksValid { false };
    zx::Size m_paintedSize;
};
