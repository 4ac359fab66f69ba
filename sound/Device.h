#pragma once

#include "SoundLibrary.h"

#include <chrono>

namespace pechi::sound {

class Music;

// The audio device, on the sound thread: opened at the start, closed while all is quiet
// and opened again for the next sound. Every open makes SDL's audio thread, and this is
// the one place that knows how the sound thread's scheduling must stand for it (see
// Device.cpp).
class Device {
public:
    // When nothing has sounded for a while the device closes, and with it the audio thread
    // that would otherwise wake every buffer to mix silence; the next sound opens it again.
    static constexpr auto QuietCheck = std::chrono::seconds(1);
    static constexpr auto RestAfter = std::chrono::seconds(5);

    // Opens SDL's audio and the device; false (and why, in the sound log) without one.
    bool Open(const SoundLibrary& sound);
    const SoundLibrary* Library() const { return sound_; }
    // The mixer's music hook renders `music` (when not nullptr) on this and every later open.
    void HookMusic(Music* music);
    // Whether the device is open and not resting.
    bool Running() const { return running_; }
    // Opens the device again after a rest; false (and why, in the sound log) if it cannot.
    bool Resume();
    // Called every QuietCheck while the device runs: closes it after RestAfter of quiet.
    void RestWhenQuiet(bool quiet);
    // Closes the device and SDL's audio for good.
    void Close();

private:
    bool OpenDevice();

    const SoundLibrary* sound_ = nullptr;
    Music* music_ = nullptr;
    bool running_ = false;
    int quietChecks_ = 0;
};

} // namespace pechi::sound
