#include "TranslatorSettingsBridge.h"

#include "CTessalyLanguage.h"
#include "TranslatorAdapter.h"
#include "cfgService.h"

void connectTranslatorToSettings()
{
    ITextTranslator::registerShared(
        std::make_shared<TranslatorAdapter<CTessalyLanguage>>(CTessalyLanguage::sharedLanguage()));
    CTessalyLanguage::setLanguageChoiceProvider([] {
        return cfgService::sharedCfgService()->getLanguage().value_or(std::string());
    });
    CTessalyLanguage::resetCache();
}
