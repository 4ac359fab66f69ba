#pragma once

#include "MidiFile.h"
#include "SoundFontSubset.h"
#include "SoundLibrary.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace pechi::sound {

// The game's one synthesiser and the tunes on it, rendered into the mixer's music hook.
//
// The sound thread makes the synthesiser, loads its soundfont, makes and deletes the
// tunes' players and asks for one of them to sound; the audio callback alone starts,
// fades and stops players, so a tune changes only between two samples it controls. The
// callback holds the lock while it renders (a fraction of a millisecond), and the sound
// thread holds it to change the request or to add or remove a player, which FluidSynth
// forbids while the synthesiser renders.
class Music {
public:
    // Sound thread. Makes the synthesiser; false (and why, in the sound log) if it cannot.
    bool Make(const SoundLibrary& sound);
    // Sound thread. Tries each soundfont of the list (':' or ';' between them) until one
    // loads; without one, tunes play in silence. A soundfont that can be cut (see
    // SoundFontImage) gives the synthesiser no more than the channels' first presets here,
    // with no zones; one that cannot is loaded whole, its samples read as its presets are
    // needed.
    bool LoadSoundFont(const std::string& list);
    // Sound thread. Loads the presets a tune plays, or those the synthesiser plays in
    // their place when the soundfont lacks them, with the zones for these keys, and reads
    // their samples, so that no program change of the tune reads the soundfont on the
    // audio callback. Meant for while nothing sounds: a playing tune's notes wait for the
    // reads. Gives the number to let them go by once the tune is closed, or NoTune.
    int LoadPresets(const std::map<Preset, Keys>& presets);
    // Sound thread. Lets go of the presets loaded for a tune, and of their samples once
    // nothing sounds them; other open tunes keep theirs.
    void UnloadPresets(int tune);
    static constexpr int NoTune = -1;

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
    bool RenderAhead();
    void FollowRequest();
    void Synthesise();
    void FallSilent();
    bool Sounding(fluid_player_t* player);
    bool LoadFrom(const std::string& path);
    int LoadCut(const std::map<Preset, Keys>& presets, bool resetChannels);
    std::optional<Preset> SoundingFor(Preset asked) const;

    const SoundLibrary* sound_ = nullptr;
    fluid_synth_t* synth_ = nullptr;
    bool hasSoundFont_ = false;
    // A cut holds every preset of one tune, with the keys of every open tune that plays it:
    // the synthesiser takes a preset from the latest cut that has it.
    struct Cut {
        std::shared_ptr<const SoundFontImage> Image;
        std::map<Preset, Keys> Presets;
    };
    std::optional<SoundFontIndex> index_; // the soundfont, when loaded in cuts
    std::map<int, Cut> cuts_;             // by the synthesiser's number for it
    int soundFontId_ = FLUID_FAILED;      // the soundfont, when loaded whole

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
