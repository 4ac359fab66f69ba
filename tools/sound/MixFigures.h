#pragma once

#include "Loudness.h"

// Figures of the game's mix: how the tunes hold their level and how the effects sit over
// them. The sound builder's checks and the level report both read them.
namespace pechi::mix {

using loudness::Channels;

// The quietest 3-second stretch that starts between from and to seconds, against the
// median of all such stretches.
struct Dip {
    double Start;
    double UnderMedian; // in LU, positive when quieter
};
Dip DeepestDip(const Channels& tune, double sampleRate, double from, double to);

// The loudest sample of any channel.
float Peak(const Channels& audio);

// How far the start of an effect (its first 30 ms) stands over the loudest 100 ms of the
// music, in LU.
double AttackOverMusic(const Channels& effect, const Channels& music, double sampleRate);

// The loudest sample when the effect starts at any moment of the music (every 5 ms), both
// at full level: over 1 the output clips.
float LoudestOverlay(const Channels& effect, const Channels& music, double sampleRate);

// The mean of each channel, as a share of full scale.
std::vector<double> Offsets(const Channels& audio);

} // namespace pechi::mix
