// The main screen's views: background, header, page area, page dots, status
// strip and start message; built once, then only moved on every layout pass.
#include "app/ZephyrixClockViewController.h"
#include "app/appScale.h"

#include "app/MainScreenView.h"

#include "controls/VerticallyAlignedLabel.h"
#include "feeds/iconService.h"
#include "i18n/CTessalyLanguage.h"
#include "i18n/Translated.h"
#include "settings/cfgService.h"
#include "settings/eclColorScheme.h"
#include "settings/screen/cfgScreen.h"

#include "platform/base/DeviceProfile.h"
#include "platform/runtime/Application.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"
#include "platform/views/View.h"

#include <algorithm>

namespace {

using app_ui::s;

// Decides how the frames below are worked out: true leads to the safe area insets, false to the
// status bar height. Both getAppFrame and getCtrlFrame depend on it, as do the header and the
// status label, so they must all ask the same question.
bool notched()
{
    return cfgService::isIPhoneX() || cfgService::isIPhoneXR_XMax();
}

// A picture's name for a screen reader, in the interface language.

// The place's name in the header, which opens the location list: a button to
// a screen reader and the keyboard, called by the name it shows. Enter
// presses it where a tap would land, on the button laid over it.
class PressableName : public zx::Label {
public:
    // The role and the focus are given to the label, while the touch itself lands on the clear
    // button that buildHeader puts inside it.
    zx::AccessibilityRole accessibilityRole() const override { return zx::AccessibilityRole::PushButton; }
    bool isAccessibilityFocusable() const override { return true; }
};

// Makes a clear button to lay over a picture or label that is drawn separately, so the touch area
// can be larger than what is seen. The action fires on release inside the button unless the caller
// passes another event.
std::shared_ptr<zx::Button> makeButton(std::function<void()> action, unsigned events = zx::ControlEventTouchUpInside)
{
    auto button = zx::Button::create(zx::ButtonType::Custom);
    button->setBackgroundColor(zx::Color::clear());
    button->addAction([action = std::move(action)](zx::Control&, zx::ControlEvents) { action(); }, events);
    return button;
}

// The side of the header's mode icons.
double modeIconSide()
{
    return s(26);
}

}

void ZephyrixClockViewController::loadView()
{
    // The root view is kept in m_mainView as well as passed to setView, since the wheel handler is
    // set through its own type.
    m_mainView = std::make_shared<MainScreenView>(zx::Screen::mainScreen().bounds());
    m_mainView->setWheelHandler([this](double x, double y) { return wheelTurned(x, y); });
    setView(m_mainView);
}

void ZephyrixClockViewController::viewDidLoad()
{
    // False asks for the building pass, which creates the views; later passes use true and only
    // move them.
    viewDidLoadEx(false);
    installSideMenu();
    observeSaveNotices();
}

void ZephyrixClockViewController::viewWillLayoutSubviews()
{
    // A layout pass can come before the views exist. m_built is set only near the end of the
    // building pass, so until then such a pass does nothing.
    if (m_built)
        viewDidLoadEx(true);
}

// ---- Frames

zx::Rect ZephyrixClockViewController::getAppFrame()
{
    // Without a notch, the frame loses the status bar at the top unless the bar is hidden: a 568
    // point screen with a 20 point bar gives y 20 and height 548. This branch also refreshes
    // m_statusBarHeight, in pixels rather than points, so the call is not a pure query.
    auto frame = zx::Screen::mainScreen().bounds();
    auto profile = zx::DeviceProfile::current();
    if (!notched()) {
        m_statusBarHeight = float(profile.statusBarHeight() * profile.scale());
        if (!m_pCfgService->prefersStatusBarHidden()) {
            double bar = profile.statusBarHeight();
            frame.origin.y += bar;
            frame.size.height -= bar;
        }
        return frame;
    }
    // Only half of the bottom inset is given up, so the strip reaches partly into it. With a
    // height of 812 and insets of 44 and 34, the frame starts at 44, is 751 high and ends at 795.
    auto insets = profile.safeAreaInsets();
    frame.origin.y += insets.top;
    frame.size.height -= insets.top + insets.bottom / 2;
    return frame;
}

zx::Rect ZephyrixClockViewController::getCtrlFrame()
{
    // The page area runs under the header and ends where the status strip begins. Without a notch
    // it starts at 0, beneath the status bar too, though its bottom still comes from the app
    // frame. If the app frame ends at 568 and the strip takes 40, the page is 528 high. The height
    // is held at 0 when the strip leaves no room.
    auto app = getAppFrame();
    double top = notched() ? app.minY() : 0;
    double bottom = app.maxY() - cfgScreen::appStatusHeightUnscaled();
    return { 0, top, app.width(), std::max(0.0, bottom - top) };
}

