/*
 * Fills a row of reusable tiles from a forecast and ties them to a scroll control and its
 * selection marker. Load walks the forecast once to fill tiles and collect strip-wide values, then
 * hands those values out in further passes, because the range and the neighbours are known only
 * after the walk. m_iFilled separates the tiles in use from surplus ones kept for later loads, and
 * the delegate methods that feed the scroll control go by it. Selection changes reach the page
 * through m_pctrlNotify until stopTimer clears it. Badge settings have to be set before Load,
 * which passes them to the tiles.
 */
#include "forecast/ctrlDays.h"

#include "forecast/ctrlSelector.h"
#include "forecast/forecastCtrl.h"
#include "screen-parts/ctrlItem.h"
#include "screen-parts/efcMode.h"
#include "screen-parts/forecastCommon.h"

#include "feeds/cityCode.h"
#include "feeds/cityDay.h"
#include "settings/cfgService.h"
#include "settings/eclColorScheme.h"
#include "settings/ewtWidgetType.h"
#include "settings/settingModes.h"

#include "platform/base/Calendar.h"
#include "platform/runtime/Application.h"
#include "platform/runtime/Timer.h"
#include "platform/ui/Label.h"

#include <algorithm>
#include <cmath>

using namespace forecast_ui;

// Starts from the usual width and widens it in the two widget modes only when the widest date does
// not fit. The result depends on the loaded labels, so it can change after a Load, and relayout
// asks for it again.
double ctrlDays::tileWidth() const
{
    double width = usualTileWidth();
    if (m_efcMode_ != efcDayWidget && m_efcMode_ != efcMultiViewWidget)
        return width;
    // A widget's strip shows fewer tiles where the day names (or hours) would
    // otherwise shrink below a readable size or be cut.
    double W = bounds().size.width;
    double needed = widestDateWidth();
    if (needed <= width || W <= 0)
        return width;
    // Rounding the count down keeps the tiles whole and at least as wide as needed: a strip of 330
    // with 70 needed gives 4 tiles of 82.5. The floor of 3 wins over the needed width: a strip of
    // 150 still gets 3 tiles of 50.
    return W / std::max(3.0, std::floor(W / needed));
}

// What the widest date of the strip needs at the smallest size its label may
// shrink to, with the label's insets (0 before the strip is loaded).
double ctrlDays::widestDateWidth() const
{
    double widest = 0;
    for (const auto& tile : m_pItems) {
        zx::Label* label = tile ? tile->dateLabel() : nullptr;
        if (!label || label->text().empty())
            continue;
        // The huge bounds keep the text from being wrapped or cut while it is measured. A natural
        // width of 80 with a scale factor of 0.5 and s(2) equal to 2 needs 40 + 4 + 2 = 46.
        double natural = label->sizeThatFits({ 1e6, 1e6 }).width;
        widest = std::max(widest, natural * label->minimumScaleFactor() + 2 * s(2) + 2);
    }
    return widest;
}

// Gives the width before any widening for long dates. Outside the two widget modes it is the
// standard tile width; in them the strip is divided so that a whole number of tiles fills it.
double ctrlDays::usualTileWidth() const
{
    bool compact = ctrlItem::isCompactMode(m_efcMode_);
    double standard = ctrlItem::standardTileWidth(compact);
    double W = bounds().size.width;
    bool pad = cfgService::isIPad();
    int n = static_cast<int>(std::floor(W / standard));
    // A phone strip narrower than 415 holds seven tiles, so 350 gives 50 each. From 415 on, a
    // phone shows as many standard tiles as fit, but no more than seven.
    if (m_efcMode_ == efcDayWidget) {
        if (!pad && W < 415)
            return W / 7;
        // The test for two or more also keeps a zero count out of the division. On the iPad the
        // tiles are half as wide as an even split: 700 with a standard width of 100 gives 7, then
        // 700 / 7 / 2 = 50.
        if (n >= 2)
            return pad ? W / n / 2 : W / std::min(n, 7);
        return standard;
    }
    if (m_efcMode_ == efcMultiViewWidget) {
        if (!pad)
            return cfgService::isiPhone4Inch() ? W / 8 : W / 9;
        return n >= 2 ? W / n / 2 : standard;
    }
    return standard;
}

