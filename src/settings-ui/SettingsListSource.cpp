/*
 * Gives each list source the shared settings service when built.
 */
#include "settings-ui/SettingsListSource.h"

#include "settings/cfgService.h"

SettingsListSource::SettingsListSource()
    : m_cfgService(cfgService::sharedCfgService())
{ }
