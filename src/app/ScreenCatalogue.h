#pragma once

// Test support: every screen the program shows, each reached the way the
// program reaches it (the main screen's modes and pages, its presented
// locations list with the settings screens pushed on it, the popovers the
// pages open, the alerts, the side menu, Add City, the widgets' settings,
// the three widgets' panels compact and expanded, and the share texts),
// drawn offscreen from the sample service at the manual clock's moment. A
// sweep draws each entry and reads what it shows.

#include "app/SideMenuTestSupport.h"

#include "app/ClockModePage.h"
#include "app/DaysModePage.h"
#include "app/EQMapModePage.h"
#include "app/RadarModePage.h"
#include "app/ShareTexts.h"
#include "app/ZephyrixClockWiring.h"

#include "clock/clockCtrl.h"
#include "controls/KVPopoverController.h"
#include "controls/PaneAlertView.h"
#include "events/EventsDetailPanel.h"
#include "events/airQualityCtrl.h"
#include "events/ctrlEQ.h"
#include "events/ctrlEvents.h"
#include "feeds/ForecastSummary.h"
#include "forecast/ctrlDays.h"
#include "forecast/ctrlDetail.h"
#include "forecast/ctrlDetailItem.h"
#include "forecast/forecastCtrl.h"
#include "locations/LocationsViewController.h"
#include "locations/commonGeosearchView.h"
#include "map/eqMapCtrl.h"
#include "map/eqRadarCtrl.h"
#include "map/eqRadarCtrlWithOptions.h"
#include "map/layers/alertMapPopover.h"
#include "map/layers/wxMapPopover.h"
#include "platform/base/DateFormatter.h"
#include "settings-kit/SettingsScreenRegistry.h"
#include "settings-ui/alertVC.h"
#include "settings-ui/mapSettingsVC.h"
#include "settings-ui/widgetVC.h"
#include "settings/ewtWidgetType.h"
#include "tide/UILineChartView.h"
#include "widget/TodayViewController.h"
#include "widget/WidgetDesktopHost.h"
#include "widget/todayWidgetKinds.h"

#include "platform/base/DateFormatter.h"
#include "platform/base/TimeZone.h"
#include "platform/runtime/PostTask.h"
#include "platform/runtime/RunLoop.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/WebView.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

namespace screen_catalogue {

using namespace side_menu_test;

enum class Kind { ModePage, Settings, Popover, Dialog, EventsTab, SideMenu, AddCity, Widget, ShareText };

inline const char* kindName(Kind kind)
{
    static const char* const names[]
        = { "mode page", "settings", "popover", "dialog", "events tab", "side menu", "add city", "widget", "share" };
    return names[int(kind)];
}

class Stage;

struct Entry {
    std::string name;
    Kind kind;
    // What the entry stands for in the program's lists: a settings class, a
    // popover class, an events tab's number or an alert's kind.
    std::string subject;
    std::function<void(Stage&)> show;
};

// The popover contents the program presents. No registry lists them: this
// list stands beside the classes, and a new popover class needs a line here.
inline const std::vector<std::string>& popoverClasses()
{
    static const std::vector<std::string> classes { "clockModePopover", "iconsetPopover", "NightPopoverVC",
        "SoundPopoverVC", "alertMapOptionsPopover", "alertMapPopover", "wxMapAnimationPopover", "wxMapOptionsVC",
        "wxMapPopover city", "wxMapPopover buoy", "wxMapPopover tide", "wxMapPopover air", "LocationsVC" };
    return classes;
}

// The alerts and dialogs the program shows; none of them has an enum of its
// own, so this list stands beside the code that shows them.
inline const std::vector<std::string>& alertKinds()
{
    static const std::vector<std::string> kinds { "choose provider", "progress", "side menu alert" };
    return kinds;
}

// The sample location of every entry, and its own zone.
inline constexpr const char* kCode = "10001";
inline constexpr const char* kName = "New York";
inline constexpr const char* kZone = "America/New_York";

// A phone or pad window with the program's wiring, the settings store holding
// New York and London, and the sample service as the feeds' source.
class Stage : public SideMenuTest {
protected:
    void SetUp() override
    {
        SideMenuTest::SetUp();
        m_start = clock.clock().now();
        for (const char* name : kShareScreens)
            if (!SlidingRightVC::hasShareScreen(name))
                m_addedShareScreens.push_back(name);
        m_context.emplace(
            zx::AppContext::amended([](zx::AppContext& context) { ZephyrixClockWiring::install(context); }));
        // The screens' links (About's pages, more apps) go nowhere: no browser starts.
        zx::Application::shared().setURLLauncher([](const std::vector<std::string>&) { return true; });
        feedFromSampleService(m_service);
        m_service.setFixedTime(clock.clock().now());
        setLocations({ { kCode, kName }, { "100002643743", "London" } });
    }

