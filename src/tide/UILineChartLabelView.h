#pragma once

#include "platform/gfx/Rect.h"
#include "platform/gfx/Size.h"
#include "platform/views/View.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// The value column at the chart's left edge: short ticks at its right edge
// and the level at each horizontal grid line, in metres or feet. dataRange is
// (lowest, highest) in metres, (0, 0) for none; graphRange is (top, height)
// of the plotting band in the view, ignored when either part is 0.
class UILineChartLabelView : public zx::View {
public:
    struct Label {
        std::string text;
        zx::Rect rect;
    };
    struct Tick {
        double y { 0 };
        double fromX { 0 };
        double toX { 0 };
    };

    explicit UILineChartLabelView(const zx::Rect& frame = {});
    static std::shared_ptr<UILineChartLabelView> create(const zx::Rect& frame = {})
    {
        return std::make_shared<UILineChartLabelView>(frame);
    }

    bool m_blShowFeet() const { return m_blShowFeet_; }
    void setShowFeet(bool feet);
    zx::Color footerSeparatorColor() const { return m_footerSeparatorColor; }
    void setFooterSeparatorColor(const zx::Color& color);
    int32_t sectionCount() const { return m_sectionCount; }
    void setSectionCount(int32_t count);
    zx::Size dataRange() const { return m_dataRange; }
    void setDataRange(zx::Size range) { m_dataRange = range; }
    zx::Size graphRange() const { return m_graphRange; }
    void setGraphRange(zx::Size range) { m_graphRange = range; }

    // The band the ticks and labels divide: rect, with graphRange's top and height when usable.
    static zx::Rect band(const zx::Rect& rect, zx::Size graphRange);
    std::vector<Tick> ticks(const zx::Rect& rect) const;
    std::vector<Label> labels(const zx::Rect& rect) const;

protected:
    void drawRect(const zx::Rect& rect) override;

private:
    bool m_blShowFeet_ { false };
    zx::Color m_footerSeparatorColor { zx::Color::white() };
    int32_t m_sectionCount { 0 };
    zx::Size m_dataRange;
    zx::Size m_graphRange;
};
