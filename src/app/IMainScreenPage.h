#pragma once

#include "platform/gfx/Rect.h"

#include <memory>
#include <optional>
#include <string>

class cfgService;
class clockStatusNotify;
class observerServiceClient;
namespace zx {
class View;
}

// What the main screen asks of the per-location controller of a mode (the
// clock, the forecast page, the earthquake map, the radar page). Each kind is
// wrapped by a small adapter; operations a kind does not have do nothing.
class IMainScreenPage {
public:
    using Text = std::optional<std::string>;
    virtual ~IMainScreenPage() = default;

    // The mode the page serves (0 clock, 1 days, 2 earthquake map, 3 radar).
    virtual int mode() const = 0;
    virtual std::shared_ptr<zx::View> pageView() const = 0;

    virtual void setExpiredTime(int update) = 0;
    virtual void setStatusDelegate(clockStatusNotify* delegate) = 0;
    // Start a load on the page's own thread and return at once.
    virtual void reloadDataBack() = 0;
    virtual void reloadDataBackForced() = 0;
    virtual void reloadDataFast() { reloadDataBack(); }
    // The clock's and the forecast page's timers (true stops them).
    virtual void stopTimer(bool) { }
    // The map pages' animation and loading.
    virtual void stop() { }
    // Reports the status text and place name again; false when the kind cannot.
    virtual bool viewActivated() { return false; }
    // The share text, or nothing when the kind has none.
    virtual Text getWeatherDescription() { return std::nullopt; }
    // Whether the page shows any forecast (fresh or stored) rather than only
    // why it has none; the map pages always show their map.
    virtual bool showsForecast() const { return true; }

    // The code (clock, forecast page) or identifier (map pages) it shows.
    virtual Text m_pstrLocation() const = 0;
    virtual void setM_pstrLocation(const Text&) { }
    // The identifier the page is kept under (a radar page answers its inner map page's).
    virtual Text m_pstrLocationGUID() const = 0;
    // The two provider codes of the last forecast; nothing before one.
    virtual Text m_pstrLocationForeca() const { return std::nullopt; }
    virtual Text m_pstrLocationWSI() const { return std::nullopt; }

    // Forecast page only.
    virtual void setBadgeTemp(bool, int, int, bool) { }
    virtual bool getBadgeTemp() const { return false; }
    virtual void resetSelected() { }
    virtual void setDetail(int, bool) { }
    // Earthquake map only.
    virtual void zoomToEQLocation(double, double) { }
    // Pages that re-lay themselves out for an orientation.
    virtual void setupDisplayMode(int) { }
    // Pages that follow observed objects (the radar page's annotations).
    virtual observerServiceClient* observerClient() { return nullptr; }
};

// What a page of a mode is made from.
struct MainScreenPageRequest {
    int mode { 0 };
    zx::Rect frame;
    std::optional<std::string> code;
    std::optional<std::string> guid;
    std::optional<std::string> title;
    // The alert to select once (forecast page).
    std::optional<std::string> alertTitle;
    int colorScheme { 0 };
    std::shared_ptr<cfgService> cfg;
};
