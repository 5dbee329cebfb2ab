#pragma once

#include "platform/ui/Label.h"
#include "platform/views/View.h"

#include <memory>
#include <string>

// The box over a touched point of the tide graph: the value in a white upper
// part and, in a black lower part that overlaps it by 3 points, the time and
// date. The lower part is itself a box made without a lower part of its own.
class UIChartTooltipView : public zx::View {
public:
    explicit UIChartTooltipView(bool lowerPart = false);
    ~UIChartTooltipView() override;
    static std::shared_ptr<UIChartTooltipView> create(bool lowerPart = false)
    {
        return std::make_shared<UIChartTooltipView>(lowerPart);
    }

    zx::Label& textLabel() const { return *m_textLabel; }
    UIChartTooltipView* bottomView() const { return m_bottomView.get(); }

    void setText(const std::string& text);
    // Nothing on a lower part, which has no lower part to write to.
    void setBottomText(const std::string& text);
    void setTooltipColor(const zx::Color& color);

protected:
    void layoutSubviews() override;

private:
    static constexpr double kSmallestFontSize = 6;
    void fitText();

    double m_fontSize { 12 };
    std::shared_ptr<zx::Label> m_textLabel;
    std::shared_ptr<UIChartTooltipView> m_bottomView;
};
