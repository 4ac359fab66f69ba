#pragma once

#include <limits>
#include <vector>

// Loudness as a listener hears it (ITU-R BS.1770): the sound is K-weighted (a high shelf
// for the head, a high-pass for the ear's deafness to rumble), its power summed over the
// channels, and read in LUFS. The game's sounds are set and checked with it, never by peak.
namespace pechi::loudness {

// One buffer of samples per channel, all of the same length.
using Channels = std::vector<std::vector<float>>;

// What a span with no sound at all reads.
inline constexpr double Silent = -std::numeric_limits<double>::infinity();

// The loudness of the whole sound: 400 ms blocks, each overlapping the next by 75 %,
// with the blocks below -70 LUFS and then those 10 LU under the rest left out.
double Integrated(const Channels& audio, double sampleRate);

// The ungated loudness of every window of the given length, one every step seconds from
// the start: 0.4 s windows give the momentary loudness, 3 s windows the short-term.
std::vector<double> Windows(const Channels& audio, double sampleRate, double window, double step);

// A mono effect as the mixer plays it: the same samples on the left and the right.
Channels BothSides(const std::vector<float>& mono);

} // namespace pechi::loudness
