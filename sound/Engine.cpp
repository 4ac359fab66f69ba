// Threads of the sound layer
//
// - The user-interface thread calls the layer (Sound.cpp). It parses commands, keeps the
//   alias table and hands commands to the sound thread through a short queue; the only
//   lock it takes is the queue's, which nobody holds for longer than a push or a pop. It
//   waits for the sound thread only in Settle() (tests and diagnostics) and in
//   Shutdown(), there for at most ShutdownBound.
// - The sound thread starts with the program. It opens the libraries, then the audio
//   device (which may hang on a sound server that never answers: nothing else waits for
//   it), makes the one synthesiser and loads its soundfont, and then carries out the
//   commands in order: those that came meanwhile were kept. It owns every player and
//   effect, reads the samples of a tune's presets when the tune is opened (so the audio
//   callback never reads the soundfont), and closes the device while all is quiet. It
//   ends when Shutdown() asks, after closing the device; if it is still stuck in the
//   device after the bound, Shutdown() leaves it behind and the process ends without it.
//   It runs under the batch scheduling policy (see ScheduleAs), the audio thread under
//   the normal one.
// - The audio callback (SDL's thread) renders the synthesiser into the mixer's music hook
//   and mixes the effect channel. It shares only Music's state with the sound thread,
//   under Music's lock: the callback holds it while it renders one buffer, the sound
//   thread to change the request or to add or remove a player (see Music.h). It blocks
//   on nothing else.
// No exception leaves any of them: each catches at its own boundary and logs.
#include "Engine.h"

#include "SoundFiles.h"
#include "SoundLibrary.h"
#include "SoundLog.h"
#include "SynthSettings.h"
#include "WaveFile.h"

#include <Sound.h>

#include <chrono>
#include <cstdlib>
#include <exception>
#include <malloc.h>
#include <pthread.h>
#include <sched.h>
#include <utility>
#include <variant>

