#include "settings/ITextTranslator.h"

#include "settings/IdentityTranslator.h"

#include <mutex>

namespace {

std::mutex& translatorLock()
{
    static std::mutex lock;
    return lock;
}

std::shared_ptr<ITextTranslator>& registeredTranslator()
{
    static std::shared_ptr<ITextTranslator> translator;
    return translator;
}

} // namespace

std::shared_ptr<ITextTranslator> ITextTranslator::shared()
{
    std::lock_guard guard(translatorLock());
    if (!registeredTranslator())
        registeredTranslator() = std::make_shared<IdentityTranslator>();
    return registeredTranslator();
}

void ITextTranslator::registerShared(std::shared_ptr<ITextTranslator> translator)
{
    std::lock_guard guard(translatorLock());
    registeredTranslator() = std::move(translator);
}
