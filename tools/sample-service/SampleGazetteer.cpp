/*
 * Holds the searchable list of places and answers look-ups by text, code and position. The
 * constructor loads the short table first, then merges or appends the lines of the gazetteer text,
 * and last builds an index by population that search walks. Nothing changes the list after that,
 * so the entry pointers the look-ups return stay valid as long as the gazetteer itself. The
 * made-up codes depend on the order of loading, so the order of the lines in the file matters.
 */
#include "sample-service/SampleGazetteer.h"

#include "sample-service/SampleService.h"
#include "sample-service/SampleText.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>

namespace zx {

namespace {

    using sampletext::lowered;

    // Splits at each bar and keeps empty fields, so that positions stay fixed: "a||b" gives "a",
    // "" and "b". A line with n bars gives n + 1 fields, and an empty line gives one empty field.
    std::vector<std::string> fields(const std::string& line)
    {
        std::vector<std::string> out;
        std::size_t start = 0;
        while (true) {
            auto bar = line.find('|', start);
            out.push_back(line.substr(start, bar == std::string::npos ? std::string::npos : bar - start));
            if (bar == std::string::npos)
                return out;
            start = bar + 1;
        }
    }

    // A file that can't be opened gives an empty string and no error, which leaves the gazetteer
    // with the short table alone. Binary mode keeps carriage returns on every platform; the
    // constructor strips them.
    std::string readFile(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }

