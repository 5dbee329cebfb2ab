#pragma once

#include "settings-kit/PreferencesScreen.h"

#include <memory>
#include <string>

namespace zx {
class Button;
}

// Our other applications: the page opens in the desktop's browser, over
// https, when the screen first shows; the screen's button opens it again.
// The application itself shows no outside web page.
class moreAppsVC : public PreferencesScreen {
public:
    moreAppsVC();

    zx::Button* m_pbtnOpen() const { return m_openButton.get(); }
    // The page's address: the edition, the language number and the device model.
    static std::string pageURL();

    void viewDidLoad() override;
    void openPage();

private:
    std::shared_ptr<zx::Button> m_openButton;
};
