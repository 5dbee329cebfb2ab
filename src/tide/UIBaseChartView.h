#pragma once

#include "tide/UIChartViewDataSource.h"
#include "tide/UIChartViewDelegate.h"

#include "platform/views/View.h"

#include <cstdint>
#include <functional>
#include <memory>

// What every chart shares: its data source and delegate (not owned), the four
// attached views (header above the plotting area, footer and slider below it,
// value column at the left), the paddings around the plotting area, an
// optional fixed value range and the chart's state (0 lines shown, 1 hidden).
// The attached views are subviews of the chart while attached; replacing one
// takes the old one off the screen.
class UIBaseChartView : public zx::View {
public:
    explicit UIBaseChartView(const zx::Rect& frame = {});

    UIChartViewDataSource* dataSource() const { return m_dataSource; }
    UIChartViewDelegate* delegate() const { return m_delegate; }

    zx::View* headerView() const { return m_headerView.get(); }
    zx::View* footerView() const { return m_footerView.get(); }
    zx::View* labelView() const { return m_labelView.get(); }
    zx::View* sliderView() const { return m_sliderView.get(); }
    void setHeaderView(std::shared_ptr<zx::View> view);
    void setFooterView(std::shared_ptr<zx::View> view);
    // A slider view that is a slider stops taking touches: the chart moves it through its own gestures.
    void setSliderView(std::shared_ptr<zx::View> view);
    // Goes directly below the header view when one is attached.
    void setLabelView(std::shared_ptr<zx::View> view);

    float headerPadding() const { return m_headerPadding; }
    void setHeaderPadding(float padding) { m_headerPadding = padding; }
    float footerPadding() const { return m_footerPadding; }
    void setFooterPadding(float padding) { m_footerPadding = padding; }

    // The fixed ends of the value range; the line chart merges them with its data.
    virtual float minimumValue() { return m_minimumValue; }
    virtual float maximumValue() { return m_maximumValue; }
    float fixedMinimumValue() const { return m_minimumValue; }
    float fixedMaximumValue() const { return m_maximumValue; }
    void setMinimumValue(float value);
    void setMaximumValue(float value);
    bool hasMinimumValue() const { return m_hasMinimumValue; }
    bool hasMaximumValue() const { return m_hasMaximumValue; }
    void resetMinimumValue() { m_hasMinimumValue = false; }
    void resetMaximumValue() { m_hasMaximumValue = false; }

    int32_t state() const { return m_state; }
    void setState(int32_t state) { setState(state, false); }
    void setState(int32_t state, bool animated) { setState(state, animated, {}); }
    void setState(int32_t state, bool animated, std::function<void()> callback)
    {
        setState(state, animated, false, std::move(callback));
    }
    // The base stores the state (unless unchanged and not forced) and never runs the callback.
    virtual void setState(int32_t state, bool animated, bool force, std::function<void()> callback);

    virtual void reloadData() { }
    virtual void validateHeaderAndFooterHeights() { }

protected:
    // Run once by the constructor; subclasses extend their own set-up after it.
    void constructChartView();
    void setDataSourceBase(UIChartViewDataSource* dataSource) { m_dataSource = dataSource; }
    void setDelegateBase(UIChartViewDelegate* delegate) { m_delegate = delegate; }

private:
    void attach(std::shared_ptr<zx::View>& slot, std::shared_ptr<zx::View> view, bool belowHeader);

    UIChartViewDataSource* m_dataSource { nullptr };
    UIChartViewDelegate* m_delegate { nullptr };
    std::shared_ptr<zx::View> m_headerView;
    std::shared_ptr<zx::View> m_footerView;
    std::shared_ptr<zx::View> m_labelView;
    std::shared_ptr<zx::View> m_sliderView;
    float m_headerPadding { 0 };
    float m_footerPadding { 0 };
    float m_minimumValue { 0 };
    float m_maximumValue { 0 };
    bool m_hasMinimumValue { false };
    bool m_hasMaximumValue { false };
    int32_t m_state { 0 };
};
