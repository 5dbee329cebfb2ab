#pragma once

#include "tide/UIChartHeaderDelegate.h"

#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/views/TapGestureRecognizer.h"
#include "platform/views/View.h"

#include <memory>
#include <string>
#include <utility>

// The strip above the tide graph: the shown date as a centred title, a "now"
// icon left of it that brings the graph back to the present, and a month icon
// right of it (shown in the widgets, where the header opens the date panel).
// Every tap becomes onNowTap (on the icon or within 10 points of it, also while
// it is hidden) or onHeaderTap on the delegate.
class UIChartHeaderView : public zx::View {
public:
    explicit UIChartHeaderView(const zx::Rect& frame = {});
    ~UIChartHeaderView() override;
    static std::shared_ptr<UIChartHeaderView> create(const zx::Rect& frame = {})
    {
        return std::make_shared<UIChartHeaderView>(frame);
    }

    zx::Label& titleLabel() const { return *m_titleLabel; }
    zx::ImageView& titleNowIcon() const { return *m_titleNowIcon; }
    zx::ImageView& monthIcon() const { return *m_monthIcon; }
    UIChartHeaderDelegate* delegate() const { return m_delegate; }
    void setDelegate(UIChartHeaderDelegate* delegate) { m_delegate = delegate; }

    // YES fades the "now" icon out and then hides it; NO shows it and fades it in.
    void showNowButton(bool hide);
    // The part of the strip something in front of it covers (the chart's
    // level bubble), in the header's coordinates; an empty rect for none.
    // The title and its icons stand beside it, on the side with more room.
    void setCoveredRect(const zx::Rect& covered);
    // Routes a tap of the header's recogniser (also usable with a recogniser of the owner's).
    void onHeaderTap(zx::GestureRecognizer* recognizer);
    // Routes a tap at a point of the header.
    void routeTap(zx::Point point, zx::GestureRecognizer* recognizer);

    // The title of a shown date (seconds since 1970, written in UTC) in the
    // interface language: "MMM dd" in the station's present year, else
    // "MMM dd/yyyy" with the calendar year.
    static std::string titleForDate(double date, double now, int32_t stationSecondsFromUTC);

protected:
    void layoutSubviews() override;

private:
    // The middle of the title and the width it may take, clear of the covered rect.
    std::pair<double, double> titlePlace(double width, double iconRoom) const;

    std::shared_ptr<zx::Label> m_titleLabel;
    std::shared_ptr<zx::ImageView> m_titleNowIcon;
    std::shared_ptr<zx::ImageView> m_monthIcon;
    std::shared_ptr<zx::TapGestureRecognizer> m_tap;
    UIChartHeaderDelegate* m_delegate { nullptr };
    zx::Rect m_covered;
};
