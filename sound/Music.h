#pragma once

#include "SoundLibrary.h"
#include "ThreadRoles.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

namespace pechi::sound {

// The game's one synthesiser and the tunes on it, rendered into the mixer's music hook.
//
// The sound thread makes the synthesiser, loads and unloads soundfonts, makes and deletes
// the tunes' players and asks for one of them to sound; the audio callback alone starts,
// fades and stops players, so a tune changes only between two samples it controls. The
// callback holds the lock while it renders (a fraction of a millisecond), and the sound
// thread holds it to change the request or to add or remove a player, which FluidSynth
// forbids while the synthesiser renders.
class Music {
public:
    // Sound thread. Makes the synthesiser; false (and why, in the sound log) if it cannot.
    bool Make(const SoundLibrary& sound);
    // Sound thread. Loads a soundfont whole with the synthesiser's own loader; gives its
    // number, or NoSoundFont (and why, in the sound log).
    int LoadSoundFont(const std::string& path);
    // Sound thread. Lets go of a soundfont; it goes once no voice plays it any longer.
    void UnloadSoundFont(int soundFont);
    static constexpr int NoSoundFont = -1;

    // Sound thread. A player for a whole Standard MIDI File, ready to play it from its
    // beginning; nullptr if the synthesiser has no soundfont or cannot read the tune.
    // Every play from the beginning takes a fresh player, a fraction of a millisecond:
    // FluidSynth's seek back to the start leaves out the notes of the very first tick, and
    // a player stopped and played again has its stop fall on its new start.
    fluid_player_t* NewPlayer(const std::vector<std::uint8_t>& tune);
    // Sound thread. Fades out the player if it sounds and deletes it once the audio
    // callback has let it go.
    void DeletePlayer(fluid_player_t* player);
    // Sound thread. Fades out what sounds and then plays `player`, a fresh one; `serial`
    // names this play for Ended().
    void Play(fluid_player_t* player, std::uint64_t serial);
    // Sound thread. Fades out whatever sounds.
    void Stop();
    // Sound thread: whether no tune sounds or waits to sound.
    bool Quiet();

    // Any thread: the serial of the last play whose tune came to its end by itself.
    std::uint64_t Ended() const { return ended_.load(); }

    // The mixer's music hook: the audio callback's thread only.
    static void Render(void* music, std::uint8_t* stream, int bytes) noexcept;

private:
    struct Request {
        fluid_player_t* Player = nullptr;
        std::uint64_t Serial = 0;
        bool operator==(const Request&) const = default;
    };
    enum class Phase { Silent, Sounding, FadingOut };

    void RenderInto(std::int16_t* frames, int count);
    void FollowRequest();
    void Synthesise();
    void FallSilent();
    bool Sounding(fluid_player_t* player);
    const SoundLibrary* sound_ = nullptr;
    fluid_synth_t* synth_ = nullptr;

    std::mutex lock_;
    Request requested_;               // guarded by lock_
    fluid_player_t* inUse_ = nullptr; // guarded by lock_
    std::atomic<std::uint64_t> ended_{0};

    // The audio callback's own, under lock_.
    Request current_; // the last play started
    Phase phase_ = Phase::Silent;
    float gain_ = 0;
    // The synthesiser renders four of the device's buffers at a time and hands them out one
    // by one: every render brings its voices, reverb and chorus into the processor's caches
    // anew, and doing that a quarter as often takes about a tenth off the sound's share of
    // the processor. A stop starts its fade up to 23 ms later for it.
    static constexpr int AheadFrames = 1024;
    std::array<float, AheadFrames> left_{}, right_{};
    std::array<std::int16_t, 2 * AheadFrames> ahead_{};
    int aheadFrom_ = AheadFrames; // the first frame of ahead_ not handed out yet
};

} // namespace pechi::sound
