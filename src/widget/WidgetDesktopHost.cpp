#include "widget/WidgetDesktopHost.h"

#include "widget/TodayViewController.h"

#include "clock/clockCtrl.h"
#include "forecast/forecastCtrl.h"

#include "settings/ITextTranslator.h"
#include "settings/cfgService.h"
#include "settings/screen/cfgScreen.h"

#include "platform/gfx/GraphicsContext.h"
#include "platform/runtime/Timer.h"
#include "platform/services/HighContrast.h"
#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TransitionCoordinator.h"
#include "platform/ui/Window.h"
#include "platform/views/TapGestureRecognizer.h"

#include <algorithm>

namespace {

// The update interval that only updates by hand.
constexpr int kUpdateManually = 1;
// A phone's widget column leaves this much of the screen's width on each side.
constexpr double kSideInset = 8;
constexpr double kCompactHeight = 110;
constexpr double kPadColumnWidth = 398;
constexpr double kChevronWidth = 96;
// The font option that keeps a size as given.
constexpr int kUnscaledFont = 1;

zx::Color panelColor(bool dark)
{
    return dark ? zx::Color::fromRGB8(38, 40, 44) : zx::Color::fromRGB8(236, 238, 241);
}

zx::Color headerColor(bool dark)
{
    return dark ? zx::Color::fromRGB8(58, 60, 66) : zx::Color::fromRGB8(214, 218, 224);
}

// The chevron's text switches the display: a reader and the keyboard reach
// it as the button it is, and its action is the click.
class ChevronLabel : public zx::Label {
public:
    using zx::Label::Label;
    zx::AccessibilityRole accessibilityRole() const override { return zx::AccessibilityRole::PushButton; }
    bool isAccessibilityFocusable() const override { return true; }
};

} // namespace

WidgetDesktopHost::WidgetDesktopHost()
    : m_context(std::make_shared<WidgetExtensionContext>(maximumSize(0), maximumSize(1)))
{
    zx::Rect screen = zx::Screen::mainScreen().bounds();
    m_window = zx::Window::create(screen);
    m_panel = zx::View::create({ 0, 0, maximumSize(1).width, kHeaderHeight });
    m_header = zx::View::create({ 0, 0, maximumSize(1).width, kHeaderHeight });
    m_title = zx::Label::create();
    // The header is the host's, the same on every device: its text is not
    // doubled on a pad as the widget's own texts are.
    m_title->setFont(cfgScreen::defaultFontOfSize(12.0f, 12.0f, kUnscaledFont));
    m_title->setText("ZephyrixClock");
    m_chevron = std::make_shared<ChevronLabel>();
    m_chevron->setFont(cfgScreen::defaultFontOfSize(12.0f, 12.0f, kUnscaledFont));
    m_chevron->setTextAlignment(zx::TextAlignment::Right);
    m_chevron->setUserInteractionEnabled(true);
    m_chevron->addGestureRecognizer(
        zx::TapGestureRecognizer::create([this](zx::GestureRecognizer&) { toggleDisplayMode(); }));
    m_content = zx::View::create();
    m_content->setClipsToBounds(true);
    m_header->addSubview(m_title);
    m_header->addSubview(m_chevron);
    m_panel->addSubview(m_content);
    m_panel->addSubview(m_header);
    m_window->addSubview(m_panel);
    m_window->makeKeyAndVisible();
    m_contrastObserver = zx::NotificationCenter::defaultCenter().addObserver(
        zx::HighContrast::kChangedNotification, nullptr, [this](const zx::Notification&) {
            if (m_widget)
                refresh();
        });
}

WidgetDesktopHost::~WidgetDesktopHost()
{
    zx::NotificationCenter::defaultCenter().removeObserver(m_contrastObserver);
    if (m_refreshTimer)
        m_refreshTimer->invalidate();
    dropWidget();
}

zx::Size WidgetDesktopHost::maximumSize(int displayMode)
{
    zx::Rect screen = zx::Screen::mainScreen().bounds();
    double width = cfgService::isIPad() ? kPadColumnWidth : std::min(screen.width(), screen.height()) - 2 * kSideInset;
    if (displayMode == WidgetExtensionContext::kDisplayModeCompact)
        return { width, kCompactHeight };
    return { width, std::max(screen.width(), screen.height()) - 2 * kHeaderHeight };
}

zx::Size WidgetDesktopHost::largestPanel()
{
    zx::Size expanded = maximumSize(WidgetExtensionContext::kDisplayModeExpanded);
    return { expanded.width, expanded.height + kHeaderHeight };
}

double WidgetDesktopHost::refreshInterval()
{
    int update = cfgService::sharedCfgService()->getUpdate();
    if (update == kUpdateManually)
        return 0;
    return std::max(0, cfgService::update2Seconds(update));
}

void WidgetDesktopHost::start(int displayMode)
{
    m_context->setWidgetActiveDisplayMode(displayMode);
    buildWidget();
}

void WidgetDesktopHost::buildWidget()
{
    m_widget = TodayViewController::create(m_context);
    m_widget->loadViewIfNeeded();
    m_content->addSubview(m_widget->viewPtr());
    m_widget->viewWillAppear(false);
    // The host tells a new widget its display mode, as it does at each change.
    int mode = m_context->widgetActiveDisplayMode();
    m_widget->widgetActiveDisplayModeDidChange(mode, m_context->widgetMaximumSizeForDisplayMode(mode));
    layout();
}

