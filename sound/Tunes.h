#pragma once

#include "Music.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace pechi::sound {

// The open tunes, on the sound thread, each with the player of its last play. Only the
// soundfont of the tune played last is loaded: the synthesiser takes each preset from the
// latest soundfont that has it, so a tune would play the presets it shares with another
// with the other's keys only.
class Tunes {
public:
    // Makes the synthesiser: the music to hook to the device, or nullptr without one. Loads
    // the soundfont the player names, if any (Sound.h).
    Music* Start(const SoundLibrary& sound);
    // Keeps the tune, and where its own soundfont lies.
    void Open(int tune, std::vector<std::uint8_t> bytes, std::string soundFont);
    // Plays the tune from its beginning, stopping any other, with its soundfont loaded
    // first if it is not the one loaded; `serial` names the play. A tune whose soundfont
    // does not load is let go.
    void Play(int tune, std::uint64_t serial);
    // Stops the tune (a short fade) and lets go of it and its soundfont.
    void Close(int tune);
    // Fades out what sounds, waiting a moment at most.
    void FadeOut();
    bool Quiet();
    // Whether the tune played last waits to sound: it stays so until it is closed or comes
    // to its end, and with no device it does neither, as nothing renders it.
    bool Waiting() const;

private:
    struct Tune {
        std::vector<std::uint8_t> Bytes;
        std::string SoundFont;
        fluid_player_t* Player = nullptr; // the one of its last play
    };
    bool LoadSoundFontOf(int tune);
    void UnloadSoundFont();
    struct Played {
        int Tune = 0;
        std::uint64_t Serial = 0;
    };

    Music music_;
    bool ready_ = false;
    bool ownSoundFonts_ = true; // false when the player named one
    std::map<int, Tune> open_;
    int soundFontOf_ = 0; // the tune whose soundfont is loaded, 0 for none
    int soundFont_ = Music::NoSoundFont;
    Played last_; // the tune that wants the device back when it is lost
};

} // namespace pechi::sound