    void TearDown() override
    {
        clear();
        stopSampleService(m_service);
        // The tests after this one find the share commands as they were.
        for (const char* name : m_addedShareScreens)
            SlidingRightVC::registerShareScreen(name, {});
        SideMenuTest::TearDown();
    }

public:
    // Every entry starts at the same moment, whatever the entries before it let pass.
    void rewind() { clock.clock().set(m_start); }

    // Takes down what the last entry showed.
    void clear()
    {
        if (m_popover) {
            m_popover->dismissPopoverAnimated(false);
            m_popover.reset();
        }
        if (m_main) {
            m_main->dismissViewControllerAnimated(false);
        }
        if (window) {
            window->setRootViewController(nullptr);
            for (const auto& sub : std::vector(window->subviews()))
                sub->removeFromSuperview();
        }
        closeDialogs();
        m_widgetPanel = nullptr;
        m_main = nullptr;
        root.reset();
        m_keep.clear();
        extraTexts.clear();
        waitForPageReloads();
        zx::RunLoop::main().runUntilIdle();
        cfgService::setWidgetType(ewtApplication);
    }

    // The dialogs on screen (each in a window of its own), their answers unheard.
    static std::vector<std::shared_ptr<zx::View>> dialogs()
    {
        // A dialog stands in its window or in the screen a presenter put
        // over it, a level or two down.
        std::vector<std::shared_ptr<zx::View>> found;
        std::function<void(const zx::View&, int)> look = [&](const zx::View& in, int depth) {
            for (const auto& view : in.subviews()) {
                if (std::dynamic_pointer_cast<zx::AlertView>(view) || std::dynamic_pointer_cast<PaneAlertView>(view))
                    found.push_back(view);
                else if (depth > 0)
                    look(*view, depth - 1);
            }
        };
        for (auto* shown : zx::Window::windows()) {
            if (!shown->isHidden())
                look(*shown, 2);
        }
        return found;
    }
    static void closeDialogs()
    {
        for (const auto& view : dialogs()) {
            if (auto alert = std::dynamic_pointer_cast<zx::AlertView>(view)) {
                alert->setDelegate(nullptr);
                alert->dismissWithClickedButtonIndex(0, false);
            } else if (auto pane = std::dynamic_pointer_cast<PaneAlertView>(view)) {
                pane->setDelegate(nullptr);
                pane->dismissWithClickedButtonIndex(0, false);
            }
        }
    }

    SlidingRootVC* container() const { return root.get(); }

    void pass(double seconds) { zx::RunLoop::main().advanceAndRun(seconds); }

    // Lets what the screen loads arrive: each load may start another when it ends.
    void settle()
    {
        for (int i = 0; i < 2; ++i) {
            pass(1);
            waitForPageReloads(30);
        }
        pass(0.5);
        settleHandOvers();
    }

    // Screens hand their loading to a worker that answers through the main
    // loop (the events panel's tabs do): wait until both have nothing left.
    static void settleHandOvers()
    {
        for (int round = 0; round < 4; ++round) {
            zx::waitUntilSharedWorkersIdle(10);
            if (!zx::RunLoop::main().runUntilIdle())
                return;
        }
    }

    // The main screen in its sliding container at a mode, its page loaded.
    ZephyrixClockViewController& mainScreen(int mode)
    {
        cfg->setGUIMode(mode);
        cfg->setCityPosition(0);
        root = std::make_shared<SlidingRootVC>();
        window->setRootViewController(root);
        frame();
        m_main = root->m_pQuorvadialVC();
        zx::RunLoop::main().runUntil([&] { return m_main->lastStatus() == 3; }, 30);
        settle();
        return *m_main;
    }

    template<typename Page> Page* page(int mode)
    {
        auto& screen = mainScreen(mode);
        return dynamic_cast<Page*>(screen.getCtrlForCurrentLocationEx(true).get());
    }

    forecastCtrl* forecast()
    {
        auto* days = page<DaysModePage>(1);
        if (!days)
            return nullptr;
        auto* shown = days->page().get();
        zx::RunLoop::main().runUntil([&] { return shown->m_esStatus() == forecastCtrl::kStatusCompleted; }, 30);
        pass(1);
        return shown;
    }

