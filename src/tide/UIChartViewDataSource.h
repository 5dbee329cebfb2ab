#pragma once

class UIBaseChartView;

// What every chart asks its data source about the selection bar.
class UIChartViewDataSource {
public:
    virtual ~UIChartViewDataSource() = default;
    // The bar also covers the header padding and starts right under the header.
    virtual bool shouldExtendSelectionViewIntoHeaderPaddingForChartView(UIBaseChartView&) { return false; }
    // The bar's height also takes in the footer padding.
    virtual bool shouldExtendSelectionViewIntoFooterPaddingForChartView(UIBaseChartView&) { return false; }
};
