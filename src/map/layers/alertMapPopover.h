#pragma once

#include "map/layers/sAlertDetails.h"

#include "controls/BTBlurredViewDelegate.h"
#include "controls/KVPopoverDelegates.h"
#include "screen-parts/clockStatusNotify.h"

#include "platform/base/TimeZone.h"
#include "platform/ui/ViewController.h"

#include <memory>
#include <optional>
#include <vector>

class IAlertList;
namespace zx {
class ScrollView;
}

// The popover of the alerts whose areas lie under a tap on the map: their
// details become alert items of a throw-away forecast and show as the events
// panel's expandable alert cards, in a scroll view over a blurred background.
class alertMapPopover : public zx::ViewController,
                        public clockStatusNotify,
                        public KVPopoverContentDelegate,
                        public BTBlurredViewDelegate {
public:
    using Details = std::vector<std::shared_ptr<sAlertDetails>>;

    alertMapPopover(const std::string& nibName, Details alerts);
    ~alertMapPopover() override;

    const Details& m_pAlertDetails() const { return m_alerts; }
    void setM_pAlertDetails(Details alerts) { m_alerts = std::move(alerts); }
    // The zone of the location whose map was tapped: the cards tell the
    // alerts' times on its clock, not the computer's.
    void setLocationZone(std::optional<zx::TimeZone> zone) { m_locationZone = std::move(zone); }
    zx::ScrollView* scrollView() const { return m_pScrollView.get(); }
    IAlertList* alertList() const { return m_pAlertCtrl.get(); }

    void updateSize();
    void loadView() override;
    void viewDidLoad() override;
    bool shouldAutorotateToInterfaceOrientation(zx::DeviceProfile::Orientation orientation) override;
    void contentOverflow(int flags) override;
    std::optional<zx::ImagePtr> blurImageForBlurredView(BTBlurredView&, const zx::ImagePtr& image) override;
    void tapForecastButton() { }

    void statusChanged(int, const Text&) override { }
    void locationNameChanged(const Text&, const Text&, const Text&, const Text&, const Text&) override { }
    void updateCurrentLocationRequest(const Text&) override { }
    void showInfo(int) override { }
    void showNextView(int) override { }

private:
    Details m_alerts;
    std::optional<zx::TimeZone> m_locationZone;
    std::shared_ptr<zx::ScrollView> m_pScrollView;
    std::shared_ptr<IAlertList> m_pAlertCtrl;
};