    // The map pages download at once, until the test ends.
    void useNoDownloadPause()
    {
        m_noPause.emplace(
            zx::AppContext::amended<eqMapCtrl::Hooks>([](eqMapCtrl::Hooks& hooks) { hooks.downloadPause = 0; }));
    }

    eqRadarCtrlWithOptions* radar()
    {
        useNoDownloadPause();
        auto* shown = page<RadarModePage>(3);
        settle();
        return shown ? shown->radar().get() : nullptr;
    }

    // The forecast page's detail page of a type, or its events panel at a tab.
    void detail(int type)
    {
        auto* page = forecast();
        if (!page)
            return;
        page->setDetail(type, false);
        pass(1);
    }
    void eventsTab(int tab)
    {
        auto* page = forecast();
        if (!page)
            return;
        page->setDetail(2, false);
        pass(1);
        auto* pager = dynamic_cast<ctrlDetail*>(page->m_pDetails());
        auto* item = pager ? pager->pageOfType(2) : nullptr;
        auto* panel = item ? dynamic_cast<EventsDetailPanel*>(item->m_pEvents()) : nullptr;
        if (!panel || !panel->panel())
            return;
        // A tap on the tab, as a finger gives it: the page then hears which
        // tab shows and moves the day strip away or back as that tab asks.
        auto& events = *panel->panel();
        auto* image = events.tabImage(ctrlEvents::Tab(tab));
        zx::Rect spot = image->convertRectToView(image->bounds(), nullptr);
        events.doClick({ spot.midX(), spot.midY() }, 0);
        settle();
        steady(*page, events, ctrlEvents::Tab(tab));
    }

    // Waits for the events page to come to rest: the strip's move, the tabs'
    // loads (each arrives through the main queue) and the heights they give.
    void steady(forecastCtrl& page, ctrlEvents& events, ctrlEvents::Tab tab)
    {
        auto* quakes = dynamic_cast<ctrlEQ*>(events.content(ctrlEvents::kQuakes));
        if (tab == ctrlEvents::kQuakes && quakes)
            zx::RunLoop::main().runUntil([&] { return !quakes->lines().empty(); }, 30);
        auto state = [&] {
            auto* strip = page.m_pDaysCtrl();
            auto* pager = dynamic_cast<ctrlDetail*>(page.m_pDetails());
            return std::vector<double> { events.getHeight(), events.frame().minY(), strip ? strip->frame().minY() : 0,
                pager ? pager->frame().height() : 0, quakes ? double(quakes->lines().size()) : 0 };
        };
        auto last = state();
        for (int calm = 0, round = 0; calm < 2 && round < 60; ++round) {
            pass(0.5);
            waitForPageReloads(30);
            auto now = state();
            calm = now == last ? calm + 1 : 0;
            last = now;
        }
        // The tide chart marks the place's present moment for a few seconds
        // after each load; whether that load came before or after the tap on
        // the tab (a save at the panel's first load hurries it) decides
        // whether the mark still shows. The tab is taken at rest.
        if (tab == ctrlEvents::kTide)
            pass(UILineChartView::kDeselectionDelay);
    }

    // The locations list the main screen presents, with a settings screen pushed on it.
    zx::NavigationController* locationsList(int kind = 0)
    {
        auto& screen = mainScreen(0);
        screen.showInfoEx(kind);
        pass(1);
        return dynamic_cast<zx::NavigationController*>(screen.presentedViewController());
    }
    zx::ViewController* settings(const std::string& className)
    {
        auto* navigation = locationsList();
        if (!navigation || className == "LocationsViewController")
            return navigation ? navigation->topViewController() : nullptr;
        SettingsScreenRegistry::pushScreen(className, m_main, navigation);
        pass(1);
        auto* screen = navigation->topViewController();
        if (screen)
            webPagesEnded(*screen->view());
        return screen;
    }

    // A page a screen fetches (its web view) has loaded or failed before the
    // screen is looked at: the fetch runs in real time, and whether its answer
    // or its error shows must not depend on how busy the machine is.
    static void webPagesEnded(zx::View& root)
    {
        std::function<bool(const zx::View&)> loading = [&](const zx::View& view) {
            if (auto* web = dynamic_cast<const zx::WebView*>(&view); web && web->isLoading())
                return true;
            for (const auto& child : view.subviews())
                if (loading(*child))
                    return true;
            return false;
        };
        bool ended = zx::RunLoop::main().runUntil([&] { return !loading(root); }, 60);
        EXPECT_TRUE(ended) << "a web page of the screen was still loading after 60 s";
    }

