/*
 * Hosts the language list and refreshes its own title when the language changes. The rows and taps
 * belong to a langDS object, which the screen owns and the table only points to. Leaving goes
 * through done, which reports to the delegate directly.
 */
#include "settings-ui/advOptionsLang.h"

#include "settings-kit/SettingsListCells.h"
#include "settings-ui/MakerWebPages.h"
#include "settings-ui/langDS.h"

#include "i18n/CTessalyLanguage.h"
#include "settings/cfgService.h"

#include "platform/runtime/Application.h"
#include "platform/ui/TableView.h"

advOptionsLang::advOptionsLang()
    : PreferencesScreen("advOptionsLang")
{
    outlet("m_tableViewSelection", &m_table);
    action("continueClick:", [this] { continueClick(); });
}

advOptionsLang::~advOptionsLang()
{
    if (m_table) {
        m_table->setDataSource(nullptr);
        m_table->setDelegate(nullptr);
    }
}

void advOptionsLang::viewDidLoad()
{
    PreferencesScreen::viewDidLoad();
    setTitle(CTessalyLanguage::sharedLanguage()->translateFrom("Language:"));
    settings();
    m_languages = std::make_shared<langDS>();
    m_languages->setDelegate(delegate());
    m_languages->setM_ctrl(navigationController());
    if (!m_table) {
        m_table = zx::TableView::create(view()->bounds());
        view()->addSubview(m_table);
    }
    SettingsListCells::styleTable(*m_table, false);
    m_table->setDataSource(m_languages.get());
    m_table->setDelegate(m_languages.get());
    addOKButton();
}

// The title is translated again and then fitted, as the new text may be longer than the old one;
// the base class handles the change last.
void advOptionsLang::languageDidChange()
{
    setTitle(CTessalyLanguage::sharedLanguage()->translateFrom("Language:"));
    fitTitleToBar();
    PreferencesScreen::languageDidChange();
}

// Replaces the base version without calling it. With no delegate, nothing happens.
void advOptionsLang::done()
{
    if (delegate())
        delegate()->preferencesViewControllerDidFinishEx(this, true, -1);
}

void advOptionsLang::continueClick()
{
    zx::Application::shared().openURL(MakerWebPages::contactURL("ios", std::nullopt));
}
