// The plain text the share commands post for one forecast item.
#include "screen-parts/ctrlItem.h"

#include "feeds/cityCode.h"
#include "i18n/CTessalyLanguage.h"
#include "i18n/LanguageLocale.h"

#include "platform/base/DateFormatter.h"
#include "platform/base/Format.h"
#include "settings/ewpProvider.h"

namespace {

// Dates and times are read on the location's clock, whatever the computer's zone.
std::string dateText(
    zx::Date date, zx::DateFormatter::Style dateStyle, zx::DateFormatter::Style timeStyle, const zx::TimeZone& zone)
{
    // In the interface language, as the program's other dates.
    zx::DateFormatter formatter(std::string_view(), zone, languageLocale::current());
    formatter.setDateStyle(dateStyle);
    formatter.setTimeStyle(timeStyle);
    return formatter.stringFromDate(date);
}

} // namespace

// Appends in a fixed order: heading and temperatures by item type, then readings that pass their
// own tests, then alerts and channel. It cannot be const, because it moves the alert index while
// it runs.
std::string ctrlItem::getWeatherDescription()
{
    using Style = zx::DateFormatter::Style;
    auto lang = m_lang ? m_lang : CTessalyLanguage::sharedLanguage();
    auto t = [&](const char* text) { return lang->translateFrom(text); };
    // The same two characters are also written out in the formats below, so a change of line
    // ending must be made in both places.
    const char* end = "\n\r";
    std::string out = ">\n\r";

    auto temperatures = [&] {
        out += zx::format("%@ %@ (%@: %@)", t("Temperature"), getTempStr(), t("Feels like"), getFeelsLikeStr());
    };
    if (m_ewType_ == cityCode::kCurrent) {
        out += t("Current conditions");
        // Uses the moment of sharing, not the item's own date.
        out += zx::format(" %@\n\r", dateText(zx::Date::now(), Style::Short, Style::Short, locationZone()));
        temperatures();
        out += ",";
        out += m_pText.value_or("");
    } else if (m_ewType_ == cityCode::kDay) {
        // A day's date is already the location's day on the computer's calendar.
        zx::TimeZone calendar = zx::TimeZone::local();
        // Read in the location's zone, the day could slip: midnight on a UTC+2 device is 17:00 of
        // the day before at UTC-5.
        out += zx::format(
            " %@\n\r", m_pDate_ ? dateText(*m_pDate_, Style::Full, Style::None, calendar) : std::string());
        out += end;
        bool english = lang->GetLanguage() == lang->GetLCIDDefault();
        // The long description is used only in the default language; in any other, the separate
        // day and night texts are printed.
        if (m_ewProvider_ == ewpUS && english && m_pDescText && !m_pDescText->empty()) {
            out += *m_pDescText + end;
            // A description that already contains "Night:" gets no second night line.
            if (m_pDescText->find("Night:") == std::string::npos)
                out += zx::format("%@: %@\n\r", t("Night"), m_pNightText.value_or(""));
        } else {
            out += zx::format("%@: %@\n\r", t("Day"), m_pText.value_or(""));
            out += zx::format("%@: %@\n\r", t("Night"), m_pNightText.value_or(""));
        }
        temperatures();
        out += zx::format(", %@ %@ %@", t("Night"), t("Temperature"), getLoTempStr());
    }

    // Closes the temperature line, which both branches above leave open.
    out += end;
    out += zx::format("%@: %@\n\r", t("Wind"), getWindStr());
    // The test drops 0 as well as the unset marker.
    if (m_dPressure_ > 0)
        out += zx::format("%@: %@\n\r", t("Pressure"), m_strPressure_.value_or(""));
    if (m_iHmid_ >= 1)
        out += zx::format("%@: %@\n\r", t("Humidity"), getHumidityStr());
    if (m_iClc_ >= 1)
        out += zx::format("%@: %@\n\r", t("Cloud cover"), getCloudCoverStr());
    if (m_iPPCP_ >= 1)
        out += zx::format("%@: %d%%\n\r", t("Chance precipitation"), m_iPPCP_);
    if (m_dPrecipitationAmount_ > 0)
        out += zx::format("%@: %@\n\r", t("Precip. amount"), getPrecipitationAmountStr());
    if (m_dPrecipitationAmountSnow_ > 0)
        out += zx::format("%@: %@\n\r", t("Snow amount"), getPrecipitationAmountSnowStr());
    // Compared with the marker and not with 0, so water at -1 degrees is still printed.
    if (m_dWaterTemp_ > kUnset)
        out += zx::format("%@: %@\n\r", t("Water"), getWaterTempStr());
    if (m_iUVRaw_ >= 0)
        out += zx::format("%@: %d\n\r", t("UV"), m_iUVRaw_);
    if (m_iGeo_ > kUnsetInt)
        out += zx::format("%@: %d\n\r", t("Geomagnetic"), m_iGeo_);
    if (m_strSunr_ && !m_strSunr_->empty())
        out += zx::format("%@: %@\n\r", t("Sunrise"), *m_strSunr_);
    if (m_strSuns_ && !m_strSuns_->empty())
        out += zx::format("%@: %@\n\r", t("Sunset"), *m_strSuns_);
    // The length's test also decides for the difference, which has none of its own.
    if (m_iSunLen_ >= 1)
        out += zx::format("%@: %@ (Δ=%@)\n\r", t("Day length"), getSunLenStr(), getSunDiffStr());
    if (m_strMoonr_ && !m_strMoonr_->empty())
        out += zx::format("%@: %@\n\r", t("Moonrise"), *m_strMoonr_);
    if (m_strMoons_ && !m_strMoons_->empty())
        out += zx::format("%@: %@\n\r", t("Moonset"), *m_strMoons_);
    if (m_strMoonp_ && m_iMoonDay_ > kUnsetInt)
        out += zx::format("%@,%@: %d, %@\n\r", t("Day"), t("Moon phase"), m_iMoonDay_, *m_strMoonp_);

    // The alert getters read the selected slot, so the loop moves the selection and must restore
    // it; otherwise the tile would stay on the last slot visited.
    int saved = m_iCurrentAlertIndex_;
    for (int i = 0; i < m_iAlertCount_ + m_iSpecDayCount_; ++i) {
        m_iCurrentAlertIndex_ = i;
        Text text = getAlertText();
        if (!text)
            continue;
        // The number comes from the slot, so a skipped slot leaves a gap: slots 0 and 2 print as
        // #1 and #3.
        out += zx::format("----------\n\r%@ #%d\n\r %@\n\r", t("Alerts"), i + 1, getAlertType().value_or(""));
        // Alert times are moments, so unlike the day's date they are read in the location's zone.
        out += zx::format("%@\n\r", dateText(getAlertStart(), Style::Full, Style::Short, locationZone()));
        out += zx::format("%@\n\r", dateText(getAlertEnd(), Style::Full, Style::Short, locationZone()));
        out += zx::format("%@\n\r----------\n\r", *text);
    }
    m_iCurrentAlertIndex_ = saved;

    // Other providers add no channel line.
    if (m_ewProvider_ == ewpUS)
        out += zx::format("\n\r%@: %@\n\r", t("Channel"), t("U.S. Weather"));
    else if (m_ewProvider_ == ewpForeca)
        out += zx::format("\n\r%@: %@\n\r", t("Channel"), t("World Weather"));
    return out;
}
