#pragma once

#include "tide/TideCellDelegate.h"
#include "tide/UITideDashView.h"
#include "tide/UITideGradientView.h"
#include "tide/myItem.h"

#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"

#include <memory>
#include <string>

// One row of the tide day table: the day's lowest level at the left, its
// highest at the right, between them a bar on the scale shared by all rows,
// the day's date over the bar and a dashed line along the bottom edge.
class UITideTableViewCell : public zx::TableViewCell {
public:
    static constexpr const char* kReuseIdentifier = "UITideTableViewCell";

    UITideTableViewCell(zx::TableViewCellStyle style, std::string reuseIdentifier);
    static std::shared_ptr<UITideTableViewCell> create(zx::TableViewCellStyle style, std::string reuseIdentifier)
    {
        return std::make_shared<UITideTableViewCell>(style, std::move(reuseIdentifier));
    }

    void loadItem(const myItem& item);
    // x = the bar's offset from the left label, width = the bar's width.
    zx::Rect getGradientRect();
    // Reports the row's day (00:00:00 UTC of the station's day) to the delegate.
    void selectGraph();
    // Selects the row and colours its texts for the state.
    void setSelectedAnimated(bool selected, bool animated);
    void applySelectionColours();

    double m_dWidth() const { return m_dWidth_; }
    double m_dLeftPadding() const { return m_dLeftPadding_; }
    zx::Label* mainLabel() const { return m_mainLabel.get(); }
    zx::Label* leftLabel() const { return m_pLeftLabel.get(); }
    zx::Label* rightLabel() const { return m_pRightLabel.get(); }
    UITideGradientView* gradientLayer() const { return m_gradientLayer.get(); }
    UITideDashView* dashLayer() const { return m_dashLayer.get(); }
    TideCellDelegate* delegate() const { return m_delegate; }
    void setDelegate(TideCellDelegate* delegate) { m_delegate = delegate; }
    double m_dDateGroup() const { return m_dDateGroup_; }

protected:
    void layoutSubviews() override;

private:
    std::shared_ptr<zx::Label> m_pLeftLabel;
    std::shared_ptr<zx::Label> m_pRightLabel;
    float m_allminlevel { 0 };
    float m_allmaxlevel { 0 };
    float m_minlevel { 0 };
    float m_maxlevel { 0 };
    double m_dDate_ { 0 };
    double m_dDateGroup_ { 0 };
    int32_t m_iTimeZoneOffset { 0 };
    double m_dWidth_ { 0 };
    double m_dLeftPadding_ { 0 };
    std::shared_ptr<zx::Label> m_mainLabel;
    std::shared_ptr<UITideGradientView> m_gradientLayer;
    std::shared_ptr<UITideDashView> m_dashLayer;
    TideCellDelegate* m_delegate { nullptr };
};
