#pragma once

#include "forecast/selectorEvents.h"

#include "controls/oppositeScrollCtrl.h"

#include "platform/foundation/WeakPtrFactory.h"
#include "platform/views/View.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

class IDaySelection;
class cityCode;
class ctrlItem;
class ctrlSelector;
class forecastCtrl;
namespace zx {
class Timer;
}

// The forecast page's horizontal strip: a tile for the current conditions and
// one per forecast day (or hour, in some display modes) in a side-scrolling
// control whose selection marker moves against the scroll. The strip fills its
// tiles from the forecast, gives each the strip-wide temperature range and its
// neighbours' temperatures for the curve, keeps the marker on the page's
// selection and reports every change of the selected tile to the page.
class ctrlDays : public zx::View, public selectorEvents, public oppositeScrollCtrlDelegate {
public:
    ctrlDays(const zx::Rect& frame, forecastCtrl* page, int mode, int colorScheme);
    ~ctrlDays() override;
    static std::shared_ptr<ctrlDays> create(const zx::Rect& frame, forecastCtrl* page, int mode, int colorScheme)
    {
        return std::make_shared<ctrlDays>(frame, page, mode, colorScheme);
    }

    // The width the strip gives its tiles (narrower in the widget modes).
    double tileWidth() const;

    void Load(const std::shared_ptr<cityCode>& forecast);
    void setBadgeTemp(bool badgeTemp, int pushNegative, int pushFormat2, bool pushFeelsLike);

    // The tiles filled by the last load (earlier, longer loads' surplus tiles are not counted).
    int itemCount() const { return m_iFilled; }
    ctrlItem* getItemAt(int index) const;
    // The tile under the marker's centre, or nullptr.
    ctrlItem* getSelectedItem() const;
    int getAlertIndexForTitle(const std::optional<std::string>& title) const;
    bool isAlertSelected() const;
    void resetRemoteAlert();

    void requiredSelection(int index) override;
    void stopTimer();
    void updateTimer();
    void slidingAnimationStarted();
    void slidingAnimationEnded();

    // oppositeScrollCtrlDelegate.
    std::uint32_t countOfImagesInSidebar(oppositeScrollCtrl& strip) override;
    std::shared_ptr<zx::View> imageForIndex(oppositeScrollCtrl& strip, std::uint32_t index) override;
    void didSelectAtIndex(oppositeScrollCtrl& strip, std::uint32_t index) override;
    void scrollWillStartAnimation() override { slidingAnimationStarted(); }
    void scrollDidEndAnimation() override { slidingAnimationEnded(); }

    int m_efcMode() const { return m_efcMode_; }
    ctrlSelector* Selector() const { return m_pSelector.get(); }
    oppositeScrollCtrl* scrollCtrl() const { return m_pScrollCtrl.get(); }
    bool isMovedBelowScreen() const { return m_isMovedBelowScreen; }
    void setIsMovedBelowScreen(bool moved) { m_isMovedBelowScreen = moved; }
    bool isTimerPending() const;

protected:
    void layoutSubviews() override;

private:
    void relayout(const zx::Rect& frame);
    double usualTileWidth() const;
    double widestDateWidth() const;
    void scheduleTimer();

    std::shared_ptr<ctrlSelector> m_pSelector;
    std::vector<std::shared_ptr<ctrlItem>> m_pItems;
    int m_iFilled { 0 };
    IDaySelection* m_pctrlNotify { nullptr };
    forecastCtrl* m_pforecastCtrl { nullptr };
    std::shared_ptr<zx::Timer> m_pTimer;
    bool m_blBadgeTemp { false };
    int m_iPushNegative { 0 };
    int m_iPushFormat2 { 0 };
    bool m_blPushFeelsLike { false };
    int m_efcMode_ { 0 };
    int m_eclColorScheme { 0 };
    std::shared_ptr<oppositeScrollCtrl> m_pScrollCtrl;
    bool m_isMovedBelowScreen { false };
    // Last, so that handles go empty before the rest of the object.
    zx::WeakPtrFactory<ctrlDays> m_weakFactory { this };
};
