/*
 * Relays key path changes to the application delegate and keeps a count of observed views. The
 * shared instance is created on first request, under a lock, and stays referenced here afterwards.
 * Relaying uses no state of the observer itself.
 */
#include "settings/observerService.h"

#include "settings/cfgService.h"
#include "settings/ewtWidgetType.h"
#include "settings/observerServiceClient.h"

#include "platform/base/NoDestructor.h"
#include "platform/runtime/Application.h"
#include "platform/runtime/ApplicationDelegate.h"

#include <mutex>

std::shared_ptr<observerService> observerService::sharedObserver()
{
    static std::mutex lock;
    static zx::NoDestructor<std::shared_ptr<observerService>> kept;
    auto& observer = *kept;
    std::lock_guard guard(lock);
    if (!observer)
        observer = std::make_shared<observerService>();
    return observer;
}

// The pointer is ignored, so adding the same view twice counts twice; each add needs its own
// remove.
void observerService::add(const void*)
{
    m_observedCount.fetch_add(1);
}

void observerService::remove(const void*)
{
    m_observedCount.fetch_sub(1);
}

void observerService::observeValueForKeyPath(
    const std::string& keyPath, const void* object, const zx::PlistDict& change, const std::string& context)
{
    // The widgets have no map screen to tell.
    if (cfgService::getWidgetType() != ewtApplication)
        return;
    auto delegate = zx::Application::shared().delegate();
    // The cast yields null both for a missing delegate and for one that does not implement the
    // client interface; the change is then dropped silently.
    if (auto* client = dynamic_cast<observerServiceClient*>(delegate.get()))
        client->observeValueForKeyPathEx(keyPath, object, change, context);
}
