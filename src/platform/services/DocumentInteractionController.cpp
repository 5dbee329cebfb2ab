/*
 * Offers a document to the receiver that the context names for its type, records the offer whether
 * or not it was taken, and tells the delegate how it ended. presentOpenInMenu() does all this
 * before it returns, on the caller's thread. The hand-overs and the log belong to the whole
 * process and are reached through registry().
 */
#include "platform/services/DocumentInteractionController.h"

#include "platform/base/NoDestructor.h"
#include "platform/runtime/AppContext.h"

#include <map>

namespace zx {

namespace {

    struct Registry {
        std::mutex mutex;
        std::vector<DocumentInteractionController::Handover> handovers;
        StandInLog log;
    };

    Registry& registry()
    {
        // Built at first use; the language makes sure that concurrent first calls build it once.
        static NoDestructor<Registry> shared;
        return *shared;
    }

} // namespace

std::shared_ptr<DocumentInteractionController> DocumentInteractionController::interactionControllerWithURL(
    std::string fileURL)
{
    return std::make_shared<DocumentInteractionController>(std::move(fileURL));
}

DocumentInteractionController::DocumentInteractionController(std::string fileURL)
    : m_url(std::move(fileURL))
{ }

bool DocumentInteractionController::presentOpenInMenu()
{
    // Copies the controller's present values, so later setters do not change what was recorded.
    Handover handover { m_url, m_uti, m_annotation, {} };
    Receiver receiver;
    {
        // The receiver is copied out of the map to be called after this block. A type without an
        // entry leaves it empty, and the document counts as not taken.
        auto receivers = appHook(&Hooks::receivers);
        if (auto found = receivers.find(m_uti); found != receivers.end())
            receiver = found->second;
    }
    // The receiver runs outside the registry's lock: it may look at the hand-overs itself.
    if (receiver)
        handover.application = receiver(handover).value_or("");
    {
        std::lock_guard lock(registry().mutex);
        registry().handovers.push_back(handover);
    }
    registry().log.record("presentOpenInMenu " + m_uti + " " + m_url
        + (handover.application.empty() ? "" : " -> " + handover.application));
    // The offer is already recorded here, so a delegate that reads handovers() finds it. An empty
    // name from a receiver counts the same as nullopt.
    if (!m_delegate)
        return !handover.application.empty();
    if (handover.application.empty()) {
        m_delegate->documentInteractionControllerDidDismissOpenInMenu(*this);
        return false;
    }
    m_delegate->documentInteractionControllerDidEndSendingToApplication(*this, handover.application);
    return true;
}

std::vector<DocumentInteractionController::Handover> DocumentInteractionController::handovers()
{
    std::lock_guard lock(registry().mutex);
    return registry().handovers;
}

const StandInLog& DocumentInteractionController::log()
{
    return registry().log;
}

void DocumentInteractionController::resetForTesting()
{
    std::lock_guard lock(registry().mutex);
    registry().handovers.clear();
    registry().log.clear();
}

} // namespace zx
