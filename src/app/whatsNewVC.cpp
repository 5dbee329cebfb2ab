#include "app/whatsNewVC.h"

#include "app/SlidingRightVC.h"

#include "controls/Ratewise.h"
#include "i18n/CTessalyLanguage.h"
#include "settings-ui/MakerWebPages.h"
#include "settings-ui/SettingsScreenRegistry.h"
#include "settings/UIDeviceHardware.h"
#include "settings/cfgService.h"
#include "settings/screen/cfgScreen.h"

#include "platform/base/Format.h"
#include "platform/foundation/Crypto.h"
#include "platform/runtime/Application.h"
#include "platform/runtime/URLLauncher.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/Label.h"
#include "platform/ui/WebView.h"

namespace {

constexpr zx::Size kLoadingSize { 160, 80 };

bool isWebAddress(const std::string& url)
{
    auto scheme = zx::URLLauncher::schemeOf(url);
    return scheme && (*scheme == "http" || *scheme == "https") && zx::URLLauncher::hasHost(url);
}

} // namespace

whatsNewVC::whatsNewVC()
    : PreferencesScreen("whatsNewVC")
{
    outlet("m_pWebView", &m_webView);
}

whatsNewVC::~whatsNewVC()
{
    if (m_webView) {
        m_webView->setDelegate(nullptr);
        m_webView->removeFromSuperview();
    }
    if (m_loadingView)
        m_loadingView->removeFromSuperview();
}

void whatsNewVC::registerScreen()
{
    SettingsScreenRegistry::registerScreen("whatsNewVC", [](PreferencesViewControllerDelegate* delegate) {
        auto screen = std::make_shared<whatsNewVC>();
        screen->setDelegate(delegate);
        return std::static_pointer_cast<zx::ViewController>(screen);
    });
    // The side menu's row sets the menu as the delegate itself.
    SlidingRightVC::registerScreen("whatsNewVC", [] { return std::make_shared<whatsNewVC>(); });
}

std::string whatsNewVC::pageURL()
{
    // Every value is escaped on its own: the model and version texts come
    // from the system and may hold anything.
    return MakerWebPages::site()
        + zx::format("/zxwhatsnew.aspx?@model=ios&apptype=%d&locale=%d&hw=%@&ver=%@&ipad=%d", cfgService::getAppType(),
            CTessalyLanguage::sharedLanguage()->GetLanguage(),
            zx::percentEncodeQuery(UIDeviceHardware::platformString()),
            zx::percentEncodeQuery(cfgService::getAppVersionBuild()), cfgService::isIPad() ? 1 : 0);
}

void whatsNewVC::viewDidLoad()
{
    PreferencesScreen::viewDidLoad();
    setTitle(CTessalyLanguage::sharedLanguage()->translateFrom("What’s New"));
    addOKButton();
    if (m_webView) {
        m_webView->setScalesPageToFit(true);
        m_webView->setBrowserButtonTitle(CTessalyLanguage::sharedLanguage()->translateFrom("Open in Browser"));
        m_webView->setDelegate(this);
        m_webView->loadRequest(pageURL());
    }
    buildLoadingView();
}

void whatsNewVC::buildLoadingView()
{
    m_loadingView = zx::View::create(zx::Rect(zx::Point(100, 400), kLoadingSize));
    m_loadingView->setBackgroundColor(zx::Color::white(0, 0.6));
    m_loadingView->layer().setCornerRadius(5);
    auto indicator = std::make_shared<zx::ActivityIndicatorView>(zx::ActivityIndicatorViewStyle::WhiteLarge);
    indicator->setTag(kIndicatorTag);
    indicator->setCenter(zx::Point(kLoadingSize.width / 2, 35));
    indicator->startAnimating();
    m_loadingView->addSubview(indicator);
    auto label = zx::Label::create(zx::Rect(0, 50, kLoadingSize.width, 30));
    label->setText(CTessalyLanguage::sharedLanguage()->translateFrom("Updating"));
    label->setTextColor(zx::Color(1, 1, 1));
    label->setBackgroundColor(zx::Color(0, 0, 0, 0));
    label->setTextAlignment(zx::TextAlignment::Center);
    label->setFont(cfgScreen::defaultFontOfSize(12, 9));
    label->setAdjustsFontSizeToFitWidth(true);
    m_loadingView->addSubview(label);
    view()->addSubview(m_loadingView);
    m_loadingView->setCenter(view()->bounds().center());
}

void whatsNewVC::viewWillAppear(bool animated)
{
    PreferencesScreen::viewWillAppear(animated);
    if (m_webView)
        m_webView->setDelegate(this);
    if (m_loadingView)
        m_loadingView->setCenter(view()->bounds().center());
}

bool whatsNewVC::shouldStartLoad(const std::string& url, zx::WebViewNavigationType navigationType)
{
    // The page itself and its redirects: only web pages load in the view.
    if (navigationType == zx::WebViewNavigationType::Other)
        return isWebAddress(url);
    auto scheme = zx::URLLauncher::schemeOf(url);
    if (scheme && *scheme == kRatingScheme)
        Ratewise::rateApp();
    else if (isWebAddress(url))
        zx::Application::shared().openURL(url);
    return false;
}

bool whatsNewVC::webViewShouldStartLoadWithRequest(
    zx::WebView&, const std::string& url, zx::WebViewNavigationType navigationType)
{
    return shouldStartLoad(url, navigationType);
}

void whatsNewVC::webViewDidFinishLoad(zx::WebView&)
{
    if (m_loadingView)
        m_loadingView->setHidden(true);
}