    // A popover over a light map-like ground, from a point near the window's top right.
    void popover(std::shared_ptr<zx::ViewController> content, zx::Size size)
    {
        mainScreen(3);
        m_popover = std::make_shared<KVPopoverController>(std::move(content));
        m_popover->setPopoverContentSize(size);
        m_popover->setContainerViewProperties(KVPopoverController::improvedContainerViewProperties());
        auto bounds = window->bounds();
        m_popover->presentPopoverFromRect(zx::Rect(bounds.maxX() - 40, bounds.minY() + 140, 1, 1), m_main->view(),
            KVPopoverArrowDirectionUp | KVPopoverArrowDirectionDown, false);
    }

    // The page under a popover ends its loads first, as the point popovers'
    // does: its status line tells of them.
    void loadsEnded()
    {
        pass(1);
        waitForPageReloads(30);
        pass(1);
    }

    void pointPopover(int type, const char* station)
    {
        auto point = std::make_shared<wxMapPopover>(window.get(), type, 0);
        point->setM_pstrLocation(std::string(kCode));
        point->setM_pstrTitle(std::string("Saint Petersburg-Clearwater"));
        point->setM_pstrState(std::string("Florida"));
        point->setM_iCurrentIcon(3);
        point->setM_pstrCurrentTemp(std::string("21°"));
        if (station)
            point->setM_sStation(std::string(station));
        if (type == wxMapPopover::kWaterPoint)
            observeBuoy(*point);
        popover(point, point->preferredContentSize());
        m_keep.push_back(point);
        pass(3);
        // The panels load in turn, each starting when the one before has its data.
        for (int i = 0; i < 3; ++i) {
            waitForPageReloads(30);
            pass(1);
        }
    }

    // What a buoy's marker hands its popover (the map copies the station's
    // reading into it): the buoy's card shows these values and loads them
    // from nowhere else, so without them it stands blank under its name.
    // The reading is twenty minutes old at the catalogue's moment.
    void observeBuoy(wxMapPopover& point) const
    {
        auto& obs = point.observations();
        obs.WDIR = 200;
        obs.WSPD = 5.1;
        obs.GST = 7.2;
        obs.WVHT = 1.1;
        obs.DPD = 5;
        obs.MWD = 227;
        obs.PRES = 1011;
        obs.PTDY = -0.6;
        obs.ATMP = 20.3;
        obs.WaterTempC = 18.4;
        obs.DEWP = 15.2;
        obs.VIS = 17.6;
        point.setM_sFullName(std::string("44025 - Long Island"));
        zx::DateFormatter stamp("yyyy-MM-dd'T'HH:mm:ss", zx::TimeZone::gmt(), zx::Locale("en_US_POSIX"));
        point.setM_sTime(stamp.stringFromDate(zx::Date(m_start - 20 * 60)));
        // The map hands over its location's zone with the reading.
        point.setLocationZone(zx::TimeZone::named("America/New_York"));
        point.setM_iSrc(2);
    }

    // What a tap on the alert map hands its popover: the sample service's
    // first two areas, as the map reads them, timed from the catalogue's hour.
    alertMapPopover::Details tappedAlerts() const
    {
        alertMapPopover::Details details;
        double hour = std::floor(m_start / 3600) * 3600;
        for (const auto& area : zx::SampleAlertMap::areas()) {
            if (details.size() == 2)
                break;
            auto alert = std::make_shared<sAlertDetails>();
            alert->sType = area.type;
            alert->sDesc = area.description;
            alert->m_iID = area.id;
            alert->m_iIDH = area.hazardID;
            alert->m_iClass = area.classID;
            alert->m_iType = area.typeID;
            alert->m_dtBegin = hour + area.beginHours * 3600;
            alert->m_dtEnd = hour + area.endHours * 3600;
            details.push_back(alert);
        }
        return details;
    }

    // The share texts of the shown location, as the side menu sends them.
    // A widget program's panel as its desktop host shows it, moved into the
    // window so that it is drawn and read as a screen is.
    void widget(int type, int mode)
    {
        cfgService::setWidgetType(type);
        auto host = std::make_shared<WidgetDesktopHost>();
        host->start(mode);
        zx::RunLoop::main().runUntil([&] { return host->loaded(); }, 20);
        // The status line tells of the load a moment after it ends.
        settle();
        host->layoutIfNeeded();
        pass(TodayViewController::kLayoutCheckDelay + 0.1);
        auto panel = host->panel()->shared_from_this();
        window->addSubview(panel);
        m_widgetPanel = panel.get();
        m_keep.push_back(host);
    }
    // The widget panel an entry shows, if any.
    zx::View* widgetPanel() const { return m_widgetPanel; }

