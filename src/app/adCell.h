#pragma once

#include "app/adSlideShow.h"

#include "platform/ui/TableViewCell.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class cfgService;

// The promotion row: a slide show of two of our other applications,
// showing only pictures of those not yet on the device, and opening the
// store page of the application whose picture is tapped.
class adCell : public zx::TableViewCell {
public:
    // Whether the system can open a URL scheme (an installed application answers it).
    using InstalledTest = std::function<bool(const std::string& scheme)>;
    // Opens the store page of a store identifier.
    using StoreOpener = std::function<void(long storeId)>;

    adCell(std::string reuseIdentifier, std::shared_ptr<cfgService> cfg, InstalledTest installed = {},
        StoreOpener openStore = {});
    ~adCell() override;

    // The pictures shown for which of the two applications are installed.
    static std::vector<std::string> picturesFor(bool firstInstalled, bool secondInstalled);
    // The store identifier a tap on a picture opens (none: the second application's).
    static long storeIdForPicture(cfgService& cfg, const std::string* name);

    adSlideShow* m_pAdSlideShow() const { return m_slideShow.get(); }

protected:
    void layoutSubviews() override;

private:
    std::shared_ptr<cfgService> m_cfg;
    std::shared_ptr<adSlideShow> m_slideShow;
    StoreOpener m_openStore;
};
