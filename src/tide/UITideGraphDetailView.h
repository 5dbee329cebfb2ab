#pragma once

#include "tide/etcvVersion.h"

#include "feeds/sAstroItem.h"
#include "feeds/sTideItem.h"

#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/views/View.h"

#include <climits>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// One tile under the tide graph: a low or high water of the day with its time
// and level, or the day's sunrise and sunset, or moonrise and moonset.
class UITideGraphDetailView : public zx::View {
public:
    enum Type : int32_t { kLow1 = 1, kLow2 = 2, kHigh1 = 3, kHigh2 = 4, kSun = 5, kMoon = 6 };
    static constexpr int32_t kNoEvent = INT32_MIN;

    UITideGraphDetailView(const zx::Rect& frame, int32_t type, int32_t version);
    static std::shared_ptr<UITideGraphDetailView> create(const zx::Rect& frame, int32_t type, int32_t version)
    {
        return std::make_shared<UITideGraphDetailView>(frame, type, version);
    }
    void initWithFrame(const zx::Rect& frame, int32_t type, bool updateRectsOnly, int32_t version);

    // Fills the texts for the day (00:00 UTC) and answers the tile's sort key:
    // the position of its event, or kNoEvent.
    int32_t reloadData(double day, const std::vector<sTideItem>& tides, const std::vector<sAstroItem>& astro);

    static float tidedetalslabelHeight();
    static float tidedetalslabelWidth();
    static float sunmooniconInset();

    int32_t m_etdt() const { return m_etdt_; }
    void setM_etdt(int32_t type) { m_etdt_ = type; }
    bool isAstro() const { return m_etdt_ == kSun || m_etdt_ == kMoon; }
    zx::Label* timeLabel() const { return m_pTime.get(); }
    zx::Label* setLabel() const { return m_pTimeSet.get(); }
    zx::Label* levelLabel() const { return m_pLevel.get(); }
    zx::ImageView* icon() const { return m_pIcon.get(); }

    // A reader reads the tile as one row: what each icon stands for and the
    // texts, in the order they are drawn ("Low, 5:20 AM, 0.47m";
    // "Sunrise, 4:28 AM, Sunset, 7:23 PM").
    zx::AccessibilityRole accessibilityRole() const override { return zx::AccessibilityRole::TableCell; }
    std::string accessibilityFallbackName() const override;

protected:
    void layoutSubviews() override;

private:
    void createParts();
    void layoutParts();

    int32_t m_etcv { etcvFull };
    std::shared_ptr<zx::ImageView> m_pIcon;
    std::shared_ptr<zx::ImageView> m_pUpIcon;
    std::shared_ptr<zx::ImageView> m_pDownIcon;
    std::shared_ptr<zx::Label> m_pTime;
    std::shared_ptr<zx::Label> m_pTimeSet;
    std::shared_ptr<zx::Label> m_pLevel;
    int32_t m_etdt_ { 0 };
};
