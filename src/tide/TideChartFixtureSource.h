/*
 * Reads the document once into arrays and answers the chart's questions from them. load() has to
 * succeed before buildChart(), which takes the day count, labels and title from the loaded series
 * and ends by making the chart reload through the data source and delegate methods. Dates and
 * chart indexes are tied together by m_begin and m_minutesPerItem. Levels are kept shifted upwards
 * by m_fadd, so code that shows a level to the user has to take the shift off again.
 */
#pragma once

// A tide chart fed from a stored tide document, for the render tests and the
// scrolling benchmark: one line of levels, the high and low water marks with
// their bands, the sun and moon bands and the now point, answered the way the
// tide graph answers its chart. The header, strip, slider and value column
// are attached as the tide page attaches them.

#include "tide/UIBaseChartViewController.h"
#include "tide/UIChartHeaderView.h"
#include "tide/UILineChartFooterView.h"
#include "tide/UILineChartLabelView.h"
#include "tide/UILineChartSliderView.h"
#include "tide/UILineChartView.h"
#include "tide/UIMoonLayerView.h"
#include "tide/UINowPointView.h"
#include "tide/UISunLayerView.h"
#include "tide/UITideValueLabel.h"

#include "feeds/tideParser.h"
#include "settings/cfgService.h"

#include "platform/base/DateFormatter.h"
#include "platform/base/Format.h"
#include "settings/screen/cfgScreen.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

