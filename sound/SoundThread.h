#pragma once

#include "Device.h"
#include "EffectChannel.h"
#include "Tunes.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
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

    struct Command {
        enum class Kind { Open, Play, Close, Effect, AskEffect } What;
        int Tune = 0;
        std::uint64_t Serial = 0; // names a play, for Ended()
        std::vector<std::uint8_t> Bytes{};
        std::string Path{}; // of an effect, or of the soundfont of a tune to open
    };

    // Never destroyed: see Shutdown() in Sound.h.
    static SoundThread& Instance();

    // User-interface thread, all of them. The first Start() starts the thread, whose device
    // rests as `rest` says (Device::GameRest in the game); later ones do nothing.
    void Start(Device::Rest rest);
    State Now() const { return state_.load(); }
    void Push(Command command);
    std::uint64_t Ended() const { return tunes_.Ended(); } // see Music::Ended()
    std::string EffectSounding();
    void Settle();
    void Shutdown();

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
    void CarryOut(Command& command);
    template <class Call>
    decltype(auto) OnDevice(const Call& call);

    std::thread thread_;
    std::atomic<State> state_{State::Starting};
    std::atomic<Stage> stage_{Stage::Loading};

    std::mutex lock_;
    std::condition_variable changed_;
    std::deque<Command> commands_; // guarded by lock_
    bool idle_ = false;            // guarded by lock_: waiting with nothing left to do
    bool stopping_ = false;        // guarded by lock_
    bool finished_ = false;        // guarded by lock_
    std::string effectSounding_;   // guarded by lock_: as last asked

    bool started_ = false; // the user-interface thread's own
    Device::Rest rest_{};  // set before the thread starts, then only read by it

    // The sound thread's own.
    Device device_;
    Tunes tunes_;
    EffectChannel effects_;
};

} // namespace pechi::sound
