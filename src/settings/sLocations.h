#pragma once

#include "settings/sLocation.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

// The ordered list of saved locations and its text form: "<sl>", the record line
// of every location in order, "</sl>". Reading the text keeps only whole records
// (ended by "/>") with a code: a list cut short loses its last, partial record
// rather than keeping a location without its name and flags. Indexes are 0-based; an index outside the
// list is ignored by every operation. The list takes no lock of its own: the
// settings store reaches it only under the store's lock.
class sLocations {
public:
    using Location = std::shared_ptr<sLocation>;
    using Text = sLocation::Text;

    int count() const { return static_cast<int>(m_arrLocations.size()); }

    void setAsXMLString(const Text& text);
    std::string getAsXMLString() const;

    Location getLocation(int index) const;
    int getLocationIndex(const Text& codeOrGUID) const;
    int getPositionForLocation(const Text& codeOrGUID) const;

    int countUSLocations() const;
    Location getUSLocation(int n) const;
    int countUSLocationsAndFollowBy() const;
    Location getUSLocationAndFollowBy(int n) const;

    // False, and nothing added, for no location or one without a usable code.
    bool addLocation(Location location);
    void deleteLocation(int index);
    void reorderLocations(int from, int to);
    // A code that is not usable (sLocation::isUsableCode) leaves the old one.
    void replaceCodeForLocation(int index, const std::string& code);
    bool renameLocation(int index, const Text& name);

    bool getBadgeForLocation(int index) const;
    bool getWidgetForLocation(int index) const;
    bool getPushAlertForLocation(int index) const;
    void setBadgeForLocation(int index, bool badge);
    void setPushAlertForLocation(int index, bool alert);
    void setPushAlertForLocationEx(int index, int slot, bool alert);
    void setWidgetForLocation(int index, bool widget);
    void setWatchForLocation(int index, bool watch);
    void setPressureAlertForLocation(int index, bool alert);

    Text getRadarRegionForLocation(int index) const;
    void setRadarRegionForLocation(int index, const Text& region);

    // Marks the stored forecast of every follow-me location as stale through the
    // hook the program hands the list (Hooks::invalidateLocation).
    void invalidateCurrentLocation() const;
    int getCurrentLocationIndex() const;
    bool hasFollowByLocations() const;

    bool m_blDirty() const { return m_blDirtyFlag; }
    void setM_blDirty(bool dirty) { m_blDirtyFlag = dirty; }

    // Searches in list order for the first location with a flag (or alert slot).
    Location findFirst(const std::function<bool(const sLocation&)>& test) const;
    int findFirstIndex(const std::function<bool(const sLocation&)>& test) const;
    Location getLocationWithPushAlertEx(int slot) const;

    const std::vector<Location>& locations() const { return m_arrLocations; }

    using InvalidateLocationHook = std::function<void(const std::string& code)>;
    // What the program hands the list (zx::AppContext).
    struct Hooks {
        InvalidateLocationHook invalidateLocation;
    };

private:
    bool inRange(int index) const { return index >= 0 && index < count(); }
    void setExclusive(int index, bool value, void (sLocation::*setter)(bool));

    std::vector<Location> m_arrLocations;
    bool m_blDirtyFlag { false };
};
