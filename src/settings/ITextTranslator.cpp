/*
 * Holds the process-wide translator in a slot behind a mutex, filled on demand with an identity
 * translator.
 */
#include "settings/ITextTranslator.h"

#include "settings/IdentityTranslator.h"

#include "platform/base/NoDestructor.h"

#include <mutex>

namespace {

std::mutex& translatorLock()
{
    static std::mutex lock;
    return lock;
}

// Never destroyed: a worker still formatting a value while the program ends
// asks for it.
std::shared_ptr<ITextTranslator>& registeredTranslator()
{
    static zx::NoDestructor<std::shared_ptr<ITextTranslator>> translator;
    return *translator;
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

bool ITextTranslator::isRegistered()
{
    std::lock_guard guard(translatorLock());
    // Only the type is tested, so an IdentityTranslator passed to registerShared() also counts as
    // not registered.
    return registeredTranslator() && !dynamic_cast<IdentityTranslator*>(registeredTranslator().get());
}