    // Population of the short table's places, which carries none.
    constexpr long unknownPopulation = 100000;

} // namespace

// A code that is not in the table comes back unchanged, so a place still has some country text.
// The constructor compares this result with the country of the short table's places, so a name
// changed here must be changed there too, or the two entries of a place no longer merge.
std::string SampleGazetteer::countryName(const std::string& isoCode)
{
    static const std::map<std::string, std::string> names {
        { "US", "U.S." },
        { "CA", "Canada" },
        { "MX", "Mexico" },
        { "GT", "Guatemala" },
        { "SV", "El Salvador" },
        { "HN", "Honduras" },
        { "NI", "Nicaragua" },
        { "CR", "Costa Rica" },
        { "PA", "Panama" },
        { "BZ", "Belize" },
        { "CU", "Cuba" },
        { "JM", "Jamaica" },
        { "HT", "Haiti" },
        { "DO", "Dominican Republic" },
        { "PR", "Puerto Rico" },
        { "BS", "Bahamas" },
        { "BB", "Barbados" },
        { "TT", "Trinidad and Tobago" },
        { "LC", "Saint Lucia" },
        { "GD", "Grenada" },
        { "CW", "Curacao" },
        { "AW", "Aruba" },
        { "MQ", "Martinique" },
        { "GP", "Guadeloupe" },
        { "BM", "Bermuda" },
        { "BR", "Brazil" },
        { "AR", "Argentina" },
        { "CL", "Chile" },
        { "PE", "Peru" },
        { "CO", "Colombia" },
        { "VE", "Venezuela" },
        { "EC", "Ecuador" },
        { "BO", "Bolivia" },
        { "PY", "Paraguay" },
        { "UY", "Uruguay" },
        { "GY", "Guyana" },
        { "SR", "Suriname" },
        { "GF", "French Guiana" },
        { "FK", "Falkland Islands" },
        { "GB", "United Kingdom" },
        { "JE", "Jersey" },
        { "GG", "Guernsey" },
        { "IM", "Isle of Man" },
        { "IE", "Ireland" },
        { "FR", "France" },
        { "MC", "Monaco" },
        { "BE", "Belgium" },
        { "NL", "Netherlands" },
        { "LU", "Luxembourg" },
        { "DE", "Germany" },
        { "CH", "Switzerland" },
        { "LI", "Liechtenstein" },
        { "AT", "Austria" },
        { "ES", "Spain" },
        { "AD", "Andorra" },
        { "GI", "Gibraltar" },
        { "PT", "Portugal" },
        { "IT", "Italy" },
        { "SM", "San Marino" },
        { "VA", "Vatican City" },
        { "MT", "Malta" },
        { "DK", "Denmark" },
        { "FO", "Faroe Islands" },
        { "GL", "Greenland" },
        { "IS", "Iceland" },
        { "NO", "Norway" },
        { "SJ", "Svalbard" },
        { "SE", "Sweden" },
        { "FI", "Finland" },
        { "AX", "Aland Islands" },
        { "EE", "Estonia" },
        { "LV", "Latvia" },
        { "LT", "Lithuania" },
        { "PL", "Poland" },
        { "CZ", "Czech Republic" },
        { "SK", "Slovakia" },
        { "HU", "Hungary" },
        { "SI", "Slovenia" },
        { "HR", "Croatia" },
        { "BA", "Bosnia and Herzegovina" },
        { "RS", "Serbia" },
        { "ME", "Montenegro" },
        { "XK", "Kosovo" },
        { "MK", "North Macedonia" },
        { "AL", "Albania" },
        { "GR", "Greece" },
        { "CY", "Cyprus" },
        { "BG", "Bulgaria" },
        { "RO", "Romania" },
        { "MD", "Moldova" },
        { "UA", "Ukraine" },
        { "BY", "Belarus" },
        { "RU", "Russia" },
        { "TR", "Turkey" },
        { "GE", "Georgia" },
        { "AM", "Armenia" },
        { "AZ", "Azerbaijan" },
        { "JP", "Japan" },
        { "KR", "South Korea" },
        { "KP", "North Korea" },
        { "CN", "China" },
        { "HK", "Hong Kong" },
        { "MO", "Macau" },
        { "TW", "Taiwan" },
        { "MN", "Mongolia" },
        { "VN", "Vietnam" },
        { "TH", "Thailand" },
        { "LA", "Laos" },
        { "KH", "Cambodia" },
        { "MM", "Myanmar" },
        { "MY", "Malaysia" },
        { "SG", "Singapore" },
        { "BN", "Brunei" },
        { "ID", "Indonesia" },
        { "TL", "Timor-Leste" },
        { "PH", "Philippines" },
        { "IN", "India" },
        { "PK", "Pakistan" },
        { "BD", "Bangladesh" },
        { "NP", "Nepal" },
        { "BT", "Bhutan" },
        { "LK", "Sri Lanka" },
        { "MV", "Maldives" },
        { "AF", "Afghanistan" },
        { "IR", "Iran" },
        { "IQ", "Iraq" },
        { "SY", "Syria" },
        { "LB", "Lebanon" },
        { "JO", "Jordan" },
        { "IL", "Israel" },
        { "PS", "Palestine" },
        { "SA", "Saudi Arabia" },
        { "AE", "United Arab Emirates" },
        { "QA", "Qatar" },
        { "BH", "Bahrain" },
        { "KW", "Kuwait" },
        { "OM", "Oman" },
        { "YE", "Yemen" },
        { "UZ", "Uzbekistan" },
        { "KZ", "Kazakhstan" },
        { "KG", "Kyrgyzstan" },
        { "TJ", "Tajikistan" },
        { "TM", "Turkmenistan" },
        { "EG", "Egypt" },
        { "LY", "Libya" },
        { "TN", "Tunisia" },
        { "DZ", "Algeria" },
        { "MA", "Morocco" },
        { "EH", "Western Sahara" },
        { "MR", "Mauritania" },
        { "SN", "Senegal" },
        { "GM", "Gambia" },
        { "GW", "Guinea-Bissau" },
        { "GN", "Guinea" },
        { "SL", "Sierra Leone" },
        { "LR", "Liberia" },
        { "CI", "Ivory Coast" },
        { "GH", "Ghana" },
        { "TG", "Togo" },
        { "BJ", "Benin" },
        { "NG", "Nigeria" },
        { "BF", "Burkina Faso" },
        { "ML", "Mali" },
        { "NE", "Niger" },
        { "TD", "Chad" },
        { "CM", "Cameroon" },
        { "CF", "Central African Republic" },
        { "GQ", "Equatorial Guinea" },
        { "GA", "Gabon" },
        { "ST", "Sao Tome and Principe" },
        { "CG", "Republic of the Congo" },
        { "CD", "DR Congo" },
        { "AO", "Angola" },
        { "SD", "Sudan" },
        { "SS", "South Sudan" },
        { "ET", "Ethiopia" },
        { "ER", "Eritrea" },
        { "DJ", "Djibouti" },
        { "SO", "Somalia" },
        { "KE", "Kenya" },
        { "UG", "Uganda" },
        { "RW", "Rwanda" },
        { "BI", "Burundi" },
        { "TZ", "Tanzania" },
        { "ZM", "Zambia" },
        { "MW", "Malawi" },
        { "ZW", "Zimbabwe" },
        { "MZ", "Mozambique" },
        { "MG", "Madagascar" },
        { "MU", "Mauritius" },
        { "SC", "Seychelles" },
        { "KM", "Comoros" },
        { "RE", "Reunion" },
        { "YT", "Mayotte" },
        { "NA", "Namibia" },
        { "BW", "Botswana" },
        { "ZA", "South Africa" },
        { "LS", "Lesotho" },
        { "SZ", "Eswatini" },
        { "CV", "Cape Verde" },
        { "AU", "Australia" },
        { "NZ", "New Zealand" },
        { "PG", "Papua New Guinea" },
        { "FJ", "Fiji" },
        { "NC", "New Caledonia" },
        { "VU", "Vanuatu" },
        { "SB", "Solomon Islands" },
        { "WS", "Samoa" },
        { "TO", "Tonga" },
        { "PF", "French Polynesia" },
        { "GU", "Guam" },
        { "MP", "Northern Mariana Islands" },
        { "KI", "Kiribati" },
        { "MH", "Marshall Islands" },
        { "FM", "Micronesia" },
        { "PW", "Palau" },
        { "TV", "Tuvalu" },
        { "NR", "Nauru" },
        { "AS", "American Samoa" },
        { "CK", "Cook Islands" },
        { "PN", "Pitcairn Islands" },
        { "SH", "Saint Helena" },
    };
    auto it = names.find(isoCode);
    return it == names.end() ? isoCode : it->second;
}

std::string SampleGazetteer::gazetteerFile()
{
    return SampleService::testdataDirectory() + "/sample-service/gazetteer.txt";
}

const SampleGazetteer& SampleGazetteer::shared()
{
    // A local static is set up on the first call, once even when several threads arrive together.
    // The file is read only then, so later edits to it don't show until the process restarts.
    static const SampleGazetteer gazetteer(readFile(gazetteerFile()));
    return gazetteer;
}

SampleGazetteer::SampleGazetteer(const std::string& gazetteerText)
{
    // The short table goes in first: its places get the lowest positions, which decides ties in
    // find and in the order by population.
    for (auto& place : SamplePlaces::known())
        add(place, unknownPopulation, {});
    // Marks the end of the short table's entries. Lines of the text are matched only against those
    // before it, so two towns of the same name within the text both stay.
    std::size_t builtIn = m_entries.size();

    std::map<std::string, int> nextNumber; // per code prefix
    std::istringstream lines(gazetteerText);
    std::string line;
    while (std::getline(lines, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.empty() || line[0] == '#')
            continue;
        auto f = fields(line);
        // The fields are name, state, country code, latitude, longitude, population and an
        // optional ZIP code. A line with fewer than six, without a name or with a country code
        // that isn't two characters long is passed over silently.
        if (f.size() < 6 || f[0].empty() || f[2].size() != 2)
            continue;
        SamplePlace place;
        place.name = f[0];
        place.country = countryName(f[2]);
        // Only U.S. places keep the second field as their state; elsewhere it is dropped.
        place.state = f[2] == "US" ? f[1] : std::string();
        place.latitude = std::atof(f[3].c_str());
        place.longitude = std::atof(f[4].c_str());
        // The offset is estimated from the longitude, one hour for each 15 degrees, and is a whole
        // number of hours without daylight saving time. A longitude of -74 gives -4.93, rounded to
        // -5, so -300 minutes.
        place.gmtMinutes = static_cast<int>(std::lround(place.longitude / 15.0)) * 60;
        long population = std::atol(f[5].c_str());
        std::string zip = f.size() > 6 ? f[6] : std::string();

        // The short table's own entry of a place keeps its codes; it takes the
        // gazetteer's population and ZIP code.
        auto same = std::find_if(m_entries.begin(), m_entries.begin() + static_cast<long>(builtIn),
            [&](const Entry& e) { return e.place.name == place.name && e.place.country == place.country; });
        // The bound is computed afresh for each line, because add can reallocate the vector and
        // make older iterators invalid.
        if (same != m_entries.begin() + static_cast<long>(builtIn)) {
            same->population = population;
            // A ZIP code already taken from an earlier matching line stays, while the population
            // is replaced by each match.
            if (same->zip.empty())
                same->zip = zip;
            // Leaving here, before a number is drawn, means that merged places use up none of the
            // made-up codes.
            continue;
        }
        // U.S. codes carry the first two letters of the state, other countries "XX" in their
        // place: "USTX" or "FRXX".
        std::string prefix = f[2] == "US" ? "US" + f[1].substr(0, 2) : f[2] + "XX";
        // Each prefix counts on its own from 5000, so the first Texas line gets USTX5000 and the
        // next USTX5001. A line inserted in the middle of the file therefore shifts the codes of
        // the later ones with the same prefix.
        int number = 5000 + nextNumber[prefix]++;
        char code[16];
        // The remainder holds the number to four digits, so 9999 is followed by 0000.
        std::snprintf(code, sizeof code, "%s%04d", prefix.c_str(), number % 10000);
        place.code = code;
        char foreca[16];
        // Uses the position the entry is about to take, padded to eight digits, so this must run
        // before add. At position 250 the code is 100800000250.
        std::snprintf(foreca, sizeof foreca, "1008%08zu", m_entries.size());
        place.codeForeca = foreca;
        add(std::move(place), population, std::move(zip));
    }

    // Sorting indices leaves the entries in loading order, which find relies on to prefer the
    // short table. This has to come after the last add, as search sees only what the index lists.
    m_byPopulation.resize(m_entries.size());
    for (std::size_t i = 0; i < m_entries.size(); ++i)
        m_byPopulation[i] = i;
    // Stable, so places with the same population keep their loading order and searches give the
    // same list each time.
    std::stable_sort(m_byPopulation.begin(), m_byPopulation.end(),
        [this](std::size_t a, std::size_t b) { return m_entries[a].population > m_entries[b].population; });
}

void SampleGazetteer::add(SamplePlace place, long population, std::string zip)
{
    Entry entry;
    // Taken before the place is moved into the entry, since its name can't be relied on after the
    // move. Kept with the entry so that a search needn't lower each name again.
    entry.loweredName = lowered(place.name);
    entry.place = std::move(place);
    entry.population = population;
    entry.zip = std::move(zip);
    m_entries.push_back(std::move(entry));
}

// Works in two passes over the population index, so that each match on the start of a name comes
// before each match on a later word or a code, however large the places. Both passes stop at the
// limit, and a limit of 0 returns nothing.
std::vector<const SampleGazetteer::Entry*> SampleGazetteer::search(const std::string& text, std::size_t limit) const
{
    std::string needle = lowered(text);
    std::vector<const Entry*> found;
    for (std::size_t index : m_byPopulation) {
        if (found.size() >= limit)
            return found;
        const Entry& entry = m_entries[index];
        // A name shorter than the needle compares as different, so no length check is needed.
        if (entry.loweredName.compare(0, needle.size(), needle) == 0)
            found.push_back(&entry);
    }
    // An empty text matches each name in the first pass, so the list already holds all places up
    // to the limit, by population.
    if (needle.empty())
        return found;
    // Then places with a later word of the name, or a code, that begins with it.
    for (std::size_t index : m_byPopulation) {
        if (found.size() >= limit)
            return found;
        const Entry& entry = m_entries[index];
        // Already listed by the first pass; without this check the place would appear twice.
        if (entry.loweredName.compare(0, needle.size(), needle) == 0)
            continue;
        bool wordMatch = false;
        // Tries the text after each space or hyphen: for "york", the space in "new york" is at 3
        // and the comparison starts at 4. A needle may run on over several words, so "york c"
        // finds "new york city". A separator at the very end is harmless, because comparing from
        // the end of a string is allowed.
        for (auto space = entry.loweredName.find_first_of(" -"); space != std::string::npos && !wordMatch;
             space = entry.loweredName.find_first_of(" -", space + 1))
            wordMatch = entry.loweredName.compare(space + 1, needle.size(), needle) == 0;
        // Codes are stored in capitals, at least those made here, so they are lowered to meet the
        // needle: "ustx" lists the Texas places. Codes of the second provider and ZIP codes are
        // not searched; find handles those.
        if (wordMatch || lowered(entry.place.code).compare(0, needle.size(), needle) == 0)
            found.push_back(&entry);
    }
    return found;
}

// Compares exactly, capitals included, and returns the first match in loading order, or null when
// there is none. It walks the whole list, as there is no index by code.
const SampleGazetteer::Entry* SampleGazetteer::find(const std::string& code) const
{
    // Places without a ZIP code store an empty one, so an empty code would otherwise match the
    // first of them.
    if (code.empty())
        return nullptr;
    for (auto& entry : m_entries) {
        if (entry.place.code == code || entry.place.codeForeca == code || entry.zip == code)
            return &entry;
    }
    return nullptr;
}

// Measures the distance to every entry, then orders only as many as are asked for. Distances are
// worked out once per entry and stored, not again in each comparison.
std::vector<const SampleGazetteer::Entry*> SampleGazetteer::nearest(
    double latitude, double longitude, std::size_t count) const
{
    std::vector<std::pair<double, const Entry*>> byDistance;
    byDistance.reserve(m_entries.size());
    for (auto& entry : m_entries)
        byDistance.emplace_back(
            SamplePlaces::distanceKm(latitude, longitude, entry.place.latitude, entry.place.longitude), &entry);
    // A count above the number of places would put the middle iterator of partial_sort past the
    // end, so it is cut down first; the caller then gets all places.
    count = std::min(count, byDistance.size());
    // Looks at the distance alone, so the order of places equally far away is not defined.
    std::partial_sort(byDistance.begin(), byDistance.begin() + static_cast<long>(count), byDistance.end(),
        [](auto& a, auto& b) { return a.first < b.first; });
    std::vector<const Entry*> out;
    for (std::size_t i = 0; i < count; ++i)
        out.push_back(byDistance[i].second);
    return out;
}

} // namespace zx
