#pragma once

#include <SDL.h>

// SDL's game controller support, opened at run time as the sound layer opens SDL (it is the
// same library, loaded once). Linked, SDL and the forty libraries it brings would be loaded
// before the title could show.
struct PadLibrary {
    decltype(&::SDL_SetHint) SDL_SetHint;
    decltype(&::SDL_InitSubSystem) SDL_InitSubSystem;
    decltype(&::SDL_QuitSubSystem) SDL_QuitSubSystem;
    decltype(&::SDL_GetError) SDL_GetError;
    decltype(&::SDL_PeepEvents) SDL_PeepEvents;
    decltype(&::SDL_GameControllerUpdate) SDL_GameControllerUpdate;
    decltype(&::SDL_JoystickGetDeviceInstanceID) SDL_JoystickGetDeviceInstanceID;
    decltype(&::SDL_GameControllerOpen) SDL_GameControllerOpen;
    decltype(&::SDL_GameControllerClose) SDL_GameControllerClose;
    decltype(&::SDL_GameControllerPath) SDL_GameControllerPath;

    // The library, opened once; nullptr (and why, in the controller log) without it.
    static const PadLibrary* Load();
};
