/*
 * Keeps the state of a 24-sector, 12-hour dial and turns forecasts, mode changes and touches into
 * calls on its sectors. A load clears the sectors, fills them from the hourly items, then lays the
 * current conditions over the sector of the present hour. The selection is not stored here: it is
 * read back from the sectors, and it decides which twelve of them painting leaves visible.
 * Selection and mode changes are reported to the delegate, when there is one. Sector views can be
 * released and later restored, in that order, while the loaded values stay with the sectors.
 */
#include "clock/CClock.h"

#include "clock/ClockEventsDelegate.h"
#include "clock/clockCtrl.h"
#include "clock/clockScale.h"
#include "clock/clockTimeText.h"

#include "controls/OutlineLabel.h"
#include "feeds/cityCode.h"
#include "feeds/cityDay.h"
#include "feeds/iconService.h"
#include "feeds/images/iconImages.h"
#include "i18n/CTessalyLanguage.h"
#include "i18n/Translated.h"
#include "settings/cfgService.h"
#include "settings/ecmClockMode.h"
#include "settings/ewpProvider.h"
#include "settings/screen/cfgScreen.h"

#include "platform/base/Calendar.h"
#include "platform/base/DateFormatter.h"
#include "platform/base/Format.h"
#include "platform/gfx/GraphicsContext.h"
#include "platform/runtime/Application.h"
#include "platform/ui/ImageView.h"

#include <algorithm>
#include <cctype>
#include <cmath>

using namespace clock_ui;

CClock::CClock(ClockEventsDelegate* delegate, zx::View* hostView, const zx::Rect& frame, zx::View* faceMask)
    : m_pCfgService(cfgService::sharedCfgService())
    , m_eventsDelegate(delegate)
    , m_faceMask(faceMask)
    , m_hostView(hostView)
{
    // A widget has its own mode and icon set; the colour scheme and time format come from the same
    // settings in both builds.
    bool widget = clockCtrl::isWidgetBuild();
    m_eclColorScheme = cfgService::sharedCfgService()->getColorScheme();
    m_ecmClockMode = widget ? m_pCfgService->getClockModeWidget() : m_pCfgService->getClockMode();
    m_etfClockTimeFormat = m_pCfgService->getClockTimeFormatExact();
    m_eIconset_ = widget ? m_pCfgService->getIconsetWidget() : m_pCfgService->getIconset();
    if (!widget)
        zx::Application::shared().setIdleTimerDisabled(m_pCfgService->getClockPreventSleep() != 0);
    // Geometry comes before the sectors, because each one is handed this clock while it is being
    // set up.
    computeGeometry(frame);
    for (int i = 0; i < kSectorCount; ++i) {
        auto sector = std::make_unique<CSector>();
        sector->initwithclockEx(this, hostView, i, false, false);
        m_pSectors.push_back(std::move(sector));
    }
}

CClock::~CClock() = default;

// Centres a square face in the frame, truncating to whole units. For example, a 375 x 667 frame
// with a side of 320 gives left 27, top 173 and centre (187, 333). The radius, border and icon
// distances depend on the scale alone, not on the frame.
void CClock::computeGeometry(const zx::Rect& frame)
{
    double side = std::trunc(s(320));
    double top = std::trunc((frame.size.height - side) / 2);
    bool widget = clockCtrl::isWidgetBuild();
    if (!widget && cfgService::isIPad() && cfgService::isLandscape())
        top += std::trunc(cfgScreen::headerHeight() / 2);
    double left = std::trunc((frame.size.width - side) / 2);
    m_pntCenter_ = { left + std::trunc(side / 2), top + std::trunc(side / 2) };
    m_iRadius_ = static_cast<int>(std::trunc(s(80)));
    m_iBorder_ = static_cast<int>(std::trunc(s(98)));
    m_iIcon_ = static_cast<int>(std::trunc(s(widget ? 137 : 149)));
    m_rctGlobalRect_ = { left, top, side, side };
    m_rctGlobalRect2_ = frame;
}

