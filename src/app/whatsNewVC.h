#pragma once

#include "settings-ui/PreferencesScreen.h"

#include "platform/ui/WebViewDelegate.h"

#include <memory>
#include <string>

namespace zx {
class WebView;
}

// Our "What’s New" page for this application in a web view, with a small
// "Updating" box until the page has loaded. The page and its redirects load
// in the view (http and https only); a tapped link never does: the rating
// link ("rater:") opens the store page for rating, a web link goes to the
// desktop's browser, and any other address is refused.
class whatsNewVC : public PreferencesScreen, public zx::WebViewDelegate {
public:
    static constexpr const char* kRatingScheme = "rater";
    static constexpr int kIndicatorTag = 100;

    whatsNewVC();
    ~whatsNewVC() override;

    // Makes the screen known by its class name to the screens that open it
    // (the settings screens and the side menu).
    static void registerScreen();

    zx::WebView* m_pWebView() const { return m_webView.get(); }
    zx::View* loadingView() const { return m_loadingView.get(); }

    // The page's address for this program, language and device.
    static std::string pageURL();

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    bool shouldStartLoad(const std::string& url, zx::WebViewNavigationType navigationType);

    bool webViewShouldStartLoadWithRequest(
        zx::WebView& webView, const std::string& url, zx::WebViewNavigationType navigationType) override;
    void webViewDidFinishLoad(zx::WebView& webView) override;

private:
    void buildLoadingView();

    std::shared_ptr<zx::WebView> m_webView;
    std::shared_ptr<zx::View> m_loadingView;
};
