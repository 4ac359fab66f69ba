#pragma once

#include <SDL.h>
#include <SDL_mixer.h>

namespace pechi::sound {

// SDL and SDL2_mixer, opened when the game first makes a sound instead of being linked
// to it. The synthesiser and the mixer's decoders bring some forty libraries with them;
// linked, they are loaded before the title can show and make it come up about 30 ms
// later. Opened on their own (not into the program's global symbol scope), they also
// cannot shadow a symbol that Qt or its libraries look up.
struct MixerLibrary {
    decltype(&::SDL_SetHint) SDL_SetHint;
    decltype(&::SDL_InitSubSystem) SDL_InitSubSystem;
    decltype(&::SDL_QuitSubSystem) SDL_QuitSubSystem;
    decltype(&::SDL_GetError) SDL_GetError;
    decltype(&::SDL_RWFromConstMem) SDL_RWFromConstMem;
    decltype(&::Mix_Init) Mix_Init;
    decltype(&::Mix_Quit) Mix_Quit;
    decltype(&::Mix_SetSoundFonts) Mix_SetSoundFonts;
    decltype(&::Mix_OpenAudioDevice) Mix_OpenAudioDevice;
    decltype(&::Mix_CloseAudio) Mix_CloseAudio;
    decltype(&::Mix_AllocateChannels) Mix_AllocateChannels;
    decltype(&::Mix_VolumeMusic) Mix_VolumeMusic;
    decltype(&::Mix_LoadMUSType_RW) Mix_LoadMUSType_RW;
    decltype(&::Mix_FreeMusic) Mix_FreeMusic;
    decltype(&::Mix_PlayMusic) Mix_PlayMusic;
    decltype(&::Mix_HaltMusic) Mix_HaltMusic;
    decltype(&::Mix_PlayingMusic) Mix_PlayingMusic;
    decltype(&::Mix_LoadWAV_RW) Mix_LoadWAV_RW;
    decltype(&::Mix_FreeChunk) Mix_FreeChunk;
    decltype(&::Mix_PlayChannel) Mix_PlayChannel;
    decltype(&::Mix_HaltChannel) Mix_HaltChannel;
    decltype(&::Mix_Playing) Mix_Playing;

    // The libraries, opened once; nullptr (and the reason in the sound log) when they
    // are missing or lack a function the game calls.
    static const MixerLibrary* Load();
};

} // namespace pechi::sound