double ZephyrixClockViewController::providerSizeUnscaled()
{
    // The size is before scaling; callers pass it through s() themselves, so it must not be scaled
    // here as well.
    return (cfgService::isIPhone5Inch() || cfgService::isIPhoneXR_XMax()) ? 25 : 20;
}

std::string ZephyrixClockViewController::schemeImage(const std::string& name) const
{
    // Any scheme other than the dark one takes the picture with a leading "w", so "clock" becomes
    // "wclock". A name passed here needs both pictures to exist.
    return m_eclColorScheme == eclDark ? name : "w" + name;
}

void ZephyrixClockViewController::setHeaderImage(zx::ImageView* view, const std::string& name)
{
    if (view)
        view->setImage(cfgScreen::imageNamedForDevice(name));
}

// ---- Building and re-layout

void ZephyrixClockViewController::viewDidLoadEx(bool updateSize)
{
    // Forgets which picture the days button shows, so that the next updateHeaderIcon chooses
    // afresh. This matters in radar mode, the one case there that looks at the old value.
    m_eHeaderIcon = kHeaderIconUnset;
    auto& cfg = *m_pCfgService;
    if (!updateSize) {
        m_edmDisplayMode = 0;
        // Preferences come first: the colour scheme, the mode and the location read below all
        // depend on them.
        cfg.loadPrefs();
        loadColorScheme();
        m_pBackground = zx::ImageView::create(view()->bounds());
        m_pBackground->setClipsToBounds(true);
        // Index 0 keeps the background behind every other subview.
        view()->insertSubviewAtIndex(m_pBackground, 0);
        m_currentCtrl = 0;
        m_ewPreviousMode = -1;
        int mode = cfg.getGUIMode();
        // A stored mode outside the range from kModeClock to kModeRadar falls back to the days.
        // The test relies on the order of the mode constants, so a new one has to fit between
        // these two to be accepted.
        m_ewMode = mode >= kModeClock && mode <= kModeRadar ? mode : kModeDays;
        loadBackground(false);
    } else {
        loadBackground(true);
    }
    // Has to run before the location is read, because it sets m_currentCtrl.
    chooseShownLocation();
    auto location = cfg.getLocation(m_currentCtrl);
    // With no location the code stays empty, and then no page is added or resized and radar
    // coverage is false.
    Text code = location ? location->m_pCode() : std::nullopt;
    // Worked out before buildHeader, which picks the radar or the map button from it.
    m_radarCoverage = code && (cfgService::isUS(code, &cfg) || cfgService::isCanadaRadar(code, &cfg));
    if (!updateSize) {
        buildHeader();
        buildStatusStrip();
        if (location && code)
            addCtrl(getCtrlForLocation(location->m_pGUID(), code, location->m_pName()), code, location->m_pGUID());
    } else if (location && code) {
        // Only the page of the shown location is resized here; setupDisplayMode resizes the others
        // after a rotation.
        if (auto page = getCtrlForLocation(location->m_pGUID(), code, location->m_pName())) {
            if (auto pageView = page->pageView())
                pageView->setFrame(getCtrlFrame());
        }
    }
    // The order counts: layoutStatusStrip sets m_rPage, which layoutRadarViews reads, and
    // layoutHeader places the icons between which updateHeaderLabel fits the name.
    layoutStatusStrip();
    layoutHeader();
    layoutStartMessage();
    if (!updateSize) {
        // Sets the provider icon and its tag after layoutHeader has already run, so the
        // updateHeaderLabel calls that follow correct the icon's width and move the name to suit.
        showLocationHeader(m_currentCtrl);
        updateHeaderIcon();
        m_built = true;
    }
    layoutRadarViews();
    updateHeaderLabel();
}

void ZephyrixClockViewController::chooseShownLocation()
{
    auto& cfg = *m_pCfgService;
    // Starts from the saved position. A requested remote location replaces it if it is in the
    // list, and the alert location is looked at only when there is no such request.
    m_currentCtrl = cfg.getCityPosition();
    if (m_pRemoteLocation) {
        int position = cfg.getPositionForLocation(*m_pRemoteLocation);
        if (position >= 0) {
            m_currentCtrl = position;
            m_ewMode = kModeDays;
        }
        // Dropped even when the place was not found, so the request is served once and the layout
        // passes that run this again do not force the days mode for it.
        m_pRemoteLocation.reset();
    } else if (m_pRemoteAlertLocation) {
        int position = cfg.getPositionForLocation(*m_pRemoteAlertLocation);
        if (position >= 0) {
            m_currentCtrl = position;
            m_ewMode = kModeDays;
        }
    }
    // A position past the end, such as 3 in a list of 3, goes back to the first place. With an
    // empty list the result is still 0, which is no valid index, so callers check the location
    // they get.
    if (m_currentCtrl >= cfg.count() || m_currentCtrl < 0)
        m_currentCtrl = 0;
}

