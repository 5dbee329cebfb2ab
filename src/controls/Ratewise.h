#pragma once

#include "controls/BTBlurredViewDelegate.h"
#include "controls/PaneAlertViewDelegate.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/net/Reachability.h"
#include "platform/runtime/TaskGroup.h"

#include <memory>
#include <string>

class PaneAlertView;

// Counts the launches of each version of the application and, once a version
// has been used often enough, asks once for a store rating. Also opens the
// store's rating page of this or another of the maker's applications. Its
// counters live in the application's standard user defaults.
class Ratewise : public PaneAlertViewDelegate, public BTBlurredViewDelegate {
public:
    // This application's own store id.
    static constexpr long kAppStoreID = 918273645;
    static constexpr const char* kApplicationName = "Zephyrix HD";
    static constexpr const char* kWillResignActiveNotification = "UIApplicationWillResignActiveNotification";

    static constexpr const char* kCurrentVersion = "kRatewiseCurrentVersion";
    static constexpr const char* kFirstUseDate = "kRatewiseFirstUseDate";
    static constexpr const char* kUseCount = "kRatewiseUseCount";
    static constexpr const char* kSignificantEventCount = "kRatewiseSignificantEventCount";
    static constexpr const char* kRatedCurrentVersion = "kRatewiseRatedCurrentVersion";
    static constexpr const char* kDeclinedToRate = "kRatewiseDeclinedToRate";
    static constexpr const char* kReminderRequestDate = "kRatewiseReminderRequestDate";

    static constexpr int kUsesUntilPrompt = 5;
    static constexpr double kDaysUntilPrompt = 0;
    static constexpr double kTimeBeforeReminding = 259200;

    Ratewise();
    ~Ratewise() override;
    Ratewise(const Ratewise&) = delete;
    Ratewise& operator=(const Ratewise&) = delete;
    static Ratewise& sharedInstance();

    // Counts one use on a thread of its own and, when asked and due, shows the prompt on the main thread.
    static void appLaunched(bool canPromptForRating);
    // Waits until the counting threads started so far have finished (tests, orderly shutdown).
    static bool waitForPendingLaunches(double timeoutSeconds);
    static void rateApp();
    static void rateAppEx(long storeID);
    static void pauseAd() { }
    static void resumeAd() { }
    static void appWillResignActive();

    static std::string getAppVer();
    static void incrementUseCount();
    static bool ratingConditionsHaveBeenMet();
    static bool connectedToNetwork();
    // The link rateAppEx opens for a store id.
    static std::string ratingLinkForStoreID(long storeID);
    // What the program hands the prompt (zx::AppContext): where the network
    // check gets its flags; without a probe, the system's.
    struct Hooks {
        zx::Reachability::Probe reachabilityProbe;
    };

    void showRatingAlert();
    PaneAlertView* ratingAlert() const { return m_ratingAlert.get(); }

    // PaneAlertViewDelegate.
    void alertViewClickedButtonAtIndex(PaneAlertView& alert, int index) override;
    void alertViewDidDismissWithButtonIndex(PaneAlertView& alert, int index) override;
    // BTBlurredViewDelegate: the extra-light look.
    std::optional<zx::ImagePtr> blurImageForBlurredView(BTBlurredView&, const zx::ImagePtr& image) override;
    std::optional<int> getHardwareBlurEffectStyle() override { return 0; }

private:
    std::shared_ptr<PaneAlertView> m_ratingAlert;
    zx::ObserverToken m_resignObserver { 0 };
    zx::TaskGroup m_launchCounting { "Ratewise" };
};
