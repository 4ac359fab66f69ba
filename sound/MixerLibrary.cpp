/*
 * Fills a table of SDL and SDL2_mixer function pointers at run time. Open() loads both libraries
 * and looks up every function by name, and Load() keeps the one result for all callers. It is all
 * or nothing: a caller gets a complete table or nullptr, so no pointer in it needs a check before
 * a call.
 */
#include "MixerLibrary.h"

#include "SoundLog.h"

#include <dlfcn.h>

#include <optional>

namespace pechi::sound {
namespace {

constexpr const char* SdlFile = "libSDL2-2.0.so.0";
constexpr const char* MixerFile = "libSDL2_mixer-2.0.so.0";

void* OpenLibrary(const char* file)
{
    // RTLD_NOW resolves the library's functions here, so an unmet dependency fails at this point
    // and not in the middle of a sound.
    void* library = dlopen(file, RTLD_NOW | RTLD_LOCAL);
    if (!library)
        qCWarning(lcSound) << "no audio: cannot load" << file << ":" << dlerror();
    return library;
}

// Function is deduced from the table's field, so the address takes on the type the SDL headers
// declare.
template <class Function>
bool Find(void* library, const char* name, Function& function)
{
    function = reinterpret_cast<Function>(dlsym(library, name));
    if (!function)
        qCWarning(lcSound) << "no audio: the sound library lacks" << name;
    return function != nullptr;
}

// One name serves as both the symbol to look up and the field to fill, so the two cannot drift
// apart.
#define PECHI_FIND(library, function) Find(library, #function, found.function)

std::optional<MixerLibrary> Open()
{
    // The mixer first: loading it brings in the very SDL it was built against.
    void* mixer = OpenLibrary(MixerFile);
    void* sdl = mixer ? OpenLibrary(SdlFile) : nullptr;
    if (!sdl)
        return std::nullopt;
    MixerLibrary found{};
    // The && chain stops at the first function not found, so the log names that one only.
    const bool all = PECHI_FIND(sdl, SDL_SetHint) && PECHI_FIND(sdl, SDL_InitSubSystem) &&
                     PECHI_FIND(sdl, SDL_QuitSubSystem) && PECHI_FIND(sdl, SDL_GetError) &&
                     PECHI_FIND(sdl, SDL_RWFromConstMem) && PECHI_FIND(mixer, Mix_Init) &&
                     PECHI_FIND(mixer, Mix_Quit) && PECHI_FIND(mixer, Mix_SetSoundFonts) &&
                     PECHI_FIND(mixer, Mix_OpenAudioDevice) && PECHI_FIND(mixer, Mix_CloseAudio) &&
                     PECHI_FIND(mixer, Mix_AllocateChannels) && PECHI_FIND(mixer, Mix_VolumeMusic) &&
                     PECHI_FIND(mixer, Mix_LoadMUSType_RW) && PECHI_FIND(mixer, Mix_FreeMusic) &&
                     PECHI_FIND(mixer, Mix_PlayMusic) && PECHI_FIND(mixer, Mix_HaltMusic) &&
                     PECHI_FIND(mixer, Mix_PlayingMusic) && PECHI_FIND(mixer, Mix_LoadWAV_RW) &&
                     PECHI_FIND(mixer, Mix_FreeChunk) && PECHI_FIND(mixer, Mix_PlayChannel) &&
                     PECHI_FIND(mixer, Mix_HaltChannel) && PECHI_FIND(mixer, Mix_Playing);
    if (!all)
        return std::nullopt;
    return found;
}

#undef PECHI_FIND

} // namespace

const MixerLibrary* MixerLibrary::Load()
{
    // A failure is kept as well: later calls get nullptr without trying the libraries again.
    static const std::optional<MixerLibrary> library = Open();
    return library ? &*library : nullptr;
}

} // namespace pechi::sound
