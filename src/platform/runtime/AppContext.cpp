#include "platform/runtime/AppContext.h"

#include "platform/base/NoDestructor.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <mutex>
#include <utility>

namespace zx {

namespace {

    struct Made {
        const AppContext::Scope* scope;
        std::shared_ptr<const AppContext> context;
    };

    std::mutex& madeLock()
    {
        static std::mutex lock;
        return lock;
    }

    // The contexts of the scopes alive, oldest first.
    std::vector<Made>& made()
    {
        static NoDestructor<std::vector<Made>> scopes;
        return *scopes;
    }

    std::shared_ptr<const AppContext> newestLocked()
    {
        static NoDestructor<std::shared_ptr<const AppContext>> empty(std::make_shared<AppContext>());
        return made().empty() ? *empty : made().back().context;
    }

    // What one thread holds: the context current at change `seen`.
    struct Held {
        std::uint64_t seen { 0 };
        std::shared_ptr<const AppContext> context;
        ~Held();
    };

    // Set when the thread's Held has been destroyed: reads after that (from
    // destructors running as the thread or the program ends) take the lock.
    thread_local bool heldEnded = false;
    thread_local Held held;

    Held::~Held()
    {
        heldEnded = true;
    }

    Held* heldOfThisThread()
    {
        if (heldEnded)
            return nullptr;
        Held* mine = &held;
        if (mine->seen != AppContext::changeCount()) {
            // The context let go of may be the last hold on it: it goes once
            // the lock is released, as what its hooks hold may read the context.
            std::shared_ptr<const AppContext> before;
            std::lock_guard guard(madeLock());
            before = std::exchange(mine->context, newestLocked());
            mine->seen = AppContext::changeCount();
        }
        return mine;
    }

} // namespace

std::size_t AppContext::nextSlot()
{
    static std::atomic<std::size_t> slots { 0 };
    return slots.fetch_add(1, std::memory_order_relaxed);
}

const AppContext* AppContext::heldByThisThread()
{
    Held* mine = heldOfThisThread();
    return mine ? mine->context.get() : nullptr;
}

std::shared_ptr<const AppContext> AppContext::current()
{
    if (Held* mine = heldOfThisThread())
        return mine->context;
    std::lock_guard guard(madeLock());
    return newestLocked();
}

AppContext::Scope::Scope(AppContext context)
{
    auto shared = std::make_shared<const AppContext>(std::move(context));
    std::lock_guard guard(madeLock());
    made().push_back({ this, std::move(shared) });
    s_changes.fetch_add(1, std::memory_order_release);
}

AppContext::Scope::~Scope()
{
    std::shared_ptr<const AppContext> ended;
    {
        std::lock_guard guard(madeLock());
        auto& scopes = made();
        auto mine = std::find_if(scopes.begin(), scopes.end(), [this](const Made& m) { return m.scope == this; });
        if (mine != scopes.end()) {
            ended = std::move(mine->context);
            scopes.erase(mine);
        }
        s_changes.fetch_add(1, std::memory_order_release);
    }
    // Let go of the ended context here rather than at this thread's next read,
    // and outside the lock: what its hooks hold may read the context as it goes.
    if (!heldEnded) {
        held.seen = 0;
        held.context.reset();
    }
}

} // namespace zx
