#include "platform/foundation/NotificationCenter.h"

#include <algorithm>

namespace zx {

NotificationCenter& NotificationCenter::defaultCenter()
{
    static NotificationCenter center;
    return center;
}

ObserverToken NotificationCenter::addObserver(const std::string& name, const void* object, Handler handler)
{
    auto observer = std::make_shared<Observer>();
    observer->name = name;
    observer->object = object;
    observer->handler = std::move(handler);
    std::lock_guard lock(m_mutex);
    observer->token = m_nextToken++;
    m_observers.push_back(observer);
    return observer->token;
}

void NotificationCenter::removeObserver(ObserverToken token)
{
    std::lock_guard lock(m_mutex);
    auto it = std::find_if(m_observers.begin(), m_observers.end(), [&](const auto& o) { return o->token == token; });
    if (it == m_observers.end())
        return;
    (*it)->removed = true;
    m_observers.erase(it);
}

bool NotificationCenter::isRemoved(const Observer& observer)
{
    std::lock_guard lock(m_mutex);
    return observer.removed;
}

void NotificationCenter::post(const std::string& name, const void* object, PlistDict userInfo)
{
    post(Notification { name, object, std::move(userInfo) });
}

void NotificationCenter::post(const Notification& notification)
{
    // Call the handlers outside the lock, so that they may add, remove and post.
    std::vector<std::shared_ptr<Observer>> matching;
    {
        std::lock_guard lock(m_mutex);
        for (const auto& observer : m_observers) {
            bool nameMatches = observer->name.empty() || observer->name == notification.name;
            bool objectMatches = !observer->object || observer->object == notification.object;
            if (nameMatches && objectMatches)
                matching.push_back(observer);
        }
    }
    for (const auto& observer : matching) {
        if (!isRemoved(*observer) && observer->handler)
            observer->handler(notification);
    }
}

} // namespace zx
