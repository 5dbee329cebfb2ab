#pragma once

#include "tide/UIBaseChartView.h"
#include "tide/UIChartVerticalSelectionView.h"
#include "tide/UILineChartDotsView.h"
#include "tide/UILineChartGridView.h"
#include "tide/UILineChartLinesView.h"
#include "tide/UILineChartViewDataSource.h"
#include "tide/UILineChartViewDelegate.h"
#include "tide/UITideCustomScrollView.h"

#include "platform/views/GestureRecognizerDelegate.h"
#include "platform/views/PanGestureRecognizer.h"
#include "platform/views/ScrollViewDelegate.h"
#include "platform/views/TapGestureRecognizer.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace zx {
class Slider;
class Timer;
}

// The chart the tide graph is drawn on. It asks its data source how many
// lines there are and how many values each has, asks its delegate for every
// value, and lays the points out over a horizontally scrolling plotting area
// sectionCount visible widths wide: the lowest value on the area's bottom
// edge, the highest on its top edge. A lines view strokes and fills the
// lines; a front dots view carries the value labels and the now point, a back
// one the sun and moon bands. Around the area it lays out the attached
// header, footer, value column and slider, the grid and the selection bar.
//
// Selection: the slider under the footer is the scrubber. The chart's pan
// and tap (inside the slider) move the thumb and select the value under it;
// 3 s after the last of them the selection ends. The plotting area and a
// scrolling footer always stay at the same offset.
class UILineChartView : public UIBaseChartView,
                        public UILineChartLinesViewDelegate,
                        public UILineChartDotsViewDelegate,
                        public zx::ScrollViewDelegate,
                        public zx::GestureRecognizerDelegate,
                        public UITideCustomScrollViewDelegate {
public:
    static constexpr uint32_t kNoIndex = 0xFFFFFFFFu;
    static constexpr double kDeselectionDelay = 3.0;

    explicit UILineChartView(const zx::Rect& frame = {});
    ~UILineChartView() override;
    static std::shared_ptr<UILineChartView> create(const zx::Rect& frame = {});

    UILineChartViewDataSource* dataSource() const { return m_lineDataSource; }
    void setDataSource(UILineChartViewDataSource* dataSource);
    UILineChartViewDelegate* delegate() const { return m_lineDelegate; }
    void setDelegate(UILineChartViewDelegate* delegate);
    UITideCustomScrollViewDelegate* delegateCustomScroll() const { return m_delegateCustomScroll; }
    void setDelegateCustomScroll(UITideCustomScrollViewDelegate* delegate) { m_delegateCustomScroll = delegate; }

    const UILineChartData& chartData() const { return m_chartData; }
    UITideCustomScrollView* linesScrollView() const { return m_linesScrollView.get(); }
    UILineChartLinesView* linesView() const { return m_linesView.get(); }
    UILineChartDotsView* dotsView() const { return m_dotsView.get(); }
    UILineChartDotsView* dotsViewBack() const { return m_dotsViewBack.get(); }
    UIChartVerticalSelectionView* verticalSelectionView() const { return m_verticalSelectionView.get(); }
    UILineChartGridView* gridView() const { return m_gridView.get(); }
    zx::PanGestureRecognizer& panGesture() const { return *m_pan; }
    zx::TapGestureRecognizer& tapGesture() const { return *m_tap; }

    int32_t sectionCount() const { return m_sectionCount; }
    void setSectionCount(int32_t count) { m_sectionCount = count; }
    bool showsVerticalSelection() const { return m_showsVerticalSelection; }
    void setShowsVerticalSelection(bool shows);
    bool showsLineSelection() const { return m_showsLineSelection; }
    void setShowsLineSelection(bool shows) { m_showsLineSelection = shows; }
    bool verticalSelectionViewVisible() const { return m_verticalSelectionViewVisible; }
    void setVerticalSelectionViewVisible(bool visible, bool animated);
    void setVerticalSelectionViewVisible(bool visible) { setVerticalSelectionViewVisible(visible, false); }

    // -1.0 marks an end not yet computed.
    float cachedMinHeight() const { return m_cachedMinHeight; }
    float cachedMaxHeight() const { return m_cachedMaxHeight; }
    float cachedMinHeightValue() const { return m_cachedMinHeightValue; }
    float cachedMaxHeightValue() const { return m_cachedMaxHeightValue; }

    // ---- Data and layout ----
    void reloadData() override;
    using UIBaseChartView::setState;
    void setState(int32_t state, bool animated, bool force, std::function<void()> callback) override;
    // The value range plotted: the data's, widened by the fixed ends when set.
    // Both ask the delegate for the data's range on first use after a reload.
    float minimumValue() override;
    float maximumValue() override;
    float normalizedHeightForRawHeight(float value);
    float availableHeight() const;
    float padding() const { return 0.0f; }
    uint32_t dataCount();
    zx::Size getGraphAreaSize() const;
    double getWidthPerIndex() const;
    // The fractional value index at the centre of the visible area for a content offset; none without data.
    std::optional<double> centerIndexForOffset(double offsetX) const;
    // The moment of a fractional index of a one-value-per-minute series, in
    // station time (summed in double precision: a float loses minutes at
    // today's dates).
    static double visibleDateForIndex(double dateOfGraph, int32_t timeZoneOffset, double index);
    // Tears the chart down before its owner lets it go.
    void deinit();

    // ---- Selection and scrolling ----
    static zx::Point clampPoint(zx::Point p, const zx::Rect& r, float padding);
    // clamp 0: values at or left of the point, 1: at or right of it, 2: any.
    static uint32_t horizontalIndexForPoint(zx::Point point, int clamp, const UILineChartLine& line);
    uint32_t horizontalIndexForPoint(zx::Point point, int clamp) const;
    uint32_t horizontalIndexForPoint(zx::Point point) const { return horizontalIndexForPoint(point, 2); }
    int32_t lineIndexForPoint(zx::Point point);
    // A point in the lines view's coordinates, taken as it is.
    void touchesBeganOrMovedWithPoint(zx::Point linesViewPoint);
    // The first touch's location, or the gesture's when there is no touch.
    void touchesBeganOrMovedWithTouches(const zx::TouchSet& touches, zx::GestureRecognizer* gesture);
    void touchesEndedOrCancelled();
    void handlePanGesture(zx::PanGestureRecognizer& pan);
    void sliderTapped(zx::TapGestureRecognizer& tap);
    void setSliderValue(float value);
    void sliderValueChanged();
    void startDeselectionTimer(bool start);
    void sliderDeselectionTimer();
    bool hasDeselectionTimer() const { return m_pSliderDeselectTimer != nullptr; }
    // The thumb's centre in the lines scroll view's content coordinates.
    zx::Point thumbPoint() const;
    void centerAtIndex(uint32_t index, int32_t type);

    bool gestureRecognizerShouldBegin(zx::GestureRecognizer& recognizer) override;
    bool gestureRecognizerShouldRecognizeSimultaneouslyWithGestureRecognizer(
        zx::GestureRecognizer& recognizer, zx::GestureRecognizer& other) override;
    bool gestureRecognizerShouldBeRequiredToFailByGestureRecognizer(
        zx::GestureRecognizer& recognizer, zx::GestureRecognizer& other) const;
    void syncContentOffset(UITideCustomScrollView& scrollView, zx::Point point) override;

    // ---- Answers to the drawing views ----
    const UILineChartData& chartDataForLineChartLinesView(UILineChartLinesView&) override { return m_chartData; }
    const std::vector<zx::Rect>& chartExtremumDataForLineChartLinesView(UILineChartLinesView&) override;
    zx::Color lineChartLinesViewColorForLineAtLineIndex(UILineChartLinesView&, uint32_t line) override;
    zx::Color lineChartLinesViewSelectedColorForLineAtLineIndex(UILineChartLinesView&, uint32_t line) override;
    zx::Color lineChartLinesViewFillColorForLineAtLineIndex(UILineChartLinesView&, uint32_t line) override;
    zx::Color lineChartLinesViewSelectedFillColorForLineAtLineIndex(UILineChartLinesView&, uint32_t line) override;
    float lineChartLinesViewWidthForLineAtLineIndex(UILineChartLinesView&, uint32_t line) override;
    float paddingForLineChartLinesView(UILineChartLinesView&) override { return padding(); }
    int32_t lineChartLinesViewLineStyleForLineAtLineIndex(UILineChartLinesView&, uint32_t line) override;
    bool lineChartLinesViewSmoothLineAtLineIndex(UILineChartLinesView&, uint32_t line) override;

    const UILineChartData& chartDataForLineChartDotsView(UILineChartDotsView&) override { return m_chartData; }
    zx::Color lineChartDotsViewColorForDotAtHorizontalIndex(
        UILineChartDotsView&, uint32_t index, uint32_t line) override;
    zx::Color lineChartDotsViewSelectedColorForDotAtHorizontalIndex(
        UILineChartDotsView&, uint32_t index, uint32_t line) override;
    float lineChartDotsViewWidthForLineAtLineIndex(UILineChartDotsView&, uint32_t line) override;
    float lineChartDotsViewDotRadiusForLineAtHorizontalIndex(
        UILineChartDotsView&, uint32_t index, uint32_t line) override;
    std::shared_ptr<zx::View> lineChartDotsViewDotViewAtHorizontalIndex(
        UILineChartDotsView& view, uint32_t index, uint32_t line, int32_t layerType) override;
    bool lineChartDotsViewShouldHideDotViewOnSelectionAtHorizontalIndex(
        UILineChartDotsView&, uint32_t index, uint32_t line) override;
    float paddingForLineChartDotsView(UILineChartDotsView&) override { return padding(); }
    bool lineChartDotsViewShowsDotsForLineAtLineIndex(UILineChartDotsView& view, uint32_t line) override;

private:
    struct Geometry {
        double x0 { 0 };
        double y0 { 0 };
        double width { 0 };
        double height { 0 };
        double headerOffset { 0 };
    };
    Geometry geometry() const;
    double headerHeight() const;
    double footerHeight() const;
    double sliderHeight() const;
    void construct();
    void computeRange();
    float offsetValue();
    const UILineChartLine* longestLine() const;
    void buildPoints(const Geometry& g);
    void buildPlottingArea(const Geometry& g);
    void buildMarkerLayers(const Geometry& g);
    void buildSelectionBar();
    void layoutAttachedViews();
    void buildGrid();
    void dropDrawingViews();
    void applyVisibility();
    void applyLayout(const Geometry& g);
    zx::Slider* slider() const;
    void selectAt(zx::Point linesPoint, zx::Point chartTouchPoint);
    void selectLine(int32_t line, bool animated);

    UILineChartViewDataSource* m_lineDataSource { nullptr };
    UILineChartViewDelegate* m_lineDelegate { nullptr };
    UITideCustomScrollViewDelegate* m_delegateCustomScroll { nullptr };
    UILineChartData m_chartData;
    std::optional<std::vector<zx::Rect>> m_chartExtremumData;
    std::shared_ptr<UITideCustomScrollView> m_linesScrollView;
    std::shared_ptr<UILineChartLinesView> m_linesView;
    std::shared_ptr<UILineChartDotsView> m_dotsView;
    std::shared_ptr<UILineChartDotsView> m_dotsViewBack;
    std::shared_ptr<UIChartVerticalSelectionView> m_verticalSelectionView;
    std::shared_ptr<UILineChartGridView> m_gridView;
    std::shared_ptr<zx::PanGestureRecognizer> m_pan;
    std::shared_ptr<zx::TapGestureRecognizer> m_tap;
    std::shared_ptr<zx::Timer> m_pSliderDeselectTimer;
    int32_t m_sectionCount { 1 };
    bool m_showsVerticalSelection { true };
    bool m_showsLineSelection { true };
    bool m_verticalSelectionViewVisible { false };
    // Computed on first use after each reload.
    float m_cachedMinHeight { -1.0f };
    float m_cachedMaxHeight { -1.0f };
    float m_cachedMinHeightValue { -1.0f };
    float m_cachedMaxHeightValue { -1.0f };
};
