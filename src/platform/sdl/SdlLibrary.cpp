#include "platform/sdl/SdlLibrary.h"

#include "platform/base/SharedLibrary.h"

#include <memory>

namespace zx {

struct SdlLibrary::Opened {
    std::unique_ptr<SdlLibrary> library;
    std::string error;
};

const SdlLibrary::Opened& SdlLibrary::opened()
{
    // Never destroyed: another thread may still call through the table while
    // the process exits.
    static const Opened& result = *[] {
        auto* opened = new Opened;
        // The stable binary interface's name first; the unversioned one (a
        // development link) when a system names it differently.
        SharedLibrary shared("SDL", { "libSDL2-2.0.so.0", "libSDL2.so" });
        std::unique_ptr<SdlLibrary> library(new SdlLibrary);
#define ZX_SDL_RESOLVE(name) shared.resolve(library->name, #name);
        ZX_SDL_FUNCTIONS(ZX_SDL_RESOLVE)
#undef ZX_SDL_RESOLVE
        opened->error = shared.error();
        if (opened->error.empty())
            opened->library = std::move(library);
        return opened;
    }();
    return result;
}

const SdlLibrary* SdlLibrary::get()
{
    return opened().library.get();
}

const std::string& SdlLibrary::error()
{
    return opened().error;
}

}
