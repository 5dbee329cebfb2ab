#pragma once

#include "settings/ITextTranslator.h"

// The translator used before the localisation library registers its own: every
// text stays English, the language is English, and the locale facts come from the
// process locale.
class IdentityTranslator final : public ITextTranslator {
public:
    std::string translateFrom(const std::string& english) override { return english; }
    int GetLanguage() override { return kLanguageEnglish; }
    bool isMetric() override;
    bool isIndianLocale() override;
    void resetCache() override { }
};
