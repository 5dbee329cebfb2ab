#pragma once

#include "settings/ITextTranslator.h"

#include <memory>
#include <string>
#include <utility>

// Lets the settings store use a translator class it cannot depend on: the
// program wraps its translator and registers it,
//
//     ITextTranslator::registerShared(
//         std::make_shared<TranslatorAdapter<CTessalyLanguage>>(CTessalyLanguage::sharedLanguage()));
//
// T needs translateFrom, GetLanguage, GetLCIDDefault, isMetric, isIndianLocale
// and resetCache (members or class operations).
template<typename T> class TranslatorAdapter final : public ITextTranslator {
public:
    explicit TranslatorAdapter(std::shared_ptr<T> translator)
        : m_translator(std::move(translator))
    { }

    std::string translateFrom(const std::string& english) override { return m_translator->translateFrom(english); }
    int GetLanguage() override { return static_cast<int>(m_translator->GetLanguage()); }
    int GetLCIDDefault() override { return static_cast<int>(m_translator->GetLCIDDefault()); }
    bool isMetric() override { return m_translator->isMetric(); }
    bool isIndianLocale() override { return m_translator->isIndianLocale(); }
    void resetCache() override { m_translator->resetCache(); }

private:
    std::shared_ptr<T> m_translator;
};