void ZephyrixClockViewController::loadColorScheme()
{
    m_eclColorScheme = m_pCfgService->getColorScheme();
    // The theme is remembered both for loading the background picture and for onThemeTimer, which
    // compares it with the current setting.
    m_ectLastTheme = m_pCfgService->getColorTheme();
}

void ZephyrixClockViewController::loadBackground(bool plain)
{
    auto bounds = zx::Screen::mainScreen().bounds();
    // A layout pass only needs the new size and the plain colour; the theme picture already loaded
    // stays in place.
    if (plain) {
        view()->setBackgroundColor(m_eclColorScheme == eclDark ? zx::Color::black() : zx::Color::lightGray());
        if (m_pBackground)
            m_pBackground->setFrame(bounds);
        return;
    }
    if (m_pBackground) {
        m_pBackground->setFrame(bounds);
        auto theme = m_pCfgService->getThemeImage(m_ectLastTheme);
        // A theme with no picture name leaves the image view as it is, and the plain colour set
        // below serves as the backdrop.
        if (!theme.empty())
            m_pBackground->setImage(cfgScreen::imageNamedForDevice(theme));
    }
    view()->setBackgroundColor(m_eclColorScheme == eclDark ? zx::Color::black() : zx::Color::lightGray());
}

void ZephyrixClockViewController::buildHeader()
{
    m_pHeader = zx::ImageView::create();
    // The band takes no touches, so they go on to the page that lies beneath it.
    m_pHeader->setUserInteractionEnabled(false);
    // A translucent band: the page under the header shows through it.
    m_pHeader->setBackgroundColor(m_eclColorScheme == eclDark ? zx::Color(0, 0, 0, 0.55) : zx::Color(1, 1, 1, 0.6));
    setHeaderImage(m_pHeader.get(), m_eclColorScheme == eclDark ? "header" : "wheader");
    m_pHeaderIcon = zx::ImageView::create();
    m_pHeaderIconRadar = zx::ImageView::create();
    m_pLabelCtrl = std::make_shared<PressableName>();
    m_pLabelCtrl->setFont(cfgScreen::defaultFontOfSize(18, 20, 20, 18));
    m_pLabelCtrl->setTextAlignment(zx::TextAlignment::Left);
    m_pLabelCtrl->setLineBreakMode(zx::LineBreakMode::TruncateTail);
    m_pLabelCtrl->setTag(kTagLocationName);
    // The button that opens the list is a child of this label, and a view that refuses touches
    // would keep them from its children too.
    m_pLabelCtrl->setUserInteractionEnabled(true);
    m_pLabelCtrl->setTextColor(m_eclColorScheme == eclDark ? zx::Color::white() : zx::Color::black());
    m_pLabelCtrl->setBackgroundColor(zx::Color::clear());
    m_pHeaderProviderIcon = zx::ImageView::create();
    m_pDaysButton = makeButton([this] { tapDays(); });
    m_pHeaderButtonRadarBtn = makeButton([this] { tapRadar(); });
    m_pHeaderButtonProvider = makeButton([this] { tapProvider(); });
    // It switches the place between its two forecast providers.
    m_pHeaderButtonProvider->setAccessibilityLabel(translated("Choose the provider"));
    // The name opens the location popover.
    auto nameButton = makeButton([this] { touchesBeganOnName(); }, zx::ControlEventTouchDown);
    // Later subviews lie on top, so the clear buttons come after the pictures they cover and
    // receive the touches.
    for (auto child : std::initializer_list<std::shared_ptr<zx::View>> { m_pHeader, m_pHeaderIcon, m_pHeaderIconRadar,
             m_pLabelCtrl, m_pHeaderProviderIcon, m_pDaysButton, m_pHeaderButtonRadarBtn, m_pHeaderButtonProvider })
        view()->addSubview(child);
    m_pLabelCtrl->addSubview(nameButton);
    // The button is never given a frame of its own. It is added while the label still has no size,
    // and then grows along with it each time updateHeaderLabel sets the width.
    nameButton->setAutoresizingMask(zx::AutoresizingFlexibleWidth | zx::AutoresizingFlexibleHeight);
    if (m_radarCoverage)
        setRadarButton();
    else
        setMapButton();
}