class TideChartFixtureSource : public UIBaseChartViewController,
                               public UILineChartViewDataSource,
                               public UILineChartViewDelegate {
public:
    using UIBaseChartViewController::UIBaseChartViewController;

    // Reads the document and builds the series for the 9 days around the day.
    bool load(const std::string& path, double day)
    {
        // A file that cannot be opened is not reported here: the parser then gets an empty string,
        // and the outcome rests on its answer.
        std::ifstream in(path, std::ios::binary);
        std::stringstream bytes;
        bytes << in.rdbuf();
        if (!m_parser.parseXMLFile(bytes.str()))
            return false;
        double begin = 0, end = 0;
        int32_t minutes = 1;
        auto raw = m_parser.getData("T1", zx::Date(day), 9, &begin, &end, &minutes);
        if (raw.empty())
            return false;
        m_begin = begin;
        // At least 1, because indexOf divides by it.
        m_minutesPerItem = std::max(1, minutes);
        m_offset = m_parser.getTimeZoneOffset();
        int32_t lowest = *std::min_element(raw.begin(), raw.end());
        // Lifts the whole series so that its lowest level is 0. With a lowest value of -35 the
        // shift is 35: -35 becomes 0, and 100 becomes (35 + 100) / 100 = 1.35. A series without
        // negative values is not shifted.
        m_fadd = lowest < 0 ? float(-lowest) : 0.0f;
        m_levels.clear();
        for (int32_t v : raw)
            m_levels.push_back((m_fadd + float(v)) / 100.0f);
        m_tides = m_parser.getTides();
        std::sort(m_tides.begin(), m_tides.end(), [](auto& a, auto& b) { return a.m_dDate() < b.m_dDate(); });
        m_astro = m_parser.getAstro();
        // band() takes the first matching set event after a rise, which is the nearest one only
        // while this list is in date order.
        std::sort(m_astro.begin(), m_astro.end(), [](auto& a, auto& b) { return a.m_dDate() < b.m_dDate(); });
        return true;
    }

    // Turns a date into the index of the item that covers it, or -1 outside the series. With 6
    // minutes per item, a date 3659 seconds after m_begin gives floor(3659 / 360) = 10. The floor
    // matters just before the start: a plain cast would turn -0.5 into index 0, while the floor
    // gives -1.
    int32_t indexOf(double date) const
    {
        double i = std::floor((date - m_begin) / (60.0 * m_minutesPerItem));
        return i < 0 || i >= double(m_levels.size()) ? -1 : int32_t(i);
    }
    size_t valueCount() const { return m_levels.size(); }
    // Whole days only, as the integer division drops a part of a day: 2160 items of 6 minutes are
    // 12960 minutes, or 9 days.
    int32_t dayCount() const { return int32_t(m_levels.size() * m_minutesPerItem / 1440); }

    // Builds the chart with its attached views inside this host, as the tide page does.
    std::shared_ptr<UILineChartView> buildChart()
    {
        zx::Rect b = bounds();
        double s5 = cfgService::scaleX(5), s25 = cfgService::scaleX(25), s30 = cfgService::scaleX(30);
        double width = b.width() - 2 * s5, height = b.height() - 2 * s5;
        m_chart = UILineChartView::create(zx::Rect(s5, s5, width, height));
        m_chart->setDelegate(this);
        m_chart->setDataSource(this);
        m_chart->setHeaderPadding(float(s5));
        m_chart->setSectionCount(dayCount());
        auto header = UIChartHeaderView::create(zx::Rect(0, 0, width, s30));
        m_chart->setHeaderView(header);
        auto strip = UITideCustomScrollView::create(zx::Rect(0, 0, width, s25));
        strip->setM_type(UITideCustomScrollView::kHorizontalOnly);
        strip->setShowsHorizontalScrollIndicator(false);
        // One chart width for a day, so the strip for nine days is nine times as wide as its
        // scroll view.
        m_footer = UILineChartFooterView::create(zx::Rect(0, 0, width * dayCount(), s25));
        // One section for an hour: 216 for nine days.
        m_footer->setSectionCount(int32_t(m_levels.size() * m_minutesPerItem / 60));
        m_footer->setM_blUseAMPMTime(true);
        std::map<int32_t, std::string> labels;
        zx::DateFormatter days("MMM\ndd", zx::TimeZone::fixed(m_offset));
        // The bound is included so that the closing edge of the last hour gets a label too: 217
        // labels for 216 sections.
        for (int32_t k = 0; k <= m_footer->sectionCount(); ++k)
            labels[k] = days.stringFromDate(zx::Date(m_begin + k * 3600.0));
        m_footer->setM_mapLabelToIndex(labels);
        strip->addSubview(m_footer);
        m_chart->setFooterView(strip);
        auto slider = UILineChartSliderView::create(zx::Rect(0, 0, width, 20));
        slider->setHandlerImage(cfgScreen::imageNamedForDevice(std::string("sliderHandle1")));
        m_chart->setSliderView(slider);
        auto column = UILineChartLabelView::create(zx::Rect(0, 0, cfgService::scaleX(20), height));
        column->setSectionCount(4);
        column->setFooterSeparatorColor(zx::Color::black());
        m_chart->setLabelView(column);
        addSubview(m_chart);
        // Comes after the header, strip, slider and value column are attached, so that the reload
        // finds them in place.
        m_chart->reloadData();
        // Four days after the start is the fifth of the nine loaded days, the middle one.
        header->titleLabel().setText(
            UIChartHeaderView::titleForDate(m_begin + 86400 * 4, m_begin + 86400 * 4, m_offset));
        return m_chart;
    }

    UIBaseChartView* chartView() const override { return m_chart.get(); }
    UILineChartView* lineChart() const { return m_chart.get(); }

    // ---- Data source ----
    bool shouldExtendSelectionViewIntoHeaderPaddingForChartView(UIBaseChartView&) override { return true; }
    uint32_t numberOfLinesInLineChartView(UILineChartView&) override { return 1; }
    uint32_t lineChartViewNumberOfVerticalValuesAtLineIndex(UILineChartView&, uint32_t) override
    {
        return uint32_t(m_levels.size());
    }
    std::vector<zx::Rect> chartExtremumDataInLineChartView(UILineChartView& chart) override
    {
        std::vector<zx::Rect> list;
        double previous = 0;
        for (auto& tide : m_tides) {
            // A mark outside the series has index -1, which makes x negative and keeps it out of
            // the list. The rectangles in the list are not areas: they carry the previous mark's
            // x, this mark's x, 0, and 1 for high or -1 for low water.
            double x = chart.getWidthPerIndex() * indexOf(tide.m_dDate());
            if (x >= 0)
                list.push_back(zx::Rect(previous, x, 0, tide.m_ettType() == sTideItem::kHigh ? 1 : -1));
            previous = x;
        }
        return list;
    }
    bool lineChartViewDotsViewShowsDotsForLineAtLineIndex(UILineChartView&, UILineChartDotsView&, uint32_t) override
    {
        return true;
    }
    std::shared_ptr<zx::View> lineChartViewDotViewAtHorizontalIndex(
        UILineChartView& chart, uint32_t index, uint32_t, int32_t layerType) override
    {
        // Layer 1 holds the now point and the water mark labels, layer 2 the sun and moon bands;
        // other layers get nothing.
        if (layerType == 1)
            return frontMarker(index);
        return layerType == 2 ? band(chart, index) : nullptr;
    }

    // ---- Delegate ----
    float lineChartViewVerticalValueForHorizontalIndex(UILineChartView&, uint32_t index, uint32_t line) override
    {
        if (line != 0 || index >= m_levels.size())
            return -m_fadd / 100.0f;
        // This is the shifted level, so the line never goes below 0.
        return m_levels[index];
    }
    void lineChartViewDidSelectLineAtIndex(UILineChartView&, uint32_t, uint32_t index, zx::Point touch) override
    {
        if (index >= m_levels.size())
            return;
        setTooltipVisible(true, true, touch);
        // Takes the shift off again to show the real level: with a shift of 35, a stored 1.35
        // reads as 1.00m.
        tooltipView()->setText(zx::format("%.2f%@", m_levels[index] - m_fadd / 100.0f, std::string("m")));
        zx::DateFormatter time("h:mm a", zx::TimeZone::fixed(m_offset));
        zx::DateFormatter date("MMM dd", zx::TimeZone::fixed(m_offset));
        zx::Date at(m_begin + index * 60.0 * m_minutesPerItem);
        tooltipView()->setBottomText(zx::format("%@\n%@", time.stringFromDate(at), date.stringFromDate(at)));
    }
    void didDeselectLineInLineChartView(UILineChartView&) override { setTooltipVisible(false, true); }
    std::optional<zx::Color> lineChartViewColorForLineAtLineIndex(UILineChartView&, uint32_t) override
    {
        return zx::Color::white();
    }
    std::optional<float> lineChartViewWidthForLineAtLineIndex(UILineChartView&, uint32_t line) override
    {
        return line == 0 ? 1.0f : 2.0f;
    }
    std::optional<float> lineChartViewDotRadiusForDotAtHorizontalIndex(UILineChartView&, uint32_t, uint32_t) override
    {
        return 0.0f;
    }

    // In seconds since 1970, like the other dates here; 0 shows no now point. Set it before
    // buildChart(), whose reload may already ask for the markers.
    double nowDate { 0 };

private:
    std::shared_ptr<zx::View> frontMarker(uint32_t index)
    {
        // Tested before the tides, so the now point wins when both fall on one index. The cast to
        // a signed type keeps an indexOf of -1 from turning into a huge unsigned number in the
        // comparison.
        if (nowDate > 0 && int64_t(index) == indexOf(nowDate)) {
            auto now = UINowPointView::create(zx::Rect(0, 0, 10, 10));
            now->setTag(1);
            return now;
        }
        for (auto& tide : m_tides) {
            if (indexOf(tide.m_dDate()) != int64_t(index))
                continue;
            zx::DateFormatter time("h:mma", zx::TimeZone::fixed(m_offset));
            auto label = UITideValueLabel::create(zx::Rect(zx::Point(), UINowPointView::valueLabelSize()),
                tide.m_ettType() == sTideItem::kHigh, time.stringFromDate(zx::Date(tide.m_dDate())));
            label->setTag(1);
            return label;
        }
        return nullptr;
    }

    // Answers the band that starts at this index. Only a rise opens one, and it reaches to the
    // next set of the same body. A rise before the start of the series has index -1, matches no
    // index and so draws nothing.
    std::shared_ptr<zx::View> band(UILineChartView& chart, uint32_t index)
    {
        double w = chart.getWidthPerIndex();
        double n = double(m_levels.size());
        double height = chart.getGraphAreaSize().height;
        for (size_t e = 0; e < m_astro.size(); ++e) {
            auto& event = m_astro[e];
            if (indexOf(event.m_dDate()) != int64_t(index))
                continue;
            bool rise = event.m_eaaType() == sAstroItem::kSunrise || event.m_eaaType() == sAstroItem::kMoonrise;
            if (!rise)
                continue;
            int32_t want = event.m_eaaType() == sAstroItem::kSunrise ? sAstroItem::kSunset : sAstroItem::kMoonset;
            // Stays -1 when no later set is found; a set beyond the end of the series gives -1 as
            // well.
            int32_t next = -1;
            for (size_t f = 0; f < m_astro.size(); ++f) {
                if (m_astro[f].m_eaaType() == want && m_astro[f].m_dDate() > event.m_dDate()) {
                    next = indexOf(m_astro[f].m_dDate());
                    break;
                }
            }
            double width = w * (next - double(index));
            // Without a usable set the width comes out negative, and the band runs to the end of
            // the series instead. With w = 2, index 100 and 2160 items, 2 * (-1 - 100) = -202 is
            // replaced by 2 * 2060 = 4120.
            if (width <= 1.0)
                width = w * (n - index);
            std::shared_ptr<zx::View> view;
            // The sun's band starts 5 points lower and is 5 points shorter, so both kinds end at
            // the same bottom edge.
            if (event.m_eaaType() == sAstroItem::kSunrise)
                view = UISunLayerView::create(zx::Rect(0, 5, width, height - 5));
            else
                view = UIMoonLayerView::create(zx::Rect(0, 0, width, height));
            view->setBackgroundColor(
                event.m_eaaType() == sAstroItem::kSunrise ? UISunLayerView::bandColor() : UIMoonLayerView::bandColor());
            view->setTag(0);
            return view;
        }
        return nullptr;
    }

    tideParser m_parser;
    std::vector<float> m_levels;
    std::vector<sTideItem> m_tides;
    std::vector<sAstroItem> m_astro;
    double m_begin { 0 };
    int32_t m_minutesPerItem { 1 };
    // The station's offset as the parser gives it. Labels, title and tooltip are formatted with
    // it, so they show the station's time and not the device's.
    int32_t m_offset { 0 };
    float m_fadd { 0 };
    std::shared_ptr<UILineChartView> m_chart;
    std::shared_ptr<UILineChartFooterView> m_footer;
};
