/*
 * Plays effects on one mixer channel and keeps the last decoded chunk, so playing the same path
 * again skips reading and decoding. Play stores the path before it reads, so a failed effect is
 * not tried again until another path or Free comes between.
 */
#include "EffectChannel.h"

#include "SoundFiles.h"
#include "SoundLog.h"
#include "ThreadRoles.h"

#include <cassert>

namespace pechi::sound {
namespace {

constexpr int Channel = 0;

} // namespace

void EffectChannel::Play(const SoundLibrary& sound, const std::string& path)
{
    assert(On(Role::Sound));
    if (path_ != path) {
        Free(sound);
        path_ = path;
        if (const auto bytes = ReadEffect(path)) {
            chunk_ = sound.Mix_LoadWAV_RW(sound.Sdl->SDL_RWFromConstMem(bytes->data(), static_cast<int>(bytes->size())), 1);
            if (!chunk_)
                qCWarning(lcSound) << "cannot decode effect" << path.c_str() << ":" << sound.Sdl->SDL_GetError();
        }
    }
    if (!chunk_ || sound.Mix_PlayChannel(Channel, chunk_, 0) < 0) {
        if (chunk_)
            qCWarning(lcSound) << "cannot play effect:" << sound.Sdl->SDL_GetError();
        // An effect that failed still silences the channel.
        sound.Mix_HaltChannel(Channel);
    }
}

std::string EffectChannel::Sounding(const SoundLibrary& sound) const
{
    assert(On(Role::Sound));
    // A chunk is only ever held together with its path, so path_ has a value here.
    return chunk_ && sound.Mix_Playing(Channel) ? *path_ : std::string{};
}

void EffectChannel::Free(const SoundLibrary& sound)
{
    assert(On(Role::Sound));
    if (chunk_)
        sound.Mix_FreeChunk(chunk_);
    chunk_ = nullptr;
    path_.reset();
}

} // namespace pechi::sound