// The page is kept under two pointers: one receives selection reports and is cleared by stopTimer,
// the other is asked for titles, location and size and stays set.
ctrlDays::ctrlDays(const zx::Rect& frame, forecastCtrl* page, int mode, int colorScheme)
    : zx::View(frame)
    , m_pctrlNotify(page)
    , m_pforecastCtrl(page)
    , m_efcMode_(mode)
    , m_eclColorScheme(colorScheme)
{
    bool compact = ctrlItem::isCompactMode(mode);
    // No tile exists yet, so this is the usual width; relayout corrects it once dates are loaded.
    double w = tileWidth();
    double S = ctrlItem::stripHeight(compact);
    // The marker has to exist before the scroll control, which takes it in its constructor.
    m_pSelector = std::make_shared<ctrlSelector>(zx::Rect { 0, 0, w, S }, this, mode, colorScheme);
    m_pSelector->setAlpha(colorScheme == eclDark ? 0.3 : 1.0);
    if (mode == efcDayWidget || mode == efcMultiViewWidget)
        m_pSelector->setTag(oppositeScrollCtrl::kNoGesturesTag);
    m_pScrollCtrl = std::make_shared<oppositeScrollCtrl>(bounds(), m_pSelector);
    m_pScrollCtrl->setClipsToBounds(cfgService::prefersRightPanel());
    m_pScrollCtrl->setDelegate(this);
    // The strip runs sideways, so the control's row height is the width of a tile.
    m_pScrollCtrl->setRowHeight(static_cast<float>(w));
    addSubview(m_pScrollCtrl);
}

ctrlDays::~ctrlDays()
{
    // Besides ending the timer this clears m_pctrlNotify, so nothing below can report a selection
    // to the page during destruction.
    stopTimer();
    if (m_pScrollCtrl) {
        // The control and the marker are shared objects that were given a plain pointer to this
        // strip. Both are detached here so that neither calls back into it if someone else keeps
        // them longer.
        m_pScrollCtrl->setSelectionControl(nullptr);
        m_pScrollCtrl->setDelegate(nullptr);
    }
    if (m_pSelector) {
        m_pSelector->detachStrip();
        m_pSelector->stopTimer();
    }
}

// ---- Loading --------------------------------------------------------------------------------------

