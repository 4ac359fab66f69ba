#include "Device.h"

#include "Music.h"
#include "SoundLog.h"
#include "SynthSettings.h"
#include "ThreadRoles.h"

#include <cassert>
#include <pthread.h>
#include <sched.h>

namespace pechi::sound {
namespace {

constexpr int EffectChannels = 1;
// 5.8 ms a buffer: an effect reaches the device within two of them.
constexpr int BufferFrames = 256;

// Woken by a command, the sound thread must not take the processor from the caller that
// woke it: with every core busy, the user-interface thread would otherwise wait out the
// command, a whole effect's read and decoding among them. Threads of the batch policy
// never preempt on waking; they run once a core is free or at the next scheduler tick.
// The audio thread each device open makes must preempt, so it is made under the normal
// policy, which it inherits: every open switches back to it for its length.
void ScheduleAs(int policy)
{
    const sched_param priority{};
    pthread_setschedparam(pthread_self(), policy, &priority);
}

} // namespace

bool Device::Open(const SoundLibrary& library)
{
    assert(On(Role::Sound));
    const SoundLibrary* sound = &library;
    // SDL's own SIGINT/SIGTERM handlers only queue an event that this game never reads,
    // which would leave it deaf to Ctrl-C and to a polite kill.
    sound->SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // How the sound server lists the game's stream.
    sound->SDL_SetHint(SDL_HINT_AUDIO_DEVICE_APP_NAME, "ぺちころ");
    sound->SDL_SetHint(SDL_HINT_AUDIO_DEVICE_STREAM_ROLE, "game");
    if (sound->SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        qCWarning(lcSound) << "no audio:" << sound->SDL_GetError();
        return false;
    }
    sound_ = sound;
    if (OpenDevice())
        return true;
    qCWarning(lcSound) << "cannot open the audio device:" << sound->SDL_GetError();
    sound->SDL_QuitSubSystem(SDL_INIT_AUDIO);
    sound_ = nullptr;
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

void Device::HookMusic(Music* music)
{
    assert(On(Role::Sound));
    music_ = music;
    if (music_ && running_)
        sound_->Mix_HookMusic(&Music::Render, music_);
}

bool Device::Resume()
{
    assert(On(Role::Sound));
    if (running_)
        return true;
    if (OpenDevice())
        return true;
    qCWarning(lcSound) << "cannot open the audio device again:" << sound_->SDL_GetError();
    return false;
}

void Device::RestWhenQuiet(bool quiet)
{
    assert(On(Role::Sound));
    quietChecks_ = quiet ? quietChecks_ + 1 : 0;
    if (quietChecks_ * QuietCheck < RestAfter)
        return;
    sound_->Mix_CloseAudio();
    running_ = false;
    quietChecks_ = 0;
}

void Device::Close()
{
    assert(On(Role::Sound));
    if (running_)
        sound_->Mix_CloseAudio();
    running_ = false;
    sound_->SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

} // namespace pechi::sound
