#pragma once

namespace pechi::sound {

// How the game's one synthesiser is set up. The sound layer and the sound tools that
// render the tunes as the game plays them both read these, so a mix judged by the tools is
// the mix the player hears.
namespace synth {

inline constexpr const char* SoundFont = "/usr/share/sounds/sf2/TimGM6mb.sf2";
inline constexpr double SampleRate = 44100;
// The music level: 56/128 of the loudest the mixer once allowed (a synthesiser gain of
// 1.2), which leaves the effects headroom over the loudest chord.
inline constexpr double Gain = 56.0 / 128.0 * 1.2;
inline constexpr int Polyphony = 64;
inline constexpr bool Reverb = true;
inline constexpr bool Chorus = true;

} // namespace synth
} // namespace pechi::sound