void ctrlDays::Load(const std::shared_ptr<cityCode>& c)
{
    bool widget = m_efcMode_ == efcDayWidget || m_efcMode_ == efcMultiViewWidget;
    // Without a forecast the tiles, m_iFilled and the selection stay as they were; only a widget's
    // background changes.
    if (!c) {
        if (widget)
            m_pScrollCtrl->setBackgroundColor(zx::Color(0, 0, 0, 0.01));
        return;
    }
    if (widget)
        m_pScrollCtrl->setBackgroundColor(zx::Color::clear());

    bool compact = ctrlItem::isCompactMode(m_efcMode_);
    // The count of current items also serves as the index shift between the strip and the
    // forecast: with one, strip index 1 reads day 0. The map modes use 0 and so never show a tile
    // for the current conditions.
    int now = (m_efcMode_ == efcMapDays || m_efcMode_ == efcMapHours) ? 0 : c->getDayNumber(cityCode::kCurrent);
    int type = cityCode::kDay;
    int step = 1;
    int limit = 15;
    int hours = c->getDayNumber(cityCode::kHour);
    if (m_efcMode_ == efcMapHours) {
        type = cityCode::kHour;
        limit = hours > 24 ? 24 : hours;
    } else if (m_efcMode_ == efcMultiViewWidget) {
        type = cityCode::kHour;
        step = 3;
        limit = hours > 36 ? 36 : hours;
    }
    // An hour strip without hours stays empty: even the current conditions get no tile, and
    // m_iFilled ends at 0.
    bool skipLoop = (m_efcMode_ == efcMapHours || m_efcMode_ == efcMultiViewWidget) && hours == 0;

    double standard = ctrlItem::standardTileWidth(compact);
    double S = ctrlItem::stripHeight(compact);
    std::optional<std::string> title = m_pforecastCtrl ? m_pforecastCtrl->m_pstrRemoteAlertTitle() : std::nullopt;
    bool titleMatched = false;
    int32_t chance = cityDay::kUnknownInt;
    double rain = cityDay::kUnknown;
    double snow = cityDay::kUnknown;
    double minimum = cityDay::kUnknown;
    double maximum = cityDay::kUnknown;
    std::optional<zx::Date> firstDate;
    bool nowPending = now > 0;
    bool hasCurrent = false;
    int k = 0;
    zx::Calendar calendar = zx::Calendar::current();

    // The index i follows the forecast and k counts the tiles filled. They part when the step is 3
    // or a first day is dropped, so tiles are addressed by k. A missing item ends the strip at
    // that point.
    for (int i = 0; !skipLoop && i < limit; i += step) {
        std::shared_ptr<cityDay> item;
        if (i == 0 && nowPending) {
            item = c->getDay(0, cityCode::kCurrent);
            if (!item)
                break;
            // The observation time is a moment in GMT while the days are the
            // location's calendar days: compare the location's day of it.
            firstDate = item->m_dt() ? c->dateToLocationTime(item->m_dt(), false) : std::nullopt;
            hasCurrent = true;
        } else {
            item = c->getDay(i - now, type);
            if (!item)
                break;
            // A first day that lies before the current conditions' day (the
            // feed was made before midnight) is not shown; dates are compared
            // whole, so a first day at the end of the previous month goes too.
            if (i == now && firstDate && item->m_dt()
                && calendar.startOfDay(*item->m_dt()).timeIntervalSince1970()
                    < calendar.startOfDay(*firstDate).timeIntervalSince1970())
                continue;
        }
        // Tiles from earlier loads are filled again, and new ones are made only when this forecast
        // is longer than the earlier ones. The list never shrinks, which is why its size must not
        // be taken for the number of tiles shown.
        if (k >= static_cast<int>(m_pItems.size())) {
            auto tile
                = ctrlItem::create({ k * standard, 0, standard, S }, k, c->m_lang(), m_efcMode_, m_eclColorScheme);
            m_pItems.push_back(tile);
        }
        ctrlItem& tile = *m_pItems[k];
        double t = item->getHi();
        if (item->getType() == cityCode::kDay) {
            // Each value comes from the first day that knows it, so chance, rain and snow may come
            // from different days. They are meant for the current conditions tile, which gets them
            // after the loop.
            if (chance <= cityDay::kUnknownInt)
                chance = item->m_iPpcp();
            if (!(rain > cityDay::kUnknown))
                rain = item->getPrecipitationAmount();
            if (!(snow > cityDay::kUnknown))
                snow = item->getPrecipitationAmountSnow();
        }
        // The unknown mark lies below real temperatures, so the minimum needs its own test for it
        // while the maximum simply rises from it. Temperatures of 17.4, 20 and 22 end as 17.4 and
        // 22.
        if (minimum == cityDay::kUnknown || minimum > t)
            minimum = t;
        if (maximum < t)
            maximum = t;
        // Once a tile has answered to the alert title, the later tiles get none, so no more than
        // one tile takes the remote alert.
        bool answered = tile.Load(item, titleMatched ? std::nullopt : title);
        if (m_pforecastCtrl)
            tile.setLocation(m_pforecastCtrl->m_pstrLocation(), m_pforecastCtrl->m_pstrLocationGUID());
        if (answered)
            titleMatched = true;
        tile.setBadgeTemp(m_blBadgeTemp, m_iPushNegative, m_iPushFormat2, m_blPushFeelsLike);
        if (i == 0 && nowPending)
            nowPending = false;
        ++k;
    }
    // Tiles a longer, earlier forecast filled are no longer part of the strip.
    m_iFilled = k;
    if (m_pSelector)
        m_pSelector->stripChanged();

    // With no current conditions there is no temperature for the icon, so an earlier number is
    // cleared. Only the application itself does this, not a widget.
    if (!hasCurrent && m_blBadgeTemp && cfgService::getWidgetType() == ewtApplication)
        zx::Application::shared().setApplicationIconBadgeNumber(0);

    int32_t uv = cityDay::kUnknownInt;
    // The now widget prefers the first hour's values to those gathered from the days. Without an
    // hour the days' values stay and the UV value remains unknown.
    if (m_efcMode_ == efcNowWidget) {
        if (auto hour = c->getDay(0, cityCode::kHour)) {
            chance = hour->m_iPpcp();
            rain = hour->getPrecipitationAmount();
            snow = hour->getPrecipitationAmountSnow();
            uv = hour->m_iUv();
        }
    }
    for (int i = 0; i < m_iFilled; ++i) {
        ctrlItem& tile = *m_pItems[i];
        if (tile.m_ewType() == cityCode::kCurrent) {
            tile.setM_iPPCP(chance);
            tile.setM_iUV(uv);
            tile.setdPrecipitationAmount(rain);
            tile.setdPrecipitationAmountSnow(snow);
        }
        tile.setdMaxTemp(maximum);
        tile.setdMinTemp(minimum);
    }

    std::optional<std::string> sunrise;
    std::optional<std::string> sunset;
    for (int i = 0; i < m_iFilled; ++i) {
        ctrlItem& tile = *m_pItems[i];
        // The unknown value at both ends of the strip tells a tile that it has no neighbour on
        // that side.
        tile.setdPrevTemp(i == 0 ? cityDay::kUnknown : m_pItems[i - 1]->m_dTemp());
        if (tile.m_ewType() == cityCode::kDay) {
            // Sunrise and sunset are searched separately, so a first day that lacks one of them
            // does not stop the other from being taken.
            if (!sunrise && tile.m_strSunr() && !tile.m_strSunr()->empty())
                sunrise = tile.m_strSunr();
            if (!sunset && tile.m_strSuns() && !tile.m_strSuns()->empty())
                sunset = tile.m_strSuns();
        }
    }
    for (int i = 0; i < m_iFilled; ++i) {
        if (m_pItems[i]->m_ewType() == cityCode::kCurrent) {
            m_pItems[i]->setM_strSunr(sunrise);
            m_pItems[i]->setM_strSuns(sunset);
            break;
        }
    }
    for (int i = m_iFilled - 1; i >= 0; --i)
        m_pItems[i]->setdNextTemp(i == m_iFilled - 1 ? cityDay::kUnknown : m_pItems[i + 1]->m_dTemp());
    // Updating comes last, when range, neighbours and sun times are all in place on every tile.
    for (int i = m_iFilled - 1; i >= 0; --i)
        m_pItems[i]->update();
    // A shorter forecast can leave the selection past the end: index 6 of 8 tiles becomes 3 when
    // only 4 are filled.
    if (m_pScrollCtrl->selectedIndex() >= m_iFilled && m_iFilled > 0)
        m_pScrollCtrl->setSelectedIndex(m_iFilled - 1);
    m_pScrollCtrl->reloadData();

    // The now widget does its update at once and needs neither the delayed timer nor the strip
    // layout.
    if (m_efcMode_ == efcNowWidget) {
        updateTimer();
        return;
    }
    relayout(frame());
    scheduleTimer();
}

