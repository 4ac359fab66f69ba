#pragma once

#include "SdlLibrary.h"

#include <SDL_mixer.h>
#include <fluidsynth.h>

// Every function the game calls in SDL2_mixer and FluidSynth, with the library that holds
// it; SDL's own are in SdlLibrary.h.
#define PECHI_SOUND_FUNCTIONS(F)         \
    F(mixer, Mix_OpenAudioDevice)        \
    F(mixer, Mix_CloseAudio)             \
    F(mixer, Mix_AllocateChannels)       \
    F(mixer, Mix_HookMusic)              \
    F(mixer, Mix_LoadWAV_RW)             \
    F(mixer, Mix_FreeChunk)              \
    F(mixer, Mix_PlayChannel)            \
    F(mixer, Mix_HaltChannel)            \
    F(mixer, Mix_Playing)                \
    F(synth, fluid_set_log_function)     \
    F(synth, new_fluid_settings)         \
    F(synth, fluid_settings_setint)      \
    F(synth, fluid_settings_setnum)      \
    F(synth, new_fluid_synth)            \
    F(synth, fluid_synth_sfload)         \
    F(synth, fluid_synth_sfunload)       \
    F(synth, fluid_synth_write_float)    \
    F(synth, fluid_synth_system_reset)   \
    F(synth, new_fluid_player)           \
    F(synth, delete_fluid_player)        \
    F(synth, fluid_player_add_mem)       \
    F(synth, fluid_player_play)          \
    F(synth, fluid_player_stop)          \
    F(synth, fluid_player_get_status)

namespace pechi::sound {

// SDL2_mixer and FluidSynth, opened by the sound thread when the game starts instead of
// being linked to it, as SDL is (SdlLibrary.h). The mixer and the synthesiser bring some
// forty libraries with them; linked, they are loaded before the title can show and make it
// come up about 30 ms later. Opened on their own (not into the program's global symbol
// scope), they also cannot shadow a symbol that Qt or its libraries look up. FluidSynth is
// the very library the mixer is linked to, and SDL the very one the controllers use, so
// there is one copy of each in the process.
struct SoundLibrary {
    const sdl::Library* Sdl = nullptr;
#define PECHI_SOUND_FUNCTION(library, function) decltype(&::function) function;
    PECHI_SOUND_FUNCTIONS(PECHI_SOUND_FUNCTION)
#undef PECHI_SOUND_FUNCTION
    // The OpenMP runtime the synthesiser may be built with; nullptr if it is not.
    void (*omp_set_num_threads)(int);
    // GLib's, which the synthesiser's soundfont loaders log through; nullptr without it.
    using GLogHandler = void (*)(const char* domain, int level, const char* message, void* data);
    unsigned (*g_log_set_handler)(const char* domain, int levels, GLogHandler handler, void* data);
    void (*g_log_remove_handler)(const char* domain, unsigned handler);

    // The libraries, SDL among them, opened once; nullptr (and the reason in the sound
    // log) when they are missing or lack a function the game calls.
    static const SoundLibrary* Load();
};

} // namespace pechi::sound
