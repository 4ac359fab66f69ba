#pragma once

#include "SoundLibrary.h"

#include <chrono>

namespace pechi::sound {

class Music;

// The audio device, on the sound thread. Every open makes SDL's audio thread, and this is
// the one place that knows how the sound thread's scheduling must stand for it (see
// Device.cpp).
class Device {
public:
    // When nothing has sounded for a while the device closes, and with it the audio thread
    // that would otherwise wake every buffer to mix silence; the next sound opens it again.
    // While it runs it is looked at every Check, and it rests once After has gone by with
    // nothing sounding.
    struct Rest {
        std::chrono::milliseconds Check;
        std::chrono::milliseconds After;
    };
    // The game's: after five quiet seconds, looked at once a second.
    static constexpr Rest GameRest{std::chrono::seconds(1), std::chrono::seconds(5)};

    // Opens SDL's audio and the device, whose music hook renders `music` (when not nullptr)
    // on this and every later open, and which rests as `rest` says; false (and why, in the
    // sound log) without a device.
    bool Open(const SoundLibrary& sound, Music* music, Rest rest);
    const SoundLibrary* Library() const { return sound_; }
    // Whether the device is open and not resting.
    bool Running() const { return running_; }
    // Opens the device again after a rest, or after it was lost; false (and why, in the
    // sound log, once each time it is lost) if it cannot, and then it is to be tried again.
    bool Resume();
    // Between commands, once NextCheck() has passed: rests the device after a while of
    // quiet, lets go of it once it is lost, and tries it again while a tune waits for it.
    void LookAfter(bool quiet, bool tuneWaits);
    // How long the sound thread may wait for a command before it calls LookAfter; zero
    // when it need not call it.
    std::chrono::milliseconds NextCheck() const;
    // Closes the device and SDL's audio for good.
    void Close();

private:
    bool OpenDevice();
    bool Lost();
    void LetGoOfLost();
    void CloseDevice();

    const SoundLibrary* sound_ = nullptr;
    Music* music_ = nullptr;
    Rest rest_{};
    bool running_ = false;
    int quietChecks_ = 0;
    // While the device is not running: when it is to be tried again; zero when it waits
    // for the next sound instead.
    std::chrono::milliseconds reopenAfter_{0};
    bool lostLogged_ = false; // one line in the sound log each time it is lost
};

} // namespace pechi::sound