void ZephyrixClockViewController::buildStatusStrip()
{
    m_pPageControl = std::make_shared<customPageControl>();
    m_pPageControl->setBackgroundColor(zx::Color::clear());
    m_pPageControl->setDotColorCurrentPage(m_eclColorScheme == eclDark ? zx::Color::white() : zx::Color::black());
    m_pPageControl->setDotColorOtherPage(m_eclColorScheme == eclDark ? zx::Color::darkGray() : zx::Color::lightGray());
    m_pPageControl->setDelegate(this);
    view()->addSubview(m_pPageControl);

    m_pStatusLabelCtrl = VerticallyAlignedLabel::create();
    m_pStatusLabelCtrl->setTextAlignment(zx::TextAlignment::Center);
    m_pStatusLabelCtrl->setLineBreakMode(zx::LineBreakMode::TruncateTail);
    m_pStatusLabelCtrl->setAlpha(kStatusRestingOpacity);
    m_pStatusLabelCtrl->setBackgroundColor(zx::Color::clear());
    // The label is told not to draw its own backing, in keeping with the clear background set
    // above.
    m_pStatusLabelCtrl->setIsDrawBack(false);
    // Dimmed by its opacity between notices, the status still reads at 4.5:1
    // on either scheme's background: white on the dark one, black on the light.
    m_pStatusLabelCtrl->setTextColor(m_eclColorScheme == eclDark ? zx::Color::white() : zx::Color::black());
    m_pStatusLabelCtrl->setVerticalAlignment(
        notched() ? VerticallyAlignedLabel::Middle : VerticallyAlignedLabel::Bottom);
    view()->addSubview(m_pStatusLabelCtrl);

    // Reacts as soon as the finger goes down. layoutStartMessage shows it only while the location
    // list is empty.
    m_pStartMessageCtrl = makeButton([this] { addNewLocations(); }, zx::ControlEventTouchDown);
    m_pStartMessageCtrl->setBackgroundColor(zx::Color::black());
    m_pStartMessageCtrl->setTitle(CTessalyLanguage::sharedLanguage()->translateFrom("Please add forecast location."));
    m_pStartMessageCtrl->setTitle(CTessalyLanguage::sharedLanguage()->translateFrom("Please add forecast location."),
        zx::ControlStateHighlighted);
    m_pStartMessageCtrl->setTitleColor(zx::Color::white());
    if (auto* label = m_pStartMessageCtrl->titleLabel()) {
        label->setFont(zx::Font::boldSystemFont(s(18)));
        label->setNumberOfLines(2);
        label->setTextAlignment(zx::TextAlignment::Center);
    }
    view()->addSubview(m_pStartMessageCtrl);

    bool sidePanel = cfgService::prefersRightPanel();
    m_pInfoButton = makeButton([this] { tapShowInfo(); });
    m_pInfoButton->setAccessibilityLabel(translated("Menu"));
    if (sidePanel) {
        // These pictures mark the light variant with a trailing "b", not the leading "w" of the
        // header's, so schemeImage cannot build their names.
        m_pInfoButton->setImage(
            cfgScreen::imageNamedForDevice(m_eclColorScheme == eclLight ? "rightpanelb" : "rightpanel"));
        m_pInfoButton->setAdjustsImageWhenHighlighted(false);
    } else {
        m_pInfoButton->setImage(cfgScreen::imageNamedForDevice(m_eclColorScheme == eclDark ? "info" : "infob"));
    }
    // The spinner and the reload picture share one frame in layoutStatusStrip, and both start
    // hidden. The reload button is separate and can be pressed whichever of them shows.
    m_pStatusActivity = zx::ActivityIndicatorView::create(zx::ActivityIndicatorViewStyle::Gray);
    m_pStatusActivity->setHidden(true);
    m_pReloadImage = zx::ImageView::create();
    m_pReloadImage->setImage(
        cfgScreen::imageNamedForDevice(sidePanel ? (m_eclColorScheme == eclLight ? "updateb" : "update") : "reload"));
    m_pReloadImage->setHidden(true);
    m_pReloadButton = makeButton([this] { tapReload(ReloadSender::Button); });
    m_pReloadButton->setAccessibilityLabel(translated("Update"));
    for (auto child : std::initializer_list<std::shared_ptr<zx::View>> {
             m_pInfoButton, m_pStatusActivity, m_pReloadImage, m_pReloadButton })
        view()->addSubview(child);
}

