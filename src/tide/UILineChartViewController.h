/*
 * Declares the controller that stands between a tideParser and the line chart with the views
 * around it. Data comes in through setLocation and initTideData and is held in plain fields; the
 * chart then pulls what it needs through the overridden questions, while the scroll view, header
 * and date picker report back through their own overrides on the same object. Most styling answers
 * are constants given inline, so they hold before any data is loaded. Views are kept by shared_ptr
 * and handed out as raw pointers, and the delegate is a raw pointer that is not owned.
 */
#pragma once

#include "tide/ITideViewWithStatus.h"
#include "tide/UIBaseChartViewController.h"
#include "tide/UIChartHeaderDelegate.h"
#include "tide/UILineChartView.h"
#include "tide/UILineChartViewDataSource.h"
#include "tide/UILineChartViewDelegate.h"
#include "tide/UITideCustomScrollViewDelegate.h"
#include "tide/UITideDatePickerDelegate.h"
#include "tide/etcvVersion.h"

#include "feeds/sAstroItem.h"
#include "feeds/sTideItem.h"

#include "platform/base/Date.h"
#include "platform/base/DateFormatter.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// Forward declarations are enough here because the fields below hold these types by shared_ptr,
// which does not need the complete type to be destroyed. A unique_ptr in its place would need the
// full definition wherever the controller is destroyed.
class UILineChartFooterView;
class UITideDatePicker;
class UITideGraphDetailsNowView;
class UITideGraphDetailsView;
class tideParser;

