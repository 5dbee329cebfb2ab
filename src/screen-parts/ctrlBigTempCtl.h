#pragma once

#include "platform/views/View.h"

#include <memory>
#include <string>

class CTessalyLanguage;
class PipBadge;
class VerticallyAlignedLabel;
namespace zx {
class ImageView;
class Label;
}

// The large temperature block of a detail page and of the station pages: a
// big temperature line, a second line (felt or low temperature), a small
// "Feels like" caption, a trend arrow, a divider and a red badge that can
// stand in for one of the lines. The owner sets texts and trend, then picks
// an arrangement with updateDisplay (1 side by side, 2 stacked).
class ctrlBigTempCtl : public zx::View {
public:
    // The layouts of the two detail pages that show the big temperature.
    enum : int { kBigIconPage = 1, kDetailsPage = 2 };

    ctrlBigTempCtl(
        const zx::Rect& frame, int type, int mode, std::shared_ptr<CTessalyLanguage> language, int colorScheme);
    ~ctrlBigTempCtl() override;

    void setText(const std::string& text);
    void setText2(const std::string& text);
    void setTempTrend(int trend) { m_eTempTrend = trend; }
    void updateDisplay(int arrangement);
    // 0 hides the badge; 1 puts it over the first line, 2 over the second.
    void setBadge(int place);
    int m_ewType() const { return m_ewType_; }
    void setM_ewType(int type) { m_ewType_ = type; }

    zx::Label* firstLine() const { return m_pTempLabel.get(); }
    zx::Label* secondLine() const { return m_pTempLabel2.get(); }
    VerticallyAlignedLabel* caption() const { return m_pFeelsLike.get(); }
    zx::ImageView* trendArrow() const { return m_pTempTrend.get(); }
    zx::ImageView* divider() const { return m_pTempSpleet.get(); }
    PipBadge* badge() const { return m_pBadge.get(); }
    // The trend arrow's image name for a trend (empty for none).
    static std::string trendImageName(int trend, bool pad);

private:
    zx::Color firstLineColor() const;

    int m_eType { 0 };
    int m_efcMode { 0 };
    int m_eclColorScheme { 0 };
    int m_ewType_ { 0 };
    int m_eTempTrend { 0 };
    std::shared_ptr<zx::Label> m_pTempLabel;
    std::shared_ptr<zx::Label> m_pTempLabel2;
    zx::Rect m_rTempLabel;
    zx::Rect m_rTempLabel2;
    zx::Rect m_rTempTrend;
    std::shared_ptr<VerticallyAlignedLabel> m_pFeelsLike;
    std::shared_ptr<zx::ImageView> m_pTempTrend;
    std::shared_ptr<zx::ImageView> m_pTempSpleet;
    zx::Rect m_rSpleet;
    std::shared_ptr<PipBadge> m_pBadge;
    int m_epvBadge { 0 };
};
