#pragma once

#include "locations/XPGeoNamesLookup.h"
#include "locations/XPGeoNamesSearchControllerDelegate.h"

#include "controls/PaneAlertViewDelegate.h"
#include "settings-kit/commonView.h"
#include "settings/sLocation.h"

#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <string>

class PaneAlertView;

// The base of every screen that opens the place or station search and turns
// the chosen record into saved locations: one location, or (when a place has a
// code at both providers) the provider the user picks in a dialog, or both.
class commonGeosearchView : public commonView,
                            public XPGeoNamesSearchControllerDelegate,
                            public XPGeoNamesLookupDelegate,
                            public PaneAlertViewDelegate {
public:
    static constexpr double kNoCoordinate = std::numeric_limits<double>::infinity();
    static constexpr int kProviderDialogTag = 955;

    commonGeosearchView();
    explicit commonGeosearchView(std::string layoutName);
    ~commonGeosearchView() override;

    // Forgets the pending result (the side menu lives on between searches).
    void prepareForLocationSearch();

    // Whether a code from a reply may become a saved location's code: letters,
    // digits and ". _ - : ; , +", no "..", at most 64 characters.
    static bool isAcceptableCode(const std::string& code);

    // XPGeoNamesSearchControllerDelegate
    std::string geoNamesUserIDForSearchController(XPGeoNamesSearchController& screen) override;
    void geoNamesSearchController(
        XPGeoNamesSearchController* screen, const std::optional<GeoNameRecord>& result) override;
    int m_eltOverrideLocationType() const override { return m_overrideType; }
    void setM_eltOverrideLocationType(int type) { m_overrideType = type; }

    // PaneAlertViewDelegate: the provider dialog's answer.
    void alertViewDidDismissWithButtonIndex(PaneAlertView& dialog, int index) override;

    // Closes the screen: pops to the root of its navigation stack, or dismisses it.
    virtual void done();
    // A screen that takes the made location itself (station screens) answers
    // true; the base saves it instead.
    virtual bool locationSelected(const std::shared_ptr<sLocation>& location) { return false; }

    const std::optional<std::string>& m_strCode1() const { return m_code1; }
    void setM_strCode1(std::optional<std::string> code) { m_code1 = std::move(code); }
    const std::optional<std::string>& m_strCode2() const { return m_code2; }
    void setM_strCode2(std::optional<std::string> code) { m_code2 = std::move(code); }
    const std::optional<std::string>& m_strName() const { return m_name; }
    void setM_strName(std::optional<std::string> name) { m_name = std::move(name); }
    double m_dCustomLat() const { return m_lat; }
    double m_dCustomLon() const { return m_lon; }
    std::int32_t m_eltLocationType() const { return m_locationType; }
    void setM_eltLocationType(std::int32_t type) { m_locationType = type; }
    bool m_blLocationWasAdded() const { return m_locationWasAdded; }
    void setM_blLocationWasAdded(bool added) { m_locationWasAdded = added; }
    bool m_blReturnToCurrentPage { false };

    // The provider dialog while it is open.
    PaneAlertView* providerDialog() const { return m_providerDialog.get(); }

protected:
    // Opens the provider choice of Add City's "Follow Me" and of a place with
    // two codes; buttons are added by the caller.
    std::shared_ptr<PaneAlertView> makeProviderDialog(int tag);
    static std::string providerTitle(int provider);
    void closeProviderDialog();

private:
    void clearPending();
    void saveSingleLocation();
    void askForProvider();
    void answerProviderDialog(int index);
    std::shared_ptr<sLocation> makeLocation(const std::string& code, const std::string& name) const;

    std::optional<std::string> m_code1;
    std::optional<std::string> m_code2;
    std::optional<std::string> m_name;
    double m_lat { kNoCoordinate };
    double m_lon { kNoCoordinate };
    std::int32_t m_locationType { 0 };
    int m_overrideType { -1 };
    bool m_locationWasAdded { false };
    std::shared_ptr<PaneAlertView> m_providerDialog;
};
