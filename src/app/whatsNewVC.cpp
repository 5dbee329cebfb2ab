/*
 * The screen loads one web page and shows one of three states: a box over the page while it loads,
 * the page alone, or an error view in the page's place. The web view's delegate calls drive the
 * changes: a start shows the box and hides an earlier error, a finish hides the box, and a failure
 * hides the page and shows the reason. The retry button begins the same cycle again. Navigation
 * requests pass through shouldStartLoad, which decides between the view, an outside handler and
 * refusal. The box and the error view are built in viewDidLoad after the load is requested, so the
 * handlers check that they exist.
 */
#include "app/whatsNewVC.h"

#include "app/SlidingRightVC.h"

#include "controls/Ratewise.h"
#include "i18n/CTessalyLanguage.h"
#include "i18n/Translated.h"
#include "settings-kit/SettingsScreenRegistry.h"
#include "settings-ui/MakerWebPages.h"
#include "settings/UIDeviceHardware.h"
#include "settings/cfgService.h"
#include "settings/screen/cfgScreen.h"

#include "platform/base/Format.h"
#include "platform/foundation/Crypto.h"
#include "platform/net/NetError.h"
#include "platform/runtime/Application.h"
#include "platform/runtime/URLLauncher.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/WebView.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr zx::Size kLoadingSize { 160, 80 };
// The failure's words stay a comfortable line long on the wide screens.
constexpr double kErrorMargin = 24;
constexpr double kErrorMaxWidth = 520;
constexpr double kErrorGap = 20;

bool isWebAddress(const std::string& url)
{
    auto scheme = zx::URLLauncher::schemeOf(url);
    return scheme && (*scheme == "http" || *scheme == "https") && zx::URLLauncher::hasHost(url);
}

} // namespace

whatsNewVC::whatsNewVC()
    : PreferencesScreen("whatsNewVC")
{
    // The web view is not created here but bound to this member by its outlet name, so it can be
    // null, and the methods test it before use.
    outlet("m_pWebView", &m_webView);
}

whatsNewVC::~whatsNewVC()
{
    // The web view is shared and may outlive the screen, so it must drop its pointer to this
    // delegate first; otherwise a late load report would reach a destroyed object.
    if (m_webView) {
        m_webView->setDelegate(nullptr);
        m_webView->removeFromSuperview();
    }
    if (m_loadingView)
        m_loadingView->removeFromSuperview();
    if (m_errorView)
        m_errorView->removeFromSuperview();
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
        // The delegate is set before the request, so that the first navigation is already judged
        // by shouldStartLoad and its start, finish or failure is reported here.
        m_webView->setDelegate(this);
        m_webView->loadRequest(pageURL());
    }
    buildLoadingView();
    buildErrorView();
}

void whatsNewVC::buildLoadingView()
{
    // The box is built visible and spinning, because the page's load has already been requested.
    // Its origin is provisional and is replaced by the centring at the end.
    m_loadingView = zx::View::create(zx::Rect(zx::Point(100, 400), kLoadingSize));
    m_loadingView->setBackgroundColor(zx::Color::white(0, 0.6));
    m_loadingView->layer().setCornerRadius(5);
    auto indicator = std::make_shared<zx::ActivityIndicatorView>(zx::ActivityIndicatorViewStyle::WhiteLarge);
    // showLoading has no member for the indicator and finds it again by this tag.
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
    // The bounds may have changed since the box was built, so it is centred again.
    if (m_loadingView)
        m_loadingView->setCenter(view()->bounds().center());
    layoutErrorView();
}

void whatsNewVC::viewDidLayoutSubviews()
{
    PreferencesScreen::viewDidLayoutSubviews();
    layoutErrorView();
}

void whatsNewVC::buildErrorView()
{
    m_errorView = zx::View::create(view()->bounds());
    m_errorView->setBackgroundColor(zx::Color::white());
    // Hidden until a load fails; webViewDidFailLoadWithError is the one place that shows it.
    m_errorView->setHidden(true);
    m_errorLabel = zx::Label::create();
    m_errorLabel->setNumberOfLines(0);
    m_errorLabel->setLineBreakMode(zx::LineBreakMode::WordWrap);
    m_errorLabel->setTextAlignment(zx::TextAlignment::Center);
    m_errorLabel->setTextColor(zx::Color::white(0.2, 1));
    m_errorLabel->setBackgroundColor(std::nullopt);
    // The regular weight: the application's light face is too faint for a message at one pixel a point.
    m_errorLabel->setFont(zx::Font::systemFont(cfgScreen::defaultFontOfSize(16, 11).pointSize()));
    m_errorView->addSubview(m_errorLabel);
    m_retryButton = zx::Button::create(zx::ButtonType::System);
    m_retryButton->setTitle(translated("Try Again"));
    m_retryButton->titleLabel()->setFont(zx::Font::systemFont(cfgScreen::defaultFontOfSize(18, 12).pointSize()));
    m_retryButton->addAction([this](zx::Control&, zx::ControlEvents) { retry(); }, zx::ControlEventTouchUpInside);
    m_errorView->addSubview(m_retryButton);
    view()->addSubview(m_errorView);
    layoutErrorView();
}

