#pragma once

#include "tide/UITideGraphDetailView.h"
#include "tide/etcvVersion.h"

#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/views/View.h"

#include <cfloat>
#include <memory>
#include <vector>

// The block of tiles under the tide graph: the day's two low and two high
// waters in the order they happen, the sun and the moon tiles, and (on the
// full page) a button to the tide calendar.
class UITideGraphDetailsView : public zx::View {
public:
    // Marks that no day was loaded yet.
    static constexpr double kNoDay = DBL_MIN;
    // Opened by the button when something on the desktop handles it.
    static constexpr const char* kCalendarURL = "zephyrixtides://open";
    static constexpr long kCalendarStoreID = 918273700;

    UITideGraphDetailsView(const zx::Rect& frame, int32_t version);
    static std::shared_ptr<UITideGraphDetailsView> create(const zx::Rect& frame, int32_t version)
    {
        return std::make_shared<UITideGraphDetailsView>(frame, version);
    }
    void initWithFrame(const zx::Rect& frame, bool updateRects, const std::vector<UITideGraphDetailView*>* orderedItems,
        int32_t version);

    void reloadData(double date, const std::vector<sTideItem>& tides, const std::vector<sAstroItem>& astro);
    void onAdButton();

    static float tidemoonsunHeight();
    static float tideminmaxHeight();
    static float tidemoonsunPadding();
    // The block is laid out narrow: side by side sun and moon, rows inset by a tenth.
    static bool isNarrow(int32_t version);

    bool m_blDetailsForDarkBackground() const { return m_blDetailsForDarkBackground_; }
    void setM_blDetailsForDarkBackground(bool dark) { m_blDetailsForDarkBackground_ = dark; }
    double m_dLastDate() const { return m_dLastDate_; }
    UITideGraphDetailView* tile(int32_t type) const;
    zx::Button* adButton() const { return m_pAdButton.get(); }
    // The tiles are placed in their events' order, not made in it: a reader
    // reads them as they stand, from the top, each row left to right.
    void orderAccessibilityElements(std::vector<zx::View*>& elements) const override;

protected:
    void layoutSubviews() override;

private:
    std::vector<UITideGraphDetailView*> tidesByTag() const;

    int32_t m_etcv { etcvFull };
    std::shared_ptr<UITideGraphDetailView> m_pLo1;
    std::shared_ptr<UITideGraphDetailView> m_pLo2;
    std::shared_ptr<UITideGraphDetailView> m_pHi1;
    std::shared_ptr<UITideGraphDetailView> m_pHi2;
    std::shared_ptr<UITideGraphDetailView> m_pSun;
    std::shared_ptr<UITideGraphDetailView> m_pMoon;
    double m_dLastDate_ { kNoDay };
    std::shared_ptr<zx::ImageView> m_pAdImage;
    std::shared_ptr<zx::Button> m_pAdButton;
    bool m_blDetailsForDarkBackground_ { false };
};
