#include "Device.h"

#include "Music.h"
#include "SdlSubsystems.h"
#include "SoundLog.h"
#include "SynthSettings.h"
#include "ThreadRoles.h"

#include <algorithm>
#include <cassert>
#include <mutex>
#include <pthread.h>
#include <sched.h>
#include <utility>

namespace pechi::sound {
namespace {

constexpr int EffectChannels = 1;
// 5.8 ms a buffer: an effect reaches the device within two of them.
constexpr int BufferFrames = 256;
// A device lost with its sound server (SDL does not connect it again) is opened again
// while a tune waits to sound: soon after, as a server that restarts is back within a
// second or so, then once a second, each attempt about a millisecond of processor
// time. None once no tune waits, so that a game with no sound server left sleeps as it
// does at rest.
constexpr auto ReopenFirst = std::chrono::milliseconds(250);
constexpr auto ReopenAtMost = std::chrono::milliseconds(1000);
constexpr std::chrono::milliseconds NotReopening{0};

// Woken by a command, the sound thread must not take the processor from the caller that
// woke it: with every core busy, the user-interface thread would otherwise wait out the
// command, a whole effect's read and decoding among them. Threads of the batch policy
// never preempt on waking; they run once a core is free or at the next scheduler tick.
// The audio thread each device open makes must preempt, so it is made under the normal
// policy, which it inherits: every open switches back to it for its length. On two busy
// cores the sound benchmark's worst command took 1.2 ms with this rule and 5.6 ms without.
void ScheduleAs(int policy)
{
    const sched_param priority{};
    pthread_setschedparam(pthread_self(), policy, &priority);
}

} // namespace

bool Device::Open(const SoundLibrary& sound, Music* music, Rest rest)
{
    assert(On(Role::Sound));
    sound_ = &sound;
    music_ = music;
    rest_ = rest;
    // The stream's name and role for the sound server are among SDL's hints (SdlLibrary.cpp).
    std::unique_lock subsystems(sdl::SubsystemLock());
    if (sound.Sdl->SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        qCWarning(lcSound) << "no audio:" << sound.Sdl->SDL_GetError();
        return false;
    }
    subsystems.unlock();
    if (OpenDevice())
        return true;
    qCWarning(lcSound) << "cannot open the audio device:" << sound.Sdl->SDL_GetError();
    subsystems.lock();
    sound.Sdl->SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
}

bool Device::OpenDevice()
{
    ScheduleAs(SCHED_OTHER);
    const bool opened =
        sound_->Mix_OpenAudioDevice(static_cast<int>(synth::SampleRate), AUDIO_S16SYS, 2, BufferFrames, nullptr, 0) == 0;
    ScheduleAs(SCHED_BATCH);
    if (!opened)
        return false;
    sound_->Mix_AllocateChannels(EffectChannels);
    if (music_)
        sound_->Mix_HookMusic(&Music::Render, music_);
    running_ = true;
    return true;
}

bool Device::Resume()
{
    assert(On(Role::Sound));
    if (running_ && !Lost())
        return true;
    if (running_)
        LetGoOfLost();
    if (OpenDevice()) {
        reopenAfter_ = NotReopening;
        lostLogged_ = false;
        return true;
    }
    if (!std::exchange(lostLogged_, true))
        qCWarning(lcSound) << "cannot open the audio device again:" << sound_->Sdl->SDL_GetError();
    reopenAfter_ = reopenAfter_ == NotReopening ? ReopenFirst : std::min(2 * reopenAfter_, ReopenAtMost);
    return false;
}

// The tune that waits goes on from where it fell silent, as the synthesiser left it.
// Starting it over would have to wait for the new device to let the old player go, which
// a sound server just started may take more than a second to do; bringing it to where it
// would be now would mean rendering it unheard.
void Device::LookAfter(bool quiet, bool tuneWaits)
{
    assert(On(Role::Sound));
    if (!running_) {
        if (tuneWaits)
            Resume();
        else
            reopenAfter_ = NotReopening;
    } else if (Lost()) {
        LetGoOfLost();
        reopenAfter_ = tuneWaits ? ReopenFirst : NotReopening;
    } else {
        quietChecks_ = quiet ? quietChecks_ + 1 : 0;
        if (quietChecks_ * rest_.Check >= rest_.After)
            CloseDevice();
    }
}

std::chrono::milliseconds Device::NextCheck() const
{
    return running_ ? rest_.Check : reopenAfter_;
}

// SDL gives up the open device when its sound server goes away (a PulseAudio restart, say)
// or it is unplugged: it marks it stopped and posts a device-removed event, but neither
// closes it nor connects it again, so to the mixer it stays open, and silent for good.
// Every audio device event is taken from SDL's queue here, so that those of devices coming
// and going do not pile up in it; a removed event is the game's device only if that
// device is stopped now (a device closed meanwhile may have left its number to the next
// one opened).
bool Device::Lost()
{
    bool lost = false;
    SDL_Event event;
    while (sound_->Sdl->SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_AUDIODEVICEADDED, SDL_AUDIODEVICEREMOVED) > 0)
        if (event.type == SDL_AUDIODEVICEREMOVED && !event.adevice.iscapture &&
            sound_->Sdl->SDL_GetAudioDeviceStatus(event.adevice.which) == SDL_AUDIO_STOPPED)
            lost = true;
    return lost;
}

void Device::LetGoOfLost()
{
    qCWarning(lcSound) << "the audio device is lost; it opens again when it can";
    lostLogged_ = true;
    CloseDevice();
}

void Device::CloseDevice()
{
    sound_->Mix_CloseAudio();
    running_ = false;
    quietChecks_ = 0;
}

void Device::Close()
{
    assert(On(Role::Sound));
    if (running_)
        CloseDevice();
    const std::lock_guard subsystems(sdl::SubsystemLock());
    sound_->Sdl->SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

} // namespace pechi::sound
