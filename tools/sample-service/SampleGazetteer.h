#pragma once

#include "sample-service/SamplePlaces.h"

#include <optional>
#include <string>
#include <vector>

namespace zx {

// The towns and cities the sample location service searches: the sample
// service's own short table of places, followed by the places of the
// gazetteer file (testdata/sample-service/gazetteer.txt). Each place gets
// stable made-up location codes at both providers; the short table's codes
// stay as they are, so that tests and fixtures that name them keep working.
class SampleGazetteer {
public:
    struct Entry {
        SamplePlace place;
        long population { 0 };
        std::string zip; // U.S. ZIP code, or ""
        std::string loweredName;
    };

    // Built from the short table and the gazetteer file, once per process.
    static const SampleGazetteer& shared();
    // The short table and the places of a gazetteer text (the file's format).
    explicit SampleGazetteer(const std::string& gazetteerText);

    const std::vector<Entry>& entries() const { return m_entries; }

    // Places whose name begins with the text (no regard to case), most
    // populous first, then places with a later word of the name (or a code)
    // that begins with it.
    // At most `limit` places.
    std::vector<const Entry*> search(const std::string& text, std::size_t limit = SIZE_MAX) const;
    // The place of a code at either provider, or of a U.S. ZIP code.
    const Entry* find(const std::string& code) const;
    // Places by distance from a position, nearest first.
    std::vector<const Entry*> nearest(double latitude, double longitude, std::size_t count) const;

    // "U.S." for "US", the English name of other ISO country codes we use.
    static std::string countryName(const std::string& isoCode);
    static std::string gazetteerFile();

private:
    void add(SamplePlace place, long population, std::string zip);

    std::vector<Entry> m_entries;
    // Indices of m_entries, most populous first.
    std::vector<std::size_t> m_byPopulation;
};

} // namespace zx
