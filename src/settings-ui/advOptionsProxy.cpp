/*
 * Edits the proxy user name and password and tests them with a real request. A test runs as a
 * chain: testClick saves the fields and shows a progress dialog, the dialog's presentation starts
 * runTest, a worker sends the request, and showResult swaps the progress dialog for the outcome.
 * m_testing is true from runTest to showResult and is read and written outside the worker only.
 */
#include "settings-ui/advOptionsProxy.h"

#include "settings-kit/SettingsListCells.h"
#include "settings-kit/settingsUICommon.h"

#include "feeds/weatherGPSLocations.h"
#include "feeds/weatherService.h"
#include "i18n/CTessalyLanguage.h"
#include "settings/cfgService.h"

#include "platform/runtime/PostTask.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextField.h"

using namespace settings_ui;

advOptionsProxy::advOptionsProxy()
    : PreferencesScreen("advOptionsProxy")
{
    outlet("m_puser", &m_user);
    outlet("m_ppass", &m_pass);
    outlet("m_plblUsr", &m_userLabel);
    outlet("m_plblPass", &m_passLabel);
    outlet("m_pbtnTest", &m_testButton);
    action("testClick:", [this] { testClick(); });
}

advOptionsProxy::~advOptionsProxy()
{
    // A test still running ends at once: its request is cancelled, and its
    // progress dialog goes with the screen.
    m_proxyTest.stopAndWait();
    // The progress dialog calls back into this screen through its delegate, so that link is cut
    // before the dialog is dismissed below.
    for (auto* alert : { m_progress.get(), m_result.get() }) {
        if (alert)
            alert->setDelegate(nullptr);
    }
    if (m_progress)
        m_progress->dismissWithClickedButtonIndex(-1, false);
}

void advOptionsProxy::viewDidLoad()
{
    PreferencesScreen::viewDidLoad();
    setTitle(translated("Proxy:"));
    auto& cfg = settings();
    if (m_pass) {
        m_pass->setSecureTextEntry(true);
        m_pass->setText(cfg.getProxyPassword().value_or(""));
    }
    if (m_user)
        m_user->setText(cfg.getProxyUsername().value_or(""));
    if (m_userLabel) {
        m_userLabel->setText(translated("User name:"));
        SettingsListCells::fitWidth(*m_userLabel);
    }
    if (m_passLabel) {
        m_passLabel->setText(translated("Password:"));
        SettingsListCells::fitWidth(*m_passLabel);
    }
    if (m_testButton)
        m_testButton->setTitle(translated("Test proxy"));
    addOKButton();
}

// Both fields are stored together, whether edited or not. A field the layout lacks is stored as an
// empty string.
void advOptionsProxy::apply()
{
    auto& cfg = settings();
    cfg.setProxyPassword(m_pass ? m_pass->text() : std::string());
    cfg.setProxyUsername(m_user ? m_user->text() : std::string());
    cfg.savePrefs();
}

void advOptionsProxy::done()
{
    apply();
    PreferencesScreen::done();
}

void advOptionsProxy::testClick()
{
    if (m_testing)
        return;
    // Saved before the dialog opens, so the test runs with what is typed now and not with the
    // values loaded earlier. The values stay saved even if the test fails.
    apply();
    createProgressionAlertWithMessage(translated("Checking proxy settings ..."), true);
}

std::shared_ptr<zx::AlertView> advOptionsProxy::createProgressionAlertWithMessage(
    const std::string& title, bool activity)
{
    m_progress = zx::AlertView::create(title, "Please wait...", this);
    if (activity) {
        auto spinner = zx::ActivityIndicatorView::create(zx::ActivityIndicatorViewStyle::White);
        spinner->setFrame(zx::Rect(121, 80, 37, 37));
        m_progress->addSubview(spinner);
        spinner->startAnimating();
    }
    // Has to be set before the dialog is shown, because didPresentAlertView starts the test only
    // for this tag.
    m_progress->setTag(kProgressTag);
    m_progress->show();
    return m_progress;
}

void advOptionsProxy::didPresentAlertView(zx::AlertView& alertView)
{
    if (alertView.tag() == kProgressTag)
        runTest();
}

void advOptionsProxy::runTest()
{
    if (m_testing)
        return;
    m_testing = true;
    // The request goes through every host of the service in turn: it runs on
    // a worker of the screen while the dialog keeps the screen modal, and its
    // answer comes back to the main loop, to the screen if it is still there.
    std::weak_ptr<advOptionsProxy> screen = std::static_pointer_cast<advOptionsProxy>(shared_from_this());
    // The screen must already be owned by a shared_ptr, or shared_from_this fails. Passing
    // m_proxyTest ties the task to the group that the destructor stops.
    zx::postTaskAndReplyWithResult(
        screen,
        [] {
            // The service is local to the task, so the worker touches no member of the screen.
            weatherService service;
            auto places = service.requestFindLocations(kTestLatitude, kTestLongitude);
            // No answer and an empty list of places both count as failure.
            return places && places->getCount() > 0;
        },
        [screen](bool success) {
            // Locking keeps the screen alive during the call; if it has already gone, the result
            // is dropped.
            if (auto shown = screen.lock())
                shown->showResult(success);
        },
        m_proxyTest);
}

void advOptionsProxy::showResult(bool success)
{
    m_testing = false;
    // The delegate is cleared first so that dismissing cannot call back into the screen. After the
    // reset, progressAlert() returns null.
    if (m_progress) {
        m_progress->setDelegate(nullptr);
        m_progress->dismissWithClickedButtonIndex(-1, false);
        m_progress.reset();
    }
    // This dialog gets no delegate, since closing it needs no further step.
    m_result = zx::AlertView::create(translated("Proxy:"), success ? kSuccess : kFailure, nullptr, translated("OK"));
    m_result->show();
}
