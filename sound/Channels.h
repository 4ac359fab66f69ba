#pragma once

#include <cstdint>
#include <map>
#include <string>

namespace pechi::sound {

// The user-interface thread's side of the layer (Sound.cpp): the open tunes by alias key,
// which of them was played last, and where effects are read from.
struct Channels {
    struct Tune {
        std::string Alias;
        std::string Path;
        int Id;
    };

    std::map<std::string, Tune> Open;
    std::string Playing;
    std::uint64_t PlaySerial = 0;
    int LastId = 0;
    std::string EffectFolder;

    // Never destroyed, like the sound thread (Sound.h).
    static Channels& Instance()
    {
        static Channels* channels = new Channels;
        return *channels;
    }
};

} // namespace pechi::sound
