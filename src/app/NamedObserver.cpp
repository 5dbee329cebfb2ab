/*
 * Ties a subscription to an object's lifetime: the constructor keeps the centre's token and the
 * destructor hands it back. The handler runs without arguments, so it learns nothing about the
 * notification.
 */
#include "app/NamedObserver.h"

#include "platform/foundation/NotificationCenter.h"

NamedObserver::NamedObserver(const std::string& name, const void* object, std::function<void()> handler)
{
    m_token = zx::NotificationCenter::defaultCenter().addObserver(
        name, object, [handler = std::move(handler)](const zx::Notification&) { handler(); });
}

NamedObserver::~NamedObserver()
{
    zx::NotificationCenter::defaultCenter().removeObserver(m_token);
}

void NamedObserver::post(const std::string& name, const void* object)
{
    zx::NotificationCenter::defaultCenter().post(name, object);
}