// The tide graph of a tide page: builds a multi-day series of water levels,
// one value a minute, with the high and low water and the sun and moon
// events keyed to positions on it, answers the line chart's questions and
// lays out the chart with its header, hour strip, slider, value column, detail
// tiles and date panel, keeping the shown day, header and tiles in step while
// the chart scrolls. The compact form (the map's tide panel) shows only the
// present level over the tiles.
class UILineChartViewController : public UIBaseChartViewController,
                                  public UILineChartViewDataSource,
                                  public UILineChartViewDelegate,
                                  public UITideDatePickerDelegate,
                                  public UITideCustomScrollViewDelegate,
                                  public UIChartHeaderDelegate {
public:
    using Text = std::optional<std::string>;

    UILineChartViewController(const zx::Rect& frame, int32_t version);
    ~UILineChartViewController() override;
    // make_shared constructs from outside the class, so the constructor has to stay public. The
    // caller receives the first owning reference, and the controller is destroyed when the last
    // one goes.
    static std::shared_ptr<UILineChartViewController> create(const zx::Rect& frame, int32_t version)
    {
        return std::make_shared<UILineChartViewController>(frame, version);
    }

    // ---- Data ----
    void setLocation(const Text& location, const Text& name, tideParser* parser, double date);
    // The parser is passed as a bare pointer and none of the fields below keeps it, so a later
    // reload has to be handed one again.
    void initTideData(std::optional<zx::Date> date, tideParser* parser);
    void requestTodayIfUncovered(double begin, double end);
    // The result is signed while the chart's questions take uint32_t indexes, so rule out a
    // negative value before passing it on: -1 would turn into 4294967295.
    int32_t getCurrentIndexForDate(double date);
    // Being static, it works only from its arguments and not from the loaded events. The pointer
    // carries no ownership; treat it as valid only while the list passed in stays unchanged.
    static const sAstroItem* getNextAstroEventFor(
        const sAstroItem* item, const std::vector<sAstroItem>& items, bool next);
    const std::vector<float>* largestLineData() const;
    // The level shift (centimetres) that keeps every shifted level at or above 0.
    static float levelShift(const std::vector<int32_t>& raw);
    // The tooltip's level text of a value index.
    std::string levelText(uint32_t index) const;
    // "%.2fm", or "%.2fft" for size units 2.
    static std::string formatLevel(float metres, int32_t units);

    // ---- Views and navigation ----
    void loadView() { loadViewEx(false); }
    void layoutSubviewsForced() { loadViewEx(true); }
    // The one body behind both loadView, which passes false, and layoutSubviewsForced, which
    // passes true, so a change here affects first loading and forced layout alike.
    void loadViewEx(bool relayout);
    void viewWillAppear(bool animated);
    void viewDidDisappear(bool animated);
    void unloadView();
    void refreshHeaderDate();
    void refreshFooterView();
    double getStartDate() const;
    zx::Rect getRectForInteraction() const;
    static int32_t getYear(std::optional<zx::Date> date);
    // The chart's height for the controller's height on this device.
    static double chartHeight(double height);

    void syncContentOffset(UITideCustomScrollView& scrollView, zx::Point point) override;
    void onHeaderTap(zx::GestureRecognizer* recognizer) override;
    void onNowTap(zx::GestureRecognizer* recognizer) override;
    void dateChanged(UITideDatePicker& picker) override;
    void onDateDismiss(UITideDatePicker& picker, bool selected) override;

    // ---- Chart answers ----
    UIBaseChartView* chartView() const override { return m_lineChartView.get(); }
    bool shouldExtendSelectionViewIntoHeaderPaddingForChartView(UIBaseChartView&) override { return true; }
    // Differs from the header answer above: the selection view may reach into the padding at the
    // top but stops short of the padding at the bottom.
    bool shouldExtendSelectionViewIntoFooterPaddingForChartView(UIBaseChartView&) override { return false; }
    uint32_t numberOfLinesInLineChartView(UILineChartView&) override;
    uint32_t lineChartViewNumberOfVerticalValuesAtLineIndex(UILineChartView&, uint32_t line) override;
    std::vector<zx::Rect> chartExtremumDataInLineChartView(UILineChartView&) override;
    bool lineChartViewDotsViewShowsDotsForLineAtLineIndex(UILineChartView&, UILineChartDotsView&, uint32_t) override
    {
        return true;
    }
    bool lineChartViewSmoothLineAtLineIndex(UILineChartView&, uint32_t) override { return false; }
    std::shared_ptr<zx::View> lineChartViewDotViewAtHorizontalIndex(
        UILineChartView& chart, uint32_t index, uint32_t line, int32_t layerType) override;
    float lineChartViewVerticalValueForHorizontalIndex(UILineChartView&, uint32_t index, uint32_t line) override;
    void lineChartViewDidSelectLineAtIndex(
        UILineChartView&, uint32_t line, uint32_t index, zx::Point touchPoint) override;
    void didDeselectLineInLineChartView(UILineChartView&) override;
    std::optional<zx::Color> lineChartViewColorForLineAtLineIndex(UILineChartView&, uint32_t) override
    {
        return zx::Color::white();
    }
    std::optional<zx::Color> lineChartViewFillColorForLineAtLineIndex(UILineChartView&, uint32_t) override
    {
        // Clear is a real answer, not an empty optional, so the area under the line is explicitly
        // transparent.
        return zx::Color::clear();
    }
    std::optional<float> lineChartViewWidthForLineAtLineIndex(UILineChartView&, uint32_t line) override
    {
        return line == 0 ? 1.0f : 2.0f;
    }
    std::optional<int32_t> lineChartViewLineStyleForLineAtLineIndex(UILineChartView&, uint32_t) override { return 0; }
    std::optional<zx::Color> lineChartViewColorForDotAtHorizontalIndex(UILineChartView&, uint32_t, uint32_t) override
    {
        return zx::Color(1, 0, 0, 1);
    }
    std::optional<float> lineChartViewDotRadiusForDotAtHorizontalIndex(UILineChartView&, uint32_t, uint32_t) override
    {
        // A radius of 0 gives a plain dot no extent; views for the dots are supplied by
        // lineChartViewDotViewAtHorizontalIndex instead.
        return 0.0f;
    }
    std::optional<zx::Color> lineChartViewVerticalSelectionColorForLineAtLineIndex(UILineChartView&, uint32_t) override
    {
        return zx::Color::white();
    }
    std::optional<zx::Color> lineChartViewSelectionColorForLineAtLineIndex(UILineChartView&, uint32_t) override
    {
        // Same white as the unselected line, so selecting does not recolour it. Change both
        // answers together to keep that.
        return zx::Color::white();
    }
    std::optional<zx::Color> lineChartViewSelectionColorForDotAtHorizontalIndex(
        UILineChartView&, uint32_t, uint32_t) override
    {
        return zx::Color::white();
    }
    std::optional<zx::Color> lineChartViewSelectionFillColorForLineAtLineIndex(UILineChartView&, uint32_t) override
    {
        return zx::Color::clear();
    }

    // ---- Properties ----
    int32_t m_etcv() const { return m_etcv_; }
    bool m_blDetailsForDarkBackground() const { return m_blDetailsForDarkBackground_; }
    // Only stores the flag. Views that already exist are not told from here.
    void setM_blDetailsForDarkBackground(bool dark) { m_blDetailsForDarkBackground_ = dark; }
    const Text& location() const { return m_location; }
    const Text& name() const { return m_name; }
    // Replaces the name alone, leaving the location and the loaded series as they are.
    void setName(const Text& name) { m_name = name; }
    float fadd() const { return m_fadd; }
    const std::optional<zx::Date>& m_pDateOfGraph() const { return m_pDateOfGraph_; }
    const std::optional<zx::Date>& m_pDateEndOfGraph() const { return m_pDateEndOfGraph_; }
    ITideViewWithStatus* delegate() const { return m_delegate; }
    // The delegate is not owned, so it must outlive this controller or be reset to nullptr first.
    void setDelegate(ITideViewWithStatus* delegate) { m_delegate = delegate; }
    int32_t m_iTimeZoneOffset() const { return m_iTimeZoneOffset_; }
    // Borrowed from the shared_ptr field, as with the view getters below: null while the field is
    // empty, and not to be deleted by the caller.
    UILineChartView* lineChartView() const { return m_lineChartView.get(); }
    UITideGraphDetailsView* m_pDetailsView() const { return m_pDetailsView_.get(); }
    UITideGraphDetailsNowView* m_pNowView() const { return m_pNowView_.get(); }
    UILineChartFooterView* footerView() const { return m_footerView.get(); }
    UITideDatePicker* m_pDatePicker() const { return m_pDatePicker_.get(); }
    // A reference to the live field, not a copy. Refilling the series can invalidate iterators and
    // element pointers taken from it.
    const std::vector<std::vector<float>>& chartData() const { return m_chartData; }
    const std::vector<double>& daysOfWeek() const { return m_daysOfWeek; }
    int32_t m_iCurrentIndexOld() const { return m_iCurrentIndexOld_; }
    int32_t m_iNowIndexOld() const { return m_iNowIndexOld_; }
    const std::vector<sAstroItem>& m_pAstroItems() const { return m_pAstroItems_; }
    const std::vector<sTideItem>& m_pTideItems() const { return m_pTideItems_; }
    double m_dBaseMinDate() const { return m_dBaseMinDate_; }
    double m_dBaseMaxDate() const { return m_dBaseMaxDate_; }
    double m_dDateVisible() const { return m_dDateVisible_; }
    double m_dDatePickerDate() const { return m_dDatePickerDate_; }

private:
    std::shared_ptr<zx::View> frontMarker(uint32_t index);
    std::shared_ptr<zx::View> backMarker(UILineChartView& chart, uint32_t index);
    const zx::DateFormatter& labelFormatter();
    const zx::DateFormatter& labelTimeFormatter();
    void layoutFrames();

    // Despite the s_ prefix these formatters are ordinary fields, so every controller has its own
    // set. Each starts empty and must be given a value before it is dereferenced.
    std::optional<zx::DateFormatter> s_picker_date;
    std::optional<zx::DateFormatter> s_dayFormatter;
    std::optional<zx::DateFormatter> s_labelFormatter;
    std::optional<zx::DateFormatter> s_labelFormatterTime;
    std::optional<zx::DateFormatter> s_minmaxFormatter;
    int32_t m_etcv_ { etcvFull };
    bool m_blDetailsForDarkBackground_ { false };
    Text m_location;
    float m_fadd { 0 };
    // Empty means that no date is set, unlike the double dates further down, which start at 0 and
    // cannot express absence.
    std::optional<zx::Date> m_pDateOfGraph_;
    Text m_name;
    ITideViewWithStatus* m_delegate { nullptr };
    int32_t m_iTimeZoneOffset_ { 0 };
    std::shared_ptr<UILineChartView> m_lineChartView;
    std::shared_ptr<UITideGraphDetailsView> m_pDetailsView_;
    std::shared_ptr<UITideGraphDetailsNowView> m_pNowView_;
    std::shared_ptr<UILineChartFooterView> m_footerView;
    // The outer index is the line and the inner one the value. With one value a minute, the point
    // 90 minutes after the first is at index 90, and the same time a day later at 90 + 1440 =
    // 1530.
    std::vector<std::vector<float>> m_chartData;
    std::vector<double> m_daysOfWeek;
    std::optional<zx::Date> m_pDateEndOfGraph_;
    // Starts at 0, which is also a valid index, so 0 here does not show that nothing has been
    // recorded yet. The same holds for the field below.
    int32_t m_iCurrentIndexOld_ { 0 };
    int32_t m_iNowIndexOld_ { 0 };
    std::vector<sAstroItem> m_pAstroItems_;
    std::vector<sTideItem> m_pTideItems_;
    std::shared_ptr<UITideDatePicker> m_pDatePicker_;
    double m_dBaseMinDate_ { 0 };
    double m_dBaseMaxDate_ { 0 };
    double m_dDateVisible_ { 0 };
    double m_dDatePickerDate_ { 0 };
};