// The status takes the whole room between the reload and side-menu buttons,
// centred, so that a long error keeps its end ("Could not connect to the
// server, updated 5 minutes ago").
void ZephyrixClockViewController::layoutStatusLabel(double stripHeight, bool landscape)
{
    if (!m_pStatusLabelCtrl)
        return;
    double width = getAppFrame().width();
    // A fifth of the width on each side serves until both buttons exist.
    double inset = width / 5;
    // Both sides use the wider of the two button margins, which keeps the text centred on the
    // screen. At width 320 and scale 1, a reload button ending at 36 and a menu button starting at
    // 282 give margins of 36 and 38, so the inset is 40 and the label is 240 wide.
    if (m_pReloadButton && m_pInfoButton)
        inset = std::max(m_pReloadButton->frame().maxX(), width - m_pInfoButton->frame().minX()) + s(2);
    // The label starts below the row of dots and takes what is left of the strip: 28 points of a
    // 40 point strip at scale 1.
    m_pStatusLabelCtrl->setFrame(
        { inset, m_rPage.maxY(), std::max(0.0, width - 2 * inset), std::max(0.0, stripHeight - s(12)) });
    // Grows with the screen as the strip does (11 points on a phone); a long
    // error shrinks to the 9 points still read easily before it loses its end.
    m_pStatusLabelCtrl->setFont(zx::Font::systemFont(s(landscape ? 12 : 11)));
    m_pStatusLabelCtrl->setMinimumFontSize(s(9));
    m_pStatusLabelCtrl->setAdjustsFontSizeToFitWidth(true);
}

void ZephyrixClockViewController::layoutStatusStrip()
{
    auto app = getAppFrame();
    auto ctrl = getCtrlFrame();
    bool landscape = cfgService::isLandscape();
    // The dots' row is the top of the strip, starting where the page area ends. It is stored
    // because the status label and the radar legend are placed from it, so it must be set before
    // either.
    m_rPage = { 0, ctrl.maxY(), app.width(), s(12) };
    if (m_pPageControl) {
        m_pPageControl->setFrame(m_rPage);
        m_pPageControl->setNumberOfPages(m_pCfgService->count());
        m_pPageControl->setCurrentPage(m_currentCtrl);
    }
    double stripTop = ctrl.maxY();
    double stripHeight = cfgScreen::appStatusHeightUnscaled();
    double side = cfgService::isIPad() ? 25 : 20;
    double middle = stripTop + stripHeight / 2;
    // Centred on the strip's height: with the strip from 528 to 568 and a side of 20, the spinner
    // goes from 538 to 558.
    zx::Rect spinner { s(8), middle - side / 2, side, side };
    if (m_pStatusActivity)
        m_pStatusActivity->setFrame(spinner);
    if (m_pReloadImage)
        m_pReloadImage->setFrame(spinner);
    // The touch area runs from the screen's edge to a little past the picture and takes the
    // strip's full height, so it is far larger than the picture.
    if (m_pReloadButton)
        m_pReloadButton->setFrame({ 0, stripTop, spinner.maxX() + s(8), stripHeight });
    // The menu button never grows taller than the strip.
    double infoSide = std::min(stripHeight, s(30));
    if (m_pInfoButton)
        m_pInfoButton->setFrame({ app.width() - s(8) - infoSide, middle - infoSide / 2, infoSide, infoSide });
    // Reads the frames of the two buttons, so it must come after they are set.
    layoutStatusLabel(stripHeight, landscape);
    // The dots stay centred between the reload and side-menu buttons.
    if (m_pPageControl && m_pReloadButton && m_pInfoButton) {
        double left = m_pReloadButton->frame().maxX();
        double right = m_rPage.maxX() - m_pInfoButton->frame().minX();
        // As with the status label, one inset for both sides keeps the middle: margins of 36 and
        // 38 both become 38.
        double inset = std::max(left, right);
        m_pPageControl->setFInsetLeft(float(inset));
        m_pPageControl->setFInsetRight(float(inset));
    }
}

