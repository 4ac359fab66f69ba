// Threads of the sound layer
//
// - The user-interface thread calls the layer (Sound.cpp). It parses commands, keeps the
//   alias table and hands commands to the sound thread through a short queue; the only
//   lock it takes is the queue's, which nobody holds for longer than a push or a pop. It
//   waits for the sound thread only in Shutdown(), for at most ShutdownBound. It never
//   calls the mixer or the synthesiser.
// - The sound thread starts at Start(). It opens the libraries, makes the one synthesiser
//   and opens the audio device (which may hang on a sound server that never answers:
//   nothing else waits for it), and then carries out the commands in order: those that
//   came meanwhile were kept. It owns the device, every tune, soundfont, player and effect,
//   loads a tune's soundfont when the tune plays (so the audio callback never reads
//   one), closes the device while all is quiet, lets go of it once it is lost and tries
//   it again while a tune waits for it. It ends when Shutdown() asks, after closing the
//   device; if it is still busy after the bound, Shutdown() leaves it behind and the
//   process ends without it. Its scheduling is the device's business (Device.h).
// - The audio callback (SDL's thread) renders the synthesiser into the mixer's music hook
//   and mixes the effect channel. It shares only Music's state with the sound thread,
//   under Music's lock (see Music.h). It blocks on nothing else.
// No exception leaves any of them: each catches at its own boundary and logs.
#include "SoundThread.h"

#include "SoundLog.h"

#include <QScopeGuard>
#include <QtGlobal>

#include <cassert>
#include <chrono>
#include <cstdlib>
#include <exception>
#include <pthread.h>
#include <utility>

namespace pechi::sound {
namespace {

constexpr auto ShutdownBound = std::chrono::milliseconds(500);

// Why the sound thread has not ended in time, by its stage.
constexpr const char* StillBusy[] = {
    "the sound is still loading its libraries or the synthesiser; the game ends without it",
    "the audio device does not answer; the game ends without closing it",
    "the sound is still busy with a command; the game ends without it",
};

std::atomic<std::thread::id> owners[2];

} // namespace

void Claim(Role role)
{
    std::thread::id none;
    if (role == Role::Sound)
        owners[static_cast<int>(role)].store(std::this_thread::get_id());
    else
        owners[static_cast<int>(role)].compare_exchange_strong(none, std::this_thread::get_id());
}

bool On(Role role)
{
    return owners[static_cast<int>(role)].load() == std::this_thread::get_id();
}

SoundThread& SoundThread::Instance()
{
    static SoundThread* thread = new SoundThread;
    return *thread;
}

void SoundThread::Start(Device::Rest rest)
{
    if (started_ || state_.load() == State::Closed)
        return;
    Claim(Role::UserInterface);
    started_ = true;
    rest_ = rest;
    // libpulse gives the game's connection the properties named in PULSE_PROP, and the
    // sound server passes them on to its stream: the role a mixer sorts it by and the icon
    // it shows, which SDL has no hint for. Set here, before the sound thread starts, as
    // changing the environment races with any thread that reads it; a PULSE_PROP of the
    // user's stays as it is.
    if (!qEnvironmentVariableIsSet("PULSE_PROP"))
        qputenv("PULSE_PROP", "media.role=game application.icon_name=pechikoro");
    // A program that never calls Shutdown() (a tool, a test) still lets the device go at exit.
    std::atexit([] { Instance().Shutdown(); });
    thread_ = std::thread(&SoundThread::Run, this);
}

void SoundThread::Push(Command command)
{
    assert(On(Role::UserInterface));
    {
        const std::lock_guard guard(lock_);
        if (command.Effect && !commands_.empty() && commands_.back().Effect)
            commands_.pop_back();
        commands_.push_back(std::move(command));
    }
    changed_.notify_all();
}

void SoundThread::Shutdown()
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
        return;
    }
    qCWarning(lcSound) << StillBusy[static_cast<int>(stage_.load())];
    thread_.detach();
}

// Runs a call that may wait on the audio device, marked so for Shutdown().
template <class Call>
decltype(auto) SoundThread::OnDevice(const Call& call)
{
    const Stage was = stage_.exchange(Stage::Device);
    const auto restore = qScopeGuard([&] { stage_.store(was); });
    return call();
}

void SoundThread::Run() noexcept
{
    Claim(Role::Sound);
    // Known by this name in top, perf and the tests.
    pthread_setname_np(pthread_self(), "pechi-sound");
    try {
        const SoundLibrary* sound = SoundLibrary::Load();
        Music* music = sound ? tunes_.Start(*sound) : nullptr;
        const bool opened = sound && OnDevice([&] { return device_.Open(*sound, music, rest_); });
        // Shutdown() may have come first; it stays closed then.
        State starting = State::Starting;
        state_.compare_exchange_strong(starting, opened ? State::Open : State::Silent);
        stage_.store(Stage::Serving);
        Serve();
        if (opened) {
            if (device_.Running())
                tunes_.FadeOut();
            effects_.Free(*sound);
            OnDevice([this] { device_.Close(); });
        }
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

void SoundThread::Serve()
{
    for (;;) {
        std::unique_lock guard(lock_);
        const auto work = [this] { return stopping_ || !commands_.empty(); };
        const auto check = device_.NextCheck();
        if (check == check.zero()) {
            changed_.wait(guard, work);
        } else if (!changed_.wait_for(guard, check, work)) {
            guard.unlock();
            LookAfterDevice();
            continue;
        }
        if (stopping_)
            return;
        Command command = std::move(commands_.front());
        commands_.pop_front();
        guard.unlock();
        if (state_.load() == State::Open)
            command.CarryOut(*this);
    }
}

void SoundThread::LookAfterDevice()
{
    const bool quiet = device_.Running() && tunes_.Quiet() && EffectSounding().empty();
    const bool tuneWaits = TuneWaits();
    OnDevice([&] { device_.LookAfter(quiet, tuneWaits); });
}

void SoundThread::OpenTune(int tune, std::vector<std::uint8_t> bytes, std::string soundFont)
{
    tunes_.Open(tune, std::move(bytes), std::move(soundFont));
}

void SoundThread::PlayTune(int tune, std::uint64_t serial)
{
    OnDevice([this] { return device_.Resume(); });
    tunes_.Play(tune, serial);
}

void SoundThread::CloseTune(int tune)
{
    tunes_.Close(tune);
}

void SoundThread::PlayEffect(const std::string& path)
{
    if (OnDevice([this] { return device_.Resume(); }))
        effects_.Play(*device_.Library(), path);
}

std::string SoundThread::EffectSounding() const
{
    return device_.Running() ? effects_.Sounding(*device_.Library()) : std::string{};
}

} // namespace pechi::sound
