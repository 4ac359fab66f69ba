/*
 * Plays tunes and effects through SDL2_mixer, reached by way of the function table that
 * MixerLibrary::Load() hands out. Loading and playing go through Ready(), which tries Open() once
 * and remembers the outcome: Unopened turns into Open or Silent, and nothing leads back from
 * Silent. Stopping, freeing and asking look at the state alone, so they never open the device. A
 * tune belongs to the caller, who loads, plays and frees it, while decoded effects stay in
 * effects_ until Close().
 */
#include "Mixer.h"

#include "MixerLibrary.h"
#include "Sound.h"
#include "SoundFiles.h"
#include "SoundLog.h"

#include <cstdlib>

namespace pechi::sound {
namespace {

constexpr int EffectChannel = 0;
// The synthesiser plays the tunes loud; at half volume a hit on top of the loudest
// chord still stays clear of clipping.
constexpr int MusicVolume = MIX_MAX_VOLUME / 2;

} // namespace

Mixer& Mixer::Instance()
{
    static Mixer* mixer = new Mixer;
    return *mixer;
}

bool Mixer::Ready()
{
    if (state_ == State::Unopened)
        state_ = Open() ? State::Open : State::Silent;
    return state_ == State::Open;
}

bool Mixer::Open()
{
    sdl_ = MixerLibrary::Load();
    if (!sdl_)
        return false;
    // SDL's own SIGINT/SIGTERM handlers only queue an event that this game never reads,
    // which would leave it deaf to Ctrl-C and to a polite kill.
    sdl_->SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (sdl_->SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        qCWarning(lcSound) << "no audio:" << sdl_->SDL_GetError();
        return false;
    }
    // Without a MIDI decoder the device still opens, since the effects do not need one.
    if ((sdl_->Mix_Init(MIX_INIT_MID) & MIX_INIT_MID) == 0)
        qCWarning(lcSound) << "no MIDI decoder:" << sdl_->SDL_GetError();
    sdl_->Mix_SetSoundFonts(SoundFont);
    // The final 0 allows no change of format, so SDL converts if the hardware differs. A buffer of
    // 512 frames at 44100 Hz lasts about 11.6 ms. On failure the two initialisations above are
    // undone in reverse order.
    if (sdl_->Mix_OpenAudioDevice(Frequency, AUDIO_S16SYS, 2, BufferFrames, nullptr, 0) != 0) {
        qCWarning(lcSound) << "cannot open the audio device:" << sdl_->SDL_GetError();
        sdl_->Mix_Quit();
        sdl_->SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    sdl_->Mix_AllocateChannels(1);
    sdl_->Mix_VolumeMusic(MusicVolume);
    // Registered at most once, because Ready() calls Open() only while the state is Unopened.
    std::atexit(&Shutdown);
    return true;
}

void Mixer::Close()
{
    // Closing before the first use also ends in Silent, so no later call can open the device.
    if (state_ != State::Open) {
        state_ = State::Silent;
        return;
    }
    state_ = State::Silent;
    // Both streams halt before the chunks they may be reading are freed; what follows undoes
    // Open() backwards.
    sdl_->Mix_HaltChannel(-1);
    sdl_->Mix_HaltMusic();
    for (auto& [path, chunk] : effects_)
        sdl_->Mix_FreeChunk(chunk);
    effects_.clear();
    sdl_->Mix_CloseAudio();
    sdl_->Mix_Quit();
    sdl_->SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

_Mix_Music* Mixer::LoadMusic(const std::vector<std::uint8_t>& tune)
{
    if (!Ready())
        return nullptr;
    SDL_RWops* bytes = sdl_->SDL_RWFromConstMem(tune.data(), static_cast<int>(tune.size()));
    // The last argument has the mixer close the stream itself, on failure too.
    Mix_Music* music = sdl_->Mix_LoadMUSType_RW(bytes, MUS_MID, 1);
    if (!music)
        qCWarning(lcSound) << "the synthesiser cannot play a tune:" << sdl_->SDL_GetError();
    return music;
}

void Mixer::FreeMusic(_Mix_Music* music)
{
    // After Close() the mixer has shut down, so a tune freed late is left alone.
    if (music && state_ == State::Open)
        sdl_->Mix_FreeMusic(music);
}

void Mixer::PlayMusic(_Mix_Music* music)
{
    if (music && Ready() && sdl_->Mix_PlayMusic(music, 0) != 0)
        qCWarning(lcSound) << "cannot play tune:" << sdl_->SDL_GetError();
}

void Mixer::StopMusic()
{
    if (state_ == State::Open)
        sdl_->Mix_HaltMusic();
}

bool Mixer::MusicPlaying()
{
    return state_ == State::Open && sdl_->Mix_PlayingMusic() != 0;
}

void Mixer::PlayEffect(const std::string& path)
{
    if (!Ready())
        return;
    auto cached = effects_.find(path);
    if (cached == effects_.end()) {
        // A failed read or decode is not cached: the next play of the same path tries the file
        // again.
        const auto bytes = ReadEffect(path);
        Mix_Chunk* chunk = bytes ? sdl_->Mix_LoadWAV_RW(
                                       sdl_->SDL_RWFromConstMem(bytes->data(), static_cast<int>(bytes->size())), 1)
                                 : nullptr;
        if (!chunk) {
            if (bytes)
                qCWarning(lcSound) << "cannot decode effect" << path.c_str() << ":" << sdl_->SDL_GetError();
            // An effect that cannot play still cuts off the one before it, as a playable one does
            // on this single channel.
            sdl_->Mix_HaltChannel(EffectChannel);
            return;
        }
        cached = effects_.emplace(path, chunk).first;
    }
    if (sdl_->Mix_PlayChannel(EffectChannel, cached->second, 0) < 0)
        qCWarning(lcSound) << "cannot play effect:" << sdl_->SDL_GetError();
}

bool Mixer::EffectPlaying()
{
    return state_ == State::Open && sdl_->Mix_Playing(EffectChannel) != 0;
}

} // namespace pechi::sound
