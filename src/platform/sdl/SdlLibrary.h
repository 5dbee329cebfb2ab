#pragma once

#include <SDL.h>

#include <string>

// Declared as SDL_syswm.h does, without the window systems' headers it
// brings (their macros would reach every file that uses SDL).
struct SDL_SysWMinfo;
extern "C" DECLSPEC SDL_bool SDLCALL SDL_GetWindowWMInfo(SDL_Window* window, SDL_SysWMinfo* info);

namespace zx {

// Every SDL function the platform calls. A function used through the table
// is a member of the same name: sdl->SDL_Init(SDL_INIT_VIDEO).
#define ZX_SDL_FUNCTIONS(X)                                                                                            \
    X(SDL_Init)                                                                                                        \
    X(SDL_InitSubSystem)                                                                                               \
    X(SDL_QuitSubSystem)                                                                                               \
    X(SDL_Quit)                                                                                                        \
    X(SDL_GetCurrentVideoDriver)                                                                                       \
    X(SDL_GetError)                                                                                                    \
    X(SDL_SetHint)                                                                                                     \
    X(SDL_CreateWindow)                                                                                                \
    X(SDL_DestroyWindow)                                                                                               \
    X(SDL_SetWindowResizable)                                                                                          \
    X(SDL_ShowWindow)                                                                                                  \
    X(SDL_RestoreWindow)                                                                                               \
    X(SDL_RaiseWindow)                                                                                                 \
    X(SDL_GetWindowFlags)                                                                                              \
    X(SDL_GetWindowWMInfo)                                                                                             \
    X(SDL_SetWindowAlwaysOnTop)                                                                                        \
    X(SDL_SetWindowSize)                                                                                               \
    X(SDL_GetWindowSize)                                                                                               \
    X(SDL_GetWindowPosition)                                                                                           \
    X(SDL_GetDisplayUsableBounds)                                                                                      \
    X(SDL_SetWindowIcon)                                                                                               \
    X(SDL_CreateRGBSurfaceWithFormatFrom)                                                                              \
    X(SDL_FreeSurface)                                                                                                 \
    X(SDL_GetWindowSurface)                                                                                            \
    X(SDL_UpdateWindowSurfaceRects)                                                                                    \
    X(SDL_SetSurfaceBlendMode)                                                                                         \
    X(SDL_UpperBlit)                                                                                                   \
    X(SDL_WaitEventTimeout)                                                                                            \
    X(SDL_PollEvent)                                                                                                   \
    X(SDL_PushEvent)                                                                                                   \
    X(SDL_GetEventFilter)                                                                                              \
    X(SDL_StartTextInput)                                                                                              \
    X(SDL_StopTextInput)                                                                                               \
    X(SDL_GetKeyName)                                                                                                  \
    X(SDL_GetModState)                                                                                                 \
    X(SDL_OpenAudioDevice)                                                                                             \
    X(SDL_PauseAudioDevice)                                                                                            \
    X(SDL_CloseAudioDevice)                                                                                            \
    X(SDL_RWFromFile)                                                                                                  \
    X(SDL_LoadWAV_RW)                                                                                                  \
    X(SDL_FreeWAV)                                                                                                     \
    X(SDL_BuildAudioCVT)                                                                                               \
    X(SDL_ConvertAudio)

// SDL, opened the first time a window, an event queue or a sound needs it
// rather than when the program starts. SDL brings some 35 libraries of its
// own (sound servers, X, Wayland, codecs) that a program drawing into a file
// or printing never uses, and loading them was a large part of its start-up.
// The library stays open until the process ends.
class SdlLibrary {
public:
    // The opened library, or nullptr when it cannot be opened or lacks one of
    // the functions (error() then says why). Any thread; opened once.
    static const SdlLibrary* get();
    static const std::string& error();

#define ZX_SDL_MEMBER(name) decltype(&::name) name { nullptr };
    ZX_SDL_FUNCTIONS(ZX_SDL_MEMBER)
#undef ZX_SDL_MEMBER

private:
    SdlLibrary() = default;
    struct Opened;
    static const Opened& opened();
};

}
