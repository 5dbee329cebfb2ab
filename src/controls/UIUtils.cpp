/*
 * Shows one-button alerts, tests the network, builds paths in the documents folder and replaces
 * null JSON values. The network test asks the Reachability object given through the app hook, or
 * else one shared object made on first use under a lock. checkNetworkConnection joins the two
 * halves: it runs the test and, on failure, shows the alert through messageAlert.
 */
#include "controls/UIUtils.h"

#include "platform/base/Format.h"
#include "platform/base/NoDestructor.h"
#include "platform/foundation/Paths.h"
#include "platform/net/Reachability.h"
#include "platform/runtime/AppContext.h"
#include "platform/ui/AlertView.h"

#include <mutex>

using namespace zx;

namespace {

constexpr const char* kNetworkFailure = "Internet connection is not available. Please check your wifi settings.";
// The title's key; with no localized text of its own the key itself is shown.
constexpr const char* kReachTitleKey = "Reach";

std::mutex& reachabilityLock()
{
    static std::mutex lock;
    return lock;
}

std::shared_ptr<Reachability>& reachabilitySlot()
{
    // Never destroyed, so code that still runs while the program exits can use it.
    static zx::NoDestructor<std::shared_ptr<Reachability>> reachability;
    return *reachability;
}

std::shared_ptr<Reachability> reachability()
{
    // The hook is asked on every call and its object is not stored, so a changed context takes
    // effect at once.
    if (auto given = zx::appHook(&UIUtils::Hooks::reachability))
        return given;
    // The lock covers both the check and the creation, so two threads cannot each make an object.
    std::lock_guard guard(reachabilityLock());
    if (!reachabilitySlot())
        reachabilitySlot() = Reachability::forInternetConnection();
    return reachabilitySlot();
}

}

std::shared_ptr<AlertView> UIUtils::messageAlert(
    const std::string& message, const std::string& title, AlertViewDelegate* delegate)
{
    auto alert = AlertView::create(title, message, delegate, "Ok");
    alert->show();
    return alert;
}

void UIUtils::conditionFailedMsg(const std::string& condition, const std::string& filename, int line)
{
    messageAlert(zx::format("Condition Failed (%@)\n\n%@\nLine No: %d", condition, filename, line),
        "DebugError (Please report)", nullptr);
}

bool UIUtils::isConnectedToNetwork()
{
    Reachability::Flags flags = reachability()->currentFlags();
    // Reachable alone is not enough: with ConnectionRequired also set, a connection would have to
    // be made first, and the answer is false.
    return (flags & Reachability::Reachable) && !(flags & Reachability::ConnectionRequired);
}

bool UIUtils::checkNetworkConnection()
{
    if (isConnectedToNetwork())
        return true;
    networkFailureMessage();
    return false;
}

void UIUtils::networkFailureMessage()
{
    messageAlert(kNetworkFailure, kReachTitleKey, nullptr);
}

std::optional<std::string> UIUtils::documentDirectoryWithSubpath(const std::optional<std::string>& subpath)
{
    std::string documents = Paths::documents();
    if (documents.empty())
        return std::nullopt;
    if (!subpath)
        return documents;
    // An empty sub-path still gets the slash, giving the folder's path with "/" at its end.
    return zx::format("%@/%@", documents, *subpath);
}

nlohmann::json UIUtils::checkNull(const nlohmann::json& value)
{
    // Only the value itself is tested; nulls inside an object or array stay as they are.
    return value.is_null() ? nlohmann::json("") : value;
}

void UIUtils::printLog(const std::string& data)
{
    std::string text(data);
    (void)text;
}

void reportConditionFailed(const std::string& condition, const std::string& sourcePath, int line)
{
    // The alert shows only the file name: "src/a/b.cpp" becomes "b.cpp", and a path without a
    // slash is used whole.
    size_t slash = sourcePath.find_last_of('/');
    UIUtils::conditionFailedMsg(
        condition, slash == std::string::npos ? sourcePath : sourcePath.substr(slash + 1), line);
}
