/*
 * Joins a round chart, the panel over its middle and three colour scales into one tab. The panel
 * is registered with the chart as its item delegate, so the tab itself only loads the archive,
 * passes taps on and places the views. updateLayout sizes the chart as a square, derives the panel
 * and the ring's inner radius from the shared scale, and puts the colour scales under the chart;
 * doClick tests points against those same frames.
 */
#include "events/ctrl365.h"

#include "events/centralCtrl.h"
#include "events/eventsCommon.h"
#include "events/orbit365Ctrl.h"
#include "events/roundCtrl.h"
#include "screen-parts/ctrlItem.h"
#include "settings/cfgService.h"
#include "settings/screen/cfgScreen.h"

#include "platform/ui/ImageView.h"

#include <algorithm>
#include <cmath>

using namespace events_ui;

namespace {

double chartTop()
{
    // The tests further down override this value: a phone that gets s(30) here still ends at 60 or
    // 73.2 when one of the models named there matches.
    double T = cfgService::isiPhone3Inch() ? 10 : cfgService::isiPhone4Inch() ? 40 : s(30);
    if (cfgService::isIPhone4_7Inch() || cfgService::isIPhone5Inch() || cfgService::isIPhoneX())
        T = 60;
    if (cfgService::isIPhoneXMax() || cfgService::isIPhoneXR())
        T = 73.2;
    return T;
}

constexpr zx::Size kScaleSize { 200, 20 };
constexpr double kScaleIconWidth = 17.5;

} // namespace

ctrl365::ctrl365(const zx::Rect& frame, std::shared_ptr<CTessalyLanguage>, int mode, int colorScheme)
    : eventTab(frame)
    , m_efcMode(mode)
    , m_eclColorScheme(colorScheme)
{
    m_pView365 = roundCtrl::create({ 0, 0, 1, 1 });
    addSubview(m_pView365);
    m_pCentral = centralCtrl::create({ 0, 0, 1, 1 });
    addSubview(m_pCentral);
    m_pView365->setItemDelegate(m_pCentral.get());
    m_pTempScale = zx::ImageView::create();
    m_pWaterScale = zx::ImageView::create();
    m_pPPCPScale = zx::ImageView::create();
    m_pTempScaleIcon = zx::ImageView::create(cfgScreen::imageNamedForDevice("t365"));
    m_pWaterScaleIcon = zx::ImageView::create(cfgScreen::imageNamedForDevice("w365"));
    m_pPPCPScaleIcon = zx::ImageView::create(cfgScreen::imageNamedForDevice("p365"));
    for (auto* view :
        { &m_pTempScale, &m_pWaterScale, &m_pPPCPScale, &m_pTempScaleIcon, &m_pWaterScaleIcon, &m_pPPCPScaleIcon })
        addSubview(*view);
    updateLayout(frame);
}

ctrl365::~ctrl365()
{
    // The delegate is a raw pointer, and members are released in reverse order, the panel before
    // the chart, so the link is cut before either goes.
    m_pView365->setItemDelegate(nullptr);
    m_pView365->stopTimer(true);
}

