#include "platform/sdl/SdlLibrary.h"

#include "platform/base/SharedLibrary.h"

#include <memory>

namespace zx {

struct SdlLibrary::Opened : SharedLibrary::Table<SdlLibrary> { };

const SdlLibrary::Opened& SdlLibrary::opened()
{
    // The stable binary interface's name first; the unversioned one (a
    // development link) when a system names it differently.
    static const Opened& result = SharedLibrary::openTable<Opened>("SDL", { "libSDL2-2.0.so.0", "libSDL2.so" },
        std::unique_ptr<SdlLibrary>(new SdlLibrary), [](SharedLibrary& shared, SdlLibrary& library) {
#define ZX_SDL_RESOLVE(name) shared.resolve(library.name, #name);
            ZX_SDL_FUNCTIONS(ZX_SDL_RESOLVE)
#undef ZX_SDL_RESOLVE
        });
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
