#pragma once

#include "tide/UILineChartDotsViewDelegate.h"

#include "platform/views/View.h"

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

// Places one marker per shown value of the chart's lines: a view of the data
// source's own, placed by its tag (1 centred on the point, 2 ending at it, 0
// starting at it and kept inside the view), or a plain round dot. The chart
// keeps two: the front layer (type 1) and the back layer (type 2).
class UILineChartDotsView : public zx::View {
public:
    // Per line, the markers in value order (hidden values skipped); nullptr
    // stands for a value that asked for no dot.
    using DotViews = std::map<uint32_t, std::vector<std::shared_ptr<zx::View>>>;

    explicit UILineChartDotsView(const zx::Rect& frame = {});
    static std::shared_ptr<UILineChartDotsView> create(const zx::Rect& frame = {})
    {
        return std::make_shared<UILineChartDotsView>(frame);
    }

    UILineChartDotsViewDelegate* delegate() const { return m_delegate; }
    void setDelegate(UILineChartDotsViewDelegate* delegate) { m_delegate = delegate; }
    int32_t m_edlLayerType() const { return m_edlLayerType_; }
    void setM_edlLayerType(int32_t type) { m_edlLayerType_ = type; }
    int32_t selectedLineIndex() const { return m_selectedLineIndex; }
    void setSelectedLineIndex(int32_t index, bool animated);
    void setSelectedLineIndex(int32_t index) { setSelectedLineIndex(index, false); }
    const DotViews& dotViewsDict() const { return m_dotViewsDict; }

    void reloadData();

private:
    void place(zx::View& view, zx::Point p, float padding) const;
    void recolour(int32_t selected);

    UILineChartDotsViewDelegate* m_delegate { nullptr };
    int32_t m_selectedLineIndex { -1 };
    int32_t m_edlLayerType_ { 0 };
    DotViews m_dotViewsDict;
};