void ZephyrixClockViewController::layoutHeader()
{
    if (!m_pHeader)
        return;
    auto app = getAppFrame();
    double top = notched() ? app.minY() : 0;
    double height = cfgScreen::headerHeight();
    m_pHeader->setFrame({ 0, top, app.width(), height });
    bool statusBar = !notched() && !m_pCfgService->prefersStatusBarHidden();
    // Without a notch the header begins at 0, under the status bar, so its contents are moved down
    // 10 points when the bar is visible. A 60 point header then has its middle at 40 rather than
    // 30.
    double middle = top + height / 2 + (statusBar ? 10 : 0);
    double icon = modeIconSide();
    double right = app.width() - s(8);
    // The icons are placed from the right edge inwards. At width 320 and scale 1, the radar icon
    // starts at 286 and the days icon, after a gap of 10, at 250.
    zx::Rect radar { right - icon, middle - icon / 2, icon, icon };
    zx::Rect days { radar.minX() - s(10) - icon, radar.minY(), icon, icon };
    m_pHeaderIconRadar->setFrame(radar);
    m_pHeaderIcon->setFrame(days);
    // A negative inset enlarges the touch area by 15% of the icon on each side. For a 26 point
    // icon that is 3.9, and since the two areas together use 7.8 of the gap of 10, they do not
    // overlap. Keep that in mind when changing either number.
    m_pHeaderButtonRadarBtn->setFrame(radar.insetBy(-icon * 0.15, -icon * 0.15));
    m_pDaysButton->setFrame(days.insetBy(-icon * 0.15, -icon * 0.15));
    double provider = s(providerSizeUnscaled());
    // The tag set by setProviderIconFor tells that the picture is a double-width one.
    bool follow = m_pHeaderProviderIcon->tag() == kTagFollowMeProvider;
    zx::Rect providerFrame { s(5), middle - provider / 2, follow ? provider * 2 : provider, provider };
    m_pHeaderProviderIcon->setFrame(providerFrame);
    // A single icon gets a touch area 1.3 times its size, so 20 points become 26, with 3 more on
    // each side. The double one is already wide and keeps its own size.
    double grow = follow ? 1.0 : 1.3;
    m_pHeaderButtonProvider->setFrame(
        providerFrame.insetBy(-(providerFrame.width() * (grow - 1)) / 2, -(providerFrame.height() * (grow - 1)) / 2));
    // The width is kept as it was, because updateHeaderLabel works it out from the icons'
    // positions.
    m_pLabelCtrl->setFrame({ providerFrame.maxX() + s(5), middle - s(14), m_pLabelCtrl->frame().width(), s(28) });
}

void ZephyrixClockViewController::layoutStartMessage()
{
    if (!m_pStartMessageCtrl)
        return;
    auto ctrl = getCtrlFrame();
    // Covers everything down to the status strip, which stays free so that the menu button can
    // still be reached.
    m_pStartMessageCtrl->setFrame({ 0, 0, ctrl.width(), ctrl.maxY() });
    bool empty = m_pCfgService->count() == 0;
    m_pStartMessageCtrl->setHidden(!empty);
    // Raised on every pass, because pages and radar views may have been added above it since.
    if (empty)
        view()->bringSubviewToFront(m_pStartMessageCtrl.get());
}

void ZephyrixClockViewController::layoutRadarViews()
{
    if (!m_pPageControl)
        return;
    // The dots are hidden on both maps, but the legend and its status belong to the radar mode
    // alone.
    bool mapMode = m_ewMode == kModeEQMap || m_ewMode == kModeRadar;
    m_pPageControl->setHidden(mapMode);
    if (m_ewMode != kModeRadar) {
        if (m_pRadarColors)
            m_pRadarColors->setHidden(true);
        if (m_pRadarStatus)
            m_pRadarStatus->setHidden(true);
        return;
    }
    // The radar views are made on first use and afterwards only hidden, so a later visit finds
    // them again.
    if (!m_pRadarColors) {
        m_pRadarColors = zx::ImageView::create();
        view()->addSubview(m_pRadarColors);
    }
    if (!m_pRadarStatus) {
        m_pRadarStatus = zx::ImageView::create();
        m_pRadarStatus->setHidden(true);
        m_pRadarStatus->setBackgroundColor(zx::Color::clear());
        view()->addSubview(m_pRadarStatus);
    }
    // The legend is lifted by an amount that depends on the device; the three kinds of phone named
    // below get no lift.
    double raise = 0;
    if (cfgService::isIPad())
        raise = cfgService::isLandscape() ? s(2) : s(6);
    else if (!(cfgService::isiPhone4Inch() || cfgService::isIPhone5Inch() || cfgService::isIPhoneXR_XMax()))
        raise = s(4);
    // Centred on the dots' row, which is hidden in this mode. At scale 1 and width 320 with a row
    // from 528 to 540, the legend starts at x 60 and, with a lift of 4, at y 525.
    zx::Rect legend { m_rPage.midX() - s(100), m_rPage.midY() - s(5) - raise, s(200), s(10) };
    m_pRadarColors->setFrame(legend);
    m_pRadarColors->setHidden(m_radarColorsImage.empty());
    auto label = m_pStatusLabelCtrl ? m_pStatusLabelCtrl->frame() : zx::Rect {};
    // On an iPad the radar status goes under the legend; on a phone it is centred on the height of
    // the status label instead.
    if (cfgService::isIPad())
        m_pRadarStatus->setFrame({ legend.minX(), legend.maxY() + s(2), legend.width(), label.height() });
    else
        m_pRadarStatus->setFrame(
            { legend.minX(), label.midY() - legend.height() / 2, legend.width(), legend.height() });
}

