#pragma once

// For tests: the language the system prefers, its locale and the user's
// choice, as a test sets them. They are given in a context of its own, current
// until the test ends, after which the one before comes back; the translator
// settles its language afresh at each change.

#include "i18n/CTessalyLanguage.h"
#include "platform/runtime/AppContext.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace language_test {

// The context useLanguage made current, ended when the test ends.
class TestLanguage : public ::testing::EmptyTestEventListener {
public:
    static TestLanguage& shared()
    {
        // Owned by the test program's listeners once added.
        static TestLanguage* language = [] {
            auto* made = new TestLanguage;
            ::testing::UnitTest::GetInstance()->listeners().Append(made);
            return made;
        }();
        return *language;
    }

    // Gives the translator what `change` sets, on top of what it had.
    void use(const std::function<void(CTessalyLanguage::Hooks&)>& change)
    {
        // Made from the current context, the language set before included, so
        // that a code given alone keeps the locale given before.
        zx::AppContext next = zx::AppContext::amended<CTessalyLanguage::Hooks>(change);
        m_scope.reset();
        m_scope.emplace(std::move(next));
    }

    // The language of before the test changed it.
    void end() { m_scope.reset(); }

    void OnTestEnd(const ::testing::TestInfo&) override { m_scope.reset(); }

private:
    std::optional<zx::AppContext::Scope> m_scope;
};

} // namespace language_test

// The system prefers `code` ("de", "pt-BR").
inline void useLanguage(const std::string& code)
{
    language_test::TestLanguage::shared().use([&code](CTessalyLanguage::Hooks& hooks) {
        hooks.preferredLanguages = [code] { return std::vector<std::string> { code }; };
    });
}

// The same, with the system's locale identifier ("de_DE").
inline void useLanguage(const std::string& code, const std::string& locale)
{
    language_test::TestLanguage::shared().use([&code, &locale](CTessalyLanguage::Hooks& hooks) {
        hooks.preferredLanguages = [code] { return std::vector<std::string> { code }; };
        hooks.localeIdentifier = [locale] { return std::optional<std::string>(locale); };
    });
}

// The user chose `code` in the settings ("ru"; empty for the automatic choice).
inline void chooseLanguage(const std::string& code)
{
    language_test::TestLanguage::shared().use(
        [&code](CTessalyLanguage::Hooks& hooks) { hooks.languageChoice = [code] { return code; }; });
}

// The language, locale and choice of before the test changed them.
inline void useLanguageBeforeTheTest()
{
    language_test::TestLanguage::shared().end();
}
