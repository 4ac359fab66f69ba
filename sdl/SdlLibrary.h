#pragma once

#include <SDL.h>

#include <string>

// Every function of SDL that the game calls, the sound layer's and the controllers' alike.
#define PECHI_SDL_FUNCTIONS(F)            \
    F(SDL_SetHint)                        \
    F(SDL_InitSubSystem)                  \
    F(SDL_QuitSubSystem)                  \
    F(SDL_GetError)                       \
    F(SDL_PeepEvents)                     \
    F(SDL_RWFromConstMem)                 \
    F(SDL_GetAudioDeviceStatus)           \
    F(SDL_GameControllerUpdate)           \
    F(SDL_JoystickGetDeviceInstanceID)    \
    F(SDL_GameControllerOpen)             \
    F(SDL_GameControllerClose)            \
    F(SDL_GameControllerPath)

namespace pechi::sdl {

// SDL, opened at run time rather than linked: linked, it and the forty libraries it brings
// would be loaded before the title could show. Opened on its own (not into the program's
// global symbol scope), it cannot shadow a symbol that Qt or its libraries look up. The
// sound thread and the controllers share this one copy, and the hints SDL is given, which
// are set here once, as it loads, before anyone can start a subsystem of it.
struct Library {
#define PECHI_SDL_FUNCTION(function) decltype(&::function) function;
    PECHI_SDL_FUNCTIONS(PECHI_SDL_FUNCTION)
#undef PECHI_SDL_FUNCTION

    // SDL, opened at the first call on whichever thread comes first; nullptr when it is
    // missing or lacks a function the game calls, and then Trouble() says why.
    static const Library* Load();
    static const std::string& Trouble();
};

} // namespace pechi::sdl