    void shareTexts()
    {
        // The days page under the texts, at its first detail page, whatever
        // page an entry before left the pager on.
        detail(0);
        std::string description = m_main->getWeatherDescription();
        extraTexts = { description, ShareTexts::shortMessage(description),
            ShareTexts::mailBody(description, "https://example.invalid/app"), ShareTexts::photoCaption(description),
            ShareTexts::postText(description) };
    }

    ZephyrixClockViewController* m_main { nullptr };
    zx::View* m_widgetPanel { nullptr };
    std::shared_ptr<KVPopoverController> m_popover;
    std::vector<std::shared_ptr<void>> m_keep;
    // Texts an entry yields besides what it draws (the share texts).
    std::vector<std::string> extraTexts;
    zx::SampleService m_service;
    double m_start { 0 };
    static constexpr const char* kShareScreens[] = { "IGLoginViewController", "IGPublishViewController" };
    std::vector<const char*> m_addedShareScreens;
    // The program's wiring, current for the test.
    std::optional<zx::AppContext::Scope> m_context;
    std::optional<zx::AppContext::Scope> m_noPause;
};

// A widget program's entry: its kind and display mode (0 compact, 1 expanded).
inline std::string widgetSubject(int type, int mode)
{
    return std::to_string(type) + (mode ? " expanded" : " compact");
}

inline std::vector<Entry> entries()
{
    std::vector<Entry> list;
    auto add = [&](std::string name, Kind kind, std::string subject, std::function<void(Stage&)> show) {
        list.push_back({ std::move(name), kind, std::move(subject), std::move(show) });
    };
    // The main screen's modes, and the forecast page's detail pages.
    add("mode-clock", Kind::ModePage, "0", [](Stage& s) { s.mainScreen(0); });
    add("mode-days-icon", Kind::ModePage, "1", [](Stage& s) { s.detail(0); });
    add("mode-days-details", Kind::ModePage, "1", [](Stage& s) { s.detail(1); });
    add("mode-quakes", Kind::ModePage, "2", [](Stage& s) {
        s.useNoDownloadPause();
        s.mainScreen(2);
        s.pass(2);
    });
    add("mode-radar", Kind::ModePage, "3", [](Stage& s) { s.radar(); });
    // The events panel's tabs.
    const char* const tabs[] = { "alerts", "quakes", "tide", "buoy", "air", "365" };
    for (int tab = 0; tab < ctrlEvents::kTabCount; ++tab)
        add(std::string("events-") + tabs[tab], Kind::EventsTab, std::to_string(tab),
            [tab](Stage& s) { s.eventsTab(tab); });
    // The settings: the presented locations list and every registered screen pushed on it.
    add("settings-LocationsViewController", Kind::Settings, "LocationsViewController",
        [](Stage& s) { s.settings("LocationsViewController"); });
    for (const auto& name : SettingsScreenRegistry::classNames())
        add("settings-" + name, Kind::Settings, name, [name](Stage& s) { s.settings(name); });
    // Popovers, opened by the screens that open them.
    add("popover-clock-modes", Kind::Popover, "clockModePopover", [](Stage& s) {
        if (auto* clock = s.page<ClockModePage>(0))
            clock->clock()->showClockModepopover();
        s.pass(1);
    });
    add("popover-iconsets", Kind::Popover, "iconsetPopover", [](Stage& s) {
        if (auto* screen = dynamic_cast<widgetVC*>(s.settings("widgetVC")))
            screen->iconsetPopover();
        s.pass(1);
    });
    add("popover-widget-locations", Kind::Popover, "LocationsVC", [](Stage& s) {
        if (auto* screen = dynamic_cast<widgetVC*>(s.settings("widgetVC")))
            screen->showLocationsPopover();
        s.pass(1);
    });
    add("popover-night", Kind::Popover, "NightPopoverVC", [](Stage& s) {
        if (auto* screen = dynamic_cast<mapSettingsVC*>(s.settings("mapSettingsVC")))
            screen->nightPopover();
        s.pass(1);
    });
    add("popover-sounds", Kind::Popover, "SoundPopoverVC", [](Stage& s) {
        if (auto* screen = dynamic_cast<alertVC*>(s.settings("alertVC")))
            screen->soundPopover();
        s.pass(1);
    });
    add("popover-layers", Kind::Popover, "alertMapOptionsPopover", [](Stage& s) {
        if (auto* map = s.radar())
            map->getInternalCtrl()->showAlertMapOptions();
        s.pass(1);
    });
    add("popover-weather-map-options", Kind::Popover, "wxMapOptionsVC", [](Stage& s) {
        if (auto* map = s.radar())
            map->getInternalCtrl()->showWxMapOptions();
        s.pass(1);
    });
    add("popover-animation-options", Kind::Popover, "wxMapAnimationPopover", [](Stage& s) {
        if (auto* map = s.radar())
            map->getInternalCtrl()->showWxMapAnimationOptions();
        s.pass(1);
    });
    add("popover-alerts", Kind::Popover, "alertMapPopover", [](Stage& s) {
        auto alerts = std::make_shared<alertMapPopover>("alertMapPopover", s.tappedAlerts());
        // The map hands over its location's zone with the alerts.
        alerts->setLocationZone(zx::TimeZone::named(kZone));
        s.popover(alerts, alerts->preferredContentSize());
        s.m_keep.push_back(alerts);
        s.loadsEnded();
    });
    struct Point {
        const char* name;
        int type;
        const char* station;
    };
    const Point points[]
        = { { "city", wxMapPopover::kForecastCity, nullptr }, { "buoy", wxMapPopover::kWaterPoint, "44025" },
              { "tide", wxMapPopover::kTideStation, "8518750" }, { "air", wxMapPopover::kAirStation, "8518750" } };
    for (const auto& point : points)
        add(std::string("popover-point-") + point.name, Kind::Popover, std::string("wxMapPopover ") + point.name,
            [point](Stage& s) { s.pointPopover(point.type, point.station); });
    // Alerts and dialogs.
    add("dialog-progress", Kind::Dialog, "progress", [](Stage& s) {
        auto& screen = s.mainScreen(0);
        screen.createProgressionAlertWithMessage(
            CTessalyLanguage::sharedLanguage()->translateFrom("Cannot determine your location"), true);
        s.pass(1);
    });
    // A search result with a code of each provider, picked in Add City.
    add("dialog-choose-provider", Kind::Dialog, "choose provider", [](Stage& s) {
        auto* navigation = s.locationsList(1);
        auto* search = navigation ? dynamic_cast<commonGeosearchView*>(navigation->topViewController()) : nullptr;
        if (search)
            search->geoNamesSearchController(nullptr,
                GeoNameRecord { { "C", "France" }, { "W", "FRXX0076" }, { "F", "100002988507" }, { "N", "Paris" } });
        s.pass(1);
    });
    add("dialog-side-menu-alert", Kind::Dialog, "side menu alert", [](Stage& s) {
        s.mainScreen(0);
        if (auto* menu = dynamic_cast<SlidingRightVC*>(s.container()->underRightViewController()))
            menu->reportException("Access denied", "Mail");
        s.pass(1);
    });
    // The side menu, Add City, the widgets' settings, the share texts.
    add("side-menu", Kind::SideMenu, "side menu", [](Stage& s) {
        s.mainScreen(0);
        s.container()->anchorTopViewTo(zx::SlidingSide::Left);
        s.pass(1);
    });
    add("add-city", Kind::AddCity, "add city", [](Stage& s) { s.locationsList(1); });
    add("widget-settings", Kind::Widget, "widget", [](Stage& s) { s.locationsList(2); });
    // The three widget programs, compact and expanded.
    const std::pair<int, const char*> widgets[]
        = { { ewtClockWidget, "clock" }, { ewtDayWidget, "day" }, { ewtNowWidget, "now" } };
    for (const auto& [type, tag] : widgets)
        for (int mode = 0; mode < 2; ++mode)
            add(std::string("widget-") + tag + (mode ? "-expanded" : "-compact"), Kind::Widget,
                widgetSubject(type, mode), [type, mode](Stage& s) { s.widget(type, mode); });
    add("share-texts", Kind::ShareText, "share", [](Stage& s) { s.shareTexts(); });
    // What `--print` writes for the saved locations.
    add("print-summary", Kind::ShareText, "print", [](Stage& s) {
        s.detail(0);
        for (const auto& location : ForecastSummary::locationsToShow())
            s.extraTexts.push_back(ForecastSummary::describe(*location, 6));
    });
    return list;
}

} // namespace screen_catalogue
