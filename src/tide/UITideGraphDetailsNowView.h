#pragma once

#include "controls/VerticallyAlignedLabel.h"

#include "feeds/sTideItem.h"

#include "platform/gfx/Font.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/views/View.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// The head of the compact tide page: the present level with its trend arrow,
// the present time at the station and the station's name.
class UITideGraphDetailsNowView : public zx::View {
public:
    static constexpr float kMissing = 1.17549435e-38f;
    enum Trend { kNone, kRising, kFalling };

    explicit UITideGraphDetailsNowView(const zx::Rect& frame = {});
    static std::shared_ptr<UITideGraphDetailsNowView> create(const zx::Rect& frame = {})
    {
        return std::make_shared<UITideGraphDetailsNowView>(frame);
    }
    void initWithFrame(const zx::Rect& frame, bool updateRects);

    static int32_t height();
    void adjustForDarkBackground(bool dark);
    static int32_t lineCountForText(const std::string& text, const zx::Font& font);
    // Name, tide events sorted by time, levels in metres one a minute and the time of the first.
    void load(const std::optional<std::string>& name, const std::vector<sTideItem>& tides,
        const std::vector<float>& levels, double levelsOrigin);

    // The level text for the present minute, or "".
    static std::string levelText(const std::vector<float>& levels, double levelsOrigin, double now, int32_t units);
    static Trend trendAt(const std::vector<sTideItem>& tides, double now);

    Trend trend() const { return m_trend; }
    zx::Label* timeLabel() const { return m_pTime.get(); }
    zx::Label* levelLabel() const { return m_pLevel.get(); }
    VerticallyAlignedLabel* nameLabel() const { return m_pName.get(); }
    zx::ImageView* icon() const { return m_pIcon.get(); }

protected:
    void layoutSubviews() override;

private:
    void layoutParts(const zx::Rect& frame);

    std::shared_ptr<zx::ImageView> m_pIcon;
    std::shared_ptr<zx::Label> m_pTime;
    std::shared_ptr<zx::Label> m_pLevel;
    std::shared_ptr<VerticallyAlignedLabel> m_pName;
    std::shared_ptr<zx::View> m_pSplit;
    bool m_blDetailsForDarkBackground { false };
    Trend m_trend { kNone };
};
