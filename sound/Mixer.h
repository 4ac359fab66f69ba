#pragma once

#include <map>
#include <string>

struct _Mix_Music;
struct Mix_Chunk;

namespace pechi::sound {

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

    _Mix_Music* LoadMusic(const std::string& path);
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
    std::map<std::string, Mix_Chunk*> effects_;
};

} // namespace pechi::sound
