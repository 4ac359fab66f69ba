#pragma once

#include "Device.h"
#include "EffectChannel.h"
#include "Tunes.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace pechi::sound {

// The sound thread and the queue of commands the user-interface thread hands it; the
// thread contract is at the top of SoundThread.cpp.
class SoundThread {
public:
    enum class State { Starting, Open, Silent, Closed };

    // One command: carried out on the sound thread, after those given before it, and only
    // while the device is open (dropped otherwise).
    struct Command {
        std::function<void(SoundThread&)> CarryOut;
        // A new effect cuts the last one anyway: an effect still queued behind it is
        // dropped, so that effects that pile up while the device is not there yet are one.
        bool Effect = false;
    };

    // Never destroyed: see Shutdown() in Sound.h.
    static SoundThread& Instance();

    // User-interface thread, all of them. The first Start() starts the thread, whose device
    // rests as `rest` says (Device::GameRest in the game); later ones do nothing.
    void Start(Device::Rest rest);
    State Now() const { return state_.load(); }
    void Push(Command command);
    void Shutdown();

    // Sound thread, what the commands do: keep a tune, play it from its beginning (opening
    // the device if it rests), close it; play an effect.
    void OpenTune(int tune, std::vector<std::uint8_t> bytes, std::string soundFont);
    void PlayTune(int tune, std::uint64_t serial);
    void CloseTune(int tune);
    void PlayEffect(const std::string& path);
    // Sound thread: the path of the effect sounding now, "" when none; whether the tune
    // played last waits to sound (Tunes::Waiting()).
    std::string EffectSounding() const;
    bool TuneWaits() const { return tunes_.Waiting(); }

private:
    // What the thread is busy with, for Shutdown to tell why it does not end in time: its
    // libraries and synthesiser, the audio device (which a sound server may hold up), or
    // a command. In the order of StillBusy (SoundThread.cpp).
    enum class Stage { Loading, Device, Serving };

    SoundThread() = default;

    // The sound thread.
    void Run() noexcept;
    void Serve();
    void LookAfterDevice();
    template <class Call>
    decltype(auto) OnDevice(const Call& call);

    std::thread thread_;
    std::atomic<State> state_{State::Starting};
    std::atomic<Stage> stage_{Stage::Loading};

    std::mutex lock_;
    std::condition_variable changed_;
    std::deque<Command> commands_; // guarded by lock_
    bool stopping_ = false;        // guarded by lock_
    bool finished_ = false;        // guarded by lock_

    bool started_ = false; // the user-interface thread's own
    Device::Rest rest_{};  // set before the thread starts, then only read by it

    // The sound thread's own.
    Device device_;
    Tunes tunes_;
    EffectChannel effects_;
};

} // namespace pechi::sound
