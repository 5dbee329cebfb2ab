#pragma once

#include "settings-kit/commonView.h"

#include "controls/BTBlurredViewDelegate.h"
#include "controls/KVPopoverDelegates.h"
#include "controls/locationsPopoverDelegate.h"

#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/TableViewDelegate.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

class sLocation;

namespace zx {
class TableView;
}

// A popover that lists the saved locations so that a settings screen can
// pick one. The list type decides the rows:
//   0 every location (station screens), 1 every location with the main
//   screen's one selected, 2 "(None)" then every location (badge), 3 "(None)"
//   then the U.S., EU and follow-me locations (alerts), 4 and 5 "(Auto)" then
//   every location (widget; watch and Siri), 6 "(None)" then every location
//   (health alerts).
// A tap reports the location's unique identifier (nothing for the extra first
// row) to the delegate; the opener stores the choice and closes the popover.
class LocationsVC : public commonView,
                    public zx::TableViewDataSource,
                    public zx::TableViewDelegate,
                    public BTBlurredViewDelegate,
                    public KVPopoverContentDelegate {
public:
    // The main screen's list: every location, the shown one selected.
    static constexpr int kMainList = 1;

    explicit LocationsVC(zx::View* backgroundView);
    ~LocationsVC() override;

    int ListType() const { return m_listType; }
    void setListType(int type);
    locationsPopoverDelegate* delegate() const { return m_delegate; }
    void setDelegate(locationsPopoverDelegate* delegate) { m_delegate = delegate; }
    const std::optional<std::string>& m_pHighlightLocation() const { return m_highlight; }
    void setM_pHighlightLocation(std::optional<std::string> code) { m_highlight = std::move(code); }
    zx::TableView* m_myTableView() const { return m_table.get(); }

    // Whether the list starts with the "(None)" or "(Auto)" row.
    bool hasExtraRow() const { return m_listType >= 2 && m_listType <= 6; }
    int colorScheme() const { return m_eclColorScheme; }
    // The main list over a light screen (the light scheme, or a map): a light blur with black labels.
    bool lightRows() const { return m_eclColorScheme != 0 && m_listType == kMainList; }
    int getNumberOfRows() const;
    // The location of a row, nullptr for the extra row or past the end.
    std::shared_ptr<sLocation> locationForRow(int row) const;
    // The row the list selects when it appears, -1 for none.
    int preselectedRow() const;
    void updateSize();
    static double rowHeight();

    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    unsigned supportedInterfaceOrientations() override;

    int numberOfRowsInSection(zx::TableView&, int) override { return getNumberOfRows(); }
    double heightForRowAtIndexPath(zx::TableView&, const zx::IndexPath&) override { return rowHeight(); }
    std::shared_ptr<zx::TableViewCell> cellForRowAtIndexPath(zx::TableView&, const zx::IndexPath&) override;
    void didSelectRowAtIndexPath(zx::TableView&, const zx::IndexPath&) override;

    std::optional<zx::ImagePtr> blurImageForBlurredView(BTBlurredView&, const zx::ImagePtr& image) override;
    std::optional<int> getHardwareBlurEffectStyle() override { return lightRows() ? 1 : 2; }
    void contentOverflow(int flags) override;

private:
    std::vector<std::shared_ptr<sLocation>> listedLocations() const;

    zx::View* m_backgroundView { nullptr };
    int m_listType { 0 };
    // 0 dark rows with white text, 1 light rows with black text.
    int m_eclColorScheme { 0 };
    locationsPopoverDelegate* m_delegate { nullptr };
    std::optional<std::string> m_highlight;
    std::shared_ptr<zx::TableView> m_table;
};
