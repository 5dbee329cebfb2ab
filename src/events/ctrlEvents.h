#pragma once

#include "platform/gfx/Rect.h"
#include "platform/views/View.h"

#include <array>
#include <functional>
#include <memory>

class CTessalyLanguage;
class IRequestResync;
class cfgService;
class ctrlAlerts;
class ctrlEQ;
class ctrlItem;
class eventTab;
namespace zx {
class ImageView;
}

// The events panel, the last detail page of a location's forecast page: a
// row of six tabs (alerts, quakes, tide, buoy, air quality, the 365-day
// archive) over the content of the one that is chosen. The panel remembers
// the chosen tab in the settings ("easm"), returns to it on every load, lets
// the page select a tab by intent bits and tells its delegate which tab
// shows. It takes no touches itself: the detail page passes taps as doClick.
//
// The delegate hears tab numbers 1 alerts, 2 quakes, 3 the 365-day archive,
// 4 tide, 5 and 6 after a tap that opened or closed an alert card, 7 buoy,
// 8 air quality.
//
// The detail page owns the panel and is its delegate; the panel does not keep
// the delegate alive, and the detail page clears it (setDelegate(nullptr))
// before it goes.
class ctrlEvents : public zx::View {
public:
    // Columns of the tab row.
    enum Tab : int { kAlerts = 0, kQuakes = 1, kTide = 2, kBuoy = 3, kAir = 4, k365 = 5, kTabCount = 6 };

    // Replaces the panel's own tide and 365-day contents (stand-ins in tests,
    // a widget's own pages); a factory that answers nullptr leaves the tab empty.
    using ContentFactory = std::function<std::shared_ptr<eventTab>(
        Tab tab, const zx::Rect& frame, std::shared_ptr<CTessalyLanguage> language, int mode, int colorScheme)>;
    // What the program hands the panels (zx::AppContext).
    struct Hooks {
        ContentFactory contentFactory;
    };

    ctrlEvents(const zx::Rect& frame, std::shared_ptr<CTessalyLanguage> language, std::shared_ptr<cfgService> cfg,
        int mode, int colorScheme);
    ~ctrlEvents() override;
    static std::shared_ptr<ctrlEvents> create(const zx::Rect& frame, std::shared_ptr<CTessalyLanguage> language,
        std::shared_ptr<cfgService> cfg, int mode, int colorScheme)
    {
        return std::make_shared<ctrlEvents>(frame, std::move(language), std::move(cfg), mode, colorScheme);
    }

    // Lays the panel out again for the frame.
    void updateLayout(const zx::Rect& frame);
    // Chooses the tab and hands the tile to every content; the contents load
    // after the current main-thread work.
    void loadEvents(const std::shared_ptr<ctrlItem>& item);
    // Results: 0 nothing for the page, 1 an intent applied or a quake's map
    // button, 7 an alert card opened or closed, and the contents' own answers.
    int doClick(zx::Point pointInWindow, int mode);

    void buttonClickedAlerts() { show(kAlerts); }
    void buttonClickedQuakes() { show(kQuakes); }
    void buttonClickedTide() { show(kTide); }
    void buttonClickedBuoy() { show(kBuoy); }
    void buttonClickedAir() { show(kAir); }
    void buttonClicked365() { show(k365); }
    void updateTabImage();
    double getHeight();
    void setDetailPos(double position);
    double getSelectedLat() const;
    double getSelectedLon() const;
    int getSelectedPos() const;

    ctrlEQ* m_pEQ() const { return m_pEQ_.get(); }
    ctrlAlerts* m_pAlerts() const { return m_pAlerts_.get(); }
    eventTab* content(Tab tab) const { return m_tabs[tab].content.get(); }
    zx::ImageView* tabImage(Tab tab) const { return m_tabs[tab].image.get(); }
    const zx::Rect& tabRect(Tab tab) const { return m_tabs[tab].rect; }
    IRequestResync* delegate() const { return m_delegate; }
    void setDelegate(IRequestResync* delegate) { m_delegate = delegate; }
    int tabMode() const { return m_easmAlerts; }

    zx::View* hitTest(zx::Point point, const zx::Event* event) override;

protected:
    void layoutSubviews() override;

private:
    struct TabSlot {
        std::shared_ptr<eventTab> content;
        std::shared_ptr<zx::ImageView> image;
        zx::Rect rect;
    };

    void show(Tab tab);
    void report(int tabNumber);
    void chooseAlerts();
    void storeMode();
    int tapped(zx::Point pointInWindow) const;
    bool isShowing(Tab tab) const;
    bool hasFurtherTabs() const { return m_pEQ_ != nullptr; }
    void layoutPanel(const zx::Rect& frame, bool creating);

    int m_efcMode { 0 };
    bool m_blFirstLoad { false };
    std::shared_ptr<zx::ImageView> m_tab;
    std::array<TabSlot, kTabCount> m_tabs;
    std::shared_ptr<ctrlAlerts> m_pAlerts_;
    std::shared_ptr<ctrlEQ> m_pEQ_;
    int m_eclColorScheme { 0 };
    int m_easmAlerts { 0 };
    IRequestResync* m_delegate { nullptr };
    std::shared_ptr<cfgService> m_pCfg;
};
