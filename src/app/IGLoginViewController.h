#pragma once

#include "settings-kit/commonView.h"

#include "controls/BTBlurredViewDelegate.h"

#include "platform/ui/WebViewDelegate.h"

#include <memory>
#include <string>

class SharingPopoverDelegate;
class TransparentToolbar;

namespace zx {
class WebView;
}

// The photo network's login, shown in a popover: the network's authorisation
// page in a web view, and the redirect that carries the access token caught
// before it loads. Only our registered redirect (https, its host) may hand
// over a token; the token is confirmed by DataManager. When the page cannot
// load, or there is no network, the network-failure alert shows and the
// page stays empty.
class IGLoginViewController : public commonView, public zx::WebViewDelegate, public BTBlurredViewDelegate {
public:
    // The code of a load the screen stopped itself (a load the web view was
    // told to stop ends with the transport's "cancelled", also ignored).
    static constexpr int kFrameLoadInterrupted = 102;

    IGLoginViewController();
    ~IGLoginViewController() override;

    SharingPopoverDelegate* dissmissDelegate() const { return m_dismissDelegate; }
    void setDissmissDelegate(SharingPopoverDelegate* delegate) { m_dismissDelegate = delegate; }
    zx::WebView* webView() const { return m_webView.get(); }
    TransparentToolbar* toolbar() const { return m_toolbar.get(); }

    // Makes the screen the side menu's photo network login.
    static void registerScreen();

    void updateSize();
    void loadView() override;
    void viewDidLoad() override;
    bool shouldAutorotateToInterfaceOrientation(zx::DeviceProfile::Orientation orientation) override;

    void cancelButtonAction();

    bool webViewShouldStartLoadWithRequest(
        zx::WebView& webView, const std::string& url, zx::WebViewNavigationType navigationType) override;
    void webViewDidFailLoadWithError(zx::WebView& webView, const zx::WebViewError& error) override;
    std::optional<zx::ImagePtr> blurImageForBlurredView(BTBlurredView&, const zx::ImagePtr& image) override;

    // The number of path components of an address as the system counts them:
    // "/" is one, each further segment one more; no path is none.
    static int pathComponentCount(const std::string& url);

private:
    SharingPopoverDelegate* m_dismissDelegate { nullptr };
    std::shared_ptr<zx::WebView> m_webView;
    std::shared_ptr<TransparentToolbar> m_toolbar;
};
