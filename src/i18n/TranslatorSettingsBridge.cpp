/*
 * Wires the translator and the settings store together through one registered adapter and two
 * context hooks.
 */
#include "i18n/TranslatorSettingsBridge.h"

#include "i18n/CTessalyLanguage.h"
#include "settings/TranslatorAdapter.h"
#include "settings/cfgService.h"

#include "platform/runtime/AppContext.h"
#include "platform/runtime/SystemText.h"

void connectTranslatorToSettings(zx::AppContext& context)
{
    ITextTranslator::registerShared(
        std::make_shared<TranslatorAdapter<CTessalyLanguage>>(CTessalyLanguage::sharedLanguage()));
    // Asks the store at each call, so a later choice is seen; no stored language becomes an empty
    // string.
    context.hooks<CTessalyLanguage::Hooks>().languageChoice
        = [] { return cfgService::sharedCfgService()->getLanguage().value_or(std::string()); };
    // The platform's own screens speak the same language as ours.
    context.hooks<zx::SystemText::Hooks>().translator
        = [](std::string_view english) { return CTessalyLanguage::sharedLanguage()->translateFrom(english); };
    // Comes after the hooks are in place.
    CTessalyLanguage::resetCache();
}
