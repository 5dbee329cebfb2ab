#pragma once

#include "events/eventTab.h"

#include <memory>
#include <vector>

class CTessalyLanguage;
class EQItem;
class cfgService;
class ctrlEQLine;
namespace zx {
class ImageView;
}

// The earthquake tab of the events panel: the quakes of a forecast tile that
// pass the user's magnitude and distance limits, in one of four orders
// (0 newest first, 1 strongest first, 2 nearest first, 3 region A to Z), in
// pages of 25 lines followed by a "Load 25 more..." line. A tap on a line's
// magnitude, region, or time and distance changes the order (kept in the
// settings); a tap on its map button asks the page to open the map there.
class ctrlEQ : public eventTab {
public:
    using Quakes = std::vector<std::shared_ptr<EQItem>>;
    static constexpr int kPageSize = 25;
    enum : int { kNewList = 1, kNextPage = 2, kNewOrder = 3 };

    ctrlEQ(const zx::Rect& frame, std::shared_ptr<CTessalyLanguage> language, std::shared_ptr<cfgService> cfg,
        int colorScheme);
    ~ctrlEQ() override;
    static std::shared_ptr<ctrlEQ> create(const zx::Rect& frame, std::shared_ptr<CTessalyLanguage> language,
        std::shared_ptr<cfgService> cfg, int colorScheme)
    {
        return std::make_shared<ctrlEQ>(frame, std::move(language), std::move(cfg), colorScheme);
    }

    void updateLayout(const zx::Rect& frame);
    // Accepts a new quake list: it replaces the shown one unless the two are
    // the same quakes; an empty list clears the lines.
    void loadEQ(const Quakes* quakes, bool onlyApplyFilter);
    void loadEQEx(const Quakes& filtered, int loadKind);
    int doClick(zx::Point pointInWindow, int mode) override;
    void doLoadOverflow();
    // 2 toggles between time and distance; any other value becomes the order.
    void doNextSort(int order);
    void updateSortLabel();
    void setCurrent(const ctrlEQLine* line);
    double getHeight() override;
    void setDetailPos(double position) override;
    void loadTab(const std::shared_ptr<ctrlItem>& item) override;

    double m_dLat() const { return m_dLat_; }
    double m_dLon() const { return m_dLon_; }
    int m_iPos() const { return m_iPos_; }
    int m_eqSort() const { return m_eqSort_; }
    const zx::Rect& m_rectVisible() const { return m_rectVisible_; }
    const std::vector<std::shared_ptr<ctrlEQLine>>& lines() const { return m_parrLines; }
    const Quakes& storedQuakes() const { return m_parrEQItems; }
    zx::ImageView* sortMarker() const { return m_pSortArrow.get(); }

    // The order of two quakes: negative when a comes first, 0 when equal.
    static int compare(const EQItem* a, const EQItem* b, int order);
    // Two lists of the same quakes in the same order.
    static bool sameQuakes(const Quakes& a, const Quakes& b);

    zx::View* hitTest(zx::Point point, const zx::Event* event) override { return nullptr; }
    bool pointInside(zx::Point point, const zx::Event* event) const override { return true; }

protected:
    void layoutSubviews() override;

private:
    Quakes sortedAndFiltered(bool sort) const;
    void applyLimits();
    void removeLinesFrom(size_t index);
    double topMargin() const;

    std::vector<std::shared_ptr<ctrlEQLine>> m_parrLines;
    int m_iHeight { 0 };
    std::shared_ptr<cfgService> m_pCfgService;
    double m_dLat_ { 0 };
    double m_dLon_ { 0 };
    int m_iPos_ { 0 };
    Quakes m_parrEQItems;
    bool m_blStored { false };
    int m_eqSort_ { 0 };
    zx::Rect m_rectVisible_;
    std::shared_ptr<zx::ImageView> m_pSortArrow;
    int m_eclColorScheme { 0 };
    std::shared_ptr<CTessalyLanguage> m_lang;
};
