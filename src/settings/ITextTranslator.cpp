#include "settings/ITextTranslator.h"

#include "settings/IdentityTranslator.h"

#include <mutex>

namespace {

std::mutex& registryLock()
{
    static std::mutex lock;
    return lock;
}

std::shared_ptr<ITextTranslator>& registered()
{
    static std::shared_ptr<ITextTranslator> translator;
    return translator;
}

} // namespace

std::shared_ptr<ITextTranslator> ITextTranslator::shared()
{
    std::lock_guard guard(registryLock());
    if (!registered())
        registered() = std::make_shared<IdentityTranslator>();
    return registered();
}

void ITextTranslator::registerShared(std::shared_ptr<ITextTranslator> translator)
{
    std::lock_guard guard(registryLock());
    registered() = std::move(translator);
}
