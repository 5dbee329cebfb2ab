#pragma once

#include "screen-parts/archiveItem.h"

#include "platform/base/Date.h"
#include "platform/views/View.h"

#include <memory>
#include <optional>

namespace zx {
class Label;
}

// One of the nine columns of the trend graph. It draws a pressure bar filled
// with short horizontal dashes whose top stands at the pressure value, a
// temperature dot with line stubs toward its neighbours' dots and a baseline;
// over the drawing lie the hour label under the column and the pressure and
// temperature value labels, of which only the one of the quantity in front
// shows. The graph resets and loads the columns and tells them the display
// mode; a column only draws what it was given.
class ctrlTrendItem : public zx::View {
public:
    static constexpr int kNoHour = 666;
    static constexpr double kNoValue = -10000;

    ctrlTrendItem(const zx::Rect& frame, int number, int displayMode, int graphOptions, int colorScheme);
    ~ctrlTrendItem() override;
    static std::shared_ptr<ctrlTrendItem> create(
        const zx::Rect& frame, int number, int displayMode, int graphOptions, int colorScheme)
    {
        return std::make_shared<ctrlTrendItem>(frame, number, displayMode, graphOptions, colorScheme);
    }

    // Forgets the loaded values, the hour and the present time; the value
    // labels keep their texts until the next load.
    void reset();
    // Nothing to draw: neither a pressure bar nor a temperature dot.
    bool isEmpty() const;
    // The pressure entry (nothing for a missing one) placed on the graph's scale.
    void LoadP(const archiveItem* entry, double high, double low);
    // The temperature entry with the entries of the right-hand (prev) and
    // left-hand (next) columns, which the line stubs run toward.
    void LoadT(const archiveItem* entry, const archiveItem* prev, const archiveItem* next, double high, double low);
    // The distance between this column's origin and its neighbours'; the line
    // stubs aim at the neighbours' dots there (the column's own width when
    // unset, for columns that touch).
    void setColumnPitch(double pitch) { m_dPitch_ = pitch; }
    // The temperature line's colour, for the graph that draws it across the
    // gaps between columns.
    zx::Color lineColor() const;
    // The graph's pressure range is wide: the bar and its label change colour.
    void SetPressOver(bool over);
    // 0 pressure in front, 1 temperature in front; the value labels cross-fade.
    void setDisplayMode(int mode);
    // Time labels with a 12-hour marker take two lines on phones.
    void adjustSizeHourLabel();

    // Where a value stands on a scale, as a share of the height from the top;
    // the lowest value stands just above the bottom.
    static double position(double value, double high, double low);

    const std::optional<zx::Date>& m_pCurrentTime() const { return m_pCurrentTime_; }
    void setM_pCurrentTime(std::optional<zx::Date> date) { m_pCurrentTime_ = date; }
    int m_etmDisplayMode() const { return m_etmDisplayMode_; }
    double m_dValue() const { return m_dValue_; }
    bool m_blHiRes() const { return m_blHiRes_; }
    void setM_blHiRes(bool hiRes) { m_blHiRes_ = hiRes; }
    int m_iNumber() const { return m_iNumber_; }
    int m_iHour() const { return m_iHour_; }
    bool m_blPressureOverflow() const { return m_blPressureOverflow_; }
    bool m_blShourHoursInLabel() const { return m_blShourHoursInLabel_; }
    void setM_blShourHoursInLabel(bool on) { m_blShourHoursInLabel_ = on; }
    int m_eccGraphOptions() const { return m_eccGraphOptions_; }
    void setM_eccGraphOptions(int options) { m_eccGraphOptions_ = options; }
    bool hasPressure() const { return m_blHasPressure; }

    zx::Label* hourLabel() const { return m_pHourLabel.get(); }
    zx::Label* pressLabel() const { return m_pPressLabel.get(); }
    zx::Label* tempLabel() const { return m_pTempLabel.get(); }
    zx::Point pressurePoint() const { return m_pntP; }
    zx::Point dotPoint() const { return m_pntCenter; }
    zx::Point prevPoint() const { return m_pntPrev; }
    zx::Point nextPoint() const { return m_pntNext; }
    // The area the bar is drawn into, and the bar itself (empty without one).
    zx::Rect barArea() const { return m_rImage; }
    zx::Rect barRect() const;

protected:
    void drawRect(const zx::Rect& rect) override;
    void layoutSubviews() override;

private:
    void build(const zx::Rect& frame, bool updateSize);
    double columnWidth() const;
    void setHourText(int hour);
    void setTimeText();
    void fillDashes(zx::GraphicsContext& context, const zx::Rect& bar) const;
    void applyLabelAlphas();

    std::shared_ptr<zx::Label> m_pHourLabel;
    std::shared_ptr<zx::Label> m_pPressLabel;
    std::shared_ptr<zx::Label> m_pTempLabel;
    bool m_blHiRes_ { false };
    double m_dValue_ { kNoValue };
    zx::Rect m_rImage;
    zx::Point m_pntP;
    zx::Point m_pntCenter;
    zx::Point m_pntPrev;
    zx::Point m_pntNext;
    int m_iHour_ { kNoHour };
    int m_iNumber_ { 0 };
    std::optional<zx::Date> m_pCurrentTime_;
    int m_etmDisplayMode_ { 0 };
    double m_dPitch_ { 0 };
    bool m_blPressureOverflow_ { false };
    bool m_blShourHoursInLabel_ { false };
    int m_eclColorScheme { 0 };
    int m_eccGraphOptions_ { 0 };
    // Set by a pressure load only: a column that got a temperature alone has
    // no bar, whatever its value.
    bool m_blHasPressure { false };
};