// Keeps the existing sectors and their indexes: each is set up again against the new geometry,
// with no host passed and the fourth argument true, unlike in the constructor.
void CClock::setRect(const zx::Rect& frame)
{
    computeGeometry(frame);
    for (auto& sector : m_pSectors)
        sector->initwithclockEx(this, nullptr, sector->m_i(), true, false);
}

// A null forecast resets the provider and the weather flag but returns before the sectors are
// cleared, so they keep their earlier values.
void CClock::Load(const std::shared_ptr<cityCode>& forecast, bool forcedSpin)
{
    m_ewpProvider_ = 0;
    m_holdsWeather = false;
    m_pcityCode_ = forecast;
    if (!forecast)
        return;
    m_ewpProvider_ = forecast->getCurrentProvider();
    m_holdsWeather = forecast->holdsWeather();
    // Noted before clearing, so that the end of the load can tell whether the selection has moved
    // to another sector.
    int noted = getSelectedIndex();
    for (auto& sector : m_pSectors)
        sector->clear();
    // Both loaders read items through m_pcityCode_, so they must run before it is replaced by the
    // header-only copy. Current conditions go second because they overwrite an hourly value.
    loadHourlyItems();
    loadCurrentConditions();
    // The sectors took their values; the items (days, archive, alerts) would
    // only stand in memory for as long as the page is kept, a page per place
    // visited. The next load reads them again from the stored copy.
    m_pcityCode_ = forecast->headerOnly();
    CSector* selected = getSelectedSector();
    if (!m_eventsDelegate)
        return;
    // The delegate hears of a changed selection in any case, and of an unchanged one only on a
    // forced spin. In the forced case the sector passed is null if none is selected.
    if (selected && selected->m_i() != noted)
        m_eventsDelegate->selectedSector(selected, true, false);
    else if (forcedSpin)
        m_eventsDelegate->selectedSector(selected, true, false);
}

void CClock::loadHourlyItems()
{
    int count = m_pcityCode_->getDayNumber(cityCode::kHour);
    int found = 0;
    bool secondTurn = false;
    for (int i = 0; i < count; ++i) {
        auto item = m_pcityCode_->getDay(i, cityCode::kHour);
        if (!item)
            continue;
        // Counts items actually present, not loop positions, so gaps do not bring the second turn
        // forward. If the first item is for hour 15 it goes to sector 3; the thirteenth, for hour
        // 3, goes to sector 15.
        if (found++ == 12)
            secondTurn = true;
        int index = item->getHour() % 12 + (secondTurn ? 12 : 0);
        // A sector that already has a date is left alone, so the first item for a position wins
        // over later ones.
        if (index < kSectorCount && !m_pSectors[index]->m_date())
            m_pSectors[index]->Load(item);
    }
}

void CClock::loadCurrentConditions()
{
    auto now = m_pcityCode_->getDay(0, cityCode::kCurrent);
    if (!now || !now->isNowActual())
        return;
    // The hour is -1 when the location's time is unknown, and no sector is touched then. Otherwise
    // it is 0 to 11, so current conditions land only in the first turn.
    int hour = getCurrentLocationHour();
    if (hour >= 0 && hour < 12)
        m_pSectors[hour]->Load(now);
}

// Shows a window of twelve hours starting at the selected one. Selected hour 5 gives end 16, so 5
// to 16 show. Selected hour 15 gives end 26, which hides everything below 12 and leaves the second
// turn. With no selection, 0 to 11 show. The argument is ignored and the result is always 0.
int CClock::Paint(int)
{
    CSector* selected = getSelectedSector();
    int end = 11;
    if (selected) {
        end = selected->m_hour() + 11;
        // Hour 0 is ambiguous after rounding: past the half hour the window becomes 12 to 23
        // instead of 0 to 11.
        if (selected->m_hour() == 0)
            end = isHourCorrection() ? 23 : 11;
    }
    for (auto& sector : m_pSectors) {
        int hour = sector->m_hour();
        bool hidden = hour < 0 || hour > end || (end >= 12 && hour < 12 && hour < end - 11);
        sector->setHidden(hidden);
        if (!hidden)
            sector->drawSectorText();
    }
    return 0;
}

