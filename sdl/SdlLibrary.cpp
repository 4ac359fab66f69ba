#include "SdlLibrary.h"

#include <dlfcn.h>

#include <optional>
#include <type_traits>

namespace pechi::sdl {
namespace {

constexpr const char* SdlFile = "libSDL2-2.0.so.0";

std::string trouble;

// What the game tells SDL before any of its subsystems starts.
void SetHints(const Library& sdl)
{
    // SDL's own SIGINT/SIGTERM handlers only queue an event that this game never reads,
    // which would leave it deaf to Ctrl-C and to a polite kill.
    sdl.SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // How the sound server lists the game's stream. SDL 2.26 hands the names to PulseAudio
    // and PipeWire, but the role to PipeWire only; the rest comes from PULSE_PROP (see
    // SoundThread::Start() in the sound layer).
    sdl.SDL_SetHint(SDL_HINT_AUDIO_DEVICE_APP_NAME, "ぺちころ");
    sdl.SDL_SetHint(SDL_HINT_AUDIO_DEVICE_STREAM_NAME, "ぺちころ");
    sdl.SDL_SetHint(SDL_HINT_AUDIO_DEVICE_STREAM_ROLE, "game");
    // SDL's own drivers for some pads (HIDAPI) start a thread of their own to set their
    // lights and rumble; the kernel's drivers serve those pads as well, and start none.
    sdl.SDL_SetHint(SDL_HINT_JOYSTICK_HIDAPI, "0");
}

std::optional<Library> Open()
{
    void* file = dlopen(SdlFile, RTLD_NOW | RTLD_LOCAL);
    if (!file) {
        trouble = std::string("cannot load SDL: ") + dlerror();
        return std::nullopt;
    }
    Library found{};
    const auto find = [&](auto& function, const char* name) {
        function = reinterpret_cast<std::remove_reference_t<decltype(function)>>(dlsym(file, name));
        if (!function && trouble.empty())
            trouble = std::string("SDL lacks ") + name;
    };
#define PECHI_FIND(function) find(found.function, #function);
    PECHI_SDL_FUNCTIONS(PECHI_FIND)
#undef PECHI_FIND
    if (!trouble.empty())
        return std::nullopt;
    SetHints(found);
    return found;
}

} // namespace

const Library* Library::Load()
{
    static const std::optional<Library> library = Open();
    return library ? &*library : nullptr;
}

const std::string& Library::Trouble()
{
    Load();
    return trouble;
}

} // namespace pechi::sdl
