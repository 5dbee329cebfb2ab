#include "platform/runtime/SystemText.h"

#include "platform/runtime/AppContext.h"

namespace zx {

std::string SystemText::text(std::string_view english)
{
    // A copy: the translator may itself ask the platform for texts.
    Translator translator = appHook(&Hooks::translator);
    if (!translator)
        return std::string(english);
    std::string translated = translator(english);
    return translated.empty() ? std::string(english) : translated;
}

} // namespace zx
