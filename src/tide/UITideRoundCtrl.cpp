/*
 * Shows where the present moment lies between two tide events, in a readout and, unless the mode
 * is 1, on a drawn face. initTideData() fills the stored events and chart data from a parser and
 * updates the controls at once. From viewWillAppear() on, a timer repeats updateControls() each
 * second on the stored events, without asking the parser again. The search there relies on the
 * events being in time order.
 */
#include "tide/UITideRoundCtrl.h"

#include "tide/UITideRichCtrl.h"
#include "tide/UITideSimpleCtrl.h"

#include "feeds/tideParser.h"
#include "settings/cfgService.h"

#include "platform/base/Calendar.h"
#include "platform/runtime/Timer.h"

#include <algorithm>

UITideRoundCtrl::UITideRoundCtrl(const zx::Rect& frame, int32_t mode)
    : zx::View(frame)
    , m_etdc_(mode)
{
    // In mode 1 there is no face and m_pRich stays null, so each use has to test it.
    if (mode != 1) {
        m_pRich = UITideRichCtrl::create(zx::Rect());
        addSubview(m_pRich);
    }
    m_pSimpleCtrl = UITideSimpleCtrl::create(frame);
    addSubview(m_pSimpleCtrl);
}

UITideRoundCtrl::~UITideRoundCtrl()
{
    if (m_pTimer)
        m_pTimer->invalidate();
}

void UITideRoundCtrl::setLocation(const Text& location, const Text& name, tideParser* parser, double date)
{
    m_location = location;
    m_name = name;
    m_pDateOfGraph_.reset();
    initTideData(date == 0 ? std::nullopt : std::optional(zx::Date(date)), parser);
}

void UITideRoundCtrl::initTideData(std::optional<zx::Date> date, tideParser* parser)
{
    // Stands in when the caller passes no parser. It ends with this call, so all results are taken
    // into members here.
    tideParser own;
    if (!parser)
        parser = &own;
    double begin = 0, end = 0;
    int32_t minutes = 1;
    auto data = parser->getData(m_location.value_or(""), date, 12, &begin, &end, &minutes);
    // An empty answer returns before any field below is changed.
    if (data.empty())
        return;
    m_iTimeZoneOffset_ = parser->getTimeZoneOffset();
    m_dBaseMinDate_ = parser->m_dBaseStart();
    m_dBaseMaxDate_ = parser->m_dBaseEnd();
    m_pDateOfGraph_ = zx::Date(begin);
    m_pDateEndOfGraph_ = zx::Date(end);
    m_pChartData_ = std::move(data);
    m_minutesPerItem = std::max(1, minutes);
    auto items = parser->getTides();
    // updateControls() compares neighbours and so needs rising times.
    std::stable_sort(items.begin(), items.end(), [](auto& a, auto& b) { return a.m_dDate() < b.m_dDate(); });
    m_pTideItems_ = std::move(items);
    updateControls();
}

void UITideRoundCtrl::updateControls()
{
    double now = zx::Date::now().timeIntervalSince1970();
    if (m_pTideItems_) {
        auto& items = *m_pTideItems_;
        // Written as i + 1 < size because size - 1 would wrap round for an empty list.
        for (size_t i = 0; i + 1 < items.size(); ++i) {
            const sTideItem& a = items[i];
            const sTideItem& b = items[i + 1];
            // Both ends are exclusive, so two events at the same time do not form a pair and the
            // face gets a span above 0.
            if (now > a.m_dDate() && now < b.m_dDate()) {
                double origin = m_pDateOfGraph_ ? m_pDateOfGraph_->timeIntervalSince1970() : 0;
                m_pSimpleCtrl->load(&a, &b, &m_pChartData_, origin, m_minutesPerItem);
                if (m_pRich)
                    m_pRich->load(&a, &b);
                return;
            }
        }
    }
    m_pSimpleCtrl->load(nullptr, nullptr, nullptr, 0);
    if (m_pRich)
        m_pRich->load(nullptr, nullptr);
}

void UITideRoundCtrl::viewWillAppear(bool)
{
    if (!m_pTideItems_ && m_delegate)
        m_delegate->requestTideDataFor(zx::Date::now().timeIntervalSince1970(), 12);
    // Despite its name this call starts the timer.
    stopTimer(false);
}

void UITideRoundCtrl::stopTimer(bool stop)
{
    // The old timer goes first in either case, so repeated starts leave one running.
    if (m_pTimer) {
        m_pTimer->invalidate();
        m_pTimer.reset();
    }
    if (stop)
        return;
    // The timer holds the dial weakly: a dial that goes away stops its ticks.
    std::weak_ptr<UITideRoundCtrl> weak = std::static_pointer_cast<UITideRoundCtrl>(shared_from_this());
    // shared_from_this() needs a dial already held by a shared_ptr, as create() returns it; a
    // start from the constructor would fail.
    m_pTimer = zx::Timer::scheduled(1.0, true, [weak] {
        if (auto self = weak.lock())
            self->updateControls();
    });
}

double UITideRoundCtrl::getStartDate() const
{
    return zx::Calendar::gmt().startOfDay(zx::Date::now()).timeIntervalSince1970();
}

void UITideRoundCtrl::layoutSubviews()
{
    zx::View::layoutSubviews();
    m_pSimpleCtrl->setFrame(bounds());
    if (!m_pRich)
        return;
    // The square has to hold the rim texts too: on large phones their radius of 157.5 fits in half
    // of 400.
    double side = 320;
    if (cfgService::isIPhone5Inch() || cfgService::isIPhoneXMax() || cfgService::isIPhoneXR())
        side = 400;
    else if (cfgService::isIPhone4_7Inch() || cfgService::isIPhoneX())
        side = 370;
    else if (cfgService::isIPad() || cfgService::isIPadRetina())
        side = 700;
    zx::Rect b = bounds();
    m_pRich->setFrame(zx::Rect(b.midX() - side / 2, b.midY() - side / 2, side, side));
}