void whatsNewVC::layoutErrorView()
{
    // A layout pass can come before viewDidLoad has built the error view.
    if (!m_errorView)
        return;
    // In the page's place: below the bar, where the reader was looking for it.
    zx::Rect area = m_webView && m_webView->superview() == view() ? m_webView->frame() : view()->bounds();
    m_errorView->setFrame(area);
    // The margins are taken off first, then the line length is capped: an area 320 wide gives 272,
    // one 1024 wide gives 520. An area narrower than both margins gives zero, not a negative
    // width.
    double width = std::max(0.0, std::min(area.width() - 2 * kErrorMargin, kErrorMaxWidth));
    // The height offered is practically unlimited, so the label reports what all its wrapped lines
    // need at this width.
    double textHeight = std::ceil(m_errorLabel->sizeThatFits(zx::Size(width, 100000)).height);
    zx::Size fit = m_retryButton->sizeThatFits(zx::Size());
    // The button is at least 44 points high and has a margin's width on each side of its title,
    // but is never wider than the text column.
    zx::Size button { std::min(width, std::ceil(fit.width) + 2 * kErrorMargin), std::max(44.0, std::ceil(fit.height)) };
    double height = textHeight + kErrorGap + button.height;
    // A little above the middle, as the eye expects a message; never above the top.
    double top = std::max(kErrorMargin, (area.height() - height) * 0.4);
    double x = (area.width() - width) / 2;
    m_errorLabel->setFrame(zx::Rect(x, top, width, textHeight));
    m_retryButton->setFrame(
        zx::Rect((area.width() - button.width) / 2, top + textHeight + kErrorGap, button.width, button.height));
}

std::string whatsNewVC::errorText(const zx::WebViewError& error)
{
    // The error's own description wins; the text for its code is used only when that description
    // is empty. Either one is then looked up for translation.
    std::string reason = error.description.empty() ? zx::NetError::describe(error.code) : error.description;
    return translated("The page could not be loaded.") + "\n" + translated(reason);
}

void whatsNewVC::showLoading(bool loading)
{
    if (m_loadingView) {
        m_loadingView->setHidden(!loading);
        if (auto* indicator = dynamic_cast<zx::ActivityIndicatorView*>(m_loadingView->viewWithTag(kIndicatorTag))) {
            if (loading)
                indicator->startAnimating();
            else
                indicator->stopAnimating();
        }
    }
    // Only a starting load puts the error away. The end of a load leaves it alone, and the failure
    // handler shows it after calling this method.
    if (m_errorView && loading)
        m_errorView->setHidden(true);
}

void whatsNewVC::retry()
{
    if (!m_webView)
        return;
    // The address that failed (the page, or wherever the page was sent).
    std::string url = m_webView->url();
    // A web view that holds no real address yet falls back to the screen's own page.
    m_webView->loadRequest(url.empty() || url == "about:blank" ? pageURL() : url);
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
    // Whatever was done with the address above, the view keeps the page it has.
    return false;
}

bool whatsNewVC::webViewShouldStartLoadWithRequest(
    zx::WebView&, const std::string& url, zx::WebViewNavigationType navigationType)
{
    return shouldStartLoad(url, navigationType);
}

void whatsNewVC::webViewDidStartLoad(zx::WebView&)
{
    showLoading(true);
    // An earlier failure hid the web view, and a new load has to bring it back.
    if (m_webView)
        m_webView->setHidden(false);
}

void whatsNewVC::webViewDidFinishLoad(zx::WebView&)
{
    showLoading(false);
}

void whatsNewVC::webViewDidFailLoadWithError(zx::WebView&, const zx::WebViewError& error)
{
    showLoading(false);
    if (!m_errorView)
        return;
    // The whole reason and the way to try again stand in place of the empty page.
    m_errorLabel->setText(errorText(error));
    layoutErrorView();
    m_errorView->setHidden(false);
    view()->bringSubviewToFront(m_errorView.get());
    if (m_webView)
        m_webView->setHidden(true);
}
