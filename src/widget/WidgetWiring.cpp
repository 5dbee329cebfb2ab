/*
 * Sets up a widget program for one widget type and can tell afterwards whether the pieces are in
 * place. install() writes partly to process-wide objects (folders, settings store, location
 * services, application), which change at once, and partly into the caller's context, which counts
 * only once the caller makes it current. The checks from hooks() read both kinds of state, so they
 * pass only in the scope of that context and for the type given to install().
 */
#include "widget/WidgetWiring.h"

#include "widget/TodayViewController.h"

#include "clock/clockCtrl.h"
#include "forecast/ctrlDetail.h"
#include "i18n/CTessalyLanguage.h"
#include "i18n/TranslatorSettingsBridge.h"
#include "locations/LocationServiceGeocoder.h"
#include "screen-parts/weatherServiceFeed.h"
#include "settings/ITextTranslator.h"
#include "settings/cfgService.h"

#include "platform/foundation/Paths.h"
#include "platform/location/LocationServices.h"
#include "platform/runtime/Application.h"

// Only 2 and 4 are told apart; any other value, 1 as well as a stray 3, gets the clock widget's
// name without an error.
const char* WidgetWiring::programName(int widgetType)
{
    switch (widgetType) {
    case 2:
        return zx::Paths::dayWidget;
    case 4:
        return zx::Paths::nowWidget;
    default:
        return zx::Paths::clockWidget;
    }
}

void WidgetWiring::install(zx::AppContext& context, int widgetType, std::string application)
{
    // Before anything reads a file or a setting.
    zx::Paths::setProgram(programName(widgetType));
    cfgService::setWidgetType(widgetType);
    connectTranslatorToSettings(context);
    // The tracker's fixes are named as the application names its own.
    zx::LocationServices::shared().setReverseGeocodingProvider(std::make_shared<LocationServiceGeocoder>());
    context.hooks<clockCtrl::Hooks>().serviceFactory = weatherServiceFeed::make;
    ctrlDetail::install(context);
    // The command is moved from here, so later code in this function must not read it.
    zx::Application::shared().setProgramForScheme(TodayViewController::kURLScheme, { std::move(application) });
}

std::vector<zx::WiringHook> WidgetWiring::hooks(int widgetType)
{
    // Copied into the last check below, which runs after this local is gone.
    std::string ownURL = std::string(TodayViewController::kURLScheme) + "://";
    return {
        { "the program's folders", [widgetType] { return zx::Paths::programName() == programName(widgetType); } },
        { "the build kind", [widgetType] { return cfgService::getWidgetType() == widgetType; } },
        { "the translator", &ITextTranslator::isRegistered },
        { "the interface language from the settings", &CTessalyLanguage::hasLanguageChoiceProvider },
        { "the names of positions",
            [] { return zx::LocationServices::shared().reverseGeocodingProvider() != nullptr; } },
        { "the clocks' weather service",
            [] { return static_cast<bool>(zx::appHook(&clockCtrl::Hooks::serviceFactory)); } },
        { "the forecast view's detail pager", &ctrlDetail::isInstalled },
        { "the application for the widget's links", [ownURL] { return zx::Application::shared().canOpenURL(ownURL); } },
    };
}
