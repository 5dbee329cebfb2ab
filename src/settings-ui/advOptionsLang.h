#pragma once

#include "settings-kit/PreferencesScreen.h"

#include <memory>

class langDS;

namespace zx {
class TableView;
}

// The language of the program's texts, or "(Auto)" to follow the system
// (the list is langDS). Leaving with "OK" asks the main screen to rebuild
// itself and reload, so every text already shown turns to the new language.
class advOptionsLang : public PreferencesScreen {
public:
    advOptionsLang();
    ~advOptionsLang() override;

    zx::TableView* m_tableViewSelection() const { return m_table.get(); }
    langDS* m_selectionDS() const { return m_languages.get(); }

    void viewDidLoad() override;
    void done() override;
    void languageDidChange() override;
    // Opens the contact page in the browser.
    void continueClick();

private:
    std::shared_ptr<langDS> m_languages;
    std::shared_ptr<zx::TableView> m_table;
};
