#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

struct _Mix_Music;
struct Mix_Chunk;

namespace pechi::sound {

struct MixerLibrary;

// The one SDL2_mixer device: a music stream for the tunes and one channel for effects.
// Opens on first use; if it cannot open, every call is a silent no-op.
class Mixer {
public:
    static constexpr int Frequency = 44100;
    static constexpr int BufferFrames = 512;
    static constexpr const char* SoundFont = "/usr/share/sounds/sf2/TimGM6mb.sf2";

    // Never destroyed: see Shutdown() in Sound.h.
    static Mixer& Instance();

    bool Ready();
    void Close();

    // A tune ready to play from its start. The synthesiser cannot rewind a tune it has
    // played, so every start from the beginning needs a fresh one.
    _Mix_Music* LoadMusic(const std::vector<std::uint8_t>& tune);
    void FreeMusic(_Mix_Music* music);
    void PlayMusic(_Mix_Music* music);
    void StopMusic();
    bool MusicPlaying();

    void PlayEffect(const std::string& path);
    bool EffectPlaying();

private:
    Mixer() = default;
    bool Open();

    enum class State { Unopened, Open, Silent };
    State state_ = State::Unopened;
    const MixerLibrary* sdl_ = nullptr; // SDL and SDL2_mixer, loaded by the first open
    std::map<std::string, Mix_Chunk*> effects_;
};

} // namespace pechi::sound
