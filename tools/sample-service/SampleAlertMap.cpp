/*
 * Builds the alert map as XML from two fixed tables, one of warning areas and one of storm track
 * points. Two flags choose the European and the other areas, and the document is written area by
 * area in table order, with the track inside the area marked for it. The tables hold hours
 * relative to now; the times sent are counted from the start of the current hour, so the answer
 * stays the same throughout an hour.
 */
#include "sample-service/SampleAlertMap.h"

#include "sample-service/SampleText.h"
#include "sample-service/SampleXml.h"

#include <cmath>
#include <cstdio>
#include <ctime>

namespace zx {

namespace {

    // Writes GMT without a zone suffix, in 19 characters with zero-padded fields, so that two
    // times compare correctly as plain strings.
    std::string isoTime(double utcSeconds)
    {
        auto t = static_cast<time_t>(std::floor(utcSeconds));
        std::tm tm {};
        gmtime_r(&t, &tm);
        char text[64];
        std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday,
            tm.tm_hour, tm.tm_min, tm.tm_sec);
        return text;
    }

    // Only the text is escaped; the name goes in as it is and must be a valid XML name.
    std::string element(const std::string& name, const std::string& text)
    {
        return "<" + name + ">" + xmlEscaped(text) + "</" + name + ">";
    }

    // A hurricane moving west-north-west into the Gulf coast: every 12 hours
    // from three days ago to three days ahead, the point of the current hour
    // in the middle.
    struct TrackStep {
        double latitude;
        double longitude;
        int windKnots;
        // Sent as it stands and not derived from the wind, so a changed wind speed may need a new
        // label.
        const char* label;
    };

    constexpr TrackStep kTrack[] = {
        { 16.2, -61.5, 30, "D" },
        { 17.4, -64.8, 45, "S" },
        { 18.9, -68.0, 60, "S" },
        { 20.3, -71.2, 75, "H" },
        { 21.8, -74.1, 95, "H" },
        { 23.1, -76.9, 115, "M" },
        { 24.4, -79.6, 120, "M" },
        { 25.6, -82.0, 110, "M" },
        { 26.9, -84.1, 95, "H" },
        { 28.3, -85.7, 80, "H" },
        { 29.9, -86.8, 55, "S" },
        { 31.6, -87.4, 35, "S" },
        { 33.4, -87.6, 25, "D" },
    };
    // Index of the point at the current hour. Six of the 13 points lie on each side of it, which
    // spans 72 hours both ways; a point added in front shifts every time unless this moves too.
    constexpr int kCurrentStep = 6;

    std::string trackElement(double hourStart)
    {
        std::string out = "<track>";
        int count = static_cast<int>(std::size(kTrack));
        for (int i = 0; i < count; ++i) {
            const TrackStep& step = kTrack[i];
            // 0 a past point, 1 the current one, 2 a forecast point.
            int current = i < kCurrentStep ? 0 : i == kCurrentStep ? 1 : 2;
            // A radius is zero when the wind does not reach its speed. At 120 knots the three are
            // 180, 80 and 40; at 45 knots they are 105, 0 and 0.
            int radius34 = step.windKnots >= 34 ? 60 + step.windKnots : 0;
            int radius50 = step.windKnots >= 50 ? 20 + step.windKnots / 2 : 0;
            int radius64 = step.windKnots >= 64 ? step.windKnots / 3 : 0;
            char attributes[400];
            // Gusts are a quarter above the wind in whole knots, so 45 gives 56. The index alone
            // sets the time: 0 is 72 hours before the hour and 12 is 72 hours after it.
            std::snprintf(attributes, sizeof attributes,
                "<pt lat=\"%.1f\" lon=\"%.1f\" ws=\"%d\" wg=\"%d\" current=\"%d\" t=\"%s\" stormType=\"%s\" "
                "tcdvlLbl=\"%s\" wrad0=\"%d\" wrad1=\"%d\" wrad2=\"%d\" wspd0=\"34\" wspd1=\"50\" wspd2=\"64\"/>",
                step.latitude, step.longitude, step.windKnots, step.windKnots + step.windKnots / 4, current,
                isoTime(hourStart + (i - kCurrentStep) * 12 * 3600.0).c_str(),
                step.windKnots >= 64       ? "Hurricane"
                    : step.windKnots >= 34 ? "Tropical Storm"
                                           : "Tropical Depression",
                step.label, radius34, radius50, radius64);
            out += attributes;
        }
        return out + "</track>";
    }

} // namespace

