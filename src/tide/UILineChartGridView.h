#pragma once

#include "platform/gfx/Size.h"
#include "platform/views/View.h"

#include <cstdint>
#include <memory>
#include <vector>

// The dashed horizontal grid over the chart, at the heights of the value
// column's ticks; the ranges mean what they mean in the value column.
class UILineChartGridView : public zx::View {
public:
    explicit UILineChartGridView(const zx::Rect& frame = {});
    static std::shared_ptr<UILineChartGridView> create(const zx::Rect& frame = {})
    {
        return std::make_shared<UILineChartGridView>(frame);
    }

    zx::Color footerSeparatorColor() const { return m_footerSeparatorColor; }
    void setFooterSeparatorColor(const zx::Color& color);
    int32_t sectionCount() const { return m_sectionCount; }
    void setSectionCount(int32_t count);
    zx::Size dataRange() const { return m_dataRange; }
    void setDataRange(zx::Size range) { m_dataRange = range; }
    zx::Size graphRange() const { return m_graphRange; }
    void setGraphRange(zx::Size range) { m_graphRange = range; }

    // The heights of the grid lines drawn in rect; none without sections or range.
    std::vector<double> lineYs(const zx::Rect& rect) const;

protected:
    void drawRect(const zx::Rect& rect) override;

private:
    zx::Color m_footerSeparatorColor { zx::Color::white() };
    int32_t m_sectionCount { 0 };
    zx::Size m_dataRange;
    zx::Size m_graphRange;
};
