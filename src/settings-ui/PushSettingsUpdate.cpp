#include "settings-ui/PushSettingsUpdate.h"

#include "feeds/feedInfo.h"
#include "feeds/weatherService.h"

#include "platform/base/NoDestructor.h"
#include "platform/runtime/AppContext.h"
#include "platform/runtime/PostTask.h"
#include "platform/runtime/TaskGroup.h"
#include "platform/runtime/Thread.h"

#include <atomic>

namespace {

// Every feed part off except the map flag: the request is only the carrier
// of the push-settings headers.
constexpr uint32_t kPushOnlyFeedOptions = 991;
// The forced push update ("&forcepush=%d").
constexpr uint32_t kForcedPushMode = 2;
constexpr int kDownloadNow = 2;
constexpr int kRequestOptions = 1;

// Updates not ended yet. One counts until its work has gone from its
// worker, its end queued on the main loop by then (or dropped unrun at the
// program's end), as a test pumps the main loop until none runs.
std::atomic<int> g_running { 0 };
struct Running {
    Running() { ++g_running; }
    ~Running() { --g_running; }
    Running(const Running&) = delete;
    Running& operator=(const Running&) = delete;
};

// Answers the error text of a failed request, none on success.
std::optional<std::string> send(const std::optional<std::string>& code, PushSettingsUpdate::Request request)
{
    weatherService service;
    if (request == PushSettingsUpdate::Request::PushOnly) {
        service.setFeedDisableOptions(kPushOnlyFeedOptions);
        service.setParserDisableOptions(kPushOnlyFeedOptions);
        service.setM_ewsmMode(kForcedPushMode);
    }
    service.requestServiceWithOptions(code, kDownloadNow, 0, kRequestOptions);
    if (service.getLastErrorCode() != 0)
        return service.getLastErrorString();
    return std::nullopt;
}

} // namespace

double PushSettingsUpdate::delaySeconds()
{
    return zx::appHook(&Hooks::delaySeconds);
}

int PushSettingsUpdate::runningCount()
{
    return g_running.load();
}

void PushSettingsUpdate::start(std::optional<std::string> code, std::function<bool()> alive, Downloading downloading,
    Completed completed, Request request)
{
    double delay = delaySeconds();
    auto running = std::make_shared<Running>();
    // An update outlives the screen that asked for it (the service must still
    // learn the change): the work has no owner, and each callback asks
    // `alive` on the main thread. Each update has a worker of its own, so
    // that updates wait out their delays side by side; the group lives as
    // long as the program, whose end cuts the delay short.
    static zx::NoDestructor<zx::TaskGroup> workers("push-update");
    zx::postTaskAndReplyWithResult(
        zx::kUnowned,
        [code = std::move(code), alive, downloading = std::move(downloading), delay, request,
            running]() -> std::optional<std::optional<std::string>> {
            zx::postReply(zx::kUnowned, [alive, downloading] {
                if (alive() && downloading)
                    downloading();
            });
            // The program is ending: the change stays in the store and
            // travels with the next forecast request.
            if (!zx::Thread::sleep(delay))
                return std::nullopt;
            return send(code, request);
        },
        [alive, completed = std::move(completed)](std::optional<std::optional<std::string>> error) {
            if (error && alive() && completed)
                completed(*error);
        },
        *workers);
}