void ctrlDays::setBadgeTemp(bool badgeTemp, int pushNegative, int pushFormat2, bool pushFeelsLike)
{
    // Only stored here; tiles that are already loaded keep their settings until the next Load.
    m_blBadgeTemp = badgeTemp;
    m_iPushNegative = pushNegative;
    m_iPushFormat2 = pushFormat2;
    m_blPushFeelsLike = pushFeelsLike;
}

// ---- Tiles and selection -------------------------------------------------------------------------

ctrlItem* ctrlDays::getItemAt(int index) const
{
    // Checked against m_iFilled, not the list's size, so a surplus tile of a longer load cannot be
    // reached.
    if (index < 0 || index >= m_iFilled)
        return nullptr;
    return m_pItems[index].get();
}

// Finds the tile by geometry, not by the scroll control's index, so while the strip moves it
// answers with the tile under the marker at that moment. It answers nullptr while the marker is
// not in a view.
ctrlItem* ctrlDays::getSelectedItem() const
{
    if (!m_pSelector || !m_pSelector->superview())
        return nullptr;
    zx::View* markerParent = m_pSelector->superview();
    zx::Point centre = m_pSelector->center();
    for (int i = 0; i < m_iFilled; ++i) {
        ctrlItem* tile = m_pItems[i].get();
        if (!tile->superview())
            continue;
        // Marker and tiles may have different parents, so the centre is converted before it is
        // compared with a tile's frame.
        zx::Point p = markerParent->convertPointToView(centre, tile->superview());
        if (tile->frame().contains(p))
            return tile;
    }
    return nullptr;
}