CSector* CClock::getSectorByIndex(int index) const
{
    if (index < 0 || index >= kSectorCount)
        return nullptr;
    return m_pSectors[index].get();
}

CSector* CClock::getSectorByPoint(zx::Point point) const
{
    for (auto& sector : m_pSectors) {
        if (sector->isPtInSector(point))
            return sector.get();
    }
    return nullptr;
}

// Returns the lowest active index, or -1 for none, which getSectorByIndex turns into a null
// sector. Callers rely on at most one sector being active.
int CClock::getSelectedIndex() const
{
    for (auto& sector : m_pSectors) {
        if (sector->checkTouchActive(false))
            return sector->m_i();
    }
    return -1;
}

CSector* CClock::getSelectedSector() const
{
    return getSectorByIndex(getSelectedIndex());
}

void CClock::releaseSectorViews()
{
    if (m_sectorViewsReleased || !m_hostView || clockCtrl::isWidgetBuild())
        return;
    // All places are recorded before any view is released, since removing one would shift the
    // indexes of those after it. A view not found directly under the host gets no slot and is not
    // reinserted.
    m_sectorViewSlots.clear();
    const auto& shown = m_hostView->subviews();
    for (size_t i = 0; i < m_pSectors.size(); ++i) {
        auto views = m_pSectors[i]->views();
        for (size_t k = 0; k < views.size(); ++k) {
            if (!views[k])
                continue;
            auto at
                = std::find_if(shown.begin(), shown.end(), [&](const auto& each) { return each.get() == views[k]; });
            if (at != shown.end())
                m_sectorViewSlots.push_back({ size_t(at - shown.begin()), i, k });
        }
    }
    for (auto& sector : m_pSectors)
        sector->releaseViews();
    m_sectorViewsReleased = true;
}

void CClock::restoreSectorViews()
{
    if (!m_sectorViewsReleased)
        return;
    m_sectorViewsReleased = false;
    for (auto& sector : m_pSectors)
        sector->restoreViews();
    // Put back in the order they had, lowest place first: each then lands
    // where it stood, among the host's other views as they still are.
    std::sort(m_sectorViewSlots.begin(), m_sectorViewSlots.end(),
        [](const ViewSlot& a, const ViewSlot& b) { return a.index < b.index; });
    for (const ViewSlot& slot : m_sectorViewSlots) {
        // Views are fetched again by sector and position, because the earlier ones were let go.
        // The order of views() must therefore be the same before release and after restore.
        auto views = m_pSectors[slot.sector]->views();
        if (views[slot.view])
            m_hostView->insertSubviewAtIndex(views[slot.view]->shared_from_this(), slot.index);
    }
    m_sectorViewSlots.clear();
}

std::optional<zx::Date> CClock::getLocationTime() const
{
    if (!m_pcityCode_)
        return std::nullopt;
    return m_pcityCode_->getLocationTime();
}

// Rounds to the nearest hour on a 12-hour face, with the half hour itself rounding down: 14:30
// gives 2, 14:31 gives 3 and 23:45 gives 0. Unknown time gives -1.
int CClock::getCurrentLocationHour() const
{
    auto time = getLocationTime();
    if (!time)
        return -1;
    auto parts = zx::Calendar::current().components(*time);
    if (parts.minute <= 30)
        return parts.hour % 12;
    return (parts.hour == 23 ? 0 : parts.hour + 1) % 12;
}

// True when getCurrentLocationHour has rounded up, so the 30-minute limit must be the same in
// both.
bool CClock::isHourCorrection() const
{
    auto time = getLocationTime();
    return time && zx::Calendar::current().components(*time).minute > 30;
}

std::string CClock::getCurrentLocationTimeText() const
{
    auto time = getLocationTime();
    if (!time)
        return {};
    return clockTimeText::timeText(*time, m_etfClockTimeFormat);
}

// ---- Modes and touches ------------------------------------------------------------------------

