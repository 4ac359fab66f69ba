#include "SoundLibrary.h"

#include "SoundLog.h"

#include <dlfcn.h>

#include <optional>

namespace pechi::sound {
namespace {

constexpr const char* SdlFile = "libSDL2-2.0.so.0";
constexpr const char* MixerFile = "libSDL2_mixer-2.0.so.0";
constexpr const char* SynthFile = "libfluidsynth.so.3";
constexpr const char* OpenMpFile = "libgomp.so.1";
constexpr const char* GLibFile = "libglib-2.0.so.0";

void* OpenLibrary(const char* file)
{
    void* library = dlopen(file, RTLD_NOW | RTLD_LOCAL);
    if (!library)
        qCWarning(lcSound) << "no audio: cannot load" << file << ":" << dlerror();
    return library;
}

template <class Function>
bool Find(void* library, const char* name, Function& function)
{
    function = reinterpret_cast<Function>(dlsym(library, name));
    if (!function)
        qCWarning(lcSound) << "no audio: the sound library lacks" << name;
    return function != nullptr;
}

#define PECHI_FIND(library, function) Find(library, #function, found.function)

std::optional<SoundLibrary> Open()
{
    // The mixer first: loading it brings in the very SDL and FluidSynth it was built against.
    void* mixer = OpenLibrary(MixerFile);
    void* sdl = mixer ? OpenLibrary(SdlFile) : nullptr;
    void* synth = sdl ? OpenLibrary(SynthFile) : nullptr;
    if (!synth)
        return std::nullopt;
    SoundLibrary found{};
    const bool all =
        PECHI_FIND(sdl, SDL_SetHint) && PECHI_FIND(sdl, SDL_InitSubSystem) && PECHI_FIND(sdl, SDL_QuitSubSystem) &&
        PECHI_FIND(sdl, SDL_GetError) && PECHI_FIND(sdl, SDL_RWFromConstMem) &&
        PECHI_FIND(sdl, SDL_PeepEvents) && PECHI_FIND(sdl, SDL_GetAudioDeviceStatus) && PECHI_FIND(mixer, Mix_OpenAudioDevice) &&
        PECHI_FIND(mixer, Mix_CloseAudio) && PECHI_FIND(mixer, Mix_AllocateChannels) &&
        PECHI_FIND(mixer, Mix_HookMusic) && PECHI_FIND(mixer, Mix_LoadWAV_RW) && PECHI_FIND(mixer, Mix_FreeChunk) &&
        PECHI_FIND(mixer, Mix_PlayChannel) && PECHI_FIND(mixer, Mix_HaltChannel) && PECHI_FIND(mixer, Mix_Playing) &&
        PECHI_FIND(synth, fluid_set_log_function) && PECHI_FIND(synth, new_fluid_settings) &&
        PECHI_FIND(synth, fluid_settings_setint) && PECHI_FIND(synth, fluid_settings_setnum) &&
        PECHI_FIND(synth, new_fluid_synth) && PECHI_FIND(synth, fluid_synth_sfload) &&
        PECHI_FIND(synth, fluid_synth_sfunload) && PECHI_FIND(synth, fluid_synth_write_float) &&
        PECHI_FIND(synth, fluid_synth_system_reset) && PECHI_FIND(synth, new_fluid_player) &&
        PECHI_FIND(synth, delete_fluid_player) && PECHI_FIND(synth, fluid_player_add_mem) &&
        PECHI_FIND(synth, fluid_player_play) && PECHI_FIND(synth, fluid_player_stop) &&
        PECHI_FIND(synth, fluid_player_get_status);
    if (!all)
        return std::nullopt;
    if (void* openMp = dlopen(OpenMpFile, RTLD_NOW | RTLD_LOCAL | RTLD_NOLOAD))
        found.omp_set_num_threads = reinterpret_cast<void (*)(int)>(dlsym(openMp, "omp_set_num_threads"));
    if (void* glib = dlopen(GLibFile, RTLD_NOW | RTLD_LOCAL | RTLD_NOLOAD)) {
        found.g_log_set_handler = reinterpret_cast<decltype(found.g_log_set_handler)>(dlsym(glib, "g_log_set_handler"));
        found.g_log_remove_handler =
            reinterpret_cast<decltype(found.g_log_remove_handler)>(dlsym(glib, "g_log_remove_handler"));
    }
    return found;
}

#undef PECHI_FIND

} // namespace

const SoundLibrary* SoundLibrary::Load()
{
    static const std::optional<SoundLibrary> library = Open();
    return library ? &*library : nullptr;
}

} // namespace pechi::sound