namespace pechi::sound {
namespace {

constexpr int EffectChannel = 0;
// 5.8 ms a buffer: an effect reaches the device within two of them.
constexpr int BufferFrames = 256;
constexpr auto ShutdownBound = std::chrono::milliseconds(500);
constexpr auto SettleBound = std::chrono::seconds(10);
// How long the sound thread lets a tune fade before the device closes at the end.
constexpr auto FadeBound = std::chrono::milliseconds(100);
// When nothing has sounded for a while the device closes, and with it the audio thread
// that would otherwise wake every buffer to mix silence; the next sound opens it again.
constexpr auto QuietCheck = std::chrono::seconds(1);
constexpr auto RestAfter = std::chrono::seconds(5);

// Woken by a command, the sound thread must not take the processor from the caller that
// woke it: with every core busy, the user-interface thread would otherwise wait out the
// command, a whole effect's read and decoding among them. Threads of the batch policy
// never preempt on waking; they run once a core is free or at the next scheduler tick.
// The audio threads the device brings must preempt, so they are made under the normal
// policy, which they inherit.
void ScheduleAs(int policy)
{
    const sched_param priority{};
    pthread_setschedparam(pthread_self(), policy, &priority);
}

class NormalScheduling {
public:
    NormalScheduling() { ScheduleAs(SCHED_OTHER); }
    ~NormalScheduling() { ScheduleAs(SCHED_BATCH); }
    NormalScheduling(const NormalScheduling&) = delete;
    NormalScheduling& operator=(const NormalScheduling&) = delete;
};

// The synthesiser reports through these; a broken soundfont or tune could say a lot, so
// only the first few reach the sound log.
constexpr int SynthMessagesShown = 20;

void SynthMessage(int level, const char* message, void*)
{
    static std::atomic<int> shown{0};
    const int count = ++shown;
    if (count <= SynthMessagesShown)
        qCWarning(lcSound) << "synthesiser:" << (level <= FLUID_ERR ? "error:" : "warning:") << message;
    else if (count == SynthMessagesShown + 1)
        qCWarning(lcSound) << "synthesiser: further messages left out";
}

} // namespace

Engine& Engine::Instance()
{
    static Engine* engine = new Engine;
    return *engine;
}

void Engine::Start()
{
    if (started_ || state_.load() == State::Closed)
        return;
    started_ = true;
    std::atexit(&pechi::sound::Shutdown);
    thread_ = std::thread(&Engine::Run, this);
}

void Engine::Push(Command command)
{
    {
        const std::lock_guard guard(lock_);
        // A new effect cuts the last one anyway: effects that pile up while the device
        // is not there yet are one.
        if (command.What == Command::Kind::Effect && !commands_.empty() &&
            commands_.back().What == Command::Kind::Effect)
            commands_.pop_back();
        commands_.push_back(std::move(command));
        idle_ = false;
    }
    changed_.notify_all();
}

void Engine::LoadTune(int tune, std::vector<std::uint8_t> bytes)
{
    Push({Command::Kind::Load, tune, 0, std::move(bytes), {}});
}

void Engine::PlayTune(int tune)
{
    soundingTune_ = tune;
    Push({Command::Kind::Play, tune, ++playSerial_, {}, {}});
}

void Engine::CloseTune(int tune)
{
    if (soundingTune_ == tune)
        soundingTune_ = 0;
    Push({Command::Kind::Close, tune, 0, {}, {}});
}

void Engine::PlayEffect(std::string path)
{
    Push({Command::Kind::Effect, 0, 0, {}, std::move(path)});
}

bool Engine::TuneSounding(int tune) const
{
    return tune == soundingTune_ && state_.load() != State::Silent && state_.load() != State::Closed &&
           music_.Ended() != playSerial_;
}

std::string Engine::EffectSounding()
{
    Settle();
    const SoundLibrary* sound = sound_.load();
    if (state_.load() != State::Open || !sound || !sound->Mix_Playing(EffectChannel))
        return {};
    const std::lock_guard guard(lock_);
    return effect_;
}

void Engine::Settle()
{
    if (!started_)
        return;
    std::unique_lock guard(lock_);
    changed_.wait_for(guard, SettleBound, [this] { return idle_ || finished_; });
}

void Engine::Shutdown()
{
    if (state_.exchange(State::Closed) == State::Closed || !thread_.joinable())
        return;
    std::unique_lock guard(lock_);
    stopping_ = true;
    changed_.notify_all();
    const bool finished = changed_.wait_for(guard, ShutdownBound, [this] { return finished_; });
    guard.unlock();
    if (finished) {
        thread_.join();
    } else {
        qCWarning(lcSound) << "the audio device does not answer; the game ends without closing it";
        thread_.detach();
    }
}

void Engine::Run() noexcept
{
    // Known by this name in top, perf and the tests.
    pthread_setname_np(pthread_self(), "pechi-sound");
    try {
        OpenDevice();
        if (state_.load() == State::Open)
            StartMusic();
        ScheduleAs(SCHED_BATCH);
        Serve();
        CloseDevice();
    } catch (const std::exception& error) {
        qCWarning(lcSound) << "the sound stops:" << error.what();
    } catch (...) {
        qCWarning(lcSound) << "the sound stops";
    }
    {
        const std::lock_guard guard(lock_);
        finished_ = true;
    }
    changed_.notify_all();
}

void Engine::OpenDevice()
{
    const SoundLibrary* sound = SoundLibrary::Load();
    State opened = State::Silent;
    if (sound) {
        for (int level : {FLUID_PANIC, FLUID_ERR, FLUID_WARN})
            sound->fluid_set_log_function(level, &SynthMessage, nullptr);
        for (int level : {FLUID_INFO, FLUID_DBG})
            sound->fluid_set_log_function(level, nullptr, nullptr);
        // SDL's own SIGINT/SIGTERM handlers only queue an event that this game never
        // reads, which would leave it deaf to Ctrl-C and to a polite kill.
        sound->SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
        if (sound->SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            qCWarning(lcSound) << "no audio:" << sound->SDL_GetError();
        } else if (sound->Mix_OpenAudioDevice(static_cast<int>(synth::SampleRate), AUDIO_S16SYS, 2, BufferFrames,
                                              nullptr, 0) != 0) {
            qCWarning(lcSound) << "cannot open the audio device:" << sound->SDL_GetError();
            sound->SDL_QuitSubSystem(SDL_INIT_AUDIO);
        } else {
            sound->Mix_AllocateChannels(1);
            sound_.store(sound);
            deviceRunning_ = true;
            opened = State::Open;
        }
    }
    // Shutdown() may have come first; it stays closed then.
    State starting = State::Starting;
    state_.compare_exchange_strong(starting, opened);
}

void Engine::StartMusic()
{
    const SoundLibrary& sound = *sound_.load();
    if (!music_.Make(sound))
        return;
    // The soundfont loader reads samples on a pool of OpenMP threads that then spin
    // idle for a while; one thread reads a 6 MB soundfont about as fast, and the sound
    // layer keeps to its own two.
    if (sound.omp_set_num_threads)
        sound.omp_set_num_threads(1);
    // The mixer's list honours SDL_SOUNDFONTS (with SDL_FORCE_SOUNDFONTS) as it always has.
    sound.Mix_SetSoundFonts(synth::SoundFont);
    const char* soundFonts = sound.Mix_GetSoundFonts();
    const bool loaded = music_.LoadSoundFont(soundFonts ? soundFonts : "");
    // Loading leaves megabytes of freed buffers in this thread's own heap, which the C
    // library would otherwise keep for the whole run.
    malloc_trim(0);
    if (!loaded)
        return;
    sound.Mix_HookMusic(&Music::Render, &music_);
    musicReady_ = true;
}

void Engine::Serve()
{
    for (;;) {
        std::unique_lock guard(lock_);
        if (commands_.empty()) {
            idle_ = true;
            changed_.notify_all();
        }
        const auto work = [this] { return stopping_ || !commands_.empty(); };
        if (!deviceRunning_) {
            changed_.wait(guard, work);
        } else if (!changed_.wait_for(guard, QuietCheck, work)) {
            guard.unlock();
            RestWhenQuiet();
            continue;
        }
        if (stopping_)
            return;
        Command command = std::move(commands_.front());
        commands_.pop_front();
        guard.unlock();
        if (state_.load() == State::Open)
            CarryOut(command);
    }
}

void Engine::RestWhenQuiet()
{
    const SoundLibrary& sound = *sound_.load();
    quietChecks_ = music_.Quiet() && !sound.Mix_Playing(EffectChannel) ? quietChecks_ + 1 : 0;
    if (quietChecks_ * QuietCheck < RestAfter)
        return;
    sound.Mix_CloseAudio();
    deviceRunning_ = false;
    quietChecks_ = 0;
}

bool Engine::Resume()
{
    if (deviceRunning_)
        return true;
    const SoundLibrary& sound = *sound_.load();
    const NormalScheduling forTheAudioThread;
    if (sound.Mix_OpenAudioDevice(static_cast<int>(synth::SampleRate), AUDIO_S16SYS, 2, BufferFrames, nullptr, 0) != 0) {
        qCWarning(lcSound) << "cannot open the audio device again:" << sound.SDL_GetError();
        return false;
    }
    sound.Mix_AllocateChannels(1);
    if (musicReady_)
        sound.Mix_HookMusic(&Music::Render, &music_);
    deviceRunning_ = true;
    return true;
}

void Engine::CarryOut(Command& command)
{
    switch (command.What) {
    case Command::Kind::Load: {
        const int presets = LoadPresetsOf(command.Bytes);
        LoadedTune& loaded = tunes_[command.Tune];
        music_.UnloadPresets(loaded.Presets);
        loaded = {std::move(command.Bytes), nullptr, presets};
        break;
    }
    case Command::Kind::Play:
        Resume();
        PlayTuneFromStart(command.Tune, command.Serial);
        break;
    case Command::Kind::Close: {
        const auto tune = tunes_.find(command.Tune);
        if (tune == tunes_.end())
            break;
        // Waits for the fade, so that whatever comes next is heard after the tune.
        if (tune->second.Player)
            music_.DeletePlayer(tune->second.Player);
        music_.UnloadPresets(tune->second.Presets);
        tunes_.erase(tune);
        break;
    }
    case Command::Kind::Effect:
        if (Resume())
            StartEffect(command.Path);
        break;
    }
}

int Engine::LoadPresetsOf(const std::vector<std::uint8_t>& tune)
{
    if (!musicReady_)
        return Music::NoTune;
    const MidiCheck check = ReadMidi(tune, TuneLimit);
    const auto* summary = std::get_if<MidiSummary>(&check);
    const int presets = summary ? music_.LoadPresets(summary->Presets) : Music::NoTune;
    // Each read parses the soundfont's presets again and leaves them freed in this
    // thread's own heap.
    malloc_trim(0);
    return presets;
}

void Engine::PlayTuneFromStart(int tune, std::uint64_t serial)
{
    const auto loaded = tunes_.find(tune);
    fluid_player_t* fresh = musicReady_ && loaded != tunes_.end() ? music_.NewPlayer(loaded->second.Bytes) : nullptr;
    if (fresh)
        music_.Play(fresh, serial);
    else
        music_.Stop();
    if (loaded == tunes_.end())
        return;
    if (fluid_player_t* last = std::exchange(loaded->second.Player, fresh))
        music_.DeletePlayer(last);
}

void Engine::StartEffect(const std::string& path)
{
    const SoundLibrary& sound = *sound_.load();
    if (decodedPath_ != path) {
        // The channel sounds one effect at a time: the one this cuts goes from memory.
        FreeDecoded();
        decoded_ = DecodeEffect(path);
        decodedPath_ = path;
    }
    Mix_Chunk* chunk = decoded_.Chunk;
    if (!chunk || sound.Mix_PlayChannel(EffectChannel, chunk, 0) < 0) {
        if (chunk)
            qCWarning(lcSound) << "cannot play effect:" << sound.SDL_GetError();
        sound.Mix_HaltChannel(EffectChannel);
        chunk = nullptr;
    }
    const std::lock_guard guard(lock_);
    effect_ = chunk ? path : std::string{};
}

Engine::Effect Engine::DecodeEffect(const std::string& path)
{
    const SoundLibrary& sound = *sound_.load();
    const auto bytes = ReadEffect(path);
    if (!bytes)
        return {};
    // 16-bit sound at the device's rate, as all the game's effects are, is laid out for the
    // mixer here. The mixer's own decoder converts through a buffer four times the
    // sound's size and keeps all of it: 0.6 MB for the game-over effect.
    const WaveCheck check = ReadWave(*bytes);
    if (const auto* wave = std::get_if<WaveSound>(&check);
        wave && wave->Encoding == 1 && wave->Bits == 16 && wave->Rate == synth::SampleRate) {
        Effect effect;
        effect.Frames.resize(2 * wave->Frames);
        for (std::size_t frame = 0; frame < wave->Frames; ++frame)
            for (int side = 0; side < 2; ++side) {
                const std::size_t at = wave->DataAt + 2 * (frame * wave->Channels + side % wave->Channels);
                effect.Frames[2 * frame + side] = static_cast<std::int16_t>((*bytes)[at] | (*bytes)[at + 1] << 8);
            }
        effect.Chunk = sound.Mix_QuickLoad_RAW(reinterpret_cast<std::uint8_t*>(effect.Frames.data()),
                                               static_cast<std::uint32_t>(2 * effect.Frames.size()));
        if (effect.Chunk)
            return effect;
        qCWarning(lcSound) << "cannot decode effect" << path.c_str() << ":" << sound.SDL_GetError();
        return {};
    }
    Mix_Chunk* chunk = sound.Mix_LoadWAV_RW(sound.SDL_RWFromConstMem(bytes->data(), static_cast<int>(bytes->size())), 1);
    if (!chunk)
        qCWarning(lcSound) << "cannot decode effect" << path.c_str() << ":" << sound.SDL_GetError();
    return {chunk, {}};
}

void Engine::FreeDecoded()
{
    if (decoded_.Chunk)
        sound_.load()->Mix_FreeChunk(decoded_.Chunk);
    decoded_ = {};
    decodedPath_.reset();
}

void Engine::CloseDevice()
{
    const SoundLibrary* sound = sound_.load();
    if (!sound)
        return;
    if (deviceRunning_) {
        music_.Stop();
        const auto deadline = std::chrono::steady_clock::now() + FadeBound;
        while (!music_.Quiet() && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        sound->Mix_CloseAudio();
    }
    FreeDecoded();
    sound->SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

} // namespace pechi::sound
