#pragma once

#include "clock/CSector.h"
#include "screen-parts/IWeatherDescription.h"
#include "settings/ecmClockMode.h"

#include "platform/base/Date.h"
#include "platform/gfx/Rect.h"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace zx {
class GraphicsContext;
class View;
}
class ClockEventsDelegate;
class cfgService;
class cityCode;

// The model of one clock dial: 24 hour sectors on a 12-hour face in two turns,
// the forecast they show, the clock mode, the location's time, the selected
// sector and the touch tests. It draws nothing itself; it tells its sectors
// when to show, hide and redraw, and reports to its clock view.
class CClock : public IWeatherDescription {
public:
    static constexpr int kSectorCount = 24;
    static constexpr int kNextMode = ecmNext;

    // hostView hosts the sectors' views (nullptr for a model without views).
    CClock(ClockEventsDelegate* delegate, zx::View* hostView, const zx::Rect& frame, zx::View* faceMask = nullptr);
    ~CClock() override;
    CClock(const CClock&) = delete;
    CClock& operator=(const CClock&) = delete;

    void setRect(const zx::Rect& frame);
    void Load(const std::shared_ptr<cityCode>& forecast, bool forcedSpin);
    int Paint(int pass);

    CSector* getSectorByIndex(int index) const;
    CSector* getSectorByPoint(zx::Point point) const;
    int getSelectedIndex() const;
    CSector* getSelectedSector() const;

    // The sectors' views, let go while the dial stands off screen (a page is
    // kept for every place visited) and made again in their places, showing
    // the same, before it shows again. Not in a widget, which makes and lets
    // go its views by itself.
    void releaseSectorViews();
    void restoreSectorViews();
    bool sectorViewsReleased() const { return m_sectorViewsReleased; }

    std::optional<zx::Date> getLocationTime() const;
    int getCurrentLocationHour() const;
    bool isHourCorrection() const;
    std::string getCurrentLocationTimeText() const;
    int getTimeFormat() const { return m_etfClockTimeFormat; }

    // Modes (0 to 8; 9 steps to the next one). getClockMode settles a
    // provider-2-only mode for a provider-1 forecast; getRawMode does not.
    void setClockMode(int mode);
    int getClockMode();
    int getRawMode() const { return m_ecmClockMode; }
    static int nextMode(int mode, int provider);
    bool touchModeEvent(zx::Point point) const;
    bool touchEvent(zx::Point point, bool isMove);
    void resetTouchEvent();
    // The widget's dial drawn into its ring: each shown sector's icon and value,
    // relative to the face rectangle.
    void drawInContextForWidget(zx::GraphicsContext& context);

    // Dial position (0 to 11) → the visible sector's value for the mode.
    std::map<int, int> getValues(int mode, int startIndex) const;
    std::string getWeatherDescription() override;

    zx::Point m_pntCenter() const { return m_pntCenter_; }
    int m_iRadius() const { return m_iRadius_; }
    int m_iBorder() const { return m_iBorder_; }
    int m_iIcon() const { return m_iIcon_; }
    int m_eIconset() const { return m_eIconset_; }
    int m_ewpProvider() const { return m_ewpProvider_; }
    // The touch state the clock view mirrors into the dial.
    enum TouchStatus : int { kTouchNone = 0, kTouchSector = 1, kTouchSwipe = 2, kTouchModeArea = 3 };
    int m_etTouchStatus() const { return m_etTouchStatus_; }
    void setM_etTouchStatus(int status) { m_etTouchStatus_ = status; }
    int colorScheme() const { return m_eclColorScheme; }
    ClockEventsDelegate* eventsDelegate() const { return m_eventsDelegate; }
    zx::Rect m_rctGlobalRect() const { return m_rctGlobalRect_; }
    zx::Rect m_rctGlobalRect2() const { return m_rctGlobalRect2_; }
    zx::View* faceMaskView() const { return m_faceMask; }
    // The place of the forecast last loaded (its names, codes and time), without
    // its items: the sectors hold what the dial shows.
    const std::shared_ptr<cityCode>& m_pcityCode() const { return m_pcityCode_; }
    // The forecast last loaded held weather to show (cityCode::holdsWeather).
    bool holdsWeather() const { return m_holdsWeather; }

private:
    void computeGeometry(const zx::Rect& frame);
    void loadHourlyItems();
    void loadCurrentConditions();

    std::vector<std::unique_ptr<CSector>> m_pSectors;
    std::shared_ptr<cityCode> m_pcityCode_;
    bool m_holdsWeather { false };
    int m_ewpProvider_ { 0 };
    zx::Point m_pntCenter_;
    int m_iRadius_ { 0 };
    int m_iBorder_ { 0 };
    int m_iIcon_ { 0 };
    int m_ecmClockMode { 0 };
    int m_etfClockTimeFormat { 2 };
    int m_eIconset_ { 3 };
    int m_etTouchStatus_ { kTouchNone };
    int m_eclColorScheme { 0 };
    std::shared_ptr<cfgService> m_pCfgService;
    ClockEventsDelegate* m_eventsDelegate { nullptr };
    zx::View* m_faceMask { nullptr };
    zx::View* m_hostView { nullptr };
    // Where each sector view stood among the host's subviews when let go:
    // (index, sector, which of its views).
    struct ViewSlot {
        size_t index { 0 };
        size_t sector { 0 };
        size_t view { 0 };
    };
    std::vector<ViewSlot> m_sectorViewSlots;
    bool m_sectorViewsReleased { false };
    zx::Rect m_rctGlobalRect_;
    zx::Rect m_rctGlobalRect2_;
};
