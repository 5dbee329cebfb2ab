/*
 * Shows the alerts under a tapped map point as a scrolling card list over a blurred background.
 * loadView builds the blurred view and makes this object its delegate; viewDidLoad then adds the
 * scroll view and the card list and turns each stored alert into a day item of one shared model.
 * The alerts and the location zone are read in viewDidLoad, so both must be set before the view
 * loads.
 */
#include "map/layers/alertMapPopover.h"

#include "controls/BTBlurredView.h"
#include "feeds/cityCode.h"
#include "feeds/cityDay.h"
#include "feeds/geoAlert.h"
#include "feeds/geoAlerts.h"
#include "screen-parts/MapPopoverCards.h"
#include "settings/cfgService.h"

#include "platform/ui/Window.h"
#include "platform/views/ScrollView.h"

using namespace zx;

namespace {

constexpr int kWatchOrWarning = 6;

// The popover's fixed lengths go through here, so its content size, card list and scroll extent
// scale by one rule.
float s(float length)
{
    return cfgService::scaleX(length);
}

// The numeric time wins; 0 means none was given, and only then is the text parsed.
std::optional<Date> alertDate(double seconds, const std::optional<std::string>& text)
{
    if (seconds != 0)
        return Date(seconds);
    return geoAlert::getDateFromString(text);
}

}

alertMapPopover::alertMapPopover(const std::string& nibName, Details alerts)
    : m_alerts(std::move(alerts))
{
    // The popover builds its view itself; the name only identifies it.
    (void)nibName;
    updateSize();
}

// Either member is null if viewDidLoad never ran or no card list could be made.
alertMapPopover::~alertMapPopover()
{
    if (m_pAlertCtrl)
        m_pAlertCtrl->cardView().removeFromSuperview();
    if (m_pScrollView)
        m_pScrollView->removeFromSuperview();
}

void alertMapPopover::updateSize()
{
    // viewDidLoad gives the card list this same width and height; change them together.
    setPreferredContentSize(Size(s(280), s(300) + s(2) + s(30)));
}

bool alertMapPopover::shouldAutorotateToInterfaceOrientation(DeviceProfile::Orientation orientation)
{
    return orientation == DeviceProfile::Orientation::Portrait;
}

void alertMapPopover::loadView()
{
    // The last subview of the key window is what gets blurred. It stays null without a key window
    // or when that window is empty.
    View* background = nullptr;
    if (Window* key = Window::keyWindow(); key && !key->subviews().empty())
        background = key->subviews().back().get();
    auto blurred = std::make_shared<BTBlurredView>(Rect(Point(), preferredContentSize()), background, Point(0, 0));
    blurred->setM_ebsStyle(1);
    blurred->setDelegateBlurredView(this);
    setView(blurred);
}

void alertMapPopover::viewDidLoad()
{
    Rect frame = view()->frame();
    m_pScrollView = ScrollView::create(Rect(frame.minX(), frame.minY(), frame.width() - s(30), frame.height() - s(40)));
    view()->addSubview(m_pScrollView);

    // Both a missing maker and a maker that returns null leave the popover with an empty scroll
    // view.
    const auto& make = MapPopoverCards::makers().alerts;
    m_pAlertCtrl = make ? make(Rect(0, 0, s(280), s(300) + s(2) + s(30))) : nullptr;
    if (!m_pAlertCtrl)
        return;
    View& list = m_pAlertCtrl->cardView();
    // The cards can grow taller than the frame they are made with; unclipped, the overflow still
    // draws and can be scrolled to.
    list.setClipsToBounds(false);
    m_pScrollView->addSubview(list.shared_from_this());

    // One model serves all the items. Its offset is in minutes: a zone 18000 seconds behind GMT
    // gives -300.
    auto model = std::make_shared<cityCode>();
    if (m_locationZone)
        model->setM_GMTMin(m_locationZone->secondsFromGMT() / 60);
    // Only the last item is handed to the list, since the shared model holds the others. It stays
    // null when there is no alert.
    std::shared_ptr<cityDay> last;
    for (const auto& details : m_alerts) {
        if (!details)
            continue;
        auto item = std::make_shared<cityDay>(model);
        item->setType(kWatchOrWarning);
        item->setM_strAlertText(geoAlerts::preprocessAlertText2(details->sDesc));
        item->setM_strAlertType(geoAlerts::preprocessAlertText(details->sType));
        item->setM_dtAlertBegin(alertDate(details->m_dtBegin, details->sBeg));
        item->setM_dtAlertEnd(alertDate(details->m_dtEnd, details->sEnd));
        model->addDay(item);
        last = item;
    }
    m_pAlertCtrl->showAlertsOf(last);
    // The height is asked for after showAlertsOf, once the cards are filled.
    m_pScrollView->setContentSize(Size(s(280), m_pAlertCtrl->getHeight() + s(50)));
}

// The argument is ignored: the list and the scroll view both take the view's full size, from
// origin 0.
void alertMapPopover::contentOverflow(int)
{
    if (!isViewLoaded())
        return;
    Rect all(0, 0, view()->frame().width(), view()->frame().height());
    if (m_pAlertCtrl)
        m_pAlertCtrl->cardView().setFrame(all);
    if (m_pScrollView)
        m_pScrollView->setFrame(all);
}

std::optional<ImagePtr> alertMapPopover::blurImageForBlurredView(BTBlurredView&, const ImagePtr& image)
{
    if (!image)
        return std::nullopt;
    // A darker grey tint when the radar map setting is non-zero, a lighter one otherwise.
    double level = cfgService::sharedCfgService()->getRadarMap() != 0 ? 0.2 : 0.7;
    return image->blurred(11, Color(level, level, level, 0.4), 2.0);
}
