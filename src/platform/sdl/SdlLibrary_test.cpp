/*
 * Checks that SDL is opened by the first SdlLibrary::get() and not by linking, and that calls
 * through its function table reach a working event queue. The first test asks the dynamic linker
 * what is loaded before and after that call, so nothing in the process may open SDL ahead of it.
 */
#include "platform/sdl/SdlLibrary.h"

#include <gtest/gtest.h>

#include <link.h>
#include <string>

using namespace zx;

namespace {

bool sdlIsLoaded()
{
    bool found = false;
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* data) {
            // Matches either name SdlLibrary tries, libSDL2-2.0.so.0 and libSDL2.so. Returning 0
            // lets the walk go on.
            if (info->dlpi_name && std::string(info->dlpi_name).find("libSDL2") != std::string::npos)
                *static_cast<bool*>(data) = true;
            return 0;
        },
        &found);
    return found;
}

} // namespace

// Linking the platform's SDL support loads nothing; the first use opens it.
// (First in the file: the library stays open for the rest of the process.)
TEST(SdlLibrary, OpensSDLOnlyWhenFirstAskedFor)
{
    EXPECT_FALSE(sdlIsLoaded());
    const SdlLibrary* sdl = SdlLibrary::get();
    ASSERT_NE(sdl, nullptr) << SdlLibrary::error();
    EXPECT_TRUE(sdlIsLoaded());
    EXPECT_TRUE(SdlLibrary::error().empty());
    EXPECT_EQ(SdlLibrary::get(), sdl);
#define ZX_SDL_CHECK(name) EXPECT_NE(sdl->name, nullptr) << #name;
    ZX_SDL_FUNCTIONS(ZX_SDL_CHECK)
#undef ZX_SDL_CHECK
}

TEST(SdlLibrary, AnEventPushedComesBackFromTheQueue)
{
    const SdlLibrary* sdl = SdlLibrary::get();
    ASSERT_NE(sdl, nullptr) << SdlLibrary::error();
    // The event subsystem alone needs no display or sound device.
    ASSERT_EQ(sdl->SDL_Init(SDL_INIT_EVENTS), 0) << sdl->SDL_GetError();
    SDL_Event pushed {};
    pushed.type = SDL_USEREVENT;
    pushed.user.code = 42;
    ASSERT_EQ(sdl->SDL_PushEvent(&pushed), 1);
    SDL_Event received {};
    ASSERT_EQ(sdl->SDL_PollEvent(&received), 1);
    EXPECT_EQ(received.type, Uint32(SDL_USEREVENT));
    EXPECT_EQ(received.user.code, 42);
    EXPECT_EQ(sdl->SDL_PollEvent(&received), 0);
    sdl->SDL_Quit();
}
