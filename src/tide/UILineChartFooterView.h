#pragma once

#include "platform/gfx/Rect.h"
#include "platform/gfx/TextLayout.h"
#include "platform/views/View.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

// The hour ruler under the chart's plotting area, as wide as the whole
// scrollable content: a tick at every hour (long at even ones), the hour at
// every second hour, and a date label instead of the hour at the first hour,
// at every midnight and at the last hour. Index 0 is taken to be a midnight.
class UILineChartFooterView : public zx::View {
public:
    // One text of the ruler: the part before splitAt in the small face, the
    // rest (from the line break on) in the large one.
    struct Label {
        int32_t index { 0 };
        std::string text;
        size_t splitAt { 0 };
        zx::Rect rect;
        zx::TextAlignment alignment { zx::TextAlignment::Center };
        bool hourText { false };
    };
    struct Tick {
        double x { 0 };
        double bottom { 0 };
    };

    explicit UILineChartFooterView(const zx::Rect& frame = {});
    ~UILineChartFooterView() override;
    static std::shared_ptr<UILineChartFooterView> create(const zx::Rect& frame = {})
    {
        return std::make_shared<UILineChartFooterView>(frame);
    }

    static zx::Color defaultSeparatorColor() { return zx::Color::white(); }

    bool m_blUseAMPMTime() const { return m_blUseAMPMTime_; }
    void setM_blUseAMPMTime(bool use) { m_blUseAMPMTime_ = use; }
    // The AM/PM marks of the 12-hour ruler, in the interface language.
    void setMarks(std::string am, std::string pm)
    {
        m_am = std::move(am);
        m_pm = std::move(pm);
    }
    zx::Color footerSeparatorColor() const { return m_footerSeparatorColor; }
    void setFooterSeparatorColor(const zx::Color& color);
    int32_t sectionCount() const { return m_sectionCount; }
    void setSectionCount(int32_t count);
    // The station's hour of day at index 0; the data may start off a
    // midnight (at the hour its first value has), and the ruler follows it.
    int firstHour() const { return m_firstHour; }
    void setFirstHour(int hour) { m_firstHour = ((hour % 24) + 24) % 24; }
    const std::map<int32_t, std::string>& m_mapLabelToIndex() const { return m_mapLabelToIndex_; }
    void setM_mapLabelToIndex(std::map<int32_t, std::string> labels) { m_mapLabelToIndex_ = std::move(labels); }
    // The stored label of an index, or "" (never nothing).
    std::string getLabelForIndex(int32_t index) const;
    zx::View* topSeparatorView() const { return m_topSeparatorView.get(); }

    // What a drawing pass strokes and writes, in the view's coordinates; the
    // texts take the height of the drawn rectangle.
    std::vector<Tick> ticks() const;
    std::vector<Label> labels(double height) const;
    // Where a label's glyphs land (view coordinates) and the smallest face it is written in.
    struct Ink {
        zx::Rect rect;
        double smallestFontSize { 0 };
    };
    Ink inkOf(const Label& label) const;
    // The hour text of an hour 0..23 in the current mode.
    std::string hourText(int hour) const;

protected:
    void layoutSubviews() override;
    void drawRect(const zx::Rect& rect) override;

private:
    double hourWidth() const;
    std::unique_ptr<zx::TextLayout> layoutOf(const Label& label) const;

    bool m_blUseAMPMTime_ { false };
    std::string m_am { "AM" };
    std::string m_pm { "PM" };
    zx::Color m_footerSeparatorColor { defaultSeparatorColor() };
    int32_t m_sectionCount { 0 };
    int m_firstHour { 0 };
    std::map<int32_t, std::string> m_mapLabelToIndex_;
    std::shared_ptr<zx::View> m_topSeparatorView;
};
