#include "platform/sdl/SdlLibrary.h"

#include <dlfcn.h>
#include <memory>

namespace zx {

namespace {

    // SDL 2's stable binary interface; the unversioned name (a development
    // link) is tried when a system names it differently.
    constexpr const char* kLibraryNames[] = { "libSDL2-2.0.so.0", "libSDL2.so" };

} // namespace

struct SdlLibrary::Opened {
    std::unique_ptr<SdlLibrary> library;
    std::string error;
};

const SdlLibrary::Opened& SdlLibrary::opened()
{
    static const Opened result = [] {
        Opened opened;
        void* handle = nullptr;
        for (const char* name : kLibraryNames) {
            if ((handle = dlopen(name, RTLD_NOW | RTLD_LOCAL)))
                break;
            if (const char* why = dlerror(); why && opened.error.empty())
                opened.error = why;
        }
        if (!handle)
            return opened;
        std::unique_ptr<SdlLibrary> library(new SdlLibrary);
        bool complete = true;
#define ZX_SDL_RESOLVE(name)                                                                                           \
    library->name = reinterpret_cast<decltype(&::name)>(dlsym(handle, #name));                                         \
    if (!library->name && complete) {                                                                                  \
        opened.error = "SDL lacks " #name;                                                                             \
        complete = false;                                                                                              \
    }
        ZX_SDL_FUNCTIONS(ZX_SDL_RESOLVE)
#undef ZX_SDL_RESOLVE
        if (complete) {
            opened.error.clear();
            opened.library = std::move(library);
        }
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
