#pragma once

#include <fluidsynth.h>

namespace pechi::sound {

// How the game's one synthesiser is set up. The sound layer, the tools that render the
// tunes as the game plays them and the tests all set it up through ApplySynthSettings,
// so a mix judged by the tools is the mix the player hears.
namespace synth {

inline constexpr double SampleRate = 44100;
// The music level: 56/128 of the loudest the mixer once allowed (a synthesiser gain of
// 1.2), which leaves the effects headroom over the loudest chord.
inline constexpr double Gain = 56.0 / 128.0 * 1.2;
inline constexpr int Polyphony = 64;
inline constexpr bool Reverb = true;
inline constexpr bool Chorus = true;

} // namespace synth

// Sets the synthesiser's settings through the given setters: FluidSynth's own, or the
// game's, which opens the library at run time.
template <class SetNumber, class SetInteger>
void ApplySynthSettings(fluid_settings_t* settings, SetNumber setNumber, SetInteger setInteger)
{
    setNumber(settings, "synth.sample-rate", synth::SampleRate);
    setNumber(settings, "synth.gain", synth::Gain);
    setInteger(settings, "synth.polyphony", synth::Polyphony);
    setInteger(settings, "synth.reverb.active", synth::Reverb);
    setInteger(settings, "synth.chorus.active", synth::Chorus);
    // The soundfont's samples stay swappable like any other memory.
    setInteger(settings, "synth.lock-memory", 0);
}

} // namespace pechi::sound
