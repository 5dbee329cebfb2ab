#include "app/ZephyrixClockWiring.h"

#include "app/IGLoginViewController.h"
#include "app/IGPublishViewController.h"
#include "app/SlidingRightVC.h"
#include "app/ZephyrixClockAppDelegate.h"
#include "app/whatsNewVC.h"

#include "app/ForecastPageWiring.h"
#include "clock/CClock.h"
#include "clock/clockCtrl.h"
#include "events/airQualityCtrl.h"
#include "events/buoyCtrl.h"
#include "events/ctrlAlerts.h"
#include "feeds/CAlertList.h"
#include "feeds/tideParser.h"
#include "feeds/weatherService.h"
#include "forecast/forecastCtrl.h"
#include "i18n/CTessalyLanguage.h"
#include "i18n/TranslatorSettingsBridge.h"
#include "locations/LocationServiceGeocoder.h"
#include "locations/buoyVC.h"
#include "locations/tideVC.h"
#include "map/eqSettingsVC.h"
#include "map/layers/alertMapOptionsListVC.h"
#include "map/radarSettingsVC.h"
#include "screen-parts/MapPopoverCards.h"
#include "settings-kit/SettingsScreenRegistry.h"
#include "settings-ui/SettingsScreens.h"
#include "settings-ui/clockModePopover.h"
#include "settings/IAlertTypeTable.h"
#include "settings/ITextTranslator.h"
#include "settings/cfgService.h"
#include "tide/UITideDetailsCtrl.h"

#include "platform/location/LocationServices.h"
#include "platform/runtime/Application.h"
#include "platform/runtime/PostTask.h"
#include "platform/runtime/URLLauncher.h"
#include "platform/ui/LayoutLoader.h"

#include <string>

namespace {

// The tide service lives on the fourth service domain.
constexpr int kTideDomain = 4;

// The settings screens of the libraries above the settings screens' own,
// each registering itself by its class name.
struct ScreenRegistration {
    const char* className;
    void (*registerScreen)();
};
constexpr ScreenRegistration kScreensFromAbove[] = {
    { "tideVC", &tideVC::registerScreen },
    { "buoyVC", &buoyVC::registerScreen },
    { "alertMapOptionsListVC", &alertMapOptionsListVC::registerScreen },
    { "whatsNewVC", &whatsNewVC::registerScreen },
    { "eqSettingsVC", &eqSettingsVC::registerScreen },
    { "radarSettingsVC", &radarSettingsVC::registerScreen },
};

// The photo network's screens, opened from the side menu's sharing.
constexpr ScreenRegistration kShareScreens[] = {
    { "IGLoginViewController", &IGLoginViewController::registerScreen },
    { "IGPublishViewController", &IGPublishViewController::registerScreen },
};

} // namespace

void ZephyrixClockWiring::install(zx::AppContext& context)
{
    connectTranslatorToSettings(context);
    context.hooks<zx::LayoutLoader::Hooks>().direction = [] {
        return CTessalyLanguage::sharedLanguage()->isRTL() ? zx::LayoutLoader::Direction::RightToLeft
                                                           : zx::LayoutLoader::Direction::LeftToRight;
    };
    CAlertList::registerWithSettings();
    // Called on the thread that saved a changed location list, after the save
    // and without the store's lock held; the rebuild reads every location and
    // writes the index, so it runs on a worker rather than hold up the save.
    context.hooks<SearchIndex::Hooks>().spotlight
        = [] { zx::postTask(zx::kUnowned, [] { cfgService::setupSpotlight(); }); };
    // A follow-me place that moved marks its stored forecast stale, so that
    // the next reload downloads the weather where the user now is.
    context.hooks<sLocations::Hooks>().invalidateLocation
        = [](const std::string& code) { weatherService::invalidateLocation(code); };
    context.hooks<tideParser::Hooks>().serviceHost
        = cfgService::sharedCfgService()->getServiceHost("tide", kTideDomain);
    zx::LocationServices::shared().setReverseGeocodingProvider(std::make_shared<LocationServiceGeocoder>());
    SettingsScreens::registerAll();
    // The clock's mode list is the settings' one; the clock cannot see the
    // settings screens, so the list is handed to it here.
    context.hooks<clockCtrl::Hooks>().clockModePopoverFactory
        = [](clockCtrl& clock) -> std::shared_ptr<zx::ViewController> {
        zx::View* background = clock.superview() ? clock.superview() : &clock;
        return clockModePopover::forClock(background, &clock, clock.clock() ? clock.clock()->m_ewpProvider() : 0);
    };
    for (const auto& screen : kScreensFromAbove)
        screen.registerScreen();
    for (const auto& screen : kShareScreens)
        screen.registerScreen();
    ForecastPageWiring::install(context);
    // The map's popovers show the cards of the screens the map does not see.
    MapPopoverCards::install(
        { &forecastCtrl::createForMapPoint, &forecastCtrl::getSH_PortraitOnly, &buoyCtrl::createForMapPoint,
            &UITideDetailsCtrl::create, &airQualityCtrl::create, &ctrlAlerts::createForAlertMap });
    zx::Application::shared().setURLScheme(ZephyrixClockAppDelegate::kURLScheme);
}

std::vector<zx::WiringHook> ZephyrixClockWiring::hooks()
{
    std::vector<zx::WiringHook> hooks {
        { "the translator", &ITextTranslator::isRegistered },
        { "the interface language from the settings", &CTessalyLanguage::hasLanguageChoiceProvider },
        { "the layouts' reading direction", &zx::LayoutLoader::hasDirectionProvider },
        { "the alert-type table", &IAlertTypeTable::isRegistered },
        { "the search index's rebuild", &cfgService::hasSpotlightHook },
        { "the tide service's host", &tideParser::hasServiceHost },
        { "the stale forecast of a moved follow-me place",
            [] { return static_cast<bool>(zx::appHook(&sLocations::Hooks::invalidateLocation)); } },
        { "the names of positions",
            [] { return zx::LocationServices::shared().reverseGeocodingProvider() != nullptr; } },
        { "the settings screens", [] { return SettingsScreenRegistry::hasScreen("OptionsViewController"); } },
        { "the clock's mode list",
            [] { return static_cast<bool>(zx::appHook(&clockCtrl::Hooks::clockModePopoverFactory)); } },
        { "the map popovers' cards", &MapPopoverCards::isInstalled },
        { "the side menu's What's New screen", [] { return SlidingRightVC::hasScreen("whatsNewVC"); } },
        { "the application's URL scheme",
            [] {
                auto own = zx::URLLauncher::schemeOf(std::string(ZephyrixClockAppDelegate::kURLScheme) + ":");
                return own && zx::Application::shared().urlScheme() == *own;
            } },
    };
    for (const auto& screen : kScreensFromAbove) {
        hooks.push_back({ std::string("the settings screen ") + screen.className,
            [name = screen.className] { return SettingsScreenRegistry::hasScreen(name); } });
    }
    for (const auto& screen : kShareScreens) {
        hooks.push_back({ std::string("the share screen ") + screen.className,
            [name = screen.className] { return SlidingRightVC::hasShareScreen(name); } });
    }
    for (auto& hook : ForecastPageWiring::hooks())
        hooks.push_back(std::move(hook));
    return hooks;
}