int CClock::nextMode(int mode, int provider)
{
    switch (mode) {
    case ecmTemperature:
        return ecmFeltTemperature;
    case ecmFeltTemperature:
        return ecmPrecipitationChance;
    case ecmPrecipitationChance:
        return provider == ewpForeca ? ecmPrecipitationAmount : ecmWind;
    case ecmPrecipitationAmount:
        return ecmWind;
    case ecmWind:
        return ecmHumidity;
    case ecmHumidity:
        return ecmDewPoint;
    case ecmDewPoint:
        return ecmGeomagnetic;
    case ecmGeomagnetic:
        return ecmUV;
    default:
        return ecmTemperature;
    }
}

void CClock::setClockMode(int mode)
{
    int previous = m_ecmClockMode;
    m_ecmClockMode = mode == kNextMode ? nextMode(previous, m_ewpProvider_) : mode;
    m_pCfgService->setClockMode(m_ecmClockMode);
    m_pCfgService->savePrefs();
    if (m_eventsDelegate)
        m_eventsDelegate->clockModeChanged(m_ecmClockMode);
    // Icons are set again only when the change enters or leaves wind mode; between two other modes
    // just the text is redrawn.
    bool windChanged = (previous == ecmWind) != (m_ecmClockMode == ecmWind);
    for (auto& sector : m_pSectors) {
        sector->animateSelection(sector->m_pTempLabel().get(), "selTemp");
        if (windChanged)
            sector->setIcon(sector->getIcon(), true);
        sector->drawSectorText();
    }
}

// Reading can change state: a precipitation amount mode with the U.S. provider is replaced by mode
// 0, here and in the settings object.
int CClock::getClockMode()
{
    if (m_ecmClockMode == ecmPrecipitationAmount && m_ewpProvider_ == ewpUS) {
        m_ecmClockMode = 0;
        m_pCfgService->setClockMode(0);
    }
    return m_ecmClockMode;
}

bool CClock::touchModeEvent(zx::Point point) const
{
    return std::hypot(point.x - m_pntCenter_.x, point.y - m_pntCenter_.y) < m_iRadius_;
}

bool CClock::touchEvent(zx::Point point, bool isMove)
{
    CSector* target = getSectorByPoint(point);
    if (!target)
        return false;
    // The widget only opens the application: a touch selects nothing.
    if (clockCtrl::isWidgetBuild())
        return getSelectedIndex() >= 0;
    // A touch that stays within the active sector counts as handled but reports nothing, so a drag
    // does not repeat the selection.
    if (target->checkTouchActive(false))
        return true;
    // The old selection is ended and reported before the new one starts, which keeps a single
    // sector active.
    for (auto& sector : m_pSectors) {
        if (sector.get() == target || !sector->checkTouchActive(false))
            continue;
        sector->setActive(false, false);
        if (m_eventsDelegate)
            m_eventsDelegate->unselectedSector(sector.get());
    }
    target->setActive(true, false);
    if (m_eventsDelegate)
        m_eventsDelegate->selectedSector(target, false, isMove);
    return true;
}

void CClock::drawInContextForWidget(zx::GraphicsContext& context)
{
    zx::Point origin = m_rctGlobalRect_.origin;
    bool first = true;
    for (auto& sector : m_pSectors) {
        auto* label = sector->m_pTempLabel().get();
        if (!label || sector->m_blHidden() || label->isHidden())
            continue;
        // Set once, at the first sector drawn, and left on the context for the rest; the save and
        // restore around each icon bring it back for the text.
        if (first) {
            // Lifts the values and icons off the decoration underneath.
            context.setShadow({ 2, 2 }, 10, zx::Color::white());
            first = false;
        }
        zx::Rect icon = sector->getIconRect();
        icon.origin = { icon.origin.x - origin.x, icon.origin.y - origin.y };
        if (auto image = iconImages::imageByCode(sector->getIcon(), m_eIconset_)) {
            context.save();
            context.setShadow({ -1, 1 }, 2, zx::Color::black());
            context.drawImage(*image, icon);
            context.restore();
        }
        zx::Rect value = label->frame();
        value.origin = { value.origin.x - origin.x, value.origin.y - origin.y };
        // Uses the size the label really displays, then centres the text vertically: a 20-high
        // text in a 30-high label starts 5 below its top.
        zx::TextLayout text(label->text(), label->font().withSize(label->displayedFontSize()));
        text.setWidth(value.size.width);
        text.setAlignment(zx::TextAlignment::Center);
        double top = value.origin.y + (value.size.height - text.size().height) / 2;
        text.draw(context, { value.origin.x, top }, label->textColor());
    }
}

