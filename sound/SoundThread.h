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

// The sound thread and the queue of commands the user-interface thread hands it. The
// user-interface thread never waits for it, except in Settle() and, for a bounded time, in
// Shutdown(). See SoundThread.cpp for the thread contract.
class SoundThread {
public:
    enum class State { Starting, Open, Silent, Closed };

    // Never destroyed: see Shutdown() in Sound.h.
    static SoundThread& Instance();

    // User-interface thread, all of them.
    void Start();
    State Now() const { return state_.load(); }
    void OpenTune(int tune, std::vector<std::uint8_t> bytes, std::string soundFont);
    void PlayTune(int tune);
    void CloseTune(int tune);
    void PlayEffect(std::string path);
    bool TuneSounding(int tune) const;
    std::string EffectSounding();
    void Settle();
    void Shutdown();

private:
    struct Command {
        enum class Kind { Open, Play, Close, Effect, AskEffect } What;
        int Tune = 0;
        std::uint64_t Serial = 0;
        std::vector<std::uint8_t> Bytes;
        std::string Path;
    };
    // What the thread is busy with, for Shutdown to tell why it does not end in time: its
    // libraries and synthesiser, the audio device (which a sound server may hold up), or
    // a command.
    enum class Stage { Loading, Device, Serving };

    SoundThread() = default;
    void Push(Command command);

    // The sound thread.
    void Run() noexcept;
    void Serve();
    void LookAfterDevice();
    void CarryOut(Command& command);
    template <class Call>
    auto OnDevice(const Call& call);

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

    // The user-interface thread's own.
    bool started_ = false;
    std::uint64_t playSerial_ = 0;
    int soundingTune_ = 0;

    // The sound thread's own.
    Device device_;
    Tunes tunes_;
    EffectChannel effects_;
};

} // namespace pechi::sound