int ctrlDays::getAlertIndexForTitle(const std::optional<std::string>& title) const
{
    if (!title)
        return -1;
    for (int i = 0; i < m_iFilled; ++i) {
        ctrlItem& tile = *m_pItems[i];
        if (tile.m_iAlertCount() <= 0)
            continue;
        for (int slot = 0; slot < tile.m_iAlertCount(); ++slot) {
            // The search sets each tile's current alert slot to read its type. Though the method
            // is const, it therefore changes tiles: a match is left on the matching slot, and
            // tiles with alerts before it on their last one.
            tile.setM_iCurrentAlertIndex(slot);
            auto type = tile.getAlertType();
            if (type && ctrlItem::sameAlertType(*type, *title))
                return tile.m_iIdx();
        }
    }
    return -1;
}

bool ctrlDays::isAlertSelected() const
{
    ctrlItem* tile = getSelectedItem();
    return tile && (tile->m_iAlertCount() > 0 || tile->m_iSpecDayCount() != 0);
}

void ctrlDays::resetRemoteAlert()
{
    for (auto& tile : m_pItems)
        tile->resetRemoteAlert();
}

void ctrlDays::requiredSelection(int index)
{
    m_pScrollCtrl->setSelectedIndex(index);
}

void ctrlDays::stopTimer()
{
    // Nothing sets this pointer again, so after the call selections are no longer reported.
    // Calling it twice does no harm.
    m_pctrlNotify = nullptr;
    if (m_pTimer && m_pTimer->isValid())
        m_pTimer->invalidate();
}

bool ctrlDays::isTimerPending() const
{
    return m_pTimer && m_pTimer->isValid();
}

void ctrlDays::scheduleTimer()
{
    // A pending timer absorbs further requests, so several layout passes within half a second lead
    // to one update.
    if (m_efcMode_ == efcNowWidget || isTimerPending())
        return;
    // The timer may outlive the strip; the weak handle is tested before this is used.
    auto alive = m_weakFactory.weak();
    m_pTimer = zx::Timer::scheduled(0.5, false, [this, alive] {
        if (alive)
            updateTimer();
    });
}

void ctrlDays::updateTimer()
{
    // Passes -1, which is no tile's index, and then refreshes the marker's alert sign.
    if (m_pctrlNotify)
        m_pctrlNotify->selectedItem(-1);
    slidingAnimationEnded();
}

void ctrlDays::slidingAnimationStarted()
{
    if (m_pSelector)
        m_pSelector->showAlert(isAlertSelected());
}

void ctrlDays::slidingAnimationEnded()
{
    if (m_pSelector)
        m_pSelector->showAlert(isAlertSelected());
}

std::uint32_t ctrlDays::countOfImagesInSidebar(oppositeScrollCtrl&)
{
    return static_cast<std::uint32_t>(m_iFilled);
}

