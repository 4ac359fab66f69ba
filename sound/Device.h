#pragma once

#include "SoundLibrary.h"

#include <chrono>

namespace pechi::sound {

class Music;

// The audio device, on the sound thread: opened at the start, closed while all is quiet
// and opened again for the next sound; closed when lost with its sound server, and tried
// again while a tune waits for it. Every open makes SDL's audio thread, and this is the
// one place that knows how the sound thread's scheduling must stand for it (see
// Device.cpp).
class Device {
public:
    // When nothing has sounded for a while the device closes, and with it the audio thread
    // that would otherwise wake every buffer to mix silence; the next sound opens it again.
    static constexpr auto QuietCheck = std::chrono::seconds(1);
    static constexpr auto RestAfter = std::chrono::seconds(5);
    // A device lost with its sound server (SDL does not connect it again) is opened again
    // while a tune waits to sound: soon after, as a server that restarts is back within a
    // second or so, then once a second, each attempt about a millisecond of processor
    // time. None once no tune waits, so that a game with no sound server left sleeps as it
    // does at rest.
    static constexpr auto ReopenFirst = std::chrono::milliseconds(250);
    static constexpr auto ReopenAtMost = std::chrono::milliseconds(1000);

    // Opens SDL's audio and the device; false (and why, in the sound log) without one.
    bool Open(const SoundLibrary& sound);
    const SoundLibrary* Library() const { return sound_; }
    // The mixer's music hook renders `music` (when not nullptr) on this and every later open.
    void HookMusic(Music* music);
    // Whether the device is open and not resting.
    bool Running() const { return running_; }
    // Opens the device again after a rest, or after it was lost; false (and why, in the
    // sound log, once each time it is lost) if it cannot, and then it is to be tried again.
    bool Resume();
    // Called every QuietCheck while the device runs: closes it after RestAfter of quiet.
    void RestWhenQuiet(bool quiet);
    // Whether SDL has given up the open device (see Device.cpp).
    bool Lost();
    // Closes the lost device; it is tried again (see Reopen) if a tune waits for it.
    void LetGoOfLost(bool tuneWaits);
    // How long the sound thread may wait before it calls RestWhenQuiet (while the device
    // runs) or Reopen (while it is being tried again); zero when it need not call either.
    std::chrono::milliseconds NextCheck() const;
    // Tries the device again while a tune waits for it; gives up once none does.
    void Reopen(bool tuneWaits);
    // Closes the device and SDL's audio for good.
    void Close();

private:
    bool OpenDevice();

    const SoundLibrary* sound_ = nullptr;
    Music* music_ = nullptr;
    bool running_ = false;
    int quietChecks_ = 0;
    // The device fell away or would not open again while sound was wanted: it is tried
    // again after reopenAfter_, until it opens or no tune waits for it.
    bool reopening_ = false;
    std::chrono::milliseconds reopenAfter_{0};
    bool lostLogged_ = false; // one line in the sound log each time it is lost
};

} // namespace pechi::sound
