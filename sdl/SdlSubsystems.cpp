/*
 * Makes the one shared mutex on first call, which C++ keeps thread-safe.
 */
#include "SdlSubsystems.h"

namespace pechi::sdl {

std::mutex& SubsystemLock()
{
    static std::mutex lock;
    return lock;
}

} // namespace pechi::sdl
