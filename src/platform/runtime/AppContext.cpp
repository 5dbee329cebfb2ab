#include "platform/runtime/AppContext.h"

#include "platform/base/NoDestructor.h"

#include <algorithm>
#include <mutex>
#include <vector>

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

} // namespace

std::shared_ptr<const AppContext> AppContext::current()
{
    static NoDestructor<std::shared_ptr<const AppContext>> empty(std::make_shared<AppContext>());
    std::lock_guard guard(madeLock());
    return made().empty() ? *empty : made().back().context;
}

AppContext::Scope::Scope(AppContext context)
{
    auto shared = std::make_shared<const AppContext>(std::move(context));
    std::lock_guard guard(madeLock());
    made().push_back({ this, std::move(shared) });
}

AppContext::Scope::~Scope()
{
    std::lock_guard guard(madeLock());
    auto& scopes = made();
    scopes.erase(
        std::remove_if(scopes.begin(), scopes.end(), [this](const Made& m) { return m.scope == this; }), scopes.end());
}

} // namespace zx
