#include "settings-ui/PushSettingsUpdate.h"

#include "feeds/feedInfo.h"
#include "feeds/weatherService.h"

#include "platform/base/NoDestructor.h"
#include "platform/runtime/RunLoop.h"
#include "platform/runtime/WorkerGroup.h"

#include <atomic>

namespace {

// Every feed part off except the map flag: the request is only the carrier
// of the push-settings headers.
constexpr uint32_t kPushOnlyFeedOptions = 991;
// The forced push update ("&forcepush=%d").
constexpr uint32_t kForcedPushMode = 2;
constexpr int kDownloadNow = 2;
constexpr int kRequestOptions = 1;

std::atomic<double> g_delay { PushSettingsUpdate::kDelaySeconds };

// An update outlives the screen that asked for it (the service must still
// learn the change), so its worker belongs to the program and ends with it
// (WorkerGroup::stopAll). Never destroyed: updates run until then.
zx::WorkerGroup& updates()
{
    static zx::NoDestructor<zx::WorkerGroup> group("push-settings-update");
    return *group;
}

} // namespace

double PushSettingsUpdate::delaySeconds()
{
    return g_delay.load();
}

int PushSettingsUpdate::runningCount()
{
    return updates().running();
}

void PushSettingsUpdate::setDelaySecondsForTesting(double seconds)
{
    g_delay.store(seconds);
}

void PushSettingsUpdate::start(std::optional<std::string> code, std::function<bool()> alive, Downloading downloading,
    Completed completed, Request request)
{
    double delay = delaySeconds();
    updates().start([code = std::move(code), alive, downloading = std::move(downloading),
                        completed = std::move(completed), delay, request]() mutable {
        zx::RunLoop::main().post([alive, downloading] {
            if (alive() && downloading)
                downloading();
        });
        // The program is ending: the change stays in the store and travels
        // with the next forecast request.
        if (!zx::WorkerGroup::sleepUnlessStopped(delay))
            return;
        std::optional<std::string> error;
        {
            weatherService service;
            if (request == Request::PushOnly) {
                service.setFeedDisableOptions(kPushOnlyFeedOptions);
                service.setParserDisableOptions(kPushOnlyFeedOptions);
                service.setM_ewsmMode(kForcedPushMode);
            }
            service.requestServiceWithOptions(code, kDownloadNow, 0, kRequestOptions);
            if (service.getLastErrorCode() != 0)
                error = service.getLastErrorString();
        }
        zx::RunLoop::main().post([alive, completed = std::move(completed), error] {
            if (alive() && completed)
                completed(error);
        });
    });
}

void PushSettingsUpdate::start(std::optional<std::string> code, const std::weak_ptr<bool>& alive,
    Downloading downloading, Completed completed, Request request)
{
    auto isAlive = [alive] {
        auto flag = alive.lock();
        return flag && *flag;
    };
    start(std::move(code), std::function<bool()>(isAlive), std::move(downloading), std::move(completed), request);
}
