/*
 * Counts launches per version in the user defaults and decides from those counters when to ask for
 * a rating. appLaunched does the counting and checking on a worker, then replies on the main
 * thread, where the alert is built. The answer comes back through the alert's delegate calls:
 * button 0 stores a refusal, button 1 marks the version as rated and opens the store page. Both
 * flags silence the prompt until incrementUseCount sees a different version and resets them.
 */
#include "controls/Ratewise.h"

#include "controls/PaneAlertView.h"

#include "i18n/CTessalyLanguage.h"
#include "settings/cfgService.h"

#include "platform/base/Clock.h"
#include "platform/base/DeviceProfile.h"
#include "platform/base/Format.h"
#include "platform/base/Log.h"
#include "platform/base/NoDestructor.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/runtime/AppContext.h"
#include "platform/runtime/Application.h"
#include "platform/runtime/PostTask.h"
#include "platform/ui/Window.h"

#include <cstdint>

using namespace zx;

namespace {

// This English text is also the key handed to translateFrom, so a change here has to be matched in
// the translations. The "%@" takes the application's name.
constexpr const char* kRatingMessage
    = "We're so happy to hear that you love %@! It'd be really helpful if you rated us. "
      "Thanks for your support!";

std::shared_ptr<UserDefaults> defaults()
{
    return UserDefaults::standard();
}

// The search resumes behind the inserted text, so a replacement that contains the searched text,
// such as "!" to "!\n", does not loop. The searched text must not be empty.
void replaceAll(std::string& text, const std::string& what, const std::string& with)
{
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + with.size()))
        text.replace(at, what.size(), with);
}

// Adds a line break after every "!", which the system's own dialogs leave to the text.
std::string withBreaksAfterExclamations(std::string text)
{
    replaceAll(text, "!", "!\n");
    return text;
}

}

Ratewise::Ratewise()
{
    // The handler captures nothing and goes through the shared instance, so it holds no pointer to
    // the object being built here.
    m_resignObserver = NotificationCenter::defaultCenter().addObserver(
        kWillResignActiveNotification, nullptr, [](const Notification&) { Ratewise::appWillResignActive(); });
}

Ratewise::~Ratewise()
{
    // Waits for the counting work before the members it belongs to are torn down.
    m_launchCounting.stopAndWait();
    NotificationCenter::defaultCenter().removeObserver(m_resignObserver);
}

Ratewise& Ratewise::sharedInstance()
{
    // Made once, under the static's own lock. Never destroyed: its counting
    // worker may still run while the process exits, until the program's end
    // stops it.
    static NoDestructor<Ratewise> instance;
    return *instance;
}

// Joins version and build into the key that separates one version's counters from another's: "3.1"
// and "40" give "3.1.40". If either is empty, the build alone is returned.
std::string Ratewise::getAppVer()
{
    std::string version = cfgService::getAppVersion();
    std::string build = cfgService::getAppBuild();
    if (version.empty() || build.empty())
        return build;
    return zx::format("%@.%@", version, build);
}

void Ratewise::incrementUseCount()
{
    auto store = defaults();
    std::string version = getAppVer();
    auto stored = store->object(kCurrentVersion);
    std::string trackingVersion = stored ? store->string(kCurrentVersion) : std::string();
    // On the very first launch the current version is adopted as the tracked one, so the branch
    // below counts this launch as use 1 without resetting the flags.
    if (!stored) {
        store->setString(kCurrentVersion, version);
        trackingVersion = version;
    }
    if (trackingVersion == version) {
        // A date of 0 means that no first use has been recorded yet.
        if (store->real(kFirstUseDate) == 0)
            store->setReal(kFirstUseDate, Clock::timeNow());
        auto uses = static_cast<std::int32_t>(store->integer(kUseCount));
        // The addition is done unsigned because signed overflow is undefined; 2147483647 wraps to
        // the lowest negative value instead.
        store->setInteger(kUseCount, static_cast<std::int32_t>(static_cast<std::uint32_t>(uses) + 1));
    } else {
        // Another version starts afresh: this launch is its use 1, and an earlier refusal or
        // rating no longer counts.
        store->setString(kCurrentVersion, version);
        store->setReal(kFirstUseDate, Clock::timeNow());
        store->setInteger(kUseCount, 1);
        store->setInteger(kSignificantEventCount, 0);
        store->setBoolean(kRatedCurrentVersion, false);
        store->setBoolean(kDeclinedToRate, false);
        store->setReal(kReminderRequestDate, 0);
    }
    store->synchronize();
}

bool Ratewise::ratingConditionsHaveBeenMet()
{
    auto store = defaults();
    double now = Clock::timeNow();
    // With kDaysUntilPrompt at 0 this holds back the prompt only when the clock reads earlier than
    // the stored first use.
    if (now - store->real(kFirstUseDate) < kDaysUntilPrompt * 86400)
        return false;
    // The current launch is already in the count, so 4 is too few and the fifth launch passes.
    if (store->integer(kUseCount) < kUsesUntilPrompt)
        return false;
    if (store->integer(kSignificantEventCount) < 0)
        return false;
    if (store->boolean(kDeclinedToRate) || store->boolean(kRatedCurrentVersion))
        return false;
    // 259200 seconds are three days. A stored date of 0 lies so far back that it delays nothing.
    return now - store->real(kReminderRequestDate) >= kTimeBeforeReminding;
}