// ---- Header

void ZephyrixClockViewController::updateHeaderIcon()
{
    if (!m_pHeaderIcon)
        return;
    switch (m_ewMode) {
    case kModeClock:
    case kModeEQMap:
        m_daysIconImage = schemeImage("10day");
        m_eHeaderIcon = kHeaderIconDays;
        break;
    case kModeDays:
        m_daysIconImage = schemeImage("clock");
        m_eHeaderIcon = kHeaderIconClock;
        break;
    case kModeRadar:
        // On the radar the button offers the way back. Fresh state gives the days, arriving from
        // the days gives the clock, and in other cases the picture and state already set are kept.
        if (m_eHeaderIcon == kHeaderIconUnset) {
            m_daysIconImage = schemeImage("10day");
            m_eHeaderIcon = kHeaderIconDays;
        } else if (m_ewPreviousMode == kModeDays) {
            m_daysIconImage = schemeImage("clock");
            m_eHeaderIcon = kHeaderIconClock;
        }
        break;
    default:
        break;
    }
    setHeaderImage(m_pHeaderIcon.get(), m_daysIconImage);
    // The button is read as what its picture shows: the mode it leads to.
    if (m_pDaysButton)
        m_pDaysButton->setAccessibilityLabel(translated(m_eHeaderIcon == kHeaderIconClock ? "Hours" : "Days"));
    // The radar button has no use on this map, so its picture is hidden and its touch area
    // switched off together. Leaving the mode has to undo both.
    if (m_ewMode == kModeEQMap) {
        m_pHeaderIconRadar->setHidden(true);
        m_pHeaderButtonRadarBtn->setEnabled(false);
    } else {
        if (m_radarCoverage)
            setRadarButton();
        else
            setMapButton();
        m_pHeaderIconRadar->setHidden(false);
        m_pHeaderButtonRadarBtn->setEnabled(true);
    }
    layoutRadarViews();
}

void ZephyrixClockViewController::updateHeaderLabel()
{
    if (!m_pLabelCtrl || !m_pHeaderProviderIcon)
        return;
    double provider = s(providerSizeUnscaled());
    bool follow = m_pHeaderProviderIcon->tag() == kTagFollowMeProvider;
    auto iconFrame = m_pHeaderProviderIcon->frame();
    double width = follow ? provider * 2 : provider;
    // The tag may have changed since layoutHeader ran, so the icon's width is brought into line
    // before the name is placed after it.
    if (iconFrame.width() != width) {
        iconFrame.size.width = width;
        m_pHeaderProviderIcon->setFrame(iconFrame);
    }
    // At scale 1, an icon at 5 with a width of 20 puts the name at 30; a double one puts it at 50.
    double x = iconFrame.minX() + width + s(5);
    if (cfgService::isLandscape() && notched())
        x += s(10);
    auto* limit
        = m_pHeaderIconRadar && !m_pHeaderIconRadar->isHidden() ? m_pHeaderIconRadar.get() : m_pHeaderIcon.get();
    double right = limit ? limit->frame().minX() : view()->bounds().width();
    // The days icon lies to the left of the radar icon, so it is the real limit when both show.
    // With it at 250 and the name at 30, the name gets 215 points.
    if (m_pHeaderIcon && limit == m_pHeaderIconRadar.get())
        right = std::min(right, m_pHeaderIcon->frame().minX());
    auto frame = m_pLabelCtrl->frame();
    frame.origin.x = x;
    // A long row of icons on a narrow screen may leave no room, and the width must not go below 0.
    frame.size.width = std::max(0.0, right - s(5) - x);
    m_pLabelCtrl->setFrame(frame);
}

void ZephyrixClockViewController::setRadarButton()
{
    // On the radar the same button leads back, so it shows the clock. setMapButton does likewise,
    // and the two differ only in the picture and label used in the other modes.
    m_radarIconImage = m_ewMode == kModeRadar ? schemeImage("clock") : schemeImage("radar");
    setHeaderImage(m_pHeaderIconRadar.get(), m_radarIconImage);
    if (m_pHeaderButtonRadarBtn)
        m_pHeaderButtonRadarBtn->setAccessibilityLabel(translated(m_ewMode == kModeRadar ? "Hours" : "Radar"));
}

void ZephyrixClockViewController::setMapButton()
{
    m_radarIconImage = m_ewMode == kModeRadar ? schemeImage("clock") : schemeImage("mapicon");
    setHeaderImage(m_pHeaderIconRadar.get(), m_radarIconImage);
    if (m_pHeaderButtonRadarBtn)
        m_pHeaderButtonRadarBtn->setAccessibilityLabel(translated(m_ewMode == kModeRadar ? "Hours" : "Map"));
}