const std::vector<SampleAlertArea>& SampleAlertMap::areas()
{
    // Built on the first call and shared from then on, so the reference stays valid for the rest
    // of the run. Each polygon repeats its first vertex at the end to close the ring.
    static const std::vector<SampleAlertArea> list {
        { 5101, 107, 0, -1, "Tornado Watch",
            "Tornado Watch\nThe National Weather Service has issued a tornado watch for parts of Oklahoma until this "
            "evening. Large hail and a few tornadoes are possible.",
            "171700", { "36.90,-100.00 36.90,-94.62 34.00,-94.62 33.86,-98.00 34.55,-100.00 36.90,-100.00" }, -2, 6,
            false, false },
        { 5102, 92, 0, 154, "Severe Thunderstorm Warning",
            "Severe Thunderstorm Warning\nAt this hour a severe thunderstorm was located near Wichita, moving east at "
            "25 mph. Hail up to the size of golf balls and 60 mph wind gusts.",
            "1d5dff", { "37.95,-97.65 37.95,-97.05 37.50,-97.05 37.50,-97.65 37.95,-97.65" }, -1, 1, false, false },
        { 5103, 27, 13, -1, "Excessive Heat Warning",
            "Excessive Heat Warning\nDangerously hot conditions with temperatures up to 116 degrees expected in the "
            "Phoenix area.",
            "ff8000", { "34.05,-113.35 34.05,-111.05 32.85,-111.05 32.60,-112.40 33.10,-113.35 34.05,-113.35" }, -6, 30,
            false, false },
        { 5104, 40, 2, -1, "Flood Warning",
            "Flood Warning\nThe Mississippi River is expected to rise above flood stage at Saint Louis and at Cape "
            "Girardeau.",
            "00ff00",
            { "38.90,-90.45 38.90,-90.00 38.40,-90.10 38.40,-90.50 38.90,-90.45",
                "37.45,-89.70 37.45,-89.35 37.05,-89.30 37.05,-89.65 37.45,-89.70" },
            -12, 48, false, false },
        // Across the 180th meridian, west of Adak and east of Attu.
        { 5105, 49, 9, -1, "Gale Warning",
            "Gale Warning\nWest winds 35 kt with seas to 18 ft over the western Aleutians.", "dda0dd",
            { "53.20,177.50 53.20,-178.40 51.10,-178.40 51.10,177.50 53.20,177.50" }, -3, 21, false, false },
        { 5106, 68, 1, -1, "Hurricane Warning",
            "Hurricane Warning\nHurricane conditions are expected along the Gulf coast from Apalachicola to Pensacola "
            "within 36 hours.",
            "dc143c", { "30.75,-87.60 30.45,-85.40 29.65,-84.95 29.55,-85.45 30.20,-86.60 30.25,-87.60 30.75,-87.60" },
            -4, 60, false, true },
        { 5201, 63, 9, -1, "High Wind Warning",
            "High Wind Warning\nSevere gales of 9 to 10 Beaufort on the North Sea coast, gusts up to 110 km/h.",
            "daa520", { "54.95,7.90 54.95,10.10 53.40,10.10 53.40,7.00 54.20,7.00 54.95,7.90" }, -2, 16, true, false },
        { 5202, 22, 7, -1, "Dense Fog Advisory",
            "Dense Fog Advisory\nVisibility below 100 m in the Po valley until late morning.", "0x708090",
            { "45.60,8.60 45.60,12.30 44.60,12.30 44.60,9.10 45.60,8.60" }, -8, 4, true, false },
    };
    return list;
}

std::string SampleAlertMap::document(bool europe, bool usa, double utcNow)
{
    double hourStart = std::floor(utcNow / 3600.0) * 3600.0;
    std::string body = sampletext::xmlDeclaration + "<alerts>\n";
    for (const auto& area : areas()) {
        // An area's own side decides which of the two flags it heeds.
        if (area.europe ? !europe : !usa)
            continue;
        body += "<alert>";
        body += element("type", area.type);
        body += element("desc", area.description);
        for (const auto& polygon : area.polygons)
            body += element("poli", polygon);
        // At 12:30 the base is 12:00, so the tornado watch with -2 and 6 runs from 10:00 to 18:00.
        body += element("beg", isoTime(hourStart + area.beginHours * 3600.0));
        body += element("end", isoTime(hourStart + area.endHours * 3600.0));
        body += element("classID", std::to_string(area.classID));
        body += element("t", std::to_string(area.typeID));
        body += element("ID", std::to_string(area.id));
        // A negative number means the area has no such value, and the element is left out, not
        // sent empty.
        if (area.hazardID >= 0)
            body += element("IDH", std::to_string(area.hazardID));
        body += element("ct", area.colour);
        // The track is markup already, so it is appended directly; element() would escape its
        // tags.
        if (area.track)
            body += trackElement(hourStart);
        body += "</alert>\n";
    }
    return body + "</alerts>\n";
}

SampleAnswer SampleAlertMap::answer(const SampleQuery& query, double utcNow)
{
    return SampleAnswer { 200, "text/xml; charset=utf-8", document(query.flag("euro"), query.flag("usa"), utcNow) };
}

} // namespace zx
