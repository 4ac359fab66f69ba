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

constexpr int C3 = 48, G3 = 55, C4 = 60, E4 = 64, G4 = 67, C5 = 72, D5 = 74, E5 = 76, G5 = 79;
constexpr int C6 = 84, E6 = 88, G6 = 91, C7 = 96, E7 = 100, G7 = 103;

// A level is chosen: a quick rising sparkle of bells up a C major chord.
Buffer LevelChime()
{
    Buffer out;
    const int keys[] = {C6, E6, G6, C7};
    for (int i = 0; i < 4; ++i)
        Bell(out, 0.055 * i, Hz(keys[i]), 0.5, i == 3 ? 0.11 : 0.09);
    Bell(out, 0.24, Hz(E7), 0.18, 0.07);
    Finish(out, -16);
    return out;
}

// A mole is hit: a bright crack of noise where the music leaves room (3-6 kHz), a short
// smack that drops in pitch, and a little chirp on top, loudest in its first moments and
// gone before the next hit. Loud, but with headroom to sit over the loudest music.
Buffer Slap()
{
    Buffer out;
    Crack(out, 0, 4200, 0.9, 1.0, 0.03, 0.005);
    Crack(out, 0, 2300, 0.9, 0.5, 0.012, 0.006);
    Thump(out, 0, 900, 260, 0.015, 0.15, 0.012, 0);
    Thump(out, 0.012, 3000, 2100, 0.01, 0.12, 0.010, 0);
    Finish(out, -14);
    return out;
}

// The round is cleared: brass runs up to a held C major chord over a low C and a timpani
// stroke, a cymbal swells into the chord, and bells twinkle over the end.
Buffer Fanfare()
{
    Buffer out;
    Brass(out, 0.00, 0.08, Hz(C5), 0.3);
    Brass(out, 0.09, 0.08, Hz(E5), 0.3);
    Brass(out, 0.18, 0.08, Hz(G5), 0.3);
    Brass(out, 0.27, 0.13, Hz(C6), 0.3);
    Brass(out, 0.43, 0.08, Hz(G5), 0.3);
    Cymbal(out, 0.10, 0.44, 0.10, 0.25);
    constexpr double chord = 0.54, held = 1.25;
    Brass(out, chord, held, Hz(C6), 0.30);
    Brass(out, chord, held, Hz(G5), 0.16);
    Brass(out, chord, held, Hz(E5), 0.16);
    Brass(out, chord, held, Hz(C4), 0.22);
    Brass(out, chord, held, Hz(C3), 0.30);
    Thump(out, chord, Hz(G3), Hz(C3), 0.03, 0.7, 0.25, 0.002);
    Bell(out, chord + 0.10, Hz(C7), 0.12, 0.14);
    Bell(out, chord + 0.22, Hz(E7), 0.12, 0.14);
    Bell(out, chord + 0.34, Hz(G7), 0.12, 0.2);
    Bell(out, chord + held - 0.1, Hz(C7), 0.10, 0.12);
    Finish(out, -13);
    return out;
}

// Time is up: a soft voice falls gently down the scale and comes home to C, with a quiet
// chord under the last note.
Buffer GameOver()
{
    Buffer out;
    struct Step {
        double Start, Seconds;
        int Key;
    };
    constexpr Step phrase[] = {{0.00, 0.20, E5}, {0.22, 0.20, D5}, {0.44, 0.20, C5}, {0.66, 0.30, G4}, {1.00, 0.55, C5}};
    for (const Step& step : phrase)
        Hoot(out, step.Start, step.Seconds, Hz(step.Key), Hz(step.Key), 0.5, 0.0);
    for (int key : {C4, E4, G4})
        Hoot(out, 1.00, 0.55, Hz(key), Hz(key), 0.15, 0.0);
    Finish(out, -17);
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
