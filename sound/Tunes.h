#pragma once

#include "Music.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace pechi::sound {

// The open tunes, on the sound thread: each with its bytes, its own soundfont (cut at
// build time to what it plays) and the player of its last play.
class Tunes {
public:
    // Makes the synthesiser: the music to hook to the device, or nullptr without one. A
    // soundfont the player names (SDL_SOUNDFONTS with SDL_FORCE_SOUNDFONTS=1) is loaded
    // now, whole, and is the only one every tune plays; without one that loads, the tunes
    // play in silence.
    Music* Start(const SoundLibrary& sound);
    // Keeps the tune and loads its soundfont, from `soundFont`.
    void Open(int tune, std::vector<std::uint8_t> bytes, const std::string& soundFont);
    // Plays the tune from its beginning, stopping any other; `serial` names the play.
    void Play(int tune, std::uint64_t serial);
    // Stops the tune (a short fade) and lets go of it and its soundfont.
    void Close(int tune);
    // Fades out what sounds, waiting a moment at most.
    void FadeOut();
    bool Quiet();
    // Whether the tune played last waits to sound: it stays so until it is closed or comes
    // to its end, and with no device it does neither, as nothing renders it.
    bool Waiting() const;
    // Any thread: the serial of the last play whose tune came to its end by itself.
    std::uint64_t Ended() const { return music_.Ended(); }

private:
    struct Tune {
        std::vector<std::uint8_t> Bytes;
        std::string SoundFontPath;
        int SoundFont = Music::NoSoundFont;
        fluid_player_t* Player = nullptr; // the one of its last play
    };
    int Latest() const;
    struct Played {
        int Tune = 0;
        std::uint64_t Serial = 0;
    };

    Music music_;
    bool ready_ = false;
    bool ownSoundFonts_ = true; // false when the player named one
    std::map<int, Tune> open_;
    Played last_; // the tune that wants the device back when it is lost
};

} // namespace pechi::sound
