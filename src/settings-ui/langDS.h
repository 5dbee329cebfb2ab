#pragma once

#include "settings-ui/SettingsListSource.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

class CTessalyLanguage;

// The languages the translator knows, each by its own name, and "(Auto)" (in
// the interface language) to follow the system, sorted by name without regard
// to case. A choice is
// stored, resets the translator, rebuilds the quick actions and the search
// index in the new language and is saved.
class langDS : public SettingsListSource {
public:
    static constexpr const char* kAutomatic = "(Auto)";

    langDS();

    const std::vector<std::string>& m_parrayLanguages() const { return m_names; }
    // The code of a listed name; none for "(Auto)".
    std::optional<std::string> codeForName(const std::string& name) const;
    // The row of the current choice, -1 when the stored code is not listed.
    int checkedRow() const;

    int numberOfRowsInSection(zx::TableView&, int) override;
    std::shared_ptr<zx::TableViewCell> cellForRowAtIndexPath(zx::TableView&, const zx::IndexPath&) override;
    void didSelectRowAtIndexPath(zx::TableView&, const zx::IndexPath&) override;

private:
    std::shared_ptr<CTessalyLanguage> m_pLang;
    std::vector<std::string> m_names;
    std::map<std::string, std::string> m_codes;
};
