/*
 * Holds the values of one weather-map point and lets worker and main thread share it. Text and
 * date accessors take the point's lock for the length of one copy, so no caller ever holds a
 * reference into the point. The time steps are a separate list, made empty on first request by
 * getSubItems or replaced as a whole by loadSubitems. The lock is not recursive, so code that
 * holds it must not call another locking method of the same point.
 */
#include "feeds/weatherMapItem.h"

#include "feeds/beaufortFromKmh.h"
#include "feeds/iconService.h"
#include "feeds/weatherMapItems.h"

#include "platform/base/Format.h"

#include <cmath>

weatherMapItem::weatherMapItem(int32_t kind)
    : m_itemType_(kind)
{ }

// Returns a copy made under the lock; a reference would let the caller read the text while another
// thread replaces it.
weatherMapItem::Text weatherMapItem::readText(const Text& field) const
{
    std::lock_guard guard(m_lock);
    return field;
}

void weatherMapItem::storeText(Text& field, const Text& text)
{
    std::lock_guard guard(m_lock);
    field = text;
}

void weatherMapItem::setname(const Text& text)
{
    storeText(m_strName_, text);
}
void weatherMapItem::setcountry(const Text& text)
{
    storeText(m_strCountry_, text);
}
void weatherMapItem::setstate(const Text& text)
{
    storeText(m_strState_, text);
}
void weatherMapItem::setcodewsi(const Text& text)
{
    storeText(m_strCodeWSI_, text);
}
void weatherMapItem::setcodeforeca(const Text& text)
{
    storeText(m_strCodeForeca_, text);
}
void weatherMapItem::setFullName(const Text& text)
{
    storeText(m_sFullName_, text);
}
void weatherMapItem::setStation(const Text& text)
{
    storeText(m_sStation_, text);
}
void weatherMapItem::setTime(const Text& text)
{
    storeText(m_sTime_, text);
}
void weatherMapItem::setM_pstrLocationCode(const Text& code)
{
    storeText(m_pstrLocationCode_, code);
}
void weatherMapItem::setM_pstrLocationGUID(const Text& guid)
{
    storeText(m_pstrLocationGUID_, guid);
}

void weatherMapItem::setDateItem(std::optional<zx::Date> date)
{
    std::lock_guard guard(m_lock);
    m_pdtDateItem_ = date;
}

weatherMapItem::Text weatherMapItem::m_strName() const
{
    return readText(m_strName_);
}
weatherMapItem::Text weatherMapItem::m_strCountry() const
{
    return readText(m_strCountry_);
}
weatherMapItem::Text weatherMapItem::m_strState() const
{
    return readText(m_strState_);
}
weatherMapItem::Text weatherMapItem::m_strCodeWSI() const
{
    return readText(m_strCodeWSI_);
}
weatherMapItem::Text weatherMapItem::m_strCodeForeca() const
{
    return readText(m_strCodeForeca_);
}
weatherMapItem::Text weatherMapItem::m_sFullName() const
{
    return readText(m_sFullName_);
}
weatherMapItem::Text weatherMapItem::m_sStation() const
{
    return readText(m_sStation_);
}
weatherMapItem::Text weatherMapItem::m_sTime() const
{
    return readText(m_sTime_);
}
weatherMapItem::Text weatherMapItem::m_pstrLocationCode() const
{
    return readText(m_pstrLocationCode_);
}
weatherMapItem::Text weatherMapItem::m_pstrLocationGUID() const
{
    return readText(m_pstrLocationGUID_);
}

std::optional<zx::Date> weatherMapItem::m_pdtDateItem() const
{
    std::lock_guard guard(m_lock);
    return m_pdtDateItem_;
}

void weatherMapItem::setProvider(const Text& code)
{
    // Starting from none means that nullopt or an unknown code also clears a provider set earlier.
    int32_t provider = kProviderNone;
    if (code == "w")
        provider = kProviderUS;
    else if (code == "f")
        provider = kProviderForeca;
    std::lock_guard guard(m_lock);
    m_ewpProvider_ = provider;
}

