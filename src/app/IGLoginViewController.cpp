/*
 * Shows a web login page in a popover and steps in on its navigation to pick up an access token.
 * The constructor fixes the preferred size, loadView lays the toolbar and web view out from that
 * size, and viewDidLoad starts the first request. From then on control comes back through the web
 * view's delegate calls, which let an address load, or stop it and pass a token found in it to the
 * shared DataManager. The dismiss delegate is a raw pointer that is not owned here, and the Cancel
 * button uses it to close the popover.
 */
#include "app/IGLoginViewController.h"

#include "app/DataManager.h"
#include "app/IGPopoverLayout.h"
#include "app/SharingPopoverDelegate.h"
#include "app/SlidingRightVC.h"

#include "controls/TransparentToolbar.h"
#include "controls/UIUtils.h"
#include "i18n/CTessalyLanguage.h"
#include "settings/cfgService.h"
#include "settings/screen/cfgScreen.h"

#include "platform/net/NetError.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/WebView.h"

using namespace ig_ui;

IGLoginViewController::IGLoginViewController()
{
    // loadView takes its frames from the preferred size, so the size has to be set before the view
    // is first asked for.
    updateSize();
}

void IGLoginViewController::registerScreen()
{
    // The factory runs for each request and sets the delegate before handing the screen over;
    // without it Cancel would do nothing.
    SlidingRightVC::registerShareScreen("IGLoginViewController", [](const SlidingRightVC::ShareScreenRequest& request) {
        auto login = std::make_shared<IGLoginViewController>();
        login->setDissmissDelegate(request.dismissDelegate);
        return std::static_pointer_cast<zx::ViewController>(login);
    });
}

IGLoginViewController::~IGLoginViewController()
{
    m_toolbar.reset();
    m_dismissDelegate = nullptr;
    // The root view also holds the web view, which may therefore outlive this object; clearing the
    // delegate keeps it from calling a destroyed screen. The pointer is null when loadView never
    // ran.
    if (m_webView)
        m_webView->setDelegate(nullptr);
}

void IGLoginViewController::updateSize()
{
    float width = cfgService::scaleX(isSmallPhone() ? 276 : 320);
    // On an iPad the height is a fixed 500 while the width is still scaled. Elsewhere both go
    // through scaleX, from 276 by 400 on a small phone and 320 by 500 on others.
    float height = cfgService::isIPad() ? 500 : cfgService::scaleX(isSmallPhone() ? 400 : 500);
    setPreferredContentSize(zx::Size(width, height));
}

void IGLoginViewController::loadView()
{
    zx::Size size = preferredContentSize();
    auto root = zx::View::create(zx::Rect(zx::Point(), size));
    setView(root);
    double barHeight = cfgService::scaleX(20);
    m_toolbar = TransparentToolbar::create(zx::Rect(0, cfgService::scaleX(15), size.width, barHeight));
    auto cancel = zx::BarButtonItem::withTitle(
        "Cancel", zx::BarButtonItemStyle::Plain, [this](zx::BarButtonItem&) { cancelButtonAction(); });
    auto title = zx::BarButtonItem::withTitle("Instagram", zx::BarButtonItemStyle::Plain);
    title->setEnabled(false);
    title->setTintColor(zx::Color(0, 0, 0));
    m_toolbar->setItems({ cancel, zx::BarButtonItem::withSystemItem(zx::BarButtonSystemItem::FlexibleSpace), title,
        zx::BarButtonItem::withSystemItem(zx::BarButtonSystemItem::FlexibleSpace) });
    root->addSubview(m_toolbar);
    // With scaleX leaving values unchanged and a height of 500, the toolbar covers 15 to 35, the
    // page starts at 40 and ends at 460, so it is 420 high. The max keeps the height from going
    // negative on a very short popover.
    double top = barHeight * 2;
    double bottom = size.height - barHeight - cfgService::scaleX(20);
    m_webView = zx::WebView::create(zx::Rect(0, top, size.width, std::max(0.0, bottom - top)));
    m_webView->setDelegate(this);
    m_webView->setBrowserButtonTitle(CTessalyLanguage::sharedLanguage()->translateFrom("Open in Browser"));
    root->addSubview(m_webView);
}

void IGLoginViewController::viewDidLoad()
{
    commonView::viewDidLoad();
    view()->setBackgroundColor(zx::Color(1, 1, 1));
    if (!m_webView)
        return;
    // Without a network the user is told so and the page stays empty.
    if (UIUtils::checkNetworkConnection())
        m_webView->loadRequest(DataManager::authorizationURL());
}

bool IGLoginViewController::shouldAutorotateToInterfaceOrientation(zx::DeviceProfile::Orientation orientation)
{
    return orientation == zx::DeviceProfile::Orientation::Portrait;
}

void IGLoginViewController::cancelButtonAction()
{
    if (m_dismissDelegate)
        m_dismissDelegate->dismissPopover();
}

int IGLoginViewController::pathComponentCount(const std::string& url)
{
    auto separator = url.find("://");
    if (separator == std::string::npos)
        return 0;
    auto pathStart = url.find_first_of("/?#", separator + 3);
    if (pathStart == std::string::npos || url[pathStart] != '/')
        return 0;
    auto pathEnd = url.find_first_of("?#", pathStart);
    std::string path = url.substr(pathStart, pathEnd == std::string::npos ? std::string::npos : pathEnd - pathStart);
    int count = 1;
    size_t at = 1;
    while (at < path.size()) {
        size_t next = path.find('/', at);
        if (next == std::string::npos)
            next = path.size();
        // Empty segments are not counted: "/a/b" gives 3, while "/a/" and "//a" both give 2.
        if (next > at)
            ++count;
        at = next + 1;
    }
    return count;
}

bool IGLoginViewController::webViewShouldStartLoadWithRequest(
    zx::WebView&, const std::string& url, zx::WebViewNavigationType)
{
    // Our redirect is never loaded, whatever its path: it only carries the token.
    bool redirect = DataManager::isRedirect(url);
    if (!redirect && pathComponentCount(url) != 1)
        return true;
    if (auto token = DataManager::tokenFromRedirect(url))
        DataManager::sharedObject().getUserInstagramWithAccessToken(*token);
    return false;
}

void IGLoginViewController::webViewDidFailLoadWithError(zx::WebView&, const zx::WebViewError& error)
{
    if (error.code == kFrameLoadInterrupted || error.code == zx::NetError::Cancelled)
        return;
    UIUtils::networkFailureMessage();
}

std::optional<zx::ImagePtr> IGLoginViewController::blurImageForBlurredView(BTBlurredView&, const zx::ImagePtr& image)
{
    // Returning nullptr gives an optional that holds a null picture, which is not the same as an
    // empty optional.
    if (!image)
        return nullptr;
    return image->extraLightEffect();
}
