/*
 * Keeps one translator for the whole process and sends English texts through it, falling back to
 * the English when there is none or its answer is empty.
 */
#include "platform/base/SystemText.h"

#include "platform/base/NoDestructor.h"

#include <memory>
#include <mutex>

namespace zx {

namespace {

    struct Installed {
        std::mutex lock;
        std::shared_ptr<const SystemText::Translator> translator;
    };

    Installed& installed()
    {
        static NoDestructor<Installed> state;
        return *state;
    }

} // namespace

void SystemText::setTranslator(Translator translator)
{
    auto shared = translator ? std::make_shared<const Translator>(std::move(translator)) : nullptr;
    std::lock_guard guard(installed().lock);
    installed().translator = std::move(shared);
}

std::string SystemText::text(std::string_view english)
{
    // This copy keeps the translator alive during the call, even if setTranslator replaces it from
    // another thread meanwhile.
    std::shared_ptr<const Translator> translator;
    {
        std::lock_guard guard(installed().lock);
        translator = installed().translator;
    }
    // The translator runs unlocked: it may itself ask the platform for texts.
    if (!translator)
        return std::string(english);
    std::string translated = (*translator)(english);
    return translated.empty() ? std::string(english) : translated;
}

} // namespace zx
