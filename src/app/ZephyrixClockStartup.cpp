#include "app/ZephyrixClockStartup.h"

#include "app/IGLoginViewController.h"
#include "app/IGPublishViewController.h"
#include "app/whatsNewVC.h"

#include "feeds/CAlertList.h"
#include "feeds/tideParser.h"
#include "i18n/CTessalyLanguage.h"
#include "i18n/TranslatorSettingsBridge.h"
#include "locations/LocationServiceGeocoder.h"
#include "locations/buoyVC.h"
#include "locations/tideVC.h"
#include "map/eqSettingsVC.h"
#include "map/layers/alertMapOptionsListVC.h"
#include "map/radarSettingsVC.h"
#include "settings-ui/SettingsScreenRegistry.h"
#include "settings/cfgService.h"

#include "platform/location/LocationServices.h"
#include "platform/runtime/DispatchQueue.h"
#include "platform/ui/LayoutLoader.h"

namespace {

// The tide service lives on the fourth service domain.
constexpr int kTideDomain = 4;

}

void ZephyrixClockStartup::connectServices()
{
    connectTranslatorToSettings();
    // Screens from layout files read the way the chosen interface language does.
    zx::LayoutLoader::setDirectionProvider([] {
        return CTessalyLanguage::sharedLanguage()->isRTL() ? zx::LayoutLoader::Direction::RightToLeft
                                                           : zx::LayoutLoader::Direction::LeftToRight;
    });
    CAlertList::registerWithSettings();
    // The store calls the hook with its lock held: the rebuild only starts here.
    cfgService::setSpotlightHook([] { zx::DispatchQueue::global().async([] { cfgService::setupSpotlight(); }); });
    auto cfg = cfgService::sharedCfgService();
    tideParser::setServiceHost(cfg->getServiceHost("tide", kTideDomain));
    zx::LocationServices::shared().setReverseGeocodingProvider(std::make_shared<LocationServiceGeocoder>());
    // The settings screens by class name (and the clock's mode list with them).
    SettingsScreenRegistry::registerSettingsScreens();
    tideVC::registerScreen();
    buoyVC::registerScreen();
    alertMapOptionsListVC::registerScreen();
    whatsNewVC::registerScreen();
    IGLoginViewController::registerScreen();
    IGPublishViewController::registerScreen();
    eqSettingsVC::registerScreen();
    radarSettingsVC::registerScreen();
}
