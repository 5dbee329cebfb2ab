/*
 * Delivers named notifications to registered handlers. Observers are added and removed on the main
 * thread, while a post runs its handlers on the posting thread. post collects the matching
 * observers under the lock, then brackets each call with beginDelivery and endDelivery, which
 * record the running thread. removeObserver uses that record to wait until no other thread is
 * inside the handler.
 */
#include "platform/foundation/NotificationCenter.h"

#include "platform/base/NoDestructor.h"
#include "platform/foundation/MainThread.h"

#include <algorithm>

namespace zx {

NotificationCenter& NotificationCenter::defaultCenter()
{
    static NoDestructor<NotificationCenter> center;
    return *center;
}

ObserverToken NotificationCenter::addObserver(const std::string& name, const void* object, Handler handler)
{
    MainThread::check("NotificationCenter::addObserver");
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
    MainThread::check("NotificationCenter::removeObserver");
    std::unique_lock lock(m_mutex);
    auto it = std::find_if(m_observers.begin(), m_observers.end(), [&](const auto& o) { return o->token == token; });
    if (it == m_observers.end())
        return;
    // This copy of the shared pointer keeps the observer alive after the erase, while the wait
    // below still reads runningOn.
    auto observer = *it;
    observer->removed = true;
    m_observers.erase(it);
    // A call running on this thread (the handler removing itself, or a post
    // further up this stack) cannot be waited for; calls on other threads are.
    auto self = ThreadId::current();
    m_deliveryEnded.wait(lock, [&] {
        return std::all_of(
            observer->runningOn.begin(), observer->runningOn.end(), [&](const auto& id) { return id == self; });
    });
}

bool NotificationCenter::beginDelivery(Observer& observer)
{
    std::lock_guard lock(m_mutex);
    // The observer may have been removed after post collected it; the flag, read under the lock,
    // stops such a late call.
    if (observer.removed || !observer.handler)
        return false;
    observer.runningOn.push_back(ThreadId::current());
    return true;
}

void NotificationCenter::endDelivery(Observer& observer)
{
    {
        std::lock_guard lock(m_mutex);
        // A handler that posts again can put the same thread in the list twice. Each end takes out
        // one entry, so the outer call stays recorded.
        auto it = std::find(observer.runningOn.begin(), observer.runningOn.end(), ThreadId::current());
        if (it != observer.runningOn.end())
            observer.runningOn.erase(it);
    }
    m_deliveryEnded.notify_all();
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
        if (!beginDelivery(*observer))
            continue;
        // Ends the delivery even when the handler throws; an entry left behind would make
        // removeObserver on another thread wait forever.
        struct EndDelivery {
            NotificationCenter& center;
            Observer& observer;
            ~EndDelivery() { center.endDelivery(observer); }
        } end { *this, *observer };
        observer->handler(notification);
    }
}

} // namespace zx