void ZephyrixClockViewController::setProviderIconFor(const Text& code)
{
    if (!m_pHeaderProviderIcon)
        return;
    auto icon = iconService::providerIconByLocation(code);
    if (!icon) {
        m_pHeaderProviderIcon->setImage(nullptr);
        // The tag is cleared along with the picture, or the next place would inherit the double
        // width.
        m_pHeaderProviderIcon->setTag(0);
        return;
    }
    m_pHeaderProviderIcon->setImage(cfgScreen::imageNamedForDevice(*icon));
    m_pHeaderProviderIcon->setTag(cfgService::isFollowByLocation(code) ? kTagFollowMeProvider : 0);
}

void ZephyrixClockViewController::showLocationHeader(int index)
{
    auto& cfg = *m_pCfgService;
    auto location = cfg.getLocation(index);
    Text code = location ? location->m_pCode() : std::nullopt;
    if (m_pLabelCtrl)
        m_pLabelCtrl->setText(location ? location->m_pName().value_or("") : "");
    // Must come before updateHeaderLabel at the end, which reads the icon's tag. An empty code
    // goes through here as well.
    setProviderIconFor(code);
    // Coverage is worked out again for the given index, because the header can be shown for a
    // place other than the one the building pass chose.
    m_radarCoverage = code && (cfgService::isUS(code, &cfg) || cfgService::isCanadaRadar(code, &cfg));
    if (m_pHeaderButtonRadarBtn && m_pHeaderIconRadar) {
        if (m_radarCoverage) {
            m_pHeaderButtonRadarBtn->setEnabled(true);
            m_pHeaderIconRadar->setHidden(false);
            setRadarButton();
        } else {
            setMapButton();
        }
        // On the map the button leads back to the clock, whichever place is shown.
        if (m_ewMode == kModeRadar) {
            m_pHeaderButtonRadarBtn->setEnabled(true);
            m_pHeaderIconRadar->setHidden(false);
        }
    }
    updateHeaderLabel();
}

void ZephyrixClockViewController::touchesBeganOnName()
{
    showLocationsPopover();
}

// ---- Orientation

bool ZephyrixClockViewController::shouldAutorotateToInterfaceOrientation(zx::DeviceProfile::Orientation orientation)
{
    if (cfgService::isIPad())
        return true;
    bool landscape = orientation == zx::DeviceProfile::Orientation::LandscapeHomeLeft
        || orientation == zx::DeviceProfile::Orientation::LandscapeHomeRight;
    // A phone may turn to landscape only on the radar. supportedInterfaceOrientations applies the
    // same limit, so change the two together.
    return !landscape || m_ewMode == kModeRadar;
}

unsigned ZephyrixClockViewController::supportedInterfaceOrientations()
{
    if (cfgService::isIPad() || m_ewMode == kModeRadar)
        return zx::InterfaceOrientationMaskAll;
    return zx::InterfaceOrientationMaskPortrait;
}

void ZephyrixClockViewController::didRotate()
{
    setupDisplayMode(int(zx::DeviceProfile::current().orientation()));
}

void ZephyrixClockViewController::setupDisplayMode(int orientation)
{
    if (!isViewLoaded())
        return;
    // 2 stands for landscape and 1 for portrait; the building pass starts with 0, before either is
    // known.
    m_edmDisplayMode = cfgService::isLandscape() ? 2 : 1;
    view()->setFrame(zx::Screen::mainScreen().bounds());
    viewDidLoadEx(true);
    // Needed because viewDidLoadEx has just reset the header icon's state without choosing a new
    // picture.
    updateHeaderIcon();
    auto current = getCtrlForCurrentLocationEx(true);
    auto frame = getCtrlFrame();
    // Pages kept for other places and modes are resized too, so they fit when they are shown next.
    // The current one is left out and told of the orientation below.
    for (auto* table : { &m_pClockCtrls, &m_pDaysCtrls, &m_pRadarCtrls }) {
        for (auto& [guid, page] : *table) {
            if (page != current) {
                if (auto pageView = page->pageView())
                    pageView->setFrame(frame);
            }
        }
    }
    if (current)
        current->setupDisplayMode(orientation);
}

void ZephyrixClockViewController::onThemeTimer()
{
    if (m_pCfgService->getColorTheme() == m_ectLastTheme)
        return;
    // Stores the new theme before applying it, so the next tick finds no difference and returns at
    // once.
    loadColorScheme();
    cfgService::applyColorSchemeForAppEx(0);
}
