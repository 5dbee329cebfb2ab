#pragma once

#include <memory>
#include <string>

// What the settings store needs of a translator: English texts in, texts of the
// interface language out, and the language and locale facts that decide the
// locale-dependent defaults. The localisation library registers the process-wide
// translator with registerShared(); until then an identity stand-in answers.
//
// Implementations may call back into the settings store (for the chosen
// language); the store never calls a translator while it holds its own lock.
class ITextTranslator {
public:
    static constexpr int kLanguageEnglish = 1033;
    static constexpr int kLanguageRussian = 1049;

    virtual ~ITextTranslator() = default;

    virtual std::string translateFrom(const std::string& english) = 0;
    // The interface language as a Windows language identifier (1033 English, 1049 Russian...).
    virtual int GetLanguage() = 0;
    // The language of every source text: 1033.
    virtual int GetLCIDDefault() { return kLanguageEnglish; }
    virtual bool isMetric() = 0;
    virtual bool isIndianLocale() = 0;
    // Forgets the kept language and the remembered translations.
    virtual void resetCache() = 0;

    static std::shared_ptr<ITextTranslator> shared();
    static void registerShared(std::shared_ptr<ITextTranslator> translator);
    // Whether a translator was registered (rather than the stand-in answering).
    static bool isRegistered();
};
