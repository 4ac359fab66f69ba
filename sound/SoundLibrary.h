#pragma once

#include <SDL.h>
#include <SDL_mixer.h>
#include <fluidsynth.h>

namespace pechi::sound {

// SDL, SDL2_mixer and FluidSynth, opened by the sound thread when the game starts instead
// of being linked to it. The mixer and the synthesiser bring some forty libraries with
// them; linked, they are loaded before the title can show and make it come up about 30 ms
// later. Opened on their own (not into the program's global symbol scope), they also
// cannot shadow a symbol that Qt or its libraries look up. FluidSynth is the very library
// the mixer is linked to, so there is one copy of it in the process.
struct SoundLibrary {
    decltype(&::SDL_SetHint) SDL_SetHint;
    decltype(&::SDL_InitSubSystem) SDL_InitSubSystem;
    decltype(&::SDL_QuitSubSystem) SDL_QuitSubSystem;
    decltype(&::SDL_GetError) SDL_GetError;
    decltype(&::SDL_RWFromConstMem) SDL_RWFromConstMem;
    decltype(&::SDL_PeepEvents) SDL_PeepEvents;
    decltype(&::SDL_GetAudioDeviceStatus) SDL_GetAudioDeviceStatus;
    decltype(&::Mix_OpenAudioDevice) Mix_OpenAudioDevice;
    decltype(&::Mix_CloseAudio) Mix_CloseAudio;
    decltype(&::Mix_AllocateChannels) Mix_AllocateChannels;
    decltype(&::Mix_HookMusic) Mix_HookMusic;
    decltype(&::Mix_LoadWAV_RW) Mix_LoadWAV_RW;
    decltype(&::Mix_FreeChunk) Mix_FreeChunk;
    decltype(&::Mix_PlayChannel) Mix_PlayChannel;
    decltype(&::Mix_HaltChannel) Mix_HaltChannel;
    decltype(&::Mix_Playing) Mix_Playing;
    decltype(&::fluid_set_log_function) fluid_set_log_function;
    decltype(&::new_fluid_settings) new_fluid_settings;
    decltype(&::fluid_settings_setint) fluid_settings_setint;
    decltype(&::fluid_settings_setnum) fluid_settings_setnum;
    decltype(&::new_fluid_synth) new_fluid_synth;
    decltype(&::fluid_synth_sfload) fluid_synth_sfload;
    decltype(&::fluid_synth_sfunload) fluid_synth_sfunload;
    decltype(&::fluid_synth_write_float) fluid_synth_write_float;
    decltype(&::fluid_synth_system_reset) fluid_synth_system_reset;
    decltype(&::new_fluid_player) new_fluid_player;
    decltype(&::delete_fluid_player) delete_fluid_player;
    decltype(&::fluid_player_add_mem) fluid_player_add_mem;
    decltype(&::fluid_player_play) fluid_player_play;
    decltype(&::fluid_player_stop) fluid_player_stop;
    decltype(&::fluid_player_get_status) fluid_player_get_status;
    // The OpenMP runtime the synthesiser may be built with; nullptr if it is not.
    void (*omp_set_num_threads)(int);
    // GLib's, which the synthesiser's soundfont loaders log through; nullptr without it.
    using GLogHandler = void (*)(const char* domain, int level, const char* message, void* data);
    unsigned (*g_log_set_handler)(const char* domain, int levels, GLogHandler handler, void* data);
    void (*g_log_remove_handler)(const char* domain, unsigned handler);

    // The libraries, opened once; nullptr (and the reason in the sound log) when they
    // are missing or lack a function the game calls.
    static const SoundLibrary* Load();
};

} // namespace pechi::sound