std::shared_ptr<zx::View> ctrlDays::imageForIndex(oppositeScrollCtrl&, std::uint32_t index)
{
    // The comparison is unsigned, matching the index type, and keeps surplus tiles out of the
    // view.
    if (index >= static_cast<std::uint32_t>(m_iFilled))
        return nullptr;
    return m_pItems[index];
}

void ctrlDays::didSelectAtIndex(oppositeScrollCtrl&, std::uint32_t index)
{
    // Only the main screen passes on the chosen index; the other modes report 0 whichever tile was
    // picked.
    if (m_pctrlNotify)
        m_pctrlNotify->selectedItem(m_efcMode_ == efcMainScreen ? static_cast<int>(index) : 0);
}

// ---- Layout -----------------------------------------------------------------------------------------

void ctrlDays::layoutSubviews()
{
    zx::View::layoutSubviews();
    relayout(frame());
    if (m_efcMode_ != efcNowWidget)
        scheduleTimer();
}

void ctrlDays::relayout(const zx::Rect& frame)
{
    bool selected = false;
    if (m_pforecastCtrl) {
        // Applied once, to move the selection from the current conditions to the tile after them.
        // The processed flag keeps later layout passes from overriding a choice made since.
        if (m_pforecastCtrl->m_edSelectionOptions() == essToday && !m_pforecastCtrl->m_blSelectionOptionsProcessed()
            && m_iFilled > 0 && m_pItems[0]->m_ewType() == cityCode::kCurrent) {
            m_pScrollCtrl->setSelectedIndex(1, false);
            m_pforecastCtrl->setM_blSelectionOptionsProcessed(true);
            selected = true;
        }
        // Comes after the choice of today and so wins over it. A title that no tile matches gives
        // -1 and leaves the selection alone.
        if (m_pforecastCtrl->m_pstrRemoteAlertTitle()) {
            int index = getAlertIndexForTitle(m_pforecastCtrl->m_pstrRemoteAlertTitle());
            if (index >= 0) {
                m_pScrollCtrl->setSelectedIndex(index);
                m_pforecastCtrl->selectedItem(index);
                selected = true;
            }
        }
    }
    // Falls back to the first tile only when nothing is selected, so a resize keeps the current
    // selection.
    if (!selected && m_iFilled > 0 && m_pScrollCtrl->selectedIndex() < 0)
        m_pScrollCtrl->setSelectedIndex(0);

    bool compact = ctrlItem::isCompactMode(m_efcMode_);
    double w = tileWidth();
    double S = ctrlItem::stripHeight(compact);
    // A widget's strip is its whole page, which the widget sizes to what it
    // shows: the tiles stand in that height.
    bool widget = m_efcMode_ == efcDayWidget || m_efcMode_ == efcMultiViewWidget;
    if (widget && m_pforecastCtrl)
        S = m_pforecastCtrl->bounds().height();
    for (size_t i = 0; i < m_pItems.size(); ++i) {
        auto& tile = m_pItems[i];
        zx::Rect f = tile->frame();
        // A widget's tiles stand in their rows and fill the strip's height.
        zx::Rect fitted = widget ? zx::Rect(double(i) * w, 0, w, S) : zx::Rect(f.origin.x, f.origin.y, w, S);
        // Layout passes come often, so frames that already fit are not set again.
        if (fitted != f)
            tile->setFrame(fitted);
    }
    // Reports are muted while the control is resized, so the change does not count as scrolling.
    // The earlier setting is restored instead of plain true, in case a caller had already muted
    // them.
    bool reports = m_pScrollCtrl->enableDidScroll();
    m_pScrollCtrl->setEnableDidScroll(false);
    m_pScrollCtrl->setFrame({ 0, 0, frame.size.width, widget ? S : frame.size.height });
    // The control holds a float, so the width is narrowed before comparing; a double such as 51.43
    // would differ nearly every time.
    if (m_pScrollCtrl->rowHeight() != static_cast<float>(w))
        m_pScrollCtrl->setRowHeight(static_cast<float>(w));
    m_pScrollCtrl->setEnableDidScroll(reports);
}
