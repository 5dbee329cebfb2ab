#pragma once

#include "settings-kit/PreferencesScreen.h"

#include "platform/ui/WebViewDelegate.h"

#include <memory>
#include <string>

namespace zx {
class Button;
class Label;
class WebView;
}

// Our "What’s New" page for this application in a web view, with a small
// "Updating" box while the page loads. The page and its redirects load in
// the view (http and https only); a tapped link never does: the rating link
// ("rater:") opens the store page for rating, a web link goes to the
// desktop's browser, and any other address is refused. When the page cannot
// load, the box goes and the screen says why, in the reader's language, with
// a "Try Again" button that loads it again.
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
    // What a failed load shows in place of the page: the reason and "Try Again".
    zx::View* errorView() const { return m_errorView.get(); }
    zx::Label* errorLabel() const { return m_errorLabel.get(); }
    zx::Button* retryButton() const { return m_retryButton.get(); }
    // The words a failed load shows, in the reader's language.
    static std::string errorText(const zx::WebViewError& error);

    // The page's address for this program, language and device.
    static std::string pageURL();

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidLayoutSubviews() override;
    bool shouldStartLoad(const std::string& url, zx::WebViewNavigationType navigationType);

    bool webViewShouldStartLoadWithRequest(
        zx::WebView& webView, const std::string& url, zx::WebViewNavigationType navigationType) override;
    void webViewDidStartLoad(zx::WebView& webView) override;
    void webViewDidFinishLoad(zx::WebView& webView) override;
    void webViewDidFailLoadWithError(zx::WebView& webView, const zx::WebViewError& error) override;

private:
    void buildLoadingView();
    void buildErrorView();
    void layoutErrorView();
    void showLoading(bool loading);
    void retry();

    std::shared_ptr<zx::WebView> m_webView;
    std::shared_ptr<zx::View> m_loadingView;
    std::shared_ptr<zx::View> m_errorView;
    std::shared_ptr<zx::Label> m_errorLabel;
    std::shared_ptr<zx::Button> m_retryButton;
};