void ctrl365::updateLayout(const zx::Rect& frame)
{
    double X = frame.minX();
    double W = frame.width();
    m_rectVisible = { 0, m_rectVisible.minY(), W, visibleDetailHeight() };
    double T = chartTop();
    double side = cfgService::isIPad() ? orbit365Ctrl::getCtrlSize().height : m_rectVisible.height() - T;
    // The largest square that fits: with W = 375, a visible height of 400 and T = 60, it is
    // min(375, 340) = 340. Too little height gives 0, not a negative side.
    double D = std::max(0.0, std::min(W, side));
    double x0 = (X + W / 2) - D / 2;
    zx::Rect chart { x0, T, D, D };
    double c = orbit365Ctrl::getScale() * 96;
    m_pCentral->setFrame({ x0 + D / 2 - c / 2, T + D / 2 - c / 2, c, c });
    // A little beyond the centre panel, so a finger at its edge does not pick a day.
    m_pView365->setRingInnerRadius(1.3 * c / 2);

    double q = cfgService::isiPhone3Inch() ? 10.0 / 3 : 5;
    double o = cfgService::isIPad() ? s(5) : cfgService::isiPhone3Inch() ? -20 : 25;
    double y1 = T + D + o;
    std::pair<zx::ImageView*, zx::ImageView*> bars[] = { { m_pTempScale.get(), m_pTempScaleIcon.get() },
        { m_pWaterScale.get(), m_pWaterScaleIcon.get() }, { m_pPPCPScale.get(), m_pPPCPScaleIcon.get() } };
    zx::Size bar = kScaleSize;
    double iconWidth = kScaleIconWidth;
    if (cfgService::isLandscape()) {
        double k = s(10);
        double x = X + (X + W / 2) - 1.5 * (bar.width + iconWidth + k);
        // One step is a bar, an icon and the gap k: with k = 10, 200 + 17.5 + 10 = 227.5. The icon
        // lies left of its bar, half a gap away.
        for (auto [scale, icon] : bars) {
            scale->setFrame({ x, y1, bar.width, bar.height });
            icon->setFrame({ x - iconWidth - k / 2, y1, iconWidth, bar.height });
            x += bar.width + iconWidth + k;
        }
    } else {
        double x = x0 + D / 2 - bar.width / 2;
        double y = y1;
        for (auto [scale, icon] : bars) {
            scale->setFrame({ x, y, bar.width, bar.height });
            icon->setFrame({ x - iconWidth, y, iconWidth, bar.height });
            y += bar.height + q;
        }
    }
    if (m_etempUnits_ != cfgService::sharedCfgService()->getTempUnits())
        updateScaleImages();
    // Only a new frame drops the chart's cache and asks for a redraw; a layout pass that leaves
    // the square as it was skips that work.
    if (m_pView365->frame() != chart) {
        m_pView365->setFrame(chart);
        m_pView365->resetCache();
        m_pView365->updateLayout();
        m_pView365->setNeedsDisplay();
    }
    m_pCentral->updateLayout();
}

void ctrl365::layoutSubviews()
{
    updateLayout(frame());
}

void ctrl365::updateScaleImages()
{
    // Recording the units lets updateLayout see that the pictures match them, so they are not
    // loaded again on each layout pass.
    m_etempUnits_ = cfgService::sharedCfgService()->getTempUnits();
    bool fahrenheit = m_etempUnits_ == kFahrenheit;
    m_pTempScale->setImage(cfgScreen::imageNamedForDevice(fahrenheit ? "temp365scale_f" : "temp365scale"));
    m_pWaterScale->setImage(cfgScreen::imageNamedForDevice(fahrenheit ? "water365scale_f" : "water365scale"));
    m_pPPCPScale->setImage(cfgScreen::imageNamedForDevice("ppcp365scale"));
}

void ctrl365::loadArchive(const ctrlItem& tile)
{
    if (m_pView365->loadArchive(tile.m_pRoundArchive().get()))
        m_pView365->setNeedsDisplay();
}

void ctrl365::loadTab(const std::shared_ptr<ctrlItem>& item)
{
    if (item)
        loadArchive(*item);
}

void ctrl365::setDetailPos(double position)
{
    // Only the top is stored; updateLayout carries it over when it rebuilds the rectangle with a
    // fresh width and height.
    m_rectVisible.origin.y = visibleTopForDetailPos(position);
}

int ctrl365::doClick(zx::Point pointInWindow, int mode)
{
    zx::Point inTab = convertPointFromView(pointInWindow, nullptr);
    zx::Rect chart = m_pView365->frame();
    zx::Point inChart { inTab.x - chart.minX(), inTab.y - chart.minY() };
    // A probe near the centre panel or off the chart is the page's; a
    // finished tap always goes to the chart.
    if (mode == 1) {
        zx::Point centre { chart.midX(), chart.midY() };
        double d = std::hypot(inTab.x - centre.x, inTab.y - centre.y);
        double rc = m_pCentral->frame().maxX() - centre.x;
        double ro = chart.maxX() - centre.x;
        // Both tests around the centre are needed: the panel is square, and with a half side of 48
        // its corners lie 67.9 from the middle, outside the circle of 1.3 * 48 = 62.4. The factor
        // 1.3 has to match the one given to setRingInnerRadius in updateLayout.
        if (m_pCentral->frame().contains(inTab) || d < 1.3 * rc || d > ro)
            return 0;
    }
    return m_pView365->setTouchPoint(inChart, mode);
}

// A touch point of (0, 0) counts as no touch, so a tab shown before any tap leaves the timer
// alone.
void ctrl365::setHidden(bool hidden)
{
    eventTab::setHidden(hidden);
    if (hidden)
        m_pView365->stopTimer(true);
    else if (m_pView365->m_pntTouches().x != 0 || m_pView365->m_pntTouches().y != 0)
        m_pView365->stopTimer(false);
}