bool Ratewise::connectedToNetwork()
{
    auto probe = zx::appHook(&Hooks::reachabilityProbe);
    Reachability reachability(probe ? probe : Reachability::systemProbe());
    Reachability::Flags flags = reachability.currentFlags();
    // Bit 0 marks a route that comes up on demand; bit 1 a reachable address.
    bool transient = (flags & 1u) != 0;
    bool reachable = (flags & Reachability::Reachable) != 0;
    bool needsConnection = (flags & Reachability::ConnectionRequired) != 0;
    // An address that still needs a connection counts as offline, unless the on-demand bit is set
    // as well.
    return transient || (reachable && !needsConnection);
}

void Ratewise::appLaunched(bool canPromptForRating)
{
    // Lives as long as the program: nothing to drop a reply for.
    zx::postTaskAndReplyWithResult(
        zx::kUnowned,
        [canPromptForRating] {
            // Counting comes first, so a launch is recorded even when prompting is not allowed.
            // The network is probed last, and only when a prompt is otherwise due.
            incrementUseCount();
            return canPromptForRating && ratingConditionsHaveBeenMet() && connectedToNetwork();
        },
        [](bool prompt) {
            if (prompt)
                sharedInstance().showRatingAlert();
        },
        sharedInstance().m_launchCounting);
}

bool Ratewise::waitForPendingLaunches(double timeoutSeconds)
{
    // Covers the counting work alone. The reply that shows the alert still has to run on the main
    // thread afterwards.
    return sharedInstance().m_launchCounting.waitUntilIdle(timeoutSeconds);
}

void Ratewise::showRatingAlert()
{
    pauseAd();
    auto language = CTessalyLanguage::sharedLanguage();
    std::string title = language->translateFrom("Thank You");
    std::string english = kRatingMessage;
    // Translated before any line breaks go in, since the lookup needs the unchanged English text.
    // Both texts then get the same breaks and are passed on as a pair.
    std::string translated = language->translateFrom(english);
    if (DeviceProfile::isSystemVersionAtLeast(9.0)) {
        english = withBreaksAfterExclamations(english);
        translated = withBreaksAfterExclamations(translated);
    }
    std::string message = formatTranslated(translated, english, std::string(kApplicationName));

    // An alert still on screen is replaced. Index -1 matches neither button, so no answer is
    // stored for it.
    if (m_ratingAlert && m_ratingAlert->isVisible())
        m_ratingAlert->dismissWithClickedButtonIndex(-1, false);
    auto alert = std::make_shared<PaneAlertView>(title, message, this);
    alert->setButtonStyle(1);
    if (!DeviceProfile::isSystemVersionAtLeast(9.0)) {
        Window* key = Window::keyWindow();
        if (key && !key->subviews().empty())
            alert->setBackgroundView(key->subviews().back().get());
    }
    alert->setM_ebsStyle(1);
    alert->setDelegateBlurredView(this);
    alert->setM_blScaleButtons(true);
    // The order of these two calls fixes the indices that alertViewClickedButtonAtIndex tests: 0
    // refuses, 1 rates.
    alert->addButtonWithTitle(language->translateFrom("No, Thanks"));
    alert->addButtonWithTitle(language->translateFrom("Rate now!"));
    alert->setCancelButtonIndex(0);
    alert->setStyle(0);
    alert->setButtonLayout(1);
    // Kept before showing, so that appWillResignActive and the dismissal callback can find the
    // alert.
    m_ratingAlert = alert;
    alert->show();
}

void Ratewise::alertViewClickedButtonAtIndex(PaneAlertView&, int index)
{
    resumeAd();
    if (index == 0) {
        auto store = defaults();
        store->setBoolean(kDeclinedToRate, true);
        store->synchronize();
    } else if (index == 1) {
        rateApp();
    }
}

void Ratewise::alertViewDidDismissWithButtonIndex(PaneAlertView& alert, int)
{
    // Compares identity, so that a late dismissal of a replaced alert does not drop the one that
    // followed it.
    if (m_ratingAlert.get() == &alert)
        m_ratingAlert.reset();
}

std::optional<ImagePtr> Ratewise::blurImageForBlurredView(BTBlurredView&, const ImagePtr& image)
{
    // Without an image the result is an optional that holds a null pointer, not an empty optional.
    return image ? image->extraLightEffect() : nullptr;
}

void Ratewise::appWillResignActive()
{
    auto& self = sharedInstance();
    if (self.m_ratingAlert && self.m_ratingAlert->isVisible())
        self.m_ratingAlert->dismissWithClickedButtonIndex(-1, false);
}

std::string Ratewise::ratingLinkForStoreID(long storeID)
{
    auto store = cfgService::sharedCfgService();
    std::string link = DeviceProfile::isSystemVersionAtLeast(9.3) ? store->getRatingLinkTemplate()
                                                                  : store->getRatingLegacyLinkTemplate();
    // Fills the placeholders of the template from the settings. No placeholder name is contained
    // in another, so the order of the three calls does not matter.
    replaceAll(link, "APP_ID", std::to_string(storeID));
    replaceAll(link, "AFFILIATE_CODE", store->getStoreAffiliateToken());
    replaceAll(link, "AFFILIATE_CAMPAIGN_CODE", cfgService::getAppID());
    return link;
}

void Ratewise::rateAppEx(long storeID)
{
    std::string link = ratingLinkForStoreID(storeID);
    auto store = defaults();
    // Stored before the page is opened and for whichever store id is given, so the prompt ends for
    // this version even if the opening fails, which is merely logged.
    store->setBoolean(kRatedCurrentVersion, true);
    store->synchronize();
    if (!Application::shared().openURL(link))
        zx::logWarning("the store page could not be opened: %@", link);
}

void Ratewise::rateApp()
{
    rateAppEx(kAppStoreID);
}
