#pragma once

#include "screen-parts/archiveItem.h"

#include "platform/views/View.h"

#include <memory>
#include <utility>
#include <vector>

class CTessalyLanguage;
class cfgService;
class ctrlItem;
class ctrlTrendInfo;
class ctrlTrendItem;

// The width of one trend column for a graph of the given frame. The
// application sizes columns by device; the now widget and the extension
// builds share their frame out in nine.
double getTrendColumnWidth(const zx::Rect& rect);

// The small pressure and temperature graph of the current-conditions detail
// page: nine columns three hours apart around the present hour, each with a
// hatched pressure bar and a temperature dot joined to its neighbours. One
// quantity is in front and shows its values (the display mode); the time
// window is the past 24 hours (1), ten hours either side of now (2) or the
// coming 24 hours (4). A tap shows the info panel, whose buttons switch the
// window and the display mode; both choices are kept in the settings.
class ctrlTrend : public zx::View {
public:
    static constexpr int kColumns = 9;
    // The graph's time windows; a stored 0 means none was chosen yet, and the
    // windows a series allows are or-ed together.
    enum Window { kNoWindow = 0, kPast = 1, kAround = 2, kFuture = 4, kAllWindows = kPast | kAround | kFuture };
    // What stands in front of the graph.
    enum DisplayMode { kPressureInFront = 0, kTemperatureInFront = 1 };

    ctrlTrend(const zx::Rect& frame, std::shared_ptr<CTessalyLanguage> language, std::shared_ptr<cfgService> cfg,
        int colorScheme);
    ~ctrlTrend() override;
    static std::shared_ptr<ctrlTrend> create(const zx::Rect& frame, std::shared_ptr<CTessalyLanguage> language,
        std::shared_ptr<cfgService> cfg, int colorScheme);

    // Places the existing columns and the panel for a new frame.
    void updateSize(const zx::Rect& frame);

    // Loads the current-conditions record into every column and redraws.
    void Load(const ctrlItem* item);
    void LoadP(const ctrlItem* item);
    void LoadT(const ctrlItem* item);

    // (highest, lowest) of the entries the window uses; both 10000 when the
    // window holds none.
    static std::pair<double, double> calculateExtremeValues(const std::vector<archiveItem>& list, int window);
    // 7 (every window) when both series are complete, else 1 (the past only).
    static int getPossibleOptions(const ctrlItem* item);
    // The window drawn for a record: the stored one where the data allows it.
    int getValidOptions(const ctrlItem* item) const;

    // A tap; the point's y is one detail-page height less than in the
    // coordinates of the graph's superview. Always answers 0.
    int doClick(zx::Point point, int mode);

    // Sent by the info panel's buttons.
    void setNewTrendDisplayMode(int mode);
    void setNewTrendMode(int window);

    int m_etmDisplayMode() const { return m_etmDisplayMode_; }
    int m_eccGraphOptions() const { return m_eccGraphOptions_; }
    int m_eccLastPossibleOptions() const { return m_eccLastPossibleOptions_; }
    bool m_blShourHoursInLabel() const { return m_blShourHoursInLabel_; }
    // Set when the last load's pressure range was wide.
    bool pressureOverflow() const { return m_blPressureOverflow; }
    // The scales of the last load, as (high, low).
    std::pair<double, double> pressureScale() const { return m_pressureScale; }
    std::pair<double, double> temperatureScale() const { return m_temperatureScale; }

    const std::vector<std::shared_ptr<ctrlTrendItem>>& columns() const { return m_pTrendItems; }
    ctrlTrendItem* column(int number) const;
    ctrlTrendInfo* infoPanel() const { return m_pTrendInfo.get(); }

    // The half-span a pressure unit's scale shows at least, and the unit's
    // factor to mmHg; 0 for a unit without a scale.
    static double pressureHalfSpan(int unit);
    static double pressureToMmHg(int unit);

protected:
    void layoutSubviews() override;
    // The temperature line where it crosses the gaps between the columns
    // (each column draws its own part).
    void drawRect(const zx::Rect& rect) override;

private:
    void build(const zx::Rect& frame, bool updateSize);
    zx::Rect columnFrame(const zx::Rect& frame, int number) const;
    double columnPitch(const zx::Rect& frame) const;
    double hourLabelDepth() const;
    zx::Rect panelFrame(const zx::Rect& frame) const;

    std::vector<std::shared_ptr<ctrlTrendItem>> m_pTrendItems;
    int m_etmDisplayMode_ { 0 };
    std::shared_ptr<ctrlTrendInfo> m_pTrendInfo;
    std::shared_ptr<cfgService> m_pCfgService;
    std::shared_ptr<CTessalyLanguage> m_lang;
    bool m_blShourHoursInLabel_ { false };
    int m_eclColorScheme { 0 };
    int m_eccGraphOptions_ { 0 };
    int m_eccLastPossibleOptions_ { 0 };
    bool m_blPressureOverflow { false };
    std::pair<double, double> m_pressureScale { 10000, 10000 };
    std::pair<double, double> m_temperatureScale { 10000, 10000 };
};
