#pragma once

#include "settings-kit/PreferencesScreen.h"

#include <memory>

namespace zx {
class WebView;
}

// Our privacy policy page in a web view, asked for with the program type,
// the language number and the device model.
class privacyPolicyVC : public PreferencesScreen {
public:
    privacyPolicyVC();
    ~privacyPolicyVC() override;

    zx::WebView* m_pWebView() const { return m_webView.get(); }
    static std::string pageURL();

    void viewDidLoad() override;

private:
    std::shared_ptr<zx::WebView> m_webView;
};
