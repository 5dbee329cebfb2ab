/*
 * Turns the texts of an area into dates, numbers and polygons, and hands polygons and track points
 * out by index. An index out of range gives a null pointer.
 */
#include "feeds/geoAlert.h"

#include "feeds/geoAlerts.h"

#include "platform/base/DateFormatter.h"
#include "platform/base/Numbers.h"

std::optional<zx::Date> geoAlert::getDateFromString(const Text& text)
{
    // Built at the first call and shared by later ones. The quoted characters in the pattern must
    // stand in the text as they are.
    static const zx::DateFormatter formatter(
        "yyyy'-'MM'-'dd'T'HH':'mm':'ss", zx::TimeZone::gmt(), zx::Locale("en_US_POSIX"));
    auto value = geoAlerts::preprocessAlertText(text);
    if (!value)
        return std::nullopt;
    return formatter.dateFromString(*value);
}

int32_t geoAlert::parseInt(const Text& text)
{
    if (!text)
        return -1;
    // A line feed on its own is not cut; it goes to the reader below whole.
    if (text->size() >= 2 && text->front() == '\n')
        return zx::intValue(std::string_view(*text).substr(1));
    return zx::intValue(*text);
}

void geoAlert::setPoli(const Text& text)
{
    auto polygon = std::make_shared<geoVector>(text);
    if (polygon->getCount() > 0)
        m_parrGeoVectors.push_back(std::move(polygon));
}

void geoAlert::setPoint(const std::shared_ptr<trackPoint>& point)
{
    if (!point)
        return;
    // Must come before the push: the count is then the new point's own index, 0 for the first.
    point->setM_iIndex(getPointCount());
    m_parrTrackPoints.push_back(point);
}

std::shared_ptr<geoVector> geoAlert::getByIndex(int32_t index) const
{
    if (index < 0 || index >= getCount())
        return nullptr;
    return m_parrGeoVectors[static_cast<std::size_t>(index)];
}

std::shared_ptr<trackPoint> geoAlert::getPointByIndex(int32_t index) const
{
    if (index < 0 || index >= getPointCount())
        return nullptr;
    return m_parrTrackPoints[static_cast<std::size_t>(index)];
}
