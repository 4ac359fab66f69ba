#include "Effects.h"

#include <cmath>

namespace pechi::effects {
namespace {

using namespace synth;

// Equal-tempered pitch of a MIDI key (69 = A4 = 440 Hz).
double Hz(int key)
{
    return 440.0 * std::pow(2.0, (key - 69) / 12.0);
}

constexpr int C5 = 72, E5 = 76, G5 = 79, C6 = 84, E6 = 88, G6 = 91, C7 = 96, E7 = 100, G7 = 103;
constexpr int E4 = 64, F4 = 65, Fs4 = 66, G4 = 67;

// A level is chosen: a quick rising sparkle of bells up a C major chord.
Buffer LevelChime()
{
    Buffer out;
    const int keys[] = {C6, E6, G6, C7};
    for (int i = 0; i < 4; ++i)
        Bell(out, 0.055 * i, Hz(keys[i]), 0.5, i == 3 ? 0.11 : 0.09);
    Bell(out, 0.24, Hz(E7), 0.18, 0.07);
    Finish(out, 0.55);
    return out;
}

// A mole is hit: a bright crack of noise on a short smack that drops in pitch, and a
// little chirp on top, loud at its very first sample and gone before the next hit.
Buffer Slap()
{
    Buffer out;
    Crack(out, 0, 5200, 1.2, 0.5, 0.004);
    Crack(out, 0, 2300, 0.9, 1.0, 0.012);
    Thump(out, 0, 900, 260, 0.015, 0.5, 0.026);
    Thump(out, 0.012, 3000, 2100, 0.01, 0.12, 0.012);
    Finish(out, 0.6);
    return out;
}

// The round is cleared: brass runs up to a held top C with its chord, and bells twinkle
// over the end.
Buffer Fanfare()
{
    Buffer out;
    Brass(out, 0.00, 0.08, Hz(C5), 0.3);
    Brass(out, 0.09, 0.08, Hz(E5), 0.3);
    Brass(out, 0.18, 0.08, Hz(G5), 0.3);
    Brass(out, 0.27, 0.13, Hz(C6), 0.3);
    Brass(out, 0.43, 0.08, Hz(G5), 0.3);
    Brass(out, 0.54, 0.78, Hz(C6), 0.32);
    Brass(out, 0.54, 0.78, Hz(G5), 0.16);
    Brass(out, 0.54, 0.78, Hz(E5), 0.16);
    Bell(out, 0.62, Hz(C7), 0.12, 0.12);
    Bell(out, 0.72, Hz(E7), 0.12, 0.12);
    Bell(out, 0.82, Hz(G7), 0.12, 0.16);
    Finish(out, 0.55);
    return out;
}

// Time is up: a soft voice sinks by half steps, and the last note droops and wobbles.
Buffer GameOver()
{
    Buffer out;
    Hoot(out, 0.00, 0.26, Hz(G4), Hz(G4), 0.5, 0.0);
    Hoot(out, 0.33, 0.26, Hz(Fs4), Hz(Fs4), 0.5, 0.0);
    Hoot(out, 0.66, 0.26, Hz(F4), Hz(F4), 0.5, 0.0);
    Hoot(out, 0.99, 0.62, Hz(E4), Hz(E4 - 1), 0.5, 0.012);
    Finish(out, 0.5);
    return out;
}

} // namespace

const std::vector<Effect>& All()
{
    static const std::vector<Effect> effects{
        {"ose_a1.wav", LevelChime},
        {"bse_b4.wav", Slap},
        {"ose_b1.wav", Fanfare},
        {"ose_d7.wav", GameOver},
    };
    return effects;
}

} // namespace pechi::effects
