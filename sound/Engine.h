#pragma once

#include "Music.h"

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

struct Mix_Chunk;

namespace pechi::sound {

struct SoundLibrary;

// The sound thread and what it owns: the libraries, the audio device, the synthesiser
// and the effects. The user-interface thread hands it commands and never waits for it,
// except in Settle() and, for a bounded time, in Shutdown(). See Engine.cpp for the
// thread contract.
class Engine {
public:
    enum class State { Starting, Open, Silent, Closed };

    // Never destroyed: see Shutdown() in Sound.h.
    static Engine& Instance();

    // User-interface thread, all of them.
    void Start();
    State Now() const { return state_.load(); }
    void LoadTune(int tune, std::vector<std::uint8_t> bytes);
    void PlayTune(int tune);
    void CloseTune(int tune);
    void PlayEffect(std::string path);
    bool TuneSounding(int tune) const;
    std::string EffectSounding();
    void Settle();
    void Shutdown();

private:
    struct Command {
        enum class Kind { Load, Play, Close, Effect } What;
        int Tune = 0;
        std::uint64_t Serial = 0;
        std::vector<std::uint8_t> Bytes;
        std::string Path;
    };

    Engine() = default;
    void Push(Command command);

    // The sound thread.
    void Run() noexcept;
    void OpenDevice();
    void StartMusic();
    void Serve();
    void RestWhenQuiet();
    bool Resume();
    void CarryOut(Command& command);
    int LoadPresetsOf(const std::vector<std::uint8_t>& tune);
    void PlayTuneFromStart(int tune, std::uint64_t serial);
    void StartEffect(const std::string& path);
    struct Effect {
        Mix_Chunk* Chunk = nullptr;        // nullptr for an effect that failed once
        std::vector<std::int16_t> Frames;  // the chunk's, when made here rather than by the mixer
    };
    Effect DecodeEffect(const std::string& path);
    void FreeDecoded();
    void CloseDevice();

    std::thread thread_;
    std::atomic<State> state_{State::Starting};
    std::atomic<const SoundLibrary*> sound_{nullptr};

    std::mutex lock_;
    std::condition_variable changed_;
    std::deque<Command> commands_; // guarded by lock_
    bool idle_ = false;            // guarded by lock_: waiting with nothing left to do
    bool stopping_ = false;        // guarded by lock_
    bool finished_ = false;        // guarded by lock_
    std::string effect_;           // guarded by lock_: the last effect started

    // The user-interface thread's own.
    bool started_ = false;
    std::uint64_t playSerial_ = 0;
    int soundingTune_ = 0;

    // The sound thread's own.
    Music music_;
    bool musicReady_ = false;
    bool deviceRunning_ = false; // open, and not resting while all is quiet
    int quietChecks_ = 0;
    struct LoadedTune {
        std::vector<std::uint8_t> Bytes;
        fluid_player_t* Player = nullptr; // the one of its last play
        int Presets = Music::NoTune;      // what Music loaded for it
    };
    std::map<int, LoadedTune> tunes_;
    std::optional<std::string> decodedPath_; // the effect last started, decoded or not
    Effect decoded_;
};

} // namespace pechi::sound
