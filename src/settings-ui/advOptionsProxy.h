#pragma once

#include "settings-kit/PreferencesScreen.h"

#include "platform/runtime/TaskGroup.h"
#include "platform/ui/AlertViewDelegate.h"

#include <memory>
#include <string>

namespace zx {
class AlertView;
class Button;
class Label;
class TextField;
}

// The user name and password of the proxy between this computer and the
// weather service. They are stored on "OK" or on the test, which asks the
// service for the places near a fixed position through the proxy, off the
// main thread, behind a modal progress dialog; the result follows in a
// dialog of its own. The password is typed into a hidden field and kept
// only in the program's own settings file.
class advOptionsProxy : public PreferencesScreen, public zx::AlertViewDelegate {
public:
    static constexpr int kProgressTag = 1111;
    static constexpr double kTestLatitude = 59.56;
    static constexpr double kTestLongitude = 30.18;
    static constexpr const char* kSuccess = "Success";
    static constexpr const char* kFailure = "Failure. Please check Username/Password or contact us for the details.";

    advOptionsProxy();
    ~advOptionsProxy() override;

    zx::TextField* m_puser() const { return m_user.get(); }
    zx::TextField* m_ppass() const { return m_pass.get(); }
    zx::Label* m_plblUsr() const { return m_userLabel.get(); }
    zx::Label* m_plblPass() const { return m_passLabel.get(); }
    zx::Button* m_pbtnTest() const { return m_testButton.get(); }
    zx::AlertView* progressAlert() const { return m_progress.get(); }
    zx::AlertView* resultAlert() const { return m_result.get(); }
    // Whether a test is running.
    bool isTesting() const { return m_testing; }

    void viewDidLoad() override;
    void apply();
    void done() override;
    void testClick();
    std::shared_ptr<zx::AlertView> createProgressionAlertWithMessage(const std::string& title, bool activity);
    void didPresentAlertView(zx::AlertView& alertView) override;

private:
    void runTest();
    void showResult(bool success);

    std::shared_ptr<zx::TextField> m_user, m_pass;
    std::shared_ptr<zx::Label> m_userLabel, m_passLabel;
    std::shared_ptr<zx::Button> m_testButton;
    std::shared_ptr<zx::AlertView> m_progress, m_result;
    bool m_testing { false };
    zx::TaskGroup m_proxyTest { "proxy-test" };
};
