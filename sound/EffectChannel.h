#pragma once

#include "SoundLibrary.h"

#include <optional>
#include <string>

namespace pechi::sound {

// The one channel the effects play on, on the sound thread. It holds one effect at a time:
// the one a new effect cuts goes from memory.
class EffectChannel {
public:
    // Stops the effect sounding and plays the one at `path`; a missing or broken effect
    // plays nothing.
    void Play(const SoundLibrary& sound, const std::string& path);
    // The path of the effect sounding now, "" when none.
    std::string Sounding(const SoundLibrary& sound) const;
    void Free(const SoundLibrary& sound);

private:
    std::optional<std::string> path_; // the effect last started, read or not
    Mix_Chunk* chunk_ = nullptr;      // nullptr when it failed
};

} // namespace pechi::sound
