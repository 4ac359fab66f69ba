#pragma once

#include <mutex>

namespace pechi::sdl {

// SDL counts the users of each of its subsystems (audio, game controllers, and the events
// both of them bring in) in plain variables: SDL_InitSubSystem and SDL_QuitSubSystem must
// never run on two threads at once. The sound thread and the controllers on the
// user-interface thread both start SDL; each holds this lock around those calls. The
// user-interface thread only ever tries it, as the sound thread may hold it while a sound
// server keeps it waiting. (SDL's hints are set once, as it loads: see SdlLibrary.h.)
std::mutex& SubsystemLock();

} // namespace pechi::sdl
