/*
 * Opens the mixer, SDL and the synthesiser at run time and fills one table of function pointers
 * from them. A missing library or function among these gives up the whole table. The OpenMP and
 * GLib pointers may stay null, so callers must test them before use.
 */
#include "SoundLibrary.h"

#include "SoundLog.h"

#include <dlfcn.h>

#include <optional>

namespace pechi::sound {
namespace {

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

std::optional<SoundLibrary> Open()
{
    // The mixer first: loading it brings in the very SDL and FluidSynth it was built against.
    void* mixer = OpenLibrary(MixerFile);
    if (!mixer)
        return std::nullopt;
    const sdl::Library* sdlLibrary = sdl::Library::Load();
    if (!sdlLibrary) {
        qCWarning(lcSound) << "no audio:" << sdl::Library::Trouble().c_str();
        return std::nullopt;
    }
    void* synth = OpenLibrary(SynthFile);
    if (!synth)
        return std::nullopt;
    // The braces zero the table, so the optional pointers below stay null when their library is
    // absent.
    SoundLibrary found{};
    found.Sdl = sdlLibrary;
// The list's first column names the local handles mixer and synth, so neither can be renamed here
// alone. The && chain stops at the first function not found.
#define PECHI_FIND(library, function) && Find(library, #function, found.function)
    const bool all = true PECHI_SOUND_FUNCTIONS(PECHI_FIND);
#undef PECHI_FIND
    if (!all)
        return std::nullopt;
    // RTLD_NOLOAD gives a handle only if the library is already in the process, so asking never
    // loads it.
    if (void* openMp = dlopen(OpenMpFile, RTLD_NOW | RTLD_LOCAL | RTLD_NOLOAD))
        found.omp_set_num_threads = reinterpret_cast<void (*)(int)>(dlsym(openMp, "omp_set_num_threads"));
    if (void* glib = dlopen(GLibFile, RTLD_NOW | RTLD_LOCAL | RTLD_NOLOAD)) {
        found.g_log_set_handler = reinterpret_cast<decltype(found.g_log_set_handler)>(dlsym(glib, "g_log_set_handler"));
        found.g_log_remove_handler =
            reinterpret_cast<decltype(found.g_log_remove_handler)>(dlsym(glib, "g_log_remove_handler"));
    }
    return found;
}

} // namespace

const SoundLibrary* SoundLibrary::Load()
{
    // A failure is kept too: later calls return nullptr without trying again.
    static const std::optional<SoundLibrary> library = Open();
    return library ? &*library : nullptr;
}

} // namespace pechi::sound