int32_t weatherMapItem::getIcon() const
{
    if (m_ewpProvider_ == kProviderForeca)
        return m_iIcon;
    // An extended icon that was never set is 0; whether that or a received code can be drawn is
    // left to the icon service, with the plain icon as the fallback.
    return iconService::supportsExtendedIcon(m_iIcon2_) ? m_iIcon2_ : m_iIcon;
}

void weatherMapItem::setM_dLat(double value)
{
    std::lock_guard guard(m_lock);
    m_dLat_ = value;
}

void weatherMapItem::setM_dLon(double value)
{
    std::lock_guard guard(m_lock);
    m_dLon_ = value;
}

zx::LocationCoordinate2D weatherMapItem::getCoordinates() const
{
    std::lock_guard guard(m_lock);
    return zx::locationCoordinate2DMake(m_dLat_, m_dLon_);
}

// The signs are turned round so that an ascending sort puts the largest population first: 500
// against 200 gives -1.
int32_t weatherMapItem::compare(const weatherMapItem* other) const
{
    if (!other)
        return 0;
    if (m_iPop_ > other->m_iPop_)
        return -1;
    if (m_iPop_ < other->m_iPop_)
        return 1;
    return 0;
}

bool weatherMapItem::isValid() const
{
    if (m_itemType_ == kAnswerStep || m_itemType_ == kStoredStep)
        return true;
    // The unset mark -10000 lies outside both ranges, so a point that was given no position, or
    // just one of the two coordinates, is not valid.
    auto position = getCoordinates();
    return position.latitude >= -90.0 && position.latitude <= 90.0 && position.longitude >= -180.0
        && position.longitude <= 180.0;
}

std::shared_ptr<weatherMapItems> weatherMapItem::getSubItems()
{
    // The lock covers both the test and the creation, so two threads asking at once get the same
    // list.
    std::lock_guard guard(m_lock);
    if (!m_pSubItems) {
        m_pSubItems = std::make_shared<weatherMapItems>(kAnswerStep, m_ewtmMode_);
        m_pSubItems->setM_blSubitems(true);
    }
    return m_pSubItems;
}

void weatherMapItem::loadSubitems(const std::shared_ptr<cityCode>& forecast, int32_t type)
{
    int32_t mode = type == 5 ? kModeHours : type == 2 ? kModeDays : kModeNone;
    // The new list is filled before the lock is taken, so readers are not held up and see either
    // the old steps or the complete new ones. Whoever still holds the old list keeps it alive
    // through the shared pointer.
    auto steps = std::make_shared<weatherMapItems>(kForecastPoint, mode);
    steps->loadSubitems(forecast, type);
    std::lock_guard guard(m_lock);
    m_pSubItems = std::move(steps);
}

std::string weatherMapItem::getWindSpeedTextNoUnits(double kmh, int32_t units)
{
    // Written as a negated comparison so that NaN, which compares false with everything, also
    // gives empty text.
    if (!(kmh > kUnsetValue))
        return {};
    // Unit 2 and unknown units fall through to the default and keep the km/h value.
    double value = kmh;
    switch (units) {
    case 1:
        value = kmh / 1.609;
        break;
    case 3:
        value = kmh / 3.6;
        break;
    case 4:
        value = kmh / 1.852;
        break;
    case 5:
        value = beaufortFromKmh(kmh);
        break;
    default:
        break;
    }
    // Below 1 one decimal is shown, so that a light wind does not turn into 0: 1 km/h in knots is
    // 0.54 and reads "0.5".
    if (value >= 0.1 && value < 1)
        return zx::format("%0.1f", value);
    // The fraction is cut off, not rounded: 100 km/h is 27.8 m/s and reads "27".
    if (value >= 1)
        return zx::format("%d", static_cast<long long>(std::trunc(value)));
    return {};
}