// Brings the dial back to the present hour unless a sector that is active and not the default one
// remains selected. A default selection on an older hour is moved.
void CClock::resetTouchEvent()
{
    for (auto& sector : m_pSectors) {
        if (sector->checkTouchDefault() || !sector->checkTouchActive(false))
            continue;
        // The call with true stands first so that it is made even without a delegate. The sector
        // has just answered active to false, so a negative answer here means its selection is
        // over.
        if (!sector->checkTouchActive(true) && m_eventsDelegate)
            m_eventsDelegate->unselectedSector(sector.get());
    }
    CSector* current = getSectorByIndex(getCurrentLocationHour());
    CSector* selected = getSelectedSector();
    auto selectCurrent = [&] {
        if (!current)
            return;
        current->setActive(true, true);
        if (m_eventsDelegate)
            m_eventsDelegate->selectedSector(current, true, false);
    };
    if (!selected) {
        selectCurrent();
        return;
    }
    if (selected->checkTouchDefault() && selected != current) {
        selected->setActive(false, false);
        if (m_eventsDelegate)
            m_eventsDelegate->unselectedSector(selected);
        selectCurrent();
    }
}

// Both turns share keys 0 to 11, so if two visible sectors meet at one position the later one
// wins. Values are cut towards zero: -3.7 becomes -3. The second argument is unused.
std::map<int, int> CClock::getValues(int mode, int) const
{
    std::map<int, int> values;
    for (auto& sector : m_pSectors) {
        if (!sector->m_blHidden())
            values[sector->m_i() % 12] = static_cast<int>(std::trunc(sector->getValue(mode)));
    }
    return values;
}

std::string CClock::getWeatherDescription()
{
    auto lang = CTessalyLanguage::sharedLanguage();
    std::string text = translated("> Hour by Hour\n\r");
    std::vector<CSector*> sorted;
    for (auto& sector : m_pSectors)
        sorted.push_back(sector.get());
    // Sectors without a date count as time 0 and sort first; the stable sort keeps them in dial
    // order.
    auto timeOf = [](CSector* sector) { return sector->m_date() ? sector->m_date()->timeIntervalSince1970() : 0.0; };
    std::stable_sort(sorted.begin(), sorted.end(), [&](CSector* a, CSector* b) { return timeOf(a) < timeOf(b); });
    // Every second sector is written, so the 24 give twelve entries.
    for (size_t i = 0; i < sorted.size(); i += 2) {
        CSector* sector = sorted[i];
        text += zx::format("%@ %@\n\r", sector->getDateText(), sector->getTimeText());
        text += zx::format(
            "T(%@): %@ (%@)\n\r", translated("Feels like"), sector->getTempText(), sector->getWindChillText());
        text += zx::format("%@: %@\n\r", translated("Chance precipitation"), sector->getPPCPText());
        if (auto amount = sector->getPPCPAmountText(lang.get()); !amount.empty())
            text += zx::format("%@: %@\n\r", translated("Precipitation amounts"), amount);
        text += zx::format("%@: %@,%@\n\r", translated("Wind"), sector->getWindDirText(), sector->getWindText());
        text += zx::format("%@: %@\n\r", translated("Humidity"), sector->getHumidityText());
        text += zx::format("%@: %@\n\r", translated("Dew point"), sector->getDewPointText());
        text += zx::format("%@: %@\n\r", translated("UV"), sector->getUVText());
        text += zx::format("%@: %@\n\r", translated("Geomagnetic"), sector->getGeoText());
        text += "\n\r";
    }
    if (m_ewpProvider_ == ewpForeca)
        text += "Channel: Foreca\n\r";
    else if (m_ewpProvider_ == ewpUS)
        text += "Channel: U.S. Weather provider\n\r";
    return text;
}
