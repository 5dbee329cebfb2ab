#pragma once

#include "widget/WidgetExtensionContext.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/gfx/Image.h"
#include "platform/gfx/Rect.h"

#include <functional>
#include <memory>
#include <string>

namespace zx {
class Label;
class Timer;
class View;
class Window;
}
class TodayViewController;

// Hosts one widget on the desktop the way a phone's widget view hosts it: a
// compact panel with a header (the application's name and a chevron that
// switches between compact and expanded display) over the widget's content.
// Each refresh, at the update interval of the settings, builds the widget
// anew (it then reads the shared settings again) and asks it for fresh
// content; a tap on the content opens the application at the widget's route.
// A change of the desktop's contrast preference refreshes it at once: the
// see-through effects and colours it chose by it are chosen again.
// Main thread only; the panel's window is shown by a desktop host (an SDL
// panel) or rendered to a picture.
class WidgetDesktopHost {
public:
    static constexpr double kHeaderHeight = 24;

    WidgetDesktopHost();
    ~WidgetDesktopHost();
    WidgetDesktopHost(const WidgetDesktopHost&) = delete;
    WidgetDesktopHost& operator=(const WidgetDesktopHost&) = delete;

    // Builds and shows the widget in the display mode (0 compact, 1 expanded).
    void start(int displayMode);
    void toggleDisplayMode();
    void refresh();
    // Refreshes every `seconds` (0: never).
    void startRefreshTimer(double seconds);
    // Seconds between refreshes for the settings' update interval (0: by hand only).
    static double refreshInterval();

    // The panel's size in points, and whenever it changes.
    zx::Size panelSize() const;
    void setPanelSizeHandler(std::function<void(zx::Size)> handler) { m_sizeHandler = std::move(handler); }
    // Hears each refresh once the new widget is shown.
    void setRefreshHandler(std::function<void()> handler) { m_refreshHandler = std::move(handler); }
    // Where the chevron is, in panel points.
    zx::Rect chevronFrame() const;
    const zx::Label& chevron() const { return *m_chevron; }
    unsigned refreshCount() const { return m_refreshes; }
    // Whether every control the widget shows has ended its first load.
    bool loaded() const;

    WidgetExtensionContext& context() { return *m_context; }
    TodayViewController* widget() const { return m_widget.get(); }
    zx::View* panel() const { return m_panel.get(); }
    // The layout pass of a frame of the panel's window (the widget's view
    // reports it, and its layout check follows 2 s later).
    void layoutIfNeeded();
    // The panel as a frame of its window draws it: laid out, then drawn.
    zx::ImagePtr renderPanel(double scale);
    // The largest the panel grows, its header included.
    static zx::Size largestPanel();

private:
    void buildWidget();
    void dropWidget();
    void layout();
    void updateChevron();
    static zx::Size maximumSize(int displayMode);

    std::shared_ptr<WidgetExtensionContext> m_context;
    std::shared_ptr<zx::Window> m_window;
    std::shared_ptr<zx::View> m_panel;
    std::shared_ptr<zx::View> m_header;
    std::shared_ptr<zx::Label> m_title;
    std::shared_ptr<zx::Label> m_chevron;
    std::shared_ptr<zx::View> m_content;
    std::shared_ptr<TodayViewController> m_widget;
    std::shared_ptr<zx::Timer> m_refreshTimer;
    std::function<void(zx::Size)> m_sizeHandler;
    std::function<void()> m_refreshHandler;
    unsigned m_refreshes { 0 };
    zx::ObserverToken m_contrastObserver { 0 };
};
