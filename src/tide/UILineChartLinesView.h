#pragma once

#include "tide/UIGraphFillLayer.h"
#include "tide/UILineChartLinesViewDelegate.h"
#include "tide/UILineLayer.h"

#include "platform/gfx/Path.h"
#include "platform/views/View.h"

#include <cstdint>
#include <memory>

// Strokes each line of the chart and fills the area under it. Only every
// tenth point of a line becomes a vertex, which keeps the paths of the tide
// graph's long one-value-per-minute lines short. Layers are reused by tag.
class UILineChartLinesView : public zx::View {
public:
    explicit UILineChartLinesView(const zx::Rect& frame = {});
    static std::shared_ptr<UILineChartLinesView> create(const zx::Rect& frame = {})
    {
        return std::make_shared<UILineChartLinesView>(frame);
    }

    UILineChartLinesViewDelegate* delegate() const { return m_delegate; }
    void setDelegate(UILineChartLinesViewDelegate* delegate) { m_delegate = delegate; }
    int32_t selectedLineIndex() const { return m_selectedLineIndex; }
    void setSelectedLineIndex(int32_t index, bool animated);
    void setSelectedLineIndex(int32_t index) { setSelectedLineIndex(index, false); }

    // Builds the line and fill layers from the delegate's lines now.
    void reloadData();
    UILineLayer* lineLayerForLineIndex(uint32_t index) const;
    UIGraphFillLayer* fillLayerForLineIndex(uint32_t index) const;

    // The path of one sorted line: every tenth point, hidden ones passed
    // over, smooth steep turns as curves. firstX and lastX receive the x of the
    // first and the last vertex (0 without one).
    static zx::Path linePath(
        const UILineChartLine& sorted, bool smooth, float padding, double height, double& firstX, double& lastX);

protected:
    void layoutSubviews() override;

private:
    void drawLine(const UILineChartLine& points, uint32_t index, float padding);

    UILineChartLinesViewDelegate* m_delegate { nullptr };
    int32_t m_selectedLineIndex { -1 };
    zx::Size m_drawnSize;
};
