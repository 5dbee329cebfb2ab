#pragma once

#include "settings-kit/PreferencesScreen.h"

#include <memory>
#include <string>

namespace zx {
class WebView;
}

// Our other applications: the maker's page in a web view, asked for with the
// program type, the language number and the device model.
class moreAppsVC : public PreferencesScreen {
public:
    moreAppsVC();
    ~moreAppsVC() override;

    zx::WebView* m_pWebView() const { return m_webView.get(); }
    // The page's address: the edition, the language number and the device model.
    static std::string pageURL();

    void viewDidLoad() override;

private:
    std::shared_ptr<zx::WebView> m_webView;
};