void WidgetDesktopHost::dropWidget()
{
    if (!m_widget)
        return;
    m_widget->viewWillDisappear(false);
    if (m_widget->isViewLoaded())
        m_widget->view()->removeFromSuperview();
    m_widget.reset();
}

void WidgetDesktopHost::toggleDisplayMode()
{
    if (!m_widget)
        return;
    int mode = m_context->widgetActiveDisplayMode() == WidgetExtensionContext::kDisplayModeExpanded
        ? WidgetExtensionContext::kDisplayModeCompact
        : WidgetExtensionContext::kDisplayModeExpanded;
    m_context->setWidgetActiveDisplayMode(mode);
    m_widget->widgetActiveDisplayModeDidChange(mode, m_context->widgetMaximumSizeForDisplayMode(mode));
    layout();
}

// A refresh is what a phone does when its widget view opens again: a new
// widget that reads the shared settings, then an update request.
void WidgetDesktopHost::refresh()
{
    int mode = m_context->widgetActiveDisplayMode();
    dropWidget();
    start(mode);
    ++m_refreshes;
    m_widget->widgetPerformUpdateWithCompletionHandler([](int) {});
    if (m_refreshHandler)
        m_refreshHandler();
}

void WidgetDesktopHost::startRefreshTimer(double seconds)
{
    if (m_refreshTimer)
        m_refreshTimer->invalidate();
    m_refreshTimer.reset();
    if (seconds <= 0)
        return;
    m_refreshTimer = zx::Timer::scheduled(seconds, true, [this] { refresh(); });
}

bool WidgetDesktopHost::loaded() const
{
    if (!m_widget || !m_widget->m_plblStatus() || m_widget->m_plblStatus()->text().empty())
        return false;
    if (auto* clock = m_widget->m_pClockCtrl(); clock && clock->m_esStatus() != clockCtrl::kStatusCompleted)
        return false;
    for (auto* forecast : { m_widget->m_pForecastCtrl(), m_widget->m_pNowForecastCtrl() })
        if (forecast && forecast->m_esStatus() != forecastCtrl::kStatusCompleted)
            return false;
    return true;
}

zx::Size WidgetDesktopHost::panelSize() const
{
    return m_panel->frame().size;
}

zx::Rect WidgetDesktopHost::chevronFrame() const
{
    return m_chevron->frame();
}

void WidgetDesktopHost::layout()
{
    zx::Size content = m_widget ? m_widget->preferredContentSize() : zx::Size();
    if (content.width <= 0 || content.height <= 0)
        content = m_widget && m_widget->isViewLoaded() ? m_widget->view()->frame().size : maximumSize(0);
    // Like a phone's widget view, the host gives no mode more than its greatest size.
    zx::Size greatest = m_context->widgetMaximumSizeForDisplayMode(m_context->widgetActiveDisplayMode());
    content = { std::min(content.width, greatest.width), std::min(content.height, greatest.height) };
    bool dark = cfgService::sharedCfgService()->getWidgetColorScheme() == 1;
    m_panel->setFrame({ 0, 0, content.width, kHeaderHeight + content.height });
    m_panel->setBackgroundColor(panelColor(dark));
    m_header->setFrame({ 0, 0, content.width, kHeaderHeight });
    m_header->setBackgroundColor(headerColor(dark));
    zx::Color text = dark ? zx::Color::white() : zx::Color::fromRGB8(60, 64, 70);
    m_title->setTextColor(text);
    m_chevron->setTextColor(text);
    m_content->setFrame({ 0, kHeaderHeight, content.width, content.height });
    if (m_widget && m_widget->isViewLoaded()) {
        auto* view = m_widget->view();
        zx::Rect frame = view->frame();
        zx::Size size { std::max(frame.width(), content.width), std::max(frame.height(), content.height) };
        // As a phone's widget view does, the widget hears of a new size before it takes it.
        if (size != frame.size) {
            zx::TransitionCoordinator coordinator(0);
            m_widget->viewWillTransitionToSize(content, coordinator);
            coordinator.runAnimations();
            coordinator.runCompletions();
        }
        view->setFrame({ 0, 0, size.width, size.height });
    }
    updateChevron();
    if (m_sizeHandler)
        m_sizeHandler(panelSize());
}

void WidgetDesktopHost::updateChevron()
{
    bool expanded = m_context->widgetActiveDisplayMode() == WidgetExtensionContext::kDisplayModeExpanded;
    auto lang = cfgService::sharedCfgService()->m_pLang();
    std::string text = lang->translateFrom(expanded ? "Show Less" : "Show More");
    m_chevron->setText(text + (expanded ? " \u25B4" : " \u25BE"));
    // The button is as wide as its text needs (a pad's font and a long
    // translation do not fit the usual width), up to half the header.
    double width = m_header->frame().width();
    double needed = m_chevron->sizeThatFits({ width, kHeaderHeight }).width + 4;
    double chevron = std::clamp(needed, kChevronWidth, std::max(kChevronWidth, width / 2));
    m_title->setFrame({ 8, 0, std::max(0.0, width - chevron - 16), kHeaderHeight });
    m_chevron->setFrame({ width - chevron - 8, 0, chevron, kHeaderHeight });
}

void WidgetDesktopHost::layoutIfNeeded()
{
    m_window->layoutIfNeeded();
}

zx::ImagePtr WidgetDesktopHost::renderPanel(double scale)
{
    layoutIfNeeded();
    zx::Size size = panelSize();
    return zx::Image::render(
        size, scale, [this](zx::GraphicsContext& context) { m_panel->layer().renderInContext(context); });
}
