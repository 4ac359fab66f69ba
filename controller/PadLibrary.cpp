/*
 * Loads SDL by its file name and fills a table of function pointers, all or nothing: one missing
 * function means no table. Load hands out a pointer to the single table, which lives until the
 * program ends.
 */
#include "PadLibrary.h"

#include "PadLog.h"

#include <dlfcn.h>

#include <optional>

Q_LOGGING_CATEGORY(lcPads, "pechi.controller", QtCriticalMsg)

namespace {

std::optional<PadLibrary> Open()
{
    // The handle is not closed after success, as the pointers found through it hold only while the
    // library stays loaded.
    void* sdl = dlopen("libSDL2-2.0.so.0", RTLD_NOW | RTLD_LOCAL);
    if (!sdl) {
        qCWarning(lcPads) << "no controllers: cannot load SDL:" << dlerror();
        return std::nullopt;
    }
    PadLibrary found{};
    bool all = true;
    const auto find = [&](auto& function, const char* name) {
        function = reinterpret_cast<std::remove_reference_t<decltype(function)>>(dlsym(sdl, name));
        if (!function)
            qCWarning(lcPads) << "no controllers: SDL lacks" << name;
        // A miss does not stop the search, so the log names every function that is lacking.
        all = all && function;
    };
    find(found.SDL_SetHint, "SDL_SetHint");
    find(found.SDL_InitSubSystem, "SDL_InitSubSystem");
    find(found.SDL_QuitSubSystem, "SDL_QuitSubSystem");
    find(found.SDL_GetError, "SDL_GetError");
    find(found.SDL_PeepEvents, "SDL_PeepEvents");
    find(found.SDL_GameControllerUpdate, "SDL_GameControllerUpdate");
    find(found.SDL_JoystickGetDeviceInstanceID, "SDL_JoystickGetDeviceInstanceID");
    find(found.SDL_GameControllerOpen, "SDL_GameControllerOpen");
    find(found.SDL_GameControllerClose, "SDL_GameControllerClose");
    find(found.SDL_GameControllerPath, "SDL_GameControllerPath");
    if (!all)
        return std::nullopt;
    return found;
}

} // namespace

const PadLibrary* PadLibrary::Load()
{
    // A failed opening is kept as well: later calls return nullptr without trying or logging
    // again.
    static const std::optional<PadLibrary> library = Open();
    return library ? &*library : nullptr;
}
