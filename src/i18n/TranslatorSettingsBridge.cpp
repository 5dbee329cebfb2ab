#include "i18n/TranslatorSettingsBridge.h"

#include "i18n/CTessalyLanguage.h"
#include "settings/TranslatorAdapter.h"
#include "settings/cfgService.h"

void connectTranslatorToSettings()
{
    ITextTranslator::registerShared(
        std::make_shared<TranslatorAdapter<CTessalyLanguage>>(CTessalyLanguage::sharedLanguage()));
    CTessalyLanguage::setLanguageChoiceProvider([] {
        return cfgService::sharedCfgService()->getLanguage().value_or(std::string());
    });
    CTessalyLanguage::resetCache();
}
